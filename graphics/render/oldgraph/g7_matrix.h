// The scatter-plot matrix of the old-style graphs: the data ranges and axis
// values of its variables, the margins of its grid of cells, and the labels
// of the diagonal cells. The command side (graphics/commands/g7_matrix_cmd.cpp)
// reads the options and walks the cells.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"

struct parse_ctx;

enum {
    G7_MATRIX_MAX_VARS = 30,    // variables of one matrix
    G7_DIAG_LABEL_CHARS = 50    // characters of a diagonal label
};

// How the outer cells carry axis values.
enum { G7_MATRIX_LABEL_NONE = 0, G7_MATRIX_LABEL_NICE = 1, G7_MATRIX_LABEL_ENDS = 2 };

// The range and axis values of one variable.
struct g7_var_scale {
    double min, max;      // data range (widened to the axis values with nice labels)
    double first, last;   // first and last axis value
    double step;          // distance between axis values
    int32_t count;        // number of axis values
};

// The options of one matrix besides those of the plot request.
struct g7_matrix_opts {
    int32_t label;        // G7_MATRIX_LABEL_*
    uint8_t half;         // the lower triangle and the diagonal only
    uint8_t border;       // frame the diagonal cells too
    int32_t text_pct;     // marker text size, percent of the cell's text size
    g7_titles titles;
};

// The ranges of the n variables vars[0..n-1] over observations first..last
// passing ctx's if condition, and their axis values by label: 0, 2000 when
// no variable has a nonmissing value (or the range is empty), or the Break
// code.
int g7_matrix_ranges(parse_ctx* ctx, const int32_t* vars, int n, int64_t first, int64_t last,
                     int label, g7_var_scale* scales);
// A variable's range settled (no value: -1 to 1; equal ends widened) and
// its axis values computed by label.
void g7_matrix_scale(g7_var_scale* s, int label);
// The label and tick strips of a matrix of n variables and its title
// strips, cut off region.
void g7_matrix_layout(const g7_matrix_opts* opts, int n, g7_layout* layout,
                      const g7_region* region, int textsize);
// Splits a label at the blank nearest its middle into first and second
// (each at least as large as text, blanks around them removed); without a
// blank the whole text is first and second is empty.
void g7_split_label(const char* text, char* first, char* second);
// A diagonal cell's label (at most 50 characters) centred in the area at
// 110 percent of its text size, on two lines when it is wider than about
// 95 percent of the area.
void g7_matrix_diag_text(const g7_region* area, const char* label);
