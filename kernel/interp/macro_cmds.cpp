// The macro commands: local, global, c_local, macro (define, dir, list, drop,
// shift), tempvar, tempname, tempfile, args and gettoken.
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/interp/commands.h"
#include "kernel/base/convert.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/name_report.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"

namespace {

// Modes of macro_define_cmd.
enum {
    DEF_MACRO = 0, DEF_LOCAL = 1, DEF_GLOBAL = 2, DEF_RETURN = 4, DEF_ERETURN = 5,
    DEF_SRETURN = 6, DEF_CLOCAL = 7
};

enum {
    NAME_BUF = MACRO_NAME_MAX + 2,  // a stored name and its NUL
    WORD_BUF = 512,                 // a word of a name list
    LIST_NAME_COLUMN = 15,          // values start after this column in macro list
    TEMP_TEXT_BYTES = 4200          // a temporary name or temporary file name
};

// System globals that `macro drop S_*` keeps.
const char* const kSystemGlobals[] = {
    "S_ADO", "S_FLAVOR", "S_OS", "S_OSDTL", "S_MACH", "S_level", "S_MODE",
    "S_OTB", "S_SHELL", "S_XSHELL", "S_XSHELL2", "S_CONSOLE", "S_OrvexXQ",
};

const char* skip_blanks(const char* s)
{
    while (*s == ' ') s++;
    return s;
}

// Copies the next blank-delimited word of *s into word; false at the end
// (or when the word does not fit, which no valid name would).
bool next_word(const char** s, char* word, size_t size)
{
    const char* p = skip_blanks(*s);
    const char* e = p;
    while (*e && *e != ' ') e++;
    *s = e;
    if (e == p) return false;
    size_t n = (size_t)(e - p);
    if (n >= size) n = size - 1;
    memcpy(word, p, n);
    word[n] = '\0';
    return true;
}

// Leaves the global tokenizer at the end of the line (the handler read it by hand).
void finish_line(const char* s)
{
    tok_begin(&g_tok, s + strlen(s));
}

// A Break poll at the end of a command; the pending Break code.
int poll_break()
{
    poll_step();
    return g_break.pending;
}

// The value text of a definition (from the token after the name on, up to
// the line's end at end), trimmed, unquoted and cut to the macro limit less
// one, into out; its length into *out_len.
int plain_value(const char* s, const char* end, char* out, int* out_len)
{
    s = skip_blanks(s);
    const char* e = end;
    while (e > s && e[-1] == ' ') e--;
    size_t len = (size_t)(e - s);
    if (s[0] == '"') {
        if (len < 2 || e[-1] != '"') return rc_message(RC_SYNTAX);
        s += 1;
        len -= 2;
    } else if (s[0] == '`' && s[1] == '"') {
        // Both pairs go, whatever lies between: `"x" "y"' is x" "y.
        if (len < 4 || e[-2] != '"' || e[-1] != '\'') return rc_message(RC_SYNTAX);
        s += 2;
        len -= 4;
    }
    size_t room = (size_t)mem_macro_limit() - 1;
    if (len > room) len = room;
    memcpy(out, s, len);
    out[len] = '\0';
    *out_len = (int)len;
    return 0;
}

// Stored name of a definition by mode; return code with its message.
int stored_name_for(int mode, const char* name, char* stored)
{
    if (mode == DEF_LOCAL || mode == DEF_CLOCAL) return local_macro_name(stored, name);
    if (mode == DEF_GLOBAL && name[0] == '_') return rc_invalid_name(name);
    int rc = name_check(name, 1);
    if (rc) return rc;
    memcpy(stored, name, strlen(name) + 1);  // a valid name fits
    return 0;
}

// Drops the globals (and the locals of the current level) whose stored names
// begin with prefix. `S_*` leaves the system globals alone; `_all` (prefix
// null) drops everything but the names that begin with "S_".
void drop_matching(int kind, const char* prefix, bool system_form)
{
    char nm[NOBJ_NAME_MAX + 1];
    char cur_name[NOBJ_NAME_MAX + 1];
    void* cur = nobj_next(nullptr, nm, kind, nullptr);
    while (cur) {
        memcpy(cur_name, nm, sizeof cur_name);
        void* next = nobj_next(cur, nm, kind, nullptr);
        bool drop;
        if (!prefix) {
            drop = strncmp(cur_name, "S_", 2) != 0;
        } else {
            drop = strncmp(cur_name, prefix, strlen(prefix)) == 0;
            if (drop && system_form)
                for (const char* sys : kSystemGlobals)
                    if (strcmp(cur_name, sys) == 0) drop = false;
        }
        if (drop) nobj_free(cur);
        cur = next;
    }
}

int macro_drop_cmd(const char* s)
{
    char word[WORD_BUF];
    const char* p = s;
    int count = 0;
    // Every name is checked before anything is dropped.
    while (next_word(&p, word, sizeof word)) {
        size_t n = strlen(word);
        if (n > 1 && word[n - 1] == '*') word[n - 1] = '\0';
        int rc = name_check(word, 1);
        if (rc) return rc;
        count++;
    }
    if (count == 0) return rc_message(RC_SYNTAX);
    p = s;
    while (next_word(&p, word, sizeof word)) {
        size_t n = strlen(word);
        if (strcmp(word, "_all") == 0) {
            drop_matching(NK_GLOBAL, nullptr, false);
            drop_matching(g_macro.local_kind, nullptr, false);
        } else if (word[n - 1] == '*') {
            word[n - 1] = '\0';
            bool system_form = strcmp(word, "S_") == 0;
            drop_matching(NK_GLOBAL, word, system_form);
            if (!system_form) drop_matching(g_macro.local_kind, word, false);
        } else {
            macro_drop(word);
        }
    }
    return 0;
}

int list_all()
{
    char name[NOBJ_NAME_MAX + 1];
    for (const char* v = macro_next(nullptr, name); v; v = macro_next(v, name)) {
        int rc = macro_list_one(name);
        if (rc) return rc;
    }
    return 0;
}

int macro_list_cmd(const char* s)
{
    char word[WORD_BUF];
    const char* p = s;
    bool all = true;
    while (next_word(&p, word, sizeof word)) {
        if (strcmp(word, "_all") == 0) continue;
        all = false;
        int rc = name_check(word, 1);
        if (rc) return rc;
        if (!macro_find(word)) return rc_macro_not_found(word);
    }
    if (all) return list_all();
    p = s;
    while (next_word(&p, word, sizeof word)) {
        if (strcmp(word, "_all") == 0) {
            int rc = list_all();
            if (rc) return rc;
            continue;
        }
        int rc = macro_list_one(word);
        if (rc) return rc;
    }
    return 0;
}

int macro_shift_cmd(const char* s)
{
    int n = 1;
    char word[WORD_BUF];
    const char* p = s;
    if (next_word(&p, word, sizeof word)) {
        if (str_to_int(word, &n) != 0 || n < 0) return rc_message(RC_SYNTAX);
        if (*skip_blanks(p)) return rc_message(RC_SYNTAX);
    }
    for (int i = 0; i < n; i++) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        macro_shift_once();
    }
    return 0;
}

// One macro name of gettoken: `name` (a local), `(local) name` or `(global) name`.
int read_emname(const char** s, char* stored)
{
    const char* p = skip_blanks(*s);
    bool global = false;
    if (*p == '(') {
        p = skip_blanks(p + 1);
        const char* w = p;
        while (*p && *p != ')' && *p != ' ') p++;
        size_t n = (size_t)(p - w);
        if (n == 6 && strncmp(w, "global", 6) == 0) global = true;
        else if (!(n == 5 && strncmp(w, "local", 5) == 0)) return rc_message(RC_SYNTAX);
        p = skip_blanks(p);
        if (*p != ')') return rc_message(RC_SYNTAX);
        p = skip_blanks(p + 1);
    }
    const char* w = p;
    while (*p && *p != ' ' && *p != ':' && *p != ',') p++;
    char name[WORD_BUF];
    size_t n = (size_t)(p - w);
    if (n >= sizeof name) n = sizeof name - 1;
    memcpy(name, w, n);
    name[n] = '\0';
    *s = p;
    if (!global) return local_macro_name(stored, name);
    int rc = name_check(name, 1);
    if (rc) return rc;
    memcpy(stored, name, strlen(name) + 1);  // a valid name fits
    return 0;
}

// The local named by an option's argument; 0 when absent.
int option_local(tok_state* tok, parse_ctx* ctx, const char* opt, int min, char* stored, bool* given)
{
    char arg[WORD_BUF];
    parse_opt_text_short(min, opt, tok, ctx, arg, sizeof arg);
    *given = parse_opt_last != 0;
    if (!*given) return 0;
    char* a = arg;
    while (*a == ' ') a++;
    char* e = a + strlen(a);
    while (e > a && e[-1] == ' ') *--e = '\0';
    return local_macro_name(stored, a);
}

// Removes one level of simple or compound quotes around a text, in place.
void strip_quotes(char* t)
{
    size_t n = strlen(t);
    if (n >= 2 && t[0] == '"' && t[n - 1] == '"') {
        memmove(t, t + 1, n - 2);
        t[n - 2] = '\0';
    } else if (n >= 4 && t[0] == '`' && t[1] == '"' && t[n - 2] == '"' && t[n - 1] == '\'') {
        memmove(t, t + 2, n - 4);
        t[n - 4] = '\0';
    }
}

int gettoken_body(char* src, char* token, const char* em1, const char* em2, const char* qed,
                  const char* match, const char* pchars, bool quotes, bool bind)
{
    tok_state ts;
    tok_begin(&ts, src);
    tok_next_long(&ts, token, pchars, bind ? 1 : 0);
    const char* start = ts.start ? ts.start : src + strlen(src);
    bool quoted = false;
    int rc = 0;
    if (match[0] && start[0] == '(') {
        int unbalanced = 0;
        const char* after = tok_skip_group(start, &unbalanced);
        if (unbalanced) {
            macro_drop(em1);
            if (qed[0]) macro_set(qed, "0");
            out_msg_class = OUT_ERROR;
            out_print_text("parentheses unbalanced\n");
            return 132;
        }
        size_t n = (size_t)(after - 1 - (start + 1));
        memmove(token, start + 1, n);
        token[n] = '\0';
        rc = macro_set(em1, token);
        if (!rc && em2[0]) rc = macro_set(em2, after);
        if (!rc) rc = macro_set(match, "(");
    } else {
        if (match[0]) macro_drop(match);
        quoted = start[0] == '"' || (start[0] == '`' && start[1] == '"');
        if (quoted && quotes) rc = macro_set_compound_quoted(em1, token + 1);
        else rc = macro_set(em1, quoted ? token + 1 : token);
        if (!rc && em2[0]) rc = macro_set(em2, ts.pos);
    }
    if (!rc && qed[0]) rc = macro_set(qed, quoted ? "1" : "0");
    return rc;
}

// Stores (or, for an empty value, drops) a result of `return local`,
// `ereturn local` or `sreturn local`.
int store_result(int mode, const char* name, const char* value, int category)
{
    if (mode == DEF_RETURN) {
        if (!*value) {
            res_drop_level(name);
            return 0;
        }
        return res_set_level_macro(name, value, category);
    }
    if (mode == DEF_ERETURN) {
        res_drop_e_scalar(name);
        return *value ? res_set_e_macro(name, value, category) : 0;
    }
    return res_set_s_macro(name, value);
}

}  // namespace

// ---- the definition routine ----

int macro_define_cmd(int mode, int category)
{

    const char* s = skip_blanks(g_tok.pos ? g_tok.pos : "");
    char op = 0;
    if (*s == '+' || *s == '-') {
        if (s[1] != s[0]) return rc_message(RC_SYNTAX);
        op = *s;
        s += 2;
    }
    const char* ns = s;
    while (*s && *s != ' ' && *s != '=' && *s != ':' && *s != '"' && *s != '`') s++;
    char name[WORD_BUF];
    size_t nlen = (size_t)(s - ns);
    if (nlen >= sizeof name) nlen = sizeof name - 1;
    if (nlen == 0 && !op && !*s) return rc_message(RC_SYNTAX);
    // The checks of a name depend only on its text, the mode and the version,
    // so a loop body's definitions check their name once.
    struct name_memo {
        char name[NAME_BUF];    // the name as written; empty: unused
        int mode;               // the definition mode it was checked for
        int version;            // the version in force then
        char stored[NAME_BUF];  // its stored name
    };
    static name_memo memo;
    char stored[NAME_BUF];
    int rc = 0;
    bool known = nlen > 0 && nlen < sizeof memo.name && memo.mode == mode &&
                 memo.version == kern_version && memo.name[nlen] == '\0';
    for (size_t i = 0; known && i < nlen; i++) known = memo.name[i] == ns[i];
    if (known) {
        memcpy(stored, memo.stored, sizeof stored);
    } else {
        memcpy(name, ns, nlen);
        name[nlen] = '\0';
        rc = stored_name_for(mode, name, stored);
        if (rc) return rc;
        if (nlen > 0 && nlen < sizeof memo.name) {
            memcpy(memo.name, name, nlen + 1);
            memcpy(memo.stored, stored, sizeof stored);
            memo.mode = mode;
            memo.version = kern_version;
        }
    }

    s = skip_blanks(s);
    if (op) {
        if (mode != DEF_LOCAL || *s) return rc_message(RC_SYNTAX);
        finish_line(s);
        char* mark = mem_scratch_mark();
        char* block = mem_scratch_take();
        if (!block) return SCRATCH_NO_BLOCK;
        rc = macro_incdec(stored, op, block, 0);
        mem_scratch_release(mark);
        return rc;
    }
    if (*s == '\0') {
        finish_line(s);
        if (mode == DEF_CLOCAL) return macro_set_caller(stored, "");
        if (mode >= DEF_RETURN && mode <= DEF_SRETURN) return store_result(mode, stored, "", category);
        macro_drop(stored);
        return 0;
    }

    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return SCRATCH_NO_BLOCK;
    // The length of the value, where its making tells it (-1: measure it).
    int len = -1;
    if (*s == '=') {
        rc = macro_eval_exp_n(s + 1, block, mem_macro_limit(), kern_version < 220, &len);
        finish_line(s);
    } else if (*s == ':') {
        tok_begin(&g_tok, s + 1);
        rc = macro_extended(block);
    } else {
        const char* end = s + strlen(s);
        rc = plain_value(s, end, block, &len);
        tok_begin(&g_tok, end);
    }
    if (!rc) {
        if (mode == DEF_CLOCAL) rc = macro_set_caller(stored, block);
        else if (mode >= DEF_RETURN && mode <= DEF_SRETURN) rc = store_result(mode, stored, block, category);
        else if (len >= 0) rc = macro_set_n(stored, block, len);
        else rc = macro_set(stored, block);
    }
    mem_scratch_release(mark);
    return rc;
}

int cmd_local(int arg)
{
    return macro_define_cmd(arg, -1);
}

// ---- macro ----

int macro_list_one(const char* name)
{
    const char* v = macro_find(name);
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{p 0 16}\n");
    out_print_text(name);
    int len = (int)strlen(name);
    if (len < LIST_NAME_COLUMN) out_qmrkf(":{space %d}", LIST_NAME_COLUMN - len);
    else out_print_qmrk(":{break}\n");
    out_msg_class = OUT_RESULT;
    out_print_text(v ? v : "");
    out_print_qmrk("\n{p_end}\n");
    return g_break.pending;
}

void macro_shift_once()
{
    macro_drop("_1");
    char from[16], to[16];
    for (int i = 2;; i++) {
        snprintf(from, sizeof from, "_%d", i);
        void* obj = nobj_find_quiet(from, g_macro.local_kind);
        if (!obj) break;
        snprintf(to, sizeof to, "_%d", i - 1);
        nobj_rename(obj, to);
    }
}

int cmd_macro(int arg)
{
    (void)arg;
    char sub[TOK_MAX + 1];
    snprintf(sub, sizeof sub, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    const char* rest = g_tok.pos ? g_tok.pos : "";
    int rc;
    if (name_abbrev_match(sub, "define", 2)) return macro_define_cmd(DEF_MACRO, -1);
    if (name_abbrev_match(sub, "dir", 2) || name_abbrev_match(sub, "list", 1)) rc = macro_list_cmd(rest);
    else if (name_abbrev_match(sub, "drop", 4)) rc = macro_drop_cmd(rest);
    else if (name_abbrev_match(sub, "shift", 1)) rc = macro_shift_cmd(rest);
    else rc = rc_message(RC_SYNTAX);
    finish_line(rest);
    return rc;
}

// ---- temporary names ----

int cmd_tempvar(int arg)
{
    const char* s = g_tok.pos ? g_tok.pos : "";
    char word[WORD_BUF];
    char stored[NAME_BUF];
    const char* p = s;
    int count = 0;
    while (next_word(&p, word, sizeof word)) {
        int rc = local_macro_name(stored, word);
        if (rc) return rc;
        char value[TEMP_TEXT_BYTES];
        if (arg == 1) file_new_tempname(value);
        else file_new_tempfile(value, sizeof value);
        if (macro_set(stored, value)) return RC_NO_MEMORY;
        count++;
    }
    finish_line(s);
    if (count == 0) return local_macro_name(stored, "");
    return poll_break();
}

// ---- args and gettoken ----

int cmd_args(int arg)
{
    (void)arg;
    const char* s = g_tok.pos ? g_tok.pos : "";
    char* mark = mem_scratch_mark();
    char* block = mem_scratch_take();
    if (!block) return SCRATCH_NO_BLOCK;
    char word[WORD_BUF];
    char stored[NAME_BUF];
    char source[16];
    const char* p = s;
    int rc = 0;
    for (int i = 1; !rc && next_word(&p, word, sizeof word); i++) {
        rc = local_macro_name(stored, word);
        if (rc) break;
        snprintf(source, sizeof source, "_%d", i);
        if (macro_find(source)) {
            macro_get(source, block);
            rc = macro_set(stored, block);
        } else {
            macro_drop(stored);
        }
    }
    mem_scratch_release(mark);
    finish_line(s);
    return rc ? rc : poll_break();
}

int cmd_gettoken(int arg)
{
    (void)arg;
    const char* s = g_tok.pos ? g_tok.pos : "";
    char em1[NAME_BUF], em2[NAME_BUF] = "", em3[NAME_BUF];
    int rc = read_emname(&s, em1);
    if (rc) return rc;
    s = skip_blanks(s);
    if (*s != ':') {
        rc = read_emname(&s, em2);
        if (rc) return rc;
        s = skip_blanks(s);
        if (*s != ':') return rc_message(RC_SYNTAX);
    }
    s++;
    rc = read_emname(&s, em3);
    if (rc) return rc;
    s = skip_blanks(s);
    if (*s && *s != ',') return rc_not_allowed(s);

    char pchars[WORD_BUF] = " ";
    char qed[NAME_BUF] = "", match[NAME_BUF] = "";
    bool quotes = false, bind = false;
    if (*s == ',') {
        parse_ctx ctx{};
        tok_state tok;
        rc = parse_options_only(&ctx, &tok, s);
        if (rc) return rc;
        char text[WORD_BUF];
        parse_opt_text_short(1, "parse", &tok, &ctx, text, sizeof text);
        if (parse_opt_last) {
            strip_quotes(text);
            if (text[0]) snprintf(pchars, sizeof pchars, "%s", text);
        }
        quotes = parse_opt_flag(&tok, &ctx, "quotes", 1, 0) == 1;
        bool given = false;
        rc = option_local(&tok, &ctx, "qed", 3, qed, &given);
        if (!rc) rc = option_local(&tok, &ctx, "match", 1, match, &given);
        if (rc) return rc;
        bind = parse_opt_flag(&tok, &ctx, "bind", 4, 0) == 1;
        rc = parse_opts_unused(&tok, &ctx);
        if (rc) return rc;
    }
    finish_line(s);

    char* mark = mem_scratch_mark();
    char* src = mem_scratch_take();
    char* token = src ? mem_scratch_take() : nullptr;
    if (!token) {
        mem_scratch_release(mark);
        return SCRATCH_NO_BLOCK;
    }
    macro_get(em3, src);
    rc = gettoken_body(src, token, em1, em2, qed, match, pchars, quotes, bind);
    mem_scratch_release(mark);
    return rc;
}
