// Robust, HC2 and HC3 variances of linear regression: the regression
// supplies the sandwich computation with its score variable (the residual,
// or for HC2 and HC3 the residual divided by a function of the leverage),
// completes the robust request, keeps the model-based variance as
// e(V_modelbased), and replaces F by the Wald statistic of the robust variance.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/robust.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const char kModelBased[] = "V_modelbased";
// A leverage this close to 1 is 1: an observation that alone identifies a
// coefficient (a dummy for it) has leverage 1, which the accumulation over the
// computed inverse misses by a few units of rounding; its residual is then
// rounding noise that the division by 1 - h would blow up.
const double kLeverageOne = 1e-12;

double column_value(parse_ctx* ctx, int pos, int64_t obs)
{
    if (ctx->fv && ctx->fv->state == FV_STATE_COLUMNS) return fv_column_value_ts(pos, ctx->fv, obs);
    return tsop_value(obs, pos, ctx);
}

double weight_at(parse_ctx* ctx, int64_t obs)
{
    if (robust_weight_kind(ctx) == WGT_NONE || res_sample_weight <= 0) return 1.0;
    return ds_get_num(obs, ds_current, res_sample_weight);
}

// Calls f(obs) for every observation of the range that the sample marker
// includes; a Break ends the walk with its code.
template <class F>
int each_sampled(parse_ctx* ctx, F f)
{
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    for (int64_t o = std::max<int64_t>(ctx->first_obs, 1); o <= last; o++) {
        if (robust_poll()) return g_break.pending;
        if (res_sample_marker <= 0 || ds_get_num(o, ds_current, res_sample_marker) == 0) continue;
        f(o);
    }
    return 0;
}

// y - x'b at obs (regressors 1..c - constant, plus the constant's b[c-1]).
double residual(parse_ctx* ctx, int64_t obs, const double* b, int c, int constant)
{
    double fit = 0;
    for (int i = 0; i < c - constant; i++)
        if (b[i] != 0) fit += column_value(ctx, i + 1, obs) * b[i];
    if (constant) fit += b[c - 1];
    return column_value(ctx, 0, obs) - fit;
}

int failed(int rc)
{
    est_clear_all(0);
    return rc;
}

}  // namespace

int est_set_vcetype(const char* text)
{
    return res_set_e_vcetype(text);
}

int regress_score_resid(parse_ctx* ctx, int score_var, const double* b, int c, int constant)
{
    const bool weighted = robust_weight_kind(ctx) != WGT_NONE;
    // The sample a block at a time: y and the regressors as columns, the
    // fitted values summed term by term in the regressors' order.
    const int nreg = c - constant;
    std::vector<int> cols((size_t)nreg + 1);
    for (int i = 0; i <= nreg; i++) cols[(size_t)i] = i;
    srows_reader rd;
    srows_open(&rd, ctx, ctx->first_obs, ctx->last_obs, res_sample_marker,
               weighted && res_sample_weight > 0 ? res_sample_weight : 0, cols.data(), nreg + 1,
               ctx->fv && ctx->fv->state == FV_STATE_COLUMNS);
    rd.missing_marks = true;  // every nonzero marker value counts
    std::vector<double> fit(SROWS_BLOCK);
    while (srows_next(&rd)) {
        if (g_break.pending) return g_break.pending;
        std::fill(fit.begin(), fit.begin() + rd.n, 0.0);
        for (int i = 0; i < nreg; i++) {
            if (b[i] == 0) continue;
            const double* x = srows_col(&rd, i + 1);
            for (int j = 0; j < rd.n; j++) fit[(size_t)j] += x[j] * b[i];
        }
        const double* y = srows_col(&rd, 0);
        for (int j = 0; j < rd.n; j++) {
            const double f = constant ? fit[(size_t)j] + b[c - 1] : fit[(size_t)j];
            double e = y[j] - f;
            if (weighted) e *= rd.w[(size_t)j];
            ds_put_num(e, rd.obs[(size_t)j], ds_current, score_var);
        }
    }
    return 0;
}

// One observation's HC2 (num / sqrt(1 - h)) or HC3 (num / (1 - h)) score,
// num its (weighted) residual and h its leverage; leverage 1 (to rounding) sets
// req->zero_variance and gives 0, a negative 1 - h under HC2 gives missing.
static double regress_hc_score(robust_req* req, double h, double num)
{
    if (std::fabs(1 - h) <= kLeverageOne) {
        req->zero_variance = 1;
        return 0;
    }
    double d = 1 - h;
    if (req->hc2) d = d < 0 ? MISSING_DOT : std::sqrt(d);
    return d >= MISSING_DOT ? MISSING_DOT : num / d;
}

int regress_score_hc(parse_ctx* ctx, robust_req* req, const double* b, double* x,
                     const double* V, int c, int constant)
{
    const int ms = g_set.matsize;
    const bool weighted = robust_weight_kind(ctx) != WGT_NONE;
    const int p = c - constant;
    return each_sampled(ctx, [&](int64_t o) {
        const double e = residual(ctx, o, b, c, constant);
        for (int i = 0; i < p; i++) x[i] = column_value(ctx, i + 1, o);
        if (constant) x[c - 1] = 1.0;
        double h = 0;
        for (int i = 0; i < c; i++) {
            const double* vi = V + (size_t)i * ms;
            h += x[i] * x[i] * vi[i];
            double cross = 0;
            for (int j = 0; j < i; j++) cross += x[j] * vi[j];
            h += 2 * x[i] * cross;
        }
        const double num = weighted ? weight_at(ctx, o) * e : e;
        const double score = regress_hc_score(req, h, num);
        ds_put_num(score, o, ds_current, req->score_var);
    });
}

int regress_store_vmodelbased(parse_ctx* ctx, const double* V, int c)
{
    const int ms = g_set.matsize;
    const int saved = mat_cur_kind;
    matrix_stripe* names = stripe_find(STRIPE_EST, "colnames");
    int rc = 0;
    mat_cur_kind = NK_E_MATRIX;
    if (!names) {
        rc = RC_NO_MEMORY;
    } else if (!mat_store(kModelBased, MAT_PACKED, V, ms, 0, 0, c - 1, c - 1)) {
        rc = RC_NO_MEMORY;
    } else {
        if (robust_weight_kind(ctx) == WGT_AWEIGHT && ctx->aweight_mean > 0) {
            matrix_handle h;
            mat_lookup(kModelBased, &h);
            for (int i = 0; i < c; i++)
                for (int j = 0; j <= i; j++) mat_put(&h, i, j, mat_get(&h, i, j) / ctx->aweight_mean);
        }
        if (stripe_copy("colnames", kModelBased, STRIPE_E_ROWS, STRIPE_EST, 1) ||
            stripe_copy("colnames", kModelBased, STRIPE_E_COLS, STRIPE_EST, 1))
            rc = RC_NO_MEMORY;
    }
    mat_cur_kind = saved;
    if (rc && g_break.pending) return 1;
    return rc;
}

int regress_robust(parse_ctx* ctx, robust_req* req, regress_record* rec, const double* b,
                   double* V, double* x, int c)
{
    int rc;
    if (!req->robust) {
        if (!req->score_given || req->score_var <= 0) return 0;
        rc = regress_score_resid(ctx, req->score_var, b, c, rec->constant);
        return rc ? failed(rc) : 0;
    }
    robust_req_init(req, ctx);
    if (!req->hc2 && !req->hc3) {
        rc = regress_score_resid(ctx, req->score_var, b, c, rec->constant);
    } else {
        req->no_multiplier = 1;
        rc = regress_score_hc(ctx, req, b, x, V, c, rec->constant);
    }
    if (rc) return failed(rc);
    req->regress_adjust = 1;
    req->dof = rec->rank;
    req->N = std::round(rec->N);
    req->constant = rec->constant;
    req->k = c - rec->constant;

    if ((rc = regress_store_vmodelbased(ctx, V, c))) return failed(rc);
    if ((rc = robust_vce(ctx, V, x, req))) return failed(rc);
    if (req->hc2) rc = est_set_vcetype("Robust HC2");
    else if (req->hc3) rc = est_set_vcetype("Robust HC3");
    if (rc) return failed(rc);

    rec->df_r = req->df_r;
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    const bool ok = mat_store("VCE", MAT_PACKED, V, g_set.matsize, 0, 0, c - 1, c - 1) != nullptr;
    mat_cur_kind = saved;
    if (!ok) return failed(g_break.pending ? 1 : RC_NO_MEMORY);
    return 0;
}

void regress_robust_wald(regress_record* rec, int tsscons, double* b, double* V, int c)
{
    const int exclude_cons[] = {c - 1, -1};
    const int none[] = {-1};
    const int* exclude = (rec->constant || tsscons) ? exclude_cons : none;
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    int rank = 0;
    double chi2 = MISSING_DOT;
    est_vce_invert(&rank, &chi2, rec->df_m, c, exclude, b, V);
    mat_cur_kind = saved;
    rec->df_m = rank;
    rec->F = chi2 < MISSING_DOT && rank != 0 ? chi2 / rank : MISSING_DOT;
}
