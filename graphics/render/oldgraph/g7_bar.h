// The bar chart of the old-style graphs: its state, the bar values (sums or
// weighted means of each variable over each group of observations), the
// y range with the zero rule, and the arithmetic that turns values into bar
// rows and columns.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_region.h"

enum {
    G7_BAR_VARS = 6,        // variables of one bar chart
    G7_BAR_GROUPS = 50,     // groups, the Total group included
    G7_BAR_MAX = 150,       // bars: groups times variables
    G7_YAXIS_VALUES = 25    // values of one ytick, yline or ylabel list
};

// The y-axis requests.
struct g7_yaxis {
    int32_t scale_count;                   // 0 (no yscale()) or 2
    int32_t tick_flag, line_flag, label_flag;  // 1: given as a bare word
    int32_t tick_count, line_count, label_count;  // 0 to 25
    double scale[2];                       // the yscale() values, each may be missing
    double ticks[G7_YAXIS_VALUES];
    double lines[G7_YAXIS_VALUES];
    double labels[G7_YAXIS_VALUES];
};

// The options and working values of one bar command.
struct g7_bar_state {
    int32_t nbars;       // groups times variables
    int32_t totals;      // a Total group is appended
    int32_t by_var;      // the by variable (1-based), 0 without by()
    int32_t ngroups;     // groups including the Total group
    int32_t accumulate, means, axis, stack;
    int32_t gap;         // characters of the y-label column, 1-10
    int32_t alt;         // 1 alternate the group labels, 0 not, -1 undecided
    g7_yaxis yaxis;
    int32_t shading[G7_BAR_VARS];
    int32_t pen[G7_BAR_VARS];
    double values[G7_BAR_MAX];  // group g, variable v at g*nvars + v
    double ymin, ymax;
    double slope, intercept;    // row of y: trunc(intercept + slope*y)
    g7_titles titles;
    g7_region cell;             // the cell of the group being drawn
};

// One bar value over observations first..last of variable var (1-based):
// the weighted sum, or with means the weighted mean (0 when no weight is
// usable). Observations failing the if condition, missing values and
// weights not in (0, missing) are skipped. 0 or the pending Break code.
int g7_bar_stat(int64_t first, int64_t last, int means, int var, double* out);
// The bar values of every group into state->values, and ymin..ymax over
// the values (the running stack ends with stack): 0, or 1 after a Break.
int g7_bar_values(g7_bar_state* state, int nvars, const int32_t* vars, const int64_t* firsts,
                  const int64_t* lasts);
// ymin..ymax from the values alone (the step above without the data).
void g7_bar_range(g7_bar_state* state, int nvars);

// The y range: the zero rule (0 joins the range unless the yscale() end on
// that side is given), then widened by yscale(), ticks, lines and labels;
// an empty range gets ymax = 2 ymax + 1.
void g7_bar_zero_rule(g7_bar_state* state);
void g7_cat_widen_value(g7_bar_state* state, double value);
void g7_cat_widen(g7_bar_state* state);
// Default labels (ymin and ymax) and, with no ticks either, the ticks at the
// midpoint and the two quarter points.
void g7_cat_default_labels(g7_bar_state* state);
// The nice values of the y words given bare (label, tick, line), the range
// widened to them, then the default labels: the end of the y scale of the
// bar and box charts.
void g7_cat_nice_lists(g7_bar_state* state);

// The row of a value: the truncation of intercept + slope*y.
int32_t g7_bar_row(const g7_bar_state* state, double y);
// The width of one bar in a group cell of W columns holding n bars:
// 2W/(2n+1) rounded.
int32_t g7_bar_width(int32_t cell_width, int n);
// The base of the bars: the inner region's bottom row when ymin > 0, its top
// row when ymax < 0, else the row of 0; *base_value gets ymin, ymax or 0.
int32_t g7_bar_base(const g7_bar_state* state, const g7_region* inner, double* base_value);
// The value spans of the bars of group g: bar v runs from lo[v] to hi[v]
// (hi is the end away from the base). Stacked, positive values pile up
// from the base and negative ones down from it; else every bar starts at
// the base value.
void g7_bar_spans(const g7_bar_state* state, int nvars, int g, double base_value, double* lo,
                  double* hi);
