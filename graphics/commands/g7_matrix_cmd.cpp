// graph7, matrix: the scatter-plot matrix of the old-style graph command.
// For K variables a K x K grid of cells: cell (row j, column i) plots
// variable j against variable i, the diagonal cells name the variables and
// the outer cells carry axis values on alternate sides.
#include <cstdio>
#include <cstring>

#include "graphics/commands/commands.h"
#include "graphics/commands/g7_opts_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/commands/gdi_draw_cmd.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_matrix.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/sort.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// An integer option: its value (default dflt) into *out, 0 or 198 outside lo..hi.
int g7_parse_int_opt(const char* name, int32_t* out, int lo, int dflt, int min, int hi)
{
    // The argument named min is no bound on the value: it is handed on to parse_opt_int, while lo
    // and hi bound the result.
    const int v = parse_opt_int(&g_tok, &g_parse, name, min, dflt);
    // The default goes through this check too, so dflt must lie in lo..hi; jitter passes lo 0 for
    // that reason. A refused value leaves *out untouched.
    if (const int rc = parse_check_int_range(v, name, hi, lo)) return rc;
    *out = v;
    return 0;
}

// The options of the matrix into the plot request and opts: 0, 102, 103 or 198.
int g7_matrix_options(g7_plot* plot, g7_matrix_opts* opts)
{
    if (const int rc = g7_parse_int_opt("jitter", &plot->jitter, 0, 0, 1, 30)) return rc;
    // Set before the call because g7_parse_symbol keeps the preset codes of the first three
    // symbols when the option names none.
    plot->symbol = g7_symbol{4, 0, 0};
    if (const int rc = g7_parse_symbol(&plot->symbol, 1)) return rc;
    if (const int rc = g7_parse_trim(&plot->trim)) return rc;
    if (const int rc = g7_parse_size_pct('p', &plot->psize, 100, 2)) return rc;
    // The text size follows psize: the default 100 gives 48, psize(200) gives 96.
    opts->text_pct = g7_round((int64_t)plot->psize * 48, 100);
    char text[200];
    parse_opt_text_short(1, "connect", &g_tok, &g_parse, text, sizeof text);
    int bands_used = 0;
    // Capacity and n are both 1, so a second connect letter is a syntax error, and so are the
    // paired forms || and II, which need a next variable.
    if (const int rc = g7_connect_codes(&plot->connect, text, 1, 1, &bands_used)) return rc;
    // Codes without a case here are refused even though g7_connect_codes accepts them; BREAK is
    // folded into LINE before the points are drawn.
    switch (plot->connect.code) {
    case G7_CONNECT_NONE:
    case G7_CONNECT_LINE:
    case G7_CONNECT_MEDIAN:
    case G7_CONNECT_SPLINE: break;
    case G7_CONNECT_BREAK: plot->connect.code = G7_CONNECT_LINE; break;
    default: return rc_message(RC_SYNTAX);
    }
    if (const int rc = g7_parse_int_opt("bands", &plot->bands, 3, 200, 2, G7_MAX_BANDS)) return rc;
    if (const int rc = g7_parse_int_opt("density", &plot->density, 1, 5, 1, 300)) return rc;
    // The default -1 keeps an absent option apart from an explicit 0: 1 gives nice values, 0 no
    // values, absent the range ends.
    const int label = parse_opt_flag(&g_tok, &g_parse, "label", 1, -1);
    opts->label = label == 1 ? G7_MATRIX_LABEL_NICE
                             : label == 0 ? G7_MATRIX_LABEL_NONE : G7_MATRIX_LABEL_ENDS;
    opts->half = parse_opt_flag(&g_tok, &g_parse, "half", 1, 0) == 1;
    // half is the default of border, so it has to be read first: a half matrix frames its diagonal
    // cells unless told otherwise.
    opts->border = parse_opt_flag(&g_tok, &g_parse, "border", 2, opts->half) == 1;
    g7_parse_titles(&opts->titles);
    // Must follow every option read above, since an option not yet read would count as unused.
    return parse_opts_unused(&g_tok, &g_parse);
}

// The axis values of scale s along side of the current plot area, in the
// side's tick (slot 4) and label (slot 2) strips.
void g7_matrix_axis_labels(const g7_matrix_opts* opts, const g7_var_scale* s,
                           const g7_layout* layout, const g7_region* area, int side)
{
    if (opts->label == G7_MATRIX_LABEL_NONE) return;
    const bool across = side == G7_LEFT || side == G7_RIGHT;
    // gph_g7_rule draws a horizontal tick for 1 or -1 and a vertical one for 0, so the left and
    // right sides get horizontal ticks.
    const int dir = side == G7_LEFT ? 1 : side == G7_RIGHT ? -1 : 0;
    gr_graph7_pen(1);
    double x = s->first;
    for (int k = 0; k < s->count; k++) {
        // The minimum lands on r1 and the maximum on r0, so values grow towards r0. With r0 = 100,
        // r1 = 500 and a range of 0 to 10, x = 5 gives 500 + 5 * 400 / -10 = 300. Columns run the
        // other way, from c0 to c1. The scale's min and max must differ.
        const double pos = across
            ? area->r1 + (x - s->min) * (area->r1 - area->r0) / (s->min - s->max)
            : area->c0 + (x - s->min) * (area->c0 - area->c1) / (s->min - s->max);
        const int p = (int)pos;
        // The number is left in the shared result buffer and the tick label call below gets no
        // text argument, so no other formatting may come between them.
        fmt_format_number("%8.0g", x);
        // A scale of just two values shows its numbers without ticks.
        if (s->count != 2) gph_g7_rule(&layout->strip[side][4], dir, p);
        gph_g7_tick_label(&layout->strip[side][2], p, dir);
        x += s->step;
        // Adding the step repeatedly can miss zero by a rounding error such as -1e-16, which would
        // be printed as that number. Steps of 1e-15 or less are exempt, because there such a value
        // can be real.
        if (s->step > 1e-15 && x < 1e-15 && x > -1e-15) x = 0;
    }
}

// The frame of a cell: its four edges in pen 1; nothing for an empty cell.
void g7_cell_frame(const g7_region* g)
{
    if (g->r1 == g->r0 || g->c1 == g->c0) return;
    gr_graph7_pen(1);
    gdi_line_user(g->c0, g->r0, g->c1, g->r0);
    gdi_line_user(g->c1, g->r0, g->c1, g->r1);
    gdi_line_user(g->c1, g->r1, g->c0, g->r1);
    gdi_line_user(g->c0, g->r1, g->c0, g->r0);
}

// The label of varlist element v in the area of a diagonal cell.
void g7_matrix_diag_label(const g7_region* area, int v)
{
    // v is a zero-based position in the varlist, not a variable number; g7_var_label_ts needs room
    // for the cut length plus the closing null.
    char label[G7_DIAG_LABEL_CHARS + 8];
    g7_var_label_ts(v, G7_DIAG_LABEL_CHARS, label);
    g7_matrix_diag_text(area, label);
}

}  // namespace

// Options, ranges and layout are settled before the graph is opened, so errors up to that point
// return directly. The cells are then drawn column by column, and results are stored once the
// graph has closed without error.
int graph7_matrix()
{
    g7_region region{}, note{};
    int given = 0;
    if (const int rc = g7_bbox_option(&region, &note, &given)) return rc;
    const int K = g_parse.varlist_given ? g_parse.nvars : 0;
    // Checked before scales, which has room for G7_MATRIX_MAX_VARS entries, is filled.
    if (K > G7_MATRIX_MAX_VARS) return rc_message(RC_TOO_MANY_VARS);
    if (K < 2) return rc_message(RC_TOO_FEW_VARS);

    g7_plot plot{};
    g7_matrix_opts opts{};
    if (const int rc = g7_matrix_options(&plot, &opts)) return rc;
    plot.pen = 2;
    // Connected points need an order by x, for which the variable number just past ds_kept_vars is
    // used; 0 means no ordering.
    plot.order_var = plot.connect.code != G7_CONNECT_NONE ? ds_kept_vars + 1 : 0;

    const int64_t first = g_parse.first_obs, last = g_parse.last_obs;
    g7_var_scale scales[G7_MATRIX_MAX_VARS];
    if (const int rc = g7_matrix_ranges(&g_parse, g_parse.vars, K, first, last, opts.label, scales))
        return rc_message(rc);
    if (g7_plot_weight_range(&g_parse, &plot, first, last)) return g_break.pending;

    if (!given) gph_g7_init_region(&region, &note, g_set.textsize);
    g7_layout layout;
    g7_matrix_layout(&opts, K, &layout, &region, g_set.textsize);

    bool began = false;
    // From here on an error must leave through g7_graph_finish, or a graph opened here would stay
    // open.
    if (const int rc = g7_graph_begin_if_closed(&began)) return rc;
    g7_place_titles(&opts.titles, &layout);

    plot.first_obs = (int32_t)first;
    plot.last_obs = (int32_t)last;
    plot.rug = 0;
    plot.y_log = plot.x_log = 0;
    for (int i = 0; i < K; i++) {
        plot.x_var = g_parse.vars[i];
        plot.x_index = i;
        plot.xmin = scales[i].min;
        plot.xmax = scales[i].max;
        // The x variable is fixed within a column, so one sort serves all of that column's cells.
        if (plot.order_var) {
            int64_t last_sample = 0;
            if (const int rc = sort_sample_index(&g_parse, plot.x_var, plot.order_var, first, last,
                                                 0, &last_sample))
                return g7_graph_finish(began, rc);
        }
        // With half a column starts at its diagonal cell: for K = 4, column 2 draws rows 2 and 3.
        const int top_row = opts.half ? i : 0;
        for (int j = top_row; j < K; j++) {
            g7_region cell, area;
            uint8_t outside[G7_SIDES];
            // Cells are numbered from 1 along the rows: with K = 3, row 1 and column 2 give cell
            // 6. The call also reports which sides of the cell lie on the grid's outer edge.
            gph_g7_subregion(&cell, &layout.inner, 0, j * K + i + 1, K * K, outside);
            gph_g7_inset(&cell, &area, 5);
            const int k = j - top_row;
            // Axis values alternate so that neighbours don't crowd: in a full matrix of 4, columns
            // 0 and 2 are labelled at the bottom, 1 and 3 at the top, rows 1 and 3 at the left, 0
            // and 2 at the right. A half matrix uses just the bottom and left.
            if (i % 2 == 0 && outside[G7_BOTTOM])
                g7_matrix_axis_labels(&opts, &scales[i], &layout, &area, G7_BOTTOM);
            if (k % 2 == 1 && outside[G7_LEFT])
                g7_matrix_axis_labels(&opts, &scales[j], &layout, &area, G7_LEFT);
            if (!opts.half) {
                if (k % 2 == 0 && outside[G7_RIGHT])
                    g7_matrix_axis_labels(&opts, &scales[j], &layout, &area, G7_RIGHT);
                if (i % 2 == 1 && outside[G7_TOP])
                    g7_matrix_axis_labels(&opts, &scales[i], &layout, &area, G7_TOP);
            }
            if (j != i || opts.border) g7_cell_frame(&cell);
            if (j == i) {
                g7_matrix_diag_label(&area, i);
                continue;
            }
            plot.y_var = g_parse.vars[j];
            plot.y2_var = j + 1 < K ? g_parse.vars[j + 1] : 0;
            plot.ymin = scales[j].min;
            plot.ymax = scales[j].max;
            // Copied afresh for each cell, so the text scaling below does not build up from cell
            // to cell.
            plot.region = area;
            gph_g7_scale_text(&plot.region, opts.text_pct);
            if (const int rc = g7_plot_points(&g_parse, &plot)) return g7_graph_finish(began, rc);
        }
    }
    if (const int rc = g7_graph_finish(began, 0)) return rc;
    // Clearing comes before g7_set_gbox, which stores its box in r() and would otherwise lose it.
    res_clear_r_all();
    if (const int rc = g7_set_gbox(&region)) return rc;
    return g_break.pending;
}
