// Dunnett's many-to-one distribution: the largest absolute value of k t
// statistics with common correlation 1/2. Gauss-Hermite quadrature over the
// common normal component, Gauss-Laguerre quadrature over the scale for
// finite df, and a secant search for the critical value.
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/expr/math/comp_sum.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/dist_more.h"
#include "kernel/base/alloc.h"

namespace {

constexpr double M = MISSING_DOT;

constexpr int HERMITE_NODES = 12;
constexpr int LAGUERRE_NODES = 18;
constexpr double DF_INFINITE = 322;  // above this df the scale is taken as exact
constexpr int SECANT_STEPS = 50;
constexpr double SECANT_TOL = 1e-4;

bool is_integer(double x)
{
    return std::floor(x) == x;
}

// The quadrature blocks of one call, freed on every path.
struct rules {
    double* herm = nullptr;  // Hermite nodes, then weights
    double* lag = nullptr;   // generalized Laguerre nodes, then weights divided by Gamma(df/2)
    bool make(bool finite, double df)
    {
        herm = mathf_gauss_hermite(HERMITE_NODES);
        if (!herm) return false;
        if (finite) {
            // The factor 1/Gamma(df/2) of the scale integral goes into the
            // weights' exponent: each factor alone passes the exponent
            // screen from df = 322 down (lngamma(alpha + 18) - lngamma(18)
            // is 709.18 there), while their product is of order 1.
            const double lg = mathf_lngamma(df / 2);
            if (is_missing(lg)) return false;
            lag = mathf_gauss_laguerre_scaled(LAGUERRE_NODES, df / 2 - 1, lg);
            if (!lag) return false;
        }
        return true;
    }
    ~rules()
    {
        if (herm) mem_free(herm);
        if (lag) mem_free(lag);
    }
};

bool bad_k(double k)
{
    return is_missing(k) || k < 1 || !is_integer(k) || k > MATHF_POWER_STEPS_MAX;
}

bool df_is_infinite(double df)
{
    return is_missing(df) || df > DF_INFINITE;
}

// The secant search shared by both inverses; F is one of the two
// probabilities with its rules bound.
template <class F>
double secant(F prob, double x0, double p)
{
    if (is_missing(x0)) return M;
    double f0 = prob(x0);
    if (is_missing(f0)) return M;
    if (f0 < 0.1) {
        x0 += 1;
        f0 = prob(x0);
        if (is_missing(f0)) return M;
    }
    double x1 = f0 <= p ? x0 + 1 : (x0 > 1 ? x0 - 1 : 0);
    double f1 = prob(x1);
    if (is_missing(f1)) return M;
    for (int step = 0; step < SECANT_STEPS; step++) {
        if (f1 == f0) return M;
        double x2 = x1 - (x1 - x0) * (f1 - p) / (f1 - f0);
        if (x2 < 0) x2 = 0;
        double f2 = prob(x2);
        if (is_missing(f2)) return M;
        if (std::fabs(x2 - x1) <= SECANT_TOL) return x2;
        x0 = x1;
        f0 = f1;
        x1 = x2;
        f1 = f2;
    }
    return M;
}

}  // namespace

double mathf_dunnett_band(double k, double a, double b)
{
    return mathf_power_steps(mathf_normal(a + b) - mathf_normal(b - a), k);
}

double mathf_dunnett_cdf_inf(const double* herm, int nh, double k, double x)
{
    double rt2 = std::exp(0.5 * std::log(2.0));
    double rtpi = std::exp(0.5 * std::log(3.141592653589793));
    comp_sum s;
    for (int i = 0; i < nh; i++) {
        const double band = mathf_dunnett_band(k, rt2 * x, rt2 * herm[i]);
        if (is_missing(band)) return M;
        s.add(herm[nh + i] / rtpi * band);
    }
    double v = s.value();
    if (is_missing(v)) return M;
    return v > 1 ? 1 : v;
}

double mathf_dunnett_cdf_df(const double* lag, int nl, const double* herm, int nh, double k,
                            double df, double x)
{
    double scale = std::sqrt(df / 2);
    comp_sum s;
    for (int j = 0; j < nl; j++) {
        double pinf = mathf_dunnett_cdf_inf(herm, nh, k, x * std::sqrt(lag[j]) / scale);
        if (is_missing(pinf)) return M;
        s.add(lag[nl + j] * pinf);
    }
    double v = s.value();
    if (is_missing(v)) return M;
    return v > 1 ? 1 : v;
}

double mathf_dunnett_inv_inf(const double* herm, int nh, double k, double p)
{
    auto prob = [&](double x) { return mathf_dunnett_cdf_inf(herm, nh, k, x); };
    return secant(prob, mathf_invnormal((1 + p) / 2), p);
}

double mathf_dunnett_inv_df(const double* lag, int nl, const double* herm, int nh, double k,
                            double df, double p)
{
    auto prob = [&](double x) { return mathf_dunnett_cdf_df(lag, nl, herm, nh, k, df, x); };
    return secant(prob, mathf_invttail_old((1 - p) / 2, df), p);
}

double mathf_dunnettprob(double k, double df, double x)
{
    if (bad_k(k)) return M;
    if (!is_missing(df) && (df < 2 || !is_integer(df))) return M;
    if (is_missing(x)) return M;
    if (x < 0) return 0;
    bool finite = !df_is_infinite(df);
    rules ru;
    if (!ru.make(finite, df)) return M;
    if (!finite) return mathf_dunnett_cdf_inf(ru.herm, HERMITE_NODES, k, x);
    return mathf_dunnett_cdf_df(ru.lag, LAGUERRE_NODES, ru.herm, HERMITE_NODES, k, df, x);
}

double mathf_invdunnettprob(double k, double df, double p)
{
    if (bad_k(k)) return M;
    if (!is_missing(df) && df < 2) return M;
    if (is_missing(p) || p < 0 || p >= 1) return M;
    if (p == 0) return 0;
    bool finite = !df_is_infinite(df);
    rules ru;
    if (!ru.make(finite, df)) return M;
    if (!finite) return mathf_dunnett_inv_inf(ru.herm, HERMITE_NODES, k, p);
    return mathf_dunnett_inv_df(ru.lag, LAGUERRE_NODES, ru.herm, HERMITE_NODES, k, df, p);
}
