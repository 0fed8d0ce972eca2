// The distribution of the studentized range of k means over r ranges and its
// inverse: Gauss-Legendre integration over the normal range probability,
// then over the distribution of the scale estimate, and a secant search for
// the inverse.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/comp_sum.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_gamma.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/base/alloc.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double SQRT2 = 1.4142135623730951;

constexpr int OUTER_NODES = 16;
constexpr int INNER_NODES = 12;
constexpr double INNER_UPPER = 8;         // the range integral stops at x = 8
constexpr double DF_INFINITE = 25000;     // above this df the scale is taken as exact
constexpr int OUTER_INTERVALS = 50;
constexpr double OUTER_NEGLIGIBLE = 1e-14;
constexpr int SECANT_STEPS = 50;
constexpr double SECANT_TOL = 0.0001;

bool is_integer(double x)
{
    return std::floor(x) == x;
}


// Interval length of the outer integration for df degrees of freedom.
double outer_step(double df)
{
    if (df > 5000) return 0.125;
    if (df > 800) return 0.25;
    if (df > 100) return 0.5;
    return 1;
}

// Guards on k, r and df shared by both entry points; df_integer says whether
// a fractional df is refused.
bool bad_krdf(double k, double r, double df, bool df_integer)
{
    if (is_missing(k) || k < 2 || !is_integer(k) || k > MATHF_POWER_STEPS_MAX) return true;
    if (is_missing(r) || r < 1 || !is_integer(r) || r > MATHF_POWER_STEPS_MAX) return true;
    if (!is_missing(df) && (df < 2 || (df_integer && !is_integer(df)))) return true;
    return false;
}

// The Gauss-Legendre blocks of one call, freed on every path.
struct node_blocks {
    double* leg16 = nullptr;  // 16 nodes, then their weights
    double* leg12 = nullptr;  // 12 nodes, then their weights
    bool make()
    {
        leg16 = mathf_gauss_legendre(OUTER_NODES);
        leg12 = mathf_gauss_legendre(INNER_NODES);
        return leg16 && leg12;
    }
    ~node_blocks()
    {
        if (leg16) mem_free(leg16);
        if (leg12) mem_free(leg12);
    }
};

}  // namespace

double mathf_power_steps(double x, double n)
{
    constexpr int64_t POLL_EVERY = 4096;
    double r = 1;
    int64_t steps = 0;
    for (double i = 0; i < n; i++) {
        const double next = r * x;
        if (next == r || next != next) return next;
        r = next;
        if (++steps % POLL_EVERY == 0 && poll_steps(POLL_EVERY)) return M;
    }
    return r;
}

// P(range of k standard normals <= w), raised to the power r:
// (2 Phi(w/2) - 1)^k + 2k times the integral over [w/2, 8] of
// phi(x) (Phi(x) - Phi(x - w))^(k-1), by the 12-node rule on 2 or 3 segments.
double mathf_srange_w(double k, double r, const double* leg12, double w)
{
    double pr = mathf_power_steps(2 * mathf_normal(w / 2) - 1, k);
    if (is_missing(pr)) return M;
    int segments = w < 3 ? 3 : 2;
    double width = (INNER_UPPER - w / 2) / segments;
    comp_sum total;
    total.add(pr);
    for (int j = 0; j < segments; j++) {
        double lower = w / 2 + j * width;
        double upper = lower + width;
        double seg = 0;
        for (int i = 0; i < INNER_NODES; i++) {
            double x = (leg12[i] * width + (lower + upper)) / 2;
            double phi = mathf_normalden3(x, 0, 1);
            if (is_missing(phi)) return M;
            const double pw = mathf_power_steps(mathf_normal(x) - mathf_normal(x - w), k - 1);
            if (is_missing(pw)) return M;
            double f = phi * pw;
            seg += leg12[INNER_NODES + i] * f;
        }
        seg *= width / 2;
        if (is_missing(seg)) return M;
        total.add(std::fmin(seg, 1.0) * 2 * k);
    }
    pr = total.value();
    if (pr > 1) return 1;
    return mathf_power_steps(pr, r);
}

// The integral of mathf_srange_w(q s) over the scale s = sqrt(u/2), u being
// 2 chi2(df)/df with density (df/2) gammaden(df/2, 2, 0, u df/2), by the
// 16-node rule on successive intervals of length 2h.
double mathf_srange_core(double k, double r, const double* leg16, const double* leg12,
                         double df, double q)
{
    if (is_missing(df) || std::isinf(df) || df > DF_INFINITE)
        return mathf_srange_w(k, r, leg12, q);
    double h = outer_step(df);
    double half = df / 2;
    comp_sum total;
    bool started = false;
    for (int i = 0; i < OUTER_INTERVALS; i++) {
        comp_sum seg;
        for (int n = 0; n < OUTER_NODES; n++) {
            double u = ((2 * i + 1) + leg16[n]) * h;
            double dens = mathf_gammaden(half, 2, 0, u * half);
            if (is_missing(dens)) return M;
            double pw = mathf_srange_w(k, r, leg12, q * std::sqrt(u / 2));
            if (is_missing(pw)) return M;
            seg.add(leg16[OUTER_NODES + n] * half * h * dens * pw);
        }
        double v = std::fmin(seg.value(), 1.0);
        if (is_missing(v)) return M;
        total.add(v);
        if (v > OUTER_NEGLIGIBLE)
            started = true;
        else if (started)
            break;
    }
    return total.value();
}

double mathf_srange_qinv(double k, double r, const double* leg16, const double* leg12,
                         double df, double p)
{
    bool infinite = is_missing(df);
    double t = infinite ? mathf_invnormal((1 + p) / 2) : mathf_invttail_old((1 - p) / 2, df);
    if (is_missing(t)) return M;
    double c = 0.2368 * t * t;
    double lk = std::log(k - 1);
    double x0;
    if (infinite || df <= 120)
        x0 = SQRT2 * t + (0.8843 * t - c) * lk;
    else
        x0 = lk * (SQRT2 * 0.8843 * t - c - 1.214 * t / df + 1.208 * t * t / df) + SQRT2 * t;
    if (is_missing(x0)) return M;

    double f0 = mathf_srange_core(k, r, leg16, leg12, df, x0);
    if (is_missing(f0)) return M;
    if (f0 < 0.1) {
        x0 += 2;
        f0 = mathf_srange_core(k, r, leg16, leg12, df, x0);
        if (is_missing(f0)) return M;
    }
    double x1 = p >= f0 ? x0 + 1 : (x0 > 1 ? x0 - 1 : 0);
    double f1 = mathf_srange_core(k, r, leg16, leg12, df, x1);
    if (is_missing(f1)) return M;
    for (int step = 0; step < SECANT_STEPS; step++) {
        if (f1 == f0) return M;
        double x2 = x1 - (x1 - x0) * (f1 - p) / (f1 - f0);
        if (x2 < 0) x2 = 0;
        double f2 = mathf_srange_core(k, r, leg16, leg12, df, x2);
        if (is_missing(f2)) return M;
        if (std::fabs(x2 - x1) <= SECANT_TOL) return x2;
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = f2;
    }
    return M;
}

double mathf_srange(double k, double r, double df, double q)
{
    if (bad_krdf(k, r, df, true)) return M;
    if (is_missing(q)) return M;
    if (q < 0) return 0;
    node_blocks nb;
    if (!nb.make()) return M;
    double v = mathf_srange_core(k, r, nb.leg16, nb.leg12, df, q);
    return is_missing(v) ? M : v;
}

double mathf_invsrange(double k, double r, double df, double p)
{
    if (bad_krdf(k, r, df, false)) return M;
    if (is_missing(p) || p < 0 || p >= 1) return M;
    if (p == 0) return 0;
    node_blocks nb;
    if (!nb.make()) return M;
    double v = mathf_srange_qinv(k, r, nb.leg16, nb.leg12, df, p);
    return is_missing(v) ? M : v;
}
