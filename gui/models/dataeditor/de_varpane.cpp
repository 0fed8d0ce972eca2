// The Data Editor's Variables and Properties panes: the grid following the
// pane, the pane's visible flags and menu states, and the Properties
// pane's sources.
#include "gui/models/dataeditor/de_varpane.h"

#include <unordered_map>

#include "gui/models/dataeditor/de_columns.h"
#include "gui/models/dataeditor/grid_state.h"
#include "gui/models/panes/varlist_model.h"

// Carries state between the variable list and the data grid in both directions. One way, the
// list's check marks and order become the grid's columns; the other way, the grid's selection
// becomes variable numbers and then list rows. The functions that change check marks or order work
// through the list's ops table and do not call de_varpane_grid_follows themselves.
void de_varpane_grid_follows(grid_state* g)
{
    if (!g || !g->columns) return;
    dcm_set_from_pane(g->columns);
    grid_update_vars_hidden(g);
    const int shown = grid_cols_shown(g);
    // The column count may have shrunk, so the current column is pulled back before the scroll:
    // column 9 with 4 shown becomes 4, and with none shown it becomes 1.
    if (g->cur_col > shown) g->cur_col = shown > 0 ? shown : 1;
    grid_scroll_to_current(g);
    grid_refresh(g, GRID_REFRESH_LAYOUT);
}

void de_varpane_set_visible(varlist_model* l, const std::vector<int>& rows, int on)
{
    for (int r : rows)
        if (r >= 0 && r < l->ops.vl_row_count(l)) l->ops.vl_set_checked(l, on ? 1 : 0, r);
}

void de_varpane_show_only(varlist_model* l, const std::vector<int>& rows)
{
    // Clearing comes first because the second step only sets flags; an empty rows therefore leaves
    // the whole list unchecked.
    for (int r = 0; r < l->ops.vl_row_count(l); r++) l->ops.vl_set_checked(l, 0, r);
    de_varpane_set_visible(l, rows, 1);
}

void de_varpane_show_all(varlist_model* l)
{
    for (int r = 0; r < l->ops.vl_row_count(l); r++) l->ops.vl_set_checked(l, 1, r);
}

void de_varpane_reset_order(varlist_model* l)
{
    l->ops.vl_clear_sort(l);
    l->ops.vl_sort_dataset_order(l);
}

de_varpane_menu de_varpane_menu_states(const grid_state* g, const std::vector<int>& rows)
{
    de_varpane_menu s{};
    const varlist_model* l = g && g->columns ? g->columns->list : nullptr;
    if (!l) return s;
    bool any_visible = false, any_hidden = false;
    // A mixed selection raises both flags, so hide and show can be enabled together; indexes
    // outside the list count for neither.
    for (int r : rows) {
        if (r < 0 || r >= l->ops.vl_row_count(l)) continue;
        (l->ops.vl_checked(l, r) ? any_visible : any_hidden) = true;
    }
    s.move_cursor = rows.size() == 1;
    s.hide = any_visible;
    s.show = any_hidden;
    s.show_all = g->vars_hidden != 0;
    s.keep_drop = g->editable != 0;
    s.order = !l->ops.vl_in_dataset_order(l);
    return s;
}

std::vector<int> de_props_vars_of_grid(const grid_state* g)
{
    std::vector<int> vars;
    if (!g) return vars;
    const int shown = grid_cols_shown(g);
    if (g->sel_mode != GRID_SEL_NONE) {
        // The selection's ends can come in either order. Ends 5 and 2 with 4 columns shown visit
        // columns 2, 3 and 4.
        const int c1 = g->sel_c1 < g->sel_c2 ? g->sel_c1 : g->sel_c2;
        const int c2 = g->sel_c1 < g->sel_c2 ? g->sel_c2 : g->sel_c1;
        for (int c = c1; c <= c2 && c <= shown && (int)vars.size() < DE_PROPS_VARS_MAX; c++) {
            const int v = c >= 1 ? grid_col_to_var(g, c) : 0;
            if (v > 0) vars.push_back(v);
        }
    } else if (g->cur_col >= 1 && g->cur_col <= shown) {
        const int v = grid_col_to_var(g, g->cur_col);
        if (v > 0) vars.push_back(v);
    }
    return vars;
}

std::vector<int> de_props_rows_of_vars(const varlist_model* l, const std::vector<int>& vars)
{
    std::vector<int> rows;
    if (!l) return rows;
    std::unordered_map<int, int> row_of;
    // One pass builds the lookup, so the list is not scanned again for each variable; emplace
    // keeps the first row if a number repeats.
    for (int r = 0; r < l->ops.vl_row_count(l); r++) row_of.emplace(l->ops.vl_var_number(l, r), r);
    for (int v : vars) {
        auto it = row_of.find(v);
        if (it != row_of.end()) rows.push_back(it->second);
    }
    return rows;
}

std::vector<int> de_props_vars_of_rows(const varlist_model* l, const std::vector<int>& rows)
{
    std::vector<int> vars;
    if (!l) return vars;
    for (int r : rows)
        if (r >= 0 && r < l->ops.vl_row_count(l)) {
            const int v = l->ops.vl_var_number(l, r);
            if (v > 0) vars.push_back(v);
        }
    return vars;
}
