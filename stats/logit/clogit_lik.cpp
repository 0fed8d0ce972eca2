// The conditional-logit likelihood of matched groups: per group the
// covariates are centred and the relative risks scaled by the largest, so
// that exp() stays in range; one positive has a closed form, several
// positives the elementary symmetric sums of the relative risks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "stats/logit/clogit.h"

namespace {

const double EXP_FLOOR = -709;  // relative risks below exp(-709) are taken as 0

// The first test catches NaN, plus infinity and values from MISSING_DOT up, which would read as
// missing; isfinite adds minus infinity.
bool overflowed(double v)
{
    return !(v < MISSING_DOT) || !std::isfinite(v);
}

int overflow_message(int n, int k)
{
    char text[200];
    std::snprintf(text, sizeof text,
                  "{p}{err}%d (group size) take %d (# positives) combinations results in numeric overflow; "
                  "computations cannot proceed{p_end}",
                  n, k);
    out_msg_class = OUT_ERROR;
    out_print_qmrk(text);
    out_flush_if_visible();
    return RC_OVERFLOW;
}

// A value without a usable logarithm gives 0 and sets bad, so the walk over the groups goes on and
// clogit_eval reports a missing lnL at its end.
double safe_log(double v, bool* bad)
{
    if (!(v > 0) || overflowed(v)) {
        *bad = true;
        return 0;
    }
    return std::log(v);
}

}  // namespace

double clogit_ln_choose(int n, int k)
{
    // C(n, 1) and C(n, n - 1) are both n, so no sum is needed.
    if (k == 1 || k == n - 1) return std::log((double)n);
    // C(n, k) = C(n, n - k), so the shorter product is taken, as a sum of logs that cannot
    // overflow the way the factorials would. For n = 5, k = 3: m = 2 and the factors are 4/1 and
    // 5/2, product 10.
    const int m = std::min(k, n - k);
    double s = 0;
    for (int i = 1; i <= m; i++) s += std::log((double)(n - m + i) / i);
    return s;
}

int clogit_esum(const double* r, int n, int k, int skip, const double* xa, const double* xb, int stop,
                double* B, double* Va, double* Vb, double* U)
{
    // W[q] is the order-q sum of the values seen so far (W[0] = 1); V and U
    // carry the derivative sums beside it. Orders that can no longer reach
    // order k by the end of the group are left alone.
    std::vector<double> W((size_t)k + 1, 0), A((size_t)k + 1, 0), C((size_t)k + 1, 0), M((size_t)k + 1, 0);
    W[0] = 1;
    for (int t = 1; t <= n; t++) {
        // A skipped value adds nothing to any sum but still counts in t, so the range of orders
        // below is unaffected.
        const double rt = t - 1 == skip ? 0.0 : r[t - 1];
        const double a = xa ? xa[t - 1] : 0, b = xb ? xb[t - 1] : 0;
        const int hi = std::min(t, k), lo = std::max(1, k - (n - t));
        // q runs downward so that the entries at q - 1 do not yet include this observation;
        // upward, one value could enter a product twice. For r = (2, 3, 5) and k = 2: W[1] = 2,
        // then W[2] = 6 and W[1] = 5, then W[2] = 6 + 5 * 5 = 31, which is 2*3 + 2*5 + 3*5.
        for (int q = hi; q >= lo; q--) {
            // Adding an observation to a set turns its sums Sa and Sb into Sa + a and Sb + b; the
            // four terms are the expanded product (Sa + a)(Sb + b).
            if (xb) M[(size_t)q] += (M[(size_t)q - 1] + A[(size_t)q - 1] * b + C[(size_t)q - 1] * a +
                                     W[(size_t)q - 1] * a * b) * rt;
            if (xa) A[(size_t)q] += (A[(size_t)q - 1] + W[(size_t)q - 1] * a) * rt;
            if (xb) C[(size_t)q] += (C[(size_t)q - 1] + W[(size_t)q - 1] * b) * rt;
            W[(size_t)q] += W[(size_t)q - 1] * rt;
            // The final combination at the last observation is not checked.
            if (stop && t < n &&
                (overflowed(W[(size_t)q]) || (xa && overflowed(A[(size_t)q])) || (xb && overflowed(M[(size_t)q]))))
                return RC_OVERFLOW;
        }
    }
    *B = W[(size_t)k];
    if (Va) *Va = A[(size_t)k];
    if (Vb) *Vb = C[(size_t)k];
    if (U) *U = M[(size_t)k];
    return 0;
}

int clogit_eval(const clogit_data* d, const double* beta, double* lnL, double* g, double* H, int stride,
                int level, double* score)
{
    const int p = d->p;
    // Without covariates there are no derivatives, and a score array passed in is not written
    // either.
    if (p == 0) level = 0;
    if (level >= 1)
        for (int j = 0; j < p; j++) g[j] = 0;
    if (level >= 2)
        for (int j = 0; j < p; j++)
            for (int l = 0; l < p; l++) H[(size_t)j * stride + l] = 0;
    // The work arrays are sized once for the largest group and reused by each group.
    int maxn = 0;
    for (const clogit_group& gr : d->groups) maxn = std::max(maxn, gr.last - gr.first + 1);
    std::vector<double> xc((size_t)maxn * (p > 0 ? p : 1)), eta((size_t)maxn), r((size_t)maxn);
    std::vector<double> mean((size_t)p), mu((size_t)p), E((size_t)p), colj((size_t)maxn), coll((size_t)maxn);
    double ll = 0;
    bool bad = false;
    for (const clogit_group& gr : d->groups) {
        // A Break or an overflow returns before *lnL is set, so the caller must not use it when
        // the code is nonzero.
        int rc = poll_step();
        if (rc) return rc;
        const int n = gr.last - gr.first + 1, k = gr.k;
        const double w = gr.w;
        // Centring: group constants cancel from every result.
        for (int j = 0; j < p; j++) {
            double s = 0;
            for (int i = 0; i < n; i++) s += d->x[(size_t)(gr.first + i) * p + j];
            mean[(size_t)j] = s / n;
        }
        double omean = 0;
        if (!d->off.empty()) {
            for (int i = 0; i < n; i++) omean += d->off[(size_t)gr.first + i];
            omean /= n;
        }
        double emax = 0;
        for (int i = 0; i < n; i++) {
            double e = d->off.empty() ? 0.0 : d->off[(size_t)gr.first + i] - omean;
            for (int j = 0; j < p; j++) {
                const double v = d->x[(size_t)(gr.first + i) * p + j] - mean[(size_t)j];
                xc[(size_t)i * p + j] = v;
                e += v * beta[j];
            }
            eta[(size_t)i] = e;
            if (i == 0 || e > emax) emax = e;
        }
        // Scaling by the largest risk keeps each r within 0 to 1. Every product of k risks then
        // lacks a factor exp(k * emax), which -k * emax makes up for. With eta = (1, -1) and k =
        // 1: A = -1 - 1 = -2, T = 1 + exp(-2) = 1.135, and the group's log likelihood is -2 - ln
        // 1.135 = -2.127.
        double A = -k * emax, T = 0;
        for (int i = 0; i < n; i++) {
            // The prepared order puts the positives in the last k positions; the code relies on it
            // here, in the gradient and in the scores.
            if (i >= n - k) A += eta[(size_t)i];
            const double z = eta[(size_t)i] - emax;
            r[(size_t)i] = z < EXP_FLOOR ? 0 : std::exp(z);
            T += r[(size_t)i];
        }
        const int pos = n - 1;
        if (k == 1) {
            const double D = T;
            ll += w * (A - safe_log(D, &bad));
            if (level >= 1 && D > 0) {
                for (int j = 0; j < p; j++) {
                    double s = 0;
                    for (int i = 0; i < n; i++) s += r[(size_t)i] * xc[(size_t)i * p + j];
                    mu[(size_t)j] = s / D;
                    // The positive's covariate less its risk-weighted mean over the group.
                    g[j] += w * (xc[(size_t)pos * p + j] - mu[(size_t)j]);
                }
                if (level >= 2)
                    for (int j = 0; j < p; j++)
                        for (int l = 0; l <= j; l++) {
                            double s = 0;
                            for (int i = 0; i < n; i++)
                                s += r[(size_t)i] * (xc[(size_t)i * p + j] - mu[(size_t)j]) *
                                     (xc[(size_t)i * p + l] - mu[(size_t)l]);
                            // The risk-weighted covariance of columns j and l. Only the lower
                            // triangle is summed here; the upper one is copied at the end.
                            H[(size_t)j * stride + l] += w / D * s;
                        }
                // The scores leave out the group weight w, unlike lnL, g and H.
                if (score)
                    for (int i = 0; i < n; i++)
                        score[(size_t)gr.first + i] = (i == pos ? 1.0 : 0.0) - r[(size_t)i] / D;
            }
            continue;
        }
        double B = 0;
        if (clogit_esum(r.data(), n, k, -1, nullptr, nullptr, d->overflow_stop, &B, nullptr, nullptr, nullptr))
            return overflow_message(n, k);
        // The last step of the recursion is not checked for overflow, so B itself can be out of
        // range; safe_log then marks the result bad.
        ll += w * (A - safe_log(B, &bad));
        if (level < 1 || !(B > 0)) continue;
        for (int j = 0; j < p; j++) {
            for (int i = 0; i < n; i++) colj[(size_t)i] = xc[(size_t)i * p + j];
            double Bj, Dj;
            if (clogit_esum(r.data(), n, k, -1, colj.data(), nullptr, d->overflow_stop, &Bj, &Dj, nullptr, nullptr))
                return overflow_message(n, k);
            // Dj / B is the expected sum of covariate j over the k positives, given the group; the
            // gradient is the observed sum O less this.
            E[(size_t)j] = Dj / B;
            double O = 0;
            for (int i = n - k; i < n; i++) O += colj[(size_t)i];
            g[j] += w * (O - E[(size_t)j]);
        }
        if (level >= 2) {
            for (int j = 0; j < p; j++)
                for (int l = 0; l <= j; l++) {
                    for (int i = 0; i < n; i++) {
                        // Taking E / k from each member takes E from the sum of a set of k, so the
                        // set sums have mean zero and U / B is directly their covariance. With k =
                        // 2 and E = 3 each value is lowered by 1.5. Each pair of columns costs one
                        // more recursion over the group.
                        colj[(size_t)i] = xc[(size_t)i * p + j] - E[(size_t)j] / k;
                        coll[(size_t)i] = xc[(size_t)i * p + l] - E[(size_t)l] / k;
                    }
                    double Bp, Va, Vb, U;
                    if (clogit_esum(r.data(), n, k, -1, colj.data(), coll.data(), d->overflow_stop, &Bp, &Va, &Vb, &U))
                        return overflow_message(n, k);
                    H[(size_t)j * stride + l] += w * U / B;
                }
        }
        if (score) {
            for (int i = 0; i < n; i++) {
                double Bi;
                if (clogit_esum(r.data(), n, k, i, nullptr, nullptr, d->overflow_stop, &Bi, nullptr, nullptr, nullptr))
                    return overflow_message(n, k);
                // Bi sums the sets without observation i, so Bi / B is its probability of being
                // negative. If that is 0.3, a positive scores 1 - 0.7 = 0.3 and a negative 0 - 0.7
                // = -0.7.
                score[(size_t)gr.first + i] = Bi / B - (i >= n - k ? 0.0 : 1.0);
            }
        }
    }
    if (level >= 2)
        for (int j = 0; j < p; j++)
            for (int l = 0; l < j; l++) H[(size_t)l * stride + j] = H[(size_t)j * stride + l];
    *lnL = bad || !std::isfinite(ll) ? MISSING_DOT : ll;
    // A missing lnL is not an error code: the caller has to test the value as well, as
    // clogit_ml_eval does.
    return g_break.pending;
}
