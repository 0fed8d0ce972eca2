// graph7, twoway: reads the options and the groups of the command, computes
// the scales, lays out the graph and its by() cells, and draws every y
// variable against x with the point plotter, the axes and keys around them.
#include "graphics/commands/g7_twoway_cmd.h"

#include <cstdio>
#include <cstring>

#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/g7_twaxes_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/oldgraph/g7_boxstats.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/g7_textplot.h"
#include "graphics/render/oldgraph/g7_twoway.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/numlist.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vlab.h"
#include "kernel/lang/by_groups.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr int G7_TW_GROUPS = 400;  // by() groups at most
// Indexed by side number, so the order must follow the side constants. The letter begins the names
// of the side's options, as in xlog or yscale.
constexpr char AXIS_LETTERS[G7_SIDES] = {'t', 'y', 'x', 'r'};

// Here lo and hi are the limits, while min is the shortest abbreviation of the name. The default
// passes through the same range check, and *out is written only when the value is accepted.
int tw_int_opt(const char* name, int32_t* out, int lo, int dflt, int min, int hi)
{
    const int v = parse_opt_int(&g_tok, &g_parse, name, min, dflt);
    if (const int rc = parse_check_int_range(v, name, hi, lo)) return rc;
    *out = v;
    return 0;
}

// The numlist of the option just found (text) into values (lo..hi numbers):
// the count, or 0 with the option marked incorrectly specified.
int tw_read_list(const char* text, int found, double* values, int lo, int hi, int flags)
{
    tok_state work;
    const int n = numlist_reals(values, lo, hi, 0, 0, text, nullptr, flags, &work);
    if (n >= 0) return n;
    // The caller sees just an empty list; the failure itself travels in the option's mark.
    // Positions count from 1, hence the index one lower.
    if (found > 0) g_parse.opt_marks[found - 1] = OPT_MATCHED;
    return 0;
}

// <letter><word> as a bare flag or with 1 to 25 numbers.
void tw_axis_list(char letter, const char* word, int min, uint8_t* flag, int32_t* count,
                  double* values)
{
    // The letter x and the word "tick" make the option name "xtick".
    char name[16];
    std::snprintf(name, sizeof name, "%c%s", letter, word);
    *count = 0;
    *flag = parse_opt_flag(&g_tok, &g_parse, name, min, 0) == 1;
    // The bare flag wins: the count stays 0 and no list is looked for.
    if (*flag) return;
    char text[512];
    if (!parse_opt_text_short(min, name, &g_tok, &g_parse, text, sizeof text)) return;
    // The position of the option just matched, which tw_read_list needs to mark a bad list.
    const int found = parse_opt_last;
    if (text[0]) *count = tw_read_list(text, found, values, 1, G7_AXIS_VALUES, 0);
}

// The options of axis side s: 0 or 198.
int g7_tw_axis_options(g7_twoway_opts* o, int s)
{
    // Relies on nscales as set from rescale, so g7_tw_options must settle that before it comes
    // here.
    g7_axis& a = o->axes[s];
    const char c = AXIS_LETTERS[s];
    char name[16];
    std::snprintf(name, sizeof name, "%creverse", c);
    a.is_reversed = parse_opt_flag(&g_tok, &g_parse, name, 2, 0) == 1;
    std::snprintf(name, sizeof name, "%clog", c);
    a.is_log = parse_opt_flag(&g_tok, &g_parse, name, 3, 0) == 1;
    a.used = a.is_reversed || a.is_log;
    // Three y variables with rescale give three scales, and then the left and right sides have no
    // axis. Their scale, tick, line and label options are not looked up.
    if ((s == G7_LEFT || s == G7_RIGHT) && o->nscales > 2) return 0;
    std::snprintf(name, sizeof name, "%cscale", c);
    char text[512];
    if (parse_opt_text_short(2, name, &g_tok, &g_parse, text, sizeof text)) {
        const int found = parse_opt_last;
        if (text[0] && found > 0) {
            double v[2] = {MISSING_DOT, MISSING_DOT};
            const int n = tw_read_list(text, found, v, 1, 2, NUMLIST_MISSING_OK);
            // One number alone is an error. A count of 0 comes from a list that could not be read
            // and leaves the scale unset, and either of the two numbers may be missing.
            if (n != 0 && n != 2) return rc_message(RC_SYNTAX);
            a.nscale = n;
            a.scale_values[0] = v[0];
            a.scale_values[1] = v[1];
        }
    }
    tw_axis_list(c, "tick", 2, &a.tick_flag, &a.ntick, a.tick_values);
    tw_axis_list(c, "line", 3, &a.line_flag, &a.nline, a.line_values);
    tw_axis_list(c, "label", 3, &a.label_flag, &a.nlabel, a.label_values);
    // Any of these options is enough to bring the axis into use.
    if (a.nscale || a.tick_flag || a.ntick || a.line_flag || a.nline || a.label_flag || a.nlabel)
        a.used = 1;
    return 0;
}

// The value label attached to variable v, or null when the variable names none.
vlab_block* tw_value_label(int v)
{
    const char* vl = ds_current->vlnames[v - 1];
    return vl[0] ? vlab_find(vl) : nullptr;
}

// Fills o from the varlist and the options. The order matters: rescale sets nscales before the
// axis options depend on it, by() comes before the defaults of gap() and the markers, and
// connect() and symbol() come before the pens and symbols are copied between paired variables.
// Returns 0 or a return code.
int g7_tw_options(g7_twoway_opts* o)
{
    const int nvars = g_parse.varlist_given ? g_parse.nvars : 0;
    o->ny = nvars - 1;
    if (o->ny < 1) return rc_message(RC_TOO_FEW_VARS);
    if (o->ny > G7_TW_VARS) return rc_message(RC_TOO_MANY_VARS);
    // The last variable is x and those before it are y: for "a b c" ny is 2, a and b are y, and
    // vars[2] is c.
    const int xv = g_parse.vars[o->ny], yv = g_parse.vars[0];
    fmt_combine_formats("%8.0g", ds_current->formats[xv - 1], o->x_format);
    fmt_combine_formats("%8.0g", ds_current->formats[yv - 1], o->y_format);
    o->x_label = tw_value_label(xv);
    o->y_label = tw_value_label(yv);

    o->junk = parse_opt_flag(&g_tok, &g_parse, "junk", 2, 1) == 1;
    o->rescale = parse_opt_flag(&g_tok, &g_parse, "rescale", 1, 0) == 1;
    // With rescale each y variable has a scale of its own; otherwise they share one.
    o->nscales = o->rescale ? o->ny : 1;
    o->sort = parse_opt_flag(&g_tok, &g_parse, "sort", 2, 0) == 1;
    // The box plots are offered for a single y variable; with more, rbox and box stay unread.
    if (o->ny == 1) {
        o->rbox = parse_opt_flag(&g_tok, &g_parse, "rbox", 1, 0) == 1;
        o->box = parse_opt_flag(&g_tok, &g_parse, "box", 3, 0) == 1;
    }
    if (const int rc = tw_int_opt("jitter", &o->jitter, 0, 0, 1, 30)) return rc;
    o->rug = parse_opt_flag(&g_tok, &g_parse, "oneway", 1, 0) == 1;
    int has_bands = 0;
    if (const int rc = g7_parse_connect(o->connects, G7_TW_VARS, o->ny, &has_bands)) return rc;
    // Median and spline connections put the sample in x order even when sort was not given.
    for (int i = 0; i < o->ny; i++)
        if (o->connects[i].code == G7_CONNECT_MEDIAN || o->connects[i].code == G7_CONNECT_SPLINE)
            o->sort = 1;
    if (const int rc = tw_int_opt("bands", &o->bands, 3, 200, 2, G7_MAX_BANDS)) return rc;
    if (const int rc = tw_int_opt("density", &o->density, 1, 5, 1, 300)) return rc;
    o->by_var = parse_opt_by_var();
    if (const int rc = tw_int_opt("gap", &o->gap, 1, o->by_var ? 5 : 8, 1, 10)) return rc;

    if (o->by_var) {
        // Not the same option as rescale above: with a capital R the scales are computed anew for
        // each by() group.
        o->Rescale = parse_opt_flag(&g_tok, &g_parse, "Rescale", 1, 0) == 1;
        o->by_label = tw_value_label(o->by_var);
        o->total = parse_opt_flag(&g_tok, &g_parse, "total", 2, 0) == 1;
        o->accumulate = parse_opt_flag(&g_tok, &g_parse, "accumulate", 2, 0) == 1;
        if (const int rc = g7_parse_size_pct('b', &o->bsize, 70, 2)) return rc;
        // These codes must be set before g7_parse_symbol, which keeps the caller's codes in the
        // first three records.
        o->symbols[0].code = 4;
        o->symbols[1].code = 6;
        o->symbols[2].code = 5;
    } else {
        o->symbols[0].code = 1;
        o->symbols[1].code = 3;
        o->symbols[2].code = 2;
    }
    if (const int rc = g7_parse_symbol(o->symbols, G7_TW_VARS)) return rc;
    if (const int rc = g7_parse_size_pct('p', &o->psize, 100, 2)) return rc;
    // Marker text is 48 percent of psize(): 100 gives 48 and 150 gives 72.
    o->marker_text_pct = g7_round((int64_t)o->psize * 48, 100);
    if (const int rc = g7_parse_trim(&o->trim)) return rc;
    g7_parse_titles(&o->titles);

    for (int s = 0; s < G7_SIDES; s++)
        if (const int rc = g7_tw_axis_options(o, s)) return rc;
    g7_axis* A = o->axes;
    // Top and bottom both belong to x, so the top follows the bottom's log setting.
    A[G7_TOP].is_log = A[G7_BOTTOM].is_log;
    A[G7_BOTTOM].used = 1;
    // A right scale of its own makes two y scales. It cannot reduce a larger number, because
    // rscale() is not read when there are more than two.
    if (A[G7_RIGHT].nscale == 2) o->nscales = 2;
    if (o->nscales <= 2) A[G7_LEFT].used = 1;
    // The right side keeps its own log setting only when there are exactly two scales.
    if (o->nscales == 1 || o->nscales > 2) A[G7_RIGHT].is_log = A[G7_LEFT].is_log;
    if (o->nscales == 2 && o->rescale) A[G7_RIGHT].used = 1;

    // The default -1 tells an absent option from the flag (1) and its negation (0). Only when it
    // is absent is border looked up.
    const int axis = parse_opt_flag(&g_tok, &g_parse, "axis", 2, -1);
    if (axis == 0) o->axis_mode = G7_AXIS_NONE;
    else if (axis == 1) o->axis_mode = G7_AXIS_LINES;
    else {
        // A right or top axis in use makes the border the default.
        const int dflt = A[G7_RIGHT].used || A[G7_TOP].used;
        o->axis_mode = parse_opt_flag(&g_tok, &g_parse, "border", 2, dflt) == 1 ? G7_AXIS_BORDER
                                                                              : G7_AXIS_LINES;
    }
    static const char* const key_names[G7_TW_KEYS] = {"key1", "key2", "key3", "key4"};
    for (int k = 0; k < G7_TW_KEYS; k++)
        if (const int rc = g7_tw_key_option(&o->keys[k], key_names[k])) return rc;
    if (const int rc = g7_parse_pen(o->pens, o->ny, 2)) return rc;
    // Spike and capped connections join a variable to the next one, which therefore takes over its
    // pen and symbol. With three y variables, pens 2, 3, 4 and a spike on the first, the pens
    // become 2, 2, 4. The last y variable has no partner, so the loop stops before it.
    for (int i = 0; i + 1 < o->ny; i++) {
        const int c = o->connects[i].code;
        if (c == G7_CONNECT_SPIKE || c == G7_CONNECT_CAPPED) {
            o->pens[i + 1] = o->pens[i];
            o->symbols[i + 1] = o->symbols[i];
        }
    }
    return parse_opts_unused(&g_tok, &g_parse);
}

// The value callback for g7_data_ranges. A string variable gives missing and is never read as a
// number.
double tw_value(int64_t obs, int var)
{
    if (ds_current->types[var - 1] <= ST_STR_MAX) return MISSING_DOT;
    return ds_get_num(obs, ds_current, var);
}

// The matching callback for the if condition.
bool tw_keep(int64_t obs) { return parse_obs_if_ok(obs) != 0; }

// The data ranges over first..last and the scales from them: 0, 411 after
// its message, or the Break code.
int g7_tw_group_scales(g7_twoway_opts* o, int64_t first, int64_t last)
{
    const g7_data_source src = {tw_value, tw_keep};
    if (const int rc = g7_data_ranges(&src, first, last, g_parse.vars, o->ny, o->ymin, o->ymax,
                                      &o->xmin, &o->xmax))
        return rc;
    // With one scale all y variables get a common range; otherwise each keeps its own.
    if (o->nscales == 1) g7_common_range(o->ymin, o->ymax, o->ny);
    else g7_fix_ranges(o->ymin, o->ymax, o->ny);
    const int rc = g7_tw_scales(o);
    return rc ? rc_message(rc) : 0;
}

// The whole-graph layout from the region.
void g7_tw_layout(g7_twoway_opts* o, const g7_region* region, g7_layout* layout)
{
    g7_layout_init(layout);
    char* b2 = o->titles.text[g7_title_index(G7_BOTTOM, 1)];
    // The defaults are written into the options themselves, since g7_tw_decorate later places the
    // titles from there. Index ny is the x variable.
    if (!b2[0]) g7_var_label_ts(o->ny, 32, b2);
    const int tv = g7_tw_title_var(o);
    char* l1 = o->titles.text[g7_title_index(G7_LEFT, 0)];
    char* r1 = o->titles.text[g7_title_index(G7_RIGHT, 0)];
    if (tv >= 0 && !l1[0]) g7_var_label_ts(tv, 32, l1);
    // With two scales the right side belongs to the second y variable.
    if (tv >= 0 && o->nscales == 2 && !r1[0] && o->ny > 1) g7_var_label_ts(1, 32, r1);
    g7_tw_layout_used(o, layout);
    g7_layout_compute(region, layout, g_set.textsize);
}

// Draws the variables of one cell (layout) over first..last: 0 or a code.
int g7_tw_draw_cell(g7_twoway_opts* o, const g7_layout* layout, int64_t first, int64_t last)
{
    // A reference to the plot in o, so the weight range set earlier is still in it, and what the
    // last cell leaves behind is what g7_tw_results reports.
    g7_plot& p = o->plot;
    p.region = layout->plot;
    gph_g7_scale_text(&p.region, o->marker_text_pct);
    // The rug uses strip 4 of the top and right sides, and the box plots further down use strip 3.
    p.rug_top_r0 = layout->strip[G7_TOP][4].r0;
    p.rug_top_r1 = layout->strip[G7_TOP][4].r1;
    p.rug_right_c0 = layout->strip[G7_RIGHT][4].c0;
    p.rug_right_c1 = layout->strip[G7_RIGHT][4].c1;
    g7_tw_frame(&layout->inner, o->axis_mode);
    const int xv = g_parse.vars[o->ny];
    // Zero means the observations are taken in their stored order.
    p.order_var = 0;
    if (o->sort) {
        // The order goes into the variable number just past the kept variables, and each cell uses
        // that same number again.
        p.order_var = ds_kept_vars + 1;
        // the sample end is kept for the box plots of x that reuse this order
        if (const int rc = g7_sort_sample(&g_parse, xv, p.order_var, first, last,
                                          o->rbox ? g_parse.vars[0] : 0))
            return rc;
    }
    p.first_obs = (int32_t)first;
    p.last_obs = (int32_t)last;
    p.x_var = xv;
    p.x_index = o->ny;
    p.xmin = o->xmin;
    p.xmax = o->xmax;
    p.jitter = o->jitter;
    p.rug = o->rug;
    p.density = o->density;
    p.bands = o->bands;
    p.trim = o->trim;
    p.psize = o->psize;
    p.x_log = o->axes[G7_BOTTOM].is_log;
    for (int i = 0; i < o->ny; i++) {
        p.y_var = g_parse.vars[i];
        // For the last y variable this is x, which follows it in the list, so the index stays
        // inside the varlist.
        p.y2_var = g_parse.vars[i + 1];
        p.ymin = o->ymin[i];
        p.ymax = o->ymax[i];
        p.connect = o->connects[i];
        p.pen = o->pens[i];
        p.symbol = o->symbols[i];
        // With two scales the first y variable goes by the left axis and the others by the right.
        p.y_log = i > 0 && o->nscales == 2 ? o->axes[G7_RIGHT].is_log : o->axes[G7_LEFT].is_log;
        if (const int rc = g7_plot_points(&g_parse, &p)) return rc;
    }
    double ysum[G7_SUMMARY_VALUES], xsum[G7_SUMMARY_VALUES];
    // Without rbox the two axis box plots below receive these arrays with all values missing.
    for (int k = 0; k < G7_SUMMARY_VALUES; k++) ysum[k] = xsum[k] = MISSING_DOT;
    if (o->rbox) {
        gr_graph7_pen(2);
        if (const int rc = g7_cross_boxplot(&g_parse, &p, ysum, xsum)) return rc;
    }
    if (o->box) {
        gr_graph7_pen(2);
        // The box plots work on a copy, because p.region is reported later as r(dbox).
        g7_plot q = p;
        q.pen = 2;
        q.region.r0 = layout->strip[G7_TOP][3].r0;
        q.region.r1 = layout->strip[G7_TOP][3].r1;
        if (const int rc = g7_axis_boxplot(&g_parse, &q, 1, xsum)) return rc;
        // Starting again from p brings back the rows of the plot; this box takes its columns from
        // the right strip.
        q = p;
        q.pen = 2;
        q.region.c0 = layout->strip[G7_RIGHT][3].c0;
        q.region.c1 = layout->strip[G7_RIGHT][3].c1;
        if (const int rc = g7_axis_boxplot(&g_parse, &q, 0, ysum)) return rc;
    }
    return g_break.pending;
}

// Reports the scales of the last y variable in the last cell drawn, together with the region of
// the whole graph and that of the last plot.
void g7_tw_results(const g7_plot* p, const g7_region* region)
{
    res_clear_r_all();
    for (double& v : res_legacy) v = MISSING_DOT;
    g7_set_gbox(region);
    g7_set_dbox(&p->region);
    const double values[8] = {p->ymin, p->ymax, p->xmin, p->xmax, p->ay, p->by, p->ax, p->bx};
    static const char* const names[8] = {"ymin", "ymax", "xmin", "xmax", "ay", "by", "ax", "bx"};
    for (int i = 0; i < 8; i++) {
        res_set_r_scalar(values[i], names[i], RES_VISIBLE);
        // The legacy slots used are 1 to 8, ymin in 1 and bx in 8; slot 0 stays missing.
        res_legacy[i + 1] = values[i];
    }
}

}  // namespace

int graph7_twoway()
{
    g7_region region{}, note{};
    int given = 0;
    if (const int rc = g7_bbox_option(&region, &note, &given)) return rc;
    static g7_twoway_opts o;
    // The options are static and keep the values of the previous command, so they are reset before
    // any option is read.
    o = g7_twoway_opts{};
    if (const int rc = g7_tw_options(&o)) return rc;

    // One entry more than the group limit, for the Total range.
    static int64_t firsts[G7_TW_GROUPS + 1], lasts[G7_TW_GROUPS + 1];
    int n = cmd_by_next_group(g_parse.first_obs, o.by_var, firsts, lasts, g_parse.last_obs,
                              G7_TW_GROUPS);
    if (n < 0) return rc_message(-n);
    if (n == 0) {
        rc_message(RC_NO_OBS);  // its standard message hands back 0
        return RC_NO_OBS;
    }
    // A single group is drawn as a plain graph, without cells, cell titles or the "Graphs by"
    // line.
    if (n == 1) {
        o.by_var = 0;
        o.total = 0;
    }
    if (n > 1 && o.total) {
        // With total 399 groups still fit, because the Total cell makes the 400th; 400 groups are
        // too many.
        if (n >= G7_TW_GROUPS) return rc_message(RC_TOO_MANY_VALUES);
        firsts[n] = g_parse.first_obs;
        lasts[n] = g_parse.last_obs;
        n++;
    }
    o.groups = n;
    const int64_t first = g_parse.first_obs, last = g_parse.last_obs;
    // One set of scales serves the whole graph, unless Rescale has several groups to work on; then
    // the loop below computes them for each cell.
    if (!o.Rescale || n == 1)
        if (const int rc = g7_tw_group_scales(&o, first, last)) return rc;
    // The range starts inverted, the minimum at the missing value and the maximum at its negative,
    // so that real weights can replace both.
    o.plot.wmin = MISSING_DOT;
    o.plot.wmax = -MISSING_DOT;
    if (g7_plot_weight_range(&g_parse, &o.plot, first, last)) return g_break.pending;

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    bool began = false;
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    gr_graph7_pen(1);
    static g7_layout layout, cell;
    g7_tw_layout(&o, &region, &layout);
    // When this fails the loop is skipped, but the graph is still ended below.
    int rc = g7_tw_decorate(&o, &layout, 1);
    for (int g = 0; g < n && rc == 0; g++) {
        // The cell layout and decoration calls learn from o which cell they are working on.
        o.group = g;
        // With accumulate each cell starts at the first group, so groups at 1-10 and 11-25 are
        // drawn over 1-10 and 1-25.
        const int64_t f = o.accumulate ? firsts[0] : firsts[g];
        const int64_t l = lasts[g];
        const g7_layout* where = &layout;
        // A single graph draws straight into the main layout, whose axes are already there.
        if (n > 1) {
            g7_region area;
            gph_g7_subregion(&area, &layout.plot, o.total, g + 1, n, o.outside);
            g7_layout_init(&cell);
            g7_tw_cell_layout_used(&o, &cell);
            g7_layout_compute(&area, &cell, g_set.textsize);
            char title[40];
            if (o.total && g == n - 1) std::snprintf(title, sizeof title, "Total");
            else g7_by_value_text(o.by_var, title, firsts[g], o.by_label != nullptr);
            gr_graph7_pen(1);
            gph_g7_place_title(&cell.strip[G7_TOP][1], title, -1);
            // The new scales must be ready before the decoration, which draws the cell's axes from
            // them.
            if (o.Rescale) {
                rc = g7_tw_group_scales(&o, f, l);
                if (rc) break;
            }
            rc = g7_tw_decorate(&o, &cell, 0);
            if (rc) break;
            where = &cell;
        }
        rc = g7_tw_draw_cell(&o, where, f, l);
    }
    // The loop leaves by break and not by return, so that a graph begun here is ended on failure
    // too. Results are stored only after a good end.
    if ((rc = g7_graph_finish(began, rc))) return rc;
    g7_tw_results(&o.plot, &region);
    return g_break.pending;
}
