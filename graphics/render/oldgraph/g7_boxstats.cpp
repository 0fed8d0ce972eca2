// Quartiles, adjacent values and the box-plot glyphs of the old-style graphs.
#include "graphics/render/oldgraph/g7_boxstats.h"

#include <cmath>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/expr/expr.h"

namespace {

// Computes five-value box-plot summaries over a sorted index of observations and passes them to
// the drawing routines. The sort fills an index variable with observation numbers and leaves the
// sample end in g_box_sample_end; box_quartiles and box_stats then walk positions up to that end,
// so the sort they rely on must be the latest one. The two glyph functions sort when needed,
// compute, check for Break and draw. A sample without a summary draws nothing and is not an error.
int64_t g_box_sample_end = 0;  // sample end of the last sort

// The value of var at the observation listed at position p of order_var.
double bx_value(int var, int order_var, int64_t p)
{
    const double obs = ds_get_num(p, ds_current, order_var);
    // The lookup takes two steps: position p yields an observation number, and that number yields
    // the value. A number that is missing or outside the data gives a missing value.
    if (is_missing(obs) || obs < 1 || obs > (double)ds_nobs()) return MISSING_DOT;
    if (ds_current->types[var - 1] <= ST_STR_MAX) return MISSING_DOT;
    return ds_get_num((int64_t)obs, ds_current, var);
}

// Both a weight type and a compiled weight expression are needed; a null ctx means unweighted.
bool bx_weighted(const parse_ctx* ctx) { return ctx && ctx->weight_type && ctx->weight_prog; }

// The weight at position p, or -1 when it is not usable (not 0 < w < missing).
double bx_weight(parse_ctx* ctx, int order_var, int64_t p)
{
    const double obs = ds_get_num(p, ds_current, order_var);
    if (is_missing(obs) || obs < 1) return -1;
    const double w = expr_eval(ctx, ctx->weight_prog, (int64_t)obs);
    return w > 0 && !is_missing(w) ? w : -1;
}

}  // namespace

int g7_sort_sample(parse_ctx* ctx, int key, int index_var, int64_t first, int64_t last, int need)
{
    int64_t end = 0;
    const int rc = sort_sample_index(ctx, key, index_var, first, last, need, &end);
    // After a failed sort the end is 0, below a first position of 1 or more, so box_quartiles
    // returns 1 instead of using an older end.
    g_box_sample_end = rc ? 0 : end;
    return rc;
}

int box_quartiles(parse_ctx* ctx, int var, int order_var, int64_t first, double out[3])
{
    int64_t L = g_box_sample_end;
    while (L >= first && is_missing(bx_value(var, order_var, L))) L--;
    // A single usable value is not enough: L must lie beyond first.
    if (L <= first) return 1;
    const bool weighted = bx_weighted(ctx);
    double W = 0;
    if (weighted) {
        for (int64_t p = first; p <= L; p++) {
            const double w = bx_weight(ctx, order_var, p);
            if (w > 0) W += w;
        }
        if (W == 0) return 1;
    } else {
        W = (double)(L - first + 1);
    }
    // C is the weight accumulated through position c, wc the weight at c, and p0 and w0 the usable
    // position before it and its weight. They carry over between targets, so one pass serves all
    // three quartiles.
    double C = 0, wc = 1, w0 = 1;
    int64_t c = 0, p0 = 0, s = first;
    const double targets[3] = {W * 0.25, W * 0.5, W * 3 * 0.25};
    for (int k = 0; k < 3; k++) {
        const double T = targets[k];
        if (weighted) {
            if (!(T < C)) {
                do {
                    if (s > L) break;
                    // Break also returns 0, with out possibly unfilled, so a caller must test
                    // g_break.pending before reading the quartiles.
                    if (poll_step()) return 0;
                    w0 = wc;
                    p0 = c;
                    const double w = bx_weight(ctx, order_var, s);
                    if (w > 0) {
                        c = s;
                        wc = w;
                        C += w;
                    }
                    s++;
                } while (C <= T);
            }
        } else {
            // Without weights the position follows directly. Five values give T = 1.25, 2.5 and
            // 3.75, hence the 2nd, 3rd and 4th values.
            const int64_t j = (int64_t)T;
            c = first + j;
            p0 = c - 1;
            C = (double)(j + 1);
        }
        double q = bx_value(var, order_var, c);
        // When the weight before c equals the target exactly, the quartile is the weighted mean of
        // the two neighbours. For 1, 2, 3, 4 the first target is 1, so the result is (1 + 2) / 2 =
        // 1.5.
        if (p0 >= 1 && C - wc == T) q = (bx_value(var, order_var, p0) * w0 + q * wc) / (w0 + wc);
        out[k] = q;
    }
    return 0;
}

int box_stats(parse_ctx* ctx, int var, int order_var, int64_t first, double summary[G7_SUMMARY_VALUES])
{
    double q[3];
    if (box_quartiles(ctx, var, order_var, first, q)) return 1;
    if (g_break.pending) return 0;
    summary[1] = q[0];
    summary[2] = q[1];
    summary[3] = q[2];
    // Quartiles 2 and 6 give a step of 6 and fences at -4 and 12. A value exactly on a fence
    // counts as inside.
    const double step = (q[2] - q[0]) * 1.5;
    const double upper = q[2] + step, lower = q[0] - step;
    const int64_t L = g_box_sample_end;
    const bool weighted = bx_weighted(ctx);
    int64_t p = L;
    for (; p >= first; p--) {
        const double x = bx_value(var, order_var, p);
        if (weighted && bx_weight(ctx, order_var, p) < 0) continue;
        if (is_missing(x) || x > upper) continue;
        break;
    }
    summary[4] = p >= first ? bx_value(var, order_var, p) : MISSING_DOT;
    for (p = first; p <= L; p++) {
        const double x = bx_value(var, order_var, p);
        if (weighted && bx_weight(ctx, order_var, p) < 0) continue;
        if (x < lower) continue;
        break;
    }
    summary[0] = p <= L ? bx_value(var, order_var, p) : MISSING_DOT;
    return 0;
}

int g7_axis_boxplot(parse_ctx* ctx, g7_plot* plot, int across, double summary[G7_SUMMARY_VALUES])
{
    const int v = across == 1 ? plot->x_var : plot->y_var;
    // A summary already filled in is drawn as it stands, without another sort.
    if (is_missing(summary[0])) {
        int order = plot->order_var;
        // Only the x box can reuse the plot's existing order. Otherwise the work variable is
        // sorted again and order_var cleared, so that later drawing does not take the old order
        // for granted.
        if (!(across == 1 && plot->order_var)) {
            order = ds_kept_vars + 1;
            if (const int rc = g7_sort_sample(ctx, v, order, plot->first_obs, plot->last_obs, 0)) return rc;
            plot->order_var = 0;
        }
        if (box_stats(ctx, v, order, plot->first_obs, summary)) return 0;
        if (g_break.pending) return g_break.pending;
    }
    g7_draw_axis_boxplot(plot, across, summary);
    return g_break.pending;
}

int g7_cross_boxplot(parse_ctx* ctx, g7_plot* plot, double ysummary[G7_SUMMARY_VALUES],
                     double xsummary[G7_SUMMARY_VALUES])
{
    const int work = ds_kept_vars + 1;
    int order = plot->order_var;
    if (!order) {
        // Passing the other variable as need keeps both summaries on the observations where x and
        // y are both present.
        if (const int rc = g7_sort_sample(ctx, plot->x_var, work, plot->first_obs, plot->last_obs,
                                          plot->y_var))
            return rc;
        order = work;
    }
    if (box_stats(ctx, plot->x_var, order, plot->first_obs, xsummary)) return 0;
    if (g_break.pending) return g_break.pending;
    if (plot->y_var != plot->x_var) {
        if (const int rc = g7_sort_sample(ctx, plot->y_var, work, plot->first_obs, plot->last_obs,
                                          plot->x_var))
            return rc;
        order = work;
        plot->order_var = 0;
    }
    if (box_stats(ctx, plot->y_var, order, plot->first_obs, ysummary)) return 0;
    if (g_break.pending) return g_break.pending;
    g7_draw_cross_boxplot(plot, ysummary, xsummary);
    return g_break.pending;
}
