// The bar chart of the old-style graphs: bar values, the y range and the
// bar geometry.
#include "graphics/render/oldgraph/g7_bar.h"

#include <cmath>
#include <cstring>

#include "graphics/commands/natscale.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"

namespace {

// Turns data into bar heights, settles the y range and then converts values to rows, widths and
// spans. g7_bar_values fills values[] through g7_bar_stat and takes the first range from them;
// g7_bar_zero_rule, g7_cat_widen and g7_cat_nice_lists then adjust ymin and ymax in the shared
// state. The row functions read slope and intercept, which the caller must set from the final
// range first. The g7_cat functions also serve the box chart, which skips the zero rule.
void bar_widen(g7_bar_state* s, double r)
{
    if (r < s->ymin) s->ymin = r;
    if (r > s->ymax) s->ymax = r;
}

}  // namespace

int g7_bar_stat(int64_t first, int64_t last, int means, int var, double* out)
{
    const bool weighted = g_parse.weight_type && g_parse.weight_prog;
    double sum = 0, wsum = 0;
    for (int64_t i = first; i <= last; i++) {
        if (const int rc = poll_step()) return rc;
        if (!parse_obs_if_ok_ctx(&g_parse, i)) continue;
        const double x = ds_get_num(i, ds_current, var);
        if (is_missing(x)) continue;
        double w = 1;
        if (weighted) {
            w = expr_eval(&g_parse, g_parse.weight_prog, i);
            // Written as a negated test so that a NaN weight is skipped too, along with zero,
            // negative and missing ones.
            if (!(w > 0 && !is_missing(w))) continue;
        }
        sum += w * x;
        // Only means need the weight total. Values 2 and 5 with weights 1 and 3 give 17 as a sum
        // and 17/4 = 4.25 as a mean.
        if (means) wsum += w;
    }
    *out = means ? (wsum != 0 ? sum / wsum : 0) : sum;
    return 0;
}

void g7_bar_range(g7_bar_state* s, int nvars)
{
    // The range starts inside out, with ymin above and ymax below the ordinary values, so the
    // first bar sets both ends. With no groups it stays inside out.
    s->ymin = MISSING_DOT;
    s->ymax = -MISSING_DOT;
    for (int g = 0; g < s->ngroups; g++) {
        double pos = 0, neg = 0;
        for (int v = 0; v < nvars; v++) {
            const double x = s->values[g * nvars + v];
            double r = x;
            if (s->stack) {
                // Positive and negative values pile up separately. Stacked values 3, -2 and 4 end
                // at 3, -2 and 7, so the range is -2..7 although the largest value is 4.
                if (x < 0) r = neg += x;
                else r = pos += x;
            }
            bar_widen(s, r);
        }
    }
}

int g7_bar_values(g7_bar_state* s, int nvars, const int32_t* vars, const int64_t* firsts,
                  const int64_t* lasts)
{
    for (int g = 0; g < s->ngroups; g++) {
        // With accumulate, each group starts at the first group's first observation: groups 1..10
        // and 11..30 become 1..10 and 1..30.
        const int64_t first = s->accumulate ? firsts[0] : firsts[g];
        for (int v = 0; v < nvars; v++) {
            double x = 0;
            if (g7_bar_stat(first, lasts[g], s->means, vars[v], &x)) return 1;
            s->values[g * nvars + v] = x;
        }
    }
    g7_bar_range(s, nvars);
    return g_break.pending;
}

void g7_bar_zero_rule(g7_bar_state* s)
{
    const g7_yaxis& y = s->yaxis;
    // A missing yscale() end counts as not given. With values 5..9 and a missing lower end, the
    // zero rule still lowers ymin to 0.
    const bool lo_given = y.scale_count == 2 && !is_missing(y.scale[0]);
    const bool hi_given = y.scale_count == 2 && !is_missing(y.scale[1]);
    if (s->ymin > 0 && !lo_given) s->ymin = 0;
    if (s->ymax < 0 && !hi_given) s->ymax = 0;
}

void g7_cat_widen_value(g7_bar_state* s, double value)
{
    if (!is_missing(value)) bar_widen(s, value);
}

void g7_cat_widen(g7_bar_state* s)
{
    const g7_yaxis& y = s->yaxis;
    if (y.scale_count == 2) {
        g7_cat_widen_value(s, y.scale[0]);
        g7_cat_widen_value(s, y.scale[1]);
    }
    for (int i = 0; i < y.tick_count; i++) g7_cat_widen_value(s, y.ticks[i]);
    for (int i = 0; i < y.line_count; i++) g7_cat_widen_value(s, y.lines[i]);
    for (int i = 0; i < y.label_count; i++) g7_cat_widen_value(s, y.labels[i]);
}

void g7_cat_default_labels(g7_bar_state* s)
{
    g7_yaxis& y = s->yaxis;
    // Labels the user gave suppress the default ticks as well, since the return comes before both
    // lists. For a range 0..8 the defaults are labels 0 and 8 and ticks 4, 2 and 6.
    if (y.label_count) return;
    y.labels[0] = s->ymin;
    y.labels[1] = s->ymax;
    y.label_count = 2;
    if (y.tick_count) return;
    const double mid = (s->ymin + s->ymax) * 0.5;
    y.ticks[0] = mid;
    y.ticks[1] = (s->ymin + mid) * 0.5;
    y.ticks[2] = (s->ymax + mid) * 0.5;
    y.tick_count = 3;
}

int32_t g7_bar_row(const g7_bar_state* s, double y) { return g7_grid_trunc(s->intercept + s->slope * y); }

int32_t g7_bar_width(int32_t cell_width, int n)
{
    // Rounds in integers by taking twice the quotient, adding 1 and halving. For W = 100 and n =
    // 3: 400/7 = 57, and 58/2 = 29. The 64-bit product keeps 4W from overflowing.
    return (int32_t)((4 * (int64_t)cell_width / (2 * n + 1) + 1) / 2);
}

int32_t g7_bar_base(const g7_bar_state* s, const g7_region* inner, double* base_value)
{
    // After the zero rule, ymin is above 0 only when yscale() gave the lower end; 0 then lies off
    // the plot and the bars stand on its edge.
    if (s->ymin > 0) {
        *base_value = s->ymin;
        return inner->r1;
    }
    if (s->ymax < 0) {
        *base_value = s->ymax;
        return inner->r0;
    }
    *base_value = 0;
    return g7_grid_trunc(s->intercept);
}

void g7_bar_spans(const g7_bar_state* s, int nvars, int g, double base_value, double* lo,
                  double* hi)
{
    // Stacked on base 0, values 3, -2 and 4 give the spans 0..3, 0..-2 and 3..7. For a negative
    // bar hi is below lo.
    double pos = base_value, neg = base_value;
    for (int v = 0; v < nvars; v++) {
        const double x = s->values[g * nvars + v];
        if (!s->stack) {
            lo[v] = base_value;
            hi[v] = x;
        } else if (x >= 0) {
            lo[v] = pos;
            hi[v] = pos += x;
        } else {
            lo[v] = neg;
            hi[v] = neg += x;
        }
    }
}

void g7_cat_nice_lists(g7_bar_state* s)
{
    constexpr double ZERO = 1e-15;  // a nice value this close to 0 is 0
    g7_yaxis& y = s->yaxis;
    if (y.line_flag || y.label_flag || y.tick_flag) {
        double lo = 0, hi = 0, step = 0;
        int count = gph_g7_nice_scale(s->ymin, s->ymax, &lo, &hi, &step);
        // The count is cut to the room in the lists before anything is stored, as nice[] and the
        // three target lists hold G7_YAXIS_VALUES each.
        if (count > G7_YAXIS_VALUES) count = G7_YAXIS_VALUES;
        if (count < 0) count = 0;
        double nice[G7_YAXIS_VALUES];
        double v = lo;
        for (int i = 0; i < count; i++) {
            if (i) v += step;
            // Repeated adding of step can leave a tiny remainder where 0 is meant. It is snapped
            // to 0 only if step itself is larger than ZERO, so a very fine scale keeps its values.
            nice[i] = step > ZERO && std::fabs(v) < ZERO ? 0 : v;
        }
        auto take = [&](double* dst, int32_t* n) {
            std::memcpy(dst, nice, sizeof(double) * (size_t)count);
            *n = count;
        };
        if (y.label_flag) take(y.labels, &y.label_count);
        if (y.tick_flag) take(y.ticks, &y.tick_count);
        if (y.line_flag) take(y.lines, &y.line_count);
        g7_cat_widen(s);
    }
    // Runs last so that default labels use the widened range, and fills in only if no label list
    // exists by now.
    g7_cat_default_labels(s);
}
