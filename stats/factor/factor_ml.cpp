// Maximum-likelihood factor analysis: the criterion over the uniquenesses,
// its gradient and approximate Hessian with the step control that keeps the
// uniquenesses inside [0, 1], one fit through the built-in maximizer, the
// search over several starting points and the final loadings.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/version.h"
#include "kernel/estimation/ml.h"
#include "kernel/expr/rng.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

constexpr double kBoundGap = 0.00002;      // a uniqueness this close to 0 or 1 is at its bound
constexpr double kMaxNewtonStep = 2;       // a first-round step beyond this takes the fallback
constexpr double kMinFraction = 0.01;      // smallest accepted fraction of the Newton step
constexpr double kInside = 0.99999;        // a shortened step ends just inside the bounds
constexpr double kProtectFloor = 0.0005;   // the first protect() start raises smaller values to this
constexpr double kSameMaximum = 0.0001;    // log likelihoods closer than this are one maximum
constexpr int kAutoMaxiter = 25;           // iteration limit of an automatic-count fit with k > 1
constexpr int kProtectMaxiter = 1000;      // iteration limit of a protect() attempt
constexpr int kOldRandomVersion = 900;     // below this the old generator draws the starts

// The old generator of random starts (state kept between calls).
uint32_t g_old_random = 1001;

// Data of the evaluator, reached through ml_opts.extra.
struct ml_data {
    factor_state* st;   // the record (evaluation count, boundary byte)
    const double* Co;   // correlation matrix, stride matsize
    int d;              // variables
    int k;              // factors
    double N;           // observations
    bool have_fmin;     // fmin holds the smallest criterion of this fit
    double fmin;        // smallest criterion so far
    double* a;          // d x d work (stride matsize): R*, then the eigenvectors W
    double* inv;        // d x d work (stride matsize): inverse of the Hessian
    double* theta;      // d eigenvalues
};

// Decomposes Psi^-1/2 R Psi^-1/2 at psi: theta and W (in c.a). Returns 0, or
// 1 when the decomposition fails.
int decompose(ml_data& c, const double* psi)
{
    const int ms = g_set.matsize;
    const int d = c.d;
    std::vector<double> s((size_t)d);
    for (int j = 0; j < d; j++) s[(size_t)j] = std::sqrt(psi[j]);
    for (int i = 0; i < d; i++)
        for (int j = 0; j <= i; j++)
            c.a[(size_t)i * ms + j] = c.Co[(size_t)i * ms + j] / (s[(size_t)i] * s[(size_t)j]);
    return mat_symeigen(c.a, d, c.theta) == 0 ? 0 : 1;
}

// t = A^-1 g through the sweep inverse (rows of A set to 0 give t_j = 0).
int newton_step(const ml_data& c, const double* A, const double* g, double* t)
{
    const int ms = g_set.matsize;
    const int d = c.d;
    for (int i = 0; i < d; i++)
        for (int j = 0; j < d; j++) c.inv[(size_t)i * ms + j] = A[(size_t)i * ms + j];
    const int rc = mat_invsym_sweep(c.inv, 0, d - 1, nullptr, -1);
    if (rc) return rc;
    for (int i = 0; i < d; i++) {
        double v = 0;
        for (int j = 0; j < d; j++) v += c.inv[(size_t)i * ms + j] * g[j];
        t[i] = v;
    }
    return 0;
}

// Adjusts g and A so that the maximizer's step A^-1 g keeps every free
// uniqueness inside [0, 1]: uniquenesses at a bound that the step would
// push outwards are fixed, a wild or uphill first step is replaced by a
// gradient step, and a step that would leave [0, 1] is shortened.
int step_control(ml_data& c, const double* psi, double* g, double* A)
{
    const int ms = g_set.matsize;
    const int d = c.d;
    std::vector<double> t((size_t)d);
    std::vector<char> fixed((size_t)d, 0);
    bool fallback = false;
    for (;;) {
        int rc = newton_step(c, A, g, t.data());
        if (rc) return rc;
        bool again = true;
        while (again) {
            again = false;
            for (int j = 0; j < d; j++) {
                if (fixed[(size_t)j]) continue;
                if ((psi[j] < kBoundGap && t[(size_t)j] > 0) || (1 - psi[j] < kBoundGap && t[(size_t)j] < 0)) {
                    fixed[(size_t)j] = 1;
                    for (int i = 0; i < d; i++) A[(size_t)i * ms + j] = A[(size_t)j * ms + i] = 0;
                    c.st->boundary = 1;
                    again = true;
                }
            }
            if (again && (rc = newton_step(c, A, g, t.data()))) return rc;
        }
        bool wild = false;
        if (!fallback)
            for (int j = 0; j < d; j++)
                if (std::fabs(t[(size_t)j]) > kMaxNewtonStep) wild = true;
        double lambda = 1;
        double slope = 0;
        for (int j = 0; j < d; j++) {
            if (fixed[(size_t)j]) continue;
            const double tj = t[(size_t)j];
            if (tj > 0 && psi[j] / tj < lambda) lambda = psi[j] / tj;
            if (tj < 0 && (1 - psi[j]) / -tj < lambda) lambda = (1 - psi[j]) / -tj;
        }
        for (int j = 0; j < d; j++) slope += lambda * t[(size_t)j] * g[j];
        const bool accept = fallback || (!wild && slope > 0 && lambda >= kMinFraction);
        if (accept) {
            if (lambda < 1)
                for (int j = 0; j < d; j++) g[j] *= kInside * lambda;
            return 0;
        }
        // Gradient step: A becomes c I with c the curvature of A along g.
        double gag = 0, gg = 0;
        for (int i = 0; i < d; i++) {
            double v = 0;
            for (int j = 0; j < d; j++) v += A[(size_t)i * ms + j] * g[j];
            gag += g[i] * v;
            gg += g[i] * g[i];
        }
        const double cc = gg > 0 ? gag / gg : 1;
        for (int i = 0; i < d; i++)
            for (int j = 0; j < d; j++) A[(size_t)i * ms + j] = i == j && !fixed[(size_t)i] ? cc : 0;
        fallback = true;
    }
}

// The criterion f = (N/2) sum over q > k of (theta_q - ln theta_q - 1) at
// psi, with its gradient and approximate Hessian (both without the factor
// N/2, which cancels in the Newton step) adjusted by the step control.
int fac_eval(ml_opts* opts, const double* psi, double* f, double* g, double* H, int request)
{
    ml_data& c = *(ml_data*)opts->extra;
    const int ms = g_set.matsize;
    const int d = c.d;
    const int k = c.k;
    ml_eval_begin(opts, f, request ? ML_REQ_FULL : ML_REQ_F, H, g);
    c.st->nevals++;
    const double penalty = c.have_fmin ? 2 * c.fmin : MISSING_DOT;
    for (int j = 0; j < d; j++)
        if (!(psi[j] >= 0 && psi[j] <= 1)) {
            *f = penalty;
            return poll_step();
        }
    if (decompose(c, psi)) {
        *f = penalty;
        return poll_step();
    }
    for (int q = k; q < d; q++)
        if (c.theta[q] <= 0) {
            *f = penalty;
            return poll_step();
        }
    double sum = 0;
    for (int q = k; q < d; q++) sum += c.theta[q] - std::log(c.theta[q]) - 1;
    *f = c.N / 2 * sum;
    if (!c.have_fmin || *f < c.fmin) {
        c.fmin = *f;
        c.have_fmin = true;
    }
    if (!request) return poll_step();
    const double* W = c.a;
    for (int j = 0; j < d; j++) {
        double v = 0;
        for (int q = k; q < d; q++) v += (1 - c.theta[q]) * W[(size_t)j * ms + q] * W[(size_t)j * ms + q];
        g[j] = v / psi[j];
    }
    for (int i = 0; i < d; i++)
        for (int j = 0; j <= i; j++) {
            double v = 0;
            for (int q = k; q < d; q++) v += W[(size_t)i * ms + q] * W[(size_t)j * ms + q];
            H[(size_t)i * ms + j] = H[(size_t)j * ms + i] = v * v / (psi[i] * psi[j]);
        }
    const int rc = step_control(c, psi, g, H);
    return rc ? rc : poll_step();
}

void print_text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

// One fit from psi (replaced by the estimates). *reduced is set when an
// automatic-count fit did not converge in its lowered iteration limit and k
// was lowered by one; *converged says whether the maximizer converged.
int ml_run(ml_data& c, ml_opts* opts, double* psi, int* reduced, int* converged)
{
    const int ms = g_set.matsize;
    *reduced = 0;
    std::vector<double> g((size_t)ms);
    std::vector<double> H((size_t)ms * ms);
    const bool lowered = c.st->autocount && c.k > 1;
    const int saved_maxiter = opts->maxiter;
    if (lowered) opts->maxiter = kAutoMaxiter;
    c.have_fmin = false;
    opts->n = c.d;
    opts->extra = &c;
    int rc = ml_maximize(1, opts, fac_eval, psi, g.data(), H.data());
    opts->maxiter = saved_maxiter;
    if (rc) return rc;
    *converged = opts->state != ML_STATE_MAXITER && opts->state != ML_STATE_ITERATING;
    if (*converged) return 0;
    char buf[64];
    if (lowered) {
        out_newline();
        c.k--;
        std::snprintf(buf, sizeof buf, "number of factors adjusted to %d", c.k);
        print_text(buf);
        if (opts->log) out_newline();
        *reduced = 1;
        return 0;
    }
    out_msg_class = OUT_ERROR;
    if (!opts->log) out_print_text(", ");
    out_print_text("convergence not achieved");
    out_newline();
    return 0;
}

// The protect() search: n + 1 attempts, the best uniquenesses into best.
int ml_protect(ml_data& c, ml_opts* opts, int n, const double* smc, double* best, int* multiple)
{
    const int d = c.d;
    std::vector<double> psi((size_t)d);
    double best_ll = -MISSING_DOT;
    int maxima = 0;
    char buf[64];
    for (int a = 0; a <= n; a++) {
        std::snprintf(buf, sizeof buf, "Likelihood verification %d", a);
        print_text(buf);
        if (opts->log) out_newline();
        if (a == 0) {
            for (int j = 0; j < d; j++) psi[(size_t)j] = smc[j] < kProtectFloor ? kProtectFloor : smc[j];
        } else {
            factor_random_psi(psi.data(), d);
            c.st->autocount = 0;
        }
        int rc = fac_store_row("Psitry", psi.data(), d);
        if (rc) return rc;
        const int saved_maxiter = opts->maxiter;
        opts->maxiter = kProtectMaxiter;
        int reduced = 0, converged = 0;
        rc = ml_run(c, opts, psi.data(), &reduced, &converged);
        opts->maxiter = saved_maxiter;
        if (rc) return rc;
        if (!opts->log) {
            if (!converged) continue;
            print_text(", maximum = ");
            out_msg_class = OUT_RESULT;
            out_print_text(fmt_format_number("%9.4f", opts->ll));
            out_newline();
        }
        const double ll = opts->ll;
        if (ll > best_ll + kSameMaximum) {
            maxima++;
            best_ll = ll;
            std::memcpy(best, psi.data(), sizeof(double) * (size_t)d);
            if ((rc = fac_store_row("Psibest", best, d))) return rc;
        } else if (ll < best_ll - kSameMaximum) {
            maxima++;
        }
    }
    *multiple = maxima >= 2;
    return 0;
}

// Loadings, uniquenesses and the variances of the factors at the solution.
int ml_results(ml_data& c, const double* psi)
{
    const int ms = g_set.matsize;
    const int d = c.d;
    const int k = c.k;
    if (decompose(c, psi)) return RC_NOT_CONVERGED;
    std::vector<double> m2((size_t)k), ld((size_t)d * (k > 0 ? k : 1)), ev((size_t)d, MISSING_DOT);
    std::vector<double> w((size_t)d * d);
    for (int q = 0; q < k; q++) m2[(size_t)q] = c.theta[q] > 1 ? std::sqrt(c.theta[q] - 1) : 0;
    for (int j = 0; j < d; j++) {
        for (int q = 0; q < d; q++) w[(size_t)j * d + q] = c.a[(size_t)j * ms + q];
        for (int q = 0; q < k; q++)
            ld[(size_t)j * k + q] = std::sqrt(psi[j]) * c.a[(size_t)j * ms + q] * m2[(size_t)q];
    }
    for (int q = 0; q < k; q++) {
        double v = 0;
        for (int j = 0; j < d; j++) v += ld[(size_t)j * k + q] * ld[(size_t)j * k + q];
        ev[(size_t)q] = v;
    }
    int rc = fac_store_row("M2", m2.data(), k);
    if (!rc) rc = fac_store_matrix("W", w.data(), d, d, d);
    if (!rc) rc = fac_store_matrix("Ld", ld.data(), k, d, k);
    if (!rc) rc = fac_store_row("Psi", psi, d);
    if (!rc) rc = fac_store_row("Ev", ev.data(), d);
    return rc;
}

}  // namespace

int factor_ml_kmax(int d, int nobs)
{
    const int l = d < nobs - 1 ? d : nobs - 1;
    return (int)std::floor(l + 0.5 - std::sqrt(2.0 * l + 0.25));
}

void factor_random_reset()
{
    g_old_random = 1001;
}

void factor_random_psi(double* psi, int d)
{
    for (int j = 0; j < d; j++) {
        if (kern_version < kOldRandomVersion) {
            g_old_random = (uint32_t)(((uint64_t)g_old_random * 68969u) & 0x7fffffffu);
            const double u = std::floor(g_old_random / 2147483646.0 * 4094 + 0.5);
            psi[j] = (double)(((int64_t)u + 1) & 4095) / 4096;
        } else {
            psi[j] = rng_uniform();
        }
    }
}

int factor_ml(factor_state* st, const double* Co, double* psi, ml_opts* opts, int* multiple)
{
    const int ms = g_set.matsize;
    const int d = st->p;
    *multiple = 0;
    int k = st->requested;
    const int kmax = factor_ml_kmax(d, st->N);
    char buf[64];
    if (k > kmax) {
        k = kmax < 0 ? 0 : kmax;
        std::snprintf(buf, sizeof buf, "number of factors adjusted to %d", k);
        print_text(buf);
        out_newline();
    }
    std::vector<double> a((size_t)ms * ms), inv((size_t)ms * ms), theta((size_t)ms);
    ml_data c{};
    c.st = st;
    c.Co = Co;
    c.d = d;
    c.k = k;
    c.N = st->N;
    c.a = a.data();
    c.inv = inv.data();
    c.theta = theta.data();

    std::vector<double> best(psi, psi + d);
    int rc = 0;
    if (st->protect < 0) {
        factor_random_psi(best.data(), d);
        rc = fac_store_row("Psibest", best.data(), d);
    } else if (st->protect >= 1) {
        rc = ml_protect(c, opts, st->protect, psi, best.data(), multiple);
        if (!rc && *multiple) {
            out_newline();
            print_text("Differing maxima obtained.");
            out_newline();
        }
    } else {
        rc = fac_store_row("Psibest", best.data(), d);
    }
    if (rc) return rc;

    st->nevals = 0;
    int reduced = 1, converged = 0;
    while (reduced) {
        std::memcpy(psi, best.data(), sizeof(double) * (size_t)d);
        if ((rc = ml_run(c, opts, psi, &reduced, &converged))) return rc;
    }
    st->r = st->f = c.k;
    if ((rc = ml_results(c, psi))) return rc;

    // ll_0 = (N/2) ln det R from the eigenvalues of the correlation matrix.
    for (int i = 0; i < d; i++)
        for (int j = 0; j < d; j++) a[(size_t)i * ms + j] = Co[(size_t)i * ms + j];
    if (mat_symeigen(a.data(), d, theta.data())) return RC_NOT_CONVERGED;
    double logdet = 0;
    for (int q = 0; q < d; q++) logdet += std::log(theta[(size_t)q]);
    st->ll_0 = st->N / 2.0 * logdet;
    return 0;
}
