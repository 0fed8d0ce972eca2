// The Data Editor grid's context menus as item lists.
#include "gui/models/dataeditor/de_menus.h"

#include <cstdio>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"

namespace {

// Builds the Data Editor's context menus and menu bar as plain item lists from a de_menu_context,
// with each item's enabled and checked state decided at that moment. The lists are snapshots, so
// they have to be built again after the selection, mode or dataset changes. Value-label items
// carry ids counted up from a first id, and an assigned value travels in the item's text, from
// which de_menu_assign_value reads it back. de_menubar_enabled searches the same lists, which
// keeps its answers in step with the menus.
de_menu_item de_item(int id, const char* text, bool enabled = true, bool checked = false)
{
    return de_menu_item{id, text, enabled, checked, false, {}};
}

// Separators share id 0 with submenu titles and notices, so an id of 0 does not identify a
// command.
de_menu_item de_separator() { return de_menu_item{0, "", true, false, false, {}}; }

de_menu_item de_submenu(const std::string& text, bool enabled, std::vector<de_menu_item> sub)
{
    return de_menu_item{0, text, enabled, false, true, std::move(sub)};
}

// A value as an item shows it: an integer, or ".a" for a missing code.
std::string de_value_text(double x)
{
    if (is_missing(x)) {
        // Code 0 is the plain "." and codes 1 to 26 are ".a" to ".z": k = 3 gives 'a' + 2, which
        // is ".c".
        for (int k = 0; k <= 26; k++)
            if (x == ds_missing_code((uint32_t)k)) return k ? std::string(".") + (char)('a' + k - 1) : ".";
        return ".";
    }
    char buf[32];
    // No decimals are written, so the value 3 shows as "3" and can be typed back as a number.
    std::snprintf(buf, sizeof buf, "%.0f", x);
    return buf;
}

de_menu_item de_assign_menu(const de_menu_context& c, bool allowed)
{
    const char* title = "Assign Value from Value Label";
    // The variable number is used as an index only when allowed is true, since that flag has
    // already checked the dataset and the range of c.var.
    const char* label = allowed ? ds_current->vlnames[c.var - 1] : "";
    vlab_block* b = allowed && label[0] ? vlab_find(label) : nullptr;
    // A variable without a label, or with a label name that has no definition, gets a disabled
    // submenu with the bare title.
    if (!b) return de_submenu(title, false, {});
    std::vector<de_menu_item> items;
    // Too many values give one disabled notice, not a shortened list that would look complete.
    if (b->n > DE_MENU_LABELS_MAX) {
        items.push_back(de_item(0, "<Unable to display all the values>", false));
    } else {
        const double cell = ds_get_num(c.obs, ds_current, c.var);
        for (int i = 0; i < b->n; i++) {
            int32_t code;
            const char* text;
            vlab_entry(b, &code, &text, i);
            // The stored code is turned into its numeric value first, so that missing codes show
            // as letters and can be compared with the cell.
            const double value = vlab_value_of_code(code);
            const std::string item = std::string(text ? text : "") + " (" + de_value_text(value) + ")";
            // The id follows the entry's position, while the value to assign is read from the text
            // in parentheses. The check mark goes to the entry equal to the current cell.
            items.push_back(de_item(DE_ID_ASSIGN_FIRST + i, item.c_str(), true, value == cell));
        }
    }
    // Assigning works on the current cell, so any selection disables the submenu, even one within
    // a single column; the title still names the label.
    return de_submenu(std::string(title) + " '" + label + "'", c.sel.mode == 0, std::move(items));
}

de_menu_item de_attach_menu(const de_menu_context& c, bool allowed)
{
    const char* title = "Attach Value Label to Variable";
    // String variables get a disabled submenu here; the test for allowed has to stay first,
    // because it guards the index.
    if (!allowed || ds_current->types[c.var - 1] <= ST_STR_MAX) return de_submenu(title, false, {});
    const std::string current = ds_current->vlnames[c.var - 1];
    std::vector<de_menu_item> items;
    // "<None>" is checked when the variable has no value label attached.
    items.push_back(de_item(DE_ID_ATTACH_NONE, "<None>", true, current.empty()));
    char name[NOBJ_NAME_MAX + 1];
    int id = DE_ID_ATTACH_NONE + 1;
    // The previous object is passed back to get the next one, and name is refilled on each step.
    // The id limit ends the list after DE_MENU_LABELS_MAX labels; further ones are left out
    // without a notice.
    for (void* o = nobj_next(nullptr, name, NK_VALUE_LABEL, nullptr); o && id <= DE_ID_ATTACH_NONE + DE_MENU_LABELS_MAX;
         o = nobj_next(o, name, NK_VALUE_LABEL, nullptr))
        items.push_back(de_item(id++, name, true, current == name));
    return de_submenu(std::string(title) + " '" + ds_current->names[c.var - 1] + "'", true, std::move(items));
}

}  // namespace

std::vector<de_menu_item> de_grid_menu(const de_menu_context& c)
{
    const de_selection& s = c.sel;
    const bool edit = s.editable != 0;
    // Pasting from this menu needs edit mode, text on the clipboard and no selection; the menu
    // bar's paste items do not look at the selection.
    const bool paste = edit && s.mode == 0 && c.clipboard_text;
    // Both value-label submenus need one column (or none) selected, edit
    // mode, an observation within the data and a variable in the column.
    const bool labels_allowed = c.one_column && edit && c.obs >= 1 && c.obs <= ds_nobs() && c.var > 0 &&
                                ds_current && c.var <= ds_nvars();
    std::vector<de_menu_item> m;
    m.push_back(de_item(DE_ID_COPY, "&Copy\tCtrl+C"));
    m.push_back(de_item(DE_ID_PASTE, "&Paste\tCtrl+V", paste));
    m.push_back(de_item(DE_ID_PASTE_SPECIAL, "Paste &Special...\tCtrl+Alt+V", paste));
    m.push_back(de_separator());
    m.push_back(de_item(DE_ID_SELECT_ALL, "Select &All\tCtrl+A"));
    m.push_back(de_separator());
    m.push_back(de_item(DE_ID_GENERATE, "Add Variable at End of Dataset...", edit));
    m.push_back(de_item(DE_ID_REPLACE, "Replace Contents of Variable...", de_replace_enabled(s)));
    m.push_back(de_item(DE_ID_SORT, "Sort Data...", de_sort_enabled(s)));
    m.push_back(de_submenu("Value Labels", true,
                           {de_assign_menu(c, labels_allowed), de_attach_menu(c, labels_allowed),
                            de_item(DE_ID_MANAGE_LABELS, "Manage Value Labels...", edit),
                            de_item(DE_ID_HIDE_LABELS, "Hide All Value Labels", true, c.labels_hidden)}));
    m.push_back(de_separator());
    m.push_back(de_item(DE_ID_KEEP, "Keep Only Selected Data", de_keep_enabled(s)));
    m.push_back(de_item(DE_ID_DROP, "Drop Selected Data", de_drop_enabled(s)));
    m.push_back(de_separator());
    // Both commands need selection mode 2 and a selection that ends within the shown columns; one
    // that reaches into the empty columns disables them.
    const bool whole_vars = s.mode == 2 && s.within_cols;
    m.push_back(de_item(DE_ID_HIDE_SELECTED, "Hide Selected Variables", whole_vars));
    m.push_back(de_item(DE_ID_SHOW_ONLY_SELECTED, "Show Only Selected Variables", whole_vars));
    m.push_back(de_item(DE_ID_SHOW_ALL, "Show Entire Dataset", c.filter_or_hidden));
    m.push_back(de_separator());
    m.push_back(de_item(DE_ID_PREFERENCES, "P&references..."));
    m.push_back(de_item(DE_ID_FONT, "&Font..."));
    return m;
}

std::vector<de_menu_item> de_edit_box_menu(bool has_selection, bool can_paste)
{
    return {de_item(DE_ID_CUT, "Cu&t\tCtrl+X", has_selection), de_item(DE_ID_COPY, "&Copy\tCtrl+C", has_selection),
            de_item(DE_ID_PASTE, "&Paste\tCtrl+V", can_paste), de_item(DE_ID_CLEAR, "Cle&ar\tDel", has_selection),
            de_separator(), de_item(DE_ID_SELECT_ALL, "Select A&ll\tCtrl+A")};
}

const char* de_menubar_title(int menu)
{
    static const char* const k_titles[DE_BAR_MENUS] = {"&File", "&Edit", "&View", "&Tools"};
    // A menu number out of range gives an empty title, so the table is not read outside its
    // bounds.
    return menu >= 0 && menu < DE_BAR_MENUS ? k_titles[menu] : "";
}

std::vector<de_menu_item> de_menubar_menu(int menu, const de_menu_context& c)
{
    const de_selection& s = c.sel;
    const bool edit = s.editable != 0;
    const bool vars = s.nvars > 0;
    switch (menu) {
    case DE_BAR_FILE:
        return {de_item(DE_ID_NEW, "&New", edit),
                de_item(DE_ID_OPEN, "&Open\tCtrl+O"),
                de_item(DE_ID_SAVE, "&Save\tCtrl+S", vars),
                de_item(DE_ID_SAVE_AS, "Save &As...\tCtrl+Shift+S", vars),
                de_separator(),
                de_menu_item{DE_ID_RECENT, "Recent Datasets", true, false, true, {}},
                de_separator(),
                de_item(DE_ID_EXIT, "E&xit")};
    case DE_BAR_EDIT:
        return {de_item(DE_ID_BAR_COPY, "&Copy\tCtrl+C"),
                de_item(DE_ID_BAR_PASTE, "&Paste\tCtrl+V", edit && c.clipboard_text),
                de_item(DE_ID_PASTE_SPECIAL, "Paste &Special...\tCtrl+Shift+V",
                        edit && !c.editor_focus && c.clipboard_text),
                de_separator(),
                de_item(DE_ID_BAR_SELECT_ALL, "Select  &All\tCtrl+A"),
                de_separator(),
                de_item(DE_ID_BAR_PREFERENCES, "Pre&ferences...")};
    case DE_BAR_VIEW:
        return {de_item(DE_ID_VIEW_VARIABLES, "Variables"), de_item(DE_ID_VIEW_PROPERTIES, "Properties"),
                de_item(DE_ID_VIEW_SNAPSHOTS, "Snapshots")};
    case DE_BAR_TOOLS:
        // The item names the mode it switches to, not the current one.
        return {de_item(DE_ID_CHANGE_MODE, edit ? "Change Mode to Browse" : "Change Mode to Edit"),
                de_separator(),
                de_item(DE_ID_VARMANAGE, "Variables Manager..."),
                de_submenu("Value Labels", true,
                           {de_item(DE_ID_MANAGE_LABELS, "Manage Value Labels..."),
                            de_item(DE_ID_HIDE_LABELS, "Hide All Value Labels", true, c.labels_hidden)}),
                de_separator(),
                de_item(DE_ID_GENERATE, "Add Variable at End of Dataset...", edit),
                de_item(DE_ID_REPLACE, "Replace Contents of Variable...", de_replace_enabled(s)),
                de_item(DE_ID_SORT, "Sort Data ...", de_sort_enabled(s)),
                de_separator(),
                de_item(DE_ID_FILTER, "Filter Observations...", vars),
                de_item(DE_ID_SHOW_ALL, "Show Entire Dataset", c.filter_or_hidden)};
    // An unknown menu number gives an empty list, in which de_find_item finds nothing.
    default: return {};
    }
}

static const de_menu_item* de_find_item(const std::vector<de_menu_item>& items, int id)
{
    for (const de_menu_item& item : items) {
        // A submenu's title does not match even if it has the id; the search goes on inside it.
        // The result points into the list passed in and is valid only as long as that list.
        if (item.id == id && !item.submenu) return &item;
        if (item.submenu)
            if (const de_menu_item* in = de_find_item(item.sub, id)) return in;
    }
    return nullptr;
}

bool de_menubar_enabled(int id, const de_menu_context& c)
{
    for (int m = 0; m < DE_BAR_MENUS; m++) {
        // The list lives as long as the item read from it.
        const std::vector<de_menu_item> items = de_menubar_menu(m, c);
        if (const de_menu_item* item = de_find_item(items, id)) return item->enabled;
    }
    // An id that is on none of the bar's menus counts as disabled.
    return false;
}

std::string de_menu_assign_value(const std::string& item_text)
{
    // Searching from the end skips parentheses inside the label's own text: "Low (old) (3)" gives
    // "3".
    const size_t open = item_text.rfind('(');
    const size_t close = item_text.rfind(')');
    // Without a closed pair the result is an empty text, not part of the label.
    if (open == std::string::npos || close == std::string::npos || close < open) return "";
    return item_text.substr(open + 1, close - open - 1);
}

std::string de_attach_label_line(const char* var, const char* label)
{
    // An empty or null label leaves the line ending after the variable's name and a blank.
    return std::string("label values ") + var + " " + (label ? label : "");
}
