// The `_tobit` / `_cnreg` command: option reading, the fit, replay and the
// display with its observation summary.
#include "kernel/estimation/tobit.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/coef_table_int.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/varlist.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings.h"

namespace {

// tobit_display prints its table only while out_threshold is below this; the stored results are
// set and the convergence code is returned either way.
const int OUT_QUIET_LEVEL = 3;

// The command's own state: whether a group of this command (under a by
// prefix, any group so far) stopped without converging.
struct tobit_state {
    // Must outlive one call, since each by group is a separate call of est_cmd_tobit: a later
    // group that converges does not erase the failure of an earlier one.
    int not_converged;  // a fit of this command did not converge
};
tobit_state g_tobit;

// Text-class output; rules and bars ({hline}, {c |}) go as directives.
void text(const char* s)
{
    coef_text_directives(s);
}

void result(const char* s)
{
    coef_result(s);
}

// True when the coefficient stripe has an omitted element, a factor term
// or an interaction term (a fit of such a list is posted but not shown).
bool stripe_not_shown()
{
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    // No stripe counts as nothing to hide, so tobit_display goes on and lets its record lookups
    // decide whether there are estimates.
    if (!s) return false;
    return s->nomitted > 0 || s->nfterm > 0 || s->niterm > 0;
}

// Reads the fit's options into opts and lim. 0 or a return code.
int read_fit_opts(int is_tobit, ml_opts* opts, tobit_limits* lim)
{
    parse_ctx* ctx = &g_parse;
    opts->kind = is_tobit ? ML_KIND_TOBIT : ML_KIND_CNREG;
    parse_weight_note(ctx, WGT_AWEIGHT);
    opts->cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    opts->collinear = 0;
    // One variable and no constant would leave no coefficient to estimate.
    if (ctx->nvars < 2 && !opts->cons) return rc_message(RC_TOO_FEW_VARS);
    opts->log = 0;
    int rc = ml_opts_parse(opts, 3);
    if (rc) return rc;
    lim->upper = MISSING_DOT;
    lim->lower = MISSING_DOT;
    if (is_tobit) {
        double v;
        // The bare option is looked for first, and the form with a number only when that fails. ul
        // alone sets upper_given and leaves upper missing; ul(10) sets upper_given and upper = 10.
        // tobit_fit therefore has to look at the flag and the value together. ll works the same
        // way.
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
        // Anything but exactly one variable with a positive index is refused.
        if (parse_opt_newvar(&g_tok, ctx, "censored", 3, found, 2) != 1 || found[0] <= 0)
            return rc_message(RC_SYNTAX);
        lim->censor_var = found[0];
    }
    return 0;
}

}  // namespace

void tobit_obs_summary(const tobit_limits* lim, int kind, int cls, const char* depname, int* first)
{
    const double cnt = lim->counts[cls];
    // Returns before *first is cleared, so the heading goes to the first class that has
    // observations. With counts 0, 50 and 3, the left class prints nothing, the uncensored line
    // carries "Obs. summary:" and the right line is indented with blanks.
    if (cnt == 0) return;
    text(*first ? "  Obs. summary:  " : "                 ");
    *first = 0;
    char buf[64];
    fmt_number_into(cnt, "%9.0g", buf);
    result(buf);
    static const char* const kWhat[3] = {"  left-", "     un", " right-"};
    text(kWhat[cls]);
    text("censored observation");
    // A blank stands in for the plural s, so that the limits after it line up between rows.
    text(cnt == 1 ? " " : "s");
    // Only a tobit fit has one limit for the whole sample; for the other kind read_fit_opts leaves
    // both limits missing.
    if (kind == ML_KIND_TOBIT && cls != TOBIT_UNCENSORED) {
        text(" at ");
        text(var_name_abbrev(depname, 8));
        text(cls == TOBIT_LEFT ? "<=" : ">=");
        fmt_number_into(cls == TOBIT_LEFT ? lim->lower : lim->upper, "%9.0g", buf);
        result(fmt_skip_spaces(buf));
    }
    text("\n");
}

int tobit_display(tobit_limits* lim, ml_opts* opts, int coef)
{
    // Leaves before any record is loaded, so lim and opts stay as the caller passed them.
    if (stripe_not_shown()) return 0;
    if (!ml_record_load(opts)) return rc_message(RC_NO_ESTIMATES);
    void* rec = nobj_find_quiet("tobit", NK_EST_RESULT);
    // The record is copied as raw bytes, so one shorter than tobit_limits must be refused before
    // the memcpy. A fresh fit and a replay both take their counts and limits from here.
    if (!rec || nobj_head(rec)->size < (int32_t)sizeof *lim) return rc_message(RC_NO_ESTIMATES);
    std::memcpy(lim, rec, sizeof *lim);
    if (opts->n > g_set.matsize) return rc_message(RC_MATSIZE);
    // Done ahead of the output test, so the results are also set when the table is suppressed.
    est_set_legacy_results();
    if (coef && out_threshold < OUT_QUIET_LEVEL) {
        const char* title = opts->kind == ML_KIND_TOBIT ? "Tobit estimates"
                                                         : "Censored normal regression";
        int rc = est_ml_header_top(title, opts);
        if (!rc) rc = est_ml_header_stats(opts);
        if (rc) return rc;
        if (g_break.pending) return g_break.pending;
        est_table_top();
        char dep[ML_DEPOP_BYTES + 40];
        if (opts->depop[0]) std::snprintf(dep, sizeof dep, "%s.%s", opts->depop, opts->depname);
        else std::snprintf(dep, sizeof dep, "%s", opts->depname);
        est_table_eq(dep);
        if ((rc = est_table_row("Coef."))) return rc;
        text("{hline 13}{c +}{hline 64}\n");
        if ((rc = est_table_all_rows(0, 1))) return rc;
        if ((rc = est_table_bottom())) return rc;
        text("\n");
        int first = 1;
        for (int c = 0; c < 3; c++) tobit_obs_summary(lim, opts->kind, c, opts->depname, &first);
    }
    // Tested after the output, so a fit that stopped early still shows its table; this code also
    // takes precedence over a pending Break.
    if (opts->state == ML_STATE_MAXITER || opts->state == ML_STATE_RIDGED) return RC_NOT_CONVERGED;
    return g_break.pending;
}

int est_cmd_tobit(int arg)
{
    const int is_tobit = arg == 1;
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    est_legacy_clear();
    int rc = res_esample_var();
    if (rc) return rc;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_IWEIGHT;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    // A variable list asks for a new fit; without one the last estimates are displayed again.
    const bool have_list = ctx->varlist_given && ctx->nvars > 0;
    const bool by = g_parse_run.by_state != PARSE_BY_NONE;
    if (by) {
        // Replay has nothing to repeat by group, so by needs a list.
        if (!have_list) return rc_message(RC_BY);
        parse_opts_clear(ctx);
    }
    // Under by only the first group resets the flag; otherwise each call does.
    if (!by || g_parse_run.by_state == PARSE_BY_FIRST) g_tobit.not_converged = 0;
    const int coef = parse_opt_flag(&g_tok, ctx, "coef", 3, 1) != 0;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;

    ml_opts opts;
    ml_opts_init(&opts);
    tobit_limits lim;
    std::memset(&lim, 0, sizeof lim);
    if (have_list && (rc = read_fit_opts(is_tobit, &opts, &lim))) return rc;
    // Comes after every option reader and before the fit, so a leftover option stops the command
    // before any estimation. On replay read_fit_opts is skipped, so fit options such as ll() count
    // as leftovers.
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (have_list && (rc = tobit_fit(&lim, &opts))) return est_rc_filter(rc);
    // Matters mostly on replay: each command redisplays only estimates of its own kind.
    if (est_kind_code != (is_tobit ? ML_KIND_TOBIT : ML_KIND_CNREG))
        return rc_message(RC_NO_ESTIMATES);
    rc = tobit_display(&lim, &opts, coef);
    // Non-convergence is noted rather than returned, so the remaining by groups still run; any
    // other code ends the command here. If the second of three groups fails to converge, the first
    // two calls return 0 and the third returns RC_NOT_CONVERGED.
    if (rc == RC_NOT_CONVERGED) g_tobit.not_converged = 1;
    else if (rc) return rc;
    if ((!by || g_parse_run.by_last_group) && g_tobit.not_converged) return RC_NOT_CONVERGED;
    return 0;
}
