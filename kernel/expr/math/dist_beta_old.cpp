// The older beta, F, t and binomial functions kept for version control. They
// rest on an incomplete beta integral of their own (two continued-fraction
// expansions and a power series, in the classic Cephes form) and on their own
// bisection searches, and share nothing with the current family but the
// style of the guards.
#include <cmath>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/dist_beta.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double M = MISSING_DOT;

constexpr double MACHEP = 1.1102230246251565e-16;
constexpr double MAXGAM = 171.5;
constexpr double MAXLOG = 709.782712893384;
constexpr double MINLOG = -708.3964185322641;
// Rescaling of the continued-fraction recurrences: 2^63 and 2^-63.
constexpr double BIG = 9.223372036854776e18;
constexpr double BIGINV = 1.0 / 9.223372036854776e18;
constexpr double CF_THRESH = 3.0 * MACHEP;
constexpr int CF_ROUNDS = 400;
// A result whose logarithm is this many times smaller than ln gamma(a + b)
// is all cancellation.
constexpr double CANCEL_RATIO = 1e14;

// Power-series test of the integral.
constexpr double PSERIES_BX = 1.0;
constexpr double PSERIES_X = 0.95;

// The searches.
constexpr double OLD_F_FIRST_UPPER = 500;
constexpr double OLD_VALUE_TOL = 1e-6;
constexpr double OLD_ARG_TOL = 1e-15;
constexpr int OLD_COARSE_STEPS = 100;
constexpr int OLD_FINE_STEPS = 60;
constexpr int OLD_SAME_EXPONENT_STEPS = 55;

double gamma_of(double x)
{
    return std::exp(mathf_lngamma(x));
}

// Gamma(a + b)/(Gamma(a) Gamma(b)), each gamma as exp(ln gamma).
double gamma_ratio(double a, double b)
{
    return gamma_of(a + b) / (gamma_of(a) * gamma_of(b));
}

// ln Gamma(a + b) - ln Gamma(a) - ln Gamma(b); "." when one term is.
double lngamma_ratio(double a, double b)
{
    double ab = mathf_lngamma(a + b), la = mathf_lngamma(a), lb = mathf_lngamma(b);
    if (is_missing(ab) || is_missing(la) || is_missing(lb)) return M;
    return ab - la - lb;
}

// Rescales the recurrence terms so that they neither overflow nor underflow.
void rescale(double pk, double qk, double* pkm1, double* pkm2, double* qkm1, double* qkm2)
{
    if (std::fabs(qk) + std::fabs(pk) > BIG) {
        *pkm2 *= BIGINV;
        *pkm1 *= BIGINV;
        *qkm2 *= BIGINV;
        *qkm1 *= BIGINV;
    }
    if (std::fabs(qk) < BIGINV || std::fabs(pk) < BIGINV) {
        *pkm2 *= BIG;
        *pkm1 *= BIG;
        *qkm2 *= BIG;
        *qkm1 *= BIG;
    }
}

// The shared shape of the two continued fractions: rounds of two partial
// numerators each, given the first terms (k1 ... k8) and their steps; z is x
// for the first expansion and x/(1 - x) for the second.
struct cf_terms {
    double k[8];   // current factors
    double dk[8];  // their increments per round
};

double continued_fraction(double z, cf_terms t)
{
    double pkm2 = 0.0, qkm2 = 1.0, pkm1 = 1.0, qkm1 = 1.0;
    double ans = 1.0, r = 1.0;
    for (int n = 0; n < CF_ROUNDS; n++) {
        double* k = t.k;
        double xk = -(z * k[0] * k[1]) / (k[2] * k[3]);
        double pk = pkm1 + pkm2 * xk;
        double qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;

        xk = (z * k[4] * k[5]) / (k[6] * k[7]);
        pk = pkm1 + pkm2 * xk;
        qk = qkm1 + qkm2 * xk;
        pkm2 = pkm1;
        pkm1 = pk;
        qkm2 = qkm1;
        qkm1 = qk;

        if (qk != 0) r = pk / qk;
        double change;
        if (r != 0) {
            change = std::fabs((ans - r) / r);
            ans = r;
        } else {
            change = 1.0;
        }
        if (change < CF_THRESH) break;

        for (int i = 0; i < 8; i++) k[i] += t.dk[i];
        rescale(pk, qk, &pkm1, &pkm2, &qkm1, &qkm2);
    }
    return ans;
}

// The flip of the integral: the complement, never quite 1.
double flip(double t)
{
    return t <= MACHEP ? 1.0 - MACHEP : 1.0 - t;
}

// I_x(a, b) with xc = 1 - x supplied; when complement is set the result is
// 1 - I_x(a, b) instead. Arguments are positive and 0 < x < 1.
double incbet_core(double aa, double bb, double xx, double xxc, bool complement)
{
    double t;
    bool flag = false;
    if (bb * xx <= PSERIES_BX && xx <= PSERIES_X) {
        t = mathf_incbet_pseries(aa, bb, xx);
        if (is_missing(t)) return M;
    } else {
        double a, b, x, xc;
        if (xx > aa / (aa + bb)) {
            flag = true;
            a = bb;
            b = aa;
            xc = xx;
            x = xxc;
        } else {
            a = aa;
            b = bb;
            xc = xxc;
            x = xx;
        }
        if (flag && b * x <= PSERIES_BX && x <= PSERIES_X) {
            t = mathf_incbet_pseries(a, b, x);
            if (is_missing(t)) return M;
        } else {
            double y = x * (a + b - 2.0) - (a - 1.0);
            double w = y < 0.0 ? mathf_incbet_cf1(a, b, x) : mathf_incbet_cf2(a, b, x) / xc;
            double la = a * std::log(x);
            double lb = b * std::log(xc);
            if (a + b < MAXGAM && std::fabs(la) < MAXLOG && std::fabs(lb) < MAXLOG) {
                t = std::pow(xc, b) * std::pow(x, a) / a * w * gamma_ratio(a, b);
            } else {
                double lg = mathf_lngamma(a + b);
                double lr = lngamma_ratio(a, b);
                if (is_missing(lr)) return M;
                double s = la + lb + lr + std::log(w / a);
                // Also "." for a NaN from a fraction that did not settle.
                if (!(std::fabs(s) * CANCEL_RATIO >= std::fabs(lg))) return M;
                t = s < MINLOG ? 0.0 : std::exp(s);
            }
        }
    }
    if (flag != complement) t = flip(t);
    // Far outside the range it was made for (a parameter near 1e-10 against
    // one near 1e17, say) the integral loses everything to cancellation in
    // the log-gamma terms; a value that is not a probability gives ".".
    if (!(t >= 0 && t <= 1)) return M;
    return t;
}

// One step of a search: counts toward the poll; true when Break is pending.
bool break_pending()
{
    poll_step();
    return g_break.pending != 0;
}

// Which old function a search inverts.
enum old_fn { OLD_FTAIL, OLD_F, OLD_IBETA };

struct old_search {
    old_fn fn;  // the function
    double c1;  // df1, or a
    double c2;  // df2, or b
    double p;   // the target
};

// One evaluation; "." on a pending Break.
double old_eval(const old_search& s, double x)
{
    if (break_pending()) return M;
    switch (s.fn) {
    case OLD_FTAIL: return mathf_ftail_old(x, s.c1, s.c2);
    case OLD_F: return mathf_f_old(x, s.c1, s.c2);
    case OLD_IBETA: return mathf_ibeta_old(s.c1, s.c2, x);
    }
    return M;
}

// Moves the end on the side of g(x) to x; the function is increasing unless
// it is the upper tail.
void old_narrow(const old_search& s, double x, double g, double* lo, double* hi)
{
    bool below = s.fn == OLD_FTAIL ? g > s.p : g < s.p;
    if (below)
        *lo = x;
    else
        *hi = x;
}

// For the F pair: the upper end of the bracket, doubled from the first one
// (whose value g500 the caller has) until the function has passed the
// target; false when an evaluation is missing.
bool old_f_bracket(const old_search& s, double g500, double* lo, double* hi)
{
    *lo = 0;
    *hi = OLD_F_FIRST_UPPER;
    double g = g500;
    for (;;) {
        bool passed = s.fn == OLD_FTAIL ? g < s.p : g > s.p;
        if (passed) return true;
        *lo = *hi;
        *hi *= 2;
        if (is_missing(*hi)) return false;
        g = old_eval(s, *hi);
        if (is_missing(g)) return false;
    }
}

int binary_exponent(double x)
{
    int e = 0;
    std::frexp(x, &e);
    return e;
}

}  // namespace

double mathf_incbet_pseries(double a, double b, double x)
{
    double ai = 1.0 / a;
    double u = (1.0 - b) * x;
    double v = u / (a + 1.0);
    double t1 = v;
    double t = u;
    double n = 2.0;
    double s = 0.0;
    double z = MACHEP * ai;
    while (std::fabs(v) > z) {
        u = (n - b) * x / n;
        t *= u;
        v = t / (a + n);
        s += v;
        n += 1.0;
    }
    s += t1;
    s += ai;

    u = a * std::log(x);
    if (a + b < MAXGAM && std::fabs(u) < MAXLOG) return s * gamma_ratio(a, b) * std::pow(x, a);
    double lr = lngamma_ratio(a, b);
    if (is_missing(lr)) return M;
    double lt = lr + u + std::log(s);
    if (lt < MINLOG) return 0.0;
    return std::exp(lt);
}

double mathf_incbet_cf1(double a, double b, double x)
{
    cf_terms t = {{a, a + b, a, a + 1.0, 1.0, b - 1.0, a + 1.0, a + 2.0},
                  {1.0, 1.0, 2.0, 2.0, 1.0, -1.0, 2.0, 2.0}};
    return continued_fraction(x, t);
}

double mathf_incbet_cf2(double a, double b, double x)
{
    cf_terms t = {{a, b - 1.0, a, a + 1.0, 1.0, a + b, a + 1.0, a + 2.0},
                  {1.0, -1.0, 2.0, 2.0, 1.0, 1.0, 2.0, 2.0}};
    return continued_fraction(x / (1.0 - x), t);
}

double mathf_incbet(double a, double b, double x)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(x)) return M;
    if (a <= 0 || b <= 0) return M;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return incbet_core(a, b, x, 1.0 - x, false);
}

double mathf_incbet_comp(double a, double b, double x)
{
    if (std::isnan(a) || std::isnan(b) || std::isnan(x)) return M;
    if (a <= 0 || b <= 0) return M;
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // The integral at w = 1 - x, whose complement is x itself.
    return incbet_core(a, b, 1.0 - x, x, true);
}

double mathf_ibeta_old(double a, double b, double x)
{
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(x)) return M;
    if (is_missing(a) || is_missing(b) || is_missing(x)) return M;
    return mathf_incbet(a, b, x);
}

double mathf_ftail_old(double f, double df1, double df2)
{
    if (is_missing(f) || is_missing(df1) || is_missing(df2)) return M;
    if (df1 <= 0 || df2 <= 0) return M;
    if (f <= 0) return 1;
    return mathf_incbet(df2 / 2, df1 / 2, df2 / (df2 + df1 * f));
}

double mathf_f_old(double f, double df1, double df2)
{
    if (is_missing(f) || is_missing(df1) || is_missing(df2)) return M;
    if (df1 <= 0 || df2 <= 0) return M;
    if (f <= 0) return 0;
    double u = df1 * f;
    // An overflowing df1 f puts the point at 1 (where inf/inf would be NaN).
    double x = std::isfinite(u) ? u / (df2 + u) : 1.0;
    return mathf_incbet_comp(df2 / 2, df1 / 2, x);
}

double mathf_ttail_old(double t, double df)
{
    if (is_missing(t) || is_missing(df)) return M;
    if (df <= 0) return M;
    double g = mathf_ibeta_old(df / 2, 0.5, df / (df + t * t));
    if (is_missing(g)) return M;
    return t > 0 ? g / 2 : 1 - g / 2;
}

double mathf_invttail_old(double p, double df)
{
    if (is_missing(p) || is_missing(df)) return M;
    if (df <= 0 || p <= 0 || p >= 1) return M;
    double g = p < 0.5 ? mathf_invftail_old(1, df, 2 * p) : mathf_invftail_old(1, df, 2 * (1 - p));
    if (is_missing(g) || g < 0) return M;
    return p < 0.5 ? std::sqrt(g) : -std::sqrt(g);
}

double mathf_binomial_old(double n, double k, double p)
{
    if (is_missing(n) || is_missing(k) || is_missing(p)) return M;
    if (n <= 0 || p < 0 || p > 1) return M;
    if (k <= 0) return 1;
    if (n < k) return 0;
    return mathf_ibeta_old(k, n - k + 1, p);
}

double mathf_invbinomial_old(double n, double k, double P)
{
    if (is_missing(n) || is_missing(k) || is_missing(P)) return M;
    n = std::trunc(n);
    k = std::trunc(k);
    if (P <= 0 || P >= 1 || n <= 0 || k < 0 || k > n) return M;
    if (P <= 0.5) {
        if (k == 0) return 0;
        if (k == n) return std::exp(std::log(P) / n);
    } else {
        if (k == 0) return 1 - std::exp(std::log(1 - P) / n);
        if (k == n) return 1;
        k += 1;
    }
    return mathf_invibeta_old(k, 1 + n - k, P);
}

double mathf_invftail_old(double df1, double df2, double p)
{
    if (is_missing(df1) || is_missing(df2) || is_missing(p)) return M;
    if (p <= 0 || p > 1) return M;
    old_search s = {OLD_FTAIL, df1, df2, p};
    double g500 = old_eval(s, OLD_F_FIRST_UPPER);
    if (is_missing(g500)) return M;
    if (p == 1) return 0;
    double lo, hi;
    if (!old_f_bracket(s, g500, &lo, &hi)) return M;

    double x = 0.5 * (lo + hi);
    double g = old_eval(s, x);
    if (is_missing(g)) return M;
    for (int step = 0; std::fabs(g - p) > OLD_VALUE_TOL; step++) {
        if (step >= OLD_COARSE_STEPS) return M;
        old_narrow(s, x, g, &lo, &hi);
        x = 0.5 * (lo + hi);
        g = old_eval(s, x);
        if (is_missing(g)) return M;
    }
    for (int step = 0; step < OLD_FINE_STEPS; step++) {
        old_narrow(s, x, g, &lo, &hi);
        double m = 0.5 * (lo + hi);
        if (std::fabs(m - x) <= std::fabs(x) * OLD_ARG_TOL) break;
        x = m;
        g = old_eval(s, x);
        if (is_missing(g)) return M;
    }
    return x;
}

double mathf_invf_old(double df1, double df2, double p)
{
    if (is_missing(df1) || is_missing(df2) || is_missing(p)) return M;
    if (p <= 0 || p >= 1) return M;
    old_search s = {OLD_F, df1, df2, p};
    double g500 = old_eval(s, OLD_F_FIRST_UPPER);
    if (is_missing(g500)) return M;
    double lo, hi;
    if (!old_f_bracket(s, g500, &lo, &hi)) return M;

    double x = 0.5 * (lo + hi);
    double g = old_eval(s, x);
    if (is_missing(g)) return M;
    int same_exponent = 0;
    while (std::fabs(g - p) > OLD_VALUE_TOL) {
        old_narrow(s, x, g, &lo, &hi);
        double m = 0.5 * (lo + hi);
        if (m == lo || m == hi) return M;
        if (binary_exponent(lo) == binary_exponent(hi) && ++same_exponent >= OLD_SAME_EXPONENT_STEPS) break;
        x = m;
        g = old_eval(s, x);
        if (is_missing(g)) return M;
    }
    for (int step = 0; step < OLD_FINE_STEPS; step++) {
        old_narrow(s, x, g, &lo, &hi);
        double m = 0.5 * (lo + hi);
        if (std::fabs(m - x) <= std::fabs(x) * MACHEP) break;
        x = m;
        g = old_eval(s, x);
        if (is_missing(g)) return M;
    }
    return x;
}

double mathf_invibeta_old(double a, double b, double p)
{
    if (is_missing(a) || is_missing(b) || is_missing(p)) return M;
    if (p <= 0 || p >= 1 || a <= 0 || b <= 0) return M;
    old_search s = {OLD_IBETA, a, b, p};
    double lo = 0, hi = 1;
    double x = 0.5;
    double g = old_eval(s, x);
    if (is_missing(g)) return M;
    for (int step = 0; std::fabs(g - p) > OLD_VALUE_TOL; step++) {
        if (step >= OLD_COARSE_STEPS) return M;
        old_narrow(s, x, g, &lo, &hi);
        x = 0.5 * (lo + hi);
        g = old_eval(s, x);
        if (is_missing(g)) return M;
    }
    for (int step = 0;; step++) {
        old_narrow(s, x, g, &lo, &hi);
        double m = 0.5 * (lo + hi);
        if (std::fabs(m - x) <= std::fabs(x) * OLD_ARG_TOL) return x;
        if (step >= OLD_FINE_STEPS) return M;
        x = m;
        g = old_eval(s, x);
        if (is_missing(g)) return M;
    }
}
