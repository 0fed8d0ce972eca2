// The hypotenuse without overflow, and the nodes and weights of the
// Gauss-Legendre, Gauss-Laguerre and Gauss-Hermite quadrature rules, found by
// Newton's method on the three-term recurrences of the orthogonal polynomials.
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/alloc.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr double PI = 3.141592653589793;

// Moler-Morrison steps of the hypotenuse: each step triples the number of
// correct digits, so a finite argument needs at most a handful.
constexpr int HYPOT_STEPS = 16;

// Newton iteration of the quadrature roots: tolerances and step bound.
constexpr double LEGENDRE_TOL = 3e-11;
constexpr double ROOT_TOL = 3e-14;
constexpr int ROOT_STEPS = 100;

// A zeroed block of 2n doubles, or null.
double* new_block(int n)
{
    double* b = (double*)mem_alloc(sizeof(double) * 2 * (size_t)n);
    if (b) memset(b, 0, sizeof(double) * 2 * (size_t)n);
    return b;
}

// Newton's method from *z on the polynomial that poly(z, &deriv) evaluates,
// until a step moves z by at most tol; *deriv keeps the derivative at the
// last point evaluated. False when ROOT_STEPS steps do not get there.
template <typename Poly>
bool newton_root(double* z, double tol, double* deriv, Poly&& poly)
{
    for (int step = 0; step < ROOT_STEPS; step++) {
        double p = poly(*z, deriv);
        double z1 = *z;
        *z = z1 - p / *deriv;
        if (std::fabs(*z - z1) <= tol) return true;
    }
    return false;
}

// Places a root pair -z, z (node j from the left) and their common weight.
void place_pair(double* block, int n, int j, double z, double w)
{
    block[j] = -z;
    block[n - 1 - j] = z;
    block[n + j] = w;
    block[n + n - 1 - j] = w;
}

}  // namespace

double mathf_hypot(double a, double b)
{
    if (std::isnan(a) || std::isnan(b)) return a + b;
    if (std::isinf(a) || std::isinf(b)) return INFINITY;
    double fa = std::fabs(a), fb = std::fabs(b);
    double p = fa > fb ? fa : fb;
    if (p == 0) return 0.0;
    double q = fa > fb ? fb : fa;
    double r = (q / p) * (q / p);
    double t = r + 4;
    for (int step = 0; step < HYPOT_STEPS && t != 4; step++) {
        double s = r / t;
        double u = 1 + 2 * s;
        p = p * u;
        r = r * (s / u) * (s / u);
        t = r + 4;
    }
    return p;
}

// The Legendre polynomial P_n at z by its three-term recurrence; its
// derivative into *deriv.
static double legendre(int n, double z, double* deriv)
{
    double p1 = 1, p2 = 0;
    for (int k = 1; k <= n; k++) {
        double p3 = p2;
        p2 = p1;
        p1 = ((2.0 * k - 1) * z * p2 - (k - 1.0) * p3) / k;
    }
    *deriv = n * (z * p1 - p2) / (z * z - 1);
    return p1;
}

double* mathf_gauss_legendre(int n)
{
    if (n <= 1) return nullptr;
    double* block = new_block(n);
    if (!block) return nullptr;
    for (int j = 0; j < (n + 1) / 2; j++) {
        double z = mathf_cos(PI * (j + 0.75) / (n + 0.5));
        double pp = 0;
        auto poly = [n](double x, double* deriv) { return legendre(n, x, deriv); };
        if (!newton_root(&z, LEGENDRE_TOL, &pp, poly)) {
            mem_free(block);
            return nullptr;
        }
        // The derivative at the last Newton point is up to 3e-11 away from the
        // root; taken at the root itself the weights keep full precision.
        legendre(n, z, &pp);
        place_pair(block, n, j, z, 2 / ((1 - z * z) * pp * pp));
    }
    return block;
}

double* mathf_gauss_laguerre(int n, double alpha)
{
    return mathf_gauss_laguerre_scaled(n, alpha, 0);
}

double* mathf_gauss_laguerre_scaled(int n, double alpha, double log_scale)
{
    if (n < 2) return nullptr;
    double* block = new_block(n);
    if (!block) return nullptr;
    double lg_ratio = mathf_lngamma(alpha + n) - mathf_lngamma(n) - log_scale;
    double z = 0;
    for (int i = 0; i < n; i++) {
        // Start values of the empirical formulas, each root from the previous two.
        if (i == 0) {
            z = (1 + alpha) * (3 + 0.92 * alpha) / (1 + 2.4 * n + 1.8 * alpha);
        } else if (i == 1) {
            z += (15 + 6.25 * alpha) / (1 + 0.9 * alpha + 2.5 * n);
        } else {
            double ai = i - 1;
            z += ((1 + 2.55 * ai) / (1.9 * ai) + 1.26 * ai * alpha / (1 + 3.5 * ai)) *
                 (z - block[i - 2]) / (1 + 0.3 * alpha);
        }
        // The Laguerre polynomial L_n^alpha by its recurrence; p2 keeps L_(n-1).
        double pp = 0, p2 = 0;
        auto laguerre = [&](double x, double* deriv) {
            double p1 = 1;
            p2 = 0;
            for (int k = 1; k <= n; k++) {
                double p3 = p2;
                p2 = p1;
                p1 = ((2.0 * k - 1 + alpha - x) * p2 - (k - 1 + alpha) * p3) / k;
            }
            *deriv = (n * p1 - (n + alpha) * p2) / x;
            return p1;
        };
        if (!newton_root(&z, ROOT_TOL, &pp, laguerre)) {
            mem_free(block);
            return nullptr;
        }
        block[i] = z;
        double w;
        if (!(lg_ratio < M)) w = M;
        else if (lg_ratio > 709) w = M;
        else if (lg_ratio < -709) w = 0;
        else w = -std::exp(lg_ratio) / (pp * n * p2);
        block[n + i] = w;
    }
    return block;
}

double* mathf_gauss_hermite(int n)
{
    if (n < 2) return nullptr;
    double* block = new_block(n);
    if (!block) return nullptr;
    const double pim4 = std::exp(-0.25 * std::log(PI));
    // Only the nonnegative roots are iterated, from the largest down; root j
    // sits at block[n - 1 - j], and the start values use the earlier ones.
    double z = 0;
    for (int i = 0; i < (n + 1) / 2; i++) {
        if (i == 0) z = std::sqrt(2.0 * n + 1) - 1.85575 * std::pow(2.0 * n + 1, -0.16667);
        else if (i == 1) z -= 1.14 * std::pow((double)n, 0.426) / z;
        else if (i == 2) z = 1.86 * z - 0.86 * block[n - 1];
        else if (i == 3) z = 1.91 * z - 0.91 * block[n - 2];
        else z = 2 * z - block[n - 1 - (i - 2)];
        // The orthonormal Hermite polynomial by its recurrence.
        double pp = 0;
        auto hermite = [&](double x, double* deriv) {
            double p1 = pim4, p2 = 0;
            for (int k = 1; k <= n; k++) {
                double p3 = p2;
                p2 = p1;
                p1 = x * mathf_sqrt(2.0 / k) * p2 - mathf_sqrt((k - 1.0) / k) * p3;
            }
            *deriv = mathf_sqrt(2.0 * n) * p2;
            return p1;
        };
        if (!newton_root(&z, ROOT_TOL, &pp, hermite)) {
            mem_free(block);
            return nullptr;
        }
        place_pair(block, n, i, z, 2 / (pp * pp));
    }
    return block;
}
