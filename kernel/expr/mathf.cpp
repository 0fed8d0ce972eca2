// Elementary numeric kernels with the system's missing-value guards.
#include "kernel/expr/mathf.h"

#include "kernel/base/missing.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double M = MISSING_DOT;
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;

// Process-wide caches of the kernels (one interpreter thread, no locks).
struct mathf_state {
    uint32_t uniform0;        // state of the old-style generator, odd, 31 bits
    double factorial[60];     // n! for n = 0..59
    bool factorial_ready;     // the table has been filled
    double epsilon;           // machine epsilon; 1.0 until computed
};
mathf_state g_mathf = {1001u, {}, false, 1.0};

uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

// The product of b copies of a (b >= 1) in extended precision.
long double power_product(long double a, int b)
{
    long double p = a;
    for (int i = 1; i < b; i++) p *= a;
    return p;
}

// a^b for a > 0 outside the small whole exponents: "." when b ln a is above
// 709 and 0 when it is below -709, as e^(b ln a) through mathf_exp gives;
// between the bounds the library's power, which is the rounded a^b (exact
// when that is a double: 2^249, 10^22, 2^0.5 the same as sqrt(2)), where
// e^(b ln a) is off by up to a few dozen units in the last place.
double bounded_power(double a, double b)
{
    const double t = b * mathf_ln(a);
    if (t > 709) return M;
    if (t < -709) return 0.0;
    return std::pow(a, b);
}

}  // namespace

double mathf_sqrt(double x)
{
    if (x < 0) return M;
    return std::sqrt(x);
}

double mathf_ln(double x)
{
    if (x <= 0) return M;
    return std::log(x);
}

double mathf_exp(double x)
{
    if (x > 709) return M;
    if (x < -709) return 0.0;
    return std::exp(x);
}

double mathf_pow(double a, double b)
{
    if (b == 0) return 1.0;
    if (a == 0) return b > 0 ? 0.0 : M;
    if (b >= -64 && b <= 64) {
        int ib = (int)b;
        if ((double)ib == b) {
            if (ib >= 1) {
                long double p = power_product(a, ib);
                if (p >= M) return M;
                return (double)p;
            }
            // The reciprocal of the product, so that 10^-2 is 0.01: the
            // product of rounded reciprocals (1/a times itself) can miss it
            // by the last place.
            long double p = 1.0L / power_product(a, -ib);
            if (p >= M) return M;
            return (double)p;
        }
    }
    if (a > 0) return bounded_power(a, b);
    if (std::floor(b) != b) return M;
    double h = bounded_power(-a, b);
    if (h >= M) return M;
    return std::floor(b / 2) == b / 2 ? h : -h;
}

double mathf_sin(double x)
{
    if (x < -1e18 || x > 1e18) return M;
    return std::sin(x);
}

double mathf_cos(double x)
{
    if (x < -1e18 || x > 1e18) return M;
    return std::cos(x);
}

double mathf_tan(double x)
{
    if (x < -1e18 || x > 1e18) return M;
    double c = std::cos(x);
    if (c == 0) return M;
    return std::sin(x) / c;
}

double mathf_atan(double x)
{
    if (x >= M) return M;
    return std::atan(x);
}

// sqrt(1 - x^2) formed in extended precision, or M when it is not real.
static double asin_denominator(double x)
{
    long double b = 1.0L - (long double)x * (long double)x;
    if (b < 0) return M;
    return (double)std::sqrt(b);
}

double mathf_asin(double x)
{
    if (x == 1) return HALF_PI;
    if (x == -1) return -HALF_PI;
    double d = asin_denominator(x);
    if (d >= M) return M;
    return mathf_atan(x / d);
}

double mathf_acos(double x)
{
    if (x == 1) return 0.0;
    if (x == -1) return PI;
    double d = asin_denominator(x);
    if (d >= M) return M;
    return HALF_PI - mathf_atan(x / d);
}

double mathf_atan2(double y, double x)
{
    if (y >= M || x >= M) return M;
    return std::atan2(y, x);
}

// A hyperbolic result that is infinite, not a number or missing becomes M.
static double hyperbolic_result(double r)
{
    if (!std::isfinite(r) || r >= M) return M;
    return r;
}

double mathf_sinh(double x)
{
    if (x >= M || x < -709) return M;
    return hyperbolic_result(std::sinh(x));
}

double mathf_cosh(double x)
{
    if (x >= M || x < -709) return M;
    return hyperbolic_result(std::cosh(x));
}

double mathf_tanh(double x)
{
    if (x >= M) return M;
    if (x < 0) {
        double e = mathf_exp(2 * x);
        return (e - 1) / (e + 1);
    }
    if (x > 0) {
        double e = mathf_exp(-2 * x);
        return (1 - e) / (1 + e);
    }
    return 0.0;
}

double mathf_asinh(double x)
{
    if (x >= M) return M;
    double x2 = x * x;
    if (std::isinf(x2)) return M;
    long double s = std::sqrt((long double)x2 + 1.0L);
    long double t = (long double)x + s;
    if (t <= 0) return M;
    return hyperbolic_result(std::log((double)t));
}

double mathf_acosh(double x)
{
    if (x >= M || x < 1) return M;
    double x2 = x * x;
    if (std::isinf(x2)) return M;
    double r = mathf_ln(x + mathf_sqrt(x2 - 1));
    if (std::isinf(r)) return M;
    return r;
}

double mathf_atanh(double x)
{
    if (x <= -1 || x >= 1) return M;
    return 0.5 * mathf_ln((1 + x) / (1 - x));
}

double mathf_logit(double x)
{
    if (x <= 0 || x >= 1) return M;
    return mathf_ln(x / (1 - x));
}

double mathf_invlogit(double x)
{
    if (x >= M) return M;
    if (x < 0) {
        double e = mathf_exp(x);
        return e / (1 + e);
    }
    if (x > 0) {
        double e = mathf_exp(-x);
        return 1 / (1 + e);
    }
    return 0.5;
}

double mathf_cloglog(double x)
{
    if (x <= 0 || x >= 1) return M;
    double d = mathf_ln(1 - x);
    if (d >= M) return M;
    return mathf_ln(-d);
}

double mathf_invcloglog(double x)
{
    if (x >= M) return M;
    double a = mathf_exp(x);
    if (a >= M) return M;
    return 1 - mathf_exp(-a);
}

double mathf_trunc(double x)
{
    double f = std::floor(x);
    if (f >= 0) return f;
    return x == f ? x : f + 1;
}

double mathf_floor(double x)
{
    return std::floor(x);
}

double mathf_ceil(double x)
{
    double f = std::floor(x);
    if (f < 0 && x != f) f += 1;
    if (x == f || x <= 0) return f;
    return f + 1;
}

double mathf_round(double x, double y)
{
    if (y == 0) return x;
    if (y >= M) return M;
    if (x >= M) return x;
    double q = x / y + 0.5;
    return y * std::floor(q);
}

int mathf_round_to_int(double x)
{
    double r = mathf_round(x, 1);
    if (r >= 2147483647.0) return 2147483647;
    if (r <= -2147483648.0) return -2147483647;
    if (r != r) return 2147483647;  // NaN lies outside every range: treat it as missing
    return (int)r;
}

double mathf_pythag(double a, double b)
{
    if (a >= M || b >= M) return M;
    double fa = std::fabs(a), fb = std::fabs(b);
    double p = fa > fb ? fa : fb;
    if (p == 0) return 0.0;
    double q = fa > fb ? fb : fa;
    double r = (q / p) * (q / p);
    // Moler-Morrison: converges in a few steps for finite input; the bound keeps
    // a NaN argument from looping.
    for (int step = 0; step < 64; step++) {
        double t = 4 + r;
        if (t == 4) break;
        double s = r / t;
        double u = 1 + 2 * s;
        p = u * p;
        r = (s / u) * (s / u) * r;
    }
    return p;
}

double mathf_epsilon(double x)
{
    if (x >= M) return M;
    if (g_mathf.epsilon == 1.0) {
        double eps = 0;
        volatile double a = 4.0 / 3.0;
        while (eps == 0) {
            volatile double b = a - 1;
            eps = std::fabs(b + b + b - 1);
        }
        g_mathf.epsilon = eps;
    }
    return g_mathf.epsilon * std::fabs(x);
}

double mathf_factorial(double x)
{
    if (x < 0 || x > 167 || std::floor(x) != x) return M;
    if (!g_mathf.factorial_ready) {
        g_mathf.factorial[0] = 1;
        for (int n = 1; n < 60; n++) g_mathf.factorial[n] = n * g_mathf.factorial[n - 1];
        g_mathf.factorial_ready = true;
    }
    int n = (int)x;
    if (n < 60) return g_mathf.factorial[n];
    long double p = g_mathf.factorial[59];
    for (int i = 60; i <= n; i++) p *= i;
    return (double)p;
}

double mathf_logb(double x)
{
    if (x >= M) return M;
    int field = (int)((bits_of(x) >> 52) & 0x7FF);
    return (double)(field - 1023);
}

double mathf_uniform0()
{
    g_mathf.uniform0 = (g_mathf.uniform0 * 69069u) & 0x7FFFFFFFu;
    return std::ldexp((double)g_mathf.uniform0, -31);
}

void mathf_uniform0_seed(int64_t n)
{
    if (n == 0) {
        g_mathf.uniform0 = 1001u;
        return;
    }
    uint64_t a = n < 0 ? (uint64_t)(-(n + 1)) + 1 : (uint64_t)n;
    g_mathf.uniform0 = ((uint32_t)a & 0x7FFFFFFFu) | 1u;
}
