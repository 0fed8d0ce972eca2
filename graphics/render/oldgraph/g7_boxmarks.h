// Box-plot marks of the old-style graph drawers: a box plot along the y
// axis or across the x axis of a plot, and the two-way cross of medians and
// adjacent values, drawn from five-value summaries (lower adjacent value,
// lower quartile, median, upper quartile, upper adjacent value) in data
// units. Lines go on the old-graph grid of the plot's region.
#pragma once

#include "graphics/render/oldgraph/g7_plot.h"

constexpr int G7_SUMMARY_VALUES = 5;

// The two range ends, as natural logarithms on a log axis (a value that is
// not positive becomes missing).
void g7_axis_range(double lo, bool log, double hi, double* lo_out, double* hi_out);
// The natural logarithms of a summary, in place (not positive: missing).
void g7_log_values(double v[G7_SUMMARY_VALUES]);
// Grid row of a y value and column of an x value of the plot (values already
// transformed on log axes), truncated toward zero; false for a value that
// has no place (missing, or the range has no extent).
bool g7_box_row(const g7_plot* plot, double v, int* row);
bool g7_box_col(const g7_plot* plot, double u, int* col);
// The box plot of one summary: across 0 along the rows (the y variable)
// inside the region's columns, across 1 along the columns (the x variable)
// inside its rows. Lines with an end that has no place are left out.
void g7_draw_axis_boxplot(const g7_plot* plot, int across, const double summary[G7_SUMMARY_VALUES]);
// The cross of the y summary over the x interquartile range and of the x
// summary over the y interquartile range.
void g7_draw_cross_boxplot(const g7_plot* plot, const double ysummary[G7_SUMMARY_VALUES],
                           const double xsummary[G7_SUMMARY_VALUES]);
