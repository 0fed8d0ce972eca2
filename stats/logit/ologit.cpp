// Ordered logit and probit: the likelihood with exact first and second
// derivatives, the fit from the constant-only cut points, and the posting.
#include "stats/logit/ologit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/logit/logit_shared.h"

namespace {

// Fits ordered logit and probit models by maximum likelihood and posts the results. ologit_fit
// gathers the marked sample into a model, starts the cut points from the category proportions and
// hands ologit_ml_eval to ml_maximize, which evaluates trial coefficients through ologit_lnf.
// Afterwards the variance may be replaced by the robust one, the results are posted and score
// variables are written; the robust variance and the score variables both rest on
// ologit_obs_scores. Coefficient vectors hold the p slopes and then the K - 1 cuts, and the work
// matrix H has a row stride of g_set.matsize, not k.
const double EXP_MAX = 709;
const double DETERMINED = 0.999999;  // a probability above this: completely determined
const double LOGIT_CUT_CAP = 99;     // start cut when the cumulative proportion reaches 1

// The distribution F, its density f and the density's derivative.
struct dist {
    int logit;
    // Both logistic branches raise e to a power that is not positive, so exp() cannot overflow,
    // and powers below -709 count as 0. For z = 800 this gives 1 / (1 + 0) = 1, for z = -800 it
    // gives 0 / 1 = 0.
    double F(double z) const
    {
        if (!logit) return mathf_normal(z);
        if (z >= 0) return 1 / (1 + (-z < -EXP_MAX ? 0 : std::exp(-z)));
        const double e = z < -EXP_MAX ? 0 : std::exp(z);
        return e / (1 + e);
    }
    double f(double z) const
    {
        if (!logit) {
            const double h = -z * z / 2;
            return h < -EXP_MAX ? 0 : std::exp(h) / 2.5066282746310007;
        }
        // The logistic density is symmetric, so working with |z| keeps the exponent at or below
        // zero for either sign; z = 0 gives 1 / 4.
        const double a = std::fabs(z);
        const double e = -a < -EXP_MAX ? 0 : std::exp(-a);
        return e / ((1 + e) * (1 + e));
    }
    // Uses f' = f (1 - 2F) for the logistic and f' = -z f for the normal distribution. Both are 0
    // at z = 0.
    double fd(double z) const { return logit ? f(z) * (1 - 2 * F(z)) : -z * f(z); }
};

}  // namespace

// Inverts F at the running sum of the proportions; the last category is left out because its upper
// limit is infinite. Logit proportions 0.2, 0.3, 0.5 give sums 0.2 and 0.5, odds 0.25 and 1, and
// so cuts of about -1.386 and 0.
std::vector<double> ologit_null_cuts(const std::vector<double>& props, int logit)
{
    std::vector<double> cuts;
    double u = 0;
    for (size_t j = 0; j + 1 < props.size(); j++) {
        u += props[j];
        if (!logit) {
            cuts.push_back(mathf_invnormal(u));
            continue;
        }
        // Rounding, or later categories without weight, can bring the sum to 1 before the last
        // category, and the odds below would then divide by zero.
        if (u >= 1) {
            cuts.push_back(LOGIT_CUT_CAP);
            continue;
        }
        const double r = u / (1 - u);
        // Odds of 0, as from a first category whose weights sum to 0, have no logarithm, so the
        // cut is missing.
        cuts.push_back(r > 0 ? std::log(r) : MISSING_DOT);
    }
    return cuts;
}

// Adds up -w ln(pr) over the observations, with derivatives taken first in the two limits u and l
// and then carried to slopes and cuts by the chain rule. A return of 0 with *f missing marks a
// point that cannot be evaluated, whereas a nonzero return means an interruption. When *f is
// missing, the derivatives are incomplete and must not be used.
int ologit_lnf(const ologit_model* d, const double* b, double* f, double* g, double* H, int stride, int deriv,
               int* n_cd)
{
    const int p = d->p, K = d->K, k = p + K - 1;
    *n_cd = 0;
    // Clears only the leading k x k cells; the remainder of each row up to the stride keeps its
    // old content.
    if (deriv) {
        for (int i = 0; i < k; i++) g[i] = 0;
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) H[(size_t)i * stride + j] = 0;
    }
    const double* cut = b + p;
    // Equal cuts are refused too, since the category between them would have probability 0. With K
    // = 2 there is one cut and nothing to compare.
    for (int j = 0; j + 1 < K - 1; j++)
        if (cut[j] >= cut[j + 1]) {
            *f = MISSING_DOT;
            return 0;
        }
    const dist F{d->logit};
    double crit = 0;
    bool bad = false;
    for (int t = 0; t < d->n; t++) {
        int rc = poll_step_inner();
        if (rc) return rc;
        const double* x = d->x.data() + (size_t)t * p;  // no regressors: an empty row
        double xb = d->off.empty() ? 0.0 : d->off[(size_t)t];
        for (int j = 0; j < p; j++) xb += x[j] * b[j];
        const double w = d->w.empty() ? 1.0 : d->w[(size_t)t];
        const int c = d->y[(size_t)t];
        // The lowest category has no lower cut and the highest no upper one. With K = 3, category
        // 1 lies between cut[0] and cut[1].
        const bool has_u = c < K - 1, has_l = c > 0;
        const double u = has_u ? cut[c] - xb : 0, l = has_l ? cut[c - 1] - xb : 0;
        double pr;
        // When both limits are positive, the difference is taken between the mirrored lower tails,
        // because F near 1 loses the digits that matter. For logit limits 40 and 41 both F values
        // round to 1 and would give 0, while F(-40) - F(-41) is about 2.7e-18.
        if (!has_l) pr = F.F(u);
        else if (!has_u) pr = F.F(-l);
        else pr = l > 0 ? F.F(-l) - F.F(-u) : F.F(u) - F.F(l);
        // Written as a negation so that a NaN is caught as well. The observation is skipped and *f
        // becomes missing after the loop.
        if (!(pr > 0)) {
            bad = true;
            continue;
        }
        if (pr > DETERMINED) ++*n_cd;
        crit -= w * std::log(pr);
        if (!deriv) continue;
        // Lu and Ll are the derivatives of ln(pr) with respect to u and l. A limit that does not
        // exist contributes 0, so the end categories need no formulas of their own.
        const double Lu = has_u ? F.f(u) / pr : 0, Ll = has_l ? -F.f(l) / pr : 0;
        const double Luu = has_u ? F.fd(u) / pr - Lu * Lu : 0;
        const double Lll = has_l ? -F.fd(l) / pr - Ll * Ll : 0;
        // pr is a difference of one term in u and one in l, so its own mixed derivative is 0 and
        // only the product of the first derivatives remains.
        const double Lul = -Lu * Ll;
        // Positions of the upper and lower cut in b: with p = 2 and c = 1 they are 3 and 2. For
        // the highest category iu equals k, which is out of range, and for the lowest il falls
        // before the first cut, so each index is used only under its has_ flag.
        const int iu = p + c, il = p + c - 1;
        // Both limits fall by x[i] as b[i] grows. That sign cancels in second derivatives among
        // slopes, leaving the minus of the criterion, but it flips the slope gradient and the
        // slope-by-cut terms below to plus.
        const double bb = -w * (Luu + 2 * Lul + Lll);
        for (int i = 0; i < p; i++) {
            g[i] += w * (Lu + Ll) * x[i];
            for (int j = i; j < p; j++) H[(size_t)i * stride + j] += bb * x[i] * x[j];
            if (has_u) H[(size_t)i * stride + iu] += w * (Luu + Lul) * x[i];
            if (has_l) H[(size_t)i * stride + il] += w * (Lul + Lll) * x[i];
        }
        if (has_u) {
            g[iu] -= w * Lu;
            H[(size_t)iu * stride + iu] -= w * Luu;
        }
        if (has_l) {
            g[il] -= w * Ll;
            H[(size_t)il * stride + il] -= w * Lll;
        }
        // il is smaller than iu, so this cell is in the upper triangle like the other ones filled
        // in the loop; the lower triangle is copied from it at the end.
        if (has_u && has_l) H[(size_t)il * stride + iu] -= w * Lul;
    }
    if (deriv)
        for (int i = 0; i < k; i++)
            for (int j = i + 1; j < k; j++) H[(size_t)j * stride + i] = H[(size_t)i * stride + j];
    *f = bad || !std::isfinite(crit) ? MISSING_DOT : crit;
    return g_break.pending;
}

// Repeats the probability rule of ologit_lnf for one observation, unweighted and with the sign of
// the log likelihood rather than of the criterion. At most two cut scores are nonzero, those of
// the cuts that bound the observed category.
void ologit_obs_scores(const ologit_model* d, const double* b, int t, double* s)
{
    const int p = d->p, K = d->K;
    const double* cut = b + p;
    for (int i = 0; i < K; i++) s[i] = 0;
    const double* x = d->x.data() + (size_t)t * p;  // no regressors: an empty row
    double xb = d->off.empty() ? 0.0 : d->off[(size_t)t];
    for (int j = 0; j < p; j++) xb += x[j] * b[j];
    const dist F{d->logit};
    const int c = d->y[(size_t)t];
    const bool has_u = c < K - 1, has_l = c > 0;
    const double u = has_u ? cut[c] - xb : 0, l = has_l ? cut[c - 1] - xb : 0;
    double pr;
    if (!has_l) pr = F.F(u);
    else if (!has_u) pr = F.F(-l);
    else pr = l > 0 ? F.F(-l) - F.F(-u) : F.F(u) - F.F(l);
    if (pr > 0) {
        // Scores number the cuts from 1 while cut[] starts at 0, so s[c + 1] belongs to cut[c] and
        // s[c] to cut[c - 1].
        if (has_u) s[c + 1] = F.f(u) / pr;
        if (has_l) s[c] = -F.f(l) / pr;
    } else if (has_u && has_l) {
        // Both tails vanish: the nearer cut takes xb minus itself, the
        // limit of its score.
        if (std::fabs(u) <= std::fabs(l)) s[c + 1] = -u;
        else s[c] = -l;
    } else if (has_u) {
        s[c + 1] = -u;
    } else {
        s[c] = -l;
    }
    // Raising xb lowers both limits by the same amount, which makes its score the negative sum:
    // cut scores -0.4 and 0.7 give s[0] = -0.3.
    for (int i = 1; i < K; i++) s[0] -= s[i];
    if (p == 0) s[0] = 0;
}

namespace {

// Adds one observation's weighted score row: the slope scores, then the cut points.
struct ologit_score_ctx {
    const ologit_model* d;
    const double* b;
    // Scratch space for K scores, reused from one observation to the next.
    std::vector<double> s;
};

// Callback for robust_cluster_sandwich. It adds to g instead of overwriting it, so rows can be
// summed within a cluster, and it places the scores in the order of b: slope j at j, cut i at p +
// i - 1.
void ologit_add_scores(void* vctx, int t, double* g)
{
    auto* c = (ologit_score_ctx*)vctx;
    const ologit_model* d = c->d;
    const int p = d->p, K = d->K;
    ologit_obs_scores(d, c->b, t, c->s.data());
    const double w = d->w.empty() ? 1.0 : d->w[(size_t)t];
    for (int j = 0; j < p; j++) g[j] += w * c->s[0] * d->x[(size_t)t * p + j];
    for (int i = 1; i < K; i++) g[p + i - 1] += w * c->s[(size_t)i];
}

// The robust variance V M V x n / (n - 1): V the model-based variance in H
// (which receives the result), M the sum over observations or clusters of
// the outer products of the weighted score rows, n the observations or
// clusters.
int robust_variance(const ologit_model* d, const std::vector<double>& cluster, const double* b, double* H,
                    int* n_clust)
{
    ologit_score_ctx c{d, b, std::vector<double>((size_t)d->K)};
    // H must already hold the model-based variance, so this runs after ml_maximize and before post
    // stores the matrix.
    return robust_cluster_sandwich(d->n, cluster.empty() ? nullptr : cluster.data(), d->p + d->K - 1,
                                   ologit_add_scores, &c, H, g_set.matsize, n_clust);
}

// Adapter between the maximizer and ologit_lnf; opts->extra must point to the model. Any request
// other than ML_REQ_F computes the gradient and Hessian too.
int ologit_ml_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    int n_cd = 0;
    const int rc = ologit_lnf(static_cast<const ologit_model*>(opts->extra), b, f, g, H, g_set.matsize,
                              request != ML_REQ_F, &n_cd);
    opts->n_cdf = n_cd;
    return rc;
}

const char* vname(int v)
{
    // Variable numbers start at 1, the name table at 0.
    return ds_current->names[v - 1];
}

// Posts the results of a converged (or stopped) fit on the work arrays.
int post(parse_ctx* ctx, ml_opts* opts, const ologit_model* d, const ologit_state* st, double* b, double* H,
         const std::vector<double>& means, const ologit_extras* ex, int n_clust)
{
    const int p = d->p, k = p + d->K - 1, ms = g_set.matsize;
    est_clear_all(0);
    // Cut points have no covariate mean, so their places in the k-column row stay missing.
    std::vector<double> mns((size_t)ms, MISSING_DOT);
    for (int j = 0; j < p && j < (int)means.size(); j++) mns[(size_t)j] = means[(size_t)j];
    int rc;
    if ((rc = logit_store_est("VCE", MAT_PACKED, H, ms, k, k)) ||
        (rc = logit_store_est("mns", MAT_FULL, mns.data(), ms, 1, k)) ||
        (rc = logit_store_est("_b", MAT_FULL, b, ms, 1, k)))
        return rc_message(rc);
    stripe_delete(STRIPE_EST, "colnames");
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, k);
    // Names must follow the order of b, covariates first and then _cut1 onwards. The varlist range
    // starts at 1 because vars[0] is the outcome.
    if (!s || (p > 0 && stripe_fill_from_varlist(s, 1, ctx->nvars, ctx, "", 0))) return rc_message(RC_NO_MEMORY);
    for (int j = 1; j < d->K; j++) {
        char name[32];
        std::snprintf(name, sizeof name, "_cut%d", j);
        if (stripe_append_element(s, name, "", 0, nullptr)) return rc_message(RC_NO_MEMORY);
    }
    if ((rc = ml_record_save(opts))) return rc;
    while (void* old = nobj_find_quiet("oprobit", NK_EST_RESULT)) nobj_free(old);
    // Older records of this name are freed first, so one remains. Logit fits use the same name and
    // are told apart by est_kind_code.
    if (!nobj_create_copy("oprobit", NK_EST_RESULT, k, (int)sizeof *st, 7, -1, st)) return rc_message(RC_NO_MEMORY);
    est_post_ml_stats(ctx, opts->N, p, -1, opts->offset, opts->state, opts->ll_0, opts->ll, MISSING_DOT, 0);
    if ((opts->offset || ex->robust) && p > 0) {
        // With an offset the likelihood-ratio test against the constant-only
        // model does not test the covariates, and under the robust variance
        // the likelihood is not the criterion of the test: a Wald test of
        // the covariates replaces it.
        std::vector<int> cuts;
        // Lists the positions of the cuts, which the test leaves out, ended by -1. With p = 2 and
        // K = 3 the list is 2, 3, -1.
        for (int j = p; j < k; j++) cuts.push_back(j);
        cuts.push_back(-1);
        int rank = 0;
        double chi2 = MISSING_DOT;
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        // The call gets copies because b is still needed for the score variables after posting.
        std::vector<double> bw(b, b + k), Vw((size_t)ms * ms);
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) Vw[(size_t)i * ms + j] = H[(size_t)i * ms + j];
        est_vce_invert(&rank, &chi2, -1, k, cuts.data(), bw.data(), Vw.data());
        mat_cur_kind = saved;
        est_post_wald(rank, chi2);
    }
    if (ex->robust) {
        if (ex->cluster_var) {
            if ((rc = res_set_e_clustvar(ds_current->names[ex->cluster_var - 1])) || (rc = res_set_e_n_clust(n_clust)))
                return rc;
        }
        if ((rc = res_set_e_macro("vce", ex->cluster_var ? "cluster" : "robust", RES_VISIBLE)) ||
            (rc = res_set_e_vcetype("Robust")))
            return rc;
    }
    std::vector<double> cat(st->values, st->values + d->K);
    res_set_e_scalar("k_cat", d->K, RES_VISIBLE);
    return logit_post_e_row("cat", cat);
}

}  // namespace

// Reads the sample in two passes: the first finds the categories and their weights, the second
// fills the model once the category indexes are final. The kind code and the sample flag are set
// only after fitting, posting and scoring have succeeded.
int ologit_fit(parse_ctx* ctx, ml_opts* opts, int logit, const ologit_extras* ex)
{
    ologit_model d;
    d.logit = logit;
    d.p = ctx->nvars - 1;
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    std::vector<double> values, counts, yv, cluster;
    std::vector<int64_t> obs;
    double sumw = 0;
    int rc;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
        if ((rc = poll_step())) return rc;
        if (ds_get_num(o, ds_current, res_sample_marker) != 1) continue;
        const double w = weighted ? ds_get_num(o, ds_current, res_sample_weight) : 1.0;
        const double y = ds_get_num(o, ds_current, ctx->vars[0]);
        // Keeps values sorted and distinct, with counts in step: y = 2 arriving at {1, 3} is
        // inserted at position 1 in both.
        auto it = std::lower_bound(values.begin(), values.end(), y);
        const size_t at = (size_t)(it - values.begin());
        if (it == values.end() || *it != y) {
            // Tested before the insertion, so the fixed arrays of ologit_state cannot be overrun.
            if ((int)values.size() >= OLOGIT_MAX_OUTCOMES) return rc_message(RC_TOO_MANY_CATEGORIES);
            // nvars includes the outcome, so the left side is the new coefficient count plus 2.
            // This keeps b, g and H, which are sized by matsize, large enough.
            if (ctx->nvars + (int)values.size() + 1 > g_set.matsize) return rc_message(RC_MATSIZE);
            values.insert(it, y);
            counts.insert(counts.begin() + (long)at, 0.0);
        }
        counts[at] += w;
        sumw += w;
        obs.push_back(o);
        // The value is kept rather than its index, because a smaller value found later would shift
        // the indexes.
        yv.push_back(y);
    }
    // String cluster variables are numbered by their texts.
    if (ex->cluster_var) {
        cluster.resize(obs.size());
        robust_cluster_values(ex->cluster_var, obs.data(), (int)obs.size(), cluster.data());
    }
    d.K = (int)values.size();
    // An empty sample also ends here, with K = 0.
    if (d.K < 2) return rc_message(RC_TOO_FEW_CATEGORIES);
    d.n = (int)obs.size();
    const int k = d.p + d.K - 1;
    opts->n = k;
    opts->k = d.p;
    opts->n_aux = d.K - 1;
    d.x.resize((size_t)d.n * d.p);
    if (weighted) d.w.resize((size_t)d.n);
    if (opts->offset) d.off.resize((size_t)d.n);
    d.y.resize((size_t)d.n);
    for (int t = 0; t < d.n; t++) {
        const int64_t o = obs[(size_t)t];
        for (int j = 0; j < d.p; j++) d.x[(size_t)t * d.p + j] = ds_get_num(o, ds_current, ctx->vars[j + 1]);
        if (weighted) d.w[(size_t)t] = ds_get_num(o, ds_current, res_sample_weight);
        if (opts->offset) d.off[(size_t)t] = ds_get_num(o, ds_current, opts->offset);
        // Every y was inserted during the first pass, so the search finds an exact match.
        d.y[(size_t)t] = (int32_t)(std::lower_bound(values.begin(), values.end(), yv[(size_t)t]) - values.begin());
    }
    ologit_state st;
    // The record is stored as a block of bytes, so the slots beyond K are zeroed first.
    std::memset(&st, 0, sizeof st);
    std::vector<double> props;
    for (int j = 0; j < d.K; j++) {
        st.values[j] = values[(size_t)j];
        st.props[j] = counts[(size_t)j] / sumw;
        props.push_back(st.props[j]);
    }
    st.n_cat = d.K;
    // The covariate means of the set-up, kept for "mns".
    std::vector<double> means;
    {
        // Read before post clears the old estimation results. If "mns" is not found, means stays
        // empty and post stores missing values.
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        if (mat_lookup("mns", &h))
            for (int j = 0; j < h.cols; j++) means.push_back(mat_get(&h, 0, j));
        mat_cur_kind = saved;
    }
    std::snprintf(opts->depname, sizeof opts->depname, "%s", vname(ctx->vars[0]));
    const size_t ms = (size_t)g_set.matsize;
    // From here to the three mem_free calls there is no early return; failures travel in rc so
    // that the arrays are released on every path.
    double* b = (double*)mem_alloc(sizeof(double) * ms);
    double* g = (double*)mem_alloc(sizeof(double) * ms);
    double* H = (double*)mem_alloc(sizeof(double) * ms * ms);
    rc = !b || !g || !H ? rc_message(RC_OS_MEMORY) : 0;
    if (!rc) {
        // The model is a local variable, so this pointer is valid only until the function returns.
        opts->extra = &d;
        for (int j = 0; j < d.p; j++) b[j] = 0;
        const std::vector<double> cuts = ologit_null_cuts(props, logit);
        for (int j = 0; j + 1 < d.K; j++) b[d.p + j] = cuts[(size_t)j];
        double f0 = MISSING_DOT;
        rc = ologit_ml_eval(opts, b, &f0, g, H, ML_REQ_F);
        // With zero slopes and no offset, the start values are the constant-only model, so this
        // first evaluation supplies its log likelihood. A missing value is kept as missing instead
        // of being negated.
        opts->ll_0 = is_missing(f0) ? MISSING_DOT : -f0;
        if (!rc) rc = ml_maximize(0, opts, ologit_ml_eval, b, g, H);
        if (!rc) {
            // The completely determined observations at the estimates.
            double f = 0;
            // One cell is enough for HH because with deriv = 0 neither the gradient nor the
            // Hessian is written.
            std::vector<double> gg(ms), HH(1);
            int n_cd = 0;
            rc = ologit_lnf(&d, b, &f, gg.data(), HH.data(), 1, 0, &n_cd);
            opts->n_cdf = n_cd;
        }
        int n_clust = 0;
        if (!rc && ex->robust) rc = robust_variance(&d, cluster, b, H, &n_clust);
        if (!rc) rc = post(ctx, opts, &d, &st, b, H, means, ex, n_clust);
        if (!rc && ex->score_text && ex->score_text[0]) {
            // Scores at the estimates, in the observations of the sample.
            int first = 0;
            rc = score_vars_opt(ctx, ex->score_text, d.K, 0, 1, &first);
            if (!rc) {
                // The K score variables are numbered consecutively, so the last one is first + K -
                // 1.
                ds_note_vars_added(first + d.K - 1);
                est_post_scorevars(first, d.K);
                std::vector<double> sc((size_t)d.K);
                for (int t = 0; t < d.n; t++) {
                    ologit_obs_scores(&d, b, t, sc.data());
                    // Only observations of the sample are written; variable first holds the score
                    // of xb and the following ones those of the cuts.
                    for (int i = 0; i < d.K; i++) ds_put_num(sc[(size_t)i], obs[(size_t)t], ds_current, first + i);
                }
            }
        }
    }
    mem_free(b);
    mem_free(g);
    mem_free(H);
    if (rc) return rc;
    const int kind = logit ? OLOGIT_KIND : OPROBIT_KIND;
    est_kind_code = kind;
    est_sample_flag = 1;
    if ((rc = res_set_e_macro("properties", "b V", RES_VISIBLE)) ||
        (rc = res_set_e_macro("predict", logit ? "ologit_p" : "oprobi_p", RES_VISIBLE)) ||
        (rc = res_set_e_macro("crittype", opts->crittype, RES_VISIBLE)) ||
        (rc = est_set_cmd_depname(logit ? "ologit" : "oprobit", opts->depname)))
        return rc;
    res_set_e_scalar("N_cd", opts->n_cdf, RES_VISIBLE);
    return g_break.pending;
}
