// The text plot of old-style graphs: a scatter plot of up to three y
// variables against one x variable made of characters, and the data ranges
// that it and the twoway drawer compute over the plotted variables.
#pragma once

#include <cstdint>

constexpr int G7_TP_MAX_COLUMNS = 133;  // widest plot, characters
constexpr int G7_TP_MAX_LINES = 83;     // tallest plot, lines
constexpr int G7_TP_MAX_Y = 3;          // y variables at most

// The character grid: rows 0 (the y minimum) to r_top (the top line, no
// data), each a line of columns characters.
struct g7_text_grid {
    int32_t columns;   // width of the plot in characters (30-133)
    int32_t r_top;     // R: lines - 3
    int32_t ny;        // y variables (1-3)
    uint8_t encode;    // one y variable: count coinciding points
    char rows[G7_TP_MAX_LINES][G7_TP_MAX_COLUMNS + 1];  // row r, NUL-ended
};

// A blank grid of columns by lines - 2 rows.
void g7_text_grid_init(g7_text_grid* g, int columns, int lines, int ny, bool encode);
// Marks cell (row, col) for y variable i (0-based): with several y variables
// the letter A, B or C (or * where another variable's letter stands); with
// one, * or, under encode, the count 2-9, 0 (ten), A-Y and Z (36 or more).
// Cells outside the data area are not marked.
void g7_text_plot_mark(g7_text_grid* g, int row, int col, int i);
// Grid lines: - on every h-th row, | on every v-th column (+ where they cross).
void g7_text_grid_lines(g7_text_grid* g, int hlines, int vlines);
// The printed text of a grid row: trailing blanks removed, one kept at least.
void g7_text_row_text(const g7_text_grid* g, int row, char* out);

// slope = (d1 - d0) / (hi - lo), intercept = d1 - slope * hi.
void g7_linear_map(double lo, double hi, double d1, double d0, double* slope, double* intercept);

// A value source for the data ranges: the value of variable var at obs
// (missing for none), and whether obs passes the command's if condition.
struct g7_data_source {
    double (*value)(int64_t obs, int var);
    bool (*keep)(int64_t obs);
};
// Whether one of the first n variables is nonmissing at obs.
bool g7_any_y_present(const g7_data_source* src, int64_t obs, const int32_t* vars, int n);
// The ranges of the y variables vars[0..n-1] and of x (vars[n]) over
// first..last: observations outside the if condition, without any y or
// without x are skipped. An x range with equal ends becomes x - 1 to x + 1,
// one that saw no value -1 to 1. 0, or the Break code.
int g7_data_ranges(const g7_data_source* src, int64_t first, int64_t last, const int32_t* vars,
                   int n, double* ymins, double* ymaxs, double* xmin, double* xmax);
// One range for all n y variables (the least minimum, the greatest maximum),
// then g7_fix_ranges.
void g7_common_range(double* ymins, double* ymaxs, int n);
// Equal ends become min - 1 to max + 1; a range that saw no value -1 to 1.
void g7_fix_ranges(double* ymins, double* ymaxs, int n);
