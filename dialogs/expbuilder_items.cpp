// Expression builder items: lines, descriptions and insertions from the
// catalogue and the dataset, applied to the expression's edit window.
#include "dialogs/expbuilder_items.h"

#include <algorithm>
#include <cstring>

#include "dialogs/dlg_values.h"
#include "dialogs/expbuilder_catalog.h"
#include "kernel/base/nobj.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/macro.h"

namespace {

const char k_none[] = "<None>";

bool is_setting(int category) { return category >= EXPB_SETTING_FIRST && category <= EXPB_SETTING_LAST; }
bool is_function(int category) { return category == 0 || (category >= 7 && category <= 14); }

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
    for (int i = 1; i <= ds_nvars(); ++i)
        if (i != esample) out.push_back(i);
    return out;
}

// The names a live category other than Variables lists: matrices in store
// order, global macros, and locals shown without their underscore.
std::vector<std::string> live_names(int category)
{
    std::vector<std::string> out;
    if (category == EXPB_MATRICES) {
        char nm[NOBJ_NAME_MAX + 1];
        for (void* o = nobj_next(nullptr, nm, NK_MATRIX, nullptr); o; o = nobj_next(o, nm, NK_MATRIX, nullptr))
            out.push_back(nm);
    } else {
        char nm[MACRO_NAME_MAX + 1];
        for (const char* v = macro_next(nullptr, nm); v; v = macro_next(v, nm)) {
            bool local = nm[0] == '_';
            if (category == EXPB_LOCALS && local) out.push_back(nm + 1);
            if (category == EXPB_GLOBALS && !local) out.push_back(nm);
        }
    }
    return out;
}

bool is_live(int category)
{
    return category == EXPB_MATRICES || category == EXPB_LOCALS || category == EXPB_GLOBALS;
}

// A macro's text as a description shows it: cut at 241 characters, with
// "..." after a text that reaches the cut.
std::string macro_text(const std::string& name)
{
    const char* v = macro_find(name.c_str());
    std::string t = v ? v : "";
    if (t.size() >= EXPB_MACRO_TEXT_MAX) {
        t.resize(EXPB_MACRO_TEXT_MAX);
        t += "...";
    }
    return t;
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

}  // namespace

bool expb_category_known(int category)
{
    return category == EXPB_VARIABLES || is_live(category) || (category >= 0 && category < EXPB_CATEGORIES && expb_list(category));
}

std::vector<std::string> expb_lines(int category)
{
    std::vector<std::string> out;
    if (category == EXPB_VARIABLES) {
        for (int v : variables()) out.push_back(ds_current->names[v - 1]);
        if (out.empty()) out.push_back(k_none);
        return out;
    }
    if (is_live(category)) {
        out = live_names(category);
        if (out.empty()) out.push_back(k_none);
        return out;
    }
    for (const expbuilder_entry* e : entries(category)) out.push_back(e->label);
    return out;
}

std::string expb_describe(int category, int index)
{
    if (category == EXPB_VARIABLES) {
        std::vector<int> vars = variables();
        if (vars.empty()) return "No variables in memory.";
        if (index < 0 || index >= (int)vars.size()) return "";
        char label[VAR_LABEL_MAX + 1];
        var_label_get(vars[(size_t)index], label);
        return std::string(ds_current->names[vars[(size_t)index] - 1]) + ":  " +
               (label[0] ? label : "No variable label defined");
    }
    if (is_live(category)) {
        std::vector<std::string> names = live_names(category);
        if (names.empty())
            return category == EXPB_MATRICES ? "No matrices in memory."
                   : category == EXPB_LOCALS ? "No local macros in memory."
                                             : "No global macros in memory.";
        if (index < 0 || index >= (int)names.size()) return "";
        const std::string& n = names[(size_t)index];
        if (category == EXPB_MATRICES) return n + ":  A matrix in memory.";
        return n + " = " + macro_text(category == EXPB_LOCALS ? "_" + n : n);
    }
    std::vector<const expbuilder_entry*> list = entries(category);
    if (index < 0 || index >= (int)list.size()) return "";
    const expbuilder_entry* e = list[(size_t)index];
    if (!is_setting(category)) return std::string(e->insert) + ":  " + e->help;
    // "c(name)": its current value, then the help text.
    std::string name(e->insert);
    name = name.substr(2, name.size() - 3);
    std::string value = dlg_result_text('c', name.c_str());
    if (value.size() > EXPB_VALUE_MAX) value.resize(EXPB_VALUE_MAX);
    std::string out = std::string(e->insert) + " = ";
    if (!value.empty()) out += value + "\r\n";
    return out + e->help;
}

bool expb_insertion_for(int category, int index, expb_insertion* out)
{
    *out = {};
    if (category == EXPB_VARIABLES) {
        std::vector<int> vars = variables();
        if (index < 0 || index >= (int)vars.size()) return false;
        out->text = std::string(" ") + ds_current->names[vars[(size_t)index] - 1] + " ";
        return true;
    }
    if (is_live(category)) {
        std::vector<std::string> names = live_names(category);
        if (index < 0 || index >= (int)names.size()) return false;
        const std::string& n = names[(size_t)index];
        out->text = category == EXPB_MATRICES ? " " + n + " " : category == EXPB_LOCALS ? "`" + n + "'" : "$" + n;
        return true;
    }
    std::vector<const expbuilder_entry*> list = entries(category);
    if (index < 0 || index >= (int)list.size()) return false;
    const char* text = list[(size_t)index]->insert;
    out->text = is_setting(category) ? std::string(" `") + text + "' " : std::string(" ") + text + " ";
    if (is_function(category)) argument(out->text, &out->sel_len, &out->sel_from_end);
    return true;
}

void expb_insert(dlgw_handle edit, const expb_insertion& ins)
{
    if (!dlgw_exists(edit)) return;
    replace_selection(edit, "");
    int at = dlgw_get(edit)->sel_start;
    replace_selection(edit, ins.text);
    if (ins.sel_len > 0) {
        int start = at + (int)ins.text.size() - ins.sel_from_end;
        dlgw_set_selection(edit, start, start + ins.sel_len);
    }
    dlgw_set_focus(edit);
}

void expb_pad_press(dlgw_handle edit, const char* caption)
{
    if (!dlgw_exists(edit) || !caption) return;
    if (!strcmp(caption, "( )")) {
        replace_selection(edit, "( )");
        // The blank between the parentheses is selected, caret before it.
        int end = dlgw_get(edit)->sel_start;
        dlgw_set_selection(edit, end - 1, end - 2);
    } else {
        replace_selection(edit, !strcmp(caption, "&&") ? "&" : caption);
    }
    dlgw_set_focus(edit);
}
