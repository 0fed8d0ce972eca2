// The box chart of the old-style graphs: its state, the counts of usable
// observations of every box (their square roots under root) that size the
// boxes, the y range without the zero rule of the bar chart, the column
// arithmetic of groups and boxes, and the outside values of one box.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_bar.h"
#include "graphics/render/oldgraph/g7_boxmarks.h"
#include "graphics/render/oldgraph/g7_plot.h"

struct parse_ctx;

enum {
    G7_BOX_VARS = 6,     // variables of one box chart
    G7_BOX_MAX = 150     // boxes: groups times variables
};

// The options and working values of one box command. The fields it shares
// with the bar chart (groups, axis, gap, alt, pens, y axis, y range, the
// transform, titles and the current cell) live in cat, so the y-axis
// routines of the bar chart serve both.
struct g7_box_state {
    int32_t nboxes;                 // groups times variables
    int32_t vwidth, root, jitter;   // box widths follow the counts; their roots; accepted alone
    int32_t psize;                  // percent of the plot text size for outside-value texts
    int32_t trim;                   // longest text marker, 1-32
    g7_symbol symbol;               // marker of the outside values
    int32_t width_pct[G7_BOX_MAX];  // width of each box, percent of the full box width
    uint8_t empty[G7_BOX_MAX];      // 1: the box has no usable observation
    g7_bar_state cat;               // the fields shared with the bar chart
};

// The column arithmetic of the boxes in a plot region W columns per group.
struct g7_box_geometry {
    int32_t W;      // columns per group at equal widths
    int32_t bw;     // full width of one box with its gaps
    int32_t half;   // the margin a group cell keeps outside its boxes
    int32_t gap2;   // gap between the boxes of one group
    int32_t boxw;   // width of a box at 100 percent
};

// Turns the counts of the boxes (one double per box) into empty flags and
// width percentages: 0, or 2000 when no box has a usable observation.
int g7_box_widths(g7_box_state* state, const double* counts, int nboxes);
// Counts the usable observations (weighted) of every box of every group,
// the Total group and accumulate included, finds ymin..ymax over the
// usable values and sets the widths: 0, 2000, or the Break code.
int g7_box_counts(g7_box_state* state, int nvars, const int32_t* vars, const int64_t* firsts,
                  const int64_t* lasts);
// The y range: widened by yscale(), ticks, lines and labels, an empty range
// widened (ymax = 2 ymax + 1, and -1 to 0 when that leaves it empty), the
// nice values of bare ytick, yline and ylabel, and the default labels.
void g7_box_yscale(g7_box_state* state);
// The geometry of the boxes between columns c0 and c1.
g7_box_geometry g7_box_columns(int32_t c0, int32_t c1, int ngroups, int nvars);
// The right edge of a group cell starting at left whose boxes average avg
// percent of the full width.
int32_t g7_box_cell_right(const g7_box_geometry* geo, int32_t left, int32_t avg);
// The width of one box of width_pct percent.
int32_t g7_box_width(const g7_box_geometry* geo, int32_t width_pct);
// The observations of the plot outside the summary's adjacent values, as
// markers (or text markers) on the column in the middle of the plot region:
// 0 or the Break code.
int g7_box_outside_values(parse_ctx* ctx, const g7_plot* plot, const g7_box_state* state,
                          const double summary[G7_SUMMARY_VALUES]);
