// The histogram arithmetic of the old-style graphs: bin counts, the normal
// curve and the axis ranges of the four axes.
#include "graphics/render/oldgraph/g7_hist.h"

#include <cmath>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"

namespace {

// Turns the marked observations of one group into bar heights and, on request, the parameters of a
// normal curve. g7_hist_bins accumulates weights and sums in one pass, then g7_hist_finish_bins
// scales them and stores the results in g7_hist_state. g7_hist_curve_height reads the mean, sd,
// total and bin width left there, so it must come after the finish with normal set to 1.
constexpr double HIST_TWO_PI = 6.283185307179586;

double hist_ln(double x) { return x > 0 ? std::log(x) : MISSING_DOT; }

}  // namespace

void g7_hist_bin_ends(const g7_hist_state* s, double* a, double* b)
{
    if (s->log) {
        *a = hist_ln(s->xmin);
        *b = hist_ln(s->xmax);
    } else {
        *a = s->xmin;
        *b = s->xmax;
    }
}

int g7_hist_bin_of(double u, double scale, double offset, int nbins)
{
    const double v = u * scale + offset;
    // A value at the upper end gives v = nbins and belongs to the last bin; values below the start
    // go to bin 0.
    if (v >= nbins) return nbins - 1;
    return v > 0 ? (int)v : 0;
}

void g7_hist_finish_bins(g7_hist_state* s, double a, double b, int64_t n, double s1, double s2)
{
    double total = 0;
    for (int k = 0; k < s->nbins; k++) total += s->count[k];
    s->total = total;
    if (s->normal == 1) {
        double mean = 0, var = 0;
        if (n > 1) {
            mean = s1 / total;
            // The factor n / (n - 1) uses the number of observations, not the weight sum. Values
            // 1, 2, 3 give (14/3 - 4) * 3/2 = 1.
            var = (s2 / total - mean * mean) * (double)n / (double)(n - 1);
        }
        s->mean = mean;
        s->sd = var > 0 ? std::sqrt(var) : 0;
    }
    if (s->unit != G7_HIST_FREQ && total > 0) {
        const double f = s->unit == G7_HIST_PERCENT ? 100 : 1;
        double sum = 0;
        for (int k = 0; k < s->nbins; k++) {
            s->count[k] = s->count[k] / total * f;
            sum += s->count[k];
        }
        // The total now matches the scaled bars, so the curve gets the same units.
        s->total = sum;
    }
    s->ymin = 0;
    // ymax only grows from its value on entry, so successive groups can share one top.
    for (int k = 0; k < s->nbins; k++)
        if (s->count[k] > s->ymax) s->ymax = s->count[k];
    s->binwidth = (b - a) / s->nbins;
    s->xstart = a;
}

int g7_hist_bins(g7_hist_state* s)
{
    for (int k = 0; k < G7_HIST_BINS; k++) s->count[k] = 0;
    double a, b;
    g7_hist_bin_ends(s, &a, &b);
    const double scale = s->nbins / (b - a);
    // With 5 bins from 10 to 20, scale is 0.5 and offset -5, so 13 maps to 1.5, bin 1.
    const double offset = -a * scale;
    const bool weighted = g_parse.weight_type && g_parse.weight_prog;
    int64_t n = 0;
    double s1 = 0, s2 = 0;
    for (int64_t i = s->first_obs; i <= s->last_obs; i++) {
        // Break leaves the counts partial and skips the finish.
        if (const int rc = poll_step()) return rc;
        if (ds_get_num(i, ds_current, s->mark_var) != 1) continue;
        double u = ds_get_num(i, ds_current, s->var);
        if (s->log) u = std::log(u);
        const double w = weighted ? expr_eval(&g_parse, g_parse.weight_prog, i) : 1;
        s->count[g7_hist_bin_of(u, scale, offset, s->nbins)] += w;
        if (s->normal == 1) {
            n++;
            s1 += w * u;
            s2 += w * u * u;
        }
    }
    g7_hist_finish_bins(s, a, b, n, s1, s2);
    return 0;
}

double g7_hist_curve_height(const g7_hist_state* s, double u)
{
    const double f = s->binwidth * s->total / (std::sqrt(HIST_TWO_PI) * s->sd);
    const double z = (u - s->mean) / s->sd;
    if (z < -10 || z > 10) return 0;
    return f * std::exp(-z * z * 0.5);
}

