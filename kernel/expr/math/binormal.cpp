// The bivariate normal distribution through Owen's T function:
//   P(X <= h, Y <= k; r) = (Phi(h) + Phi(k))/2 - acos(r)/(2 pi) + D1 + D2,
// where D(h, a) = atan(a)/(2 pi) - T(h, a) is summed by its power series. The
// series stops relative to the size of the final result, not of D itself.
#include <cmath>

#include "kernel/expr/math/dist.h"

#include "kernel/base/missing.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double TWO_PI = 6.283185307179586;
constexpr double FAR = 8;              // beyond +-8 the normal is 0 or 1 for this purpose
constexpr double NEGLIGIBLE = 1e-15;   // results below this are 0
constexpr double STOP = 1e-15;         // series term relative to the result
constexpr int MAX_TERMS = 30000;
constexpr int MIN_TERMS_CAP = 100;

// Results of cancellation below 1e-15 (negative ones too) are 0.
double settle(double p)
{
    return p < NEGLIGIBLE ? 0.0 : p;
}

}  // namespace

double mathf_owen_series(double h, double a, double c)
{
    double f = h * h / 2;
    // The alternating series can show a misleadingly small early term when h
    // is large: never stop before trunc(8f) terms (at most 100).
    double f8 = 8 * f;
    int n0 = f8 >= 2147483647.0 ? MIN_TERMS_CAP : (int)f8;
    if (n0 > MIN_TERMS_CAP) n0 = MIN_TERMS_CAP;
    double e = mathf_exp(-f);

    // Term j: (-1)^j a^(2j+1)/(2j+1) (1 - e sum_(i<=j) f^i/i!).
    double poisson = 1;     // f^j/j!
    double poisson_sum = 1; // sum of f^i/i! up to j
    double a2 = a * a;
    double apow = a;        // a^(2j+1)
    double sum = a * (1 - e);
    for (int j = 1; j <= MAX_TERMS; j++) {
        if (e > 0) {
            poisson *= f / j;
            poisson_sum += poisson;
        }
        apow *= a2;
        double term = apow / (2 * j + 1) * (1 - e * poisson_sum);
        if (j & 1) term = -term;
        sum += term;
        double scale = c > sum ? c : sum;
        if (std::fabs(term) < STOP * scale && j > n0) return sum / TWO_PI;
    }
    return M;
}

double mathf_owen_d(double x, double y, double c)
{
    if (x == 0 || y == 0) return 0.0;
    bool negative = (x < 0) != (y < 0);
    x = std::fabs(x);
    y = std::fabs(y);
    double d;
    if (x >= y) {
        d = mathf_owen_series(x, y / x, c);
    } else {
        // T(h, a) + T(ah, 1/a) = 1/4 - (Phi(h) - 1/2)(Phi(ah) - 1/2) for h, a > 0
        double s = mathf_owen_series(y, x / y, c);
        d = is_missing(s) ? M : (mathf_normal(x) - 0.5) * (mathf_normal(y) - 0.5) - s;
    }
    if (is_missing(d)) return M;
    return negative ? -d : d;
}

double mathf_binormal(double h, double k, double r)
{
    if (is_missing(r) || is_missing(h) || is_missing(k)) return M;
    double g = mathf_sqrt(1 - r * r);
    if (is_missing(g)) return M;
    if (h < -FAR || k < -FAR) return 0.0;
    if (h > FAR || k > FAR || r == 1) return settle(mathf_normal(h < k ? h : k));
    if (r == -1) return h + k <= 0 ? 0.0 : settle(mathf_normal(h) + mathf_normal(k) - 1);

    double t = (mathf_normal(h) + mathf_normal(k)) / 2 - mathf_acos(r) / TWO_PI;
    double c = std::fabs(t);
    double d1 = mathf_owen_d(h, (k - r * h) / g, c);
    if (is_missing(d1)) return M;
    double d2 = mathf_owen_d(k, (h - r * k) / g, c);
    if (is_missing(d2)) return M;
    return settle(t + d1 + d2);
}
