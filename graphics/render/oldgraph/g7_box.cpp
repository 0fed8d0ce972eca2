// The box chart of the old-style graphs: box counts and widths, the y range
// and the column arithmetic, and the outside values of a box.
#include "graphics/render/oldgraph/g7_box.h"

#include <cmath>
#include <cstring>

#include "graphics/commands/natscale.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"

namespace {


// Counts the usable observations of each box, turns the counts into widths, and lays the boxes out
// in columns. g7_box_counts also finds the y range, which it keeps in the embedded bar state so
// that g7_box_yscale can pass it to the bar chart's axis functions. g7_box_columns gives the
// geometry that the cell and width functions scale by percentages. g7_box_outside_values draws
// last, because it needs the slope and intercept of the finished y scale. It applies the same if
// and weight tests as the counting.
bool box_weighted(const parse_ctx* ctx) { return ctx && ctx->weight_type && ctx->weight_prog; }

// The weight of obs, or -1 when it is not usable (not 0 < w < missing);
// 1 without a weight.
double box_obs_weight(parse_ctx* ctx, int64_t obs)
{
    if (!box_weighted(ctx)) return 1;
    const double w = expr_eval(ctx, ctx->weight_prog, obs);
    return w > 0 && !is_missing(w) ? w : -1;
}

}  // namespace

int g7_box_widths(g7_box_state* s, const double* counts, int nboxes)
{
    double total = 0;
    int nonempty = 0;
    double c[G7_BOX_MAX];
    for (int b = 0; b < nboxes; b++) {
        c[b] = counts[b];
        s->empty[b] = c[b] == 0;
        // Empty boxes stay out of the mean, or they would make the others look wider.
        if (s->empty[b]) continue;
        nonempty++;
        if (s->root) c[b] = std::sqrt(c[b]);
        total += c[b];
    }
    if (!nonempty) return RC_NO_OBS;
    const double mean = total / nonempty;
    // Widths are relative to the mean nonempty box, cut to whole percents. Counts 10, 30 and 0
    // have mean 20 and give 50, 150 and 100; with root, counts 4 and 16 become 2 and 4, mean 3,
    // and give 66 and 133.
    for (int b = 0; b < nboxes; b++)
        s->width_pct[b] = s->vwidth && !s->empty[b] ? (int32_t)(100 * c[b] / mean) : 100;
    return 0;
}

int g7_box_counts(g7_box_state* s, int nvars, const int32_t* vars, const int64_t* firsts,
                  const int64_t* lasts)
{
    g7_bar_state& cat = s->cat;
    double counts[G7_BOX_MAX] = {};
    // The Total group has no observation range read here; its counts are summed from the other
    // groups below.
    const int ng = cat.ngroups - (cat.totals ? 1 : 0);
    cat.ymin = MISSING_DOT;
    cat.ymax = -MISSING_DOT;
    for (int g = 0; g < ng; g++) {
        for (int64_t i = firsts[g]; i <= lasts[g]; i++) {
            if (const int rc = poll_step()) return rc;
            if (!parse_obs_if_ok_ctx(&g_parse, i)) continue;
            const double w = box_obs_weight(&g_parse, i);
            // Usable weights are above 0, so the -1 from box_obs_weight cannot be mistaken for
            // one.
            if (w < 0) continue;
            for (int v = 0; v < nvars; v++) {
                const double x = ds_get_num(i, ds_current, vars[v]);
                if (is_missing(x)) continue;
                if (x > cat.ymax) cat.ymax = x;
                if (x < cat.ymin) cat.ymin = x;
                counts[g * nvars + v] += w;
            }
        }
    }
    // Totals must be summed before accumulate turns the counts into running sums. Groups of 2, 3
    // and 5 give a total of 10 and then run 2, 5, 10; in the other order the total would be 17.
    if (cat.totals)
        for (int v = 0; v < nvars; v++)
            for (int g = 0; g < ng; g++) counts[ng * nvars + v] += counts[g * nvars + v];
    if (cat.accumulate && ng > 1)
        for (int g = 1; g < ng; g++)
            for (int v = 0; v < nvars; v++) counts[g * nvars + v] += counts[(g - 1) * nvars + v];
    if (const int rc = g7_box_widths(s, counts, s->nboxes)) return rc;
    return g_break.pending;
}

void g7_box_yscale(g7_box_state* s)
{
    g7_bar_state& cat = s->cat;
    g7_cat_widen(&cat);
    // A single value needs a range of some height: 5..5 becomes 5..11. This follows the widening,
    // since a requested tick or label may already have opened the range.
    if (cat.ymax == cat.ymin) cat.ymax = 2 * cat.ymax + 1;
    // every value -1: 2 ymax + 1 is -1 again, and an empty range has no scale
    if (cat.ymax == cat.ymin) cat.ymax = cat.ymin + 1;
    g7_cat_nice_lists(&cat);
}

g7_box_geometry g7_box_columns(int32_t c0, int32_t c1, int ngroups, int nvars)
{
    g7_box_geometry g{};
    g.W = (c1 - c0) / ngroups;
    const int k = nvars == 1 ? 1 : 2;
    // Each group shares its columns among nvars boxes plus a margin, k/2 of a box wide. For W =
    // 200 and two variables, bw is 67, half 67, gap2 13 and boxw 54; for one variable bw and boxw
    // are 133, half 66 and gap2 0. ngroups must not be 0.
    g.bw = (int32_t)((4 * (int64_t)g.W / (2 * nvars + k) + 1) / 2);
    g.half = g.bw * k / 2;
    g.gap2 = nvars == 1 ? 0 : (2 * g.bw / 5 + 1) / 2;
    g.boxw = g.bw - g.gap2;
    return g;
}

int32_t g7_box_cell_right(const g7_box_geometry* geo, int32_t left, int32_t avg)
{
    // Only the part beyond the margin scales. With W = 200 and half = 67, avg 100 ends the cell at
    // left + 200 and avg 50 at left + 134.
    return left + geo->half + (int32_t)((2 * (int64_t)avg * (geo->W - geo->half) / 100 + 1) / 2);
}

int32_t g7_box_width(const g7_box_geometry* geo, int32_t width_pct)
{
    // Rounded to the nearest column: 75 percent of 54 is 40.5 and gives 41.
    return (int32_t)((2 * (int64_t)width_pct * geo->boxw / 100 + 1) / 2);
}

int g7_box_outside_values(parse_ctx* ctx, const g7_plot* plot, const g7_box_state* s,
                          const double summary[G7_SUMMARY_VALUES])
{
    g_graph7.text_height = plot->region.th;
    g_graph7.text_width = plot->region.tw;
    // Halved the same way as the middle column in g7_draw_axis_boxplot, so the markers line up
    // with the whiskers even when both edges are odd: 101 and 301 give 200 in both places.
    const int col = plot->region.c0 / 2 + plot->region.c1 / 2;
    for (int64_t i = plot->first_obs; i <= plot->last_obs; i++) {
        if (const int rc = poll_step()) return rc;
        const double x = ds_get_num(i, ds_current, plot->y_var);
        if (is_missing(x)) continue;
        // The cheap range test comes first; the if condition and the weight expression are
        // evaluated only for values that may be drawn.
        if (!(x > summary[4] || x < summary[0])) continue;
        if (!parse_obs_if_ok_ctx(ctx, i)) continue;
        if (box_obs_weight(ctx, i) < 0) continue;
        const int row = g7_grid_trunc(s->cat.slope * x + s->cat.intercept);
        if (s->symbol.is_text) {
            char text[G7_MARKER_TEXT_BYTES];
            g7_text_marker_text(plot, i, text, sizeof text);
            g7_draw_text_marker(plot, text, row, col);
        } else {
            gr_graph7_marker(row, col, G7_MARKER_SIZE, s->symbol.code);
        }
    }
    return g_break.pending;
}
