// The regularized incomplete gamma P(a, x) by its power series and Q = 1 - P
// by its continued fraction, each carrying the first two derivatives in the
// shape a through its own recurrences; and the five partial derivatives of P
// that the expression language offers, with a Wilson-Hilferty fallback for
// the density and the a-derivative when both arguments are large.
#include <cmath>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/expr/math/dist.h"
#include "kernel/system/settings/settings.h"

namespace {

constexpr double M = MISSING_DOT;
constexpr int MAX_STEPS = 1500;         // series terms or fraction iterations
constexpr double CONVERGED = 1e-16;     // relative size of the last step
constexpr double DERIV_SETTLED = 1e-13; // relative step of a derivative of the fraction
constexpr double LOSS = 1e-13;          // loss-of-precision guard on the log density
constexpr double TINY_A = 1e-4;         // below this the exponentials are formed apart
constexpr double RESCALE = 1e30;        // fraction terms are divided by this when large

// One step of the shared poll counter, in the rhythm of the inner loops. A
// pending Break does not stop the evaluation.
void count_step()
{
    poll_step_inner();
}

// The log density (or log power term) u is the small difference of large
// terms: its digits are gone.
bool lost_precision(double u, double a, double x)
{
    double au = std::fabs(u);
    return 2 * au / (2 + a + x) < LOSS && au > LOSS;
}

// A result at or above "." (or an overflow to infinity) is ".".
double result(double r)
{
    return r >= M ? M : r;
}

// Selectors 0 to 2, the same in both evaluators: the density and its
// derivatives. u is the log density; v its exponential.
double density_terms(int sel, double a, double x, double L, double v)
{
    if (is_missing(v)) return M;
    switch (sel) {
    case MATHF_GAM_DX: return result(v);
    case MATHF_GAM_DXDX: return result(v * ((a - 1) / x - 1));
    default: {
        double psi = mathf_digamma(a);
        if (is_missing(psi)) return M;
        return result(v * (L - psi));
    }
    }
}

}  // namespace

double mathf_gamma_series(int sel, double a, double x, double lg)
{
    double L = mathf_ln(x);
    if (sel <= MATHF_GAM_DADX) {
        double u = (a - 1) * L - lg - x;
        double v;
        if (a < TINY_A) {
            v = mathf_exp(-lg) * mathf_exp((a - 1) * L) * mathf_exp(-x);
        } else {
            if (lost_precision(u, a, x)) return M;
            v = mathf_exp(u);
        }
        return density_terms(sel, a, x, L, v);
    }

    // G = x^a e^-x / gamma(a + 1), the factor in front of the series.
    double G;
    if (a < TINY_A) {
        double lg1 = mathf_lngamma(a + 1);
        if (is_missing(lg1)) return M;
        G = mathf_exp(-lg1) * mathf_exp(a * L) / mathf_exp(x);
    } else {
        double u = a * L - lg - x;
        if (lost_precision(u, a, x)) return M;
        G = mathf_exp(u) / a;
    }
    if (is_missing(G)) return M;

    double G1 = 0, G2 = 0;
    if (sel != MATHF_GAM_VALUE) {
        // psi and psi' at a + 1, taken there directly: psi(a) + 1/a and
        // psi'(a) - 1/a^2 cancel to nothing when a is small.
        double psi1 = mathf_digamma(a + 1), psi1_d = mathf_trigamma(a + 1);
        if (is_missing(psi1) || is_missing(psi1_d)) return M;
        double g = L - psi1;
        G1 = G * g;
        G2 = G * (g * g - psi1_d);
    }

    // Terms t_n = t_(n-1) x/(a + n) and their a-derivatives h_n t_n and
    // (h_n^2 + r_n) t_n, with h_n = -sum 1/(a + k), r_n = sum 1/(a + k)^2.
    double t = 1, h = 0, r = 0;
    double U = 1, U1 = 0, U2 = 0;
    bool settled = false;
    for (int n = 1; n <= MAX_STEPS; n++) {
        count_step();
        double an = a + n;
        t *= x / an;
        h -= 1 / an;
        r += 1 / (an * an);
        U += t;
        U1 += h * t;
        U2 += t * (h * h + r);
        if (std::fabs(t) < CONVERGED * U) {
            settled = true;
            break;
        }
    }
    if (!settled) return M;

    switch (sel) {
    case MATHF_GAM_DA: return result(G1 * U + G * U1);
    case MATHF_GAM_DADA: return result(G2 * U + 2 * G1 * U1 + G * U2);
    default: return result(G * U);
    }
}

double mathf_gamma_contfrac(int sel, double a, double x, double lg)
{
    double L = mathf_ln(x);
    if (sel <= MATHF_GAM_DADX) {
        double u = (a - 1) * L - lg - x;
        if (lost_precision(u, a, x)) return M;
        return density_terms(sel, a, x, L, mathf_exp(u));
    }

    // G = x^a e^-x / gamma(a); Q = G f with f the fraction.
    double u = a * L - lg - x;
    if (lost_precision(u, a, x)) return M;
    double G = mathf_exp(u);
    if (is_missing(G)) return M;
    double G1 = 0, G2 = 0;
    if (sel != MATHF_GAM_VALUE) {
        double psi = mathf_digamma(a), psi_d = mathf_trigamma(a);
        if (is_missing(psi) || is_missing(psi_d)) return M;
        double g = L - psi;
        G1 = G * g;
        G2 = G * (g * g - psi_d);
    }
    if (G == 0 && G1 == 0) return 0.0;

    // Convergents A_i/B_i and their first and second derivatives in a; the
    // index 0 holds step i - 1, the index 1 step i - 2.
    double A0 = 1 + x, B0 = x * (x + 2 - a), A1 = 1, B1 = x;
    double dA0 = 0, dB0 = -x, dA1 = 0, dB1 = 0;
    double ddA0 = 0, ddB0 = 0, ddA1 = 0, ddB1 = 0;
    double f = A0 / B0;
    double df = (dA0 - f * dB0) / B0;
    double ddf = (ddA0 - f * ddB0 - 2 * dB0 * df) / B0;
    bool settled = false;
    for (int i = 1; i <= MAX_STEPS; i++) {
        count_step();
        double bi = x + 2 - a + 2 * i;  // d/da = -1
        double ai = i * (a - 1 - i);    // d/da = i
        double A = bi * A0 + ai * A1;
        double B = bi * B0 + ai * B1;
        double dA = -A0 + bi * dA0 + i * A1 + ai * dA1;
        double dB = -B0 + bi * dB0 + i * B1 + ai * dB1;
        double ddA = -2 * dA0 + bi * ddA0 + 2 * i * dA1 + ai * ddA1;
        double ddB = -2 * dB0 + bi * ddB0 + 2 * i * dB1 + ai * ddB1;
        A1 = A0, B1 = B0, dA1 = dA0, dB1 = dB0, ddA1 = ddA0, ddB1 = ddB0;
        A0 = A, B0 = B, dA0 = dA, dB0 = dB, ddA0 = ddA, ddB0 = ddB;
        if (B0 > RESCALE) {
            A0 /= RESCALE, B0 /= RESCALE, A1 /= RESCALE, B1 /= RESCALE;
            dA0 /= RESCALE, dB0 /= RESCALE, dA1 /= RESCALE, dB1 /= RESCALE;
            ddA0 /= RESCALE, ddB0 /= RESCALE, ddA1 /= RESCALE, ddB1 /= RESCALE;
        }
        if (B0 != 0) {
            // The derivatives of the convergents settle more slowly than
            // the convergents themselves (at a = 1 the fraction is exact
            // from the start while f' is not): those the selector uses must
            // have settled too.
            double fi = A0 / B0;
            double dfi = (dA0 - fi * dB0) / B0;
            double ddfi = (ddA0 - fi * ddB0 - 2 * dB0 * dfi) / B0;
            bool done = std::fabs(fi - f) < CONVERGED * std::fabs(fi);
            if (sel != MATHF_GAM_VALUE)
                done = done && std::fabs(dfi - df) <= DERIV_SETTLED * std::fabs(dfi);
            if (sel == MATHF_GAM_DADA)
                done = done && std::fabs(ddfi - ddf) <= DERIV_SETTLED * std::fabs(ddfi);
            f = fi, df = dfi, ddf = ddfi;
            if (done) {
                settled = true;
                break;
            }
        }
    }
    if (!settled) return M;

    switch (sel) {
    case MATHF_GAM_DA: return result(-(G1 * f + G * df));
    case MATHF_GAM_DADA: return result(-(G2 * f + 2 * G1 * df + G * ddf));
    default: return result(G * f);
    }
}

namespace {

// The limits on a of each user-level function and whether it has the
// Wilson-Hilferty fallback.
struct dgamma_rule {
    int sel;         // evaluator selector
    double a_min;    // least a accepted
    bool fallback;   // Wilson-Hilferty form for large a and x
};
constexpr double A_MAX = 1e17;   // greatest a accepted by every function
constexpr double HUGE_AX = 1e13; // a and x both above this skip the evaluators
constexpr double WH_MIN = 1000;  // the fallback needs a and x both above this

// The Wilson-Hilferty approximation of the density (sel 0) or of dP/da (3):
// (x/a)^(1/3) is about normal with mean 1 - 1/(9a) and variance 1/(9a).
double wilson_hilferty(int sel, double a, double x)
{
    double c = mathf_pow(x / a, 1.0 / 3.0);
    if (is_missing(c)) return M;
    double z = std::sqrt(9 * a) * (c - 1 + 1 / (9 * a));
    double phi = mathf_normalden(z);
    double r = sel == MATHF_GAM_DX ? phi / (c * c * std::sqrt(a))
                                   : phi * (z / (2 * a) - (1 / a + 3 * c) / (3 * std::sqrt(a)));
    return std::isfinite(r) && r < M ? r : M;
}

double dgammap(const dgamma_rule& rule, double a, double x)
{
    if (is_missing(a) || is_missing(x)) return M;
    if (!(a >= rule.a_min && a <= A_MAX)) return M;
    if (x < 0) return 0.0;
    if (x == 0) return a > 1 ? 0.0 : M;

    double r = M;
    if (!(a > HUGE_AX && x > HUGE_AX)) {
        double lg = mathf_lngamma(a);
        if (is_missing(lg)) return M;
        r = (x < a + 1 || x < 1) ? mathf_gamma_series(rule.sel, a, x, lg)
                                 : mathf_gamma_contfrac(rule.sel, a, x, lg);
        // A result below "." is the answer; an infinity of either sign
        // (which no caller could use) is "." as well.
        if (r < M) return std::isfinite(r) ? r : M;
    }
    if (!rule.fallback || std::isnan(r)) return M;
    if (a > WH_MIN && x > WH_MIN) return wilson_hilferty(rule.sel, a, x);
    return M;
}

const dgamma_rule RULE_DX = {MATHF_GAM_DX, 1e-10, true};
const dgamma_rule RULE_DXDX = {MATHF_GAM_DXDX, 1e-10, false};
const dgamma_rule RULE_DADX = {MATHF_GAM_DADX, 1e-7, false};
const dgamma_rule RULE_DA = {MATHF_GAM_DA, 1e-7, true};
const dgamma_rule RULE_DADA = {MATHF_GAM_DADA, 1e-7, false};

}  // namespace

double mathf_dgammapdx(double a, double x)
{
    return dgammap(RULE_DX, a, x);
}

double mathf_dgammapdxdx(double a, double x)
{
    return dgammap(RULE_DXDX, a, x);
}

double mathf_dgammapdadx(double a, double x)
{
    return dgammap(RULE_DADX, a, x);
}

double mathf_dgammapda(double a, double x)
{
    return dgammap(RULE_DA, a, x);
}

double mathf_dgammapdada(double a, double x)
{
    return dgammap(RULE_DADA, a, x);
}
