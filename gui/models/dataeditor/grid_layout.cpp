// The grid's layout arithmetic: row metrics, the header column's width,
// the right edges of the visible columns, column widths in characters, the
// hit test, the scaled vertical thumb and the cell reference.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gui/models/dataeditor/grid_state.h"
#include "kernel/data/dataset.h"
#include "kernel/data/var_abbrev.h"
#include "kernel/output/fmt_parse.h"

namespace {

int var_limit()
{
    // The width table covers maxvar + 100 positions; shown variables are
    // never more than the variables in memory, so K + 100 is enough here.
    return (ds_current ? ds_current->k : 0) + GRID_EXTRA_COLS;
}

}  // namespace

// Counts the characters that fit beside the header column: client_w 800, rowhdr_w 56 and char_w 8
// give (800 - 56 - 13) / 8 = 91. It relies on the rowhdr_w left by the last grid_layout.
int grid_widest_column(const grid_state* g)
{
    if (g->char_w <= 0) return 8;
    return std::max(8, (g->client_w - g->rowhdr_w - 13) / g->char_w);
}

// Takes the wider of the format and the abbreviated name, caps it at widest, then adds 2, with 10
// as the least result: 9 gives 11, 7 gives 10. The cap comes before the padding, so a result can
// be widest + 2.
int grid_column_width(int v, int widest)
{
    const dataset* ds = ds_current;
    if (!ds || v < 1 || v > ds->k) return GRID_EMPTY_COL_WIDTH;
    const int fw = fmt_width(ds->formats[v - 1]);
    const int nw = (int)strlen(var_name_abbrev(ds->names[v - 1], 12));
    int b = std::max(fw, nw);
    if (widest < b) b = widest;
    return b < 8 ? 10 : b + 2;
}

void grid_compute_col_widths(grid_state* g)
{
    const int shown = grid_cols_shown(g);
    const int total = std::max(var_limit(), shown + GRID_EXTRA_COLS);
    g->col_widths.assign((size_t)total, (uint8_t)GRID_EMPTY_COL_WIDTH);
    const int widest = grid_widest_column(g);
    // Widths are stored in a byte, hence the cap at 255. Columns past the shown ones keep the
    // empty width.
    for (int c = 1; c <= shown; c++)
        g->col_widths[(size_t)c - 1] = (uint8_t)std::min(255, grid_column_width(grid_col_to_var(g, c), widest));
}

int grid_col_width(const grid_state* g, int col)
{
    if (col >= 1 && (size_t)col <= g->col_widths.size()) return g->col_widths[(size_t)col - 1];
    return GRID_EMPTY_COL_WIDTH;
}

// Rebuilds what follows from the font, client size, origin and row count. The header width must
// come first because the column edges start from it, and the edit box is placed only once the
// edges are known.
void grid_layout(grid_state* g)
{
    g->vmargin = std::max(3, g->char_h / 4);
    g->margin_copy = g->vmargin;
    g->row_h = g->char_h + 2 * g->vmargin;
    g->row_pitch = g->row_h + 1;
    g->header_top = 0;
    // The header row takes one pitch too: client_h 400 with a pitch of 25 gives 16, of which 15
    // are data rows.
    g->visible_rows = g->row_pitch > 0 ? g->client_h / g->row_pitch : 0;
    // The header column holds the largest observation number shown.
    if (g->rows_shown > 0) {
        const int64_t last_obs = grid_row_to_obs(g, g->rows_shown);
        g->rowhdr_w = (grid_digit_count(last_obs) + 3) * g->char_w;
    } else {
        g->rowhdr_w = 4 * g->char_w;
    }
    int edge = g->rowhdr_w;
    g->visible_cols = 0;
    for (int i = 1; i <= GRID_MAX_VISIBLE_COLS; i++) {
        const int left = edge;
        edge += grid_col_width(g, g->left_col + i - 1) * g->char_w + 1;
        g->col_edges[i - 1] = edge;
        // A column counts as soon as it starts inside the client area, so the last one counted may
        // be cut off at the right.
        if (left + 1 < g->client_w) g->visible_cols = i;
    }
    if (g->visible_cols < 1) g->visible_cols = 1;
    g->vrange = g->rows_shown;
    g->vthumb = grid_vthumb(g);
    if (g->win && g->win->place_edit_box) g->win->place_edit_box(g);
    grid_update_cell_ref(g);
}

int grid_col_left(const grid_state* g, int i)
{
    return i <= 1 ? g->rowhdr_w : g->col_edges[std::min(i, (int)GRID_MAX_VISIBLE_COLS) - 2];
}

int grid_col_right(const grid_state* g, int i)
{
    return i < 1 ? g->rowhdr_w : g->col_edges[std::min(i, (int)GRID_MAX_VISIBLE_COLS) - 1];
}

int grid_row_top(const grid_state* g, int j) { return g->header_top + j * g->row_pitch; }

// Column 0 stands for the row headers and row 0 for the column headers; the outputs are written
// only on success. Strict calls refuse points outside the grid, while lenient ones pull them to an
// edge, as a drag needs.
bool grid_hit_test(const grid_state* g, int x, int y, int lenient, int* col, int64_t* row)
{
    if (g->row_pitch <= 0) return false;
    int vc;
    if (x < g->rowhdr_w) {
        vc = 0;
        if (lenient && x < 0) vc = 0;
    } else {
        vc = -1;
        for (int i = 1; i <= g->visible_cols; i++)
            if (x < grid_col_right(g, i)) { vc = i; break; }
        if (vc < 0) {
            if (!lenient) return false;
            vc = g->visible_cols;
        }
    }
    int vr;
    if (y < g->row_h) {
        vr = 0;
    } else {
        vr = (y - g->header_top) / g->row_pitch;
        // A vr equal to visible_rows is accepted: it is the partly shown row at the bottom.
        if (vr > g->visible_rows) {
            if (!lenient) return false;
            vr = std::max(1, g->visible_rows);
        }
    }
    if (x < 0 || y < 0) {
        if (!lenient) return false;
    }
    *col = vc == 0 ? 0 : g->left_col + vc - 1;
    *row = vr == 0 ? 0 : g->top_row + vr - 1;
    return true;
}

int64_t grid_vthumb(const grid_state* g)
{
    const int64_t n = g->rows_shown;
    if (n <= 1) return 1;
    // Scales so that row 1 maps to 0 and row n to n: with n 101, top_row 51 gives 50 * 101 / 100 =
    // 50.
    const int64_t t = (g->top_row - 1) * n / (n - 1);
    return std::max<int64_t>(0, std::min(t, n));
}

int64_t grid_row_from_thumb(const grid_state* g, int64_t pos)
{
    const int64_t n = g->rows_shown;
    if (n <= 1) return 1;
    return std::max<int64_t>(1, std::min(n, (n - 1) * pos / n + 1));
}

void grid_update_cell_ref(grid_state* g)
{
    std::string name = grid_current_var_name(g);
    if (name.empty()) {
        // The name a value typed here would create: var followed by the
        // number the new variable would have.
        char buf[40];
        const int k = ds_current ? ds_current->k : 0;
        // With 12 variables in memory but 5 shown, column 6 is the first empty one and gives 12 +
        // 6 - 5, so var13.
        std::snprintf(buf, sizeof buf, "var%d", k + g->cur_col - grid_cols_shown(g));
        name = buf;
    }
    char ref[GRID_CELL_REF_BYTES];
    std::snprintf(ref, sizeof ref, "%s[%lld]", name.c_str(), (long long)grid_row_to_obs(g, g->cur_row));
    if (strcmp(ref, g->cell_ref) == 0) return;
    // Nothing is stored while inactive, so a later call made when active still finds the
    // difference and reports it.
    if (!g->inactive) std::snprintf(g->cell_ref, sizeof g->cell_ref, "%s", ref);
    if (g->win && g->win->location && !g->inactive) g->win->location(g, ref);
}
