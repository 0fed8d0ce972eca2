// Digamma and trigamma. Both split the real line the same way: reflection
// below 0.5, a series about 1 on [0.5, 1.5], the recurrence down to that
// interval up to 10, and the asymptotic series above 10. The coefficients are
// zeta(2k + 1) - 1 (and k times them) to the digits written, which are the
// values used.
#include <cmath>

#include "kernel/expr/math/dist.h"

#include "kernel/base/missing.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double EULER = 0.5772156649015329;

// zeta(2k + 1) - 1 for k = 1..9.
const double DIGAMMA_C[9] = {
    0.20205690316, 0.036927755143, 0.008349277382, 0.002008392826, 0.000494188604,
    0.000122713348, 3.0588236e-05,  7.637198e-06,   1.908213e-06,
};
// k (zeta(2k + 1) - 1) for k = 1..9.
const double TRIGAMMA_D[9] = {
    0.20205690316, 0.073855510287, 0.025047832146, 0.008033571304, 0.00247094302,
    0.00073628008, 0.00021411765,  6.1097581e-05,  1.7173914e-05,
};

// x less the nearest integer (exact in doubles): pi x itself would round
// away the fraction of a large x.
double reduced(double x)
{
    return x - std::nearbyint(x);
}

// psi(x) for 0.5 <= x <= 1.5, about z = x - 1.
double digamma_near_one(double x)
{
    double z = x - 1;
    if (z >= -0.001 && z <= 0.001)
        return z * (0.644934066848 - z * (0.20205690316 - z * 0.082323233711)) + (z / x - EULER);
    double t = mathf_tan(PI * z);
    if (is_missing(t)) return M;
    double z2 = z * z;
    double r = (1 - EULER) + 0.5 / z - HALF_PI / t - 1 / (1 - z2);
    double zp = z2;
    for (int k = 0; k < 9; k++) {
        r -= DIGAMMA_C[k] * zp;
        zp *= z2;
    }
    return r;
}

// psi'(x) for 0.5 <= x <= 1.5, about z = x - 1.
double trigamma_near_one(double x)
{
    double z = x - 1;
    if (z >= -0.001 && z <= 0.001)
        return 1 / (x * x) + 0.644934066848 -
               z * (0.404113806319 - z * (0.246969701133 - z * 0.147711020573));
    double s = mathf_sin(PI * z);
    if (is_missing(s)) return M;
    double q = PI / s;
    double z2 = z * z;
    double w = 1 - z2;
    double sum = 0, zp = 1;
    for (int k = 0; k < 9; k++) {
        sum += TRIGAMMA_D[k] * zp;
        zp *= z2;
    }
    return 0.5 * q * q - (0.5 / z2 + 2 * z / (w * w)) - 2 * z * sum;
}

}  // namespace

double mathf_digamma(double x)
{
    if (is_missing(x) || x == 0) return M;
    if (x < 0) {
        if (mathf_trunc(x) == x || x < -1e7) return M;
    }
    if (x < 0.5) {
        // psi(1 - x) - psi(x) = pi cot(pi x); tan has period pi, and the
        // reduced argument keeps its digits where pi x would not.
        double t = mathf_tan(PI * reduced(x));
        if (is_missing(t)) return M;
        double r = mathf_digamma(1 - x);
        if (is_missing(r)) return M;
        return r - PI / t;
    }
    if (x <= 1.5) return digamma_near_one(x);
    if (x < 2.5) {
        double r = digamma_near_one(x - 1);
        return is_missing(r) ? M : r + 1 / (x - 1);
    }
    if (x <= 10) {
        int n = (int)mathf_trunc(x);
        double c = x - (n - 1);
        double r = c <= 1.5 ? digamma_near_one(c) : mathf_digamma(c);
        if (is_missing(r)) return M;
        for (int i = 0; i <= n - 2; i++) r += 1 / (c + i);
        return r;
    }
    double l = 1 / (x * x);
    return mathf_ln(x) - 0.5 / x -
           l * 0.083333333333 *
               (1 - l * (0.1 - l * (0.047619047619 - l * (0.05 - l * 0.090909090909))));
}

double mathf_trigamma(double x)
{
    if (is_missing(x)) return M;
    if ((x >= 0 && x < 1e-153) || (x < 0 && x > -1e-153)) return M;
    if (x < 0) {
        if (mathf_trunc(x) == x || x < -1e7) return M;
    }
    if (x < 0.5) {
        // psi'(x) + psi'(1 - x) = (pi / sin(pi x))^2, whose period is 1.
        double s = mathf_sin(PI * reduced(x));
        if (is_missing(s)) return M;
        double r = mathf_trigamma(1 - x);
        if (is_missing(r)) return M;
        double q = PI / s;
        return q * q - r;
    }
    if (x <= 1.5) return trigamma_near_one(x);
    if (x < 2.5) {
        double r = trigamma_near_one(x - 1);
        return is_missing(r) ? M : r - 1 / ((x - 1) * (x - 1));
    }
    if (x <= 10) {
        int n = (int)mathf_trunc(x);
        double c = x - (n - 1);
        double r = c <= 1.5 ? trigamma_near_one(c) : mathf_trigamma(c);
        if (is_missing(r)) return M;
        for (int i = 1; i <= n - 1; i++) r -= 1 / ((x - i) * (x - i));
        return r;
    }
    double b = 1 / x;
    double f = b * b;
    return b * (1 + 0.5 * b +
                f * 0.166666666667 *
                    (1 - f * (0.2 - f * (0.142857142857 - f * (0.2 - f * 0.454545454545)))));
}
