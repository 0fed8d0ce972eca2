// Scales and layouts of twoway old-style graphs.
#include "graphics/render/oldgraph/g7_twoway.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

#include "graphics/commands/natscale.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "kernel/base/missing.h"

namespace {

// Stepping by a decimal fraction leaves residue where zero is meant: -0.3 + 3 * 0.1 gives about
// 5.6e-17, which would otherwise be labelled as a tiny number.
constexpr double TW_ZERO = 1e-15;

// Only ever moves the ends outward, so repeated calls on a range that two axes share add up,
// whatever their order.
void widen(double* lo, double* hi, const double* v, int n)
{
    for (int i = 0; i < n; i++) {
        if (is_missing(v[i])) continue;
        if (v[i] < *lo) *lo = v[i];
        if (v[i] > *hi) *hi = v[i];
    }
}

void swap_ends(double* a, double* b)
{
    const double t = *a;
    *a = *b;
    *b = t;
}

bool visible(const g7_twoway_opts* opts, int i)
{
    return opts->symbols[i].is_text || opts->symbols[i].code != G7_KEY_NO_SYMBOL;
}

// A variable without a marker still counts when its connection draws a line; spikes and capped
// spikes alone do not count.
bool drawn(const g7_twoway_opts* opts, int i)
{
    const int c = opts->connects[i].code;
    return visible(opts, i) ||
           (c != G7_CONNECT_NONE && c != G7_CONNECT_SPIKE && c != G7_CONNECT_CAPPED);
}

}  // namespace

// The pointers lead into opts itself, so a copied record would still refer to the ranges of its
// source until it is bound again. g7_tw_scales binds on entry for that reason.
void g7_tw_bind_axes(g7_twoway_opts* opts)
{
    for (int s : {G7_TOP, G7_BOTTOM}) {
        opts->axes[s].min = &opts->xmin;
        opts->axes[s].max = &opts->xmax;
    }
    opts->axes[G7_LEFT].min = &opts->ymin[0];
    opts->axes[G7_LEFT].max = &opts->ymax[0];
    const int r = opts->nscales == 2 ? 1 : 0;
    opts->axes[G7_RIGHT].min = &opts->ymin[r];
    opts->axes[G7_RIGHT].max = &opts->ymax[r];
}

int g7_axis_nice_values(const g7_axis* axis, double* values)
{
    double lo = 0, hi = 0, step = 0;
    int n = gph_g7_nice_scale(*axis->min, *axis->max, &lo, &hi, &step);
    // The caller's array holds G7_AXIS_VALUES entries, so a longer scale is cut at its upper end.
    if (n > G7_AXIS_VALUES) n = G7_AXIS_VALUES;
    if (n < 0) n = 0;
    for (int i = 0; i < n; i++) {
        const double v = lo + i * step;
        values[i] = std::fabs(v) < TW_ZERO ? 0 : v;
    }
    // Zero has no logarithm and would get no position: on a range from 2 to 100, nice values that
    // start at 0 start at 2 instead.
    if (axis->is_log && n > 0 && !(values[0] > 0)) values[0] = *axis->min;
    return n;
}

void g7_tw_widen_ranges(g7_twoway_opts* opts)
{
    for (g7_axis& a : opts->axes) {
        // An axis that has not been bound has no range to widen. Top and bottom share the x range,
        // so values given for either one stretch both.
        if (!a.min) continue;
        widen(a.min, a.max, a.scale_values, a.nscale);
        widen(a.min, a.max, a.line_values, a.nline);
        widen(a.min, a.max, a.label_values, a.nlabel);
        widen(a.min, a.max, a.tick_values, a.ntick);
    }
}

void g7_axis_default_values(g7_axis* axis, int junk)
{
    const double lo = *axis->min, hi = *axis->max;
    // Given labels suppress the default ticks too, since this returns before they are considered.
    if (axis->nlabel != 0) return;
    axis->label_values[0] = lo;
    axis->label_values[1] = hi;
    axis->nlabel = 2;
    axis->labels_generated = 1;
    if (axis->ntick != 0 || !junk) return;
    // A range of 0 to 8 gets ticks at 4, 2 and 6, in that order.
    const double mid = (lo + hi) / 2;
    axis->tick_values[0] = mid;
    axis->tick_values[1] = (lo + mid) / 2;
    axis->tick_values[2] = (mid + hi) / 2;
    axis->ntick = 3;
    axis->ticks_generated = 1;
}

// Expects fresh data ranges on each call, because a reversed axis leaves its larger end in the min
// field. The steps depend on their order: widen to the given values, choose nice ones, widen
// again, place the defaults, check logs, then reverse.
int g7_tw_scales(g7_twoway_opts* opts)
{
    g7_tw_bind_axes(opts);
    for (g7_axis& a : opts->axes) {
        // Values generated by an earlier call are dropped before the widening; kept, they would
        // stretch this call's ranges to those of the previous data.
        if (a.label_flag || a.labels_generated) a.nlabel = 0;
        if (a.tick_flag || a.ticks_generated) a.ntick = 0;
        if (a.line_flag) a.nline = 0;
        a.labels_generated = a.ticks_generated = 0;
    }
    g7_tw_widen_ranges(opts);
    bool nice = false;
    for (g7_axis& a : opts->axes) {
        if (a.label_flag) a.nlabel = g7_axis_nice_values(&a, a.label_values), nice = true;
        if (a.tick_flag) a.ntick = g7_axis_nice_values(&a, a.tick_values), nice = true;
        if (a.line_flag) a.nline = g7_axis_nice_values(&a, a.line_values), nice = true;
    }
    // Nice values may lie beyond the data: if 3 to 97 is given labels from 0 to 100, the range has
    // to grow to 0 to 100 or the end labels would fall outside the plot.
    if (nice) g7_tw_widen_ranges(opts);
    // Default labels sit on the range ends, so they wait until the ranges are final.
    g7_axis_default_values(&opts->axes[G7_BOTTOM], opts->junk);
    g7_axis_default_values(&opts->axes[G7_LEFT], opts->junk);
    if (opts->nscales == 2) g7_axis_default_values(&opts->axes[G7_RIGHT], opts->junk);
    if (opts->nscales == 1)
        for (int i = 1; i < opts->ny; i++) {
            opts->ymin[i] = opts->ymin[0];
            opts->ymax[i] = opts->ymax[0];
        }
    // With two scales, entry 0 belongs to the left axis and entry 1 to the right, which is checked
    // and reversed by its own lines.
    const int ny_checked = opts->nscales == 2 ? 1 : opts->ny;
    // The log checks look only at the minimum, which is the smaller end only as long as the
    // reversal has not happened.
    if (opts->axes[G7_BOTTOM].is_log && !(opts->xmin > 0)) return 411;
    if (opts->axes[G7_LEFT].is_log)
        for (int i = 0; i < ny_checked; i++)
            if (!(opts->ymin[i] > 0)) return 411;
    if (opts->axes[G7_RIGHT].is_log && opts->nscales == 2 && !(opts->ymin[1] > 0)) return 411;
    if (opts->axes[G7_BOTTOM].is_reversed) swap_ends(&opts->xmin, &opts->xmax);
    if (opts->axes[G7_LEFT].is_reversed)
        for (int i = 0; i < ny_checked; i++) swap_ends(&opts->ymin[i], &opts->ymax[i]);
    if (opts->axes[G7_RIGHT].is_reversed && opts->nscales == 2)
        swap_ends(&opts->ymin[1], &opts->ymax[1]);
    opts->plot.xmin = opts->xmin;
    opts->plot.xmax = opts->xmax;
    return 0;
}

int g7_tw_title_var(g7_twoway_opts* opts)
{
    int nvisible = 0, ndrawn = 0, last_visible = -1;
    for (int i = 0; i < opts->ny; i++) {
        if (visible(opts, i)) nvisible++, last_visible = i;
        if (drawn(opts, i)) ndrawn++;
    }
    if (nvisible == 0) {
        opts->single = ndrawn < 2;
        return -1;
    }
    // The one variable with markers gives the title even if others are drawn as plain lines, but
    // single is then cleared so that room for keys is kept.
    if (opts->nscales == 1 && nvisible == 1) {
        opts->single = ndrawn < 2;
        return last_visible;
    }
    opts->single = 0;
    return opts->nscales == 2 ? 0 : -1;
}

void g7_tw_layout_used(const g7_twoway_opts* opts, g7_layout* layout)
{
    layout->label_chars = opts->gap;
    if (!opts->single) {
        layout->used[G7_TOP][0] = 1;
        // A top slot holds two key entries, so the second one is needed from the third variable
        // on.
        if (opts->ny > 2) layout->used[G7_TOP][1] = 1;
    }
    for (int s = 0; s < G7_SIDES; s++)
        for (int j = 0; j < 2; j++)
            if (opts->titles.text[g7_title_index(s, j)][0]) layout->used[s][j] = 1;
    layout->used[G7_BOTTOM][1] = 1;
    if (opts->keys[0].present || opts->keys[1].present) layout->used[G7_TOP][0] = 1;
    if (opts->keys[2].present || opts->keys[3].present)
        layout->used[G7_TOP][0] = layout->used[G7_TOP][1] = 1;
    // Axis strips of a by() graph are reserved in each cell's own layout, so the whole graph stops
    // here.
    if (opts->by_var) {
        layout->used[G7_BOTTOM][0] = 1;
        return;
    }
    if (opts->box) layout->used[G7_TOP][3] = layout->used[G7_RIGHT][3] = 1;
    for (int s = 0; s < G7_SIDES; s++) layout->used[s][4] = 1;
    if (opts->axes[G7_TOP].used) layout->used[G7_TOP][2] = 1;
    if (opts->axes[G7_RIGHT].used) layout->used[G7_RIGHT][2] = 1;
    layout->used[G7_BOTTOM][2] = 1;
    if (opts->axes[G7_LEFT].used) layout->used[G7_LEFT][2] = 1;
}

void g7_tw_cell_layout_used(const g7_twoway_opts* opts, g7_layout* layout)
{
    layout->label_chars = opts->gap;
    layout->used[G7_TOP][1] = 1;
    layout->size_pct[G7_TOP][1] = opts->bsize;
    if (opts->box) layout->used[G7_TOP][3] = layout->used[G7_RIGHT][3] = 1;
    for (int s = 0; s < G7_SIDES; s++) layout->used[s][4] = 1;
    // Reserved whether or not the axes are used, so an inner cell without labels keeps the same
    // margins as an outer one.
    layout->used[G7_LEFT][2] = layout->used[G7_BOTTOM][2] = layout->used[G7_RIGHT][2] = 1;
    if (opts->axes[G7_TOP].used) layout->used[G7_TOP][2] = 1;
    if (opts->Rescale) layout->used[G7_TOP][0] = 1;
}
