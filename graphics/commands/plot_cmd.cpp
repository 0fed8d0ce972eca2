// The `plot` command while the plot setting is on: the text plot of up to
// three y variables against one x variable, printed in the Results window.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/commands/commands.h"
#include "graphics/render/oldgraph/g7_textplot.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// Eight characters of a TP_FORMAT number plus one blank; the label rows of tp_print_plot fill the
// same width as 4 + 1 + 4.
constexpr int TP_MARGIN = 9;        // characters of the number column
constexpr int TP_XLABEL_MAX = 40;   // characters of the x label
constexpr char TP_FORMAT[] = "%8.0g";

double tp_value(int64_t obs, int var)
{
    // Variable numbers start at 1, hence the - 1. A string variable reads as missing, so the
    // plotting loop skips it instead of asking for a number.
    if (ds_current->types[var - 1] <= ST_STR_MAX) return MISSING_DOT;
    return ds_get_num(obs, ds_current, var);
}

bool tp_keep(int64_t obs) { return parse_obs_if_ok(obs) != 0; }

// The variable label cut to n characters, or the name when it has none.
void tp_var_label(int v, char* out, int n)
{
    // The caller's buffer needs n + 1 bytes, as the terminating zero comes after the n kept.
    char label[VAR_LABEL_MAX + 1];
    var_label_get(v, label);
    const char* text = label[0] ? label : ds_current->names[v - 1];
    const int len = (int)std::strlen(text);
    const int keep = len < n ? len : n;
    std::memcpy(out, text, (size_t)keep);
    out[keep] = 0;
}

void tp_print(uint8_t cls, const char* text)
{
    // The message class stays changed after the call; g7_text_plot puts the old one back once the
    // plot is printed.
    out_msg_class = cls;
    out_print_text(text);
}

void tp_blanks(int n)
{
    // Clamping to 0..G7_TP_MAX_COLUMNS protects the buffer and lets callers pass a negative width,
    // which prints nothing.
    char b[G7_TP_MAX_COLUMNS + 1];
    if (n < 0) n = 0;
    if (n > G7_TP_MAX_COLUMNS) n = G7_TP_MAX_COLUMNS;
    std::memset(b, ' ', (size_t)n);
    b[n] = 0;
    tp_print(OUT_TEXT, b);
}

void tp_number(double v)
{
    char buf[FMT_RESULT_BYTES];
    tp_print(OUT_RESULT, fmt_number_to_buffer(TP_FORMAT, v, buf));
}

// Reads an integer option within lo..hi: 0, or 198 after the range message.
int tp_int_opt(const char* name, int min, int dflt, int lo, int hi, int* out)
{
    *out = parse_opt_int(&g_tok, &g_parse, name, min, dflt);
    // The upper bound goes before the lower one here, the reverse of this function's own
    // parameters.
    return parse_check_int_range(*out, name, hi, lo);
}

// Prints the grid, the y axis margin and the x axis; the pending Break code.
int tp_print_plot(const g7_text_grid* g, bool rescale, double ymin, double ymax, int yvar,
                  int xvar, double xmin, double xmax)
{
    const int R = g->r_top;
    char label[VAR_LABEL_MAX + 1] = "";
    int len = 0;
    // Only a single y variable gets its label down the margin. The rows between the top and bottom
    // ones number R - 1, so the label is cut to that length.
    if (g->ny == 1) {
        tp_var_label(yvar, label, R - 1);
        len = (int)std::strlen(label);
    }
    // Centres the label over the inner rows. With R = 20 and a label of 5 characters start is 7,
    // so the letters fall on k = 7..11, that is rows 12 down to 8, with 7 rows free on either
    // side.
    const int start = (R - len - 1) / 2;
    char row[G7_TP_MAX_COLUMNS + 1];
    for (int r = R; r >= 0; r--) {
        if (r == R || r == 0) {
            // With rescale each y variable has a range of its own, so no single pair of numbers
            // would fit the axis and the margin stays blank.
            if (rescale) tp_blanks(TP_MARGIN);
            else {
                tp_number(r == R ? ymax : ymin);
                tp_blanks(1);
            }
            tp_print(OUT_TEXT, "+ ");
        } else {
            // k counts inner rows from the top, since r runs downwards: r = R - 1 gives 0.
            const int k = R - 1 - r;
            if (len && k >= start && k < start + len) {
                tp_blanks(4);
                const char ch[2] = {label[k - start], 0};
                tp_print(OUT_RESULT, ch);
                tp_blanks(4);
            } else {
                tp_blanks(TP_MARGIN);
            }
            tp_print(OUT_TEXT, "| ");
        }
        g7_text_row_text(g, r, row);
        tp_print(OUT_TEXT, row);
        if (const int rc = out_newline()) return rc;
    }
    tp_blanks(10);
    tp_print(OUT_TEXT, "+");
    char dashes[G7_TP_MAX_COLUMNS + 1];
    // The same columns - 11 bounds the x positions in g7_text_plot, so change both together. At 75
    // columns there are 64 dashes; the minimum of 30 columns still leaves 19.
    const int nd = g->columns - 11;
    std::memset(dashes, '-', (size_t)nd);
    dashes[nd] = 0;
    tp_print(OUT_TEXT, dashes);
    tp_print(OUT_TEXT, "+");
    out_newline();
    char xl[VAR_LABEL_MAX + 1];
    tp_var_label(xvar, xl, TP_XLABEL_MAX);
    // The 26 covers the margin of 9, two numbers of 8 and one spare character. With 75 columns and
    // a label of 15, p is 17 and the line takes 9 + 8 + 17 + 15 + 17 + 8 = 74 characters.
    int p = (g->columns - (int)std::strlen(xl) - 26) / 2;
    // A label too long for the line gives way to the variable name. Should p still be negative,
    // tp_blanks prints nothing.
    if (p <= 0) {
        std::snprintf(xl, sizeof xl, "%s", ds_current->names[xvar - 1]);
        p = (g->columns - (int)std::strlen(xl) - 26) / 2;
    }
    tp_blanks(TP_MARGIN);
    tp_number(xmin);
    tp_blanks(p);
    tp_print(OUT_RESULT, xl);
    tp_blanks(p);
    tp_number(xmax);
    out_newline();
    return out_newline();
}

}  // namespace

int g7_text_plot()
{
    if (g_parse.ts_nrecs > 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("time-series operators not allowed");
        out_newline();
        return RC_NOT_ALLOWED;
    }
    const uint8_t saved = out_msg_class;
    out_msg_class = OUT_RESULT;
    out_newline();
    out_msg_class = saved;
    // The last variable is x and those before it are y, so n counts the y variables and vars[n] is
    // x.
    const int nvars = g_parse.varlist_given ? g_parse.nvars : 0;
    const int n = nvars - 1;
    if (n < 1) return rc_message(RC_TOO_FEW_VARS);
    if (n > G7_TP_MAX_Y) return rc_message(RC_TOO_MANY_VARS);
    bool rescale = parse_opt_flag(&g_tok, &g_parse, "rescale", 7, 0) == 1;
    // With one y variable there is nothing to scale separately, so the option is accepted but has
    // no effect and the axis keeps its numbers.
    if (n == 1) rescale = false;
    int columns, lines, vlines, hlines;
    // columns and lines must be read first, because they bound vlines and hlines: the default 23
    // lines allow at most 20 for hlines.
    if (const int rc = tp_int_opt("columns", 1, 75, 30, G7_TP_MAX_COLUMNS, &columns)) return rc;
    if (const int rc = tp_int_opt("lines", 1, 23, 13, G7_TP_MAX_LINES, &lines)) return rc;
    if (const int rc = tp_int_opt("vlines", 2, 0, 0, columns, &vlines)) return rc;
    if (const int rc = tp_int_opt("hlines", 2, 0, 0, lines - 3, &hlines)) return rc;
    // With several y variables the test stops before encode is looked up, so parse_opts_unused
    // finds it unclaimed.
    const bool encode = n == 1 && parse_opt_flag(&g_tok, &g_parse, "encode", 6, 0) == 1;
    if (const int rc = parse_opts_unused(&g_tok, &g_parse)) return rc;

    const int32_t* vars = g_parse.vars;
    const int64_t first = g_parse.first_obs, last = g_parse.last_obs;
    const g7_data_source src = {tp_value, tp_keep};
    double ymins[G7_TP_MAX_Y], ymaxs[G7_TP_MAX_Y], xmin, xmax;
    if (const int rc = g7_data_ranges(&src, first, last, vars, n, ymins, ymaxs, &xmin, &xmax)) return rc;
    // This has to run before the maps are computed and the axis is printed, as both use the
    // adjusted ranges. Without rescale, the first variable's range stands for all of them on the
    // axis.
    if (rescale) g7_fix_ranges(ymins, ymaxs, n);
    else g7_common_range(ymins, ymaxs, n);

    // The grid is static and so keeps the marks of the previous plot until g7_text_grid_init runs.
    static g7_text_grid grid;
    g7_text_grid_init(&grid, columns, lines, n, encode);
    const int R = grid.r_top;
    double ys[G7_TP_MAX_Y], yi[G7_TP_MAX_Y], xs, xi;
    // Each map is a slope and an intercept, used below as intercept + slope * value; the cast to
    // int then drops the fraction.
    for (int i = 0; i < n; i++) g7_linear_map(ymins[i], ymaxs[i], R - 1, 0, &ys[i], &yi[i]);
    g7_linear_map(xmin, xmax, columns - 11, 0, &xs, &xi);
    for (int64_t obs = first; obs <= last; obs++) {
        if (const int rc = poll_step()) return rc;
        if (!tp_keep(obs)) continue;
        const double x = tp_value(obs, vars[n]);
        // A missing x drops the whole observation, while a missing y drops just that variable's
        // mark.
        if (is_missing(x)) continue;
        const int c = (int)(xi + xs * x);
        for (int i = 0; i < n; i++) {
            const double y = tp_value(obs, vars[i]);
            if (is_missing(y)) continue;
            g7_text_plot_mark(&grid, (int)(yi[i] + ys[i] * y), c, i);
        }
    }
    g7_text_grid_lines(&grid, hlines, vlines);
    const int rc = tp_print_plot(&grid, rescale, ymins[0], ymaxs[0], vars[0], vars[n], xmin, xmax);
    // Reached also when printing ended with a Break code, so the class is restored before rc is
    // returned.
    out_msg_class = saved;
    return rc;
}

int gph_cmd_plot(int arg)
{
    (void)arg;
    return graph7_cmd(0);
}

int gph_cmd_plot_text()
{
    // The reset must come before the settings below, and these before parse_command_line, which
    // reads the line under them.
    parse_ctx_reset_flags(&g_parse);
    g_parse.existing_vars = 1;
    g_parse.ts_elem = ELEM_OPTIONAL;  // read, then refused with the plot's own message
    g_parse.exp_elem = ELEM_REFUSED;
    g_parse.weight_elem = ELEM_REFUSED;
    g_parse.using_elem = ELEM_REFUSED;
    g_parse.options_elem = ELEM_OPTIONAL;
    g_parse.by_elem = ELEM_OPTIONAL;
    if (const int rc = parse_command_line(&g_parse, &g_tok)) return rc;
    // Every by-group reads the options afresh.
    if (g_parse_run.by_state != PARSE_BY_NONE) parse_opts_clear(&g_parse);
    return g7_text_plot();
}
