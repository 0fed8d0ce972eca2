// Densities of the beta, F and t distributions; the logarithm of a Bessel
// polynomial and its first two derivatives; the mean of 1/k over a binomial
// or hypergeometric count with its zero class removed.
#include <cmath>
#include <initializer_list>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/dist.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double PI = 3.141592653589793;
constexpr double BESSEL_MAX_N = 65536;

double below_missing(double r)
{
    return r < M ? r : M;
}

// Sum of ln gamma terms with signs; "." when one of them is.
double lngamma_sum(std::initializer_list<double> plus, std::initializer_list<double> minus)
{
    double s = 0;
    for (double x : plus) {
        double v = mathf_lngamma(x);
        if (is_missing(v)) return M;
        s += v;
    }
    for (double x : minus) {
        double v = mathf_lngamma(x);
        if (is_missing(v)) return M;
        s -= v;
    }
    return s;
}

// One step of a long sum: polls now and then; true when Break is pending.
bool break_pending()
{
    poll_step();
    return g_break.pending != 0;
}

bool is_count(double v)
{
    return v >= 1 && mathf_round(v, 1) == v;
}

// The guards shared by the two E(1/k) functions.
bool bad_counts(double N, double K, double n)
{
    if (is_missing(N) || is_missing(K) || is_missing(n)) return true;
    if (N < K || N < n) return true;
    return !is_count(N) || !is_count(K) || !is_count(n);
}

// ln of the hypergeometric probability of k from the nine ln gamma terms.
double ln_hyper_prob(double N, double K, double n, double k)
{
    return lngamma_sum({K + 1, N - K + 1, n + 1, N - n + 1},
                       {k + 1, K - k + 1, n - k + 1, N - K - n + k + 1, N + 1});
}

// Bessel polynomial y_(n-1)(x) and, when wanted, its first two derivatives,
// by y_j = (2j - 1) x y_(j-1) + y_(j-2) from y_0 = 1, y_1 = 1 + x. The
// recurrence is linear, so all six running values may be divided by one
// factor: y is brought back to 1 whenever it grows past 1e150 and the log of
// the factor kept, which carries large n and x without overflow.
struct bessel_poly {
    double y, d1, d2;  // y_(n-1), y' and y'' divided by e^lscale
    double lscale;     // ln of the factor taken out
};

struct bessel_run {
    double y, y1;      // y_j and y_(j-1)
    double d, d1;      // their first derivatives
    double dd, dd1;    // their second derivatives
    double lscale;     // ln of the factor taken out so far
};

constexpr double BESSEL_RESCALE = 1e150;

void bessel_step(bessel_run& r, double x, int j, bool derivs)
{
    double c = 2 * j - 1;
    double yn = c * x * r.y + r.y1;
    if (derivs) {
        double dn = c * (r.y + x * r.d) + r.d1;
        double ddn = c * (2 * r.d + x * r.dd) + r.dd1;
        r.d1 = r.d, r.d = dn;
        r.dd1 = r.dd, r.dd = ddn;
    }
    r.y1 = r.y, r.y = yn;
    if (r.y > BESSEL_RESCALE) {
        double f = r.y;
        r.y = 1, r.y1 /= f, r.d /= f, r.d1 /= f, r.dd /= f, r.dd1 /= f;
        r.lscale += std::log(f);
    }
}

bessel_poly bessel(double x, int n, bool derivs)
{
    bessel_run r = {1 + x, 1, 1, 0, 0, 0, 0};
    int last = n - 1;
    int j = 2;
    // Eight steps per pass, then the rest.
    for (; j + 7 <= last; j += 8) {
        for (int s = 0; s < 8; s++) bessel_step(r, x, j + s, derivs);
    }
    for (; j <= last; j++) bessel_step(r, x, j, derivs);
    return {r.y, r.d, r.dd, r.lscale};
}

// The shared guards of the three Bessel functions; n truncated into *ni. -1
// when the result is ".", 0 when it is 0 (n <= 1), 1 to compute.
int bessel_args(double x, double n, int* ni)
{
    if (is_missing(x) || is_missing(n)) return -1;
    if (x < 0 || n < 0 || n > BESSEL_MAX_N) return -1;
    *ni = (int)mathf_trunc(n);
    return *ni <= 1 ? 0 : 1;
}

}  // namespace

double mathf_betaden(double a, double b, double x)
{
    if (is_missing(a) || is_missing(b) || is_missing(x)) return M;
    if (a <= 0 || b <= 0) return M;
    if (x < 0 || x > 1) return 0.0;
    double h = lngamma_sum({a + b}, {a, b});
    if (is_missing(h)) return M;
    if (x > 0 && x < 1)
        return below_missing(mathf_exp((a - 1) * mathf_ln(x) + h + (b - 1) * mathf_ln(1 - x)));
    // At an end of the support only the exponent of that end matters.
    double p = x == 0 ? a : b;
    if (p > 1) return 0.0;
    if (p == 1) return below_missing(mathf_exp(h));
    return M;
}

double mathf_fden(double df1, double df2, double f)
{
    if (is_missing(df1) || is_missing(df2) || is_missing(f)) return M;
    if (df1 <= 0 || df2 <= 0) return M;
    if (f < 0) return 0.0;
    double d = df1 / 2, e = df2 / 2;
    double lc = lngamma_sum({d + e}, {d, e});
    if (is_missing(lc)) return M;
    double lc_full = lc + d * mathf_ln(d / e);
    // The constant and the power terms go into one exponent: apart, the
    // constant alone overflows for a large df1 and a small df2 while the
    // density is an ordinary number.
    if (f > 0)
        return below_missing(
            mathf_exp(lc_full + (d - 1) * mathf_ln(f) - (d + e) * mathf_ln(1 + f * d / e)));
    if (d < 1) return M;
    return d > 1 ? 0.0 : below_missing(mathf_exp(lc_full));
}

double mathf_tden(double df, double t)
{
    if (is_missing(df) || is_missing(t)) return M;
    if (df <= 0) return M;
    double h = df / 2;
    double lc = lngamma_sum({h + 0.5}, {h});
    if (is_missing(lc)) return M;
    double c = mathf_exp(lc - 0.5 * mathf_ln(df * PI));
    if (is_missing(c)) return M;
    if (t == 0) return c;
    // A denominator beyond the double range means a density below it.
    double den = mathf_exp((h + 0.5) * mathf_ln(1 + t * t / df));
    return is_missing(den) ? 0.0 : below_missing(c / den);
}

double mathf_lnbk(double x, double n)
{
    int ni;
    int s = bessel_args(x, n, &ni);
    if (s <= 0) return s < 0 ? M : 0.0;
    bessel_poly p = bessel(x, ni, false);
    double l = mathf_ln(p.y);
    return is_missing(l) ? M : below_missing(l + p.lscale);
}

double mathf_dibk(double x, double n)
{
    int ni;
    int s = bessel_args(x, n, &ni);
    if (s <= 0) return s < 0 ? M : 0.0;
    bessel_poly p = bessel(x, ni, true);
    return below_missing(p.d1 / p.y);
}

double mathf_tribk(double x, double n)
{
    int ni;
    int s = bessel_args(x, n, &ni);
    if (s <= 0) return s < 0 ? M : 0.0;
    if (ni == 2) return -1 / ((1 + x) * (1 + x));
    bessel_poly p = bessel(x, ni, true);
    // (y'' - y'^2/y)/y, with y'^2 formed as y' (y'/y) so that it cannot overflow.
    return below_missing((p.d2 - p.d1 * (p.d1 / p.y)) / p.y);
}

double mathf_e1overk_bin(double N, double K, double n)
{
    if (bad_counts(N, K, n)) return M;
    if (N == 1 || n == 1) return 1.0;
    if (N == K) return 1 / n;
    double p = K / N, q = (N - K) / N;
    double lp = mathf_ln(p), lq = mathf_ln(q);
    double lfn = mathf_lngamma(n + 1);
    if (is_missing(lfn)) return M;
    double sum = 0;
    for (double i = 1; i <= n - 1; i++) {
        if (break_pending()) return M;
        double lg = lngamma_sum({}, {i + 1, n - i + 1});
        if (is_missing(lg)) return M;
        double pi = mathf_exp((n - i) * lq + i * lp + lfn + lg);
        if (is_missing(pi)) return M;
        sum += pi / i;
    }
    sum += mathf_pow(p, n) / n;
    return below_missing(sum / (1 - mathf_pow(q, n)));
}

double mathf_e1overk_hyp(double N, double K, double n)
{
    if (bad_counts(N, K, n)) return M;
    if (N == 1 || K == 1 || n == 1) return 1.0;
    if (n == N) return 1 / K;
    double lo = n + K - N > 1 ? n + K - N : 1;
    double hi = K < n ? K : n;
    double sum = 0;
    for (double k = lo; k <= hi; k++) {
        if (break_pending()) return M;
        double lp = ln_hyper_prob(N, K, n, k);
        if (is_missing(lp)) return M;
        double pk = mathf_exp(lp);
        if (is_missing(pk)) return M;
        sum += pk / k;
    }
    if (n + K - N >= 1) return below_missing(sum);
    double lp0 = ln_hyper_prob(N, K, n, 0);
    if (is_missing(lp0)) return M;
    return below_missing(sum / (1 - mathf_exp(lp0)));
}
