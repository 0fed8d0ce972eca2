// graph7 histogram: the histogram drawer of the graph7 command.
#pragma once

#include "graphics/render/oldgraph/g7_hist.h"

// Draws the histogram of the parsed graph7 command: 0, a return code, or
// the pending Break code.
int graph7_histogram();

// ---- the axis ranges, shared with the tests ----

// Points both axes of a pair (0: x with t over xmin..xmax, 1: y with r over
// ymin..ymax) at their range, then widens it by their values, fills the
// bare lists with nice values and supplies default labels and ticks.
void g7_hist_axis_pair(g7_hist_state* s, int which);
void g7_hist_widen_pair(g7_hist_state* s, int which);
void g7_widen_by_list(double* lo, double* hi, const double* values, int n);
int g7_hist_nice_values(g7_hist_axis* axis, int log);
void g7_hist_default_values(g7_hist_axis* axis, int junk);
