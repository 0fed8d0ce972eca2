// Regression fit statistics and posting: the coefficients from the normal
// equations, the analysis-of-variance sums of squares with their degrees of
// freedom, the mean squared error, R-squared, adjusted R-squared, F and the
// log likelihoods; the "regress" record, "_b", the legacy results and e().
// With absorb() the residual and total sums come from passes over the data.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/estimators/regress.h"
#include "kernel/estimation/robust.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/expr/math/comp_sum.h"
#include "kernel/fv/fv.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// The cut-off lets rounding noise count as an exact fit: a tss of 100 with an rss of 1e-13 gives 1
// - 1e-15, which regress_ols_post turns into exactly 1 with rss 0.
const double kR2One = 0.99999999999999;  // an R-squared above this is a perfect fit
const double kLn2Pi = 1.8378770664093454835606594728112;  // ln(2 pi)
const int kGroupText = 2045;  // longest string group value compared

// The value of varlist column pos (0 the dependent variable) at obs.
double column_value(parse_ctx* ctx, int pos, int64_t obs)
{
    if (robust_has_columns(ctx)) return fv_column_value_ts(pos, ctx->fv, obs);
    return tsop_value(obs, pos, ctx);
}

// The weight of obs in the sample (the normalised weight under aweights).
double weight_at(parse_ctx* ctx, int64_t obs)
{
    // The 1.0 lets unweighted fits run through the same weighted sums.
    if (robust_weight_kind(ctx) == WGT_NONE || res_sample_weight <= 0) return 1.0;
    return ds_get_num(obs, ds_current, res_sample_weight);
}

// The observations of the sample, in order.
std::vector<int64_t> sample_obs(parse_ctx* ctx)
{
    std::vector<int64_t> obs;
    const int64_t last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    // Observation numbers start at 1, so the range is cut to 1 .. ds_nobs() before any value is
    // read.
    for (int64_t o = std::max<int64_t>(ctx->first_obs, 1); o <= last; o++)
        if (res_sample_marker > 0 && ds_get_num(o, ds_current, res_sample_marker) != 0) obs.push_back(o);
    return obs;
}

// x'b at obs over the c - constant regressors, plus b[c-1] with constant.
double fitted(parse_ctx* ctx, int64_t obs, const double* b, int c, int constant)
{
    double s = 0;
    // A zero coefficient adds nothing, so its column is not read at all.
    for (int i = 0; i < c - constant; i++)
        if (b[i] != 0) s += column_value(ctx, i + 1, obs) * b[i];
    if (constant) s += b[c - 1];
    return s;
}

int32_t to_int32(double x)
{
    // Converting a double outside the int32 range is undefined in C++, so the value is clamped
    // first: 3e9 becomes INT_MAX. Within the range the cast drops the fraction.
    if (x < -2147483648.0) return INT_MIN;
    if (x > 2147483647.0) return INT_MAX;
    return (int32_t)x;
}

void put_scalar(const char* name, double value)
{
    res_replace_e_scalar(name, value, RES_VISIBLE);
}

void put_macro(const char* name, const char* text)
{
    // A scalar of the same name goes first, so that the name does not stand for both a scalar and
    // a macro.
    res_drop_e_scalar(name);
    res_set_e_macro(name, text, RES_VISIBLE);
}

double safe_ln(double x)
{
    return x > 0 && !is_missing(x) ? std::log(x) : MISSING_DOT;
}

// -(n/2)(ln(2 pi) + ln(s/n) + 1), missing when a logarithm is.
double loglik(double n, double s)
{
    // With n = 10 and s = 10 the logarithm is 0 and the result is -5 * 2.8379, about -14.19. A
    // zero or negative s gives missing.
    const double l = safe_ln(s / n);
    if (is_missing(l)) return MISSING_DOT;
    return -(n / 2) * (kLn2Pi + l + 1);
}

}  // namespace

// ---- passes over the data ----

namespace {

// Opens a reader over the sample's rows with the dependent variable and the
// first nreg regressors as columns 0 .. nreg, and the weights when the
// regression is weighted.
void open_fit_rows(srows_reader& r, parse_ctx* ctx, int nreg)
{
    std::vector<int> cols((size_t)nreg + 1);
    // With nreg = 0 the reader carries the dependent variable alone, which is what the total sum
    // of squares needs.
    for (int i = 0; i <= nreg; i++) cols[(size_t)i] = i;
    const int wvar = robust_weight_kind(ctx) != WGT_NONE && res_sample_weight > 0 ? res_sample_weight : 0;
    srows_open(&r, ctx, ctx->first_obs, ctx->last_obs, res_sample_marker, wvar, cols.data(), nreg + 1,
               robust_has_columns(ctx));
}

}  // namespace

// Weighted sum of squares of y about the given mean: y = 1, 2, 3 with unit weights and mean 2
// gives 2. The result is written only after the whole sample is read, so a Break leaves *sum
// untouched.
int regress_tss_pass(parse_ctx* ctx, int n, double mean, double* sum)
{
    (void)n;
    double s = 0;
    srows_reader r;
    open_fit_rows(r, ctx, 0);
    while (srows_next(&r)) {
        if (g_break.pending) return g_break.pending;
        const double* y = srows_col(&r, 0);
        for (int j = 0; j < r.n; j++) {
            const double d = y[j] - mean;
            s += d * d * r.w[(size_t)j];
        }
    }
    *sum = s;
    return 0;
}

// Weighted residual sum of squares from the data, a block at a time, for b laid out with the
// constant's coefficient last. b must be complete on entry, constant included; *sum is set only
// when the pass finishes.
int regress_rss_pass(parse_ctx* ctx, double* sum, const double* b, int c, int constant)
{
    comp_sum s;
    const int nreg = c - constant;
    srows_reader r;
    open_fit_rows(r, ctx, nreg);
    // Plain double variables come as rows [1, y, x1 .. xnreg] straight from
    // the records; the others as columns.
    std::vector<double> rows, ys(SROWS_BLOCK);
    // The row buffer and its stride are set before the first srows_next, and rows_filled then
    // tells for each block which of the two layouts holds the data.
    r.row_buf = &rows;
    r.row_st = (size_t)nreg + 2;
    const size_t st = r.row_st;
    std::vector<double> fit(SROWS_BLOCK);
    while (srows_next(&r)) {
        if (g_break.pending) return g_break.pending;
        // x'b regressor by regressor: each fitted value adds its terms in the
        // order of the regressors, as one observation at a time would.
        std::fill(fit.begin(), fit.begin() + r.n, 0.0);
        const double* y;
        if (r.rows_filled) {
            for (int i = 0; i < nreg; i++) {
                if (b[i] == 0) continue;
                // A row starts with the 1 and y, so regressor i sits at offset 2 + i. With nreg =
                // 2 the stride is 4, and for j = 1 y is element 5 and the second regressor element
                // 7.
                const double* x = rows.data() + 2 + i;
                for (int j = 0; j < r.n; j++) fit[(size_t)j] += x[(size_t)j * st] * b[i];
            }
            for (int j = 0; j < r.n; j++) ys[(size_t)j] = rows[(size_t)j * st + 1];
            y = ys.data();
        } else {
            for (int i = 0; i < nreg; i++) {
                if (b[i] == 0) continue;
                const double* x = srows_col(&r, i + 1);
                for (int j = 0; j < r.n; j++) fit[(size_t)j] += x[j] * b[i];
            }
            y = srows_col(&r, 0);
        }
        for (int j = 0; j < r.n; j++) {
            // The constant is added after the regressors' terms, the same order as in fitted(),
            // since another order could round differently.
            const double f = constant ? fit[(size_t)j] + b[c - 1] : fit[(size_t)j];
            const double e = y[j] - f;
            s.add(e * e * r.w[(size_t)j]);
        }
    }
    *sum = s.value();
    return 0;
}

// Residual sum of squares after the absorbed groups' effects. Each group's weighted mean of fit -
// y is taken out before squaring: differences 1 and 3 with unit weights have mean 2 and contribute
// 2. A constant shifts a whole group equally, so apart from rounding its coefficient does not
// affect the result.
int regress_rss_absorb_pass(parse_ctx* ctx, int absorb_var, const double* b, int c, int constant,
                            int n, double* sum)
{
    (void)n;
    dataset* ds = ds_current;
    std::vector<int64_t> obs = sample_obs(ctx);
    // Variable numbers start at 1 while the types array starts at 0.
    const int type = ds->types[absorb_var - 1];
    const bool text = type >= 1 && type <= ST_STR_MAX;
    std::vector<std::string> keys;
    std::vector<double> vals;
    char buf[kGroupText + 1];
    // Runs of equal values, in the order of the accumulation's stable sort.
    if (text) {
        std::vector<std::pair<std::string, int64_t>> keyed;
        for (int64_t o : obs) keyed.push_back({ds_get_str(o, ds, buf, absorb_var), o});
        // Only the group value is compared, so the stable sort keeps ties in observation order.
        // This fixes the order of the sums, and obs and keys are rewritten together so that index
        // i means the same row in both.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& z) { return a.first < z.first; });
        for (size_t i = 0; i < keyed.size(); i++) {
            obs[i] = keyed[i].second;
            keys.push_back(keyed[i].first);
        }
    } else {
        std::vector<std::pair<double, int64_t>> keyed;
        for (int64_t o : obs) keyed.push_back({ds_get_num(o, ds, absorb_var), o});
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& z) { return a.first < z.first; });
        for (size_t i = 0; i < keyed.size(); i++) {
            obs[i] = keyed[i].second;
            vals.push_back(keyed[i].first);
        }
    }
    auto same = [&](size_t a, size_t z) { return text ? keys[a] == keys[z] : vals[a] == vals[z]; };
    comp_sum total;
    size_t start = 0;
    while (start < obs.size()) {
        size_t end = start + 1;
        while (end < obs.size() && same(start, end)) end++;
        comp_sum su, sw;
        for (size_t i = start; i < end; i++) {
            if (robust_poll()) return g_break.pending;
            const double w = weight_at(ctx, obs[i]);
            // This is the negative of the residual; the sign is lost when the deviation is
            // squared.
            const double u = fitted(ctx, obs[i], b, c, constant) - column_value(ctx, 0, obs[i]);
            su.add(w * u);
            sw.add(w);
        }
        const double mean = su.value() / sw.value();
        // The group mean is known only after the first loop, so the group is walked again to sum
        // the squared deviations.
        for (size_t i = start; i < end; i++) {
            const double w = weight_at(ctx, obs[i]);
            const double d = fitted(ctx, obs[i], b, c, constant) - column_value(ctx, 0, obs[i]) - mean;
            total.add(w * d * d);
        }
        start = end;
    }
    *sum = total.value();
    return 0;
}

// ---- results ----

void regress_legacy_results(const regress_record* r)
{
    // regress_ols_post reads entries 1, 3, 5 and 9 back for e(N), e(df_m), e(df_r) and e(rmse), so
    // this must run on the final record before those are posted.
    res_legacy[1] = std::trunc(r->N);
    res_legacy[2] = r->mss;
    res_legacy[3] = r->df_m;
    res_legacy[4] = r->rss;
    res_legacy[5] = r->df_r;
    res_legacy[6] = r->F;
    res_legacy[7] = r->r2;
    res_legacy[8] = r->r2_a;
    res_legacy[9] = r->mse < 0 ? MISSING_DOT : std::sqrt(r->mse);
}

// Turns the normal equations into a posted fit: solve for b, set the degrees of freedom, find the
// sums of squares, derive the statistics, apply any robust variance, then store the record and
// e(). W is an input that becomes the inverse, and rhs is reused as scratch space, so the order of
// steps matters.
int regress_ols_post(parse_ctx* ctx, regress_opts* o, robust_req* req, double* W, double* rhs,
                     double* b)
{
    const int ms = g_set.matsize;
    const int saved_kind = mat_cur_kind;
    // Matrix lookups and stores below use this kind; the guard puts the caller's kind back on
    // every return path.
    mat_cur_kind = NK_EST_RESULT;
    struct restore {
        int k;
        ~restore() { mat_cur_kind = k; }
    } guard{saved_kind};

    int c = 0;
    const regress_record* stored = (const regress_record*)nobj_find("regress", NK_EST_RESULT, &c);
    if (!stored) return rc_message(RC_NO_ESTIMATES);
    // The statistics are filled into a copy, which est_regress_store writes back near the end.
    regress_record rec = *stored;
    // An added constant is not part of the system solved here; its coefficient is worked out
    // afterwards from the means.
    const int p = rec.added_constant ? c - 1 : c;

    // Coefficients of the non-constant columns; W becomes the inverse.
    int rc;
    if (o->bmat) {
        matrix_handle h;
        mat_get_work("VCE", W);
        if (mat_lookup("xTy", &h))
            for (int i = 0; i < c && i < h.cols; i++) rhs[i] = mat_get(&h, 0, i);
        rc = regress_b_from_inverse(p, b, W, rhs);
    } else {
        rc = regress_solve_normal(p, b, W, rhs);
    }
    if (rc) {
        est_clear_all(0);
        return rc;
    }

    int dropped = 0;
    // A zero on the diagonal of the inverse marks a dropped column: c = 4 with one such zero gives
    // rank 3. Rows of W are ms apart, not c.
    for (int i = 0; i < c; i++)
        if (W[(size_t)i * ms + i] == 0) dropped++;
    rec.rank = c - dropped;

    const double N = rec.N;
    const int32_t n_int = to_int32(N);
    double df_r_d;
    // A given dof, zero included, takes precedence over mse1 and over the count from the rank.
    if (o->dof >= 0) {
        rec.df_r = o->dof;
        df_r_d = o->dof;
    } else if (o->mse1) {
        rec.df_r = n_int;
        df_r_d = N;
    } else {
        // df_r is whole while df_r_d keeps a fractional N: N = 10.5 with rank 3 gives 7 and 7.5.
        // The mean squared error and adjusted R-squared divide by the second.
        rec.df_r = n_int - rec.rank;
        df_r_d = N - rec.rank;
    }
    const bool absorb = o->ngroups != 0;
    if (absorb) {
        // The groups cost one degree of freedom less than their number, also when dof or mse1 set
        // the starting value: 5 groups take 4.
        rec.df_r -= o->ngroups - 1;
        df_r_d -= o->ngroups - 1;
    }
    const bool with_cons = o->constant || o->tsscons;
    // With N = 20, rank 3 and a constant, df_t is 19 and df_m is 2.
    rec.df_t = with_cons ? n_int - 1 : n_int;
    rec.df_m = with_cons ? rec.rank - 1 : rec.rank;

    const int n_obs = ctx->sample_count;
    // Sets the constant to the mean of y less each regressor's mean times its coefficient. It
    // overwrites rhs with the sums from "mns", so anything that needs the cross-products in rhs
    // must be computed before the call.
    auto constant_coef = [&]() {
        if (!rec.added_constant) return;
        matrix_handle h;
        if (mat_lookup("mns", &h))
            for (int i = 0; i < c && i < h.cols; i++) rhs[i] = mat_get(&h, 0, i);
        comp_sum t;
        t.add(rec.sum_y / N);
        for (int i = 0; i < p; i++) t.add(-(rhs[i] / N) * b[i]);
        b[c - 1] = t.value();
    };
    const double yy = rec.yy;
    if (o->rssmat) {
        // Taken before constant_coef() replaces the contents of rhs.
        comp_sum bxy;
        for (int i = 0; i < p; i++) bxy.add(b[i] * rhs[i]);
        const double bXy = bxy.value();
        if (absorb) {
            if ((rc = regress_tss_pass(ctx, n_obs, rec.sum_y / N, &rec.tss))) return rc;
            if (rec.df_m != 0) {
                rc = regress_rss_absorb_pass(ctx, o->absorb_var, b, c, rec.constant, n_obs, &rec.rss);
                if (rc) return rc;
                rec.rss = std::max(rec.rss, 0.0);
                rec.mss = rec.tss - rec.rss;
                if (rec.mss < 0) {
                    rec.mss = 0;
                    rec.rss = rec.tss;
                }
            } else {
                rec.mss = 0;
                // Under absorb yy serves as the total left once the groups are taken out, so with
                // no slopes it is itself the residual sum.
                rec.rss = yy;
            }
        } else if (with_cons && !rec.added_constant) {
            // Correction for the mean: y = 1, 2, 3 has yy = 14 and sum 6, so C = 12 and tss = 2.
            const double C = rec.sum_y * rec.sum_y / N;
            rec.tss = yy - C;
            rec.rss = yy - bXy;
            // The difference of two nearly equal sums can round below zero; the fit then counts as
            // exact and the model takes the whole total.
            if (rec.rss < 0) {
                rec.rss = 0;
                rec.mss = rec.tss;
            } else {
                rec.mss = bXy - C;
            }
        } else {
            rec.tss = yy;
            rec.rss = yy - bXy;
            if (rec.rss < 0) {
                rec.rss = 0;
                rec.mss = yy;
            } else {
                rec.mss = bXy;
            }
        }
        if (rec.mss < 0) rec.mss = 0;
        constant_coef();
    } else {
        // Must come before the passes over the data, which read the constant from b[c-1].
        constant_coef();
        if (o->ngroups > 1) {
            if ((rc = regress_tss_pass(ctx, n_obs, rec.sum_y / N, &rec.tss))) return rc;
        } else if (with_cons && !rec.added_constant) {
            rec.tss = yy - rec.sum_y * rec.sum_y / N;
        } else {
            rec.tss = yy;
        }
        bool passed = false;
        if (rec.df_m == 0) {
            rec.mss = 0;
            rec.rss = absorb ? yy : rec.tss;
        } else if (absorb) {
            rc = regress_rss_absorb_pass(ctx, o->absorb_var, b, c, rec.constant, n_obs, &rec.rss);
            passed = true;
        } else {
            rc = regress_rss_pass(ctx, &rec.rss, b, c, rec.constant);
            passed = true;
        }
        if (rc) return rc;
        // Only a sum from a pass needs mss by subtraction; the df_m == 0 branch has already set
        // both. If rss exceeds tss, the model gets 0 and rss is cut to tss so that the parts still
        // add up.
        if (passed) {
            rec.rss = std::max(rec.rss, 0.0);
            rec.mss = rec.tss - rec.rss;
            if (rec.mss < 0) {
                rec.mss = 0;
                rec.rss = rec.tss;
            }
        }
    }
    if (g_break.pending) return g_break.pending;

    // Without residual degrees of freedom the value is 0, which makes F missing below when there
    // are slopes to test.
    rec.mse = o->mse1 ? 1.0 : (rec.df_r > 0 ? rec.rss / df_r_d : 0.0);
    if (rec.tss > 0) {
        rec.r2 = 1 - rec.rss / rec.tss;
        // All dependent values move together here, so the stored sums agree with an R-squared of
        // 1.
        if (rec.r2 > kR2One) {
            rec.r2 = 1;
            rec.mss = rec.tss;
            rec.rss = 0;
            rec.mse = o->mse1 ? 1.0 : 0.0;
        }
        if (rec.r2 < 0) rec.r2 = MISSING_DOT;
    } else {
        rec.r2 = MISSING_DOT;
    }
    if (rec.df_m == 0) {
        rec.F = 0;
    } else if (rec.mse <= 0 || rec.df_m <= 0) {
        rec.F = MISSING_DOT;
    } else {
        // With several groups mss also holds the groups' share, so F uses yy - rss for the slopes
        // alone: yy = 50, rss = 30, df_m = 2 and mse = 1 give 10.
        rec.F = o->ngroups > 1 ? ((yy - rec.rss) / rec.df_m) / rec.mse : (rec.mss / rec.df_m) / rec.mse;
        if (rec.F < 0) rec.F = MISSING_DOT;
    }
    // For example, r2 = 0.5 with df_t = 19 and df_r_d = 17 gives 1 - 0.5 * 19 / 17, about 0.441.
    rec.r2_a = is_missing(rec.r2) || df_r_d <= 0 ? MISSING_DOT : 1 - (1 - rec.r2) * rec.df_t / df_r_d;

    if (g_break.pending) {
        est_clear_all(0);
        return 1;
    }

    const bool robust = req && (req->robust || req->hc2 || req->hc3);
    // W still holds the model-based inverse, which regress_robust saves and feeds to the sandwich.
    // It may replace rec.df_r, but mse and r2_a are already computed and keep the earlier count. A
    // request for scores alone just writes the residuals.
    if (robust || (req && req->score_given)) {
        if ((rc = regress_robust(ctx, req, &rec, b, W, rhs, c))) return rc;
    }
    if (!mat_store("_b", MAT_FULL, b, ms, 0, 0, 0, c - 1)) {
        est_clear_all(0);
        return g_break.pending ? 1 : RC_NO_MEMORY;
    }
    if (robust) {
        // The Wald step takes a writable vector, so it gets a copy and the caller's b is kept. It
        // replaces df_m and F, and so has to precede est_regress_store.
        for (int i = 0; i < c; i++) rhs[i] = b[i];
        regress_robust_wald(&rec, o->tsscons, rhs, W, c);
    }

    if (est_regress_store(&rec, c)) {
        est_clear_all(0);
        return g_break.pending ? 1 : RC_NO_MEMORY;
    }
    // Fills the legacy entries that the put_scalar calls below read.
    regress_legacy_results(&rec);
    est_post_weight(ctx);
    put_scalar("N", res_legacy[1]);
    put_scalar("df_m", res_legacy[3]);
    put_scalar("df_r", res_legacy[5]);
    put_scalar("F", rec.F);
    put_scalar("r2", rec.r2);
    put_scalar("rmse", res_legacy[9]);
    put_scalar("mss", rec.mss);
    put_scalar("rss", rec.rss);
    put_scalar("r2_a", rec.r2_a);
    if (absorb) {
        put_scalar("df_a", o->ngroups - 1);
        dataset* ds = ds_current;
        if (o->absorb_var > 0 && ds && o->absorb_var <= ds->k) put_macro("absvar", ds->names[o->absorb_var - 1]);
        put_scalar("tss", rec.tss);
    }
    if (req && req->score_given && req->score_var > 0) est_post_scorevars(req->score_var, 1);
    put_macro("estat_cmd", "regress_estat");
    put_macro("model", "ols");
    put_macro("predict", "regres_p");

    const double n1 = res_legacy[1];
    // An exact fit has rss 0 and no finite log likelihood, so e(ll) is not set here, though
    // e(ll_0) still can be.
    if (rec.rss > 0 && !is_missing(rec.rss)) {
        const double ll = loglik(n1, rec.rss);
        put_scalar("ll", ll);
    }
    if (rec.constant && !is_missing(rec.rss) && !is_missing(rec.mss)) {
        // The constant-only model's residual sum is the total; under absorb that is yy, the total
        // after the groups, rather than rss + mss.
        const double T = absorb ? yy : rec.rss + rec.mss;
        if (T > 0) put_scalar("ll_0", loglik(n1, T));
    }
    return 0;
}
