// The member programs of the dialog property classes (d_boolean, d_double,
// d_string, d_svector and their persistent forms) and of d_parent. Each
// works on the current object and reads its arguments from the interpreter's
// tokenizer, which stands at the rest of the calling line.
#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_methods.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

// TEXT_CAP leaves one byte past DLG_STRING_MAX for the terminator, so a full-length string value
// fits. SVECTOR_MAX bounds the 1-based index that vector_store accepts.
enum { TEXT_CAP = DLG_STRING_MAX + 1, SVECTOR_MAX = 1000 };

// Object names keep their dots and subscripts.
const char k_sep_name[] = " \\\"'`:;,={}";

// The current object is read from g_cls at every call, so the helpers below follow whichever
// object the class system has made current.
cls_node* self() { return cls_follow(g_cls.ctx_object); }

// An error-class diagnostic while debug is on; newline false for the three
// messages that end without one.
int fail(int rc, const char* text, bool newline = true)
{
    // The text is printed while debug is on, but rc comes back either way, so a caller can write
    // return fail(...) as its whole error path.
    if (g_set.debug) {
        out_msg_class = OUT_ERROR;
        out_print_text(text);
        if (newline) out_newline();
    }
    return rc;
}

// The member of the current object, when it has the type.
cls_node* member(const char* name, int type)
{
    // A member that is absent and one of the wrong type both give null, so callers report the two
    // cases alike. Use any_member where they must be told apart.
    cls_node* m = cls_follow(cls_member_node(self(), name));
    return m && cls_type(m) == type ? m : nullptr;
}

// No type check is made here: the caller has to test cls_type before it reads or sets the member.
cls_node* any_member(const char* name) { return cls_follow(cls_member_node(self(), name)); }

// The next object-name argument: the token (empty when none) and its object.
cls_node* object_argument(char* name)
{
    // The caller's buffer must hold TOK_MAX + 1 bytes. The name is handed back as well as the
    // object so that a caller can tell a missing argument (name[0] is 0) from a name that finds
    // nothing.
    snprintf(name, TOK_MAX + 1, "%s", tok_next(&g_tok, k_sep_name));
    return cls_follow(dlg_find_object(name));
}

// A number argument; 198 for a quoted one (and with missing_msg, for none).
int number_argument(double* x, const char* missing_msg)
{
    // The first word is read just to look at it: it shows whether the argument is absent or quoted
    // before the value itself is evaluated.
    const char* w = tok_next(&g_tok, PARSE_SEP_STD);
    if (!w[0] && missing_msg) return fail(RC_SYNTAX, missing_msg);
    if (w[0] == '"') return fail(RC_SYNTAX, "quotes found where DOUBLE expected");
    // The word goes back to the tokenizer so that dlg_value_of_spec starts at the beginning of the
    // argument. With a null missing_msg an absent argument also gets this far, and the value is
    // whatever dlg_value_of_spec makes of it.
    tok_unget(&g_tok);
    char text[DLG_TEXT_CAP];
    *x = dlg_value_of_spec(text);
    return 0;
}

// The text of an array element: a string as it is, a double by "%g", else "".
void element_text(cls_node* array, int i, char* out)
{
    // out must hold TEXT_CAP bytes. It is cleared first, so a missing element or one of another
    // type leaves an empty string and not old text.
    out[0] = 0;
    cls_node* e = cls_follow(cls_array_element(array, i));
    if (!e) return;
    if (cls_type(e) == CLS_T_STRING) snprintf(out, TEXT_CAP, "%s", cls_get_string(e));
    else if (cls_type(e) == CLS_T_DOUBLE) snprintf(out, TEXT_CAP, "%g", cls_get_double(e));
}

// The highest index is -1 for an empty array, so the loop pops from the end until nothing is left
// and does nothing to an array that is already empty.
void empty_array(cls_node* array)
{
    while (cls_array_maxdex(array) >= 0) cls_array_pop(array);
}

// Stands in the tables for new and destructor, so that lookup finds a function for them instead of
// returning null as it does for an unknown name.
int prop_nothing() { return 0; }

// ---- d_boolean ----

int set_boolean(double v, const char* missing)
{
    // The value must already exist as a double; it is not created here. The message comes from the
    // caller so that it names the method that was run.
    cls_node* value = member("value", CLS_T_DOUBLE);
    if (!value) return fail(RC_NOT_FOUND, missing);
    return cls_set_double(value, v);
}

int boolean_settrue() { return set_boolean(1, "boolean_settrue value not found"); }
int boolean_setfalse() { return set_boolean(0, "boolean_setfalse value not found"); }

int boolean_object_exists()
{
    char name[TOK_MAX + 1];
    cls_node* obj = object_argument(name);
    // Only an empty name is an error. A name that finds no object is a valid answer and stores 0
    // below.
    if (!name[0]) return RC_SYNTAX;
    cls_node* value = member("value", CLS_T_DOUBLE);
    if (!value) return fail(RC_NOT_FOUND, "boolean_cls_object_exists value key not found");
    return cls_set_double(value, obj ? 1 : 0);
}

// ---- d_double ----

int double_setvalue()
{
    cls_node* value = any_member("value");
    if (!value) return fail(RC_NOT_FOUND, "double_setvalue value not found");
    double x;
    int rc = number_argument(&x, nullptr);
    if (rc) return rc;
    // A value of another type is left as it is and the call still returns 0; the argument has been
    // read from the line by then.
    return cls_type(value) == CLS_T_DOUBLE ? cls_set_double(value, x) : 0;
}

int double_step(double by, const char* missing)
{
    cls_node* value = any_member("value");
    if (!value) return fail(RC_NOT_FOUND, missing);
    // As in double_setvalue, a value that is not a double is left alone without an error.
    if (cls_type(value) != CLS_T_DOUBLE) return 0;
    return cls_set_double(value, cls_get_double(value) + by);
}

int double_increment() { return double_step(1, "double_increment value not found"); }
int double_decrement() { return double_step(-1, "double_decrement value not found"); }

int double_array_size()
{
    char name[TOK_MAX + 1];
    cls_node* obj = object_argument(name);
    if (!name[0]) return RC_SYNTAX;
    if (!obj) return fail(RC_NOT_FOUND, "Array key not found", false);
    cls_node* value = member("value", CLS_T_DOUBLE);
    if (!value) return fail(RC_NOT_FOUND, "double_store_cls_array_size value key not found");
    // The size is the highest index plus one: a highest index of 2 gives 3, and an empty array
    // gives -1 + 1 = 0. An object that exists but is not an array counts as size 0.
    double n = cls_type(obj) == CLS_T_ARRAY ? cls_array_maxdex(obj) + 1 : 0;
    return cls_set_double(value, n);
}

// withvalue of both value kinds: the action "gaction" + template with its
// first @ replaced by the value, dispatched in the owning dialog.
int property_withvalue(const char* prefix, bool is_double)
{
    // The value is fetched and checked first, then the template, then the owning dialog, and
    // memory is taken last, so the early returns have nothing to free.
    char msg[96];
    cls_node* value = any_member("value");
    if (!value) {
        snprintf(msg, sizeof msg, "%s value not found", prefix);
        return fail(RC_NOT_FOUND, msg);
    }
    char shown[64] = "";
    // For a double, inserted stays on the formatted text in shown. For a string it points at the
    // value's own text, which therefore is not cut to the 64 bytes of shown.
    const char* inserted = shown;
    // Unlike the setvalue methods, a value of the wrong type is an error here, because there would
    // be no text to insert.
    if (is_double ? cls_type(value) != CLS_T_DOUBLE : cls_type(value) != CLS_T_STRING) {
        snprintf(msg, sizeof msg, "type mismatch (%d) in property_withvalue", cls_type(value));
        return fail(RC_TYPE_MISMATCH, msg);
    }
    // "%g" keeps six significant digits, so 1234567 goes into the action as 1.23457e+06.
    if (is_double) snprintf(shown, sizeof shown, "%g", cls_get_double(value));
    else inserted = cls_get_string(value);
    // The template is the unread rest of the calling line, taken as raw text and not word by word,
    // so its quotes and spacing reach the action unchanged.
    const char* tmpl = g_tok.pos ? g_tok.pos : "";
    // Just the first @ is a placeholder. With the value 5, "f(@) @" becomes "f(5) @".
    const char* at = strchr(tmpl, '@');
    if (!at) {
        snprintf(msg, sizeof msg, "%s subtitution character not found", prefix);
        return fail(RC_NOT_FOUND, msg);
    }
    // The class is checked before _parent is read, since that member holds the path of the dialog
    // that owns the property.
    if (!cls_is_of_class(self(), "d_property")) return fail(RC_NOT_FOUND, "not a valid property");
    cls_node* parent_name = any_member("_parent");
    if (!parent_name || cls_type(parent_name) != CLS_T_STRING)
        return fail(RC_NOT_FOUND, "Unable to obtain parents name");
    // The action runs in the dialog that owns the property: its resource is found from the _parent
    // path and put into a freshly initialized ctrlinfo before dlg_control_info is called.
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.resource = cls_follow(cls_find_path(cls_get_string(parent_name)));
    dlg_control_info(&ci, 1);
    // The blank in "gaction " pays for gap, and the @ that is replaced leaves one byte spare. For
    // the template "f @" and the value 5 this gives 8 + 3 + 1 + 1 = 13 bytes, while "gaction f 5"
    // needs 12 with its terminator.
    size_t n = strlen("gaction ") + strlen(tmpl) + strlen(inserted) + 1;
    char* action = (char*)mem_alloc(n);
    if (!action) {
        snprintf(msg, sizeof msg, "%s malloc failed", prefix);
        return fail(RC_OS_MEMORY, msg);
    }
    // The template begins with the blank that followed the member name; the
    // class system hands the arguments over without it, so one is put back.
    const char* gap = tmpl[0] == ' ' ? "" : " ";
    // The precision at - tmpl copies the text before the @, and at + 1 resumes just after it, so
    // the @ itself is dropped.
    snprintf(action, n, "gaction%s%.*s%s%s", gap, (int)(at - tmpl), tmpl, inserted, at + 1);
    if (g_set.debug) {
        out_msg_class = OUT_TEXT;
        out_print_text(prefix);
        out_print_text(" calling |");
        out_print_text(action);
        out_print_text("|");
        out_newline();
    }
    // The action text has to outlive the dispatch, so it is freed after the call and the result is
    // kept in ok.
    bool ok = dlg_handle_message(&ci, action);
    mem_free(action);
    return ok ? 0 : RC_SYNTAX;
}

int double_withvalue() { return property_withvalue("double_withvalue", true); }

// ---- d_string ----

int string_setvalue()
{
    // Serves both setvalue and setstring. The argument is read even when the value turns out not
    // to be a string; in that case nothing is stored and 0 is returned.
    cls_node* value = any_member("value");
    if (!value) return fail(RC_NOT_FOUND, "string_setstring value key not found");
    char text[TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    return cls_type(value) == CLS_T_STRING ? cls_set_string(value, text) : 0;
}

int string_append()
{
    cls_node* value = any_member("value");
    if (!value) return fail(RC_NOT_FOUND, "string_append value key not found");
    char text[TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    // The new text is built in a separate buffer because it begins with the old value, which
    // cls_set_string then replaces.
    char joined[TEXT_CAP];
    // The joined value stops at the limit; the rest of the argument is dropped.
    snprintf(joined, sizeof joined, "%s%s", cls_type(value) == CLS_T_STRING ? cls_get_string(value) : "",
             text);
    if (cls_type(value) != CLS_T_STRING) return 0;
    return cls_set_string(value, joined);
}

int string_expand_numlist()
{
    cls_node* value = member("value", CLS_T_STRING);
    if (!value) return fail(RC_NOT_FOUND, "string_expandNumlist value key not found");
    // Static, so the array takes no stack space; its contents are overwritten by the next call and
    // must be used before then.
    static double numbers[NUMLIST_CMD_MAX];
    char text[TEXT_CAP];
    snprintf(text, sizeof text, "%s", cls_get_string(value));
    // The list is parsed through a tokenizer state of its own, over a copy of the value. g_tok is
    // saved and restored around the parse so that the calling line stands where it did before.
    tok_state saved;
    tok_save(&g_tok, &saved);
    tok_state work;
    tok_begin(&work, text);
    int n = numlist_reals(numbers, 0, NUMLIST_CMD_MAX, 0, 0, text, nullptr, 0, &work);
    tok_restore(&g_tok, &saved);
    char out[TEXT_CAP];
    size_t len = 0;
    out[0] = 0;
    // The value is replaced by the numbers, each followed by a blank: 1, 2 and 3 give "1 2 3 "
    // with the last blank kept. If n is zero or negative, the loop does not run and the value
    // becomes empty.
    for (int i = 0; i < n; ++i) {
        char one[40];
        int k = snprintf(one, sizeof one, "%g ", numbers[i]);
        // k includes the blank. Stopping here cuts a long list between two numbers, not inside
        // one, and leaves room for the terminator, which the k + 1 below copies along.
        if (len + (size_t)k > DLG_STRING_MAX) break;
        memcpy(out + len, one, (size_t)k + 1);
        len += (size_t)k;
    }
    return cls_set_string(value, out);
}

int string_dialog_name()
{
    cls_node* value = member("value", CLS_T_STRING);
    if (!value) return fail(RC_NOT_FOUND, "string_storeDlgName value key not found");
    const char* parent = dlg_member_string("_parent", self());
    // A dialog name that cannot be read is stored as an empty string and is not an error.
    return cls_set_string(value, parent ? parent : "");
}

int string_array_to_quoted()
{
    char name[TOK_MAX + 1];
    cls_node* obj = object_argument(name);
    if (!name[0]) return RC_SYNTAX;
    if (!obj) return fail(RC_NOT_FOUND, "Array key not found", false);
    cls_node* value = member("value", CLS_T_STRING);
    if (!value) return fail(RC_NOT_FOUND, "store_cls_array_to_qstring value key not found");
    char joined[DLG_LIST_MAX + 1];
    int rc = dlg_quote_list(obj, joined);
    // This message names the array and is printed even when debug is off, unlike those that go
    // through fail. On any nonzero code the value keeps its old text.
    if (rc == 9003) {
        out_msg_class = OUT_ERROR;
        out_print_text(name);
        out_print_text(": an element holding \"' cannot be quoted");
        out_newline();
        return rc;
    }
    if (rc) return rc;
    return cls_set_string(value, joined);
}

int string_tokenize()
{
    char name[TOK_MAX + 1];
    cls_node* array = object_argument(name);
    if (!name[0]) return RC_SYNTAX;
    if (!array || cls_type(array) != CLS_T_ARRAY)
        return fail(RC_NOT_FOUND, "string_tokenize - Array key not found", false);
    cls_node* value = member("value", CLS_T_STRING);
    if (!value) return fail(RC_NOT_FOUND, "string_tokenize value key not found");
    // The array is emptied before the text is parsed, so after a quote error or a failed push it
    // holds the words found up to that point and none of its former elements.
    empty_array(array);
    char text[TEXT_CAP];
    snprintf(text, sizeof text, "%s", cls_get_string(value));
    const char* p = text;
    char word[TEXT_CAP];
    while (true) {
        while (*p == ' ') ++p;
        if (!*p) break;
        const char *b, *e;
        // A quoted stretch is one word, blanks included, and loses its outer quotes: one "two
        // three" gives the elements one and two three. Quotes count only at the start of a word,
        // so a"b c" splits at the blank into a"b and c".
        if (*p == '"' || (p[0] == '`' && p[1] == '"')) {
            bool compound = *p == '`';
            int open = 0;
            const char* after = compound ? tok_skip_compound_quote(p, &open) : tok_skip_quote(p, &open);
            if (open) return fail(RC_SYNTAX, "string_tokenize - Invalid quotes", false);
            b = p + (compound ? 2 : 1);
            // after is just past the closing quote, which is one character wide, or two for a
            // compound quote. For "a b" at offset 0, after is 5, b is 1 and e is 4, leaving a b.
            // An empty pair of quotes pushes an empty string.
            e = after - (compound ? 2 : 1);
            // Scanning resumes right behind the closing quote with no blank required, so "a"b
            // gives the two elements a and b.
            p = after;
        } else {
            b = p;
            while (*p && *p != ' ') ++p;
            e = p;
        }
        // The word is a part of text and both buffers have the same size, so it is not cut here.
        snprintf(word, sizeof word, "%.*s", (int)(e - b), b);
        int rc = cls_array_push_string(word, array);
        if (rc) return rc;
    }
    return 0;
}

int string_withvalue() { return property_withvalue("string_withvalue", false); }

// ---- d_svector ----

int vector_store()
{
    // Both members are looked up before the arguments are read, so a vector lacking one of them is
    // reported without being changed.
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "vector_store values key not found");
    cls_node* size = member("size", CLS_T_DOUBLE);
    if (!size) return fail(RC_NOT_FOUND, "vector_store size key not found");
    double k;
    int rc = number_argument(&k, "vector_store index not found");
    if (rc) return rc;
    if (is_missing(k) || k < 1 || k > (double)SVECTOR_MAX)
        return fail(RC_SYNTAX, "svector index must between 1 and 1000");
    char text[TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    // Users count from 1 and the array from 0, and the cast drops a fraction: an index of 3.7 sets
    // array element 2. The range test above works on the uncut number, so 1000.5 is refused.
    rc = cls_array_set_string(values, (int)k - 1, text);
    if (rc) return rc;
    // size is taken from the array's highest index and not counted up, so storing over an existing
    // element leaves it the same.
    return cls_set_double(size, cls_array_maxdex(values) + 1);
}

int vector_dropall()
{
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "vector_dropall values key not found");
    cls_node* size = member("size", CLS_T_DOUBLE);
    if (!size) return fail(RC_NOT_FOUND, "vector_dropall size key not found");
    // All three members are found before the first change, so a missing one cannot leave values
    // emptied beside an old size or position.
    cls_node* position = member("position", CLS_T_DOUBLE);
    if (!position) return fail(RC_NOT_FOUND, "vector_dropall position key not found");
    empty_array(values);
    cls_set_double(size, 0);
    return cls_set_double(position, 0);
}

int vector_findstr()
{
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "vector_findstr values key not found");
    cls_node* position = member("position", CLS_T_DOUBLE);
    if (!position) return fail(RC_NOT_FOUND, "vector_findstr position key not found");
    char text[TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    // found holds the 1-based position and also ends the loop, so the first match wins: looking
    // for b in a, b, b stores 2. It stays 0 when nothing matches, which cannot be mistaken for a
    // position. The comparison is exact, including case.
    int found = 0, top = cls_array_maxdex(values);
    for (int i = 0; i <= top && !found; ++i) {
        cls_node* e = cls_follow(cls_array_element(values, i));
        if (e && cls_type(e) == CLS_T_STRING && !strcmp(cls_get_string(e), text)) found = i + 1;
    }
    return cls_set_double(position, found);
}

int swap_index(cls_node* values, int* index, const char* not_found, const char* range)
{
    double x;
    int rc = number_argument(&x, not_found);
    if (rc) return rc;
    // The upper limit is the current element count: with a highest index of 2, 3 is accepted and
    // becomes 2, while 3.5 is refused. For an empty vector the limit is 0, so no index passes.
    if (is_missing(x) || x < 1 || x > cls_array_maxdex(values) + 1) return fail(RC_SYNTAX, range);
    *index = (int)x - 1;
    return 0;
}

int vector_swap()
{
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "vector_swap values key not found");
    int i, j;
    // i comes first on the line and must be read first. j is read only if i was good, so the code
    // returned is that of the first bad argument.
    int rc = swap_index(values, &i, "vector_swap i not found", "vector_swap i out of range");
    if (!rc) rc = swap_index(values, &j, "vector_swap j not found", "vector_swap j out of range");
    if (rc) return rc;
    // Both texts are copied out before either element is written, since the first write replaces
    // the text the second one needs. Elements that were doubles come back as strings in "%g" form.
    char a[TEXT_CAP], b[TEXT_CAP];
    element_text(values, i, a);
    element_text(values, j, b);
    rc = cls_array_set_string(values, i, b);
    return rc ? rc : cls_array_set_string(values, j, a);
}

// Copies every element of from into to (emptied first) at the same index as text.
int copy_elements(cls_node* from, cls_node* to)
{
    char text[TEXT_CAP];
    empty_array(to);
    int top = cls_array_maxdex(from);
    for (int i = 0; i <= top; ++i) {
        // An element that is missing or neither a string nor a double is written as an empty
        // string, so the later ones keep their indexes.
        element_text(from, i, text);
        int rc = cls_array_set_string(to, i, text);
        if (rc) return rc;
    }
    return 0;
}

int vector_copy_from_array()
{
    char name[TOK_MAX + 1];
    cls_node* source = object_argument(name);
    // An absent name gets no test of its own; it is reported like a source that is not an array.
    if (!source || cls_type(source) != CLS_T_ARRAY)
        return fail(RC_TYPE_MISMATCH, "svector_copyFromArray source is not an array");
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "svector_copyFromArray values key not found");
    cls_node* size = member("size", CLS_T_DOUBLE);
    if (!size) return fail(RC_NOT_FOUND, "svector_copyFromArray size key not found");
    cls_node* position = member("position", CLS_T_DOUBLE);
    if (!position) return fail(RC_NOT_FOUND, "svector_copyFromArray position key not found");
    int rc = copy_elements(source, values);
    if (rc) return rc;
    // size has to follow the new contents, and position goes back to 0 because a position found
    // earlier refers to elements that have been replaced.
    cls_set_double(size, cls_array_maxdex(source) + 1);
    return cls_set_double(position, 0);
}

int vector_copy_to_array()
{
    char name[TOK_MAX + 1];
    cls_node* dest = object_argument(name);
    if (!dest || cls_type(dest) != CLS_T_ARRAY)
        return fail(RC_TYPE_MISMATCH, "svector_copyToArray destination is not an array");
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "svector_copyToArray values key not found");
    // Only the destination's elements are written; the vector's own values, size and position stay
    // as they were.
    return copy_elements(values, dest);
}

int vector_copy_to_string()
{
    char name[TOK_MAX + 1];
    cls_node* dest = object_argument(name);
    if (!dest || !cls_is_of_class(dest, "d_string"))
        return fail(RC_TYPE_MISMATCH, "svector_copyToString destination is not STRING ");
    cls_node* target = cls_follow(cls_member_node(dest, "value"));
    if (!target || cls_type(target) != CLS_T_STRING)
        return fail(RC_NOT_FOUND, "svector_copyToString destination STRING value key not found");
    cls_node* values = member("values", CLS_T_ARRAY);
    if (!values) return fail(RC_NOT_FOUND, "svector_copyToString values key not found");
    // size is required to exist but its number is not used: the loop below runs to the highest
    // index of values.
    if (!member("size", CLS_T_DOUBLE)) return fail(RC_NOT_FOUND, "svector_copyToString size key not found");
    char joined[TEXT_CAP], text[TEXT_CAP];
    size_t len = 0;
    joined[0] = 0;
    int top = cls_array_maxdex(values);
    for (int i = 0; i <= top; ++i) {
        element_text(values, i, text);
        size_t n = strlen(text);
        // Empty elements are left out, so they do not produce two blanks in a row.
        if (!n) continue;
        size_t sep = len ? 1 : 0;
        // An element that does not fit is passed over whole and the loop goes on, so a shorter one
        // after it may still be added. If the limit were 10 with 6 characters in place, a
        // 5-character element would be skipped (6 + 1 + 5 = 12) and a following 3-character one
        // would fit exactly.
        if (len + sep + n > DLG_STRING_MAX) continue;
        if (sep) joined[len++] = ' ';
        // n + 1 copies the terminator too, so joined is a complete string after every element.
        memcpy(joined + len, text, n + 1);
        len += n;
    }
    return cls_set_string(target, joined);
}

// ---- d_parent ----

int parent_callthru()
{
    // The current object keeps the path of its dialog's resource in _dlg_rsrcname. The path must
    // lead to a d_resource object before any action is sent there.
    const char* name = dlg_member_string("_dlg_rsrcname", self());
    if (!name) return fail(RC_NOT_FOUND, "parent dialog callthru rsrcname key not found");
    cls_node* parent = cls_follow(cls_find_path(name));
    if (!parent || !cls_is_of_class(parent, "d_resource"))
        return fail(RC_NOT_FOUND, "parent dialog callthru resource not found");
    char action[DLG_TEXT_CAP];
    dlg_plain_argument(action, sizeof action);
    // An absent action is reported whether or not debug is on, unlike the two lookup errors above.
    if (!action[0]) {
        out_msg_class = OUT_ERROR;
        out_print_text("parent dialog callthru call not specified");
        out_newline();
        return RC_NOT_FOUND;
    }
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.resource = parent;
    // The result is not passed on: once the action has been handed over the method returns 0,
    // whereas property_withvalue turns a false result into RC_SYNTAX.
    dlg_handle_message(&ci, action);
    return 0;
}

// One row of a method table. The functions take no parameters because they find their object
// through self() and their arguments in g_tok.
struct prop_method {
    const char* name;
    cls_member_fn fn;
};

// The table's length is deduced from its type, so rows can be added without a count or an end
// marker. Names must match exactly, including case, and an unknown one gives null.
template <size_t N>
cls_member_fn lookup(const prop_method (&table)[N], const char* program)
{
    for (const prop_method& m : table)
        if (!strcmp(m.name, program)) return m.fn;
    return nullptr;
}

}  // namespace

cls_member_fn dlg_boolean_methods(const char* program)
{
    static const prop_method k[] = {
        {"new", prop_nothing},          {"destructor", prop_nothing},
        {"settrue", boolean_settrue},   {"setfalse", boolean_setfalse},
        {"storeClsObjectExists", boolean_object_exists},
    };
    return lookup(k, program);
}

cls_member_fn dlg_double_methods(const char* program)
{
    static const prop_method k[] = {
        {"new", prop_nothing},           {"destructor", prop_nothing},
        {"setvalue", double_setvalue},   {"increment", double_increment},
        {"decrement", double_decrement}, {"withvalue", double_withvalue},
        {"storeClsArraySize", double_array_size},
    };
    return lookup(k, program);
}

cls_member_fn dlg_string_methods(const char* program)
{
    // setvalue and setstring are two names for the same function, so a change to string_setvalue
    // affects both.
    static const prop_method k[] = {
        {"new", prop_nothing},
        {"destructor", prop_nothing},
        {"setvalue", string_setvalue},
        {"setstring", string_setvalue},
        {"append", string_append},
        {"expandNumlist", string_expand_numlist},
        {"storeDialogClassName", string_dialog_name},
        {"storeClsArrayToQuotedStr", string_array_to_quoted},
        {"tokenize", string_tokenize},
        {"withvalue", string_withvalue},
    };
    return lookup(k, program);
}

cls_member_fn dlg_svector_methods(const char* program)
{
    // The methods that change the number of elements, store, dropall and copyFromArray, must also
    // set size. A new method that adds or removes elements has to do the same.
    static const prop_method k[] = {
        {"new", prop_nothing},           {"destructor", prop_nothing},
        {"store", vector_store},         {"dropall", vector_dropall},
        {"findstr", vector_findstr},     {"swap", vector_swap},
        {"copyFromArray", vector_copy_from_array},
        {"copyToArray", vector_copy_to_array},
        {"copyToString", vector_copy_to_string},
    };
    return lookup(k, program);
}

cls_member_fn dlg_parent_methods(const char* program)
{
    static const prop_method k[] = {
        {"new", prop_nothing}, {"destructor", prop_nothing}, {"callthru", parent_callthru}};
    return lookup(k, program);
}
