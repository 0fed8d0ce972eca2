// Log-gamma, the signed gamma function and the log-factorial of real
// arguments. The log-gamma is the rational approximation of the Cephes
// library below 13, Stirling's series above, and reflection below -34.
#include <cmath>

#include "kernel/expr/mathf.h"

#include "kernel/base/missing.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double PI = 3.141592653589793;
constexpr double LN_PI = 1.1447298858494002;
constexpr double LN_SQRT_2PI = 0.9189385332046728;
constexpr double LNGAMMA_MAX = 2.556348e305;  // above this ln gamma overflows a double

// Stirling correction terms for 13 <= x < 1000, in 1/x^2.
const double STIRLING_A[5] = {
    8.11614167470508450300E-4, -5.95061904284301438324E-4, 7.93650340457716943945E-4,
    -2.77777777730099687205E-3, 8.33333333333331927722E-2,
};
// Numerator and monic denominator of the rational form on [2, 3).
const double RATIONAL_B[6] = {
    -1.37825152569120859100E3, -3.88016315134637840924E4, -3.31612992738871184744E5,
    -1.16237097492762307383E6, -1.72173700820839662146E6, -8.53555664245765465627E5,
};
const double RATIONAL_C[6] = {
    -3.51815701436523470549E2, -1.70642106651881159223E4, -2.20528590553854454839E5,
    -1.13933444367982507207E6, -2.53252307177582951285E6, -2.01889141433532773231E6,
};

// Polynomial with coefficients c[0] x^n + ... + c[n].
double poly(double x, const double* c, int n)
{
    double r = c[0];
    for (int i = 1; i <= n; i++) r = r * x + c[i];
    return r;
}

// The same with a leading coefficient 1 not stored: x^n + c[0] x^(n-1) + ... + c[n-1].
double poly_monic(double x, const double* c, int n)
{
    double r = x + c[0];
    for (int i = 1; i < n; i++) r = r * x + c[i];
    return r;
}

}  // namespace

double mathf_lngamma(double x)
{
    if (!(x < M) || x < -2147483648.0) return M;
    if (x == 1 || x == 2) return 0.0;

    if (x < -34) {
        // Reflection: gamma(x) gamma(1 - x) = pi / sin(pi x).
        double q = -x;
        double w = mathf_lngamma(q);
        double p = std::floor(q);
        if (p == q) return M;
        double z = q - p;
        if (z > 0.5) {
            p += 1;
            z = p - q;
        }
        z = q * std::sin(PI * z);
        if (z == 0) return M;
        return LN_PI - std::log(z) - w;
    }

    if (x < 13) {
        // Shift the argument into [2, 3), collecting the factors in z.
        double z = 1, p = 0, u = x;
        while (u >= 3) {
            p -= 1;
            u = x + p;
            z *= u;
        }
        while (u < 2) {
            if (u == 0) return M;
            z /= u;
            p += 1;
            u = x + p;
        }
        if (z < 0) z = -z;
        if (u == 2) return std::log(z);
        double xs = x + p - 2;
        return std::log(z) + xs * poly(xs, RATIONAL_B, 5) / poly_monic(xs, RATIONAL_C, 6);
    }

    if (x > LNGAMMA_MAX) return M;
    double q = (x - 0.5) * std::log(x) - x + LN_SQRT_2PI;
    if (x > 1e8) return q;
    double p = 1 / (x * x);
    if (x >= 1000)
        q += ((7.9365079365079365e-4 * p - 2.7777777777777778e-3) * p + 0.0833333333333333) / x;
    else
        q += poly(p, STIRLING_A, 4) / x;
    return q;
}

double mathf_gamma(double x)
{
    if (!(x < M)) return M;
    double g = mathf_exp(mathf_lngamma(x));
    if (g >= M) return M;
    if (x >= 0) return g;
    int n = mathf_round_to_int(-std::floor(x));
    return n % 2 == 0 ? g : -g;
}
