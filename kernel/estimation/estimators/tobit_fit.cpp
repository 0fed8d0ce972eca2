// Censored normal regression: classification of the observations, the
// likelihood of one observation, the evaluator, the starting-value search,
// the constant-only and full fits and their posting.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/estimators/tobit.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const int SEARCH_POLL = 5;        // search steps between polls for input
const double LN_2PI = 1.83787706640934548356065947281;
const double INV_SQRT_2PI = 0.398942280401432677939946059934;
const double SKIP_Z = 6;          // censoring practically certain beyond this
const double TAIL_Z = 10;         // asymptotic series beyond this

bool in_sample(int64_t obs)
{
    return res_sample_marker > 0 && ds_get_num(obs, ds_current, res_sample_marker) == 1;
}

bool aweighted(const parse_ctx* ctx)
{
    return ctx->exp_given && ctx->weight_type == WGT_AWEIGHT;
}

double weight_at(const parse_ctx* ctx, int64_t obs)
{
    if (!ctx->exp_given || ctx->weight_type == WGT_NONE || res_sample_weight <= 0) return 1;
    return ds_get_num(obs, ds_current, res_sample_weight);
}

double depvar_at(parse_ctx* ctx, int64_t obs)
{
    return tsop_value(obs, 0, ctx);
}

// Stores a dense block as an estimation-internal matrix.
int store_internal(const char* name, int storage, const double* a, int stride, int rows, int cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    matrix_block* blk = mat_store(name, storage, a, stride, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

// The criterion at b (request 0).
int eval_f(ml_opts* opts, const double* b, double* f, double* g, double* H)
{
    return tobit_eval(opts, b, f, g, H, ML_REQ_F);
}

bool improves(double f, double best)
{
    return !is_missing(f) && f < best;
}

// One search step: a poll step, with the search polling for input every
// SEARCH_POLL steps. The pending Break code.
int search_step()
{
    if (++g_poll.step >= SEARCH_POLL) gui_poll();
    return g_break.pending;
}

// Searches parameter i along +t, +3t, +7t, ... then -t, -3t, ...; *f holds
// the criterion at b and receives the one at the result.
int search_constant(ml_opts* opts, double* b, double* f, double* g, double* H)
{
    const double start = b[0];
    const double t = std::fabs(start / 2);
    for (int dir = 1; dir >= -1; dir -= 2) {
        double q = 1, best = *f, at = start;
        double cand = start + dir * t;
        bool moved = false;
        for (;;) {
            int rc = search_step();
            if (rc) return rc;
            b[0] = cand;
            double fc;
            if ((rc = eval_f(opts, b, &fc, g, H))) return rc;
            if (!improves(fc, best)) break;
            best = fc;
            at = cand;
            moved = true;
            q *= 2;
            cand = at + dir * q * t;
        }
        b[0] = at;
        if (moved) {
            *f = best;
            return 0;
        }
    }
    return 0;
}

// Doubles sigma (b[1]) while the criterion improves, else halves it.
int search_scale(ml_opts* opts, double* b, double* f, double* g, double* H)
{
    const double start = b[1];
    for (int up = 1; up >= 0; up--) {
        double best = *f, at = start;
        double cand = up ? start * 2 : start / 2;
        bool moved = false;
        for (;;) {
            int rc = search_step();
            if (rc) return rc;
            b[1] = cand;
            double fc;
            if ((rc = eval_f(opts, b, &fc, g, H))) return rc;
            if (!improves(fc, best)) break;
            best = fc;
            at = cand;
            moved = true;
            cand = up ? cand * 2 : cand / 2;
        }
        b[1] = at;
        if (moved) {
            *f = best;
            return 0;
        }
    }
    return 0;
}

}  // namespace

int tobit_classify(double y, int64_t obs, const tobit_limits* lim)
{
    if (lim->censor_var) {
        const double v = ds_get_num(obs, ds_current, lim->censor_var);
        return v < 0 ? TOBIT_LEFT : v > 0 ? TOBIT_RIGHT : TOBIT_UNCENSORED;
    }
    if (lim->lower_given && y <= lim->lower) return TOBIT_LEFT;
    if (lim->upper_given && y >= lim->upper) return TOBIT_RIGHT;
    return TOBIT_UNCENSORED;
}

int tobit_terms(int cls, double z, double* lnL, double* B, double* A)
{
    if (cls == TOBIT_UNCENSORED) {
        *lnL = -0.5 * (z * z + LN_2PI);
        *B = -z;
        *A = -1;
        return 1;
    }
    if (cls == TOBIT_LEFT ? z > SKIP_Z : z < -SKIP_Z) return 0;
    if (cls == TOBIT_LEFT ? z < -TAIL_Z : z > TAIL_Z) {
        const double z2 = z * z;
        const double R = (((105 / z2 - 15) / z2 + 3) / z2 - 1) / z2 + 1;
        const double az = std::fabs(z);
        const double M = az / R;
        *lnL = -0.5 * (z2 + LN_2PI) - std::log(M);
        *B = z < 0 ? M : -M;
        *A = -M * (M - az);
        return 1;
    }
    const double phi = std::exp(-z * z / 2) * INV_SQRT_2PI;
    const double P = cls == TOBIT_LEFT ? mathf_normal(z) : mathf_normal(-z);
    *lnL = P > 0 ? std::log(P) : MISSING_DOT;
    *B = P > 0 ? (cls == TOBIT_LEFT ? phi / P : -phi / P) : 0;
    *A = -*B * (*B + z);
    return 1;
}

namespace {

// The class of a value y whose censoring variable holds v (when there is one).
int classify_value(double y, double v, const tobit_limits* lim)
{
    if (lim->censor_var) return v < 0 ? TOBIT_LEFT : v > 0 ? TOBIT_RIGHT : TOBIT_UNCENSORED;
    if (lim->lower_given && y <= lim->lower) return TOBIT_LEFT;
    if (lim->upper_given && y >= lim->upper) return TOBIT_RIGHT;
    return TOBIT_UNCENSORED;
}

// The terms of one observation from its values: the dependent variable y,
// its class k, its offset (0 without one), regressors x and weight w.
int tobit_row(const tobit_limits* lim, double y, int k, double offset, bool has_offset,
              const double* b, const double* x, double* f, double* g, double* H, int request,
              double w, const ml_opts* opts)
{
    const int n = opts->n;
    const double sigma = b[n - 1];
    double s = sigma, c = 1;
    if (aweighted(opts->ctx)) {
        c = 1 / std::sqrt(w);
        s = sigma * c;
        w = 1;
    }
    double xb = 0;
    for (int j = 0; j < n - 1; j++) xb += x[j] * b[j];
    if (has_offset) xb += offset;
    double yc = y;
    if (!lim->censor_var && k == TOBIT_LEFT) yc = lim->lower;
    if (!lim->censor_var && k == TOBIT_RIGHT) yc = lim->upper;
    const double z = (yc - xb) / s;
    double lnL, B, A;
    if (!tobit_terms(k, z, &lnL, &B, &A)) return 0;
    if (k == TOBIT_UNCENSORED) lnL -= std::log(s);
    if (is_missing(lnL) || is_missing(*f)) *f = MISSING_DOT;
    else *f -= w * lnL;
    if (!request) return 0;
    const int stride = g_set.matsize;
    const int ns = n - 1;
    for (int j = 0; j < ns; j++) {
        g[j] += w * B * x[j] / s;
        double* hr = H + (size_t)j * stride;
        const double a = w * A * x[j] / (s * s);
        for (int m = j; m < ns; m++) hr[m] -= a * x[m];
    }
    const double G = k == TOBIT_UNCENSORED ? (z * z - 1) / s : -B * z / s;
    g[ns] -= w * c * G;
    const double C = (B + A * z) / (s * s);
    for (int j = 0; j < ns; j++) H[(size_t)j * stride + ns] -= w * c * C * x[j];
    H[(size_t)ns * stride + ns] -= w * c * c * (z * (B + A * z) / s - G) / s;
    return 0;
}

}  // namespace

int tobit_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    ml_eval_begin(opts, f, request, H, g);
    const int n = opts->n;
    if (!(b[n - 1] > 0)) {
        *f = MISSING_DOT;
        return 0;
    }
    const tobit_limits* lim = (const tobit_limits*)opts->extra;
    parse_ctx* ctx = opts->ctx;
    // The sample a block at a time: the dependent variable as column 0, the
    // regressors after it, then the censoring and offset variables.
    const int nc = fv_column_count(ctx);
    const int nr = nc - 1;
    std::vector<int> cols((size_t)nc);
    for (int k = 0; k < nc; k++) cols[(size_t)k] = k;
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    srows_reader rd;
    srows_open(&rd, ctx, ctx->first_obs, ctx->last_obs, res_sample_marker, weighted ? res_sample_weight : 0,
               cols.data(), nc, ctx->fv != nullptr);
    const int ccol = lim->censor_var ? srows_add_var(&rd, lim->censor_var) : -1;
    const int ocol = opts->offset ? srows_add_var(&rd, opts->offset) : -1;
    std::vector<double> x((size_t)g_set.matsize);
    while (srows_next(&rd)) {
        if (g_break.pending) return g_break.pending;
        const double* y = srows_col(&rd, 0);
        for (int j = 0; j < rd.n; j++) {
            // The marker holds 1 in the sample.
            if (rd.mark[(size_t)j] != 1) continue;
            for (int k = 1; k <= nr; k++) x[(size_t)k - 1] = srows_col(&rd, k)[j];
            if (opts->cons) x[(size_t)nr] = 1;
            const double v = ccol >= 0 ? srows_col(&rd, ccol)[j] : 0.0;
            const double off = ocol >= 0 ? srows_col(&rd, ocol)[j] : 0.0;
            tobit_row(lim, y[j], classify_value(y[j], v, lim), off, ocol >= 0, b, x.data(), f, g, H,
                      request, rd.w[(size_t)j], opts);
        }
    }
    if (request) return ml_hessian_symmetrize(opts, H);
    return g_break.pending;
}

int tobit_start_search(ml_opts* opts, double* b, double* g, double* H)
{
    double f;
    int rc = eval_f(opts, b, &f, g, H);
    if (rc) return rc;
    if (search_constant(opts, b, &f, g, H) || search_scale(opts, b, &f, g, H) ||
        search_constant(opts, b, &f, g, H))
        return 0;
    return g_break.pending;
}

int tobit_censor_setup(parse_ctx* ctx, tobit_limits* lim)
{
    double mn = MISSING_DOT, mx = -MISSING_DOT;
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++) {
        int rc = poll_step();
        if (rc) return rc;
        if (!in_sample(obs)) continue;
        const double y = depvar_at(ctx, obs);
        if (y < mn) mn = y;
        if (y > mx) mx = y;
    }
    if (!lim->censor_var) {
        if (lim->lower_given && !(lim->lower < MISSING_DOT)) lim->lower = mn;
        if (lim->upper_given && !(lim->upper < MISSING_DOT)) lim->upper = mx;
    }
    int64_t unc = 0;
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++)
        if (in_sample(obs) && tobit_classify(depvar_at(ctx, obs), obs, lim) == TOBIT_UNCENSORED) unc++;
    if (unc == 0) {
        out_msg_class = OUT_TEXT;
        if (out_threshold <= 1) out_print_text("no uncensored observations\n");
        return RC_NO_OBS;
    }
    return g_break.pending;
}

namespace {

// The fit proper on the arrays b, g and H.
int tobit_ml_arrays(ml_opts* opts, tobit_limits* lim, double* b, double* g, double* H)
{
    parse_ctx* ctx = opts->ctx;
    const int stride = g_set.matsize;
    opts->extra = lim;
    for (double& cnt : lim->counts) cnt = 0;
    double sy = 0, syy = 0;
    int64_t nobs = 0;
    const bool aw = aweighted(ctx);
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++) {
        int rc = poll_step();
        if (rc) return rc;
        if (!in_sample(obs)) continue;
        const double w = weight_at(ctx, obs);
        const double y = depvar_at(ctx, obs);
        const int c = tobit_classify(y, obs, lim);
        lim->counts[c] += aw ? 1 : w;
        if (c == TOBIT_UNCENSORED) {
            sy += w * y;
            syy += w * y * y;
        }
        nobs++;
    }
    const int nv = fv_column_count(ctx);
    if (nobs <= (int64_t)(nv + opts->cons)) return rc_message(RC_FEW_OBS);
    opts->n_aux = 1;
    int rc;
    if (opts->cons) {
        const double mean = sy / lim->counts[1];
        const double v = syy / lim->counts[1] - mean * mean;
        double sd = v < 0 ? MISSING_DOT : std::sqrt(v);
        if (sd == 0 || is_missing(sd)) sd = 1;
        b[0] = mean;
        b[1] = sd;
        // The constant-only model reads the dependent variable alone.
        const int saved_nvars = ctx->nvars;
        fv_varlist* const saved_fv = ctx->fv;
        const int saved_n = opts->n;
        ctx->nvars = 1;
        ctx->fv = nullptr;
        opts->n = 2;
        rc = tobit_start_search(opts, b, g, H);
        const uint8_t saved_log = opts->log;
        opts->log = 0;
        if (!rc) rc = ml_maximize(0, opts, tobit_eval, b, g, H);
        opts->log = saved_log;
        ctx->nvars = saved_nvars;
        ctx->fv = saved_fv;
        opts->n = saved_n;
        if (rc) return rc;
        if (opts->state == ML_STATE_MAXITER || opts->state == ML_STATE_RIDGED)
            return RC_INTERNAL_TOBIT_NULL;
        opts->ll_0 = opts->ll;
        const double b0 = b[0], s0 = b[1];
        opts->n = nv + 1;
        for (int j = 0; j < opts->n - 2; j++) b[j] = 0;
        b[opts->n - 2] = b0;
        b[opts->n - 1] = s0;
    } else {
        opts->ll_0 = MISSING_DOT;
        opts->n = nv;
        for (int j = 0; j < opts->n - 1; j++) b[j] = 0;
        b[opts->n - 1] = syy / lim->counts[1];
    }
    const int n = opts->n;
    if ((rc = ml_maximize(0, opts, tobit_eval, b, g, H))) return rc;

    // The regressors' means left by the sample preparation, sigma's missing.
    {
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        const bool have = mat_lookup("mns", &h) != nullptr;
        for (int j = 0; j < n - 1; j++) g[j] = have ? mat_get(&h, 0, j) : MISSING_DOT;
        mat_cur_kind = saved;
    }
    g[n - 1] = MISSING_DOT;
    est_clear_all(0);
    if ((rc = store_internal("VCE", MAT_PACKED, H, stride, n, n)) ||
        (rc = store_internal("mns", MAT_FULL, g, stride, 1, n)) ||
        (rc = store_internal("_b", MAT_FULL, b, stride, 1, n)))
        return rc_message(rc);
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, n);
    if (!s) return rc_message(RC_NO_MEMORY);
    if (ctx->fv) {
        if ((rc = stripe_fill_from_fv(s, 1, nv, "", ctx->fv, 1, opts->cons))) return rc;
    } else if (stripe_fill_from_varlist(s, 1, ctx->nvars, ctx, "", opts->cons)) {
        return rc_message(RC_NO_MEMORY);
    }
    if (stripe_append_element(s, "_se", "", 0, "")) return rc_message(RC_NO_MEMORY);
    if (ctx->fv && (rc = stripe_finalize(s))) return rc;
    if ((rc = ml_record_save(opts))) return rc;
    while (void* old = nobj_find_quiet("tobit", NK_EST_RESULT)) nobj_free(old);
    if (!nobj_create_copy("tobit", NK_EST_RESULT, n, (int)sizeof *lim, 6, -1, lim))
        return rc_message(RC_NO_MEMORY);
    // The model's degrees of freedom count the regressor columns not omitted.
    const int df_m = n - 2 - (ctx->fv ? ctx->fv->nomitted : 0);
    est_post_ml_stats(ctx, opts->N, df_m, opts->N - df_m, opts->offset, opts->state,
                      opts->ll_0, opts->ll, MISSING_DOT, 0);
    return 0;
}

}  // namespace

int tobit_ml(ml_opts* opts, tobit_limits* lim)
{
    const size_t m = (size_t)g_set.matsize;
    double* b = (double*)mem_alloc(sizeof(double) * m);
    double* g = (double*)mem_alloc(sizeof(double) * m);
    double* H = (double*)mem_alloc(sizeof(double) * m * m);
    int rc;
    if (!b || !g || !H) rc = rc_message(RC_OS_MEMORY);
    else rc = tobit_ml_arrays(opts, lim, b, g, H);
    mem_free(b);
    mem_free(g);
    mem_free(H);
    return rc;
}

int tobit_fit(tobit_limits* lim, ml_opts* opts)
{
    parse_ctx* ctx = opts->ctx;
    int rc;
    if ((rc = est_fit_columns_begin(ctx))) return rc;
    rc = res_mark_sample(ctx, 1, RES_OUTCOME_ASK, opts->offset, 0, lim->censor_var);
    if (rc) return rc;
    std::vector<int> pivots;
    if ((rc = est_fit_columns_expand(ctx, opts->cons, &pivots))) return rc;
    if ((rc = tobit_censor_setup(ctx, lim))) return rc;
    if ((rc = est_sample_prepare(opts, 1, pivots.empty() ? nullptr : pivots.data(), 1)))
        return rc < 0 ? RC_NO_OBS : rc;
    est_fit_depop(ctx, opts->depop, (int)sizeof opts->depop);
    opts->stop_at_zero = 0;
    if ((rc = tobit_ml(opts, lim))) {
        est_clear_all(0);
        return rc;
    }
    est_kind_code = opts->kind;
    // Operator texts in "colnames" need the operator row-label layout, or a
    // lagged regressor would print under the bare variable name.
    est_set_op_labels(opts->depname);
    est_sample_flag = 1;  // "(e)" now marks the estimation sample
    if (lim->censor_var) {
        res_set_e_macro("censored", ds_current->names[lim->censor_var - 1], RES_VISIBLE);
    } else {
        if (lim->lower_given) res_set_e_scalar("llopt", lim->lower, RES_VISIBLE);
        if (lim->upper_given) res_set_e_scalar("ulopt", lim->upper, RES_VISIBLE);
    }
    const int saved = mat_cur_kind;
    matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
    mat_cur_kind = NK_EST_RESULT;
    rc = cols ? stripe_fv_design(cols) : 0;
    mat_cur_kind = saved;
    if (rc) return rc;
    res_set_e_macro("properties", "b V", RES_VISIBLE);
    res_set_e_macro("predict", "tobit_p", RES_VISIBLE);
    res_set_e_macro("crittype", opts->crittype, RES_VISIBLE);
    char dep[ML_DEPOP_BYTES + 40];
    if (opts->depop[0]) std::snprintf(dep, sizeof dep, "%s.%s", opts->depop, opts->depname);
    else std::snprintf(dep, sizeof dep, "%s", opts->depname);
    if ((rc = est_set_cmd_depname(opts->kind == ML_KIND_TOBIT ? "tobit" : "cnreg", dep))) return rc;
    return 0;
}
