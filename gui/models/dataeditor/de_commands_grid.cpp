// The Data Editor's commands that start from the grid: the location box's
// move, keep and drop of the selection, and the replace and sort dialogs.
#include <algorithm>

#include "dialogs/dlg_launch.h"
#include "gui/models/dataeditor/de_commands.h"
#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/dataset.h"

// Turns the grid's current place and selection into kernel commands and dialog calls.
// de_selection_of condenses the grid's state into a de_selection; keep, drop, replace and sort
// each test and build from one such snapshot, so the test and the text agree on what is selected.
// Keep and drop queue lines on the grid, while replace and sort hand an argument text to a dialog.
// A location move goes to the observation first, then to the variable when the text names one.
void de_goto_location(grid_state* g, const char* text)
{
    if (!g || g->inactive) return;
    std::string part;
    int64_t obs;
    de_parse_location(text, &part, &obs);
    grid_goto_obs(g, obs);
    const int v = de_location_var(part);
    if (v > 0) grid_goto_var(g, ds_current->names[v - 1]);
}

de_selection de_selection_of(const grid_state* g)
{
    de_selection s{};
    s.editable = g->editable;
    s.nvars = ds_nvars();
    s.mode = g->sel_mode;
    const int block = s.mode == GRID_SEL_BLOCK;
    // A failed lookup zeroes the count, so read var_count and obs_count before the texts beside
    // them.
    if (!grid_selected_var_names(g, block, &s.var_names, &s.var_count)) s.var_count = 0;
    if (!grid_selected_obs_range(g, block, &s.obs_range, &s.obs_count)) s.obs_count = 0;
    int64_t count = 0;
    if (!block || !grid_selected_cell_rows(g, &s.first_obs, &s.last_obs, &count)) s.first_obs = s.last_obs = 0;
    if (g->row_map_active) s.filter_if = g->filter_if;
    s.rows_shown = g->rows_shown;
    s.nobs = ds_nobs();
    const int cols = grid_cols_shown(g);
    // The two corners may come in either order, so they are sorted first: sel_c1 = 5 and sel_c2 =
    // 2 give columns 2 to 5.
    const int c1 = std::min(g->sel_c1, g->sel_c2), c2 = std::max(g->sel_c1, g->sel_c2);
    const int64_t r1 = std::min(g->sel_r1, g->sel_r2), r2 = std::max(g->sel_r1, g->sel_r2);
    const bool any = s.mode != GRID_SEL_NONE;
    s.whole_sheet = block && c1 == 1 && r1 == 1 && c2 == cols && r2 == g->rows_shown;
    // Without a selection the current cell stands in for the far corner, so a cursor beyond the
    // shown columns or rows also counts as outside.
    s.within_cols = (any ? c2 : g->cur_col) <= cols;
    s.within_rows = (any ? r2 : g->cur_row) <= g->rows_shown;
    s.current_var = grid_current_var_name(g);
    return s;
}

void de_keep_drop(grid_state* g, int keep)
{
    if (!g || g->inactive) return;
    const de_selection s = de_selection_of(g);
    if (!(keep ? de_keep_enabled(s) : de_drop_enabled(s))) return;
    de_plan plan;
    if (!de_keep_drop_plan(s, keep, &plan)) return;
    if (gui_message_box_ask(plan.question.c_str(), "Orvex", GUI_BTN_YES | GUI_BTN_NO, GUI_ICON_QUESTION) !=
        GUI_ID_YES)
        return;
    for (const std::string& line : plan.lines) grid_send_command(g, line.c_str());
}

int de_launch_replace(grid_state* g, void* parent)
{
    if (!g || g->inactive) return 0;
    const de_selection s = de_selection_of(g);
    if (!de_replace_enabled(s)) return 0;
    return dlg_launch_reported("", "replace_dta", de_replace_args(s).c_str(), parent, 1);
}

int de_launch_sort(grid_state* g, void* parent)
{
    if (!g || g->inactive) return 0;
    const de_selection s = de_selection_of(g);
    std::string args;
    if (!de_sort_enabled(s) || !de_sort_args(s, &args)) return 0;
    return dlg_launch_reported("sort", "sort_dta", args.c_str(), parent, 1);
}

bool grid_header_double_click(grid_state* g, int col, void* parent)
{
    if (!g || g->inactive || col < 1) return false;
    // True means that the column holds a variable and nothing was done here; an empty column
    // answers false in edit mode too.
    if (grid_col_to_var(g, col) > 0) return true;
    if (g->editable) de_launch_generate(parent);
    else gui_beep();
    return false;
}
