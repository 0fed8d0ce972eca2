// The Data Editor's Variables and Properties panes, free of any window: the
// grid following the pane's check marks and row order (only the grid
// changes, never the dataset), the visible flags the pane's menu sets, the
// menu's enable states, and the variables the Properties pane shows when it
// follows the grid or the Variables pane.
#pragma once

#include <vector>

struct grid_state;
struct varlist_model;

enum { DE_PROPS_VARS_MAX = 32768 };  // variables the Properties pane collects at most

// The grid takes the pane's checked rows in row order as its columns, sets
// its variables-hidden flag, scrolls its current cell into view and
// refreshes its layout.
void de_varpane_grid_follows(grid_state* g);

// Visible flags of list rows (model row indexes): set or clear them.
void de_varpane_set_visible(varlist_model* l, const std::vector<int>& rows, int on);
// Every row's flag cleared, then set on the rows.
void de_varpane_show_only(varlist_model* l, const std::vector<int>& rows);
// Every row's flag set.
void de_varpane_show_all(varlist_model* l);
// Back to dataset order: the sort dropped and the rows in variable order.
void de_varpane_reset_order(varlist_model* l);

// The context menu's enable states for the selected rows.
struct de_varpane_menu {
    bool move_cursor;   // "Move Cursor to Variable": exactly one row selected
    bool hide;          // "Hide Selected Variables": some selected row is visible
    bool show;          // "Show Selected Variables": some selected row is hidden
    bool show_all;      // "Show All Variables": the grid hides variables
    bool keep_drop;     // "Keep Only ..." and "Drop Selected Variables": edit mode
    bool order;         // "Reset Order to Dataset", "Apply Modified Order ...": not in dataset order
};
de_varpane_menu de_varpane_menu_states(const grid_state* g, const std::vector<int>& rows);

// The variable numbers the Properties pane shows when it follows the grid:
// every selected column from the first to the last selected one that shows
// a variable, or, without a selection, the current column's variable.
std::vector<int> de_props_vars_of_grid(const grid_state* g);
// The list rows of the variable numbers, in their order (numbers with no
// row are passed over).
std::vector<int> de_props_rows_of_vars(const varlist_model* l, const std::vector<int>& vars);
// The variable numbers of list rows (positive ones only), in their order.
std::vector<int> de_props_vars_of_rows(const varlist_model* l, const std::vector<int>& rows);
