// The `_regress` command: option reading, the least-squares run with its
// posting, the e() items every regression leaves, and the redisplay of the
// header and coefficient table.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/coef_rows.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/robust.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const int VERSION_FV = 1100;         // factor variables in the varlist from here on
const int DOF_LIMIT = 2147483647;    // dof() must lie below this
const int EFORM_BYTES = 13;          // eform() text: 12 characters and the NUL
const int CODE_ANOVA10 = 2;          // version-10 anova results
const int CODE_REGRESS_ALT = 11;     // regression results of the second form

// What the display needs, read before the varlist decides between fit and replay.
struct display_req {
    int beta;                 // standardized coefficients
    int header;               // print the header
    int table;                // print the coefficient table
    int plus;                 // table option plus
    est_display_opts dopts;   // coefficient-table display options
    char eform[EFORM_BYTES];  // eform() text, empty when not given
};

int read_display_opts(parse_ctx* ctx, display_req* d, int* format)
{
    *format = parse_opt_flag(&g_tok, ctx, "format", 1, 1) != 0;
    d->beta = parse_opt_flag(&g_tok, ctx, "beta", 1, 0) == 1;
    d->header = parse_opt_flag(&g_tok, ctx, "header", 2, 1) != 0;
    d->table = parse_opt_flag(&g_tok, ctx, "table", 3, 1) != 0;
    int rc = est_display_opts_parse(&d->dopts, ctx, 0, 1);
    if (rc) return rc;
    d->plus = parse_opt_flag(&g_tok, ctx, "plus", 4, 0) == 1;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    parse_opt_text_short(2, "eform", &g_tok, ctx, d->eform, EFORM_BYTES);
    return 0;
}

// dof(#): one number, 0 < # < 2147483647, truncated; -1 when not given.
int read_dof(parse_ctx* ctx, int32_t* dof)
{
    *dof = -1;
    double v = 0;
    // A malformed argument stays marked and is reported by the unread-option check.
    if (parse_opt_numbers(&g_tok, ctx, "dof", 3, &v, 1, 1) != 1) return 0;
    if (!(v > 0) || !(v < DOF_LIMIT)) return rc_message(RC_SYNTAX);
    *dof = (int32_t)v;
    return 0;
}

// The varlist carries a parenthesised instrument group starting after the
// dependent variable (two-stage least squares).
bool has_instruments(const parse_ctx* ctx)
{
    return ctx->ngroups > 0 && ctx->group_end[0] >= 1;
}

// The options that only a fit reads, in their order. 0 or a return code.
int read_fit_opts(parse_ctx* ctx, const display_req* d, regress_opts* o, robust_req* req)
{
    // Nested (anova-only) terms are admitted only on request.
    const int anova_extras = parse_opt_flag(&g_tok, ctx, "anovaextras", 11, 0) == 1;
    if (!anova_extras && ctx->fv && fv_varlist_has_nesting(ctx->fv)) return rc_message(RC_SYNTAX);
    int rc = read_dof(ctx, &o->dof);
    if (rc) return rc;
    o->rssmat = parse_opt_flag(&g_tok, ctx, "rssmat", 6, o->rssmat) == 1;
    o->bmat = parse_opt_flag(&g_tok, ctx, "bmat", 4, o->bmat) == 1;
    o->means = parse_opt_flag(&g_tok, ctx, "means", 1, 0) == 1;
    parse_weight_note(ctx, WGT_AWEIGHT);
    o->constant = parse_opt_flag(&g_tok, ctx, "constant", 1, 1) != 0;
    o->hascons = parse_opt_flag(&g_tok, ctx, "hascons", 1, 0) == 1;
    o->mse1 = parse_opt_flag(&g_tok, ctx, "mse1", 2, 0) == 1;
    o->checkorder = parse_opt_flag(&g_tok, ctx, "checkorder", 10, 1) != 0;
    o->optsweep = parse_opt_flag(&g_tok, ctx, "optsweep", 8, 0) == 1;
    o->tsscons = parse_opt_flag(&g_tok, ctx, "tsscons", 7, 0) == 1;
    if (ctx->nvars < 2 && !o->constant) return rc_message(RC_TOO_FEW_VARS);
    if (o->hascons) o->constant = 1;
    if (o->tsscons) o->rssmat = 1;
    parse_opt_text_short(3, "depname", &g_tok, ctx, o->depname, EST_REG_DEPNAME_BYTES);
    if ((rc = robust_opts_parse(ctx, req, 5, "score"))) return rc;
    // HC2 and HC3 belong to ordinary least squares: with a cluster() variable
    // or an instrument group they stay unread and are refused as not allowed.
    if (!req->cluster_var && !has_instruments(ctx)) {
        req->hc2 = parse_opt_flag(&g_tok, ctx, "hc2", 3, 0) == 1;
        req->hc3 = parse_opt_flag(&g_tok, ctx, "hc3", 3, 0) == 1;
        // HC3 is the stronger correction; it wins when both are given.
        if (req->hc3) req->hc2 = 0;
        if (req->hc2 || req->hc3) req->robust = 1;
    }
    if (!req->robust && o->constant && !o->hascons) {
        int32_t v = 0;
        if (parse_opt_newvar(&g_tok, ctx, "absorb", 1, &v, 1) == 1) o->absorb_var = v;
    }
    if (req->cluster_var && d->beta)
        return rc_message_prefixed("options vce(cluster clustvar) and beta", RC_NOT_COMBINED, 0);
    return 0;
}

// The name recorded as the dependent variable: depname(), else the
// operator prefix and name of the first variable as the fit recorded them.
void depvar_text(const regress_opts* o, char* out, int cap)
{
    if (o->depname[0]) {
        std::snprintf(out, (size_t)cap, "%s", o->depname);
        return;
    }
    const regress_record* r = est_regress();
    if (!r) {
        out[0] = '\0';
        return;
    }
    std::snprintf(out, (size_t)cap, "%s%s", r->depvar_op, r->depvar);
}

// Least-squares run: work arrays, the fit and, when it succeeds, the posting.
int ols_run(parse_ctx* ctx, regress_opts* o, robust_req* req)
{
    const size_t ms = (size_t)g_set.matsize;
    double* W = (double*)mem_alloc(sizeof(double) * ms * ms);
    double* rhs = (double*)mem_alloc(sizeof(double) * ms);
    double* b = (double*)mem_alloc(sizeof(double) * ms);
    int rc;
    if (!W || !rhs || !b) {
        rc = rc_message(RC_OS_MEMORY);
    } else {
        rc = regress_ols_fit(W, ctx, o, req->cluster_var, rhs);
        if (!rc) rc = regress_ols_post(ctx, o, req, W, rhs, b);
    }
    mem_free(W);
    mem_free(rhs);
    mem_free(b);
    return rc;
}

// Two-stage run: a failing fit ends through the return-code filter, a
// failing posting with its own code.
int iv_run(parse_ctx* ctx, regress_opts* o, robust_req* req)
{
    const size_t ms = (size_t)g_set.matsize;
    double* W = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!W) return rc_message(RC_OS_MEMORY);
    int rc = regress_2sls_fit(ctx, o, req, W);
    mem_free(W);
    if (rc) {
        est_clear_all(0);
        return est_rc_filter(rc);
    }
    rc = regress_2sls_post(ctx, o, req);
    if (rc) est_clear_all(0);
    return rc;
}

// Step 11: the e() items and state every successful fit leaves.
int post_common(parse_ctx* ctx, const regress_opts* o, const robust_req* req, int user_weight)
{
    // The fit may have run pweights as aweights; e(wtype) reports what was typed.
    if (user_weight != WGT_NONE && ctx->weight_type != user_weight) {
        ctx->weight_type = (uint8_t)user_weight;
        est_post_weight(ctx);
    }
    char name[EST_REG_DEPNAME_BYTES + 8];
    depvar_text(o, name, (int)sizeof name);
    int rc = res_set_e_macro("properties", "b V", RES_VISIBLE);
    if (rc) return rc;
    const int saved = mat_cur_kind;
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    if (cols) {
        mat_cur_kind = NK_EST_RESULT;
        rc = stripe_fv_design(cols);
        mat_cur_kind = saved;
        if (rc) return rc;
    }
    if ((rc = est_set_cmd_depname("regress", name))) return rc;
    est_kind_code = req->robust ? EST_CODE_REGRESS_ROBUST : EST_CODE_REGRESS;
    est_sample_flag = 1;  // "(e)" now marks the estimation sample
    est_set_op_labels(name);
    if (req->score_given && req->score_var > 0 && ds_kept_vars < req->score_var)
        ds_kept_vars = req->score_var;
    return 0;
}

int fit(parse_ctx* ctx, regress_opts* o, robust_req* req, int user_weight)
{
    int rc;
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    if (req->robust && weighted && robust_weight_kind(ctx) == WGT_IWEIGHT)
        return rc_message(RC_IWEIGHT_ROBUST);
    if (ctx->fv && (rc = fv_check_depvar(1, ctx->fv, nullptr, 1))) return rc;
    if (req->robust && !req->score_var && (rc = robust_score_workvar(req, 1))) return rc;

    if (has_instruments(ctx)) {
        if (o->absorb_var) return rc_not_allowed("option absorb()");
        // Two-stage least squares reads the plain list; it starts the
        // instruments where the factor-variable list's bound list begins.
        // That list stays held for the later groups of a by prefix.
        fv_varlist* held = ctx->fv;
        if (held) {
            if (held->niterms > 0) return rc_message(6103);
            if (fv_has_factor_parts(held)) return rc_message(6102);
            ctx->group_end[0] = held->bound_end[0];
            ctx->fv = nullptr;
        }
        // The plain list keeps every listed entry, so an instrument that
        // repeats a regressor stays in its place; its operators are made
        // readable entry by entry.
        rc = fv_varlist_revar(ctx);
        if (!rc) rc = iv_run(ctx, o, req);
        if (held && g_parse_run.by_state == PARSE_BY_NONE) fv_varlist_free(held, 1);
        if (rc) return rc;
        return post_common(ctx, o, req, user_weight);
    }
    if ((rc = fv_varlist_revar(ctx))) return rc;
    rc = ols_run(ctx, o, req);
    if (rc) {
        // A failed fit leaves no results behind, whatever step it failed in.
        est_clear_all(0);
        return est_rc_filter(rc);
    }
    return post_common(ctx, o, req, user_weight);
}

// Step 12: the header and table of the current results.
int display(parse_ctx* ctx, const display_req* d)
{
    const int code = est_kind_code;
    if (code != EST_CODE_REGRESS && code != CODE_REGRESS_ALT && code != CODE_ANOVA10 &&
        code != EST_CODE_ANOVA_REG && code != EST_CODE_REGRESS_ROBUST)
        return rc_message(RC_NO_ESTIMATES);
    if ((code == CODE_ANOVA10 || code == EST_CODE_ANOVA_REG) && d->beta) return rc_message(RC_SYNTAX);
    int rc = regress_display(ctx, d->beta, d->header, d->eform);
    if (ctx->fv && g_parse_run.by_state == PARSE_BY_NONE)
        fv_clear_level_owner(ctx, fv_obj_level(ctx->fv));
    if (rc) return rc;
    if (code == CODE_ANOVA10) return g_break.pending;
    // The table is a command of its own: it does not run under this by-group.
    if (!d->table) return 0;
    // The table runs as a command of its own through the line buffer, which
    // still holds this command's line: the options that later by-groups
    // replay point into it, and their compiled if and weight expressions read
    // this command's literal pools, which the table's commands empty. Keep
    // the line and the pools, and run the table outside the by-group.
    const size_t len = (size_t)kern_line_len;
    char* line = (char*)mem_alloc(len);
    expr_pool_copy* pools = line ? (expr_pool_copy*)mem_alloc(sizeof(expr_pool_copy)) : nullptr;
    if (!pools) {
        mem_free(line);
        return rc_message(RC_OS_MEMORY);
    }
    std::memcpy(line, kern_line_buf, len);
    expr_pools_save(pools);
    const parse_state saved = g_parse_run;
    const uint8_t saved_running = g_expr_pos.by_running;
    g_parse_run.by_state = PARSE_BY_NONE;
    g_expr_pos.by_running = 0;
    rc = regress_table_run(&d->dopts, d->table, d->beta, d->plus, d->eform);
    g_parse_run = saved;
    g_expr_pos.by_running = saved_running;
    std::memcpy(kern_line_buf, line, len);
    expr_pools_restore(pools);
    mem_free(pools);
    mem_free(line);
    return rc;
}

}  // namespace

int est_cmd_regress(int arg)
{
    (void)arg;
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
    ctx->by_elem = ELEM_OPTIONAL;
    if (kern_version >= VERSION_FV) {
        ctx->fv_elem = 1;
        ctx->fv_opt1 = 1;
        ctx->fv_opt2 = 1;  // anova term lists: "/" between terms, omitted columns keep their values
    } else {
        ctx->fv_elem = ELEM_REFUSED;
    }
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    // Only a list with anova terms ("/" or "|") keeps the values of its
    // omitted columns; an ordinary list expands as every estimator's does.
    if (ctx->fv_opt2 && !(ctx->fv && fv_varlist_has_nesting(ctx->fv))) ctx->fv_opt2 = 0;

    const bool have_list = ctx->varlist_given && ctx->nvars > 0;
    if (g_parse_run.by_state != PARSE_BY_NONE) {
        if (!have_list) return rc_message(RC_BY);
        parse_opts_clear(ctx);
        ctx->first_obs = (int32_t)g_expr_pos.group_first;
        ctx->last_obs = (int32_t)g_expr_pos.group_last;
    }

    display_req d{};
    regress_opts o;
    regress_opts_init(&o);
    int format = 1;
    if ((rc = read_display_opts(ctx, &d, &format))) return rc;
    o.format = (uint8_t)format;

    robust_req req;
    std::memset(&req, 0, sizeof req);
    int user_weight = WGT_NONE;
    if (have_list) {
        if ((rc = read_fit_opts(ctx, &d, &o, &req))) return rc;
        if (ctx->exp_given && ctx->weight_prog) user_weight = robust_weight_kind(ctx);
        if (req.pweighted) user_weight = WGT_PWEIGHT;
    }
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (have_list) {
        rc = fit(ctx, &o, &req, user_weight);
        if (rc || est_kind_code == 0) return rc;
    }
    return display(ctx, &d);
}
