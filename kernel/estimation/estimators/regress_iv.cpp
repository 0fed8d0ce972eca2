// Two-stage least squares: the regressors are projected on the instruments
// and the dependent variable is regressed on the projections, while the
// residuals and sums of squares use the regressors themselves. The robust
// variance reads each observation's projected regressors through the
// transform mode of the sandwich computation.
//
// After the reordering the varlist holds y, the endogenous regressors, the
// exogenous regressors (those also listed among the instruments) and the
// excluded instruments. In the bordered moment matrix W variable p of the
// list sits at index p + 1; the constant, when the fit has one, is handled
// as one more regressor and instrument: with the added constant the moments
// are centred and the constant is orthogonal to the rest (its own entry N),
// with hascons its cross products are the sums of row 0.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/robust.h"
#include "kernel/estimation/xpx.h"
#include "kernel/expr/math/comp_sum.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const double kR2OneIv = 0.99999999999999;  // an R-squared above this is a perfect fit
const char kProjection[] = "z'z";          // first-stage coefficients kept for the robust variance
const int kRcReload = 9772;                // an internal matrix of the fit cannot be reloaded

struct iv_view {
    double* a;
    int ms;
    double& operator()(int i, int j) const { return a[(size_t)i * ms + j]; }
};

// Restores the matrix namespace on every return.
struct iv_kind_guard {
    int saved;
    explicit iv_kind_guard(int kind) : saved(mat_cur_kind) { mat_cur_kind = kind; }
    ~iv_kind_guard() { mat_cur_kind = saved; }
};

// A zeroed square work array (stride matsize) from the kernel allocator.
struct iv_work {
    double* a = nullptr;
    bool take(int ms)
    {
        const size_t n = (size_t)ms * (size_t)ms;
        a = (double*)mem_alloc(sizeof(double) * n);
        if (a) std::memset(a, 0, sizeof(double) * n);
        return a != nullptr;
    }
    ~iv_work() { mem_free(a); }
};

int iv_poll()
{
    poll_step();
    return g_break.pending;
}

int iv_store_failed()
{
    est_clear_all(0);
    return g_break.pending ? 1 : rc_message(RC_NO_MEMORY);
}

// The variable that entry i names: the source of an operated entry, whose
// own variable holds the operated values.
int source_var(const parse_ctx* ctx, int i)
{
    return ctx->ts_slots && ctx->ts_slots[i].rec ? ctx->ts_slots[i].var : ctx->vars[i];
}

bool same_variable(const parse_ctx* ctx, int a, int b)
{
    if (source_var(ctx, a) != source_var(ctx, b)) return false;
    const tsop_rec* ra = ctx->ts_slots ? ctx->ts_slots[a].rec : nullptr;
    const tsop_rec* rb = ctx->ts_slots ? ctx->ts_slots[b].rec : nullptr;
    const bool ea = !ra || tsop_rec_empty(ra);
    const bool eb = !rb || tsop_rec_empty(rb);
    if (ea || eb) return ea && eb;
    return std::strcmp(tsop_text(ra, 1), tsop_text(rb, 1)) == 0;
}

// The dependent variable's name and operator text for the record.
int iv_depvar(parse_ctx* ctx, const regress_opts* o, regress_record* r)
{
    if (o->depname[0]) {
        char ops[64] = "";
        char name[33] = "";
        const int rc = tsop_split_name(o->depname, ops, name);
        if (rc) return rc;
        std::snprintf(r->depvar, sizeof r->depvar, "%s", name);
        std::snprintf(r->depvar_op, sizeof r->depvar_op, "%s", ops);
        return 0;
    }
    const int v = source_var(ctx, 0);
    if (v > 0 && ds_current && v <= ds_current->k)
        std::snprintf(r->depvar, sizeof r->depvar, "%s", ds_current->names[v - 1]);
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[0].rec : nullptr;
    if (rec && !tsop_rec_empty(rec)) std::snprintf(r->depvar_op, sizeof r->depvar_op, "%s", tsop_text(rec, 1));
    return 0;
}

// The fit's layout: counts and the W index of every regressor and instrument.
struct iv_layout {
    int m;                  // regressors, the constant excluded
    int e;                  // endogenous regressors
    int c;                  // coefficients: m + constant
    int kz;                 // instruments, the constant included
    int constant;           // the fit has a constant (last regressor and instrument)
    int added;              // the moments are centred and the constant is derived from the means
    std::vector<int> xidx;  // W index of regressor i (-1: the constant)
    std::vector<int> zidx;  // W index of instrument l (-1: the constant)
};

// Cross product of W indices a and b (-1 the constant; 1 is y).
double cross(const iv_view& w, const iv_layout& L, int a, int b)
{
    if (a < 0 && b < 0) return w(0, 0);
    if (a < 0 || b < 0) return L.added ? 0.0 : w(0, a < 0 ? b : a);
    return w(a, b);
}

// Moves the endogenous regressors before the exogenous ones and the excluded
// instruments after the regressors; returns the numbers found.
int reorder(parse_ctx* ctx, int first_inst, int* endog, int* excluded)
{
    const int nv = ctx->nvars;
    std::vector<int32_t> vars(ctx->vars, ctx->vars + nv);
    std::vector<parse_ts_slot> slots(ctx->ts_slots, ctx->ts_slots + nv);
    std::vector<int> order{0}, exog, excl;
    for (int i = 1; i < first_inst; i++) {
        bool listed = false;
        for (int j = first_inst; j < nv && !listed; j++) listed = same_variable(ctx, i, j);
        if (listed) exog.push_back(i);
        else order.push_back(i);
    }
    *endog = (int)order.size() - 1;
    for (int i : exog) order.push_back(i);
    for (int j = first_inst; j < nv; j++) {
        bool regressor = false;
        for (int i = 1; i < first_inst && !regressor; i++) regressor = same_variable(ctx, i, j);
        bool repeated = false;
        for (int x : excl) repeated = repeated || same_variable(ctx, x, j);
        if (!regressor && !repeated) excl.push_back(j);
    }
    for (int j : excl) order.push_back(j);
    *excluded = (int)excl.size();
    for (size_t p = 0; p < order.size(); p++) {
        ctx->vars[p] = vars[(size_t)order[p]];
        ctx->ts_slots[p] = slots[(size_t)order[p]];
    }
    ctx->nvars = (int)order.size();
    ctx->ngroups = 0;
    ctx->group_end[0] = ctx->nvars;
    return 0;
}

// Generalized inverse of the symmetric n x n block at the top left of a (stride ms).
int sweep_block(double* a, int n, int last_forced)
{
    if (n <= 0) return 0;
    return mat_invsym_sweep(a, 0, n - 1, nullptr, last_forced ? n - 1 : -1);
}

}  // namespace

int regress_2sls_fit(parse_ctx* ctx, regress_opts* o, robust_req* req, double* W)
{
    const int ms = g_set.matsize;
    iv_view w{W, ms};
    const int first_inst = ctx->group_end[0];
    if (ctx->ngroups != 1 || first_inst < 2 || first_inst > ctx->nvars) return rc_message(RC_SYNTAX);
    const int m = first_inst - 1;
    if (o->checkorder && ctx->nvars - first_inst < m) return rc_message(RC_NOT_IDENTIFIED);
    int e = 0, nex = 0;
    reorder(ctx, first_inst, &e, &nex);
    if (ctx->nvars > ms - 2) return rc_message(RC_MATSIZE);

    iv_layout L;
    L.m = m;
    L.e = e;
    L.constant = o->constant ? 1 : 0;
    L.added = o->constant && !o->hascons;
    L.c = m + L.constant;
    for (int i = 0; i < m; i++) L.xidx.push_back(i + 2);
    if (L.constant) L.xidx.push_back(-1);
    for (int i = e; i < m; i++) L.zidx.push_back(i + 2);
    for (int j = 0; j < nex; j++) L.zidx.push_back(m + 2 + j);
    if (L.constant) L.zidx.push_back(-1);
    L.kz = (int)L.zidx.size();
    const int c = L.c, kz = L.kz;
    if (c > ms || kz > ms) return rc_message(RC_MATSIZE);

    xpx_opts xo{};
    xo.reuse_marker = 1;
    xo.use_formats = o->format;
    xo.table = o->means;
    xo.deviations = L.added ? 1 : 0;
    xo.depvar_mode = XPX_DEPVAR_NORMAL;
    xo.store_weights = 1;
    xo.markout_var = req->cluster_var;
    xo.extra_cols = 1;
    int rc = xpx_compute(ctx, &xo, W);
    if (rc && rc != RC_NO_OBS) return rc;
    est_clear_all(0);
    if (rc) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    iv_kind_guard kg(NK_EST_RESULT);
    const double N = w(0, 0);

    // The blocks the projection needs, copied out of W.
    iv_work Zz, Q;
    if (!Zz.take(ms) || !Q.take(ms)) return rc_message(RC_OS_MEMORY);
    std::vector<double> A((size_t)c * (size_t)(kz + 1), 0.0);
    std::vector<double> xz((size_t)c * (size_t)kz), zy((size_t)kz), xty((size_t)c + 1, 0.0);
    iv_view zz{Zz.a, ms}, q{Q.a, ms};
    for (int i = 0; i < c; i++)
        for (int l = 0; l < kz; l++) xz[(size_t)i * kz + l] = cross(w, L, L.xidx[(size_t)i], L.zidx[(size_t)l]);
    for (int l = 0; l < kz; l++) {
        zy[(size_t)l] = cross(w, L, L.zidx[(size_t)l], 1);
        for (int j = 0; j < kz; j++) zz(l, j) = cross(w, L, L.zidx[(size_t)l], L.zidx[(size_t)j]);
    }

    // Intermediate results the display, predict and the posting read.
    std::vector<double> row((size_t)c + 1);
    for (int i = 0; i < c; i++) row[(size_t)i] = L.xidx[(size_t)i] < 0 ? N : w(0, L.xidx[(size_t)i]);
    if (!mat_store("mns", MAT_FULL, row.data(), c, 0, 0, 0, c - 1)) return iv_store_failed();
    {
        std::vector<double> xrx((size_t)c * (size_t)c);
        for (int i = 0; i < c; i++)
            for (int j = 0; j < c; j++) xrx[(size_t)i * c + j] = cross(w, L, L.xidx[(size_t)i], L.xidx[(size_t)j]);
        if (!mat_store("xrx", MAT_FULL, xrx.data(), c, 0, 0, c - 1, c - 1)) return iv_store_failed();
        for (int i = 0; i < c; i++) row[(size_t)i] = cross(w, L, L.xidx[(size_t)i], 1);
        if (!mat_store("xry", MAT_FULL, row.data(), c, 0, 0, 0, c - 1)) return iv_store_failed();
    }
    regress_record rec{};
    regress_record_start(ctx, o, w(0, 1), w(1, 1), N, L.added, &rec);
    if ((rc = iv_depvar(ctx, o, &rec))) return rc;

    // "s2": variances of y and the regressors, 0 for the constant (row 0
    // is kept first: the first-stage intercepts need the instruments' sums).
    std::vector<double> sums((size_t)ctx->nvars + 2);
    for (int i = 0; i <= ctx->nvars; i++) sums[(size_t)i] = w(0, i);
    for (int i = 0; i <= m + 1; i++) w(i, m + 2) = w(m + 2, i) = 0;
    if ((rc = est_post_s2(W, L.constant ? m + 2 : m + 1, L.added ? 1 : 0))) {
        est_clear_all(0);
        return rc;
    }

    // Z'Z becomes its generalized inverse; A = X'Z (Z'Z)^-.
    if ((rc = sweep_block(Zz.a, kz, 0))) return rc;
    for (int i = 0; i < c; i++) {
        if (iv_poll()) return 1;
        for (int l = 0; l < kz; l++) {
            double s = 0;
            for (int j = 0; j < kz; j++) s += xz[(size_t)i * kz + j] * zz(j, l);
            A[(size_t)i * (kz + 1) + l] = s;
        }
    }
    // X^'X^ = A Z'X and X^'y = A Z'y.
    for (int i = 0; i < c; i++) {
        if (iv_poll()) return 1;
        const double* ai = &A[(size_t)i * (kz + 1)];
        double s = 0;
        for (int l = 0; l < kz; l++) s += ai[l] * zy[(size_t)l];
        xty[(size_t)i] = s;
        for (int j = 0; j <= i; j++) {
            double t = 0;
            for (int l = 0; l < kz; l++) t += ai[l] * xz[(size_t)j * kz + l];
            q(i, j) = q(j, i) = t;
        }
    }
    if (!mat_store("xTy", MAT_FULL, xty.data(), c, 0, 0, 0, c - 1)) return iv_store_failed();
    if ((rc = sweep_block(Q.a, c, o->hascons))) return rc;

    // With the added constant its row of the inverse comes from the means.
    if (L.added) {
        const int k = c - 1;
        for (int g = 0; g < k; g++) {
            comp_sum s;
            for (int v = 0; v < k; v++)
                if (q(v, v) != 0) s.add(-(sums[(size_t)v + 2] / N) * q(g, v));
            q(g, k) = q(k, g) = s.value();
        }
        comp_sum t;
        t.add(1 / N);
        for (int g = 0; g < k; g++) t.add(-(sums[(size_t)g + 2] / N) * q(g, k));
        q(k, k) = t.value();
    }
    if (!mat_store("VCE", MAT_PACKED, Q.a, ms, 0, 0, c - 1, c - 1)) return iv_store_failed();

    // The coefficient stripe: the regressors in their new order, then _cons.
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, c);
    if (!s) return iv_store_failed();
    if ((rc = stripe_fill_from_varlist(s, 1, m + 1, ctx, "", L.constant))) return rc;
    if (kern_version >= REGRESS_FV_VERSION)
        for (int i = 0; i < c; i++)
            if (q(i, i) == 0) stripe_mark_omitted(i, s);
    if ((rc = stripe_finalize(s))) return rc;
    if (est_regress_store(&rec, c)) return iv_store_failed();

    // The robust variance projects each observation's exogenous regressors
    // and excluded instruments through A; the last column holds the
    // first-stage intercepts, multiplied by the score.
    const bool robust = req->robust;
    if (robust) {
        const int nraw = kz - L.constant;
        std::vector<double> T((size_t)(m > 0 ? m : 1) * (size_t)(nraw + 1), 0.0);
        for (int i = 0; i < m; i++) {
            const double* ai = &A[(size_t)i * (kz + 1)];
            double* ti = &T[(size_t)i * (nraw + 1)];
            for (int l = 0; l < nraw; l++) ti[l] = ai[l];
            if (L.added) {
                comp_sum t;
                t.add(sums[(size_t)i + 2] / N);
                for (int l = 0; l < nraw; l++) t.add(-ai[l] * (sums[(size_t)L.zidx[(size_t)l]] / N));
                ti[nraw] = t.value();
            } else if (L.constant) {
                ti[nraw] = ai[nraw];
            }
        }
        if (!mat_store(kProjection, MAT_FULL, T.data(), nraw + 1, 0, 0, m - 1, nraw)) return iv_store_failed();
        req->xf_first = e + 1;
        req->xf_end = ctx->nvars;
        req->xf_matrix = kProjection;
    }
    return g_break.pending ? 1 : 0;
}

namespace {

int iv_failed(int rc)
{
    est_clear_all(0);
    return rc;
}

}  // namespace

int regress_2sls_post(parse_ctx* ctx, regress_opts* o, robust_req* req)
{
    const int ms = g_set.matsize;
    iv_kind_guard kg(NK_EST_RESULT);
    int c = 0;
    const regress_record* stored = (const regress_record*)nobj_find("regress", NK_EST_RESULT, &c);
    if (!stored) return iv_failed(rc_message(RC_NO_ESTIMATES));
    regress_record rec = *stored;
    double* V = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    double* b = (double*)mem_alloc(sizeof(double) * (size_t)ms);
    double* x = (double*)mem_alloc(sizeof(double) * (size_t)ms);
    struct frees {
        double *a, *b, *c;
        ~frees()
        {
            mem_free(a);
            mem_free(b);
            mem_free(c);
        }
    } fr{V, b, x};
    if (!V || !b || !x) return iv_failed(rc_message(RC_OS_MEMORY));
    matrix_handle hx, hm;
    if (!mat_lookup("xTy", &hx) || !mat_lookup("mns", &hm) || hx.cols < c || hm.cols < c ||
        mat_get_work("VCE", V))
        return iv_failed(kRcReload);
    std::vector<double> xty((size_t)c), mns((size_t)c);
    for (int i = 0; i < c; i++) {
        xty[(size_t)i] = mat_get(&hx, 0, i);
        mns[(size_t)i] = mat_get(&hm, 0, i);
    }

    int dropped = 0;
    for (int i = 0; i < c; i++)
        if (V[(size_t)i * ms + i] == 0) dropped++;
    rec.rank = c - dropped;
    for (int i = 0; i < c; i++) {
        if (iv_poll()) return iv_failed(1);
        comp_sum t;
        for (int j = 0; j < c; j++) t.add(V[(size_t)i * ms + j] * xty[(size_t)j]);
        b[i] = t.value();
    }
    const double N = rec.N;
    const int32_t n_int = N > 2147483647.0 ? 2147483647 : (int32_t)N;
    if (o->dof >= 0) rec.df_r = o->dof;
    else if (o->mse1) rec.df_r = n_int;
    else rec.df_r = n_int - rec.rank;
    const double df_r_d = rec.df_r;
    const bool with_cons = o->constant || o->tsscons;
    rec.df_t = with_cons ? n_int - 1 : n_int;
    rec.df_m = with_cons ? rec.rank - 1 : rec.rank;
    if (rec.added_constant) {
        comp_sum t;
        t.add(rec.sum_y / N);
        for (int i = 0; i < c - 1; i++) t.add(-(mns[(size_t)i] / N) * b[i]);
        b[c - 1] = t.value();
    }

    int rc = regress_rss_pass(ctx, &rec.rss, b, c, rec.constant);
    if (rc) return iv_failed(rc);
    rec.rss = std::max(rec.rss, 0.0);
    rec.tss = with_cons && !rec.added_constant ? rec.yy - rec.sum_y * rec.sum_y / N : rec.yy;
    rec.mss = rec.tss - rec.rss;  // negative when the residuals exceed the total variation
    rec.mse = o->mse1 ? 1.0 : (rec.df_r > 0 ? rec.rss / df_r_d : 0.0);
    rec.r2 = MISSING_DOT;
    rec.F = MISSING_DOT;
    if (o->constant && rec.tss > 0) {
        rec.r2 = 1 - rec.rss / rec.tss;
        if (rec.r2 > kR2OneIv) rec.r2 = 1;
        if (rec.r2 < 0) rec.r2 = MISSING_DOT;
        if (rec.df_m > 0 && rec.mse > 0) {
            // b'(X^'X^)b with the constant's coefficient less the mean of y:
            // the sum of squares of the projected fit about the mean.
            iv_work Gw;
            if (!Gw.take(ms)) return iv_failed(rc_message(RC_OS_MEMORY));
            const double* G = Gw.a;
            std::memcpy(Gw.a, V, sizeof(double) * (size_t)ms * (size_t)ms);
            if ((rc = sweep_block(Gw.a, c, 0))) return iv_failed(rc);
            // With hascons the constant is one of the user's regressors, so
            // the mean comes off the fit's sum: sum(f^2) - 2 ybar sum(f) + N ybar^2.
            const double ybar = rec.sum_y / N;
            const bool shift = rec.added_constant;
            if (shift) b[c - 1] -= ybar;
            double num = 0;
            for (int i = 0; i < c; i++) {
                num += b[i] * b[i] * G[(size_t)i * ms + i];
                for (int j = 0; j < i; j++) num += 2 * b[i] * b[j] * G[(size_t)i * ms + j];
            }
            if (shift) {
                b[c - 1] += ybar;
            } else {
                double sum_fit = 0;
                for (int i = 0; i < c; i++) sum_fit += b[i] * mns[(size_t)i];
                num += N * ybar * ybar - 2 * ybar * sum_fit;
            }
            rec.F = num / (rec.mse * rec.df_m);
            if (!(rec.F >= 0)) rec.F = MISSING_DOT;
        }
    }
    rec.r2_a = is_missing(rec.r2) || df_r_d <= 0 ? MISSING_DOT : 1 - (1 - rec.r2) * rec.df_t / df_r_d;
    if (g_break.pending) return iv_failed(1);

    // HC2 and HC3 are refused with instruments (the command reads them only
    // for ordinary least squares), so the robust score is the residual.
    const bool robust = req->robust;
    if (robust) {
        robust_req_init(req, ctx);
        if ((rc = regress_score_resid(ctx, req->score_var, b, c, rec.constant))) return iv_failed(rc);
        req->regress_adjust = 1;
        req->dof = rec.rank;
        req->N = std::round(rec.N);
        req->constant = rec.constant;
        req->k = c - rec.constant;
        req->transform = 1;
        req->xf_matrix = kProjection;
        if ((rc = robust_vce(ctx, V, x, req))) return iv_failed(rc);
        mat_drop_kind(NK_EST_RESULT, kProjection);
        rec.df_r = req->df_r;
        if (!mat_store("VCE", MAT_PACKED, V, ms, 0, 0, c - 1, c - 1)) return iv_store_failed();
    } else if (req->score_given && req->score_var > 0) {
        if ((rc = regress_score_resid(ctx, req->score_var, b, c, rec.constant))) return iv_failed(rc);
    }
    if (!mat_store("_b", MAT_FULL, b, ms, 0, 0, 0, c - 1)) return iv_store_failed();
    if (robust) {
        for (int i = 0; i < c; i++) x[i] = b[i];
        regress_robust_wald(&rec, 0, x, V, c);
    }
    if (est_regress_store(&rec, c)) return iv_store_failed();
    regress_legacy_results(&rec);
    est_post_weight(ctx);
    res_replace_e_scalar("N", res_legacy[1], RES_VISIBLE);
    res_replace_e_scalar("df_m", res_legacy[3], RES_VISIBLE);
    res_replace_e_scalar("df_r", res_legacy[5], RES_VISIBLE);
    res_replace_e_scalar("F", rec.F, RES_VISIBLE);
    res_replace_e_scalar("r2", rec.r2, RES_VISIBLE);
    res_replace_e_scalar("rmse", res_legacy[9], RES_VISIBLE);
    res_replace_e_scalar("mss", rec.mss, RES_VISIBLE);
    res_replace_e_scalar("rss", rec.rss, RES_VISIBLE);
    res_replace_e_scalar("r2_a", rec.r2_a, RES_VISIBLE);
    if (req->score_given && req->score_var > 0) est_post_scorevars(req->score_var, 1);
    res_set_e_macro("predict", "regriv_p", RES_VISIBLE);
    res_set_e_macro("model", "iv", RES_VISIBLE);
    return 0;
}
