// `_clogit`: conditional (fixed-effects) logistic regression with the
// built-in maximizer; without a varlist it redisplays the current results.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/coef_table.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/commands.h"
#include "stats/logit/clogit.h"

namespace {

const int OUT_QUIET_LEVEL = 3;      // output threshold of quietly
const int RC_NO_START = 9000;       // no current results to start from (no message)

const char* vname(int v)
{
    return ds_current->names[v - 1];
}

void note(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

// The evaluator for the maximizer: f = -lnL, its gradient, and the
// information matrix as the Hessian of f.
int clogit_ml_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    // fit() points opts->extra at its own local clogit_data, so this pointer is valid only while
    // fit() is running.
    const clogit_data* d = static_cast<const clogit_data*>(opts->extra);
    double lnL = MISSING_DOT;
    // Any request beyond the bare function value is served at level 2, so g and H are both filled
    // even if the caller needs only one. The row stride of H is matsize, the same that fit()
    // allocates with and store_est() reads with.
    const int rc = clogit_eval(d, b, &lnL, g, H, g_set.matsize, request == ML_REQ_F ? 0 : 2, nullptr);
    if (rc) return rc;
    *f = is_missing(lnL) ? MISSING_DOT : -lnL;
    // Only the gradient changes sign: clogit_eval already returns the information matrix, which is
    // minus the Hessian of lnL and so the Hessian of f.
    if (request != ML_REQ_F)
        for (int j = 0; j < d->p; j++) g[j] = -g[j];
    return 0;
}

// Replaces the estimation result of this name by the rows x cols matrix in a, whose rows lie
// matsize apart. mat_cur_kind is global state, so the caller's value is saved first and put back
// before the return, also when the store fails.
int store_est(const char* name, int storage, const double* a, int rows, int cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    matrix_block* blk = mat_store(name, storage, a, g_set.matsize, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

// Drops covariates (and the offset) that do not vary within any kept group,
// from the last to the first, with their notes.
void drop_constant_columns(parse_ctx* ctx, clogit_data* d, int* offset_var, int warn)
{
    std::vector<uint8_t> vary;
    int offset_varies = 0;
    clogit_within_variation(d, &vary, &offset_varies);
    const int p = d->p;
    char line[200];
    // Going down from the last covariate keeps the positions still to be visited valid, as each
    // removal shifts only the entries above it. With vary = {1, 0, 0}, j = 2 removes vars[3], j =
    // 1 removes vars[2], and nvars goes from 4 to 2.
    for (int j = p - 1; j >= 0; j--) {
        if (vary[(size_t)j]) continue;
        if (warn) {
            std::snprintf(line, sizeof line, "note: %s omitted because of no within-group variance.\n",
                          vname(ctx->vars[j + 1]));
            note(line);
        }
        // vars[0] is the outcome, so covariate j sits at vars[j + 1].
        for (int i = j + 1; i + 1 < ctx->nvars; i++) ctx->vars[i] = ctx->vars[i + 1];
        ctx->nvars--;
    }
    // The offset has to go from both places: start_values() looks at d->off, while post() reports
    // the variable number kept in opts->offset.
    if (*offset_var && !offset_varies) {
        if (warn) {
            std::snprintf(line, sizeof line, "note: offset %s omitted because of no within-group variance.\n",
                          vname(*offset_var));
            note(line);
        }
        *offset_var = 0;
        d->off.clear();
    }
    // The rows are rebuilt with the kept columns only. The copy indexes the old matrix by its old
    // width p, so d->p changes last. With p = 3 and vary = {1, 0, 1} a row (4, 7, 9) becomes (4,
    // 9) and q is 2.
    std::vector<double> x;
    int q = 0;
    for (int j = 0; j < p; j++) q += vary[(size_t)j];
    x.reserve((size_t)d->n * q);
    for (int i = 0; i < d->n; i++)
        for (int j = 0; j < p; j++)
            if (vary[(size_t)j]) x.push_back(d->x[(size_t)i * p + j]);
    d->x.swap(x);
    d->p = q;
}

// Starting values: zero with an offset; without one the coefficients of the
// current results of the same names, or zero when they are no better.
int start_values(parse_ctx* ctx, ml_opts* opts, const clogit_data* d, double* b, double* g, double* H,
                 double ll0_scan)
{
    const int p = d->p;
    for (int j = 0; j < p; j++) b[j] = 0;
    double f = MISSING_DOT;
    int rc;
    // With an offset the risks can differ within a group even at zero coefficients, so the scan's
    // -sum w ln C(n, k) is not the likelihood there; ll_0 is evaluated at b = 0 instead.
    if (!d->off.empty()) {
        if ((rc = clogit_ml_eval(opts, b, &f, g, H, ML_REQ_F))) return rc;
        opts->ll_0 = is_missing(f) ? MISSING_DOT : -f;
        return 0;
    }
    opts->ll_0 = ll0_scan;
    if (p == 0) return 0;
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    const bool have_b = mat_lookup("_b", &h) != nullptr;
    mat_cur_kind = saved;
    // A model with covariates and no offset needs both the column names and the coefficients of
    // current results; if either is absent the command ends with 9000.
    if (!cols || !have_b) return RC_NO_START;
    int next = 0;
    // One pass over the current columns: next moves on only when its covariate is found, so a
    // covariate absent from the current results leaves itself and those after it at zero. For
    // covariates x1 x2 x3 and columns x1 x3, only b[0] is filled.
    for (int c = 0; c < h.cols && c < cols->nel && next < p; c++) {
        char name[STRIPE_NAME_BYTES * 2] = "";
        stripe_element_name(c, cols, name);
        if (std::strcmp(name, vname(ctx->vars[next + 1])) == 0) b[next++] = mat_get(&h, 0, c);
    }
    if ((rc = clogit_ml_eval(opts, b, &f, g, H, ML_REQ_F))) return rc;
    // f is -lnL, so the second test means lnL <= ll_0: with ll_0 = -10 and a start at lnL = -12, f
    // = 12 >= 10 and the search begins at zero.
    if (is_missing(f) || f >= -opts->ll_0)
        for (int j = 0; j < p; j++) b[j] = 0;
    return 0;
}

int post(parse_ctx* ctx, ml_opts* opts, const clogit_data* d, const double* b, const double* H, int group_var)
{
    const int p = d->p;
    stripe_delete(STRIPE_EST, "colnames");
    // Without covariates the stripe still gets one element, which stays unfilled, and neither _b
    // nor VCE is stored.
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, p > 0 ? p : 1);
    if (!s || (p > 0 && stripe_fill_from_varlist(s, 1, ctx->nvars, ctx, "", 0))) return RC_NO_MEMORY;
    int rc;
    if (p > 0 && ((rc = store_est("_b", MAT_FULL, b, 1, p)) || (rc = store_est("VCE", MAT_PACKED, H, p, p))))
        return rc;
    if ((rc = ml_record_save(opts))) return rc;
    est_post_ml_stats(ctx, opts->N, p, -1, opts->offset, opts->state, opts->ll_0, opts->ll, MISSING_DOT, 0);
    if ((rc = res_set_e_macro("group", vname(group_var), RES_VISIBLE)) ||
        (rc = res_set_e_macro("properties", "b V", RES_VISIBLE)) ||
        (rc = res_set_e_macro("predict", "clogit_p", RES_VISIBLE)) ||
        (rc = res_set_e_macro("crittype", opts->crittype, RES_VISIBLE)) ||
        (rc = est_set_cmd_depname("clogit", vname(ctx->vars[0]))))
        return rc;
    // Set after everything else is stored: display() goes by this code to decide whether there are
    // results it can show.
    est_kind_code = CLOGIT_KIND;
    est_sample_flag = 1;
    return 0;
}

int fit(parse_ctx* ctx, ml_opts* opts, int group_var, int warn)
{
    int rc;
    // The flag is global, so it is turned off again before rc is looked at; an early return would
    // otherwise leave it on for later commands.
    sample_allow_empty = 1;
    rc = res_mark_sample(ctx, 1, RES_OUTCOME_ASK, opts->offset, group_var, 0);
    sample_allow_empty = 0;
    if (rc) return rc;
    opts->kind = CLOGIT_KIND;
    // A constant would cancel within every group, so none is estimated.
    opts->cons = 0;
    // The covariate checks leave the current results in place: their
    // coefficients are the starting values. nowarn silences their notes too.
    const int prep = EST_PREP_NEWLINE | (warn ? 0 : EST_PREP_NO_NOTES);
    if (ctx->nvars >= 2 && (rc = est_sample_prepare(opts, 0, nullptr, prep))) return rc < 0 ? RC_NO_OBS : rc;
    std::snprintf(opts->depname, sizeof opts->depname, "%s", vname(ctx->vars[0]));
    clogit_data d;
    clogit_scan scan;
    if ((rc = clogit_prepare(ctx, group_var, opts->offset, 0, warn, 1, &d, &scan))) return rc < 0 ? -rc : rc;
    // This has to come before p is read below, so that the buffers, opts->n and opts->k count only
    // the columns that are left.
    drop_constant_columns(ctx, &d, &opts->offset, warn);
    const bool fw = ctx->exp_given && ctx->weight_type == WGT_FWEIGHT;
    // The sum of frequency weights is a double, so it is rounded to the nearest integer:
    // 11.9999999 gives 12, where the bare cast would give 11.
    opts->N = (int32_t)(fw ? std::floor(scan.n_obs + 0.5) : scan.n_obs);
    const int p = d.p;
    opts->n = p;
    opts->k = p;
    opts->extra = &d;
    const size_t ms = (size_t)g_set.matsize;
    // b, g and H are sized by matsize, so more columns than that would run past them.
    if ((size_t)p > ms) return rc_message(RC_MATSIZE);
    double* b = (double*)mem_alloc(sizeof(double) * ms);
    double* g = (double*)mem_alloc(sizeof(double) * ms);
    double* H = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!b || !g || !H) rc = rc_message(RC_OS_MEMORY);
    // The order matters: start_values() reads the coefficients of the current results, which
    // est_clear_all() then clears for the new ones.
    if (!rc) rc = start_values(ctx, opts, &d, b, g, H, scan.ll_0);
    if (!rc) {
        est_clear_all(0);
        if (p > 0) {
            rc = ml_maximize(1, opts, clogit_ml_eval, b, g, H);
        } else {
            // With no covariates there is nothing to maximize: the log likelihood is evaluated
            // once, and the state that post() passes on is set here by hand.
            double f = MISSING_DOT;
            rc = clogit_ml_eval(opts, b, &f, g, H, ML_REQ_F);
            opts->ll = is_missing(f) ? MISSING_DOT : -f;
            opts->state = ML_STATE_COEF;
        }
    }
    if (!rc && (rc = post(ctx, opts, &d, b, H, group_var))) rc = rc_message(rc);
    mem_free(b);
    mem_free(g);
    mem_free(H);
    return rc;
}

int display(int coef, int odds)
{
    if (est_kind_code != CLOGIT_KIND) return rc_message(RC_NO_ESTIMATES);
    // A new fit and a redisplay both come through here: the figures are loaded from the record
    // that post() saved, not taken from the caller's opts.
    ml_opts opts;
    ml_opts_init(&opts);
    ml_record_load(&opts);
    if (!coef || out_threshold >= OUT_QUIET_LEVEL) return g_break.pending;
    int rc;
    if ((rc = est_ml_header_top("Conditional (fixed-effects) logistic regression", &opts)) ||
        (rc = est_ml_header_stats(&opts)))
        return rc;
    est_table_top();
    est_table_eq(opts.depname);
    if ((rc = est_table_row(odds ? "Odds Ratio" : "Coef."))) return rc;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{hline 13}{c +}{hline 64}\n");
    if (est_table_all_rows(odds, 0)) return 1;
    return est_table_bottom();
}

}  // namespace

int stats_cmd_clogit(int)
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    int rc = res_esample_var();
    if (rc) return rc;
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_FWEIGHT | WGT_IWEIGHT;
    if ((rc = parse_command_line(ctx, &g_tok))) return rc;
    const bool have_list = ctx->varlist_given && ctx->nvars > 0;
    // Under by a varlist is required, so a redisplay is refused there.
    if (g_parse_run.by_state != PARSE_BY_NONE) {
        if (!have_list) return rc_message(RC_BY);
        parse_opts_clear(ctx);
    }
    const int odds = parse_opt_flag(&g_tok, ctx, "or", 2, 0) == 1;
    if ((rc = parse_opt_level("level", ctx, 1))) return rc;
    const int shown = parse_opt_flag(&g_tok, ctx, "display", 7, 1) != 0;
    // A redisplay takes only the three options read above; one left over is reported by
    // parse_opts_unused().
    if (!have_list) {
        if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
        return display(shown, odds);
    }
    int32_t v[2];
    int group_var = 0;
    // strata() is a second name for group() and is looked at only when group() gave no variable.
    if (parse_opt_newvar(&g_tok, ctx, "group", 2, v, 1) == 1) group_var = v[0];
    else if (parse_opt_newvar(&g_tok, ctx, "strata", 2, v, 1) == 1) group_var = v[0];
    const int warn = parse_opt_flag(&g_tok, ctx, "warn", 4, 1) != 0;
    ml_opts opts;
    ml_opts_init(&opts);
    opts.log = 1;
    if ((rc = ml_opts_parse(&opts, 3))) return rc;
    if (!group_var) return rc_required("group");
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    parse_weight_note(ctx, WGT_FWEIGHT);
    opts.ctx = ctx;
    opts.weighted = ctx->exp_given && ctx->weight_type != WGT_NONE;
    // A failed fit leaves no results behind, even if it stopped before fit() did its own clearing.
    // The 9000 of start_values() is returned as it is, past the filter.
    if ((rc = fit(ctx, &opts, group_var, warn))) {
        est_clear_all(0);
        return rc == RC_NO_START ? rc : est_rc_filter(rc);
    }
    return display(shown, odds);
}
