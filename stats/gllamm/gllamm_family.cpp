// gllamm observation likelihoods: the mean of each link word, the composite
// terms over clusters, and the log likelihood of each response family.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "stats/gllamm/gllamm.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFloorLl = -100;       // log likelihood of an impossible binomial outcome
constexpr double kGammaMeanFloor = 0.0001;  // a negative gamma mean is replaced by this

// The code is fixed at 198 because the only errors raised here are unknown link and family words.
int error(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return RC_SYNTAX;
}

// Selector values are compared after rounding, so a stored 1.9999999 still matches 2. A missing
// value is passed through unchanged and not rounded.
double rounded(double x)
{
    return is_missing(x) ? x : std::round(x);
}

bool miss(double x)
{
    return is_missing(x);
}

}  // namespace

// Codes start at 1, which leaves 0 free to mean an unknown word.
int gll_link_code(const char* w)
{
    static const struct { const char* name; int code; } t[] = {
        {"logit", GLL_LINK_LOGIT}, {"probit", GLL_LINK_PROBIT}, {"sprobit", GLL_LINK_SPROBIT},
        {"log", GLL_LINK_LOG},     {"recip", GLL_LINK_RECIP},   {"cll", GLL_LINK_CLL},
        {"ll", GLL_LINK_LL},       {"ident", GLL_LINK_IDENT},
    };
    for (const auto& e : t)
        if (std::strcmp(e.name, w) == 0) return e.code;
    return 0;
}

int gll_family_code(const char* w)
{
    static const struct { const char* name; int code; } t[] = {
        {"binom", GLL_FAM_BINOM}, {"poiss", GLL_FAM_POISS}, {"gauss", GLL_FAM_GAUSS}, {"gamma", GLL_FAM_GAMMA},
    };
    for (const auto& e : t)
        if (std::strcmp(e.name, w) == 0) return e.code;
    return 0;
}

// Every branch turns an intermediate missing value into a missing mean. The scale s matters only
// for sprobit; other links ignore it, so a run without st() can pass missing.
double gll_mean(int link, double eta, double s)
{
    if (miss(eta)) return MISSING_DOT;
    switch (link) {
    case GLL_LINK_LOGIT: {
        // An eta of 0 gives 1 / (1 + 1) = 0.5. If the exponential comes back missing, the mean is
        // missing and not 0.
        const double e = mathf_exp(-eta);
        return miss(e) ? MISSING_DOT : 1 / (1 + e);
    }
    case GLL_LINK_PROBIT: return mathf_normal(eta);
    case GLL_LINK_SPROBIT: return s == 0 || miss(s) ? MISSING_DOT : mathf_normal(eta / s);
    case GLL_LINK_LOG: return mathf_exp(eta);
    case GLL_LINK_RECIP: return eta == 0 ? MISSING_DOT : 1 / eta;
    // The mean is 1 - exp(-exp(eta)), and ll below is its complement: at eta 0 they are about
    // 0.632 and 0.368.
    case GLL_LINK_CLL: {
        const double e = mathf_exp(eta);
        const double q = miss(e) ? MISSING_DOT : mathf_exp(-e);
        return miss(q) ? MISSING_DOT : 1 - q;
    }
    case GLL_LINK_LL: {
        const double e = mathf_exp(eta);
        return miss(e) ? MISSING_DOT : mathf_exp(-e);
    }
    // Takes in ident and any code not listed above.
    default: return eta;
    }
}

double gll_loglik(int family, double y, double mu, double N, double s)
{
    switch (family) {
    case GLL_FAM_BINOM: {
        // Each logarithm is taken only if its multiplier is positive. So y = 0 with mu = 0 and N =
        // 1 costs nothing and gives 0, whereas y = 1 with mu = 0 makes a missing.
        double a = 0, b = 0;
        if (!miss(y) && y > 0) a = mu <= 0 || miss(mu) ? MISSING_DOT : mathf_ln(mu);
        if (!miss(N - y) && N - y > 0) b = miss(mu) || 1 - mu <= 0 ? MISSING_DOT : mathf_ln(1 - mu);
        // Missing inputs end at the floor too, so this family gives -100 where the others give
        // missing.
        if (miss(a) || miss(b) || miss(mu) || miss(y) || miss(N)) return kFloorLl;
        double ll = y * a + (N - y) * b;
        // Adds the log binomial coefficient, which is 0 for N = 1. For N = 2, y = 1, mu = 0.5 the
        // sum is -1.386 + 0.693 = -0.693.
        if (N > 1) ll += mathf_lngamma(N + 1) - mathf_lngamma(y + 1) - mathf_lngamma(N - y + 1);
        return ll;
    }
    case GLL_FAM_POISS: {
        // The mean must be positive even when y is 0.
        const double l = mu <= 0 || miss(mu) ? MISSING_DOT : mathf_ln(mu);
        if (miss(l) || miss(y)) return MISSING_DOT;
        return y * l - mu - mathf_lngamma(y + 1);
    }
    case GLL_FAM_GAUSS: {
        if (miss(y) || miss(mu) || miss(s) || s == 0) return MISSING_DOT;
        const double z = (y - mu) / s;
        // s is the standard deviation, so y = mu with s = 1 gives about -0.919.
        return -0.5 * (std::log(kTwoPi * s * s) + z * z);
    }
    case GLL_FAM_GAMMA: {
        if (miss(y) || miss(mu) || miss(s) || mu == 0 || s == 0) return MISSING_DOT;
        // nu is the shape, the inverse square of s. With s = 1 the formula reduces to the
        // exponential case, -ln(mu) - y / mu.
        const double nu = 1 / (s * s);
        const double lm = mathf_ln(mu), ly = mathf_ln(y);
        if (miss(lm) || miss(ly)) return MISSING_DOT;
        return nu * (std::log(nu) - lm) - mathf_lngamma(nu) + (nu - 1) * ly - nu * y / mu;
    }
    default: return MISSING_DOT;
    }
}

// The mean variable carries the data between the steps: link means go in, composite sums may
// replace them, and the likelihood reads the result. The if condition is not applied while means
// are formed and summed, so an excluded observation still counts in its cluster's sums. A failure
// or Break leaves the values written so far.
int gll_family_run(const gll_fl* r, const gll_env* env)
{
    parse_ctx* ctx = r->ctx;
    int64_t first, last;
    gll_range(ctx, &first, &last);
    dataset* ds = ds_current;
    // Index 0 reads as missing, so an option that was not given behaves like a variable full of
    // missing values.
    auto get = [&](int64_t i, int32_t v) { return v ? ds_get_num(i, ds, v) : MISSING_DOT; };
    // Step 1: the means by link word.
    for (int p = 0; p < r->nlinks; p++) {
        const int link = gll_link_code(r->links[p]);
        if (!link) return error("invalid link");
        const double lp = r->oth ? rounded(r->oth[p]) : 0;
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            // With lv(), a link word touches only its own observations, and one that matches no
            // word keeps its old mean. Without lv(), each word covers the whole range and the last
            // one prevails.
            if (r->lv_var && rounded(get(i, r->lv_var)) != lp) continue;
            const double xb = get(i, r->xb_var), zu = get(i, r->zu_var);
            const double eta = miss(xb) || miss(zu) ? MISSING_DOT : xb + zu;
            ds_put_num(gll_mean(link, eta, get(i, r->st_var)), i, ds, r->mu_var);
        }
    }
    int ind = 0, rc;
    if (r->comp > 0) {
        if ((rc = env->macro_var("HG_ind", &ind))) return rc;
        // Step 2: each cluster's weighted sums of the means into the
        // observations of the composite term, then into the mean.
        for (int64_t i = first; i <= last; i++) ds_put_num(MISSING_DOT, i, ds, r->delete_var);
        for (int c = 1; c <= r->comp; c++) {
            char name[32];
            std::snprintf(name, sizeof name, "HG_co%d", c);
            int co = 0;
            if ((rc = env->macro_var(name, &co))) return rc;
            int64_t a = first;
            // A cluster is a run of neighbouring observations equal on all cluster variables, so
            // the data must be sorted by them; a value that returns later starts a new cluster.
            while (a <= last) {
                int64_t b = a;
                while (b < last) {
                    bool same = true;
                    for (int k = 0; k < r->ncluster && same; k++)
                        same = get(b + 1, r->cluster[k]) == get(b, r->cluster[k]);
                    if (!same) break;
                    b++;
                }
                double U = 0;
                for (int64_t j = a; j <= b; j++) {
                    if (poll_step()) return g_break.pending;
                    const double m = get(j, r->mu_var), w = get(j, co);
                    // Pairs with a missing mean or weight are left out. Means 0.2 and 0.5 with
                    // weights 1 and -1 give U = -0.3.
                    if (!miss(m) && !miss(w)) U += m * w;
                }
                // The sum goes to the scratch variable because the next term must still find the
                // original means in mu_var.
                for (int64_t j = a; j <= b; j++)
                    if (rounded(get(j, ind)) == c) ds_put_num(U, j, ds, r->delete_var);
                a = b + 1;
            }
        }
        // Runs once all terms are done. Observations whose HG_ind value matches no term take the
        // missing value set at the start.
        for (int64_t i = first; i <= last; i++)
            if (parse_obs_if_ok_ctx(ctx, i)) ds_put_num(get(i, r->delete_var), i, ds, r->mu_var);
    }
    // Step 3: the log likelihood by family word.
    for (int p = 0; p < r->nfamilies; p++) {
        const int fam = gll_family_code(r->families[p]);
        if (!fam) return error("invalid family");
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            if (r->comp > 0 && !(rounded(get(i, ind)) > 0)) continue;
            if (!parse_obs_if_ok_ctx(ctx, i)) continue;
            // fv() counts the family words from 1, while p counts from 0.
            if (r->fv_var && rounded(get(i, r->fv_var)) != p + 1) continue;
            double mu = get(i, r->mu_var);
            // The replacement is stored as well, so the mean variable agrees with the likelihood.
            // A mean of exactly 0 is kept and gives a missing likelihood.
            if (fam == GLL_FAM_GAMMA && !miss(mu) && mu < 0) {
                mu = kGammaMeanFloor;
                ds_put_num(mu, i, ds, r->mu_var);
            }
            ds_put_num(gll_loglik(fam, get(i, r->y_var), mu, get(i, r->denom_var), get(i, r->st_var)), i,
                       ds, r->ll_var);
        }
    }
    return 0;
}
