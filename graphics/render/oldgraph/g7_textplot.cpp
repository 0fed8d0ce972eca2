// The character grid and the data ranges of the text plot.
#include "graphics/render/oldgraph/g7_textplot.h"

#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"

// Builds a scatter plot out of characters and finds the data ranges for scaling it. The grid is
// blanked, points are marked, grid lines fill cells that are still blank, and each row is then
// read back as text. Ranges start reversed, with the missing value as minimum, and the later
// repair steps recognise a variable without data by that.
void g7_text_grid_init(g7_text_grid* g, int columns, int lines, int ny, bool encode)
{
    g->columns = columns;
    g->r_top = lines - 3;
    g->ny = ny;
    g->encode = encode ? 1 : 0;
    for (int r = 0; r < G7_TP_MAX_LINES; r++) {
        std::memset(g->rows[r], ' ', (size_t)columns);
        g->rows[r][columns] = 0;
    }
}

void g7_text_plot_mark(g7_text_grid* g, int row, int col, int i)
{
    // The top row and the last ten columns take no marks.
    if (row < 0 || row >= g->r_top || col < 0 || col > g->columns - 11) return;
    char& cell = g->rows[row][col];
    if (g->ny > 1) {
        const char letter = (char)('A' + i);
        cell = cell == ' ' || cell == letter ? letter : '*';
        return;
    }
    if (!g->encode) {
        cell = '*';
        return;
    }
    // The twelfth point on a cell goes from A to B; Z matches no branch, so the count stops there.
    if (cell == ' ') cell = '*';
    else if (cell == '*') cell = '2';
    else if (cell >= '2' && cell <= '8') cell++;
    else if (cell == '9') cell = '0';
    else if (cell == '0') cell = 'A';
    else if (cell >= 'A' && cell <= 'Y') cell++;
}

// Call this after the marks: on a cell already holding '-', the counting branches of
// g7_text_plot_mark match nothing and the point would be lost. Horizontal lines go first so that
// the vertical pass can find '-' and turn it into '+'. With hlines 5 the rows are 4, 9 and so on;
// with vlines 10 the columns are 10, 20 and so on.
void g7_text_grid_lines(g7_text_grid* g, int hlines, int vlines)
{
    if (hlines > 0)
        for (int r = hlines - 1; r <= g->r_top; r += hlines)
            for (int c = 0; c <= g->columns - 12; c++)
                if (g->rows[r][c] == ' ') g->rows[r][c] = '-';
    if (vlines > 0)
        for (int c = vlines; c <= g->columns - 11; c += vlines)
            for (int r = 0; r <= g->r_top; r++) {
                char& cell = g->rows[r][c];
                if (cell == ' ') cell = '|';
                else if (cell == '-') cell = '+';
            }
}

// out needs room for the full grid width plus the NUL, since a row may have no trailing blanks.
void g7_text_row_text(const g7_text_grid* g, int row, char* out)
{
    int n = (int)std::strlen(g->rows[row]);
    while (n > 1 && g->rows[row][n - 1] == ' ') n--;
    std::memcpy(out, g->rows[row], (size_t)n);
    out[n] = 0;
}

// lo and hi must differ. Mapping 10..20 onto 0..50 gives slope 5 and intercept -50.
void g7_linear_map(double lo, double hi, double d1, double d0, double* slope, double* intercept)
{
    *slope = (d1 - d0) / (hi - lo);
    *intercept = d1 - *slope * hi;
}

bool g7_any_y_present(const g7_data_source* src, int64_t obs, const int32_t* vars, int n)
{
    for (int i = 0; i < n; i++)
        if (!is_missing(src->value(obs, vars[i]))) return true;
    return false;
}

// The y ranges are returned raw, so equal or reversed ends remain until g7_fix_ranges or
// g7_common_range runs; only x is repaired here. On a Break the outputs hold the ranges seen so
// far.
int g7_data_ranges(const g7_data_source* src, int64_t first, int64_t last, const int32_t* vars,
                   int n, double* ymins, double* ymaxs, double* xmin, double* xmax)
{
    for (int i = 0; i < n; i++) {
        ymins[i] = MISSING_DOT;
        ymaxs[i] = -MISSING_DOT;
    }
    *xmin = MISSING_DOT;
    *xmax = -MISSING_DOT;
    for (int64_t obs = first; obs <= last; obs++) {
        if (const int rc = poll_step()) return rc;
        // A null keep accepts every observation.
        if (src->keep && !src->keep(obs)) continue;
        if (!g7_any_y_present(src, obs, vars, n)) continue;
        const double x = src->value(obs, vars[n]);
        if (is_missing(x)) continue;
        if (x < *xmin) *xmin = x;
        if (x > *xmax) *xmax = x;
        for (int i = 0; i < n; i++) {
            const double y = src->value(obs, vars[i]);
            if (is_missing(y)) continue;
            if (y < ymins[i]) ymins[i] = y;
            if (y > ymaxs[i]) ymaxs[i] = y;
        }
    }
    if (*xmin == *xmax) {
        *xmin -= 1;
        *xmax += 1;
    } else if (is_missing(*xmin)) {
        *xmin = -1;
        *xmax = 1;
    }
    return 0;
}

void g7_common_range(double* ymins, double* ymaxs, int n)
{
    double lo = MISSING_DOT, hi = -MISSING_DOT;
    for (int i = 0; i < n; i++) {
        // A variable without data cannot move the common range, as its reversed ends lose both
        // comparisons; 1..4 and 3..9 become 1..9.
        if (ymins[i] < lo) lo = ymins[i];
        if (ymaxs[i] > hi) hi = ymaxs[i];
    }
    for (int i = 0; i < n; i++) {
        ymins[i] = lo;
        ymaxs[i] = hi;
    }
    g7_fix_ranges(ymins, ymaxs, n);
}

void g7_fix_ranges(double* ymins, double* ymaxs, int n)
{
    for (int i = 0; i < n; i++) {
        // A single value 5 becomes 4..6, which keeps g7_linear_map from dividing by zero.
        if (ymins[i] == ymaxs[i]) {
            ymins[i] -= 1;
            ymaxs[i] += 1;
        } else if (is_missing(ymins[i])) {
            ymins[i] = -1;
            ymaxs[i] = 1;
        }
    }
}
