// Characteristics and notes. The `char` command reads its line in chars_cmd.cpp.
//
// An owner's characteristics all sit in the hash chain of the owner's name
// (kind 17); the store links new objects at the front, so they come out newest
// first. Only the quiet lookups are used here, so reading never reorders a chain.

#include "kernel/data/chars.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/changes.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/alloc.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"


// The command set of separators without the tilde, so that an abbreviation
// with ~ stays one word.
const char char_sep_owner[] = " \\\"'`:;,<>/?!@|#$%^&*()-+=[]{}";

namespace {

const char kSpecials[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
constexpr int kOwnerShown = 12;

char* text_of(void* obj)
{
    return (char*)obj + CHAR_NAME_BYTES;
}

void copy_name(char* dst, const char* src)
{
    size_t n = strnlen(src, CHAR_NAME_BYTES - 1);
    memcpy(dst, src, n);
    memset(dst + n, 0, CHAR_NAME_BYTES - n);
}

bool same_name(const void* obj, const char* name)
{
    return strncmp((const char*)obj, name, CHAR_NAME_BYTES - 1) == 0;
}

// Creates a characteristic-shaped object; none after the store's message.
char* make_char(const char* owner, const char* name, const char* text, int kind, bool value)
{
    size_t len = strnlen(text, CHAR_TEXT_MAX);
    char* obj = (char*)nobj_create(owner, kind, value ? (int)len + 1 : 0, (int)len + CHAR_NAME_BYTES + 1);
    if (!obj) return nullptr;
    copy_name(obj, name);
    memcpy(text_of(obj), text, len);
    text_of(obj)[len] = '\0';
    return obj;
}

// An integer text (blanks, sign, digits) whose value is in lo..hi.
bool int_text(const char* text, int lo, int hi, int* out)
{
    if (parse_is_integer(text) != 0) return false;
    long long v = 0;
    if (str_to_long(text, &v)) return false;
    if (v < lo || v > hi) return false;
    *out = (int)v;
    return true;
}

// The variable name abbreviated to at most n characters with a ~ in the middle.
void abbrev_name(const char* name, int n, char* out)
{
    int len = (int)strlen(name);
    if (len <= n) {
        memcpy(out, name, (size_t)len + 1);
        return;
    }
    int tail = (n - 1) / 2, head = n - 1 - tail;
    memcpy(out, name, (size_t)head);
    out[head] = '~';
    memcpy(out + head + 1, name + len - tail, (size_t)tail);
    out[n] = '\0';
}

// True when pattern (with ~ matching any run of characters) matches name.
bool tilde_match(const char* pat, const char* name)
{
    if (*pat == '\0') return *name == '\0';
    if (*pat == '~') {
        for (const char* p = name;; p++) {
            if (tilde_match(pat + 1, p)) return true;
            if (*p == '\0') return false;
        }
    }
    return *pat == *name && tilde_match(pat + 1, name + 1);
}

// The characteristic-name check: the name rule, with longer names allowed
// (they are cut to 32 characters when stored).
int check_char_name(const char* tok)
{
    if (strlen(tok) <= NOBJ_NAME_MAX) return name_check(tok, 1);
    char cut[NOBJ_NAME_MAX + 1];
    memcpy(cut, tok, NOBJ_NAME_MAX);
    cut[NOBJ_NAME_MAX] = '\0';
    if (name_check(cut, 0) || strpbrk(tok + NOBJ_NAME_MAX, kSpecials)) return rc_invalid_name(tok);
    return 0;
}

// Every characteristic object of an owner, in store order.
std::vector<void*> objects_of(const char* owner, int kind)
{
    std::vector<void*> out;
    for (void* o = nobj_find_quiet(owner, kind); o; o = nobj_find_next_same_name(o, kind))
        out.push_back(o);
    return out;
}

}  // namespace

// ---- the store ----

// A variable by exact name or unique abbreviation (~ matching any
// characters); the index, or minus a code after its message.
int char_var_index(const char* word)
{
    if (!strchr(word, '~')) return var_lookup_cur(!g_set.varabbrev, word, 1);
    dataset* ds = ds_current;
    int found = 0;
    for (int v = 1; ds && v <= ds->k; v++) {
        if (!tilde_match(word, ds->names[v - 1])) continue;
        if (found) return -rc_phrase_message(word, 43, RC_NOT_FOUND);
        found = v;
    }
    return found ? found : -rc_variable_not_found(word);
}


char* char_find_kind(int kind, const char* owner, const char* name)
{
    if (!owner || !name) return nullptr;
    for (void* o = nobj_find_quiet(owner, kind); o; o = nobj_find_next_same_name(o, kind))
        if (same_name(o, name)) return (char*)o;
    return nullptr;
}

int char_set(const char* owner, const char* name, const char* text)
{
    void* old = char_find_kind(NK_CHAR, owner, name);
    if (old || (text && *text)) chg_mark_name(CHG_NOTES_CHARS, owner);
    nobj_free(old);
    if (!text || !*text) return 0;
    return make_char(owner, name, text, NK_CHAR, true) ? 0 : RC_NO_MEMORY;
}

const char* char_find(const char* owner, const char* name, int* len)
{
    char* obj = char_find_kind(NK_CHAR, owner, name);
    if (len) *len = obj ? nobj_head(obj)->value - 1 : 0;
    return obj ? text_of(obj) : nullptr;
}

const char* char_text(const char* name, const char* owner)
{
    return char_find(owner, name, nullptr);
}

char* char_get(const char* name, char* dest, int size, const char* owner)
{
    if (size < 1) return dest;
    const char* t = char_text(name, owner);
    size_t n = t ? strnlen(t, (size_t)size - 1) : 0;
    if (n) memcpy(dest, t, n);
    dest[n] = '\0';
    return dest;
}

void* char_get_next(void* prev, char* owner_out, const char* owner, char* name_out,
                    char* text_out)
{
    void* obj;
    if (owner) {
        obj = prev ? nobj_find_next_same_name(prev, NK_CHAR) : nobj_find_quiet(owner, NK_CHAR);
        if (obj && owner_out) strcpy(owner_out, owner);
    } else {
        char buf[NOBJ_NAME_MAX + 1];
        obj = nobj_next(prev, buf, NK_CHAR, nullptr);
        if (obj && owner_out) strcpy(owner_out, buf);
    }
    if (!obj) return nullptr;
    if (name_out) memcpy(name_out, obj, CHAR_NAME_BYTES);
    if (text_out) strcpy(text_out, text_of(obj));
    return obj;
}

void char_drop_owner(const char* owner)
{
    if (chg_listeners && (owner ? nobj_find_quiet(owner, NK_CHAR)
                                : nobj_next(nullptr, nullptr, NK_CHAR, nullptr)))
        chg_note(CHG_NOTES_CHARS, 0, 0, 0, 0, owner);
    if (!owner) {
        nobj_free_kind(NK_CHAR);
        nobj_free_kind(NK_VAR_LABEL);
        return;
    }
    void* o;
    while ((o = nobj_find_quiet(owner, NK_CHAR)) != nullptr) nobj_free(o);
    nobj_free(nobj_find_quiet(owner, NK_VAR_LABEL));
}

int char_parse_ref(char* owner_out, tok_state* ts, char* name_out, int owner_optional,
                   int empty_ok)
{
    owner_out[0] = '\0';
    name_out[0] = '\0';
    const char* t = tok_next(ts, char_sep_owner);
    if (t[0] == '\0') return owner_optional ? 0 : rc_message(RC_SYNTAX);
    if (strcmp(t, "_dta") == 0) {
        strcpy(owner_out, "_dta");
    } else {
        if (t[0] == '[' || t[0] == '"') return rc_message(RC_SYNTAX);
        int v = char_var_index(t);
        if (v < 0) return -v;
        strcpy(owner_out, ds_current->names[v - 1]);
    }
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "[") != 0) return rc_message(RC_SYNTAX);
    t = tok_next(ts, TOK_SEP_CMD);
    if (strcmp(t, "]") == 0) return empty_ok ? 0 : rc_message(RC_SYNTAX);
    int rc = check_char_name(t);
    if (rc) return rc;
    copy_name(name_out, t);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "]") != 0) return rc_message(RC_SYNTAX);
    return 0;
}

int char_rename_owner(const char* from, const char* to, int replace)
{
    char from_name[NOBJ_NAME_MAX + 1], to_name[NOBJ_NAME_MAX + 1];
    snprintf(from_name, sizeof from_name, "%s", from);
    snprintf(to_name, sizeof to_name, "%s", to);
    std::vector<void*> moving = objects_of(from_name, NK_CHAR);
    for (void* o : moving) {
        if (!char_find_kind(NK_CHAR, to_name, (const char*)o)) continue;
        if (!replace) {
            out_msg_class = OUT_ERROR;
            out_printf("characteristic %s[%s] already exists\n", to_name, (const char*)o);
            return 110;
        }
    }
    for (void* o : moving) nobj_free(char_find_kind(NK_CHAR, to_name, (const char*)o));
    // Renaming relinks at the front of the new chain: go oldest first so the
    // owner's order (newest first) survives.
    for (size_t i = moving.size(); i-- > 0;) nobj_rename(moving[i], to_name);
    if (!moving.empty()) chg_mark_name(CHG_NOTES_CHARS, to_name);
    return 0;
}

// ---- staging for merge and append ----

bool char_is_note_name(const char* name)
{
    int v;
    return strncmp(name, "note", 4) == 0 && int_text(name + 4, 0, CHAR_NOTES_MAX, &v);
}

void char_stage(const char* owner, const char* name, const char* text, int kind)
{
    nobj_free(char_find_kind(kind, owner, name));
    if (text && *text) make_char(owner, name, text, kind, false);
}

void char_load(const char* owner, const char* name, const char* text)
{
    if (strcmp(owner, "_dta") != 0 && !var_find_exact(owner)) return;
    if (char_is_note_name(name)) {
        char_stage(owner, name, text, CHAR_STAGE_NOTES);
        return;
    }
    if (char_find(owner, name, nullptr)) return;
    char_stage(owner, name, text, CHAR_STAGE_OTHER);
}

bool notes_is_new(int n, const char* owner, const char* text)
{
    char name[24];
    for (int j = 1; j <= n; j++) {
        snprintf(name, sizeof name, "note%d", j);
        const char* t = char_text(name, owner);
        if (t && strcmp(t, text) == 0) return false;
    }
    return true;
}

void notes_count(const char* owner)
{
    int staged = 0, have = 0;
    const char* t = char_find_kind(CHAR_STAGE_NOTES, owner, "note0");
    if (!t || !int_text(t + CHAR_NAME_BYTES, 1, 2147483647, &staged)) return;
    if (staged > CHAR_NOTES_MAX) staged = CHAR_NOTES_MAX;
    const char* own = char_text("note0", owner);
    if (own && !int_text(own, 0, CHAR_NOTES_MAX, &have)) return;
    int k = have;
    char name[24];
    for (int j = 1; j <= staged; j++) {
        snprintf(name, sizeof name, "note%d", j);
        char* s = char_find_kind(CHAR_STAGE_NOTES, owner, name);
        if (!s) continue;
        if (notes_is_new(have, owner, s + CHAR_NAME_BYTES)) {
            char target[24];
            snprintf(target, sizeof target, "note%d", ++k);
            char_set(owner, target, s + CHAR_NAME_BYTES);
        }
        nobj_free(s);
    }
    char count[24];
    snprintf(count, sizeof count, "%d", k);
    char_set(owner, "note0", count);
}

void char_merge_copy(int failure, int keep_notes)
{
    if (failure) {
        nobj_free_kind(CHAR_STAGE_NOTES);
        nobj_free_kind(CHAR_STAGE_OTHER);
        return;
    }
    char owner[NOBJ_NAME_MAX + 1];
    void* o;
    while ((o = nobj_next(nullptr, owner, CHAR_STAGE_OTHER, nullptr)) != nullptr) {
        char_set(owner, (const char*)o, text_of(o));
        nobj_free(o);
    }
    if (!keep_notes) {
        nobj_free_kind(CHAR_STAGE_NOTES);
        return;
    }
    while (nobj_next(nullptr, owner, CHAR_STAGE_NOTES, nullptr) != nullptr) {
        notes_count(owner);
        while ((o = nobj_find_quiet(owner, CHAR_STAGE_NOTES)) != nullptr) nobj_free(o);
    }
}

// ---- listing ----

int char_print_line(const char* owner, const char* name, const char* text)
{
    char shown[NOBJ_NAME_MAX + 1];
    abbrev_name(owner, kOwnerShown, shown);
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_set_class_color();
    out_print_text("  ");
    out_print_text(shown);
    out_print_text("[");
    out_print_text(name);
    out_print_text("]:");
    int len = (int)(strlen(shown) + strlen(name) + 3);
    if (len > 27) {
        out_newline();
        out_print_repeat(30, ' ');
    } else {
        out_print_repeat(28 - len, ' ');
    }
    int w = g_set.linesize - 31;
    if (w < 20) w = 20;
    if (w > 250) w = 250;
    out_msg_class = OUT_RESULT;
    out_set_class_color();
    size_t tlen = strlen(text);
    if (tlen < (size_t)w) {
        out_print_text(text);
    } else {
        char* cut = (char*)mem_alloc((size_t)w);
        if (!cut) {
            out_msg_class = saved;
            return rc_message(RC_NO_MEMORY);
        }
        memcpy(cut, text, (size_t)w - 2);
        cut[w - 2] = '\0';
        out_print_text(cut);
        mem_free(cut);
        out_msg_class = OUT_TEXT;
        out_set_class_color();
        out_print_text("..");
    }
    int rc = out_newline();
    out_msg_class = saved;
    return rc ? rc : g_break.pending;
}

int char_list_owner(const char* owner)
{
    for (void* o = nobj_find_quiet(owner, NK_CHAR); o; o = nobj_find_next_same_name(o, NK_CHAR)) {
        int rc = char_print_line(owner, (const char*)o, text_of(o));
        if (rc) return rc;
    }
    return 0;
}

int char_macro_value(tok_state* ts, char* dest, int cap)
{
    if (cap < 1) return 0;
    dest[0] = '\0';
    char owner[NOBJ_NAME_MAX + 1], name[CHAR_NAME_BYTES];
    int rc = char_parse_ref(owner, ts, name, 0, 1);
    if (rc) return rc;
    if (name[0]) {
        const char* t = char_text(name, owner);
        if (t) {
            size_t n = strnlen(t, (size_t)cap - 1);
            memcpy(dest, t, n);
            dest[n] = '\0';
        }
        return 0;
    }
    size_t used = 0;
    for (void* o = nobj_find_quiet(owner, NK_CHAR); o; o = nobj_find_next_same_name(o, NK_CHAR)) {
        size_t n = strlen((const char*)o);
        size_t need = used + (used ? 1 : 0) + n;
        if (need >= (size_t)cap) break;
        if (used) dest[used++] = ' ';
        memcpy(dest + used, o, n);
        used += n;
        dest[used] = '\0';
    }
    return 0;
}
