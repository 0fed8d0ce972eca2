// The arithmetic of twoway old-style graphs: the axis scales (nice values,
// default labels and ticks, the ranges widened to the given values, log
// checks and reversal) and the margin layouts of the whole graph and of a
// by() cell.
#pragma once

#include "graphics/render/oldgraph/g7_twaxes.h"

// Points the axes' range ends at the option record's ranges: t and x at the
// x range, y at the first y range, r at the second when nscales is 2, else
// the first.
void g7_tw_bind_axes(g7_twoway_opts* opts);
// The nice values over the axis's range into values (at most 25): values
// whose magnitude is below 1e-15 become 0, and on a log axis a first value
// that is not positive becomes the range minimum. The count.
int g7_axis_nice_values(const g7_axis* axis, double* values);
// Every axis's range widened to include its scale() values and its line,
// label and tick values (missing values ignored).
void g7_tw_widen_ranges(g7_twoway_opts* opts);
// Default labels at the range ends and, with junk and no ticks, ticks at
// the quarter points.
void g7_axis_default_values(g7_axis* axis, int junk);
// The scales from the data ranges already in opts (ymin, ymax, xmin, xmax):
// 0, or 411 when a log axis has a range end that is not positive.
int g7_tw_scales(g7_twoway_opts* opts);
// Which y variable titles the y axis (-1 none), setting opts->single.
int g7_tw_title_var(g7_twoway_opts* opts);
// The strips the whole graph uses (used set, label_chars gap) in layout.
void g7_tw_layout_used(const g7_twoway_opts* opts, g7_layout* layout);
// The strips a by() cell uses.
void g7_tw_cell_layout_used(const g7_twoway_opts* opts, g7_layout* layout);
