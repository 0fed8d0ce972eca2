// The grid state's operations that need no window: creation and reset,
// the `edit`/`browse` arguments, rows to observations, the current
// variable's properties, the selection's variables and observations, the
// shown variables and the command queue.
#include "gui/models/dataeditor/grid_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/models/dataeditor/de_columns.h"
#include "kernel/base/convert.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/interp/exec.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/edit_cmd.h"

namespace {

// The default colour set: white cells, a light grey header, blue selection.
void set_colours(grid_state* g)
{
    // Sets the header background and both line colours. The values hold blue in the high byte and
    // red in the low one.
    grid_set_header_colour(g, 0x00F0F0F0);
    g->colours[GRID_CLR_SEL_HEADER] = 0x00FFCCC0;       // RGB(192,204,255)
    g->colours[GRID_CLR_SEL_HEADER_LINE] = 0x00D2BDAC;  // RGB(172,189,210)
    g->colours[GRID_CLR_HOT_HEADER] = 0x00A3D8F3;       // RGB(243,216,163)
    g->colours[GRID_CLR_CELL_BG] = 0x00FFFFFF;
    g->colours[GRID_CLR_CURRENT] = 0;
    g->colours[GRID_CLR_TEXT] = 0;
    g->colours[GRID_CLR_SEL_TEXT] = 0;
    g->colours[GRID_CLR_SEL_BG] = 0x00E8C8B3;           // RGB(179,200,232)
}

int64_t data_n() { return ds_current ? ds_current->n : 0; }

const dataset* cur() { return ds_current; }

// Reads one property of the variable under the cursor. In an empty column, or without data, the
// result is an empty string, which grid_update_cell_ref takes as the sign to make up a name.
std::string var_field(const grid_state* g, int which)
{
    const int v = grid_col_to_var(g, g->cur_col);
    const dataset* ds = cur();
    if (!v || !ds) return "";
    switch (which) {
    case 0: return ds->names[v - 1];
    case 1: {
        char label[VAR_LABEL_MAX + 1];
        return var_label_get(v, label);
    }
    case 2: return ds->formats[v - 1];
    case 3: return type_name_text(ds->types[v - 1]);
    default: return ds->vlnames[v - 1];
    }
}

// The selection's columns as a range, in modes 2 (or 1 when allowed).
bool sel_cols(const grid_state* g, int allow_block, int* c1, int* c2)
{
    if (g->sel_mode != GRID_SEL_VARS && !(allow_block && g->sel_mode == GRID_SEL_BLOCK)) return false;
    *c1 = std::min(g->sel_c1, g->sel_c2);
    *c2 = std::max(g->sel_c1, g->sel_c2);
    // A range that reaches into the empty columns is refused, so callers that get true can look up
    // each column in it.
    return *c1 >= 1 && *c2 <= grid_cols_shown(g);
}

// The counterpart for rows: it refuses a selection that goes past the rows shown.
bool sel_rows(const grid_state* g, int allow_block, int64_t* r1, int64_t* r2)
{
    if (g->sel_mode != GRID_SEL_OBS && !(allow_block && g->sel_mode == GRID_SEL_BLOCK)) return false;
    *r1 = std::min(g->sel_r1, g->sel_r2);
    *r2 = std::max(g->sel_r1, g->sel_r2);
    return *r1 >= 1 && *r2 <= g->rows_shown;
}

void notify(grid_state* g)
{
    if (g->win && g->win->invalidate && !g->inactive) g->win->invalidate(g);
}

// The selection as the single current cell, the cursor on it.
void sel_to_cursor(grid_state* g)
{
    g->sel_mode = GRID_SEL_NONE;
    g->sel_c1 = g->sel_c2 = g->sel_end_col = g->anchor_col = g->cur_col;
    g->sel_r1 = g->sel_r2 = g->sel_end_row = g->anchor_row = g->cur_row;
}

}  // namespace

void grid_set_header_colour(grid_state* g, uint32_t bgr)
{
    // Grid lines and header lines are the header colour at 95 per cent.
    uint32_t line = 0;
    // Each colour byte is scaled on its own, so nothing carries into its neighbour: 0xF0 is 240,
    // 240 * 95 / 100 is 228, and a header of 0x00F0F0F0 gets lines of 0x00E4E4E4.
    for (int s = 0; s < 24; s += 8) line |= (uint32_t)(((bgr >> s) & 0xFF) * 95 / 100) << s;
    g->colours[GRID_CLR_HEADER_BG] = bgr & 0x00FFFFFF;
    g->colours[GRID_CLR_LINE] = line;
    g->colours[GRID_CLR_HEADER_LINE] = line;
}

// Keeps the pointer to columns, so the model must outlive its use by the grid. The pointer is set
// first because the column widths at the end are computed from it. No layout is done here.
void grid_init(grid_state* g, de_column_model* columns, int editable)
{
    g->columns = columns;
    set_colours(g);
    grid_clear_filter(g);
    g->filtering = 0;
    g->vars_hidden = 0;
    // -1 marks the stack of deferred moves as empty.
    g->pending_top = -1;
    g->command_pending = 0;
    g->show_labels = 1;
    g->in_place = 0;
    g->editable = (uint8_t)(editable ? 1 : 0);
    g->painted_col = -1;
    g->painted_row = -1;
    g->draw_current = 1;
    g->top_row = 1;
    g->left_col = 1;
    g->vthumb = 1;
    g->visible_cols = 1;
    g->cur_col = 1;
    g->cur_row = 1;
    sel_to_cursor(g);
    g->prev_c1 = g->prev_c2 = 1;
    g->prev_r1 = g->prev_r2 = 1;
    g->cell_ref[0] = '\0';
    grid_compute_col_widths(g);
}

// Returns 0 or the code of a failed parse or filter. A parse error leaves before the grid is
// touched, and in batch mode only a message is given.
int grid_init_from_command(grid_state* g, const char* args)
{
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return 0;
    }
    edit_args a;
    if (int rc = edit_read_args(args, &a, 0)) return rc;
    if (a.varlist_given)
        dcm_build_from_varlist(g->columns, a.names);
    else
        dcm_reset(g->columns);
    g->show_labels = (uint8_t)a.label;
    grid_update_vars_hidden(g);
    // Texts of any length the parser accepted are kept.
    g->filter_if = a.if_text.empty() ? "" : "if " + a.if_text;
    g->filter_in = a.in_text.empty() ? "" : "in " + a.in_text;
    // The new column set may be smaller, so the cursor's column is brought back into it, with 1 as
    // the least even when no variable is shown.
    g->cur_col = std::min(std::max(g->cur_col, 1), std::max(1, grid_cols_shown(g)));
    grid_compute_col_widths(g);
    // A given filter is handed on and its result returned. Without one the row map is switched
    // off, so rows and observation numbers are the same and rows_shown is N.
    if (!g->filter_if.empty() || !g->filter_in.empty()) return grid_set_filter(g, g->filter_if, g->filter_in);
    g->filter_text.clear();
    g->row_map_active = 0;
    g->row_map.clear();
    g->rows_shown = data_n();
    return 0;
}

// Puts the cursor, origin, filter and column set back to their starting state. The widths are
// computed after the columns are reset, since they depend on which variables are shown. Layout and
// repaint are left to the caller.
void grid_reset(grid_state* g)
{
    grid_clear_filter(g);
    g->cur_col = 1;
    g->cur_row = 1;
    g->top_row = 1;
    g->left_col = 1;
    g->pending_top = -1;
    sel_to_cursor(g);
    if (g->columns) dcm_reset(g->columns);
    grid_update_vars_hidden(g);
    grid_compute_col_widths(g);
}

// Brings the grid in line with changed data: first the rows shown, then widths and layout, then
// deferred moves, and last the selection and origin limits. An inactive grid is left as it is.
void grid_refresh(grid_state* g, int flags)
{
    if (g->inactive) return;
    // A live filter is evaluated again at once. Any other filter keeps its old row map and is only
    // marked stale.
    if (g->live_filter && !g->filter_text.empty())
        grid_compute_row_map(g);
    else if (!g->filter_text.empty())
        g->filter_stale = 1;
    if (!g->row_map_active) g->rows_shown = data_n();
    bool reset = false;
    if (flags & (GRID_CHG_LAYOUT | GRID_CHG_KEEP_COL)) {
        grid_compute_col_widths(g);
        grid_layout(g);
        // GRID_CHG_KEEP_COL renews the widths but neither limits the cursor's column nor scrolls
        // to it.
        if (!(flags & GRID_CHG_KEEP_COL)) {
            const int shown = grid_cols_shown(g);
            if (shown > 0 && g->cur_col > shown) g->cur_col = shown;
            grid_scroll_to_current(g);
        }
        reset = true;
    }
    if (flags & GRID_CHG_SCROLL) reset = true;
    // Deferred moves run after the row count and widths are renewed, so that their limits come
    // from the new data.
    grid_run_pending_moves(g);
    if (reset) {
        // A selection that now reaches beyond the data is dropped.
        if (g->sel_mode != GRID_SEL_NONE &&
            (std::max(g->sel_c1, g->sel_c2) > grid_cols_shown(g) || std::max(g->sel_r1, g->sel_r2) > g->rows_shown))
            sel_to_cursor(g);
        g->top_row = std::max<int64_t>(1, std::min(g->top_row, std::max<int64_t>(1, g->rows_shown)));
        g->left_col = std::max(1, std::min(g->left_col, std::max(1, grid_cols_shown(g))));
        // Laid out again because the deferred moves and the clamps above may have changed the
        // origin, on which the column edges and the thumb depend.
        grid_layout(g);
        if (g->win && g->win->scroll_bars) g->win->scroll_bars(g);
    }
    notify(g);
    // The box is not reloaded during an edit, as that would replace the text being typed.
    if (g->win && g->win->load_edit_box && !g->editing) g->win->load_edit_box(g);
}

void grid_refresh_cells(grid_state* g)
{
    if (g->inactive) return;
    if (!g->filter_text.empty()) {
        // With a live filter a changed value can also change which rows are shown, so a full
        // refresh is needed instead of the short path below.
        if (g->live_filter) {
            grid_refresh(g, GRID_REFRESH_CONTENTS);
            return;
        }
        g->filter_stale = 1;
    }
    grid_run_pending_moves(g);
    if (g->win && g->win->load_edit_box && !g->editing) g->win->load_edit_box(g);
}

// Rows are numbered from 1 and 0 means no observation. Mapped rows are read from row_map; rows
// below them continue after the last observation, not after the last row shown: with 3 rows shown
// of 10 observations, row 4 gives 4 + 10 - 3 = 11, the first new one.
int64_t grid_row_to_obs(const grid_state* g, int64_t row)
{
    if (row < 1) return 0;
    if (!g->row_map_active) return row;
    if (row <= g->rows_shown && (size_t)row <= g->row_map.size()) return g->row_map[(size_t)row - 1];
    return row + data_n() - g->rows_shown;
}

// Gives the variable's number from 1, or 0 for a column without one, so callers must test for 0
// before indexing with v - 1. The column model itself counts from 0.
int grid_col_to_var(const grid_state* g, int col)
{
    if (col < 1 || col > grid_cols_shown(g)) return 0;
    const int v = dcm_get_map(g->columns, col - 1);
    return v > 0 ? v : 0;
}

int grid_cols_shown(const grid_state* g) { return g->columns ? dcm_shown_count(g->columns) : 0; }

int grid_digit_count(int64_t v)
{
    char buf[32];
    // snprintf returns the length written, so 1500 gives 4; a minus sign would count as well.
    return std::snprintf(buf, sizeof buf, "%lld", (long long)v);
}

std::string grid_current_var_name(const grid_state* g) { return var_field(g, 0); }
std::string grid_current_var_format(const grid_state* g) { return var_field(g, 2); }

// Builds a list of names separated by blanks, in the order of the columns. The outputs are cleared
// first, so a false result leaves an empty list and a count of 0.
bool grid_selected_var_names(const grid_state* g, int allow_block, std::string* names, int* count)
{
    names->clear();
    *count = 0;
    int c1, c2;
    if (!sel_cols(g, allow_block, &c1, &c2)) return false;
    for (int c = c1; c <= c2; c++) {
        const int v = grid_col_to_var(g, c);
        if (!v) continue;
        if (!names->empty()) *names += ' ';
        *names += cur()->names[v - 1];
        ++*count;
    }
    return true;
}

// The text holds the observation numbers at both ends, while count is the number of rows selected.
// With a map of 2, 5, 9 and all three rows selected, the range is 2/9 and the count is 3.
bool grid_selected_obs_range(const grid_state* g, int allow_block, std::string* range, int64_t* count)
{
    range->clear();
    *count = 0;
    int64_t r1, r2;
    if (!sel_rows(g, allow_block, &r1, &r2)) return false;
    char buf[64];
    const int64_t o1 = grid_row_to_obs(g, r1), o2 = grid_row_to_obs(g, r2);
    if (o1 == o2)
        std::snprintf(buf, sizeof buf, "%lld", (long long)o1);
    else
        std::snprintf(buf, sizeof buf, "%lld/%lld", (long long)o1, (long long)o2);
    *range = buf;
    *count = r2 - r1 + 1;
    return true;
}

// Unlike sel_rows this does not limit the block to the rows shown, so the last observation may lie
// beyond N when the block reaches into the empty rows.
bool grid_selected_cell_rows(const grid_state* g, int64_t* first_obs, int64_t* last_obs, int64_t* count)
{
    *first_obs = *last_obs = *count = 0;
    if (g->sel_mode != GRID_SEL_BLOCK) return false;
    const int64_t r1 = std::min(g->sel_r1, g->sel_r2), r2 = std::max(g->sel_r1, g->sel_r2);
    *first_obs = grid_row_to_obs(g, r1);
    *last_obs = grid_row_to_obs(g, r2);
    *count = r2 - r1 + 1;
    return true;
}

void grid_update_vars_hidden(grid_state* g)
{
    g->vars_hidden = (uint8_t)(grid_cols_shown(g) != dcm_listable_count());
}

void grid_set_shown_vars(grid_state* g, const std::vector<std::string>& names)
{
    dcm_set_from_names(g->columns, names);
    grid_update_vars_hidden(g);
    const int shown = grid_cols_shown(g);
    g->cur_col = std::max(1, std::min(g->cur_col, std::max(1, shown)));
    // The old selection's column numbers refer to the former set of variables, so it is collapsed
    // before the refresh.
    sel_to_cursor(g);
    grid_refresh(g, GRID_REFRESH_LAYOUT);
}

void grid_hide_selected_vars(grid_state* g)
{
    int c1, c2;
    if (g->sel_mode != GRID_SEL_VARS || !sel_cols(g, 0, &c1, &c2)) return;
    std::vector<std::string> names;
    // The names to keep are gathered before the column set is replaced, since the column numbers
    // are valid only for the old set.
    for (int c = 1; c <= grid_cols_shown(g); c++)
        if (c < c1 || c > c2) names.emplace_back(cur()->names[grid_col_to_var(g, c) - 1]);
    grid_set_shown_vars(g, names);
}

// The variables keep the order in which their columns stand. Blocks and whole observations are
// ignored, as they are when hiding.
void grid_show_only_selected_vars(grid_state* g)
{
    int c1, c2;
    if (g->sel_mode != GRID_SEL_VARS || !sel_cols(g, 0, &c1, &c2)) return;
    std::vector<std::string> names;
    for (int c = c1; c <= c2; c++) names.emplace_back(cur()->names[grid_col_to_var(g, c) - 1]);
    grid_set_shown_vars(g, names);
}

void grid_show_all(grid_state* g)
{
    grid_clear_filter(g);
    g->vars_hidden = 0;
    dcm_reset(g->columns);
    // A window that supplies its own refresh takes over here; otherwise the grid refreshes itself.
    if (g->win && g->win->data_editor_refresh) g->win->data_editor_refresh(g);
    else grid_refresh(g, GRID_REFRESH_ALL);
}

void grid_send_command(grid_state* g, const char* line)
{
    // The flag is raised before the line is passed on, so that code run during the call already
    // sees it. It is not cleared here.
    g->command_pending = 1;
    kern_type_command(line, 1);
}
