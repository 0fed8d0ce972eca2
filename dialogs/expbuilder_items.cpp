// Expression builder items: lines, descriptions and insertions from the
// catalogue and the running system, applied to the expression's edit window.
#include "dialogs/expbuilder_items.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "dialogs/dlg_values.h"
#include "dialogs/expbuilder_catalog.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/data/chars.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_services.h"
#include "kernel/lang/macro.h"
#include "kernel/matrix/coef_refs.h"
#include "kernel/matrix/matrix.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/cvalue.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"

namespace {

const char k_none[] = "<None>";
const char k_line_end[] = "\r\n";
// Marks the insertion point while the expression's selection is replaced.
const char k_caret_marker[] = "\xAE\xAE";

enum {
    CNS_VERSION = 1100,  // e(Cns) is listed from version 11 on
    NOTE_DIGITS_MAX = 4, // note0 to note9999
};

// What each live category lists, shows when it has nothing, and inserts.
struct live_row {
    int category;
    const char* none;    // the description of its "<None>" line
    const char* insert;  // the insertion, "%s" the line's text
};
const live_row k_live[] = {
    {EXPB_VARIABLES, "No variables in memory.", " %s "},
    {EXPB_COEFFICIENTS, "No coefficients in memory.", " _b[%s] "},
    {EXPB_STDERRS, "No standard errors in memory.", " _se[%s] "},
    {EXPB_EST_SCALARS, "No estimation result scalars in memory.", " `e(%s)' "},
    {EXPB_EST_MACROS, "No estimation result macros in memory.", " `e(%s)' "},
    {EXPB_EST_MATRICES, "No estimation result matrices in memory.", " `e(%s)' "},
    {EXPB_RET_SCALARS, "No returned result scalars in memory.", " `r(%s)' "},
    {EXPB_RET_MACROS, "No returned result macros in memory.", " `r(%s)' "},
    {EXPB_RET_MATRICES, "No returned result matrices in memory.", " `r(%s)' "},
    {EXPB_MATRICES, "No matrices in memory.", " %s "},
    {EXPB_LOCALS, "No local macros in memory.", "`%s'"},
    {EXPB_GLOBALS, "No global macros in memory.", "$%s"},
    {EXPB_NUM_SCALARS, "No numeric scalars in memory.", " %s "},
    {EXPB_STR_SCALARS, "No string scalars in memory.", " %s "},
    {EXPB_NOTES, "No notes in memory.", " `%s' "},
    {EXPB_CHARS, "No characteristics in memory.", " `%s' "},
};

const live_row* live_of(int category)
{
    for (const live_row& r : k_live)
        if (r.category == category) return &r;
    return nullptr;
}

bool is_setting(int category) { return category >= EXPB_SETTING_FIRST && category <= EXPB_SETTING_LAST; }
bool is_function(int category) { return category == EXPB_PARAMETERS || (category >= 7 && category <= 14); }

// The static entries of a category up to the first without a label or text.
std::vector<const expbuilder_entry*> entries(int category)
{
    std::vector<const expbuilder_entry*> out;
    const expbuilder_entry* e = expb_list(category);
    for (; e && e->label && e->label[0] && e->insert && e->insert[0]; ++e) out.push_back(e);
    return out;
}

// The variables a list shows: every one but the estimation-sample marker.
std::vector<int> variables()
{
    std::vector<int> out;
    int esample = var_esample_index();
    out.reserve((size_t)ds_nvars());
    for (int i = 1; i <= ds_nvars(); ++i)
        if (i != esample) out.push_back(i);
    return out;
}

// The names of the objects of a kind in store order (visible: only those
// whose category is the visible one).
void kind_names(int kind, bool visible, std::vector<std::string>* out)
{
    char nm[NOBJ_NAME_MAX + 1];
    for (void* o = nobj_next(nullptr, nm, kind, nullptr); o; o = nobj_next(o, nm, kind, nullptr))
        if (!visible || nobj_head(o)->tag2 == RES_VISIBLE) out->push_back(nm);
}

// The visible scalars of a fixed table, in storing order.
void table_names(const res_scalar_table* t, std::vector<std::string>* out)
{
    for (int i = 0; i < t->count; ++i)
        if (t->category[i] == RES_VISIBLE) out->push_back(t->name[i]);
}

// The full names of the columns of e(b) ("x", "eq:x", "1.f").
std::vector<std::string> coefficient_names()
{
    std::vector<std::string> out;
    if (!mat_est_find('b')) return out;
    int n = mat_names_count("colnames", NK_EST_RESULT, MAT_COLS);
    char text[2 * MAT_LABEL_MAX + 3];
    for (int i = 0; i < n; ++i) {
        mat_names_text("colnames", NK_EST_RESULT, MAT_COLS, i, 2, text, (int)sizeof text);
        out.push_back(text);
    }
    return out;
}

// "note" followed by a whole number 0 to 9999 written without leading zeros.
bool is_note_name(const char* name)
{
    if (strncmp(name, "note", 4) != 0) return false;
    const char* d = name + 4;
    size_t n = strlen(d);
    if (n == 0 || n > NOTE_DIGITS_MAX || (n > 1 && d[0] == '0')) return false;
    for (size_t i = 0; i < n; ++i)
        if (!isdigit((unsigned char)d[i])) return false;
    return true;
}

// Every characteristic (notes only: just the notes) as owner and name.
std::vector<std::pair<std::string, std::string>> characteristics(bool notes)
{
    std::vector<std::pair<std::string, std::string>> out;
    char owner[NOBJ_NAME_MAX + 1], name[CHAR_NAME_BYTES];
    for (void* o = char_get_next(nullptr, owner, nullptr, name, nullptr); o;
         o = char_get_next(o, owner, nullptr, name, nullptr))
        if (!notes || is_note_name(name)) out.emplace_back(owner, name);
    return out;
}

// The names a live category lists, without "<None>".
std::vector<std::string> live_names(int category)
{
    std::vector<std::string> out;
    switch (category) {
    case EXPB_VARIABLES:
        for (int v : variables()) out.push_back(ds_current->names[v - 1]);
        break;
    case EXPB_COEFFICIENTS:
    case EXPB_STDERRS: out = coefficient_names(); break;
    case EXPB_EST_SCALARS:
        table_names(&e_scalar_table, &out);
        kind_names(NK_E_SCALAR, true, &out);
        break;
    case EXPB_EST_MACROS: kind_names(NK_E_MACRO, true, &out); break;
    case EXPB_EST_MATRICES:
        if (mat_est_find('b')) out.push_back("b");
        if (mat_est_find('V')) out.push_back("V");
        if (kern_version >= CNS_VERSION && mat_est_find('C')) out.push_back("Cns");
        kind_names(NK_E_MATRIX, true, &out);
        break;
    case EXPB_RET_SCALARS:
        if (r_state_flags & RES_R_TABLE_IN_USE) table_names(&r_scalar_table, &out);
        kind_names(NK_R_SCALAR, true, &out);
        break;
    case EXPB_RET_MACROS: kind_names(NK_R_MACRO, true, &out); break;
    case EXPB_RET_MATRICES: kind_names(NK_R_MATRIX, true, &out); break;
    case EXPB_MATRICES: kind_names(NK_MATRIX, false, &out); break;
    case EXPB_LOCALS:
    case EXPB_GLOBALS: {
        char nm[MACRO_NAME_MAX + 1];
        for (const char* v = macro_next(nullptr, nm); v; v = macro_next(v, nm)) {
            bool local = nm[0] == '_';
            if (category == EXPB_LOCALS && local) out.push_back(nm + 1);
            if (category == EXPB_GLOBALS && !local) out.push_back(nm);
        }
        break;
    }
    case EXPB_NUM_SCALARS:
    case EXPB_STR_SCALARS: {
        std::vector<std::string> all;
        kind_names(NK_SCALAR, false, &all);
        for (const std::string& n : all) {
            bool is_string = false;
            if (res_scalar_exists(n.c_str(), &is_string) && is_string == (category == EXPB_STR_SCALARS))
                out.push_back(n);
        }
        break;
    }
    case EXPB_NOTES:
    case EXPB_CHARS:
        for (const auto& c : characteristics(category == EXPB_NOTES)) out.push_back(c.first + "[" + c.second + "]");
        break;
    }
    return out;
}

// A text as a description shows it: cut at 241 characters, with "..." after
// a text that reaches the cut.
std::string cut_text(const char* text)
{
    std::string t = text ? text : "";
    if (t.size() >= EXPB_MACRO_TEXT_MAX) {
        t.resize(EXPB_MACRO_TEXT_MAX);
        t += "...";
    }
    return t;
}

// A number by %10.0g without the blanks around it; missing values as ".".
std::string g10_text(double v)
{
    char buf[FMT_RESULT_BYTES];
    fmt_number_text("%10.0g", v, buf);
    std::string t = buf;
    size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? "" : t.substr(a, b - a + 1);
}

// The value text of a stored e() or r() result (at most 49 characters,
// "..." after one that reaches them).
std::string result_value(int type, const std::string& name)
{
    if (res_lookup_by_type(type, name.c_str()) == RES_FOUND_NONE) return "";
    char buf[EXPB_VALUE_MAX + 1];
    res_found_as_text(buf, (int)sizeof buf);
    std::string t = buf;
    if (t.size() == EXPB_VALUE_MAX) t += "...";
    return t;
}

// The help text of an e() result for the command in e(cmd), cut; "" for none.
std::string result_help(int table, const std::string& name, size_t max)
{
    char cmd[EXPB_CMD_MAX + 1];
    res_e_macro_text("cmd", (int)sizeof cmd, cmd);
    if (!cmd[0]) return "";
    const char* h = expb_result_help(table, cmd, name.c_str());
    std::string t = h ? h : "";
    if (t.size() > max) t.resize(max);
    return t;
}

// The coefficient or standard error of a column's full name, as _b[] and
// _se[] give it; "" when the name is not a column.
std::string coefficient_value(const std::string& name, int wanted)
{
    std::vector<std::string> cols = coefficient_names();
    auto it = std::find(cols.begin(), cols.end(), name);
    if (it == cols.end()) return "";
    double v = MISSING_DOT;
    int position = 0;
    if (coef_value(&position, wanted, est_kind(), 0, (int)(it - cols.begin()), &v)) return "";
    return g10_text(v);
}

std::string scalar_value(const std::string& name)
{
    int value = 0;
    void* obj = nobj_find(name.c_str(), NK_SCALAR, &value);
    if (!obj) return "";
    if (value != 0) return cut_text((const char*)obj);
    double v;
    memcpy(&v, obj, sizeof v);
    return g10_text(v);
}

std::string char_value(const std::string& line)
{
    size_t lb = line.find('[');
    if (lb == std::string::npos || line.back() != ']') return "";
    std::string owner = line.substr(0, lb), name = line.substr(lb + 1, line.size() - lb - 2);
    return cut_text(char_find(owner.c_str(), name.c_str(), nullptr));
}

std::string describe_live(int category, const std::string& n)
{
    switch (category) {
    case EXPB_VARIABLES: {
        int v = var_find_exact(n.c_str());
        char label[VAR_LABEL_MAX + 1] = "";
        if (v > 0) var_label_get(v, label);
        return n + ":  " + (label[0] ? label : "No variable label defined");
    }
    case EXPB_COEFFICIENTS: return "_b[" + n + "] = " + coefficient_value(n, COEF_WANT_B);
    case EXPB_STDERRS: return "_se[" + n + "] = " + coefficient_value(n, COEF_WANT_SE);
    case EXPB_EST_SCALARS:
    case EXPB_EST_MACROS:
        return "e(" + n + ") = " + result_value(RES_TYPE_E, n) + k_line_end +
               result_help(category == EXPB_EST_SCALARS ? EXPB_E_SCALARS : EXPB_E_MACROS, n, EXPB_RESULT_HELP_MAX);
    case EXPB_EST_MATRICES: return "e(" + n + "):  " + result_help(EXPB_E_MATRICES, n, EXPB_MATRIX_HELP_MAX);
    case EXPB_RET_SCALARS:
    case EXPB_RET_MACROS: return "r(" + n + ") = " + result_value(RES_TYPE_R, n) + k_line_end;
    case EXPB_RET_MATRICES: return "r(" + n + "):  ";
    case EXPB_MATRICES: return n + ":  A matrix in memory.";
    case EXPB_LOCALS: return n + " = " + cut_text(macro_find(("_" + n).c_str()));
    case EXPB_GLOBALS: return n + " = " + cut_text(macro_find(n.c_str()));
    case EXPB_NUM_SCALARS:
    case EXPB_STR_SCALARS: return n + " = " + scalar_value(n);
    case EXPB_NOTES:
    case EXPB_CHARS: return n + " = " + char_value(n);
    }
    return "";
}

// The first argument of a call: after "(" up to the first "," or ")"; a
// "{...}" part instead gives its text after the last ":" or "{".
void argument(const std::string& t, int* len, int* from_end)
{
    *len = *from_end = 0;
    size_t start = std::string::npos, end = std::string::npos;
    size_t open = t.find('(');
    if (open != std::string::npos) {
        start = open + 1;
        end = t.find(',', start);
        if (end == std::string::npos) end = t.find(')', start);
    }
    size_t brace = t.find('{'), close = brace == std::string::npos ? brace : t.find('}', brace);
    if (close != std::string::npos) {
        size_t colon = t.find(':', brace);
        start = (colon != std::string::npos && colon < close ? colon : brace) + 1;
        end = close;
    }
    if (start == std::string::npos || end == std::string::npos) return;
    *len = (int)(end - start);
    *from_end = (int)(t.size() - start);
}

// Replaces the edit's selection by text; the caret follows it.
void replace_selection(dlgw_handle edit, const std::string& text)
{
    dlgw_window* w = dlgw_get(edit);
    if (!w) return;
    std::string s = dlgw_text(edit);
    int a = std::min(w->sel_start, w->sel_end), b = std::max(w->sel_start, w->sel_end);
    a = std::clamp(a, 0, (int)s.size());
    b = std::clamp(b, a, (int)s.size());
    s.replace((size_t)a, (size_t)(b - a), text);
    dlgw_set_text(edit, s.c_str());
    dlgw_set_selection(edit, a + (int)text.size(), a + (int)text.size());
}

// Replaces the caret marker found at or after from by text: the position it
// stood at, or -1 when it is not there.
int replace_marker(dlgw_handle edit, size_t from, const std::string& text)
{
    std::string s = dlgw_text(edit);
    size_t at = s.find(k_caret_marker, from);
    if (at == std::string::npos) return -1;
    dlgw_set_selection(edit, (int)at, (int)(at + strlen(k_caret_marker)));
    replace_selection(edit, text);
    return (int)at;
}

// The start of the edit's selection.
int selection_start(dlgw_handle edit)
{
    dlgw_window* w = dlgw_get(edit);
    return w ? std::min(w->sel_start, w->sel_end) : 0;
}

}  // namespace

bool expb_category_live(int category) { return live_of(category) != nullptr; }

std::vector<std::string> expb_lines(int category)
{
    std::vector<std::string> out;
    if (expb_category_live(category)) {
        out = live_names(category);
        if (out.empty()) out.push_back(k_none);
        return out;
    }
    for (const expbuilder_entry* e : entries(category)) out.push_back(e->label);
    return out;
}

std::string expb_describe(int category, int index)
{
    if (const live_row* live = live_of(category)) {
        std::vector<std::string> names = live_names(category);
        if (names.empty()) return index == 0 ? live->none : "";
        if (index < 0 || index >= (int)names.size()) return "";
        return describe_live(category, names[(size_t)index]);
    }
    std::vector<const expbuilder_entry*> list = entries(category);
    if (index < 0 || index >= (int)list.size()) return "";
    const expbuilder_entry* e = list[(size_t)index];
    if (!is_setting(category)) return std::string(e->insert) + ":  " + e->help;
    // "c(name)": its current value, then the help text.
    std::string name(e->insert);
    name = name.substr(2, name.size() - 3);
    std::string out = std::string(e->insert) + " = ";
    // A value that exists ends its line, an empty text too; an undefined one shows nothing.
    double number = 0;
    const char* text = nullptr;
    if (cret_lookup(name.c_str(), &number, &text)) {
        std::string value = dlg_result_text('c', name.c_str());
        if (value.size() > EXPB_VALUE_MAX) value.resize(EXPB_VALUE_MAX);
        out += value + k_line_end;
    }
    return out + e->help;
}

bool expb_insertion_for(int category, int index, expb_insertion* out)
{
    *out = {};
    if (const live_row* live = live_of(category)) {
        std::vector<std::string> names = live_names(category);
        if (index < 0 || index >= (int)names.size()) return false;
        const std::string& n = names[(size_t)index];
        std::string f = live->insert;
        size_t at = f.find("%s");
        out->text = f.substr(0, at) + n + f.substr(at + 2);
        return true;
    }
    std::vector<const expbuilder_entry*> list = entries(category);
    if (index < 0 || index >= (int)list.size()) return false;
    const char* text = list[(size_t)index]->insert;
    out->text = is_setting(category) ? std::string(" `") + text + "' " : std::string(" ") + text + " ";
    if (is_function(category)) argument(out->text, &out->sel_len, &out->sel_from_end);
    return true;
}

bool expb_insert(dlgw_handle edit, const expb_insertion& ins)
{
    if (!dlgw_exists(edit)) return false;
    replace_selection(edit, "");
    int from = selection_start(edit);
    replace_selection(edit, k_caret_marker);
    int at = replace_marker(edit, (size_t)from, ins.text);
    if (at < 0) return false;
    if (ins.sel_len > 0) {
        int start = at + (int)ins.text.size() - ins.sel_from_end;
        dlgw_set_selection(edit, start, start + ins.sel_len);
    }
    dlgw_set_focus(edit);
    return true;
}

bool expb_pad_press(dlgw_handle edit, const char* caption)
{
    if (!dlgw_exists(edit) || !caption) return false;
    if (!strcmp(caption, "( )")) {
        int from = selection_start(edit);
        replace_selection(edit, std::string("( )") + k_caret_marker);
        int at = replace_marker(edit, (size_t)from, "");
        if (at < 0) return false;
        // The blank between the parentheses is selected, caret before it.
        dlgw_set_selection(edit, at - 1, at - 2);
    } else {
        replace_selection(edit, !strcmp(caption, "&&") ? "&" : caption);
    }
    dlgw_set_focus(edit);
    return true;
}
