// Elementary numeric kernels and storage conversions shared by the whole system.
//
// Every kernel takes doubles and returns a double and never fails: a domain
// error, a pole or an overflow gives the system missing value "." (2^1023).
// Which kernels screen missing arguments themselves is part of each contract
// (see the comments); the expression evaluator screens some before the call.
#pragma once

#include <cstdint>


double mathf_sqrt(double x);           // x < 0: "."; missing arguments are not screened
double mathf_ln(double x);             // x <= 0: "."; missing arguments are not screened
double mathf_exp(double x);            // x > 709: "." (every missing value too); x < -709: 0
double mathf_pow(double a, double b);  // a^b; 0^0 = 1; whole exponents up to 64 by products, others the rounded power within e^-709..e^709
double mathf_sin(double x);            // |x| > 1e18: "."
double mathf_cos(double x);
double mathf_tan(double x);            // also "." where cos(x) is exactly 0
double mathf_atan(double x);
double mathf_asin(double x);
double mathf_acos(double x);
double mathf_atan2(double y, double x);
double mathf_sinh(double x);
double mathf_cosh(double x);
double mathf_tanh(double x);
double mathf_asinh(double x);
double mathf_acosh(double x);
double mathf_atanh(double x);
double mathf_logit(double x);
double mathf_invlogit(double x);
double mathf_cloglog(double x);
double mathf_invcloglog(double x);
double mathf_trunc(double x);          // toward zero
double mathf_floor(double x);
double mathf_ceil(double x);
// x rounded to the nearest multiple of unit y, halves toward plus infinity:
// y * floor(x/y + 0.5). y = 0 gives x; a missing y gives "."; a missing x is kept.
double mathf_round(double x, double y);
// Nearest int, saturating at 2147483647 and -2147483647 (missing values give the former).
int mathf_round_to_int(double x);
double mathf_pythag(double a, double b);  // sqrt(a^2 + b^2) without overflow
double mathf_epsilon(double x);           // machine epsilon times |x|
double mathf_factorial(double x);         // x! for integers 0..167
double mathf_logb(double x);              // unbiased binary exponent
double mathf_uniform0();                  // the old-style uniform generator
// The seed0 setting: |n| with its lowest bit forced to 1; 1001 for 0.
void mathf_uniform0_seed(int64_t n);

// Storage conversions. k = 0 for ".", 1 for ".a" ... 26 for ".z".
// The float code of x into *out; 1 when the stored value is a missing code
// (x missing, or too large for a float, including values that round to 2^127).
int mathf_double_to_float(double x, float* out);
// A float missing code widened to double, re-based to the double missing code.
double mathf_missing_bits(double x);
// A stored float widened to double, missing codes mapped one to one.
double mathf_float_to_double(float f);
int32_t mathf_double_to_long(double x);
int16_t mathf_double_to_int(double x);
int8_t mathf_double_to_byte(double x);
double mathf_long_to_double(int32_t v);
double mathf_int_to_double(int16_t v);
double mathf_byte_to_double(int8_t v);

// ---- routines of the evaluator (comb, lnfactorial, abs) ----

// n choose k: "." for a missing argument, arguments not within 1e-5 of a
// nonnegative integer, k > n, or a result too large (log guard for n > 1000).
double mathf_comb(double n, double k);
// ln(n!) of the expression language: "." unless n is within 1e-5 of a
// nonnegative integer; exact products up to 166, log-gamma beyond.
double mathf_lnfactorial(double n);
// x when x >= 0 (missing values stay as they are), else -x.
double mathf_abs(double x);

// ---- log-gamma, gamma and log-factorial of real arguments ----

// ln |gamma(x)|; exactly 0 at 1 and 2; "." at the poles, for missing x,
// x < -2^31 and x > 2.556348e305.
double mathf_lngamma(double x);
// gamma(x) with its sign; "." where ln |gamma(x)| is above 709 or undefined.
double mathf_gamma(double x);

// ---- the standard normal distribution ----

double mathf_normal(double z);          // cumulative; exactly 1 from 8.572, 0 below -37.519
// out[k] = mathf_normal(z[k]) for k < n, the same values, many at a time; out may be z.
void mathf_normal_block(const double* z, double* out, int64_t n);
double mathf_lnnormal(double z);        // ln of the cumulative, accurate far into the left tail
double mathf_lnnormal_tail(double z);   // ln of the cumulative for z < -37.519 (continued fraction)
double mathf_log1p_series(double x);    // ln(1 + x) by its power series, for x near 0
double mathf_normalden(double z);       // density; no guard of its own
double mathf_lnnormalden(double z);     // ln of the density; no guard of its own
// Density and its log of N(mu, sigma^2) at x: "." for a missing argument or sigma <= 0.
double mathf_normalden3(double x, double mu, double sigma);
double mathf_lnnormalden3(double x, double mu, double sigma);
double mathf_invnormal(double p);       // inverse cumulative; "." unless 0 < p < 1
// E|X|^k for X ~ N(mu, sigma^2): "." for missing arguments, sigma <= 0 or k < 0.
double mathf_eabsk(double mu, double sigma, double k);
// One of the two series of mathf_eabsk (a = mu/sigma, or its negative).
double mathf_eabsk_series(double a, double k);

// ---- hypotenuse and Gauss quadrature nodes ----

// sqrt(a^2 + b^2) without overflow and without a square root. Missing values
// are not screened; a NaN argument gives NaN and an infinite one +infinity.
double mathf_hypot(double a, double b);
// Gauss rules: a block of 2n doubles from mem_alloc (the caller frees it with
// mem_free) holding the n nodes in ascending order, then their n weights; null
// when n is too small, the allocation fails or a root does not converge.
double* mathf_gauss_legendre(int n);                 // weight 1 on (-1, 1); n >= 2
double* mathf_gauss_laguerre(int n, double alpha);   // weight x^alpha e^-x on (0, inf); n >= 2
// The same rule with every weight divided by e^log_scale, the division done
// in the exponent, so that a rule whose weights would pass the exponent
// screen (alpha near 160 and above) still gives finite scaled weights.
double* mathf_gauss_laguerre_scaled(int n, double alpha, double log_scale);
double* mathf_gauss_hermite(int n);                  // weight e^(-x^2) on the real line; n >= 2
