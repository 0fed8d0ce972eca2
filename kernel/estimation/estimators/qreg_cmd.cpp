// The `_qreg` command: reads the options, marks and prepares the sample and
// runs the quantile regression.
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/estimators/qreg.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

// Runs one quantile regression from the command line, in an order that matters: earlier results
// are cleared, the line is parsed, options are read, the sample is marked and prepared, and only
// then is the fit sized and handed to qreg_run. Without a varlist the options are still read and
// checked, then it returns 0 with no fit.
int est_cmd_qreg(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    est_legacy_clear();
    int rc = res_esample_var();
    if (rc) return rc;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    const bool have_list = ctx->varlist_given && ctx->nvars > 0;

    ml_opts opts;
    ml_opts_init(&opts);
    opts.log = 1;
    if ((rc = ml_opts_parse(&opts, 0))) return rc;
    qreg_fit fit;
    std::memset(&fit, 0, sizeof fit);
    fit.opts = &opts;
    fit.accuracy = 1e-10;
    fit.q = 0.5;
    double v;
    // The value is copied only when exactly one number was read; otherwise the default set above
    // stands.
    if (parse_opt_numbers(&g_tok, ctx, "accuracy", 2, &v, 1, 1) == 1) fit.accuracy = v;
    if (parse_opt_numbers(&g_tok, ctx, "quantile", 2, &v, 1, 1) == 1) fit.q = v;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    if (have_list) {
        opts.kind = QREG_ML_KIND;
        opts.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
        opts.collinear = 0;
        // nvars counts the dependent variable, so one variable alone is accepted only with the
        // constant.
        if (ctx->nvars < 2 && !opts.cons) return rc_message(RC_TOO_FEW_VARS);
        parse_weight_note(ctx, WGT_AWEIGHT);
        // Must precede est_sample_prepare, which gets the context only through opts.
        opts.ctx = ctx;
        rc = res_mark_sample(ctx, 1, 0, 0, 0, 0);
        if (!rc) rc = est_sample_prepare(&opts, 1, nullptr, 1);
        if (rc) return est_rc_filter(rc);
    }
    // Runs after every option reader, because an option still unread here is refused.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (!have_list) return 0;
    // With y x1 x2 and a constant, k = 3 - 1 + 1 = 3.
    fit.k = ctx->nvars - 1 + (opts.cons ? 1 : 0);
    if (fit.k < 1) return rc_message(RC_TOO_FEW_VARS);
    rc = qreg_run(&fit);
    // A negative code ends the command as success; positive codes pass through.
    return rc < 0 ? 0 : rc;
}
