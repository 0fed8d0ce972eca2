// Oneway strip graphs: strip geometry, ranges and the marks of the
// observations.
#include "graphics/render/oldgraph/g7_oneway.h"

#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"

namespace {

// A null ctx counts as unweighted, and a weight needs both its type and its expression.
bool ow_weighted(const parse_ctx* ctx) { return ctx && ctx->weight_type && ctx->weight_prog; }

// Reads ctx without a null test, so g7_ow_range and g7_ow_marks need a real ctx.
bool ow_obs_ok(parse_ctx* ctx, int64_t obs)
{
    return !ctx->if_prog || parse_obs_if_ok_ctx(ctx, obs);
}

}  // namespace

void g7_ow_strip_geometry(const g7_region* area, int k, int n, int box, g7_region* box_region,
                          g7_region* data_region, g7_region* label_region)
{
    const int32_t H = area->r1 - area->r0;
    // n must not be 0. The division drops the remainder, so 1000 rows in 3 strips give 333 each
    // and leave one row unused at the bottom.
    const int32_t h = H / n;
    const int32_t top = area->r0 + k * h;
    const int32_t p = box ? G7_OW_BOX_BLOCK_PCT : G7_OW_BLOCK_PCT;
    int32_t th = area->th, tw = area->tw;
    // B is the height the strip's block needs at the area's text size: 353 rows for a text height
    // of 100 without a box.
    const int32_t B = g7_round((int64_t)p * th, 100);
    int32_t start = top;
    if (B <= h) {
        start = top + (h - B) / 2;
    } else {
        // In a crowded strip the text height is chosen so that the block fills h, and the text
        // width follows by the same percentage. A zero th keeps the width at 100 percent.
        const int32_t th2 = g7_round((int64_t)h * 100, p);
        tw = g7_round((int64_t)tw * (th > 0 ? g7_round((int64_t)th2 * 100, th) : 100), 100);
        th = th2;
    }
    const int32_t e = g7_round((int64_t)th * 3, 10);
    const int32_t f = g7_round((int64_t)(area->c1 - area->c0) * 3, 100);
    g7_region r{start, area->c0 + f, start, area->c1 - f, th, tw, 0};
    int32_t cursor = start;
    if (box) {
        r.r0 = start + e;
        r.r1 = r.r0 + th;
        cursor = r.r1;
    }
    *box_region = r;
    // The data region lies e below the box, or below the block's start without one, and is 4/3 of
    // the text height.
    r.r0 = cursor + e;
    r.r1 = r.r0 + g7_round((int64_t)th * 4, 3);
    *data_region = r;
    // The label region starts e above the bottom of the data region, so the two overlap by those
    // rows.
    r.r0 = data_region->r1 - e;
    r.r1 = r.r0 + th;
    *label_region = r;
}

void g7_ow_fix_range(double* xmin, double* xmax)
{
    if (*xmin != *xmax) return;
    *xmax = *xmin + 1;
    // Reached when adding 1 is lost to rounding: 1e20 gets the maximum 2e20, and -1e20 gets -5e19,
    // which is still the larger end.
    if (*xmin == *xmax) *xmax = *xmin > 0 ? 2 * *xmin : *xmin / 2;
}

int32_t g7_ow_column(double v, double xmin, double xmax, int32_t c0, int32_t c1)
{
    // The ends must differ, which g7_ow_fix_range sees to. With 0 to 10 on columns 100 to 300 the
    // slope is 20, and 5 lands on column 200.
    const double slope = (double)(c0 - c1) / (xmin - xmax);
    const double intercept = c0 - slope * xmin;
    return g7_grid_trunc(slope * v + intercept);
}

int32_t g7_ow_weight_dots(double w, double weight_sum, int64_t nobs, int32_t jitter)
{
    if (!(w > 0) || is_missing(w)) return 0;
    // An observation of average weight gets jitter dots. With a sum of 100, 50 observations and
    // jitter 3, weight 2 gives 3 dots and weight 1 gives 1.5, cut to 1.
    return g7_grid_trunc(w / weight_sum * (double)nobs * jitter);
}

double g7_ow_value(int var, int64_t obs)
{
    // Type codes up to ST_STR_MAX are strings; var counts from 1.
    if (ds_current->types[var - 1] <= ST_STR_MAX) return MISSING_DOT;
    return ds_get_num(obs, ds_current, var);
}

int g7_ow_range(parse_ctx* ctx, int var, int64_t first, int64_t last, int mode, double* xmin,
                double* xmax, double* weight_sum)
{
    *weight_sum = 0;
    const bool weighted = ow_weighted(ctx);
    // Without weights and with the range kept there is nothing to gather, so the pass over the
    // data is skipped.
    if (!weighted && mode == G7_OW_RANGE_KEEP) return 0;
    if (mode == G7_OW_RANGE_RESET) {
        *xmin = MISSING_DOT;
        *xmax = -MISSING_DOT;
    }
    for (int64_t obs = first; obs <= last; obs++) {
        if (const int rc = poll_step()) return rc;
        if (!ow_obs_ok(ctx, obs)) continue;
        const double x = g7_ow_value(var, obs);
        if (is_missing(x)) continue;
        if (weighted) {
            const double w = expr_eval(ctx, ctx->weight_prog, obs);
            // An observation without a usable weight adds nothing to the sum and does not widen
            // the range either.
            if (!(w > 0) || is_missing(w)) continue;
            *weight_sum += w;
        }
        if (mode == G7_OW_RANGE_KEEP) continue;
        if (x < *xmin) *xmin = x;
        if (x > *xmax) *xmax = x;
    }
    return g_break.pending;
}

// With weights and jitter, s->weight_sum must already hold the sum from g7_ow_range for this
// strip, because the dot counts divide by it.
int g7_ow_marks(parse_ctx* ctx, const g7_oneway_opts* s)
{
    const g7_region& d = s->data_region;
    const g7_plot& p = s->plot;
    const bool weighted = ow_weighted(ctx);
    // Counts the whole span, including observations the loop skips for a failed condition or a
    // missing value.
    const int64_t nobs = (int64_t)p.last_obs - p.first_obs + 1;
    for (int64_t obs = p.first_obs; obs <= p.last_obs; obs++) {
        if (const int rc = poll_step()) return rc;
        if (!ow_obs_ok(ctx, obs)) continue;
        const double x = g7_ow_value(p.x_var, obs);
        if (is_missing(x)) continue;
        int32_t u = s->jitter;
        if (weighted)
            u = g7_ow_weight_dots(expr_eval(ctx, ctx->weight_prog, obs), s->weight_sum, nobs, s->jitter);
        const int32_t col = g7_ow_column(x, p.xmin, p.xmax, d.c0, d.c1);
        // A tick does not use u, so weights have no effect on it.
        if (s->jitter == 0) {
            gr_graph7_line(d.r0, col, d.r1, col);
            continue;
        }
        for (int32_t i = 0; i < u; i++)
            gr_graph7_marker(g7_random_int(d.r0, d.r1), col, G7_OW_DOT_SIZE, 0);
    }
    return g_break.pending;
}
