// The regularized incomplete beta function and the distributions derived from
// it: F, Student's t, binomial and negative binomial. Every value comes from
// one call of the incomplete beta ratio (mathf_bratio); this file fixes the
// argument transformations, the parameter ranges and the special values.
#include <cmath>
#include <initializer_list>

#include "kernel/base/missing.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/expr/math/ratio.h"

namespace {

constexpr double M = MISSING_DOT;
// The largest double that is not missing; stands in for an overflowing mean.
const double BIG_NONMISSING = std::nextafter(MISSING_DOT, 0.0);

// Parameter ranges of the beta-based functions.
constexpr double BETA_PAR_LO = 1e-10;
constexpr double BETA_PAR_HI = 1e17;
constexpr double DF_LO = 2e-10;
constexpr double DF_HI = 2e17;
constexpr double BIN_N_HI = 1e17;
constexpr double BINP_N_HI = 1e6;
constexpr double NB_K_HI = 9007199254740992.0;  // 2^53
constexpr double NBP_N_HI = 1e6;
constexpr double NBP_K_HI = 1e10;

// The common guard: an infinite, NaN or missing argument.
bool bad_args(std::initializer_list<double> xs)
{
    for (double x : xs)
        if (!std::isfinite(x) || x >= M) return true;
    return false;
}

bool outside(double v, double lo, double hi)
{
    return v < lo || v > hi;
}

bool bad_df(double df)
{
    return df <= 0 || outside(df, DF_LO, DF_HI);
}

// One incomplete beta ratio; w = I_x(a, b), w1 its complement. False on an
// error code.
bool bratio(double a, double b, double x, double y, double* w, double* w1)
{
    int ierr = 0;
    mathf_bratio(a, b, x, y, w, w1, &ierr);
    return ierr == 0;
}

// x and y = 1 - x for the F distribution at f, each formed directly so that
// the smaller keeps its precision. When df1 f overflows, the ratio
// df2/(df1 f) is formed first instead.
void f_point(double f, double df1, double df2, double* x, double* y)
{
    double u = df1 * f;
    double d = df2 + u;
    if (std::isfinite(d)) {
        *x = u / d;
        *y = df2 / d;
        return;
    }
    double r = (df2 / df1) / f;
    *x = 1.0 / (1.0 + r);
    *y = r / (1.0 + r);
}

// x = df/(df + t^2) and y = t^2/(df + t^2) for Student's t, with the same
// care when t^2 overflows.
void t_point(double t, double df, double* x, double* y)
{
    double s = t * t;
    double d = df + s;
    if (std::isfinite(d)) {
        *x = df / d;
        *y = s / d;
        return;
    }
    double at = std::fabs(t);
    double r = (df / at) / at;
    *x = r / (1.0 + r);
    *y = 1.0 / (1.0 + r);
}

// A difference of two cumulative values that must be a probability: "." when
// a term is missing or the difference is negative.
double prob_difference(double hi, double lo)
{
    if (hi >= M || lo >= M || lo > hi) return M;
    return hi - lo;
}

}  // namespace

double mathf_ibeta_core(int tail, double a, double b, double x)
{
    double w, w1;
    if (!bratio(a, b, x, 1.0 - x, &w, &w1)) return M;
    return tail ? w1 : w;
}

double mathf_f_core(int tail, double f, double df1, double df2)
{
    double x, y, w, w1;
    f_point(f, df1, df2, &x, &y);
    if (!bratio(df1 / 2, df2 / 2, x, y, &w, &w1)) return M;
    return tail ? w1 : w;
}

double mathf_ibeta(double a, double b, double x)
{
    if (bad_args({a, b, x})) return M;
    if (outside(a, BETA_PAR_LO, BETA_PAR_HI) || outside(b, BETA_PAR_LO, BETA_PAR_HI)) return M;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return mathf_ibeta_core(0, a, b, x);
}

double mathf_ibetatail(double a, double b, double x)
{
    if (bad_args({a, b, x})) return M;
    if (outside(a, BETA_PAR_LO, BETA_PAR_HI) || outside(b, BETA_PAR_LO, BETA_PAR_HI)) return M;
    if (x <= 0) return 1;
    if (x >= 1) return 0;
    return mathf_ibeta_core(1, a, b, x);
}

double mathf_f(double f, double df1, double df2)
{
    if (bad_args({f, df1, df2})) return M;
    if (bad_df(df1) || bad_df(df2)) return M;
    if (f <= 0) return 0;
    return mathf_f_core(0, f, df1, df2);
}

double mathf_ftail(double f, double df1, double df2)
{
    if (bad_args({f, df1, df2})) return M;
    if (bad_df(df1) || bad_df(df2)) return M;
    if (f <= 0) return 1;
    return mathf_f_core(1, f, df1, df2);
}

// The two-tailed probability w = P(|T| > |t|) and its complement.
static bool t_ratio(double t, double df, double* w, double* w1)
{
    double x, y;
    t_point(t, df, &x, &y);
    return bratio(df / 2, 0.5, x, y, w, w1);
}

double mathf_ttail(double t, double df)
{
    if (bad_args({t, df})) return M;
    if (bad_df(df)) return M;
    double w, w1;
    if (!t_ratio(t, df, &w, &w1)) return M;
    return t > 0 ? w / 2 : w1 + w / 2;
}

double mathf_tprob(double t, double df)
{
    if (bad_args({t, df})) return M;
    if (bad_df(df)) return M;
    double w, w1;
    if (!t_ratio(t, df, &w, &w1)) return M;
    return w;
}

double mathf_binomialtail(double n, double k, double p)
{
    if (bad_args({n, k, p})) return M;
    if (n < 0 || p < 0 || p > 1 || n > BIN_N_HI) return M;
    if (k <= 0) return 1;
    if (n < k) return 0;
    return mathf_ibeta(k, n - k + 1, p);
}

double mathf_binomial(double n, double k, double p)
{
    if (bad_args({n, k, p})) return M;
    if (n < 0 || p < 0 || p > 1 || n > BIN_N_HI) return M;
    if (k < 0) return 0;
    if (k >= n) return 1;
    return mathf_ibetatail(k + 1, n - k, p);
}

double mathf_binomialp(double n, double k, double p)
{
    if (bad_args({n, k, p})) return M;
    n = std::floor(n);
    k = std::floor(k);
    if (n <= 0 || n > BINP_N_HI || p < 0 || p > 1 || k < 0 || k > n) return M;
    if (p == 0) return k == 0 ? 1 : 0;
    if (p == 1) return k == n ? 1 : 0;
    if (k == 0) return mathf_exp(n * mathf_ln(1 - p));
    if (k == n) return mathf_exp(k * mathf_ln(p));
    double c = n * p;
    if (!std::isfinite(c) || c >= M) c = BIG_NONMISSING;
    // Difference of the two cumulative values on the side of k away from the
    // mean, where the tail is small and the difference keeps its digits.
    if (k > c) return prob_difference(mathf_binomialtail(n, k, p), mathf_binomialtail(n, k + 1, p));
    return prob_difference(mathf_binomial(n, k, p), mathf_binomial(n, k - 1, p));
}

// The guards shared by nbinomial() and nbinomialtail(); k is floored.
static bool bad_nbinomial(double n, double* k, double p)
{
    if (bad_args({n, *k, p})) return true;
    *k = std::floor(*k);
    return outside(n, BETA_PAR_LO, BETA_PAR_HI) || p <= 0 || p > 1 || *k < 0 || *k >= NB_K_HI;
}

double mathf_nbinomial(double n, double k, double p)
{
    if (bad_nbinomial(n, &k, p)) return M;
    if (p == 1) return 1;
    return mathf_ibeta(n, k + 1, p);
}

double mathf_nbinomialtail(double n, double k, double p)
{
    if (bad_nbinomial(n, &k, p)) return M;
    if (k == 0) return 1;
    if (p == 1) return 0;
    return mathf_ibetatail(n, k, p);
}

double mathf_nbinomialp(double n, double k, double p)
{
    if (bad_args({n, k, p})) return M;
    k = std::floor(k);
    if (outside(n, BETA_PAR_LO, NBP_N_HI) || p <= 0 || p > 1 || k < 0 || k > NBP_K_HI) return M;
    if (p == 1) return k == 0 ? 1 : 0;
    if (k == 0) return mathf_exp(n * mathf_ln(p));
    double c = n * (1 - p) / p;
    if (!std::isfinite(c) || c >= M) c = BIG_NONMISSING;
    if (k > c)
        return prob_difference(mathf_nbinomialtail(n, k, p), mathf_nbinomialtail(n, k + 1, p));
    return prob_difference(mathf_nbinomial(n, k, p), mathf_nbinomial(n, k - 1, p));
}
