// The histogram of graph7: reads the options and the groups of the command,
// marks the usable observations, computes the bins and the four axes, and
// draws the titles, the cells of the by-groups, the axes, the bars and the
// normal curve, then leaves the graph box and the axis transform as results.
#include "graphics/commands/g7_hist_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/commands/natscale.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/expr.h"
#include "kernel/lang/by_groups.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double HIST_ZERO = 1e-15;
constexpr int HIST_LABEL_CHARS = 32;
constexpr int HIST_BY_CHARS = 50;
constexpr char HIST_LETTERS[] = "tyxr";

}  // namespace

void g7_widen_by_list(double* lo, double* hi, const double* values, int n)
{
    for (int i = 0; i < n; i++) {
        const double v = values[i];
        if (is_missing(v)) continue;
        if (v < *lo) *lo = v;
        if (v > *hi) *hi = v;
    }
}

void g7_hist_widen_pair(g7_hist_state* s, int which)
{
    const int pair[2] = {which ? G7_HIST_Y : G7_HIST_X, which ? G7_HIST_R : G7_HIST_T};
    for (int k : pair) {
        g7_hist_axis& ax = s->axes[k];
        if (ax.scale_count == 2) g7_widen_by_list(ax.lo, ax.hi, ax.scale, 2);
        g7_widen_by_list(ax.lo, ax.hi, ax.lines, ax.line_count);
        g7_widen_by_list(ax.lo, ax.hi, ax.labels, ax.label_count);
        g7_widen_by_list(ax.lo, ax.hi, ax.ticks, ax.tick_count);
    }
}

int g7_hist_nice_values(g7_hist_axis* axis, int log)
{
    if (!axis->label_flag && !axis->tick_flag && !axis->line_flag) return 0;
    double lo = 0, hi = 0, step = 0;
    int count = gph_g7_nice_scale(*axis->lo, *axis->hi, &lo, &hi, &step);
    if (count > G7_HIST_VALUES) count = G7_HIST_VALUES;
    if (count < 0) count = 0;
    double nice[G7_HIST_VALUES];
    double v = lo;
    for (int i = 0; i < count; i++) {
        if (i) v += step;
        nice[i] = step > HIST_ZERO && std::fabs(v) < HIST_ZERO ? 0 : v;
    }
    if (log && count > 0 && !(nice[0] > 0)) nice[0] = *axis->lo;
    auto take = [&](double* dst, int32_t* n) {
        std::memcpy(dst, nice, sizeof(double) * (size_t)count);
        *n = count;
    };
    if (axis->label_flag) take(axis->labels, &axis->label_count);
    if (axis->tick_flag) take(axis->ticks, &axis->tick_count);
    if (axis->line_flag) take(axis->lines, &axis->line_count);
    return 1;
}

void g7_hist_default_values(g7_hist_axis* axis, int junk)
{
    if (axis->label_count) return;
    const double lo = *axis->lo, hi = *axis->hi;
    axis->labels[0] = lo;
    axis->labels[1] = hi;
    axis->label_count = 2;
    axis->labels_generated = 1;
    if (axis->tick_count || !junk) return;
    const double mid = (lo + hi) * 0.5;
    axis->ticks[0] = mid;
    axis->ticks[1] = (mid + lo) * 0.5;
    axis->ticks[2] = (hi + mid) * 0.5;
    axis->tick_count = 3;
    axis->ticks_generated = 1;
}

void g7_hist_axis_pair(g7_hist_state* s, int which)
{
    double* lo = which ? &s->ymin : &s->xmin;
    double* hi = which ? &s->ymax : &s->xmax;
    if (*lo == *hi) {
        if (is_missing(*lo)) *lo = 1;
        *hi = *lo + 1;
    }
    const int main_axis = which ? G7_HIST_Y : G7_HIST_X;
    const int other = which ? G7_HIST_R : G7_HIST_T;
    const int log = which ? 0 : s->log;
    for (int k : {main_axis, other}) {
        g7_hist_axis& ax = s->axes[k];
        ax.lo = lo;
        ax.hi = hi;
        if (ax.label_flag || ax.labels_generated) ax.label_count = 0;
        if (ax.tick_flag || ax.ticks_generated) ax.tick_count = 0;
        if (ax.line_flag) ax.line_count = 0;
    }
    g7_hist_widen_pair(s, which);
    const int a = g7_hist_nice_values(&s->axes[main_axis], log);
    const int b = g7_hist_nice_values(&s->axes[other], log);
    if (a || b) g7_hist_widen_pair(s, which);
    g7_hist_default_values(&s->axes[main_axis], s->junk);
}

namespace {

// Reads the parenthesised list of the option just found as lo..hi reals:
// the count, or -1 with the option marked incorrectly specified.
int hist_read_list(const char* text, int found, double* values, int lo, int hi, int flags)
{
    tok_state work;
    const int n = numlist_reals(values, lo, hi, 0, 0, text, nullptr, flags, &work);
    if (n >= 0) return n;
    if (found > 0) g_parse.opt_marks[found - 1] = OPT_MATCHED;
    return -1;
}

// The word (tick, line, label) of an axis letter as a bare flag, or with
// 1 to 25 numbers.
void hist_axis_list(char letter, const char* word, int min_abbrev, int32_t* flag, int32_t* count,
                    double* values)
{
    char name[16];
    std::snprintf(name, sizeof name, "%c%s", letter, word);
    *count = 0;
    *flag = parse_opt_flag(&g_tok, &g_parse, name, min_abbrev, 0) == 1;
    if (*flag) return;
    char text[512];
    if (!parse_opt_text_short(min_abbrev, name, &g_tok, &g_parse, text, sizeof text)) return;
    const int found = parse_opt_last;
    if (!text[0]) return;
    const int n = hist_read_list(text, found, values, 1, G7_HIST_VALUES, 0);
    *count = n > 0 ? n : 0;
}

int g7_hist_axis_options(char letter, g7_hist_axis* axis)
{
    axis->labels_generated = axis->ticks_generated = 0;
    axis->scale[0] = axis->scale[1] = MISSING_DOT;
    char name[16];
    std::snprintf(name, sizeof name, "%cscale", letter);
    char text[512];
    if (parse_opt_text_short(2, name, &g_tok, &g_parse, text, sizeof text)) {
        const int found = parse_opt_last;
        if (text[0] && found > 0) {
            double v[2] = {MISSING_DOT, MISSING_DOT};
            const int n = hist_read_list(text, found, v, 1, 2, NUMLIST_MISSING_OK);
            if (n > 0 && n != 2) return rc_message(RC_SYNTAX);
            if (n == 2) {
                axis->scale_count = 2;
                axis->scale[0] = v[0];
                axis->scale[1] = v[1];
            }
        }
    }
    hist_axis_list(letter, "tick", 2, &axis->tick_flag, &axis->tick_count, axis->ticks);
    hist_axis_list(letter, "line", 3, &axis->line_flag, &axis->line_count, axis->lines);
    hist_axis_list(letter, "label", 3, &axis->label_flag, &axis->label_count, axis->labels);
    axis->used = axis->scale_count || axis->tick_flag || axis->line_flag || axis->label_flag ||
                 axis->tick_count || axis->line_count || axis->label_count;
    return 0;
}

// An integer option of minimum abbreviation 1: 0, or 198 out of lo..hi.
int g7_parse_int_option(int32_t* out, const char* name, int lo, int dflt, int hi)
{
    *out = parse_opt_int(&g_tok, &g_parse, name, 1, dflt);
    return parse_check_int_range(*out, name, hi, lo);
}

int g7_hist_options(g7_hist_state* s)
{
    const int nvars = g_parse.varlist_given ? g_parse.nvars : 0;
    if (nvars < 1) return rc_message(RC_TOO_FEW_VARS);
    if (nvars > 1) return rc_message(RC_TOO_MANY_VARS);
    s->var = g_parse.vars[0];
    s->junk = parse_opt_flag(&g_tok, &g_parse, "junk", 2, 1) == 1;
    s->log = parse_opt_flag(&g_tok, &g_parse, "log", 2, 0) == 1;
    if (parse_opt_flag(&g_tok, &g_parse, "freq", 1, 0) == 1) s->unit = G7_HIST_FREQ;
    else if (parse_opt_flag(&g_tok, &g_parse, "percent", 7, 0) == 1) s->unit = G7_HIST_PERCENT;
    if (const int rc = g7_parse_int_option(&s->nbins, "bin", 2, 5, G7_HIST_BINS)) return rc;
    s->by_var = parse_opt_by_var();
    s->bsize = 70;
    if (s->by_var) {
        int r = parse_opt_flag(&g_tok, &g_parse, "Rescale", 1, -1);
        if (r == -1) r = parse_opt_flag(&g_tok, &g_parse, "rescale", 1, 0);
        s->rescale = r == 1;
        const char* vl = ds_current->vlnames[s->by_var - 1];
        s->by_vlabel = vl[0] ? vlab_find(vl) : nullptr;
        s->totals = parse_opt_flag(&g_tok, &g_parse, "totals", 2, 0) == 1;
        s->accumulate = parse_opt_flag(&g_tok, &g_parse, "accumulate", 2, 0) == 1;
        if (const int rc = g7_parse_size_pct('b', &s->bsize, 70, 2)) return rc;
    }
    if (const int rc = g7_parse_int_option(&s->gap, "gap", 1, s->by_var ? 5 : 8, 10)) return rc;
    g7_parse_titles(&s->titles);
    for (int k = 0; k < 4; k++)
        if (const int rc = g7_hist_axis_options(HIST_LETTERS[k], &s->axes[k])) return rc;
    s->axes[G7_HIST_Y].used = s->axes[G7_HIST_X].used = 1;
    const int axis = parse_opt_flag(&g_tok, &g_parse, "axis", 2, -1);
    if (axis != -1) {
        s->axis_mode = axis == 1 ? 1 : 0;
    } else {
        const int dflt = s->axes[G7_HIST_T].used || s->axes[G7_HIST_R].used;
        s->axis_mode = parse_opt_flag(&g_tok, &g_parse, "border", 2, dflt) == 1 ? 2 : 1;
    }
    if (parse_opt_flag(&g_tok, &g_parse, "normal", 4, 0) == 1) {
        s->normal = 1;
    } else {
        char text[512];
        if (parse_opt_text_short(4, "normal", &g_tok, &g_parse, text, sizeof text)) {
            const int found = parse_opt_last;
            double v[2] = {0, 0};
            const int n = text[0] ? hist_read_list(text, found, v, 1, 2, 0) : 0;
            if (n > 0) {
                if (n != 2 || !(v[1] > 0)) return rc_invalid("normal");
                if (s->log) {
                    if (!(v[0] > 0)) return rc_invalid("normal");
                    s->mean = std::log(v[0]);
                    s->sd = v[1] / v[0];
                } else {
                    s->mean = v[0];
                    s->sd = v[1];
                }
                s->normal = 2;
            }
        }
    }
    if (s->normal) {
        if (const int rc = g7_parse_int_option(&s->density, "density", 1, 100, 300)) return rc;
    }
    if (const int rc = g7_parse_pen(s->pen, s->normal ? 2 : 1, 2)) return rc;
    s->shading = 1;
    if (const int rc = g7_parse_shading(&s->shading, 1)) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// Marks the usable observations of the command's range and finds their
// x range: 0 with some, -1 with none, 411 for a value not positive under
// log, or the pending Break code.
int g7_hist_mark_sample(g7_hist_state* s)
{
    s->xmin = MISSING_DOT;
    s->xmax = -MISSING_DOT;
    const bool weighted = g_parse.weight_type && g_parse.weight_prog;
    int64_t n = 0;
    for (int64_t i = g_parse.first_obs; i <= g_parse.last_obs; i++) {
        if (const int rc = poll_step()) return rc;
        int mark = 0;
        const double x = ds_get_num(i, ds_current, s->var);
        if (parse_obs_if_ok_ctx(&g_parse, i) && !is_missing(x)) {
            mark = 1;
            if (weighted) {
                const double w = expr_eval(&g_parse, g_parse.weight_prog, i);
                if (!(w > 0 && !is_missing(w))) mark = 0;
            }
        }
        if (mark) {
            if (s->log && !(x > 0)) return rc_message(RC_NONPOSITIVE);
            if (x < s->xmin) s->xmin = x;
            if (x > s->xmax) s->xmax = x;
            n++;
        }
        ds_put_num(mark, i, ds_current, s->mark_var);
    }
    return n > 0 ? 0 : -1;
}

int g7_hist_group_xrange(g7_hist_state* s)
{
    s->xmin = MISSING_DOT;
    s->xmax = -MISSING_DOT;
    for (int64_t i = s->first_obs; i <= s->last_obs; i++) {
        if (const int rc = poll_step()) return rc;
        if (ds_get_num(i, ds_current, s->mark_var) != 1) continue;
        const double x = ds_get_num(i, ds_current, s->var);
        if (x < s->xmin) s->xmin = x;
        if (x > s->xmax) s->xmax = x;
    }
    return 0;
}

void g7_hist_layout(g7_layout* layout, g7_hist_state* s)
{
    g7_layout_init(layout);
    layout->label_chars = s->gap;
    char* b2 = s->titles.text[g7_title_index(G7_BOTTOM, 1)];
    if (!b2[0]) g7_var_label_ts(0, HIST_LABEL_CHARS, b2);
    char* l1 = s->titles.text[g7_title_index(G7_LEFT, 0)];
    if (!l1[0])
        std::snprintf(l1, G7_TITLE_BYTES, "%s",
                      s->unit == G7_HIST_FREQ      ? "Frequency"
                      : s->unit == G7_HIST_PERCENT ? "Percent"
                                                   : "Fraction");
    for (int side = 0; side < G7_SIDES; side++)
        for (int j = 0; j < 2; j++)
            if (s->titles.text[g7_title_index(side, j)][0]) layout->used[side][j] = 1;
    layout->used[G7_BOTTOM][1] = 1;
    if (s->by_var) {
        layout->used[G7_BOTTOM][0] = 1;
        return;
    }
    for (int side = 0; side < G7_SIDES; side++) layout->used[side][4] = 1;
    layout->used[G7_TOP][2] = s->axes[G7_HIST_T].used ? 1 : 0;
    layout->used[G7_RIGHT][2] = s->axes[G7_HIST_R].used ? 1 : 0;
    layout->used[G7_BOTTOM][2] = 1;
    layout->used[G7_LEFT][2] = 1;
}

int g7_hist_titles(g7_hist_state* s, const g7_layout* layout)
{
    char* b1 = s->titles.text[g7_title_index(G7_BOTTOM, 0)];
    if (!b1[0] && s->by_var) {
        char label[HIST_BY_CHARS + 1];
        g7_var_label(s->by_var, label, HIST_BY_CHARS);
        std::snprintf(b1, G7_TITLE_BYTES, "Histograms by %s", label);
    }
    g7_place_titles(&s->titles, layout);
    for (int k = 0; k < 4; k++) s->outside[k] = 1;
    return g_break.pending;
}

void g7_hist_cell_layout(g7_layout* layout, const g7_hist_state* s)
{
    g7_layout_init(layout);
    layout->label_chars = s->gap;
    layout->used[G7_TOP][1] = 1;
    layout->size_pct[G7_TOP][1] = s->bsize;
    for (int side = 0; side < G7_SIDES; side++) layout->used[side][4] = 1;
    layout->used[G7_LEFT][2] = layout->used[G7_BOTTOM][2] = layout->used[G7_RIGHT][2] = 1;
    if (s->axes[G7_HIST_T].used) layout->used[G7_TOP][2] = 1;
    if (s->rescale) layout->used[G7_TOP][0] = 1;
}

int g7_hist_cell(g7_hist_state* s, const g7_region* region, g7_layout* layout)
{
    if (s->ngroups <= 1) return 0;
    g7_region cell;
    gph_g7_subregion(&cell, region, s->totals, s->group + 1, s->ngroups, s->outside);
    g7_hist_cell_layout(layout, s);
    g7_layout_compute(&cell, layout, g_set.textsize);
    char title[64];
    if (s->totals && s->group == s->ngroups - 1) std::snprintf(title, sizeof title, "Total");
    else g7_by_value_text(s->by_var, title, s->first_obs, s->by_vlabel != nullptr);
    gr_graph7_pen(1);
    gph_g7_place_title(&layout->strip[G7_TOP][1], title, -1);
    return g_break.pending;
}

// The grid position of value v on an axis side, or 0 when it has none.
int hist_axis_position(const g7_hist_state* s, const g7_layout* layout, int side, double v,
                       int32_t* pos)
{
    const g7_region& p = layout->plot;
    if (side == G7_LEFT || side == G7_RIGHT) {
        *pos = g7_grid_trunc(p.r1 + (v - s->ymin) * (double)(p.r0 - p.r1) / (s->ymax - s->ymin));
        return 1;
    }
    double lo = s->xmin, hi = s->xmax;
    if (s->log) {
        lo = lo > 0 ? std::log(lo) : MISSING_DOT;
        hi = hi > 0 ? std::log(hi) : MISSING_DOT;
        v = v > 0 ? std::log(v) : MISSING_DOT;
    }
    if (is_missing(lo) || is_missing(hi) || is_missing(v)) return 0;
    *pos = g7_grid_trunc(p.c0 + (v - lo) * (double)(p.c1 - p.c0) / (hi - lo));
    return 1;
}

void g7_hist_axis(const g7_hist_state* s, const g7_layout* layout, int side, int mirror, int kind)
{
    const struct g7_hist_axis& ax = s->axes[side];
    if (!ax.label_count && !ax.tick_count && !ax.line_count) return;
    const int vertical = side == G7_LEFT || side == G7_RIGHT;
    const int dir = side == G7_LEFT ? 1 : side == G7_RIGHT ? -1 : 0;
    const int rule = vertical ? 1 : 0;
    const char* varfmt = ds_current->formats[s->var - 1];
    char fmt[FMT_TEXT_BYTES];
    if (vertical) fmt_combine_formats("%8.0g", varfmt, fmt);
    else fmt_combine_formats_date("%8.0g", varfmt, fmt);
    vlab_block* label = nullptr;
    if (!vertical) {
        const char* vl = ds_current->vlnames[s->var - 1];
        label = vl[0] ? vlab_find(vl) : nullptr;
    }
    const g7_region* ticks = &layout->strip[side][4];
    const g7_region* mirrored = mirror >= 0 ? &layout->strip[mirror][4] : nullptr;
    const int show = !(kind == 3 && !s->outside[side]);
    int32_t pos;
    gr_graph7_pen(1);
    for (int i = 0; i < ax.label_count; i++) {
        if (!hist_axis_position(s, layout, side, ax.labels[i], &pos)) continue;
        if (show) {
            fmt_number_labeled(ax.labels[i], label, fmt);
            gph_g7_tick_label(&layout->strip[side][2], pos, dir);
        }
        gph_g7_rule(ticks, rule, pos);
        if (mirrored) gph_g7_rule(mirrored, rule, pos);
    }
    for (int i = 0; i < ax.tick_count; i++) {
        if (!hist_axis_position(s, layout, side, ax.ticks[i], &pos)) continue;
        gph_g7_rule(ticks, rule, pos);
        if (mirrored) gph_g7_rule(mirrored, rule, pos);
    }
    for (int i = 0; i < ax.line_count; i++)
        if (hist_axis_position(s, layout, side, ax.lines[i], &pos))
            gph_g7_rule(&layout->plot, rule, pos);
}

int g7_hist_axes(const g7_hist_state* s, const g7_layout* layout)
{
    const int kind = s->ngroups <= 1 ? 1 : s->rescale ? 2 : 3;
    int top = -1, right = -1;
    if (s->axis_mode == 2) {
        if (!s->axes[G7_HIST_T].used) top = G7_TOP;
        if (!s->axes[G7_HIST_R].used) right = G7_RIGHT;
    }
    g7_hist_axis(s, layout, G7_BOTTOM, top, kind);
    g7_hist_axis(s, layout, G7_TOP, -1, kind);
    g7_hist_axis(s, layout, G7_LEFT, right, kind);
    g7_hist_axis(s, layout, G7_RIGHT, -1, kind);
    return g_break.pending;
}

void g7_hist_frame(const g7_region* g, int mode)
{
    if (mode == 0 || g->r1 == g->r0 || g->c1 == g->c0) return;
    gr_graph7_pen(1);
    if (mode == 2) {
        gr_graph7_line(g->r0, g->c0, g->r0, g->c1);
        gr_graph7_line(g->r0, g->c1, g->r1, g->c1);
    }
    gr_graph7_line(g->r1, g->c1, g->r1, g->c0);
    gr_graph7_line(g->r1, g->c0, g->r0, g->c0);
}

int g7_hist_bars(const g7_hist_state* s, const g7_layout* layout)
{
    g7_hist_frame(&layout->inner, s->axis_mode);
    if (s->total == 0) return 0;
    const g7_region& p = layout->plot;
    const double ay = (double)(p.r1 - p.r0) / (s->ymin - s->ymax);
    const double by = p.r1 - s->ymin * ay;
    double a, b;
    g7_hist_bin_ends(s, &a, &b);
    const double ax = (double)(p.c1 - p.c0) / (b - a);
    const double bx = p.c0 - a * ax;
    gr_graph7_pen(s->pen[0]);
    for (int k = 0; k < s->nbins; k++) {
        if (!(s->count[k] > 0)) continue;
        if (const int rc = poll_step()) return rc;
        const double left = s->xstart + k * s->binwidth;
        const int32_t c0 = g7_grid_trunc(ax * left + bx);
        const int32_t c1 = g7_grid_trunc(ax * (left + s->binwidth) + bx);
        gr_graph7_box(s->shading, g7_grid_trunc(ay * s->count[k] + by), c0, g7_grid_trunc(by), c1);
    }
    if (s->normal == 0 || !(s->sd > 0)) return g_break.pending;
    gr_graph7_pen(s->pen[1]);
    const double step = (b - a) / s->density;
    double prev_r = 0, prev_c = 0;
    int i = 0;
    for (double u = a; u <= b; u = a + (++i) * step) {
        double r = g7_grid_trunc(ay * g7_hist_curve_height(s, u) + by);
        if (r < -1000) r = -1000;
        const double c = g7_grid_trunc(ax * u + bx);
        if (i > 0) gdi_line_user(prev_c, prev_r, c, r);
        prev_r = r;
        prev_c = c;
    }
    return g_break.pending;
}

int g7_hist_draw_cell(const g7_region* region, g7_layout* layout, g7_hist_state* s)
{
    if (const int rc = g7_hist_cell(s, region, layout)) return rc;
    if (const int rc = g7_hist_axes(s, layout)) return rc;
    return g7_hist_bars(s, layout);
}

void g7_hist_results(const g7_hist_state* s, const g7_region* region, const g7_region* main)
{
    res_clear_r_all();
    g7_set_gbox(region);
    g7_set_dbox(main);
    const g7_region& p = *main;
    const double ay = (double)(p.r0 - p.r1) / (s->ymax - s->ymin);
    const double ax = (double)(p.c1 - p.c0) / (s->xmax - s->xmin);
    const double values[8] = {s->ymin, s->ymax, s->xmin, s->xmax, ay, p.r1 - s->ymin * ay,
                              ax, p.c0 - s->xmin * ax};
    static const char* const names[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    for (int i = 0; i < 8; i++) {
        res_set_r_scalar(values[i], names[i], RES_VISIBLE);
        res_legacy[i + 1] = values[i];
    }
}

// The groups drawn and the whole graph; rc of the first failure.
int hist_draw(g7_hist_state* s, const int64_t* firsts, const int64_t* lasts, g7_layout* layout,
              const g7_region* main)
{
    auto select = [&](int g) {
        s->group = g;
        s->first_obs = firsts[g];
        s->last_obs = lasts[g];
    };
    if (s->rescale) {
        for (int g = 0; g < s->ngroups; g++) {
            select(g);
            if (const int rc = g7_hist_group_xrange(s)) return rc;
            g7_hist_axis_pair(s, 0);
            s->ymax = 0;
            if (const int rc = g7_hist_bins(s)) return rc;
            g7_hist_axis_pair(s, 1);
            if (const int rc = g7_hist_draw_cell(main, layout, s)) return rc;
        }
        return 0;
    }
    g7_hist_axis_pair(s, 0);
    s->ymax = 0;
    for (int g = 0; g < s->ngroups; g++) {
        select(g);
        if (const int rc = g7_hist_bins(s)) return rc;
    }
    g7_hist_axis_pair(s, 1);
    for (int g = 0; g < s->ngroups; g++) {
        select(g);
        if (s->ngroups >= 2) {
            if (const int rc = g7_hist_bins(s)) return rc;
        }
        if (const int rc = g7_hist_draw_cell(main, layout, s)) return rc;
    }
    return 0;
}

}  // namespace

int graph7_histogram()
{
    g7_region region{}, note{};
    int given = 0;
    if (const int rc = g7_bbox_option(&region, &note, &given)) return rc;
    static g7_hist_state s;
    s = g7_hist_state{};
    if (const int rc = g7_hist_options(&s)) return rc;
    s.mark_var = ds_nvars() - 1;

    static int64_t firsts[G7_HIST_GROUPS + 1], lasts[G7_HIST_GROUPS + 1];
    int n = cmd_by_next_group(g_parse.first_obs, s.by_var, firsts, lasts, g_parse.last_obs,
                              G7_HIST_GROUPS);
    if (n < 0) return rc_message(-n);
    if (n == 0) return 0;
    if (n == 1) {
        s.totals = 0;
        s.by_var = 0;
    } else if (s.totals) {
        if (n >= G7_HIST_GROUPS) return rc_message(RC_TOO_MANY_VALUES);
        firsts[n] = g_parse.first_obs;
        lasts[n] = g_parse.last_obs;
        n++;
    }
    if (s.accumulate)
        for (int g = 0; g < n; g++) firsts[g] = g_parse.first_obs;
    s.ngroups = n;

    const int marked = g7_hist_mark_sample(&s);
    if (marked > 0) return marked;
    if (marked < 0) return 0;

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    gr_graph7_pen(1);
    g7_layout layout;
    g7_hist_layout(&layout, &s);
    g7_layout_compute(&region, &layout, g_set.textsize);
    int rc = g7_hist_titles(&s, &layout);
    const g7_region main = layout.plot;
    if (rc == 0) rc = hist_draw(&s, firsts, lasts, &layout, &main);
    if (const int end = g7_graph_finish(began, rc)) return end;
    g7_hist_results(&s, &region, &main);
    return g_break.pending;
}
