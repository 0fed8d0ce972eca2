// _LOWESS: reads the two variables, the sample and the options, orders the
// sample by x and stores the smoothed values.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/lowess/commands.h"
#include "stats/lowess/lowess.h"

namespace {

// Checks the command's input, gathers the sample in x order, calls lowess_fit and writes the
// results back to the data. The target variable must already exist and be numeric; the command
// fills it and does not create it. The vector rows links sorted positions to observation numbers,
// both for reading x and y and for storing the fit.
bool is_string_var(int v)
{
    // Variable numbers start at 1, the type array at 0.
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

}  // namespace

int lowess_cmd_lowess(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (!ctx->varlist_given || ctx->nvars < 2) return rc_message(RC_TOO_FEW_VARS);
    if (ctx->nvars > 2) return rc_message(RC_TOO_MANY_VARS);
    for (int i = 0; i < 2; i++)
        if (is_string_var(ctx->vars[i])) {
            char text[64];
            std::snprintf(text, sizeof text, "'%s' found where numeric variable expected",
                          ds_current->names[ctx->vars[i] - 1]);
            out_print_error(text);
            out_newline();
            return RC_INVALID_WORD;
        }
    // The flag is global, so its old value is put back right after the sample is marked.
    const uint8_t allow = sample_allow_empty;
    sample_allow_empty = 1;
    rc = res_mark_sample(ctx, 0, 0, 0, 0, 0);
    sample_allow_empty = allow;
    // One observation is a sample here (its running mean is y itself); none
    // is "no observations".
    if (rc == 0 && ctx->sample_count == 0) rc = -1;
    if (rc < 0) rc = RC_NO_OBS;
    // Under by, a group with too few observations is skipped without an error, and its target
    // values are left as they were.
    if ((rc == RC_NO_OBS || rc == RC_FEW_OBS) && g_parse_run.by_state != PARSE_BY_NONE) return 0;
    if (rc == RC_NO_OBS) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if (rc) return rc;

    char text[TOK_MAX + 1];
    int res_v = 0;
    if (parse_opt_text(3, "lowess", &g_tok, ctx, text, sizeof text, 1) && text[0]) {
        const int v = var_unab(text);
        if (v > 0 && !is_string_var(v)) res_v = v;
    }
    // Reached with res_v still 0 when the option is absent, names no variable or names a string
    // variable.
    if (!res_v) return rc_invalid("lowess()");
    double bw = 0;
    if (parse_opt_numbers(&g_tok, ctx, "bwidth", 2, &bw, 1, 1) != 1 || !(bw > 0)) return rc_invalid("bwidth()");
    const bool weighted = parse_opt_flag(&g_tok, ctx, "weight", 1, 1) != 0;
    const bool mean = parse_opt_flag(&g_tok, ctx, "mean", 1, 0) != 0;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;

    // The sample in x order, ties by observation number.
    const int64_t N = ds_nobs();
    std::vector<int64_t> rows;
    for (int64_t i = 1; i <= N; i++) {
        // Observations outside the sample get missing, so no old values of the target remain
        // there.
        if (*ds_cell_addr(ds_current, i, res_sample_marker)) rows.push_back(i);
        else ds_put_num(MISSING_DOT, i, ds_current, res_v);
    }
    const int yv = ctx->vars[0], xv = ctx->vars[1];
    std::stable_sort(rows.begin(), rows.end(), [&](int64_t a, int64_t b) {
        return ds_get_num(a, ds_current, xv) < ds_get_num(b, ds_current, xv);
    });
    const int64_t n = (int64_t)rows.size();
    std::vector<double> x((size_t)n), y((size_t)n), fit((size_t)n);
    // x and y are copied out before any sample row of the target is written.
    for (int64_t r = 0; r < n; r++) {
        x[r] = ds_get_num(rows[r], ds_current, xv);
        y[r] = ds_get_num(rows[r], ds_current, yv);
    }
    // Half the window width, truncated: n = 10 and bw = 0.5 give (5 - 0.5) * 0.5 = 2.25, so k = 2
    // and a full window has 5 points.
    const int64_t k = (int64_t)((n * bw - 0.5) * 0.5);
    if ((rc = lowess_fit(x.data(), y.data(), n, k < 0 ? 0 : k, mean, weighted, fit.data()))) return rc;
    for (int64_t r = 0; r < n; r++) ds_put_num(fit[r], rows[r], ds_current, res_v);
    ds_note_data_changed();
    return 0;
}
