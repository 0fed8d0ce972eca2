// The `_logit` / `_probit` command: option reading, the fit through the
// sample preparation and the maximizer, replay and the display.
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/estimators/logit.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

const int VERSION_FWEIGHT_DEFAULT = 500;   // frequency weights by default from here on
const int VERSION_NO_AWEIGHT = 910;        // aweights refused from here on

// The display options of both forms.
struct display_opts {
    int tabulate;   // outcome/probability table
    int coef;       // header and coefficient table
    int odds;       // odds ratios (logit)
    int alttitle;   // accepted (logit)
    int grouped;    // " for grouped data"
};

// Both forms of the command read these options before they part, so a fit and a replay accept the
// same ones. The result is the return code of the level option.
int read_display_opts(int is_logit, display_opts* d)
{
    parse_ctx* ctx = &g_parse;
    d->tabulate = parse_opt_flag(&g_tok, ctx, "tabulate", 2, 0) == 1;
    d->coef = parse_opt_flag(&g_tok, ctx, "coef", 3, 1) != 0;
    // For probit the test stops before the option is read, so "or" stays unread and is left for
    // parse_opts_unused to find. The next option works the same way.
    d->odds = is_logit && parse_opt_flag(&g_tok, ctx, "or", 2, 0) == 1;
    d->alttitle = is_logit && parse_opt_flag(&g_tok, ctx, "alttitle", 8, 0) == 1;
    d->grouped = parse_opt_flag(&g_tok, ctx, "grouped", 7, 0) == 1;
    return parse_opt_level("level", ctx, 1);
}

int fit(int is_logit, const display_opts* d)
{
    parse_ctx* ctx = &g_parse;
    ml_opts opts;
    ml_opts_init(&opts);
    robust_req req;
    // Zeroes mean no robust variance and no score variable, which binml_run and binml_fit test
    // for.
    std::memset(&req, 0, sizeof req);
    int rc = robust_opts_parse(ctx, &req, 2, nullptr);
    if (rc) return rc;
    opts.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    opts.collinear = 0;
    // nvars includes the outcome, so below 2 there are no regressors. That is accepted with a
    // constant, but without one there would be no coefficient to fit.
    if (ctx->nvars < 2 && !opts.cons) return rc_message(RC_TOO_FEW_VARS);
    opts.log = 1;
    if ((rc = ml_opts_parse(&opts, 3))) return rc;
    const int asis = parse_opt_flag(&g_tok, ctx, "asis", 4, 0) == 1;
    opts.kind = is_logit ? (asis ? ML_KIND_LOGIT_NOCHECK : ML_KIND_LOGIT)
                         : (asis ? ML_KIND_PROBIT_NOCHECK : ML_KIND_PROBIT);
    // This must follow the last option read, since an option read later would still count as
    // unused here.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // The default weight type depends on the version in force: 499 gives analytic weights, 500
    // frequency weights.
    parse_weight_note(ctx, kern_version >= VERSION_FWEIGHT_DEFAULT ? WGT_FWEIGHT : WGT_AWEIGHT);
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    opts.weighted = weighted;
    // This flag decides whether summed weights can stand for counts of observations, in the
    // outcome table, in the completely determined counts and in the constant-only likelihood.
    opts.nonfreq_weights = weighted && ctx->weight_type_base != WGT_FWEIGHT;

    if (req.robust && weighted && ctx->weight_type == WGT_IWEIGHT) {
        rc_message(RC_IWEIGHT_ROBUST);
        return RC_NOT_ALLOWED;
    }
    opts.ctx = ctx;
    int fitted = 0;
    // A zero code with fitted still 0 is a by-group without observations: it ends quietly, without
    // a display.
    if ((rc = binml_run(&opts, &req, &fitted)) || !fitted) return rc;
    return binml_display(d->grouped, d->coef, d->tabulate, d->odds, d->alttitle);
}

}  // namespace

int est_cmd_logit(int arg)
{
    // The argument 1 selects logit and other values probit.
    const int is_logit = arg == 1;
    parse_ctx* ctx = &g_parse;
    int weights = WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    // Version 909 still accepts analytic weights, 910 does not.
    if (kern_version < VERSION_NO_AWEIGHT) weights |= WGT_AWEIGHT;
    bool have_list = false;
    int rc = est_fit_line_parse(weights, true, &have_list, true);
    if (rc) return rc;
    display_opts d;
    if ((rc = read_display_opts(is_logit, &d))) return rc;
    if (have_list) return fit(is_logit, &d);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    // Each command replays only its own model, so `_logit` after a probit fit reports that there
    // are no estimates.
    if (est_kind_code != (is_logit ? ML_KIND_LOGIT : ML_KIND_PROBIT))
        return rc_message(RC_NO_ESTIMATES);
    // The notes come before the table, in the place they have relative to the results.
    if ((rc = rules_replay_notes())) return rc;
    return binml_display(d.grouped, d.coef, d.tabulate, d.odds, d.alttitle);
}
