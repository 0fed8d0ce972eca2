// Navigation, selection and scrolling of the grid: the cursor's limits
// (it may leave the data into empty rows and columns, where new observations
// and variables are typed), the moves and keys, the selection modes and how
// they grow, clicks, drags, the wheel and the pending-move stack.
#include <algorithm>
#include <cstring>

#include "gui/models/dataeditor/de_edit.h"
#include "gui/models/dataeditor/de_prefs.h"
#include "gui/models/dataeditor/grid_state.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"

namespace {

int64_t n_obs() { return ds_current ? ds_current->n : 0; }

// visible_cols includes a last column that may be cut off, hence the 2: left_col 3 with 5 visible
// puts columns 3 to 7 on screen, and 6 is the last one relied on to be whole.
int last_fully_visible_col(const grid_state* g) { return g->left_col + std::max(0, g->visible_cols - 2); }

// Here the 2 covers the header row, which visible_rows counts as well: top_row 1 with 16 visible
// gives row 15.
int64_t last_fully_visible_row(const grid_state* g) { return g->top_row + std::max(0, g->visible_rows - 2); }

// The origin stops at the last shown variable, although the cursor itself may go further, up to
// grid_max_col.
int max_left_col(const grid_state* g) { return std::max(1, grid_cols_shown(g)); }

int64_t max_top_row(const grid_state* g) { return std::max<int64_t>(1, g->rows_shown); }

// The least first column for which the columns up to col fit whole.
int least_left_showing(const grid_state* g, int col)
{
    // Walks left from col, adding each width plus its one-pixel line until the client area
    // overflows. With a 56-pixel header, 81-pixel columns and client_w 400, columns 9 to 6 reach
    // 380 and column 5 overflows, so the answer is 6.
    int width = g->rowhdr_w;
    int left = col;
    while (left >= 1) {
        width += grid_col_width(g, left) * g->char_w + 1;
        if (width > g->client_w) break;
        left--;
    }
    // left now stands on the column that did not fit, or on 0, so the answer is one further right.
    // If col alone is too wide, the inner minimum keeps col itself.
    left = std::max(1, std::min(left + 1, col));
    return std::min(left, max_left_col(g));
}

// Both the moving end and the drag anchor are reset along with the ranges, so the cursor has to be
// in its final place before this is called.
void collapse(grid_state* g)
{
    g->sel_mode = GRID_SEL_NONE;
    g->sel_c1 = g->sel_c2 = g->sel_end_col = g->anchor_col = g->cur_col;
    g->sel_r1 = g->sel_r2 = g->sel_end_row = g->anchor_row = g->cur_row;
}

// Keeps the old ranges for later comparison, so it must run before the selection is altered.
void save_prev(grid_state* g)
{
    g->prev_c1 = g->sel_c1;
    g->prev_r1 = g->sel_r1;
    g->prev_c2 = g->sel_c2;
    g->prev_r2 = g->sel_r2;
}

// The layout comes first because the scroll bars and the repaint are handed the state it computes.
// It does not clamp the origin; callers do that beforehand.
void changed(grid_state* g)
{
    grid_layout(g);
    if (g->win && g->win->scroll_bars) g->win->scroll_bars(g);
    if (g->win && g->win->invalidate && !g->inactive) g->win->invalidate(g);
}

void clamp_origin(grid_state* g)
{
    g->left_col = std::max(1, std::min(g->left_col, max_left_col(g)));
    g->top_row = std::max<int64_t>(1, std::min(g->top_row, max_top_row(g)));
}

// Block mode from none: the block starts at the current cell.
void begin_block(grid_state* g)
{
    save_prev(g);
    // A selection of whole variables or observations keeps its mode here, so shifted keys go on
    // extending it as such.
    if (g->sel_mode == GRID_SEL_NONE) {
        g->sel_mode = GRID_SEL_BLOCK;
        g->sel_c1 = g->sel_c2 = g->cur_col;
        g->sel_r1 = g->sel_r2 = g->cur_row;
    }
}

// The current cell is the fixed corner, and a key moves whichever side lies away from it. With
// cur_row 5 and rows 5 to 8 selected, Up shrinks the block to 5 to 7; from 5 to 5 it grows to 4 to
// 5, and Down then brings it back to 5 to 5.
void extend_block(grid_state* g, int key, int ctrl)
{
    const int shown = std::max(1, grid_cols_shown(g));
    const int64_t rows = std::max<int64_t>(1, g->rows_shown);
    // Whole observations already span the columns, so sideways keys have nothing to extend and
    // scroll the view instead. The same holds for up and down with whole variables below.
    if (g->sel_mode == GRID_SEL_OBS && (key == GRID_KEY_LEFT || key == GRID_KEY_RIGHT)) {
        grid_scroll_cols(g, key == GRID_KEY_LEFT ? -1 : 1);
        return;
    }
    if (g->sel_mode == GRID_SEL_VARS && (key == GRID_KEY_UP || key == GRID_KEY_DOWN)) {
        grid_scroll_rows(g, key == GRID_KEY_UP ? -1 : 1);
        return;
    }
    begin_block(g);
    switch (key) {
    case GRID_KEY_DOWN:
        if (ctrl) {
            g->sel_r1 = g->cur_row;
            g->sel_r2 = rows;
            // Puts the last row at the bottom of the fully visible ones: 100 rows with 16 visible
            // give top_row 86, and 86 + 14 is 100.
            g->top_row = std::max<int64_t>(1, rows - g->visible_rows + 2);
        } else if (g->sel_r1 != g->cur_row) {
            // The block reaches above the cursor, so Down first takes rows off its top before it
            // can grow below.
            g->sel_r1++;
            g->sel_end_row = g->sel_r1;
        } else if (g->sel_r2 < rows) {
            g->sel_r2++;
            g->sel_end_row = g->sel_r2;
            if (g->sel_r2 > last_fully_visible_row(g)) g->top_row++;
        }
        break;
    case GRID_KEY_UP:
        if (ctrl) {
            g->sel_r1 = 1;
            g->sel_r2 = g->cur_row;
            g->top_row = 1;
        } else if (g->sel_r2 != g->cur_row) {
            g->sel_r2--;
            g->sel_end_row = g->sel_r2;
        } else if (g->sel_r1 > 1) {
            g->sel_r1--;
            g->sel_end_row = g->sel_r1;
            if (g->sel_r1 < g->top_row) g->top_row = g->sel_r1;
        }
        break;
    case GRID_KEY_RIGHT:
        if (ctrl) {
            g->sel_c1 = g->cur_col;
            g->sel_c2 = shown;
        } else if (g->sel_c1 == g->cur_col) {
            if (g->sel_c2 < shown) g->sel_c2++;
            g->sel_end_col = g->sel_c2;
            // Column widths differ, so moving the origin by one might not uncover the new column;
            // the origin is worked out from the widths instead.
            if (g->sel_c2 > last_fully_visible_col(g)) g->left_col = least_left_showing(g, g->sel_c2);
        } else {
            g->sel_c1++;
            g->sel_end_col = g->sel_c1;
        }
        break;
    case GRID_KEY_LEFT:
        if (ctrl) {
            g->sel_c1 = 1;
            g->sel_c2 = g->cur_col;
            g->left_col = 1;
        } else if (g->sel_c2 != g->cur_col) {
            g->sel_c2--;
            g->sel_end_col = g->sel_c2;
        } else if (g->sel_c1 > 1) {
            g->sel_c1--;
            g->sel_end_col = g->sel_c1;
            if (g->sel_c1 < g->left_col) g->left_col = g->sel_c1;
        }
        break;
    }
    g->repaint_sel_change = 1;
}

// A page is the number of whole data rows, at least 1 so that a tiny window still moves. The plain
// form leaves the redraw to grid_key, while the shifted form gets one through grid_scroll_rows as
// well.
void page(grid_state* g, int down, int shift)
{
    const int64_t step = std::max(1, g->visible_rows - 1);
    const int64_t rows = std::max<int64_t>(1, g->rows_shown);
    if (shift) {
        begin_block(g);
        if (down) {
            g->sel_r1 = g->cur_row;
            // The cursor's row stays as one end and the other end moves on by a page: cur_row 5
            // with only that row selected and a step of 15 gives rows 5 to 20, or fewer at the end
            // of the data.
            g->sel_r2 = std::min(rows, std::max(g->sel_r1, g->sel_r2) + step);
            g->sel_end_row = g->sel_r2;
        } else {
            g->sel_r2 = g->cur_row;
            g->sel_r1 = std::max<int64_t>(1, std::min(g->sel_r1, g->sel_r2) - step);
            g->sel_end_row = g->sel_r1;
        }
        grid_scroll_rows(g, down ? step : -step);
        return;
    }
    if (down) {
        g->top_row = std::min(rows, g->top_row + step);
        g->cur_row = std::min(rows, g->cur_row + step);
    } else {
        // A cursor scrolled out of view is first brought to the top row, so that paging up starts
        // from what is on screen.
        if (g->cur_row < g->top_row || g->cur_row > last_fully_visible_row(g)) g->cur_row = g->top_row;
        g->top_row = std::max<int64_t>(1, g->top_row - step);
        g->cur_row = std::max<int64_t>(1, g->cur_row - step);
    }
    collapse(g);
}

// With shift the cursor stays and the block is stretched from it to the edge; without shift the
// cursor itself moves and the selection collapses onto it. Neither form redraws, which is left to
// grid_key.
void home_end(grid_state* g, int end, int shift, int ctrl)
{
    const int shown = std::max(1, grid_cols_shown(g));
    const int64_t rows = std::max<int64_t>(1, g->rows_shown);
    if (shift) {
        begin_block(g);
        if (end) {
            g->sel_c1 = g->cur_col;
            g->sel_c2 = shown;
            // Whole variables already cover the rows, so ctrl must not cut their row range down to
            // the part beyond the cursor.
            if (ctrl && g->sel_mode != GRID_SEL_VARS) {
                g->sel_r1 = g->cur_row;
                g->sel_r2 = rows;
            }
        } else {
            g->sel_c1 = 1;
            g->sel_c2 = g->cur_col;
            g->left_col = 1;
            if (ctrl && g->sel_mode != GRID_SEL_VARS) {
                g->sel_r1 = 1;
                g->sel_r2 = g->cur_row;
                g->top_row = 1;
            }
        }
        return;
    }
    if (end) {
        g->cur_col = shown;
        // Counts columns rather than pixels: 20 shown with 6 visible gives 20 - 6 + 2 = 16, so
        // columns 16 to 20 are in view.
        g->left_col = std::max(1, shown - g->visible_cols + 2);
        if (ctrl) {
            g->cur_row = rows;
            g->top_row = std::max<int64_t>(1, rows - g->visible_rows + 2);
        }
    } else {
        g->cur_col = 1;
        g->left_col = 1;
        if (ctrl) {
            g->cur_row = 1;
            g->top_row = 1;
        }
    }
    clamp_origin(g);
    collapse(g);
}

}  // namespace

// The cursor may go as far as the last whole column when the last variable stands first on screen:
// 12 shown and 6 visible give 16. This leaves room to type new variables; grid_max_row does the
// same for observations.
int grid_max_col(const grid_state* g) { return std::max(1, grid_cols_shown(g) + g->visible_cols - 2); }

int64_t grid_max_row(const grid_state* g) { return std::max<int64_t>(1, g->rows_shown + g->visible_rows - 2); }

void grid_clear_selection(grid_state* g) { collapse(g); }

// The ends may be stored in either order, so each test takes their minimum and maximum. Whole
// variables also include the empty rows below the data, and whole observations the empty columns.
// With no selection mode set the answer is false even for the current cell.
bool grid_in_selection(const grid_state* g, int col, int64_t row)
{
    switch (g->sel_mode) {
    case GRID_SEL_BLOCK:
        return col >= std::min(g->sel_c1, g->sel_c2) && col <= std::max(g->sel_c1, g->sel_c2) &&
               row >= std::min(g->sel_r1, g->sel_r2) && row <= std::max(g->sel_r1, g->sel_r2);
    case GRID_SEL_VARS:
        return col >= std::min(g->sel_c1, g->sel_c2) && col <= std::max(g->sel_c1, g->sel_c2) && row >= 1;
    case GRID_SEL_OBS:
        return row >= std::min(g->sel_r1, g->sel_r2) && row <= std::max(g->sel_r1, g->sel_r2) && col >= 1;
    default:
        return false;
    }
}

// Scrolls as little as needed: not at all if the cursor is in view, by one column or row if it is
// just past the whole ones, and otherwise by a computed origin. It always ends in a full layout
// and repaint.
void grid_scroll_to_current(grid_state* g)
{
    const int shown = grid_cols_shown(g);
    if (g->cur_col < g->left_col) {
        g->left_col = g->cur_col;
    } else if (g->cur_col > last_fully_visible_col(g)) {
        if (g->cur_col == g->left_col + g->visible_cols - 1)
            g->left_col++;
        else
            g->left_col = least_left_showing(g, g->cur_col);
    }
    // A cursor in the empty columns could pull the origin past the last variable; this keeps at
    // least that variable on screen.
    if (shown > 0 && g->cur_col >= shown && g->left_col > shown) g->left_col = shown;
    if (g->cur_row < g->top_row) {
        g->top_row = g->cur_row;
    } else if (g->cur_row > last_fully_visible_row(g)) {
        if (g->cur_row == g->top_row + g->visible_rows - 1)
            g->top_row++;
        else
            g->top_row = std::max<int64_t>(1, g->cur_row - std::max(0, g->visible_rows - 2));
    }
    if (g->rows_shown > 0 && g->cur_row >= g->rows_shown && g->top_row > g->rows_shown) g->top_row = g->rows_shown;
    clamp_origin(g);
    changed(g);
}

// The cursor is brought into view before it moves, so a move made after scrolling away starts from
// the cursor and not from the visible part. At a limit the cursor stays put and only the origin
// goes to its own limit. The selection ends up collapsed on the cursor.
void grid_move_cell(grid_state* g, int code)
{
    grid_scroll_to_current(g);
    switch (code) {
    case GRID_MOVE_LEFT:
        if (g->cur_col <= 1) {
            g->left_col = 1;
        } else {
            g->cur_col--;
            if (g->cur_col < g->left_col) g->left_col = g->cur_col;
        }
        break;
    case GRID_MOVE_RIGHT:
        if (g->cur_col < grid_max_col(g)) {
            g->cur_col++;
            if (g->cur_col > last_fully_visible_col(g)) g->left_col = least_left_showing(g, g->cur_col);
        } else {
            g->left_col = max_left_col(g);
        }
        break;
    case GRID_MOVE_UP:
        if (g->cur_row <= 1) {
            g->top_row = 1;
        } else {
            g->cur_row--;
            if (g->cur_row < g->top_row) g->top_row = g->cur_row;
        }
        break;
    case GRID_MOVE_DOWN:
        if (g->cur_row < grid_max_row(g)) {
            g->cur_row++;
            if (g->cur_row > last_fully_visible_row(g)) g->top_row++;
        } else {
            g->top_row = max_top_row(g);
        }
        break;
    }
    clamp_origin(g);
    collapse(g);
    changed(g);
}

// queued is what grid_commit_editing returned: nonzero means the move has to wait until
// grid_run_pending_moves is called from a refresh.
void grid_move_or_defer(grid_state* g, int code, int queued)
{
    if (!queued) {
        grid_move_cell(g, code);
        return;
    }
    // pending_top is the index of the newest entry and -1 when empty, so the test keeps the index
    // below GRID_PENDING_MAX. A move that finds the stack full is dropped.
    if (g->pending_top + 1 < GRID_PENDING_MAX) g->pending[++g->pending_top] = code;
}

void grid_run_pending_moves(grid_state* g)
{
    while (g->pending_top >= 0) grid_move_cell(g, g->pending[g->pending_top--]);
}

// Fails without changing anything if the name does not exist or its variable is not among the
// shown columns. On success only the column changes; the current row is kept.
bool grid_goto_var(grid_state* g, const char* name)
{
    const int v = var_find_exact(name);
    if (!v) return false;
    const int shown = grid_cols_shown(g);
    int col = 0;
    for (int c = 1; c <= shown; c++)
        if (grid_col_to_var(g, c) == v) { col = c; break; }
    if (!col) return false;
    g->cur_col = col;
    if (col < g->left_col || col > last_fully_visible_col(g)) g->left_col = least_left_showing(g, col);
    collapse(g);
    clamp_origin(g);
    changed(g);
    return true;
}

void grid_goto_obs(grid_state* g, int64_t obs)
{
    int64_t row = obs;
    // The search needs row_map in ascending order. With a map of 2, 5, 9, observation 6 gives row
    // 3; observation 10 gives row 4, which the clamp below brings back to 3.
    if (g->row_map_active) {
        // The first shown row whose observation is at or after obs.
        auto it = std::lower_bound(g->row_map.begin(), g->row_map.end(), (uint32_t)std::max<int64_t>(0, obs));
        row = (int64_t)(it - g->row_map.begin()) + 1;
    }
    row = std::max<int64_t>(1, std::min(row, std::max<int64_t>(1, g->rows_shown)));
    g->cur_row = row;
    if (row < g->top_row) g->top_row = row;
    while (row > last_fully_visible_row(g) && g->top_row < row) g->top_row++;
    collapse(g);
    clamp_origin(g);
    changed(g);
}

// The result is a selection of whole variables, not a block, and the cursor stays where it was.
void grid_select_all(grid_state* g)
{
    grid_scroll_to_current(g);
    save_prev(g);
    g->sel_mode = GRID_SEL_VARS;
    g->sel_c1 = 1;
    g->sel_c2 = std::max(1, grid_cols_shown(g));
    g->sel_r1 = 1;
    g->sel_r2 = std::max<int64_t>(1, g->rows_shown);
    changed(g);
}

// Moves only the view; the cursor may end up off screen until the next move or
// grid_scroll_to_current brings it back.
void grid_scroll_rows(grid_state* g, int64_t n)
{
    g->top_row += n;
    clamp_origin(g);
    changed(g);
}

void grid_scroll_cols(grid_state* g, int n)
{
    g->left_col += n;
    clamp_origin(g);
    changed(g);
}

void grid_wheel(grid_state* g, int delta)
{
    // A positive delta goes towards the top, three rows for every 120: 240 scrolls up 6 rows, -120
    // down 3.
    grid_scroll_rows(g, -(int64_t)(delta / 120) * 3);
}

// Unshifted keys first commit a running edit, and the result decides whether the move is made now
// or deferred. Shifted keys do not commit, so queued stays 0 for them and their moves run at once.
bool grid_key(grid_state* g, int key, int shift, int ctrl)
{
    int queued = 0;
    if (!shift) {
        queued = grid_commit_editing(g);
        // The paging, Home and End keys are left out because their own cases collapse the
        // selection.
        if (g->sel_mode != GRID_SEL_NONE &&
            !(key == GRID_KEY_PAGE_UP || key == GRID_KEY_PAGE_DOWN || key == GRID_KEY_HOME || key == GRID_KEY_END))
            collapse(g);
    }
    const int shown = std::max(1, grid_cols_shown(g));
    switch (key) {
    case GRID_KEY_TAB:
        if (!shift) {
            // Tab wraps from the last variable to the first column of the next row only when there
            // is more than one observation; otherwise it goes on into the empty columns. The
            // column changes at once, even when the step down is deferred.
            if (g->cur_col >= shown && n_obs() > 1) {
                g->cur_col = 1;
                g->left_col = 1;
                grid_move_or_defer(g, GRID_MOVE_DOWN, queued);
            } else {
                grid_move_or_defer(g, GRID_MOVE_RIGHT, queued);
            }
        } else if (g->cur_col <= 1) {
            if (g->cur_row >= 2) {
                g->cur_row--;
                g->cur_col = shown;
                collapse(g);
                grid_scroll_to_current(g);
            }
        } else {
            grid_move_cell(g, GRID_MOVE_LEFT);
        }
        break;
    case GRID_KEY_ENTER:
        grid_move_or_defer(g, shift ? GRID_MOVE_UP : GRID_MOVE_DOWN, queued);
        break;
    case GRID_KEY_PAGE_UP:
    case GRID_KEY_PAGE_DOWN:
        if (!shift) collapse(g);
        page(g, key == GRID_KEY_PAGE_DOWN, shift);
        break;
    case GRID_KEY_HOME:
    case GRID_KEY_END:
        if (!shift) collapse(g);
        home_end(g, key == GRID_KEY_END, shift, ctrl);
        break;
    case GRID_KEY_LEFT:
    case GRID_KEY_RIGHT:
    case GRID_KEY_UP:
    case GRID_KEY_DOWN:
        if (shift) {
            extend_block(g, key, ctrl);
        } else if (ctrl) {
            // Ctrl with left or right acts as plain Home or End: ctrl is passed as 0 so that the
            // row stays the same.
            if (key == GRID_KEY_LEFT) home_end(g, 0, 0, 0);
            else if (key == GRID_KEY_RIGHT) home_end(g, 1, 0, 0);
            else if (key == GRID_KEY_UP) {
                g->cur_row = 1;
                g->top_row = 1;
                collapse(g);
            } else {
                g->cur_row = std::max<int64_t>(1, g->rows_shown);
                g->top_row = std::max<int64_t>(1, g->rows_shown - g->visible_rows + 2);
                collapse(g);
            }
        } else {
            const int code = key == GRID_KEY_LEFT ? GRID_MOVE_LEFT
                             : key == GRID_KEY_RIGHT ? GRID_MOVE_RIGHT
                             : key == GRID_KEY_UP ? GRID_MOVE_UP
                                                  : GRID_MOVE_DOWN;
            grid_move_or_defer(g, code, queued);
        }
        break;
    default:
        return false;
    }
    // Paging, Home, End and the extended block change only the state, so the clamp and redraw here
    // finish the work for them.
    clamp_origin(g);
    changed(g);
    if (g->win && g->win->selection_changed) g->win->selection_changed(g);
    return true;
}

// The return value tells whether a drag may follow. A click outside the grid or a cancelled
// question gives false and leaves the cursor and selection alone.
bool grid_click(grid_state* g, int x, int y, int shift)
{
    int col;
    int64_t row;
    if (!grid_hit_test(g, x, y, 0, &col, &row)) return false;
    // In edit mode a text typed into the current cell (the editor shown)
    // and not yet applied is not carried to the clicked cell: the user is asked whether to
    // apply it to the cell it was typed into (closing the box stops the
    // click), and the click then starts no drag.
    bool drag = true;
    if (g->editable && g->editing && !g->inactive) {
        const de_edit_target t = grid_edit_target(g);
        if (t.cell_text != g->edit_text) {
            const int answer = g->win && g->win->ask_apply_cell ? g->win->ask_apply_cell(g)
                                                                : gui_de_ask_apply_cell(nullptr);
            // The answer is handled while the cursor is still on the old cell; it must come before
            // the cursor is moved below, or the text would meet the wrong cell.
            if (answer == GUI_ID_YES) grid_commit(g, g->edit_text);
            else if (answer == GUI_ID_NO) grid_read_current_cell(g);
            else return false;
            drag = false;
        }
    }
    grid_set_editing(g, 0);
    const int shown = std::max(1, grid_cols_shown(g));
    save_prev(g);
    // The corner selects everything. The cursor goes to the first cell beforehand because
    // grid_select_all scrolls to the current cell.
    if (col == 0 && row == 0) {
        g->cur_col = 1;
        g->cur_row = 1;
        grid_select_all(g);
        return true;
    }
    const int c = std::max(1, col);
    const int64_t r = std::max<int64_t>(1, row);
    if (row == 0) {
        // A column header: whole variables.
        g->sel_mode = GRID_SEL_VARS;
        // With shift the range runs from the cursor's column to the clicked one and the cursor
        // stays: cursor 5 and a click on 2 select 2 to 5. Row headers work the same way.
        if (!shift) {
            g->cur_col = c;
            g->anchor_col = c;
            g->sel_c1 = g->sel_c2 = c;
        } else {
            g->sel_c1 = std::min(g->cur_col, c);
            g->sel_c2 = std::max(g->cur_col, c);
        }
        g->sel_r1 = 1;
        g->sel_r2 = std::max<int64_t>(1, g->rows_shown);
        g->sel_end_col = c;
    } else if (col == 0) {
        // A row header: whole observations.
        g->sel_mode = GRID_SEL_OBS;
        if (!shift) {
            g->cur_row = r;
            g->anchor_row = r;
            g->sel_r1 = g->sel_r2 = r;
        } else {
            g->sel_r1 = std::min(g->cur_row, r);
            g->sel_r2 = std::max(g->cur_row, r);
        }
        g->sel_c1 = 1;
        g->sel_c2 = shown;
        g->sel_end_row = r;
    } else if (shift) {
        g->sel_mode = GRID_SEL_BLOCK;
        g->sel_c1 = std::min(g->cur_col, c);
        g->sel_c2 = std::max(g->cur_col, c);
        g->sel_r1 = std::min(g->cur_row, r);
        g->sel_r2 = std::max(g->cur_row, r);
        g->sel_end_col = c;
        g->sel_end_row = r;
    } else {
        g->cur_col = c;
        g->cur_row = r;
        collapse(g);
    }
    changed(g);
    if (g->win && g->win->selection_changed) g->win->selection_changed(g);
    return drag;
}

// Uses the lenient hit test, so the pointer may leave the grid, and reports whether the selection
// changed. Whole variables and observations pivot on the anchor and blocks on the current cell:
// with anchor 4, column 2 gives 2 to 4 and column 6 gives 4 to 6.
bool grid_drag_to(grid_state* g, int x, int y)
{
    int col;
    int64_t row;
    if (!grid_hit_test(g, x, y, 1, &col, &row)) return false;
    col = std::max(1, col);
    row = std::max<int64_t>(1, row);
    // Left of the window the hit test can only say column 0, so the selection keeps its present
    // lower column instead of jumping to 1. The rows are treated alike above the window.
    if (x < 0) col = std::min(g->sel_c1, g->sel_c2);
    if (y < 0) row = std::min(g->sel_r1, g->sel_r2);
    // Mouse moves within the same cell end here, which spares a layout and repaint for each.
    if (col == g->sel_end_col && row == g->sel_end_row) return false;
    save_prev(g);
    switch (g->sel_mode) {
    case GRID_SEL_VARS:
        g->sel_c1 = std::min(g->anchor_col, col);
        g->sel_c2 = std::max(g->anchor_col, col);
        break;
    case GRID_SEL_OBS:
        g->sel_r1 = std::min(g->anchor_row, row);
        g->sel_r2 = std::max(g->anchor_row, row);
        break;
    default:
        g->sel_mode = GRID_SEL_BLOCK;
        g->sel_c1 = std::min(g->cur_col, col);
        g->sel_c2 = std::max(g->cur_col, col);
        g->sel_r1 = std::min(g->cur_row, row);
        g->sel_r2 = std::max(g->cur_row, row);
        break;
    }
    g->sel_end_col = col;
    g->sel_end_row = row;
    changed(g);
    return true;
}
