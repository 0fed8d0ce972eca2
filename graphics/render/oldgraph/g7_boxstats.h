// Box-plot statistics of the old-style graphs: the quartiles (weighted when
// the command has a weight), the adjacent values inside the fences at 1.5
// interquartile ranges, and the box-plot glyphs that compute a summary over
// a sorted sample and draw it.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_boxmarks.h"

struct parse_ctx;

// Sorts the sample first..last of the command ctx by key into the index
// variable (observations whose key, and need when not 0, is missing go
// after the sample) and records the sample end for the statistics: 0 or the
// sort's code.
int g7_sort_sample(parse_ctx* ctx, int key, int index_var, int64_t first, int64_t last, int need);
// The lower quartile, median and upper quartile of var over positions
// first .. the sample end of the index variable order_var (weights of ctx
// when it has one): 0, or 1 with fewer than two values or no weight.
int box_quartiles(parse_ctx* ctx, int var, int order_var, int64_t first, double out[3]);
// All five values of the summary: 0, or 1 when it cannot be computed (the
// summary is left as it was).
int box_stats(parse_ctx* ctx, int var, int order_var, int64_t first, double summary[G7_SUMMARY_VALUES]);
// The box plot of the y variable (across 0) or the x variable (across 1) of
// the plot, its summary computed first when summary[0] is missing (sorting
// into the first work variable, just above the kept-variable mark): 0, the
// Break code or the sort's code. Nothing is drawn when there is no summary.
int g7_axis_boxplot(parse_ctx* ctx, g7_plot* plot, int across, double summary[G7_SUMMARY_VALUES]);
// The two-way cross of the y and x summaries over the sample where both
// are present: 0, the Break code or the sort's code.
int g7_cross_boxplot(parse_ctx* ctx, g7_plot* plot, double ysummary[G7_SUMMARY_VALUES],
                     double xsummary[G7_SUMMARY_VALUES]);
