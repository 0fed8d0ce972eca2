// The histogram of the old-style graphs: its state, the four axes with
// their shared range ends, the bin counts of one group in fractions,
// frequencies or percentages, the estimate and heights of the normal curve,
// and the axis ranges with their nice and default values.
#pragma once

#include <cstdint>

#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_region.h"

enum {
    G7_HIST_BINS = 50,      // bins at most
    G7_HIST_VALUES = 25,    // values of one tick, line or label list
    G7_HIST_GROUPS = 400    // by-groups at most
};
enum { G7_HIST_T = 0, G7_HIST_Y = 1, G7_HIST_X = 2, G7_HIST_R = 3 };
enum { G7_HIST_FRACTION = 0, G7_HIST_FREQ = 1, G7_HIST_PERCENT = 2 };

// One axis; the pairs x with t and y with r share their range ends.
struct g7_hist_axis {
    int32_t used;                                // any option of this letter given
    int32_t scale_count;                         // 0 or 2
    int32_t tick_flag, line_flag, label_flag;    // given as bare words
    uint8_t labels_generated, ticks_generated;   // supplied by default
    int32_t tick_count, line_count, label_count; // 0 to 25
    double* lo;
    double* hi;
    double scale[2];
    double ticks[G7_HIST_VALUES];
    double lines[G7_HIST_VALUES];
    double labels[G7_HIST_VALUES];
};

struct g7_hist_state {
    int32_t var;           // the variable (1-based)
    int32_t mark_var;      // the work variable of marks (1-based)
    int32_t by_var;
    int32_t group, ngroups;
    int64_t first_obs, last_obs;
    void* by_vlabel;
    uint8_t rescale, axis_mode, junk;
    uint8_t outside[4];
    int32_t log, gap, bsize, totals, accumulate;
    int32_t pen[2];
    int32_t shading;
    int32_t nbins;
    int32_t unit;
    int32_t normal, density;
    double mean, sd;
    double ymin, ymax, xmin, xmax;
    double binwidth, xstart;
    double count[G7_HIST_BINS];
    double total;
    g7_hist_axis axes[4];
    g7_titles titles;
};

// The bin ends on the scale of the bins: ln(xmin), ln(xmax) with log
// (missing when not positive), else xmin, xmax.
void g7_hist_bin_ends(const g7_hist_state* s, double* a, double* b);
// The bin of the value u (already on the scale of the bins) among nbins
// bins from a to b: trunc((u - a)*nbins/(b - a)), at most nbins - 1.
int g7_hist_bin_of(double u, double scale, double offset, int nbins);
// The end of a count: the total of count[], the normal estimate from n
// values of weighted sums S1 and S2 (normal 1), the scaling to fractions
// or percentages, ymin = 0 and ymax widened, the bin width and start.
void g7_hist_finish_bins(g7_hist_state* s, double a, double b, int64_t n, double s1, double s2);
// Counts of the marked observations first_obs..last_obs then the finish
// above: 0 or the pending Break code.
int g7_hist_bins(g7_hist_state* s);
// The height of the normal curve at u (on the bins' scale): the bars' area
// per unit of u times the normal density, 0 beyond 10 standard deviations.
double g7_hist_curve_height(const g7_hist_state* s, double u);

