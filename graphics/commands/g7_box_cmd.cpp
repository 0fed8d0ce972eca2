// The box chart of graph7: reads the options and the groups of the command,
// counts the usable observations of every box, computes the y range, lays
// out the margins and draws the y axis, the key of the variables, the group
// labels, one box plot per variable and group with its outside values, then
// leaves the graph box and the axis transform as results.
#include "graphics/commands/g7_box_cmd.h"

#include <cstdio>

#include "graphics/commands/g7_bar_cmd.h"
#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/oldgraph/g7_bar.h"
#include "graphics/render/oldgraph/g7_box.h"
#include "graphics/render/oldgraph/g7_boxstats.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/by_groups.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int BOX_KEY_WIDTH = 570;  // columns of the miniature box of a key entry
constexpr int BOX_LABEL_CHARS = 32;
constexpr int BOX_SYMBOL_LARGE_CIRCLE = 1;

int g7_box_options(g7_box_state* s)
{
    g7_bar_state& c = s->cat;
    const int nvars = g_parse.varlist_given ? g_parse.nvars : 0;
    if (nvars > G7_BOX_VARS) return rc_message(RC_TOO_MANY_VARS);
    if (nvars < 1) return rc_message(RC_TOO_FEW_VARS);
    c.by_var = parse_opt_by_var();
    if (c.by_var) {
        c.accumulate = parse_opt_flag(&g_tok, &g_parse, "accumulate", 2, 0) == 1;
        c.totals = parse_opt_flag(&g_tok, &g_parse, "totals", 1, 0) == 1;
    }
    c.axis = parse_opt_flag(&g_tok, &g_parse, "axis", 2, 1) == 1;
    s->vwidth = parse_opt_flag(&g_tok, &g_parse, "vwidth", 1, 0) == 1;
    if (s->vwidth) s->root = parse_opt_flag(&g_tok, &g_parse, "root", 1, 0) == 1;
    s->jitter = parse_opt_flag(&g_tok, &g_parse, "jitter", 1, 0) == 1;
    s->symbol.code = BOX_SYMBOL_LARGE_CIRCLE;
    if (const int rc = g7_parse_symbol(&s->symbol, 1)) return rc;
    if (const int rc = g7_parse_trim(&s->trim)) return rc;
    if (const int rc = g7_parse_size_pct('p', &s->psize, 50, 2)) return rc;
    g7_parse_titles(&c.titles);
    if (const int rc = g7_parse_pen(c.pen, nvars, 2)) return rc;
    c.gap = parse_opt_int(&g_tok, &g_parse, "gap", 1, 8);
    if (const int rc = parse_check_int_range(c.gap, "gap", 10, 1)) return rc;
    c.alt = parse_opt_flag(&g_tok, &g_parse, "alt", 2, -1);

    if (const int rc = g7_parse_yaxis(&c.yaxis)) return rc;
    return parse_opts_unused(&g_tok, &g_parse);
}

// The margins of the bar chart; the plot region then spans the inner
// region's columns and keeps its inset rows.
void g7_box_layout(g7_layout* layout, const g7_box_state* s, int nvars, const g7_region* region)
{
    const g7_bar_state& c = s->cat;
    g7_layout_init(layout);
    for (int side = 0; side < G7_SIDES; side++)
        for (int j = 0; j < 2; j++)
            if (c.titles.text[g7_title_index(side, j)][0]) layout->used[side][j] = 1;
    layout->used[G7_TOP][1] = 1;
    layout->used[G7_LEFT][2] = 1;
    layout->used[G7_LEFT][4] = 1;
    layout->used[G7_BOTTOM][2] = 1;
    if (nvars > 2) layout->used[G7_TOP][0] = 1;
    if (c.alt) layout->used[G7_BOTTOM][1] = 1;
    layout->label_chars = c.gap;
    g7_layout_compute(region, layout, g_set.textsize);
    layout->plot.c0 = layout->inner.c0;
    layout->plot.c1 = layout->inner.c1;
}

// The row of text centred in a strip.
int32_t box_text_row(const g7_region* strip)
{
    return strip->r1 - (int32_t)(((int64_t)strip->th * 430 / 1000 + 1) / 2);
}

// The y axis, the y lines and the key of the variables, each entry a
// miniature box plot.
void g7_box_axes(const g7_box_state* s, const g7_layout* layout, int nvars)
{
    const g7_bar_state& c = s->cat;
    const g7_region& in = layout->inner;
    const g7_region& plot = layout->plot;
    g7_place_titles(&c.titles, layout);
    gr_graph7_pen(1);
    if (c.axis) {
        gr_graph7_line(plot.r0, in.c0, in.r1, in.c0);
        gr_graph7_line(in.r1, in.c0, in.r1, in.c1);
    }
    const g7_yaxis& y = c.yaxis;
    const g7_region* ticks = &layout->strip[G7_LEFT][4];
    for (int i = 0; i < y.tick_count; i++) gph_g7_rule(ticks, 1, g7_bar_row(&c, y.ticks[i]));
    for (int i = 0; i < y.label_count; i++) {
        const int32_t row = g7_bar_row(&c, y.labels[i]);
        fmt_format_number("%8.0g", y.labels[i]);
        gph_g7_rule(ticks, 1, row);
        gph_g7_tick_label(&layout->strip[G7_LEFT][2], row, 1);
    }
    for (int i = 0; i < y.line_count; i++) gph_g7_rule(&plot, 1, g7_bar_row(&c, y.lines[i]));

    if (c.titles.text[g7_title_index(G7_TOP, 1)][0]) return;
    if (nvars > 2 && c.titles.text[g7_title_index(G7_TOP, 0)][0]) return;
    const int k = nvars > 4 ? 3 : 2;
    const g7_region& first = layout->strip[G7_TOP][nvars > 2 ? 0 : 1];
    const int32_t w = (first.c1 - first.c0) / k;
    for (int i = 0; i < nvars; i++) {
        const g7_region& row = i < k ? first : layout->strip[G7_TOP][1];
        const int32_t left = row.c0 + (i < k ? i : i - k) * w;
        gr_graph7_pen(c.pen[i]);
        g7_plot key{};
        key.ymin = 0;
        key.ymax = 100;
        key.region = row;
        key.region.c0 = left;
        key.region.c1 = left + BOX_KEY_WIDTH;
        double summary[G7_SUMMARY_VALUES] = {0, 25, 50, 75, 100};
        g7_axis_boxplot(&g_parse, &key, 0, summary);
        gr_graph7_pen(1);
        char label[BOX_LABEL_CHARS + 8];
        char text[BOX_LABEL_CHARS + 10];
        g7_var_label_ts(i, BOX_LABEL_CHARS, label);
        std::snprintf(text, sizeof text, " %s", label);
        g_graph7.text_height = row.th;
        gr_graph7_text(-1, text, box_text_row(&row), left + BOX_KEY_WIDTH, 0);
    }
}

// The boxes of every group: 0, 1 after a failing box glyph, or the Break code.
int g7_box_draw(g7_box_state* s, const g7_layout* layout, int nvars, const int64_t* firsts,
                const int64_t* lasts, double (*summaries)[G7_SUMMARY_VALUES])
{
    g7_bar_state& c = s->cat;
    const g7_region& plot = layout->plot;
    const g7_box_geometry geo = g7_box_columns(plot.c0, plot.c1, c.ngroups, nvars);
    g7_plot req{};
    req.ymin = c.ymin;
    req.ymax = c.ymax;
    req.region = plot;
    gph_g7_scale_text(&req.region, s->psize);
    req.symbol = s->symbol;
    req.trim = s->trim;
    req.psize = 100;
    int32_t left = plot.c0;
    for (int g = 0; g < c.ngroups; g++) {
        int32_t sum = 0;
        for (int v = 0; v < nvars; v++) sum += s->width_pct[g * nvars + v];
        c.cell = plot;
        c.cell.c0 = left;
        c.cell.c1 = g7_box_cell_right(&geo, left, sum / nvars);
        left = c.cell.c1;
        g7_cat_group_label(&s->cat, layout, g, firsts[g]);
        int32_t x = c.cell.c0 + geo.half / 2;
        req.first_obs = (int32_t)(c.accumulate ? firsts[0] : firsts[g]);
        req.last_obs = (int32_t)lasts[g];
        for (int v = 0; v < nvars; v++) {
            if (const int rc = poll_step()) return rc;
            const int b = g * nvars + v;
            x += geo.gap2 / 2;
            const int32_t width = g7_box_width(&geo, s->width_pct[b]);
            if (width > 0) {
                const int32_t x0 = x;
                x += width;
                if (!s->empty[b]) {
                    gr_graph7_pen(c.pen[v]);
                    req.region.c0 = x0;
                    req.region.c1 = x0 + width;
                    req.y_var = g_parse.vars[v];
                    req.order_var = 0;
                    if (g7_axis_boxplot(&g_parse, &req, 0, summaries[b])) return 1;
                    if (const int rc = g7_box_outside_values(&g_parse, &req, s, summaries[b]))
                        return rc;
                }
            }
            x += geo.gap2 / 2;
        }
    }
    return g_break.pending;
}

void g7_box_results(const g7_box_state* s, const g7_region* region)
{
    const g7_bar_state& c = s->cat;
    res_clear_r_all();
    g7_set_gbox(region);
    const double values[4] = {c.ymin, c.ymax, c.slope, c.intercept};
    static const char* const names[4] = {"ymin", "ymax", "ay", "by"};
    for (int i = 0; i < 4; i++) {
        res_set_r_scalar(values[i], names[i], RES_VISIBLE);
        res_legacy[i + 1] = values[i];
    }
}

}  // namespace

int graph7_box()
{
    g7_region region{}, note{};
    int given = 0;
    if (const int rc = g7_bbox_option(&region, &note, &given)) return rc;
    static g7_box_state s;
    s = g7_box_state{};
    if (const int rc = g7_box_options(&s)) return rc;
    g7_bar_state& c = s.cat;
    const int nvars = g_parse.nvars;

    int64_t firsts[G7_BAR_GROUPS + 1], lasts[G7_BAR_GROUPS + 1];
    const int n = g7_cat_groups(&c, firsts, lasts);
    if (n <= 0) return -n;
    s.nboxes = n * nvars;
    if (s.nboxes > G7_BOX_MAX) return rc_message(RC_TOO_MANY_VALUES);
    if (c.alt == -1) c.alt = n > 7 ? 1 : 0;

    if (const int rc = g7_box_counts(&s, nvars, g_parse.vars, firsts, lasts)) return rc_message(rc);
    static double summaries[G7_BOX_MAX][G7_SUMMARY_VALUES];
    for (int b = 0; b < s.nboxes; b++) summaries[b][0] = MISSING_DOT;
    g7_box_yscale(&s);

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    g7_layout layout;
    g7_box_layout(&layout, &s, nvars, &region);
    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    const g7_region& plot = layout.plot;
    c.slope = (double)(plot.r1 - plot.r0) / (c.ymin - c.ymax);
    c.intercept = plot.r1 - c.ymin * c.slope;
    g7_box_axes(&s, &layout, nvars);
    const int rc = g7_box_draw(&s, &layout, nvars, firsts, lasts, summaries);
    if (const int end = g7_graph_finish(began, rc)) return end;
    g7_box_results(&s, &region);
    return g_break.pending;
}
