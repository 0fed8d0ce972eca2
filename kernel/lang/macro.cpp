// Macro store and the expansion of command lines.
//
// The walk goes once from the start of the line to its end. At a `$` or a
// backquote the reference there is expanded, repeatedly while the text that
// replaced it starts another reference (at most 20 rounds, else 920). Text a
// substitution inserts is scanned again as the walk moves over it, so values
// holding references expand too. Inside `${...}` and inside the quotes of a
// local reference the references are expanded first, innermost first.
#include "kernel/lang/macro.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "kernel/data/chars.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/expr_services.h"
#include "kernel/base/base_hooks.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/short_copy.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/dates.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results_lookup.h"
#include "kernel/lang/lang_hooks.h"

macro_state g_macro = {NK_LOCAL_BASE, 1, 0, 0, 0, {}, 0};


namespace {

// The stored name of local name: "_" and the name, cut to fit stored
// (MACRO_NAME_MAX + 2 bytes). Called for every local reference.
void local_stored_name(char* stored, const char* name)
{
    size_t n = strnlen(name, MACRO_NAME_MAX);
    stored[0] = '_';
    memcpy(stored + 1, name, n);
    stored[n + 1] = '\0';
}

// The line being expanded.
struct expand_line {
    char* buf;  // the text, changed in place
    int cap;    // its capacity: the expanded line stays shorter
};
expand_line g_line;

enum {
    FN_ARGS_MAX = 512    // longest argument text of a name(args) form that is looked at
};

bool is_name_start(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool is_name_char(char c)
{
    return is_name_start(c) || (c >= '0' && c <= '9');
}

// Longest stored name under the version in force.
int name_limit()
{
    return kern_version < 700 ? MACRO_NAME_MAX_OLD : MACRO_NAME_MAX;
}

// Length of the name at s: a letter or underscore, then letters, digits and
// underscores, at most `limit` characters; 0 when there is no name.
int scan_name(const char* s, int limit)
{
    if (!is_name_start(s[0])) return 0;
    int n = 1;
    while (n < limit && is_name_char(s[n])) n++;
    return n;
}

// The same for a local written after a backquote, whose stored name has an
// underscore in front: any name characters, at most limit - 1 of them.
int scan_local(const char* s, int limit)
{
    int n = 0;
    while (n < limit - 1 && is_name_char(s[n])) n++;
    return n;
}

int kind_of(const char* name)
{
    return name[0] == '_' ? g_macro.local_kind : NK_GLOBAL;
}

// The macro object a definition found last: while the named-object store's
// serial of its kind stands still, no object of that kind was made, freed or
// renamed, so the object of that name and kind is still the one found (a
// loop body defines the same macro pass after pass, also when it calls a
// program whose locals come and go at the next level).
struct set_memo {
    void* obj;        // the object found; null: none kept
    int kind;         // the kind it was found under
    uint64_t serial;  // nobj_kind_serial(kind) then
};
set_memo g_set_memo;

void* find_for_set(const char* name, int kind)
{
    set_memo& m = g_set_memo;
    if (m.obj && m.kind == kind && m.serial == nobj_kind_serial(kind)) {
        const nobj_header* h = nobj_head(m.obj);
        if (h->kind == kind) {
            const char* a = h->name;
            const char* c = name;
            while (*a && *a == *c) {
                ++a;
                ++c;
            }
            if (*a == *c) return m.obj;
        }
    }
    void* obj = nobj_find_quiet(name, kind);
    m.obj = obj;
    m.kind = kind;
    m.serial = nobj_kind_serial(kind);
    return obj;
}

// Stores text (len bytes) as the macro `name` of a kind; an empty text drops it.
int set_in_kind(const char* name, const char* text, int len, int kind)
{
    void* old = find_for_set(name, kind);
    if (len == 0) {
        if (old) nobj_free(old);
        return 0;
    }
    // A text taken from the macro's own value is copied away first, because
    // storing may free the old value.
    char* mark = nullptr;
    if (old) {
        nobj_header* h = nobj_head(old);
        const char* lo = (const char*)old;
        if (text >= lo && text < lo + h->capacity) {
            mark = mem_scratch_mark();
            char* copy = mem_scratch_take();
            if (!copy) return RC_NO_MEMORY;
            memcpy(copy, text, (size_t)len + 1);
            text = copy;
        }
    }
    void* obj = nobj_reuse_found(old, name, kind, len + 1, len + 1, -1, -1);
    if (obj) memcpy(obj, text, (size_t)len + 1);
    if (mark) mem_scratch_release(mark);
    return obj ? 0 : RC_NO_MEMORY;
}

// Copies `text` (length len) into out as a bounded result of the macro limit.
void put_result(char* out, const char* text, size_t len)
{
    size_t room = (size_t)mem_macro_limit() - 1;
    if (len > room) len = room;
    memcpy(out, text, len);
    out[len] = '\0';
}

// Trims blanks at both ends of [s, e) into out (size bytes); false when it does not fit.
bool trimmed_copy(const char* s, const char* e, char* out, size_t size)
{
    while (s < e && *s == ' ') s++;
    while (e > s && e[-1] == ' ') e--;
    if ((size_t)(e - s) >= size) return false;
    memcpy(out, s, (size_t)(e - s));
    out[e - s] = '\0';
    return true;
}

// ---- stored results and c() values ----

// r(), return(), e() and s(): a number by "%18.0g", a macro's text, or "matrix".
void stored_result(const char* which, const char* name, char* out)
{
    out[0] = '\0';
    int type = strcmp(which, "r") == 0 ? RES_TYPE_R
               : strcmp(which, "return") == 0 ? RES_TYPE_RETURN
               : strcmp(which, "e") == 0 ? RES_TYPE_E : RES_TYPE_S;
    switch (res_lookup_by_type(type, name)) {
    case RES_FOUND_SCALAR:
        macro_fmt_g(res_found_as_number(), 18, out);
        break;
    case RES_FOUND_MACRO:
        res_found_as_text(out, mem_macro_limit());
        break;
    case RES_FOUND_MATRIX:
        strcpy(out, "matrix");
        break;
    default:
        // The estimation system matrices held as a saved estimation result count too.
        if (type == RES_TYPE_E && nobj_find_quiet(name, NK_EST_RESULT)) strcpy(out, "matrix");
        break;
    }
}

// c(name): numbers by "%18.0g" (c(version) and c(orvex_version) by "%11.0g").
void c_value(const char* name, char* out)
{
    double x = 0;
    char text[CVALUE_TEXT_BYTES];
    text[0] = '\0';
    out[0] = '\0';
    int kind = cret_value(name, &x, text);
    if (kind == CVALUE_NUMBER) {
        bool version = strcmp(name, "version") == 0 || strcmp(name, "orvex_version") == 0;
        macro_fmt_g(x, version ? 11 : 18, out);
    } else if (kind == CVALUE_TEXT) {
        put_result(out, text, strnlen(text, sizeof text - 1));
    }
}

// ---- the line walk ----

int expand_at(int p, bool* replaced);
bool plain_ref(int p, int n, int* rc);

// Replaces [from, to) of the line by text: 0, or 920 (line unchanged) when
// the line would reach its capacity, no work block is left, or the span is
// no longer inside the line (see line_still_holds).
int replace_span(int from, int to, const char* text, int tlen)
{
    char* b = g_line.buf;
    int len = (int)strlen(b);
    if (from < 0 || from > to || to > len) return RC_TOO_MANY_MACROS;
    int rest = len - to;
    if ((long long)len - (to - from) + tlen >= g_line.cap) return RC_TOO_MANY_MACROS;
    // Text from outside the line needs no work block: the rest moves once and
    // the text follows. The block is still asked for when it could not be
    // had, so that the refusal is the same.
    const bool outside = text + tlen <= b || text >= b + g_line.cap;
    if (outside && g_scratch.base && g_scratch.end - g_scratch.top >= g_scratch.block &&
        rest + 1 <= g_scratch.block) {
        memmove(b + from + tlen, b + to, (size_t)rest + 1);
        memcpy(b + from, text, (size_t)tlen);
        g_macro.old_form = 0;
        return 0;
    }
    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return RC_TOO_MANY_MACROS;
    if (rest + 1 > g_scratch.block) {
        mem_scratch_release(mark);
        return RC_TOO_MANY_MACROS;
    }
    if (outside) {
        memmove(b + from + tlen, b + to, (size_t)rest + 1);
        memcpy(b + from, text, (size_t)tlen);
    } else {
        memcpy(block, b + to, (size_t)rest + 1);
        memmove(b + from, text, (size_t)tlen);
        memcpy(b + from + tlen, block, (size_t)rest + 1);
    }
    mem_scratch_release(mark);
    g_macro.old_form = 0;
    return 0;
}

int replace_text(int from, int to, const char* text)
{
    return replace_span(from, to, text ? text : "", text ? (int)strlen(text) : 0);
}

// Index of the brace closing the one at `open`, or -1.
int find_brace(int open)
{
    const char* b = g_line.buf;
    int depth = 0;
    for (int i = open; b[i]; i++) {
        if (b[i] == '{') depth++;
        else if (b[i] == '}' && --depth == 0) return i;
    }
    return -1;
}

// Index of the single quote closing the backquote at `open`, or -1.
int find_quote(int open)
{
    const char* b = g_line.buf;
    int depth = 0;
    for (int i = open; b[i]; i++) {
        if (b[i] == '`') depth++;
        else if (b[i] == '\'' && --depth == 0) return i;
    }
    return -1;
}

// Expands the references between the opening character at `open` and its
// closing one, left to right, finding the closing one again after each
// change. *close receives its final index, or -1 when it is gone.
int expand_inside(int open, int (*finder)(int), int* close)
{
    int q = open + 1;
    // The closing character is found again only after the line may have changed.
    *close = finder(open);
    while (true) {
        if (*close < 0 || q >= *close) return 0;
        char c = g_line.buf[q];
        if (c == '$' || c == '`') {
            bool r = false;
            int rc = expand_at(q, &r);
            if (rc) return rc;
            if (!r) q++;
            *close = finder(open);
        } else {
            q++;
        }
    }
}

// The value of a name as written after `$` (S_DATE and S_TIME are computed).
const char* dollar_value(const char* name, char* date_buf)
{
    if (strcmp(name, "S_DATE") == 0 || strcmp(name, "S_TIME") == 0) {
        date_now_text(date_buf, name[2] == 'T');
        return date_buf;
    }
    return macro_find(name);
}

int dollar_form(int p, bool* replaced)
{
    char* b = g_line.buf;
    // A reference right after the `$` builds the name first.
    if (b[p + 1] == '$' || b[p + 1] == '`') {
        bool r = false;
        int rc = expand_at(p + 1, &r);
        if (rc) return rc;
    }
    char name[MACRO_NAME_MAX + 1];
    char date_buf[DATE_NOW_TEXT_BYTES];
    if (b[p + 1] == '{') {
        int close = -1;
        int rc = expand_inside(p + 1, find_brace, &close);
        if (rc || close < 0) return rc;
        int n = scan_name(b + p + 2, name_limit());
        if (n > close - (p + 2)) n = close - (p + 2);
        memcpy(name, b + p + 2, (size_t)n);
        name[n] = '\0';
        rc = replace_text(p, close + 1, n ? dollar_value(name, date_buf) : "");
        if (rc) return rc;
        *replaced = true;
        return 0;
    }
    int n = scan_name(b + p + 1, name_limit());
    if (n == 0) return 0;
    memcpy(name, b + p + 1, (size_t)n);
    name[n] = '\0';
    int rc = replace_text(p, p + 1 + n, dollar_value(name, date_buf));
    if (rc) return rc;
    *replaced = true;
    return 0;
}

// Whether the line still ends its reference with `c` at close, after a
// service of another subsystem has run: a class lookup or an expression can
// run code that reuses the buffer this line lives in (a nested read of the
// same input), and the reference's span must not be replaced then.
bool line_still_holds(int close, char c)
{
    return strnlen(g_line.buf, (size_t)close + 1) >= (size_t)close && g_line.buf[close] == c;
}

// Replaces [p, close] by a work block's text and gives the block back.
int replace_with_block(int p, int close, char* mark, const char* block)
{
    int rc = replace_text(p, close + 1, block);
    mem_scratch_release(mark);
    return rc;
}

// `++name', `--name', `name++' and `name--'.
int incdec_form(int p, int close, const char* name, char op, int post, bool* replaced)
{
    char stored[MACRO_NAME_MAX + 2];
    local_stored_name(stored, name);
    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return RC_TOO_MANY_MACROS;
    int rc = macro_incdec(stored, op, block, post);
    if (rc) {
        mem_scratch_release(mark);
        return rc;
    }
    rc = replace_with_block(p, close, mark, block);
    if (rc) return rc;
    *replaced = true;
    return 0;
}

// The computed forms `=exp', `:function', `.path' (the text after the prefix
// character is handed over NUL-terminated in place).
int computed_form(int p, int close, bool* replaced)
{
    char* b = g_line.buf;
    char prefix = b[p + 1];
    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return RC_TOO_MANY_MACROS;
    b[close] = '\0';
    if (prefix == '=') {
        if (macro_eval_exp(b + p + 2, block, mem_macro_limit(), 0) != 0) block[0] = '\0';
    } else if (prefix == ':') {
        tok_state saved;
        tok_save(&g_tok, &saved);
        tok_begin(&g_tok, b + p + 2);
        if (macro_extended(block) != 0) block[0] = '\0';
        tok_restore(&g_tok, &saved);
    } else {
        const char* v = g_lang_hooks.macro_class_value ? g_lang_hooks.macro_class_value(b + p + 1) : nullptr;
        if (v) put_result(block, v, strlen(v));
    }
    if (!line_still_holds(close, '\0')) {
        mem_scratch_release(mark);
        return RC_TOO_MANY_MACROS;
    }
    b[close] = '\'';
    int rc = replace_with_block(p, close, mark, block);
    if (rc) return rc;
    *replaced = true;
    return 0;
}

// name(args) forms; the result goes into out (a work block).
void function_form(const char* fname, const char* args, char* out)
{
    out[0] = '\0';
    if (strcmp(fname, "ferest") == 0) {
        const char* v = macro_foreach_rest();
        if (v) put_result(out, v, strlen(v));
    } else if (strcmp(fname, "gdi") == 0) {
        if (g_lang_hooks.macro_gdi_value) g_lang_hooks.macro_gdi_value(out, args);
    } else if (strcmp(fname, "_gedi") == 0) {
        if (g_lang_hooks.macro_gedi_value) g_lang_hooks.macro_gedi_value(out, args);
    } else if (strcmp(fname, "_sedi") == 0) {
        if (g_lang_hooks.macro_sedi_value) g_lang_hooks.macro_sedi_value(out, args);
    } else if (strcmp(fname, "c") == 0) {
        c_value(args, out);
    } else if (strcmp(fname, "macval") == 0) {
        // Only directly in the line: the value is inserted and stepped over unexpanded.
        if (g_macro.depth != 1) return;
        const char* v = nullptr;
        if (args[0] == '.') {
            v = g_lang_hooks.macro_class_value ? g_lang_hooks.macro_class_value(args) : nullptr;
        } else if (strlen(args) < MACRO_NAME_MAX) {
            char stored[MACRO_NAME_MAX + 2];
            snprintf(stored, sizeof stored, "_%s", args);
            v = macro_find(stored);
        }
        if (v) put_result(out, v, strlen(v));
        g_macro.skip = (int)strlen(out);
    } else if (strcmp(fname, "r") == 0 || strcmp(fname, "return") == 0 ||
               strcmp(fname, "e") == 0 || strcmp(fname, "s") == 0) {
        stored_result(fname, args, out);
    }
}

// `*': the locals 1, 2, 3 ... joined by single blanks up to the first undefined one.
void star_value(char* out)
{
    size_t room = (size_t)mem_macro_limit() - 1;
    size_t len = 0;
    out[0] = '\0';
    char stored[16];
    for (int i = 1;; i++) {
        snprintf(stored, sizeof stored, "_%d", i);
        const char* v = macro_find(stored);
        if (!v) break;
        size_t vl = strlen(v);
        if (len + (i > 1) + vl > room) break;
        if (i > 1) out[len++] = ' ';
        memcpy(out + len, v, vl);
        len += vl;
        out[len] = '\0';
    }
}

// The locals plain references found while the named-object store's serial
// stood at g_ref_serial: until it moves, no object was made, freed or
// renamed, so the same stored name and level find the same object (a loop
// body refers to the same locals pass after pass). A reference that finds
// the serial moved keeps nothing, so that a body whose commands make and
// free objects on every pass (a program called) spends nothing on keeping.
struct ref_memo {
    void* obj;                        // the local's object
    int kind;                         // the local kind it was found under
    char stored[MACRO_NAME_MAX + 2];  // its stored name
};
enum { REF_MEMO_SLOTS = 4 };
ref_memo g_ref_memo[REF_MEMO_SLOTS];
int g_ref_count;         // slots in use
uint64_t g_ref_serial;   // nobj_serial() when they were found

// The value of the local of a stored name (len bytes with its underscore),
// as nobj_find gives it: a kept object counts its lookup as that routine
// does, and lets it move the object up its bucket when the count is due.
[[gnu::always_inline]] inline const char* find_local_ref(const char* stored, int len)
{
    const uint64_t serial = nobj_serial();
    const int kind = g_macro.local_kind;
    if (serial != g_ref_serial) {
        g_ref_serial = serial;
        g_ref_count = 0;
        return (const char*)nobj_find(stored, kind, nullptr);
    }
    for (int k = 0; k < g_ref_count; k++) {
        const ref_memo& m = g_ref_memo[k];
        if (m.kind != kind) continue;
        int i = 0;
        while (i < len && m.stored[i] == stored[i]) i++;
        if (i < len || m.stored[len] != '\0') continue;
        nobj_header* h = nobj_head(m.obj);
        if (h->hits < 10) {
            h->hits++;
            return (const char*)m.obj;
        }
        return (const char*)nobj_find(stored, kind, nullptr);
    }
    void* obj = nobj_find(stored, kind, nullptr);
    if (obj && g_ref_count < REF_MEMO_SLOTS) {
        ref_memo& m = g_ref_memo[g_ref_count++];
        m.obj = obj;
        m.kind = kind;
        for (int i = 0; i <= len; i++) m.stored[i] = stored[i];
    }
    return (const char*)obj;
}

// A plain local reference `name' at p (n characters of name, closed at
// once): its value goes straight into the line. False, with nothing done but
// the lookup, when the value lies inside the line itself; else true with the
// replacement's code in *rc.
bool plain_ref(int p, int n, int* rc)
{
    char* b = g_line.buf;
    char stored[MACRO_NAME_MAX + 2];
    stored[0] = '_';
    for (int i = 0; i < n; i++) stored[i + 1] = b[p + 1 + i];
    stored[n + 1] = '\0';
    const char* v = find_local_ref(stored, n + 1);
    size_t len = v ? strlen(v) : 0;
    size_t room = (size_t)g_scratch.macro_limit - 1;
    if (g_scratch.macro_limit <= 0) room = (size_t)mem_macro_limit() - 1;
    if (len > room) len = room;
    if (v && v + len > b && v < b + g_line.cap) return false;
    *rc = replace_span(p, p + n + 2, v ? v : "", (int)len);
    return true;
}

int quote_form(int p, bool* replaced)
{
    char* b = g_line.buf;
    if (b[p + 1] == '"') return 0;  // a compound quote, not a macro
    int limit = name_limit();
    int close = -1;
    int rc = 0;
    // A name closed by its quote at once holds no reference to expand first,
    // and that quote is the one closing the backquote.
    const int direct = scan_local(b + p + 1, limit);
    if (direct > 0 && b[p + 1 + direct] == '\'') {
        close = p + 1 + direct;
        if (plain_ref(p, direct, &rc)) {
            if (rc) return rc;
            *replaced = true;
            return 0;
        }
    } else {
        rc = expand_inside(p, find_quote, &close);
        if (rc || close < 0) return rc;
    }

    char c = b[p + 1];
    char name[MACRO_NAME_MAX + 1];
    if (c == '+' || c == '-') {
        if (b[p + 2] != c) return 0;
        int n = scan_local(b + p + 3, limit);
        if (n == 0 || p + 3 + n > close) return 0;
        memcpy(name, b + p + 3, (size_t)n);
        name[n] = '\0';
        return incdec_form(p, close, name, c, 0, replaced);
    }
    if (c == '.' || c == ':' || c == '=') return computed_form(p, close, replaced);

    bool star = c == '*';
    int n = star ? 1 : scan_local(b + p + 1, limit);
    if (n == 0) return 0;
    memcpy(name, b + p + 1, (size_t)n);
    name[n] = '\0';
    int after = p + 1 + n;

    // A plain local reference: its value goes straight into the line.
    if (!star && after == close) {
        char stored[MACRO_NAME_MAX + 2];
        stored[0] = '_';
        for (int i = 0; i <= n; i++) stored[i + 1] = name[i];
        const char* v = (const char*)nobj_find(stored, g_macro.local_kind, nullptr);
        size_t len = v ? strlen(v) : 0;
        size_t room = (size_t)mem_macro_limit() - 1;
        if (len > room) len = room;
        if (!v || v + len <= b || v >= b + g_line.cap) {
            rc = replace_span(p, close + 1, v ? v : "", (int)len);
            if (rc) return rc;
            *replaced = true;
            return 0;
        }
    }

    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return RC_TOO_MANY_MACROS;
    if (star) {
        star_value(block);
    } else if (b[after] == '(') {
        // The arguments run to the first ')' before the closing quote.
        const char* rp = (const char*)memchr(b + after + 1, ')', (size_t)(close - after - 1));
        char args[FN_ARGS_MAX];
        if (rp && trimmed_copy(b + after + 1, rp, args, sizeof args)) function_form(name, args, block);
        if (!line_still_holds(close, '\'')) {
            mem_scratch_release(mark);
            return RC_TOO_MANY_MACROS;
        }
    } else if (b[after] == '[') {
        const char* rb = (const char*)memchr(b + after + 1, ']', (size_t)(close - after - 1));
        char chname[FN_ARGS_MAX];
        if (rb && trimmed_copy(b + after + 1, rb, chname, sizeof chname)) {
            int len = 0;
            const char* v = char_find(name, chname, &len);
            if (v) put_result(block, v, (size_t)len);
        }
    } else if ((b[after] == '+' && b[after + 1] == '+') || (b[after] == '-' && b[after + 1] == '-')) {
        mem_scratch_release(mark);
        return incdec_form(p, close, name, b[after], 1, replaced);
    } else {
        char stored[MACRO_NAME_MAX + 2];
        local_stored_name(stored, name);
        const char* v = macro_find(stored);
        if (v) put_result(block, v, strlen(v));
    }
    rc = replace_with_block(p, close, mark, block);
    if (rc) return rc;
    *replaced = true;
    return 0;
}

// Expands the reference at p while one stands there; *replaced tells whether
// anything was. More than 20 rounds at one position, or nesting deeper than
// MACRO_DEPTH_MAX, give 920.
int expand_at_from(int p, bool* replaced, int rounds)
{
    char* b = g_line.buf;
    while (b[p] == '$' || b[p] == '`') {
        if (g_macro.depth >= MACRO_DEPTH_MAX) return RC_TOO_MANY_MACROS;
        g_macro.depth++;
        bool r = false;
        int rc = b[p] == '$' ? dollar_form(p, &r) : quote_form(p, &r);
        g_macro.depth--;
        if (rc) return rc;
        if (!r) break;
        *replaced = true;
        if (++rounds > MACRO_ROUNDS_MAX) return RC_TOO_MANY_MACROS;
        if (g_macro.skip) break;
    }
    return 0;
}

int expand_at(int p, bool* replaced)
{
    *replaced = false;
    return expand_at_from(p, replaced, 0);
}

void delete_char(char* b, int p)
{
    memmove(b + p, b + p + 1, strlen(b + p + 1) + 1);
}

// The form of versions below 3.2: backquotes are deleted and %name is
// replaced, the walk starting over after each replacement. A value that
// holds its own reference would expand without end, so successive
// replacements at one position and the replacements of a line are bounded.
int old_form_pass()
{
    char* b = g_line.buf;
    int total = 0, same = 0, last = -1;
    int p = 0;
    char date_buf[DATE_NOW_TEXT_BYTES];
    while (b[p]) {
        if (b[p] == '`') {
            delete_char(b, p);
            continue;
        }
        if (b[p] == '%' && is_name_start(b[p + 1])) {
            char name[MACRO_NAME_MAX + 1];
            int n = scan_name(b + p + 1, name_limit());
            memcpy(name, b + p + 1, (size_t)n);
            name[n] = '\0';
            int rc = replace_text(p, p + 1 + n, dollar_value(name, date_buf));
            if (!rc) {
                same = p == last ? same + 1 : 1;
                last = p;
                if (same > MACRO_ROUNDS_MAX || ++total > MACRO_OLD_TOTAL_MAX) rc = RC_TOO_MANY_MACROS;
            }
            if (rc) return rc_message(rc);
            p = 0;
            continue;
        }
        p++;
    }
    return 0;
}

}  // namespace

// ---- expansion ----

// The characters at which the walk over a line stops: the end, the two
// reference characters and the backslash.
struct stop_table {
    bool stop[256];
    constexpr stop_table() : stop{}
    {
        stop[0] = stop[(unsigned char)'$'] = stop[(unsigned char)'`'] = stop[(unsigned char)'\\'] = true;
    }
};
constexpr stop_table kStops;

// The first stop at or after q in a buffer that ends at end: sixteen bytes
// are tested at once while the buffer holds them (a line without
// references, the commonest kind, is passed over in a few steps).
static const unsigned char* next_stop(const unsigned char* q, const unsigned char* end)
{
#if defined(__SSE2__)
    const __m128i dollar = _mm_set1_epi8('$'), tick = _mm_set1_epi8('`');
    const __m128i backslash = _mm_set1_epi8('\\'), nul = _mm_setzero_si128();
    while (end - q >= 16) {
        const __m128i v = _mm_loadu_si128((const __m128i*)q);
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dollar), _mm_cmpeq_epi8(v, tick)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, nul)));
        const int bits = _mm_movemask_epi8(hit);
        if (bits) return q + __builtin_ctz((unsigned)bits);
        q += 16;
    }
#else
    (void)end;
#endif
    while (!kStops.stop[*q]) q++;
    return q;
}

int macro_expand_line(char* buf, int cap)
{
    if (!g_macro.expand_on) return 0;
    expand_line saved = g_line;
    g_line = expand_line{buf, cap};
    g_macro.old_form = kern_version < 320 ? 1 : 0;
    g_macro.depth = 0;
    g_macro.skip = 0;
    int rc = 0;
    int p = 0;
    while (buf[p]) {
        // Only references and backslashes change the line.
        const unsigned char* q =
            next_stop((const unsigned char*)buf + p, (const unsigned char*)buf + cap);
        p = (int)((const char*)q - buf);
        if (!buf[p]) break;
        char c = buf[p];
        if (c == '`' && buf[p + 1] != '"') {
            // A plain local reference is replaced here, as the first round
            // of expand_at would; the rounds go on there when the value
            // starts another reference.
            const int n = scan_local(buf + p + 1, name_limit());
            if (n > 0 && buf[p + 1 + n] == '\'' && g_macro.depth < MACRO_DEPTH_MAX) {
                g_macro.depth++;
                const bool done = plain_ref(p, n, &rc);
                g_macro.depth--;
                if (done) {
                    if (rc) break;
                    if (buf[p] == '$' || buf[p] == '`') {
                        bool r = true;
                        rc = expand_at_from(p, &r, 1);
                        if (rc) break;
                        if (g_macro.skip) {
                            p += g_macro.skip;
                            g_macro.skip = 0;
                        }
                    }
                    continue;
                }
            }
        }
        if (c == '$' || c == '`') {
            bool r = false;
            rc = expand_at(p, &r);
            if (rc) break;
            if (g_macro.skip) {
                p += g_macro.skip;
                g_macro.skip = 0;
            } else if (!r) {
                p++;
            }
            continue;
        }
        if (c == '\\') {
            char d = buf[p + 1];
            // \$ and \` stand for the character itself; \\ for one backslash
            // (from version 9 on only before $ or `).
            if (d == '$' || d == '`' ||
                (d == '\\' && (kern_version < 900 || buf[p + 2] == '$' || buf[p + 2] == '`'))) {
                delete_char(buf, p);
            }
        }
        p++;
    }
    tok_begin(&g_tok, buf);
    g_macro.depth = 0;
    g_macro.skip = 0;
    if (rc == RC_TOO_MANY_MACROS) rc_message(rc);
    else if (rc == 0 && g_macro.old_form) rc = old_form_pass();
    g_line = saved;
    return rc;
}

// ---- the store ----

void macro_reset()
{
    for (int k = NK_LOCAL_BASE; k <= g_macro.local_kind; k++) nobj_free_kind(k);
    g_macro = macro_state{NK_LOCAL_BASE, 1, 0, 0, 0, {}, 0};
}

const char* macro_foreach_rest()
{
    if (!g_macro.foreach_list[0]) return nullptr;
    const char* v = macro_find(g_macro.foreach_list);
    if (!v || g_macro.foreach_offset > (int)strlen(v)) return "";
    v += g_macro.foreach_offset;
    while (*v == ' ') v++;
    return v;
}

const char* macro_find(const char* name)
{
    return (const char*)nobj_find(name, kind_of(name), nullptr);
}

const char* macro_local_value(const char* name)
{
    char stored[MACRO_NAME_MAX + 2];
    if (strlen(name) >= MACRO_NAME_MAX) return nullptr;
    local_stored_name(stored, name);
    return (const char*)nobj_find_quiet(stored, g_macro.local_kind);
}

char* macro_get(const char* name, char* buf)
{
    return macro_get_n(name, buf, mem_macro_limit());
}

char* macro_get_n(const char* name, char* buf, int size)
{
    const char* v = macro_find(name);
    if (size <= 0) return buf;
    size_t n = v ? strlen(v) : 0;
    if (n > (size_t)size - 1) n = (size_t)size - 1;
    if (n) memcpy(buf, v, n);
    buf[n] = '\0';
    return buf;
}

int macro_set(const char* name, const char* text)
{
    return set_in_kind(name, text, (int)strlen(text), kind_of(name));
}

int macro_set_n(const char* name, const char* text, int len)
{
    return set_in_kind(name, text, len, kind_of(name));
}

int macro_set_new(const char* name, const char* text)
{
    int len = (int)strlen(text);
    if (len == 0) return 0;
    void* obj = nobj_create(name, kind_of(name), len + 1, len + 1);
    if (!obj) return RC_NO_MEMORY;
    memcpy(obj, text, (size_t)len + 1);
    return 0;
}

int macro_set_caller(const char* name, const char* text)
{
    if (g_macro.local_kind <= NK_LOCAL_BASE) return rc_message(RC_SYNTAX);
    return set_in_kind(name, text, (int)strlen(text), g_macro.local_kind - 1);
}

int macro_set_compound_quoted(const char* name, const char* text)
{
    macro_drop(name);
    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return SCRATCH_NO_BLOCK;
    size_t n = strlen(text);
    size_t room = (size_t)mem_macro_limit() - 5;
    if (n > room) n = room;
    block[0] = '`';
    block[1] = '"';
    memcpy(block + 2, text, n);
    memcpy(block + 2 + n, "\"'", 3);
    int rc = macro_set(name, block);
    mem_scratch_release(mark);
    return rc;
}

void macro_drop(const char* name)
{
    void* obj = nobj_find_quiet(name, kind_of(name));
    if (obj) nobj_free(obj);
}

const char* macro_next(const char* current, char* name_buf)
{
    void* v;
    if (!current) {
        v = nobj_next(nullptr, name_buf, NK_GLOBAL, nullptr);
        if (!v) v = nobj_next(nullptr, name_buf, g_macro.local_kind, nullptr);
        return (const char*)v;
    }
    int kind = nobj_head((void*)current)->kind;
    v = nobj_next((void*)current, name_buf, kind, nullptr);
    if (!v && kind == NK_GLOBAL) v = nobj_next(nullptr, name_buf, g_macro.local_kind, nullptr);
    return (const char*)v;
}

int macro_incdec(const char* name, char op, char* out, int post)
{
    const char* v = macro_find(name);
    if (!v) return rc_macro_not_found(name);
    char num[40];
    snprintf(num, sizeof num, "%s", v);
    double x;
    if (str_to_double(num, &x, 0)) return rc_message(109);
    if (post) put_result(out, v, strlen(v));
    x = op == '+' ? x + 1 : x - 1;
    char text[64];
    macro_fmt_g(x, 18, text);
    int rc = macro_set(name, text);
    if (rc) return rc;
    if (!post) strcpy(out, text);
    return 0;
}

// ---- numbers for the =exp forms ----


char* macro_fmt_g(double x, int width, char* out)
{
    return fmt_g_best(x, width, out, 40);
}

// The length of s when it is an optional '-' and 1 to 15 digits without a
// leading zero, or "0"; else -1.
static int plain_integer_text(const char* s)
{
    const int negative = *s == '-';
    const char* d = s + negative;
    int n = 0;
    while (d[n] >= '0' && d[n] <= '9') n++;
    if (d[n] || n < 1 || n > 15) return -1;
    if (d[0] == '0' && !(n == 1 && !negative)) return -1;
    return negative + n;
}

// Gives the evaluator's text of a number, in out, the macro form of
// "%18.0g" ("%10.0g" under version 2.1); its length.
static int number_macro_form(char* out, int size, int version_below_22)
{
    // The text came out of that same %18.0g rule: plain digits of a whole
    // number read back to the same value and print the same, so they stay.
    if (!version_below_22) {
        const int n = plain_integer_text(out);
        if (n >= 0) return n;
    }
    double x;
    if (!str_to_double(out, &x, 1)) {
        char t[64];
        macro_fmt_g(x, version_below_22 ? 10 : 18, t);
        snprintf(out, (size_t)size, "%s", t);
    }
    return size > 0 ? (int)strlen(out) : 0;
}

int macro_eval_exp_n(const char* text, char* out, int size, int version_below_22, int* len)
{
    int is_string = 0;
    int rc = expr_eval_text(text, out, size, &is_string);
    if (rc) {
        if (size > 0) out[0] = '\0';
        *len = 0;
        return rc;
    }
    if (!is_string) *len = number_macro_form(out, size, version_below_22);
    else *len = size > 0 ? (int)strlen(out) : 0;
    return 0;
}

// "00" to "99", for writing numbers two digits at a time.
static const char DIGIT_PAIRS[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

int macro_value_text_n(double value, char* out, int size)
{
    const double x = expr_eval_text_result(value);
    // A whole number below 10^9 in size is its digits by both the
    // evaluator's text and the "%18.0g" rule ("-0" is written "0").
    if (std::fabs(x) < 1e9 && size >= 12) {
        const long v = (long)x;
        if ((double)v == x) {
            // Its digits two at a time from the right, in 32-bit arithmetic,
            // written in place once their count is known.
            uint32_t u = (uint32_t)(v < 0 ? -v : v);
            const int digits = u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : u < 100000 ? 5
                             : u < 1000000 ? 6 : u < 10000000 ? 7 : u < 100000000 ? 8 : 9;
            const int n = digits + (v < 0);
            out[0] = '-';
            out[n] = '\0';
            char* e = out + n;
            for (; u >= 100; u /= 100) {
                e -= 2;
                memcpy(e, DIGIT_PAIRS + 2 * (u % 100), 2);
            }
            if (u >= 10) memcpy(e - 2, DIGIT_PAIRS + 2 * u, 2);
            else e[-1] = (char)('0' + u);
            return n;
        }
    }
    expr_format_number(x, out, size);
    return number_macro_form(out, size, 0);
}

// macro_local_value_kept in full: the object kept while it stands, counted
// as nobj_find counts a lookup (which moves the object up its bucket when
// the count is due), else the object looked up and kept.
[[gnu::noinline]] const char* macro_local_value_looked_up(const char* stored, int kind,
                                                          macro_local_memo* memo)
{
    if (memo->obj && memo->kind == kind && memo->serial == nobj_kind_serial(kind)) {
        nobj_header* h = nobj_head(memo->obj);
        if (h->hits < 10) {
            h->hits++;
            return (const char*)memo->obj;
        }
        return (const char*)nobj_find(stored, kind, nullptr);
    }
    void* obj = nobj_find(stored, kind, nullptr);
    memo->obj = obj;
    memo->kind = kind;
    memo->serial = nobj_kind_serial(kind);
    return (const char*)obj;
}

// macro_set_kept_in when the object kept is not reused in place: its block
// reused through the store, else the value set and its object kept.
[[gnu::noinline]] int macro_set_kept_found(const char* stored, const char* text, int len, int kind,
                                           macro_local_memo* memo)
{
    void* old = memo->obj;
    if (len > 0 && old && memo->kind == kind && memo->serial == nobj_kind_serial(kind)) {
        const nobj_header* h = nobj_head(old);
        const char* lo = (const char*)old;
        if (!(text >= lo && text < lo + h->capacity)) {
            void* obj = nobj_reuse_found(old, stored, kind, len + 1, len + 1, -1, -1);
            if (!obj) {
                memo->obj = nullptr;
                return RC_NO_MEMORY;
            }
            short_copy((char*)obj, text, (size_t)len + 1);
            memo->obj = obj;
            memo->serial = nobj_kind_serial(kind);
            return 0;
        }
    }
    const int rc = set_in_kind(stored, text, len, kind);
    memo->obj = nobj_find_quiet(stored, kind);
    memo->kind = kind;
    memo->serial = nobj_kind_serial(kind);
    return rc;
}

// macro_set_caller_kept at the top level, which has no caller's level.
int macro_no_caller_level()
{
    return rc_message(RC_SYNTAX);
}

int macro_eval_exp(const char* text, char* out, int size, int version_below_22)
{
    int len = 0;
    return macro_eval_exp_n(text, out, size, version_below_22, &len);
}
