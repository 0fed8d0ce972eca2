// The `_tobit` / `_cnreg` command: option reading, the fit, replay and the
// display; under by a group that does not converge makes the last group's
// code 430.
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/estimators/tobit.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// The command's own state: whether a group of this command (under a by
// prefix, any group so far) stopped without converging.
struct tobit_state {
    int not_converged;  // a fit of this command did not converge
};
tobit_state g_tobit;

// Reads the fit's options into opts and lim. 0 or a return code.
int read_fit_opts(int is_tobit, ml_opts* opts, tobit_limits* lim)
{
    parse_ctx* ctx = &g_parse;
    opts->kind = is_tobit ? ML_KIND_TOBIT : ML_KIND_CNREG;
    parse_weight_note(ctx, WGT_AWEIGHT);
    opts->cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    opts->collinear = 0;
    if (ctx->nvars < 2 && !opts->cons) return rc_message(RC_TOO_FEW_VARS);
    opts->log = 0;
    int rc = ml_opts_parse(opts, 3);
    if (rc) return rc;
    lim->upper = MISSING_DOT;
    lim->lower = MISSING_DOT;
    if (is_tobit) {
        double v;
        lim->upper_given = parse_opt_find(&g_tok, ctx, "ul", 2, 0) != 0;
        if (!lim->upper_given && parse_opt_numbers(&g_tok, ctx, "ul", 2, &v, 1, 1) == 1) {
            lim->upper_given = 1;
            lim->upper = v;
        }
        lim->lower_given = parse_opt_find(&g_tok, ctx, "ll", 2, 0) != 0;
        if (!lim->lower_given && parse_opt_numbers(&g_tok, ctx, "ll", 2, &v, 1, 1) == 1) {
            lim->lower_given = 1;
            lim->lower = v;
        }
        if (!lim->upper_given && !lim->lower_given) {
            out_msg_class = OUT_ERROR;
            out_print_text("must specify at least one of ll() or ul()\n");
            return RC_SYNTAX;
        }
        lim->censor_var = 0;
    } else {
        int32_t found[2] = {0, 0};
        if (parse_opt_newvar(&g_tok, ctx, "censored", 3, found, 2) != 1 || found[0] <= 0)
            return rc_message(RC_SYNTAX);
        lim->censor_var = found[0];
    }
    return 0;
}

}  // namespace

int est_cmd_tobit(int arg)
{
    const int is_tobit = arg == 1;
    parse_ctx* ctx = &g_parse;
    bool have_list = false;
    int rc = est_fit_line_parse(WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT, true, &have_list, true);
    if (rc) return rc;
    const bool by = g_parse_run.by_state != PARSE_BY_NONE;
    if (!by || g_parse_run.by_state == PARSE_BY_FIRST) g_tobit.not_converged = 0;
    const int coef = parse_opt_flag(&g_tok, ctx, "coef", 3, 1) != 0;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;

    ml_opts opts;
    ml_opts_init(&opts);
    tobit_limits lim;
    std::memset(&lim, 0, sizeof lim);
    if (have_list && (rc = read_fit_opts(is_tobit, &opts, &lim))) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    opts.ctx = ctx;
    if (have_list && (rc = tobit_fit(&lim, &opts))) return est_rc_filter(rc);
    if (est_kind_code != (is_tobit ? ML_KIND_TOBIT : ML_KIND_CNREG))
        return rc_message(RC_NO_ESTIMATES);
    rc = tobit_display(&lim, &opts, coef);
    if (rc == RC_NOT_CONVERGED) g_tobit.not_converged = 1;
    else if (rc) return rc;
    if ((!by || g_parse_run.by_last_group) && g_tobit.not_converged) return RC_NOT_CONVERGED;
    return 0;
}
