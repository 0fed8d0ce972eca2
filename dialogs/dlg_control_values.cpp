// Control values: dialog-relative object paths, numeric value
// specifications, the edits of a text control's value, the mapping between
// a list control's items and values, and the joining of a list.
#include "dialogs/dlg_control_values.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_values.h"
#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results_lookup.h"
#include "kernel/system/settings/settings.h"

// Reads values from command text and keeps a control's value member and its window in step. The
// argument readers consume the shared tokenizer g_tok, and the edits work on the object in
// g_cls.ctx_object. An edit stores the new text in the object first and, if that succeeds, has
// show() raise this flag and update the window. The list functions pair the arrays named by the
// members contents and values by index.
uint8_t g_dlg_change_echo = 0;

namespace {

// Object paths keep their dots, brackets and signs.
const char k_sep_path[] = " \\\"'`:;,={}";

cls_node* current() { return cls_follow(g_cls.ctx_object); }

// Cuts to what fits and terminates the result. cap must be at least 1, or cap - 1 wraps around,
// and the two texts must not overlap.
void copy_cut(char* out, size_t cap, const char* from, size_t n)
{
    if (n > cap - 1) n = cap - 1;
    memcpy(out, from, n);
    out[n] = 0;
}

// Reads the last token again with another separator set.
const char* reread(tok_state* t, const char* seps)
{
    // Going back to the start of the token also needs the pushed mark cleared, or the old token
    // would be returned instead of a new reading.
    if (t->start) {
        t->pos = t->start;
        t->pushed = 0;
    }
    return tok_next(t, seps);
}

// After a token that began with a double quote: its whole quoted text (the
// token buffer holds only the first TOK_MAX characters).
void quoted_text(tok_state* t, char* out, size_t cap)
{
    const char *open, *close, *after;
    // If the quoted text cannot be found, the token itself is used without its opening quote.
    if (!tok_find_quoted(t, nullptr, &open, &close, &after))
        copy_cut(out, cap, open, (size_t)(close - open));
    else
        copy_cut(out, cap, t->token + 1, strlen(t->token + 1));
}

// The number of a c(), e(), r() or s() reference.
double result_number(char kind, const char* name)
{
    if (kind == 'c') {
        double x = MISSING_DOT;
        const char* text = nullptr;
        // A result that is text gives missing, as does an unknown name.
        return cret_lookup(name, &x, &text) == CVALUE_NUMBER ? x : MISSING_DOT;
    }
    int type = kind == 'e' ? RES_TYPE_E : kind == 'r' ? RES_TYPE_R : kind == 's' ? RES_TYPE_S : 0;
    // res_found_as_number takes no argument and reads what the lookup has just found, so the two
    // calls belong together.
    if (type && res_lookup_by_type(type, name) == RES_FOUND_SCALAR) return res_found_as_number();
    return MISSING_DOT;
}

// Reads a number given as c(name) or its e, r and s forms, as a global, as a class path, or as a
// literal with or without its word. text must hold DLG_TEXT_CAP characters; it stays empty for a
// missing value and for the forms with a parenthesis.
double value_of_spec(tok_state* t, char* text)
{
    text[0] = 0;
    // Looks ahead without taking a token; one that was pushed back begins at start, not at pos.
    const char* p = t->pushed && t->start ? t->start : t->pos;
    while (p && *p == ' ') ++p;
    if (p && p[0] && p[1] == '(') {
        const char* close = strchr(p + 2, ')');
        char name[CLS_NAME_MAX * 4];
        copy_cut(name, sizeof name, p + 2, close ? (size_t)(close - p - 2) : strlen(p + 2));
        return result_number(p[0], name);
    }
    const char* w = tok_next(t, PARSE_SEP_STD);
    double v = MISSING_DOT;
    if (!strcmp(w, "global")) {
        const char* m = macro_find(tok_next(t, PARSE_SEP_STD));
        copy_cut(text, DLG_TEXT_CAP, m ? m : "", m ? strlen(m) : 0);
        // The text is copied first and emptied again if it is no number, so that text and v agree.
        if (!text[0] || str_to_double(text, &v, 1)) {
            text[0] = 0;
            v = MISSING_DOT;
        }
        return v;
    }
    if (!strcmp(w, "class")) {
        cls_node* n = cls_follow(dlg_find_object(tok_next(t, k_sep_path)));
        if (n && cls_type(n) == CLS_T_DOUBLE) {
            v = cls_get_double(n);
            // The text has six significant digits while v stays exact: 1234567 gives
            // "1.23457e+06".
            if (!is_missing(v)) snprintf(text, DLG_TEXT_CAP, "%g", v);
        } else if (n && cls_type(n) == CLS_T_STRING) {
            const char* s = cls_get_string(n);
            copy_cut(text, DLG_TEXT_CAP, s, strlen(s));
            if (!text[0] || str_to_double(text, &v, 1)) {
                text[0] = 0;
                v = MISSING_DOT;
            }
        }
        return v;
    }
    // A literal, with or without its word, keeps its sign.
    w = !strcmp(w, "literal") ? tok_next(t, PARSE_SEP_WORD) : reread(t, PARSE_SEP_WORD);
    // Returns before the copy, so text is still empty when the word is quoted or no number.
    if (!w[0] || w[0] == '"' || str_to_double(w, &v, 1)) return MISSING_DOT;
    copy_cut(text, DLG_TEXT_CAP, w, strlen(w));
    return v;
}

}  // namespace

// A quoted argument is taken as it stands. Otherwise everything from the first token to the end of
// the line goes through dlg_value_text.
void dlg_text_argument(char* out, size_t cap)
{
    const char* w = tok_next(&g_tok, PARSE_SEP_STD);
    if (w[0] == '"') {
        quoted_text(&g_tok, out, cap);
        return;
    }
    const char* rest = g_tok.start ? g_tok.start : g_tok.pos;
    std::string text = dlg_value_text(rest ? rest : "");
    copy_cut(out, cap, text.c_str(), text.size());
    // The whole rest was used, so the tokenizer is moved to its end and must not return the pushed
    // token again.
    g_tok.pos = rest ? rest + strlen(rest) : g_tok.pos;
    g_tok.pushed = 0;
}

// Unlike dlg_text_argument, this takes one token when there are no quotes, and does not pass it
// through dlg_value_text.
void dlg_plain_argument(char* out, size_t cap)
{
    const char* w = tok_next(&g_tok, PARSE_SEP_STD);
    if (w[0] == '"') quoted_text(&g_tok, out, cap);
    else copy_cut(out, cap, w, strlen(w));
}

namespace {

void show(uint64_t window, const char* text)
{
    if (!window) return;
    // Raised before the call, so that it is already set when the text of the window changes.
    g_dlg_change_echo = 1;
    dlg_window_set_text(window, text);
}

// Append (at_end) or prepend the next argument to the string value.
int value_join(uint64_t window, int max_len, bool at_end)
{
    char arg[DLG_TEXT_CAP];
    dlg_plain_argument(arg, sizeof arg);
    cls_node* value = cls_follow(cls_member_node(current(), "value"));
    if (!value || cls_type(value) != CLS_T_STRING) return rc_message(RC_CLS_KEY_NOT_FOUND);
    const char* old = cls_get_string(value);
    size_t n_old = strlen(old), n_arg = strlen(arg);
    if (max_len < 0) max_len = 0;
    // The old text has the first claim on the room. With max_len 10, 8 old characters and an
    // argument of 5, the first 2 of the argument are kept, at either end. A negative max_len
    // counts as 0.
    if (n_old > (size_t)max_len) n_old = (size_t)max_len;
    if (n_old + n_arg > (size_t)max_len) n_arg = (size_t)max_len - n_old;
    // The result is built apart because old is still being read; the value is replaced afterwards.
    char* buf = (char*)mem_alloc(n_old + n_arg + 1);
    if (!buf) return rc_message(RC_OS_MEMORY);
    if (at_end) {
        memcpy(buf, old, n_old);
        memcpy(buf + n_old, arg, n_arg);
    } else {
        memcpy(buf, arg, n_arg);
        memcpy(buf + n_arg, old, n_old);
    }
    buf[n_old + n_arg] = 0;
    int rc = cls_set_string(value, buf);
    if (!rc) show(window, buf);
    mem_free(buf);
    return rc;
}

// Insert at the selection; as_word adds the blanks that keep the argument a
// word of its own.
int value_insert(uint64_t window, int max_len, bool as_word)
{
    // The argument starts at index 1, so that smart insertion can put a blank before it without
    // moving it. The other spare byte is for a blank behind it.
    char arg[DLG_TEXT_CAP + 2];
    dlg_plain_argument(arg + 1, DLG_TEXT_CAP);
    cls_node* obj = current();
    cls_node* value = cls_follow(cls_member_node(obj, "value"));
    if (!value || cls_type(value) != CLS_T_STRING) return RC_NOT_FOUND;
    if (max_len < 0) max_len = 0;
    const char* old = cls_get_string(value);
    const long len = (long)strlen(old);
    cls_node* control = obj;
    // Without a window there is no selection, and the text goes to the end.
    long start = len, end = len;
    if (window) {
        ctrlinfo ci;
        dlg_ctrlinfo_init(&ci);
        ci.control_hwnd = window;
        dlg_control_info(&ci, 1);
        if (ci.control) control = cls_follow(ci.control);
        double s = dlg_member_double("iStart", control), e = dlg_member_double("iEnd", control);
        start = is_missing(s) ? -1 : (long)s;
        end = is_missing(e) ? -1 : (long)e;
        // With 5 characters and start = end = 5 this is false, yet neither correction below
        // applies, so a cursor behind the last character stays there.
        bool inside = start >= 0 && start <= len - 1 && end >= 0 && end <= len - 1;
        if (!inside && len > 0) {
            if (start < 0 || start > len) start = end = len - 1;
            else if (end < 0 || end > len) end = len - 1;
        }
        if (start < 0) start = 0;
        if (end < start) end = start;
        // If the value has text, 0 <= start <= end <= len holds from here on, as the cuts of old
        // below require. For an empty value end is 0.
        if (end > len) end = len;
    }
    char* a = arg + 1;
    if (as_word) {
        size_t n = strlen(a);
        // The test for 0 guards old[start - 1]. Inserting "x" at 3 in "one two" adds a blank in
        // front, because 'e' precedes it, but none behind, because old[3] is one already: the
        // result is "one x two".
        if (a[0] != ' ' && start != 0 && !(start <= len && old[start - 1] == ' ')) *--a = ' ';
        if ((n == 0 || a[strlen(a) - 1] != ' ') && end < len && old[end] != ' ') strcat(a, " ");
    }
    const long n_arg = (long)strlen(a);
    // Sized by the limit, not by the joined text, which copy_cut then shortens to max_len.
    char* buf = (char*)mem_alloc((size_t)max_len + 1);
    if (!buf) return rc_message(RC_OS_MEMORY);
    std::string joined;
    // At the end the text is appended and at 0 it is put in front; otherwise it replaces what lies
    // between start and end.
    if (start == len) joined = std::string(old) + a;
    else if (end == 0) joined = std::string(a) + old;
    else joined = std::string(old, (size_t)start) + a + (old + end);
    copy_cut(buf, (size_t)max_len + 1, joined.c_str(), joined.size());
    int rc = cls_set_string(value, buf);
    if (!rc) {
        show(window, buf);
        dlg_set_double_member((double)(start + n_arg), "iStart", control);
        dlg_set_double_member((double)(end + n_arg), "iEnd", control);
        if (as_word && window) dlg_window_set_selection(window, (int)(start + n_arg), (int)(end + n_arg));
    }
    mem_free(buf);
    return rc;
}

// The string item i of a list, or null.
const char* list_item(cls_node* list, int i)
{
    cls_node* e = cls_follow(cls_array_element(list, i));
    return e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : nullptr;
}

// The member holds the name of a list, not the list, so a second lookup is needed. A missing or
// empty name gives null.
cls_node* control_list(ctrlinfo* ci, const char* member)
{
    const char* name = dlg_member_string(member, cls_follow(ci->control));
    if (!name || !name[0]) return nullptr;
    return dlg_find_list(name, ci->resource);
}

}  // namespace

cls_node* dlg_find_object(const char* path)
{
    if (!path || !path[0]) return nullptr;
    cls_node* obj = current();
    const char* prefix = nullptr;
    // Controls and dialogs carry their resource name themselves; properties and children take it
    // from their parent.
    if (obj && (cls_is_of_class(obj, "d_control") || cls_is_of_class(obj, "d_dialog")))
        prefix = dlg_member_string("_dlg_rsrcname", obj);
    else if (obj && (cls_is_of_class(obj, "d_property") || cls_is_of_class(obj, "d_child")))
        prefix = dlg_member_string("_parent", obj);
    if (prefix && prefix[0]) {
        char full[DLG_TEXT_CAP];
        snprintf(full, sizeof full, "%s.%s", prefix, path);
        cls_ref ref;
        cls_lookup_path(full, &ref);
        // Text left in rest means that just the front of the path was resolved, which does not
        // count as found. The path is then tried without its prefix, so an object of the dialog
        // comes before another of the same name.
        if (ref.node && !(ref.rest && ref.rest[0])) return ref.node;
    }
    cls_ref ref;
    cls_lookup_path(path, &ref);
    return ref.node && !(ref.rest && ref.rest[0]) ? ref.node : nullptr;
}

double dlg_value_of_spec(char* text) { return value_of_spec(&g_tok, text); }

int dlg_value_set(int max_len, uint64_t window)
{
    char text[DLG_TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    // A negative max_len means no limit here, while the other edits treat it as 0.
    if (max_len >= 0 && strlen(text) > (size_t)max_len) text[max_len] = 0;
    cls_node* value = cls_follow(cls_member_node(current(), "value"));
    if (!value || cls_type(value) != CLS_T_STRING) return RC_NOT_FOUND;
    int rc = cls_set_string(value, text);
    if (!rc) show(window, text);
    return rc;
}

int dlg_value_append(uint64_t window, int max_len) { return value_join(window, max_len, true); }
int dlg_value_prepend(uint64_t window, int max_len) { return value_join(window, max_len, false); }
int dlg_value_insert(uint64_t window, int max_len) { return value_insert(window, max_len, false); }
int dlg_value_smartinsert(uint64_t window, int max_len) { return value_insert(window, max_len, true); }

cls_node* dlg_find_list(const char* name, cls_node* resource)
{
    if (!name || !name[0]) return nullptr;
    // A list of the resource itself comes first, then one reached by its path. Something that is
    // not an array counts as no list.
    cls_node* list = cls_follow(cls_member_node(cls_follow(resource), name));
    if (!list) list = cls_follow(dlg_find_object(name));
    return list && cls_type(list) == CLS_T_ARRAY ? list : nullptr;
}

// Replaces a displayed item by the value at the same index: with contents Red, Blue and values 1,
// 2, the text "Blue" becomes "2". The first match decides; if it has no value, the text stays as
// it is.
void dlg_contents_to_value(ctrlinfo* ci, char* text)
{
    cls_node* contents = control_list(ci, "contents");
    if (!contents) return;
    int top = cls_array_maxdex(contents);
    for (int i = 0; i <= top; ++i) {
        const char* item = list_item(contents, i);
        if (!item || strcmp(item, text)) continue;
        cls_node* values = control_list(ci, "values");
        const char* v = values ? list_item(values, i) : nullptr;
        if (v) copy_cut(text, DLG_TEXT_CAP, v, strlen(v));
        return;
    }
}

// The way back: the text is looked for among the values and replaced by the item shown for it. If
// that fails, it may be a displayed item already, and its index is returned. On -1 the text is
// unchanged.
int dlg_value_to_contents(ctrlinfo* ci, char* text)
{
    cls_node* values = control_list(ci, "values");
    int index = -1;
    if (values) {
        int top = cls_array_maxdex(values);
        // Stops at the first match, so of two equal values the lower index is used.
        for (int i = 0; i <= top && index < 0; ++i) {
            const char* v = list_item(values, i);
            if (v && !strcmp(v, text)) index = i;
        }
    }
    cls_node* contents = control_list(ci, "contents");
    if (!contents) return -1;
    if (index >= 0) {
        const char* item = list_item(contents, index);
        if (item) {
            copy_cut(text, DLG_TEXT_CAP, item, strlen(item));
            return index;
        }
    }
    int top = cls_array_maxdex(contents);
    for (int i = 0; i <= top; ++i) {
        const char* item = list_item(contents, i);
        if (item && !strcmp(item, text)) return i;
    }
    return -1;
}

int index2value(ctrlinfo* ci, int index, const char** out)
{
    *out = nullptr;
    if (index < 0) {
        dlg_debug_line("index2value failed; index <0");
        return 1;
    }
    cls_node* list = control_list(ci, "values");
    // A control without a values list uses its displayed items as values.
    if (!list) list = control_list(ci, "contents");
    if (!list) return 1;
    *out = list_item(list, index);
    return *out ? 0 : 1;
}

const char* dlg_longest_content(uint64_t window)
{
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.control_hwnd = window;
    dlg_control_info(&ci, 1);
    if (!ci.control) return nullptr;
    const char* name = dlg_member_string("contents", cls_follow(ci.control));
    // Looks in the resource alone, without the search by path that control_list falls back on.
    cls_node* list = name ? cls_follow(cls_member_node(cls_follow(ci.resource), name)) : nullptr;
    if (!list || cls_type(list) != CLS_T_ARRAY) return nullptr;
    const char* best = nullptr;
    int top = cls_array_maxdex(list);
    for (int i = 0; i <= top; ++i) {
        const char* item = list_item(list, i);
        // Lengths are counted in bytes, and the first of several equally long items is kept.
        if (item && (!best || strlen(item) > strlen(best))) best = item;
    }
    return best;
}

// Writes the strings of the array separated by blanks and skips other elements. out needs
// DLG_LIST_MAX + 1 bytes. After an error code it still holds the elements written so far.
int dlg_quote_list(cls_node* array, char* out)
{
    out[0] = 0;
    cls_node* a = cls_follow(array);
    if (!a || cls_type(a) != CLS_T_ARRAY) return 0;
    int top = cls_array_maxdex(a);
    int strings = 0;
    // Counted beforehand because a single string is written without plain quotes, which must be
    // known when it is reached.
    for (int i = 0; i <= top; ++i)
        if (list_item(a, i)) ++strings;
    size_t len = 0;
    bool first = true;
    for (int i = 0; i <= top; ++i) {
        const char* e = list_item(a, i);
        if (!e) continue;
        size_t n = strlen(e);
        if (len + n + 4 > DLG_LIST_MAX) return RC_VALUE_TOO_LARGE;
        // Double quotes or parentheses in an element call for compound quotes around it.
        bool compound = strpbrk(e, "\"()") != nullptr;
        // The closing compound quote inside an element would end the quoting
        // early and turn the rest of the element into command text.
        if (compound && strstr(e, "\"'")) return 9003;
        // One string a b is written bare; two strings a and b become "a" "b"; f(x) becomes
        // `"f(x)"' in either case.
        const char* open = strings == 1 ? (compound ? "`\"" : "") : (compound ? "`\"" : "\"");
        const char* close = strings == 1 ? (compound ? "\"'" : "") : (compound ? "\"'" : "\"");
        // Counts the quotes in use and the separating blank exactly, so the snprintf below cannot
        // cut the text and len stays its true length.
        if (len + strlen(open) + n + strlen(close) + (first ? 0 : 1) > DLG_LIST_MAX)
            return RC_VALUE_TOO_LARGE;
        len += (size_t)snprintf(out + len, DLG_LIST_MAX + 1 - len, "%s%s%s%s", first ? "" : " ", open, e, close);
        first = false;
    }
    return 0;
}
