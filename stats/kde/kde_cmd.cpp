// _KDE and _KDE2: read the variable, the sample, the kernel and the
// evaluation and result variables, then fill the result at every
// observation.
#include <cstdio>
#include <vector>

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
#include "stats/kde/commands.h"
#include "stats/kde/kde.h"

namespace {

struct kernel_word {
    const char* name;  // option word
    int min;           // minimum abbreviation
};
// The index of a word is the number passed to kde_kernel, so the order must follow the kernel
// table. "epan2" needs all five letters, which leaves "epan" to mean epanechnikov.
const kernel_word kKernelWords[KDE_KERNELS] = {
    {"epanechnikov", 2}, {"biweight", 2}, {"cosine", 3},    {"gaussian", 3},
    {"parzen", 3},       {"rectangle", 3}, {"triangle", 3}, {"epan2", 5},
};

// Variable numbers start at 1, hence the shift into the types array. Codes from 1 to ST_STR_MAX
// are strings.
bool is_string_var(int v)
{
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

// An existing numeric variable named by an option, or 0.
int numeric_var_option(const char* name, int min)
{
    char text[TOK_MAX + 1];
    // An absent option, a name that does not resolve and a string variable all end as 0, so the
    // caller reports one and the same error for them.
    if (!parse_opt_text(min, name, &g_tok, &g_parse, text, sizeof text, 1) || !text[0]) return 0;
    const int v = var_unab(text);
    return v > 0 && !is_string_var(v) ? v : 0;
}

// Both commands run through here: the options are read after the sample is marked, the sample is
// gathered into arrays, and kde_eval fills a buffer that is copied to the result variable at the
// end. squared changes the kernel terms and the power of the width in the divisor.
int run(bool squared)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (!ctx->varlist_given || ctx->nvars < 1) return rc_message(RC_TOO_FEW_VARS);
    if (ctx->nvars > 1) return rc_message(RC_TOO_MANY_VARS);
    const int yv = ctx->vars[0];
    if (is_string_var(yv)) {
        char text[64];
        std::snprintf(text, sizeof text, "'%s' found where numeric variable expected", ds_current->names[yv - 1]);
        out_print_error(text);
        out_newline();
        return RC_INVALID_WORD;
    }
    parse_weight_note(ctx, WGT_FWEIGHT);
    const uint8_t allow = sample_allow_empty;
    // The flag is raised for this one call and put back at once, so that an empty sample is dealt
    // with below and the setting does not leak into other commands.
    sample_allow_empty = 1;
    rc = res_mark_sample(ctx, 0, 0, 0, 0, 0);
    sample_allow_empty = allow;
    if (rc < 0) rc = RC_NO_OBS;
    // Under a by prefix, a group with too few observations is passed over quietly, leaving its
    // results unwritten, so that the remaining groups can still run.
    if ((rc == RC_NO_OBS || rc == RC_FEW_OBS) && g_parse_run.by_state != PARSE_BY_NONE) return 0;
    if (rc) return rc;

    int which = -1;
    // The loop goes on after a match so that a second kernel option is caught. With none given,
    // the kernel is number 0, epanechnikov.
    for (int k = 0; k < KDE_KERNELS; k++)
        if (parse_opt_flag(&g_tok, ctx, kKernelWords[k].name, kKernelWords[k].min, 0)) {
            if (which >= 0) {
                out_print_error("only one kernel may be specified");
                out_newline();
                return RC_SYNTAX;
            }
            which = k;
        }
    if (which < 0) which = 0;
    const int at_v = numeric_var_option("at", 2);
    if (!at_v) return rc_invalid("at()");
    const int kde_v = numeric_var_option("kde", 3);
    if (!kde_v) return rc_invalid("kde()");
    double h = 0;
    if (parse_opt_numbers(&g_tok, ctx, "width", 1, &h, 1, 1) != 1) return rc_invalid("width()");
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;

    // The sample's values and weights.
    const int64_t N = ds_nobs();
    std::vector<double> y, w;
    const bool weighted = ctx->exp_given != 0;  // a weight expression was typed
    double W = 0;
    for (int64_t i = 1; i <= N; i++) {
        // A zero marker byte means that the observation is outside the sample.
        if (!*ds_cell_addr(ds_current, i, res_sample_marker)) continue;
        y.push_back(ds_get_num(i, ds_current, yv));
        const double wi = weighted ? ds_get_num(i, ds_current, res_sample_weight) : 1.0;
        w.push_back(wi);
        W += wi;
    }
    const int64_t n = (int64_t)y.size();
    if (n == 0) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    // Importance weights are not normalized by their total, whereas the other weights are divided
    // by W and an unweighted sample by n. For 50 unweighted observations and width 2, D becomes
    // 100, or 200 with squared; with importance weights it is 2 or 4.
    double D = weighted ? (ctx->weight_type == WGT_IWEIGHT ? 1.0 : W) : (double)n;
    if (h < 0) {
        out_print_error("option width() requires positive values");
        out_newline();
        return RC_SYNTAX;
    }
    // A width of 0 is let through but must not scale D, which would become 0; kde_eval then adds
    // no terms and the results are 0.
    if (h > 0) D *= squared ? h * h : h;
    std::vector<double> at((size_t)N), out((size_t)N);
    // Evaluation points come from all observations of the dataset, not just those in the sample,
    // so the result variable is filled beyond the if and in range.
    for (int64_t j = 0; j < N; j++) at[j] = ds_get_num(j + 1, ds_current, at_v);
    // Results are collected in out first, so a Break leaves the result variable as it was. All
    // reading is finished before writing starts, so even naming one variable in both at() and
    // kde() does not disturb the sums.
    if ((rc = kde_eval(kde_kernel(which), squared, y.data(), weighted ? w.data() : nullptr, n, h, D,
                       at.data(), N, out.data())))
        return rc;
    for (int64_t j = 0; j < N; j++) ds_put_num(out[j], j + 1, ds_current, kde_v);
    ds_note_data_changed();
    return 0;
}

}  // namespace

int kde_cmd_kde(int) { return run(false); }
int kde_cmd_kde2(int) { return run(true); }
