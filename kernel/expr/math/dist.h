// Special functions and distribution kernels: digamma and trigamma, the
// incomplete-gamma evaluators and their derivatives, the bivariate normal,
// the beta, F and t densities with the internal series functions, the Gauss
// hypergeometric function and the hypergeometric distribution.
//
// Like the elementary kernels of mathf.h these never fail: a bad or missing
// argument, a pole, an overflow or a series that does not settle gives the
// system missing value "." (MISSING_DOT). Unless a comment says otherwise
// each kernel screens missing arguments itself.
#pragma once

#include "kernel/expr/mathf.h"

// ---- digamma and trigamma ----

// psi(x) = d ln gamma(x)/dx: "." at 0, the negative integers, below -1e7.
double mathf_digamma(double x);
// psi'(x): "." within 1e-153 of 0, at the negative integers, below -1e7.
double mathf_trigamma(double x);

// ---- incomplete gamma evaluators and the derivatives of P(a, x) ----

// What the evaluators compute (their sel argument).
enum {
    MATHF_GAM_DX = 0,    // dP/dx, the gamma density
    MATHF_GAM_DXDX = 1,  // d2P/dx2
    MATHF_GAM_DADX = 2,  // d2P/da dx
    MATHF_GAM_DA = 3,    // dP/da
    MATHF_GAM_DADA = 4,  // d2P/da2
    MATHF_GAM_VALUE = 5, // P (series) or Q = 1 - P (continued fraction)
};
// The power series for P and its derivatives in a; lg is ln gamma(a). For
// a > 0, x > 0 with x < a + 1 or x < 1. "." after a loss of precision, for a
// result at or above "." or when 1500 terms do not settle.
double mathf_gamma_series(int sel, double a, double x, double lg);
// The continued fraction for Q; for the a-derivatives it returns those of P.
// For a > 0 and x >= a + 1, x >= 1; failures as the series.
double mathf_gamma_contfrac(int sel, double a, double x, double lg);
// Partial derivatives of the regularized lower incomplete gamma P(a, x).
double mathf_dgammapdx(double a, double x);
double mathf_dgammapdxdx(double a, double x);
double mathf_dgammapdadx(double a, double x);
double mathf_dgammapda(double a, double x);
double mathf_dgammapdada(double a, double x);

// ---- bivariate normal ----

// P(X <= h, Y <= k) for standard normals with correlation r; "." for a
// missing argument or |r| > 1. The arguments are not screened by the caller.
double mathf_binormal(double h, double k, double r);
// atan(y/x)/(2 pi) - T(x, y/x) with T Owen's function, for any signs of x and
// y; c is the size of the final result, which sets where the series stops.
double mathf_owen_d(double x, double y, double c);
// The same for h >= 0 and 0 <= a <= 1 by its power series; "." when 30000
// terms do not settle.
double mathf_owen_series(double h, double a, double c);

// ---- beta, F and t densities and the internal series functions ----

double mathf_betaden(double a, double b, double x);  // beta(a, b) density at x
double mathf_fden(double df1, double df2, double f); // F(df1, df2) density at f
double mathf_tden(double df, double t);              // Student t(df) density at t
// ln y(n-1)(x) for the Bessel polynomial y, and its first and second
// derivatives in x; n is truncated, 0 <= n <= 65536, x >= 0.
double mathf_lnbk(double x, double n);
double mathf_dibk(double x, double n);
double mathf_tribk(double x, double n);
// E(1/k) given k > 0 for k binomial(n, K/N), respectively hypergeometric
// (N items, K successes, n draws); all arguments positive integers. Polls for
// Break and gives "." when one is pending.
double mathf_e1overk_bin(double N, double K, double n);
double mathf_e1overk_hyp(double N, double K, double n);

// ---- Gauss hypergeometric function ----

// 2F1(2/3, 1/3; 5/3; x), the internal expression function _hyp2f1().
double mathf_hyp2f1_expr(double x);
// 2F1(a, b; c; x) for x <= 1, b > 0, c > b; "." elsewhere and whenever the
// estimated relative error exceeds 1e-12.
double mathf_hyp2f1(double a, double b, double c, double x);
// The function by the transformation suited to x, with *err the estimated
// relative error.
double mathf_hyp2f1_t(double a, double b, double c, double x, double* err);
// The defining power series, with *err the estimated relative error.
double mathf_hyp2f1_s(double a, double b, double c, double x, double* err);

// ---- hypergeometric distribution ----
// k successes among n draws without replacement from N items of which K are
// successes; the arguments are floored.

double mathf_hypergeometricp(double N, double K, double n, double k);  // P(X = k)
double mathf_hypergeometric(double N, double K, double n, double k);   // P(X <= k); N <= 100000
// P(X = k) as a product of ratios: 0 when it underflows, "." when it overflows.
double mathf_hyper_direct(double N, double K, double n, double k);
// Sums of the probabilities below (k-1 down to the lower end) or above (k+1
// up to n) k, starting from p0 = P(X = k) scaled by 1e300, with compensated
// summation; the scaled sum, "." on overflow. N, K, n are the parameters.
double mathf_hyper_sum_down(double N, double K, double n, double k, double p0);
double mathf_hyper_sum_up(double N, double K, double n, double k, double p0);
