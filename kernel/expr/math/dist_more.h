// Noncentral chi-squared, noncentral beta and F distributions, the
// studentized range and Dunnett's many-to-one distribution.
//
// Every kernel is a pure function of its arguments that never fails: a bad or
// missing argument, a value outside the program limits, a search or an
// iteration that does not converge, a failed allocation of quadrature nodes or
// a pending Break gives the system missing value "." (MISSING_DOT). Each
// kernel screens missing arguments itself (a missing df of the studentized
// range and Dunnett functions means infinite degrees of freedom), so the
// evaluator may pass the arguments raw, in the order of the expression
// function named in each comment.
//
// The inverse searches count steps on the shared poll counter and poll for
// Break; a pending Break makes them return "." and is left pending.
#pragma once

#include "kernel/expr/mathf.h"

// ---- noncentral chi-squared (integer df up to 200, noncentrality up to 1000) ----

// nchi2(df, lambda, x) and nchi(df, lambda, x): P(chi2(df, lambda) <= x).
double mathf_nchi2(double df, double lambda, double x);
// invnchi2(df, lambda, p) and invnchi(df, lambda, p): x with nchi2(df, lambda, x) = p.
double mathf_invnchi2(double df, double lambda, double p);
// npnchi2(df, x, p): lambda with nchi2(df, lambda, x) = p.
double mathf_npnchi2(double df, double x, double p);
// _invnchi2_old(df, lambda, p): the older inverse in x (plain bisection).
double mathf_invnchi2_old(double df, double lambda, double p);
// npnchi(df, x, p) and _npnchi2_old(df, x, p): the older inverse in lambda.
double mathf_npnchi2_old(double df, double x, double p);

// ---- noncentral beta and F (noncentrality up to 1000) ----

// nibeta(a, b, lambda, x): sum over j of Poisson(j; lambda/2) I_x(a + j, b).
double mathf_nibeta(double a, double b, double lambda, double x);
// nbetaden(a, b, lambda, x): the density of the noncentral beta.
double mathf_nbetaden(double a, double b, double lambda, double x);
// nFtail(df1, df2, lambda, f): upper tail of the noncentral F.
double mathf_nftail(double df1, double df2, double lambda, double f);
// nFden(df1, df2, lambda, f): density of the noncentral F.
double mathf_nfden(double df1, double df2, double lambda, double f);
// invnibeta(a, b, lambda, p): x with nibeta(a, b, lambda, x) = p.
double mathf_invnibeta(double a, double b, double lambda, double p);
// invnFtail(df1, df2, lambda, p): f with nFtail(df1, df2, lambda, f) = p.
double mathf_invnftail(double df1, double df2, double lambda, double p);
// _invnibeta_old(a, b, lambda, p): the older inverse of nibeta.
double mathf_invnibeta_old(double a, double b, double lambda, double p);
// _invnFtail_old(df1, df2, lambda, p): the older inverse of nFtail.
double mathf_invnftail_old(double df1, double df2, double lambda, double p);

// ---- studentized range (k means, r ranges, df degrees of freedom) ----

// The largest power that the repeated multiplication below takes: 2^53,
// where a count of steps in a double stops growing. The distributions give
// "." for a count beyond it.
constexpr double MATHF_POWER_STEPS_MAX = 9007199254740992.0;
// x^n for a whole n from 0 to MATHF_POWER_STEPS_MAX by repeated
// multiplication (1 times x, n times), the rounding of every step kept. Once
// a step leaves the product unchanged (0, 1, or a value the factor no longer
// moves) the rest would too, and they are skipped. "." when Break is
// pending (it is looked at every few thousand steps).
double mathf_power_steps(double x, double n);

// srangeprob(k, r, df, q), and tukeyprob(k, df, q) with r = 1: P(range <= q).
// A missing df means infinite degrees of freedom.
double mathf_srange(double k, double r, double df, double q);
// invsrangeprob(k, r, df, p), and invtukeyprob(k, df, p) with r = 1: q with
// srangeprob(k, r, df, q) = p. df may be fractional here.
double mathf_invsrange(double k, double r, double df, double p);
// The outer integral over the scale for df degrees of freedom (a missing or
// infinite df, or df > 25000, gives mathf_srange_w). leg16 and leg12 are
// Gauss-Legendre blocks of 16 and 12 nodes (nodes, then weights).
double mathf_srange_core(double k, double r, const double* leg16, const double* leg12,
                         double df, double q);
// The probability for infinite df at w, by the 12-node block leg12.
double mathf_srange_w(double k, double r, const double* leg12, double w);
// The secant search for q with mathf_srange_core = p (no argument guards).
double mathf_srange_qinv(double k, double r, const double* leg16, const double* leg12,
                         double df, double p);

// ---- Dunnett's many-to-one distribution (k comparisons, df degrees of freedom) ----

// dunnettprob(k, df, x): P(max |t_i| <= x). A missing df means infinite df.
double mathf_dunnettprob(double k, double df, double x);
// invdunnettprob(k, df, p): x with dunnettprob(k, df, x) = p.
double mathf_invdunnettprob(double k, double df, double p);
// [Phi(a + b) - Phi(b - a)]^k by repeated multiplication (k <= 1: the bracket).
double mathf_dunnett_band(double k, double a, double b);
// The probability for infinite df by the Gauss-Hermite block herm of nh nodes.
double mathf_dunnett_cdf_inf(const double* herm, int nh, double k, double x);
// The probability for df degrees of freedom by the generalized Gauss-Laguerre
// block lag of nl nodes (alpha = df/2 - 1, weights already divided by
// Gamma(df/2): mathf_gauss_laguerre_scaled with lngamma(df/2)) and the
// Hermite block herm.
double mathf_dunnett_cdf_df(const double* lag, int nl, const double* herm, int nh, double k,
                            double df, double x);
// The secant inverses of the two probabilities above.
double mathf_dunnett_inv_inf(const double* herm, int nh, double k, double p);
double mathf_dunnett_inv_df(const double* lag, int nl, const double* herm, int nh, double k,
                            double df, double p);
