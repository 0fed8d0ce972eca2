// The incomplete gamma, chi-squared and Poisson distribution functions, their
// inverses and the three-parameter gamma density; and the older series and
// continued-fraction family with its plain bisections, kept for version
// control.
//
// Every kernel takes and returns doubles and never fails: a bad or missing
// argument, an error of the incomplete gamma ratio, a search that does not
// settle or a Break pending during a search gives the system missing value
// "." (MISSING_DOT) and prints nothing. Each kernel screens missing
// arguments itself. The inverses count one step per evaluation on the shared
// poll counter and poll at the outer poll rate; a Break stays pending for the
// command to report.
//
// The chi-squared distribution functions take the statistic first and the
// degrees of freedom second, the reverse of the expression functions (marked
// "ARGUMENT ORDER").
#pragma once

#include "kernel/expr/mathf.h"

// ---- current functions ----

// gammap(a, x): P(a, x); "." for a < 1e-10 or a > 1e17; 0 for x <= 0.
double mathf_gammap(double a, double x);
// gammaptail(a, x): Q(a, x) = 1 - P(a, x); 1 for x <= 0.
double mathf_gammaptail(double a, double x);
// chi2(df, x). ARGUMENT ORDER: (x, df).
double mathf_chi2(double x, double df);
// chi2tail(df, x). ARGUMENT ORDER: (x, df).
double mathf_chi2tail(double x, double df);
// invgammap(a, p): x with P(a, x) = p; 0 for p = 0, "." unless 0 <= p < 1.
double mathf_invgammap(double a, double p);
// invgammaptail(a, q): x with Q(a, x) = q; 0 for q = 1, "." unless 0 < q <= 1.
double mathf_invgammaptail(double a, double q);
// invchi2(df, p) and invchi2tail(df, q).
double mathf_invchi2(double df, double p);
double mathf_invchi2tail(double df, double q);
// gammaden(a, b, g, x): gamma density with shape a, scale b and location g.
double mathf_gammaden(double a, double b, double g, double x);
// poisson(mu, k): P(K <= k); poissontail(mu, k): P(K >= k); poissonp(mu, k):
// P(K = k), for a Poisson K with mean mu; k is floored.
double mathf_poisson(double mu, double k);
double mathf_poissontail(double mu, double k);
double mathf_poissonp(double mu, double k);
// invpoisson(k, p): the mean with poisson(mean, k) = p; invpoissontail(k, q):
// the mean with poissontail(mean, k) = q.
double mathf_invpoisson(double k, double p);
double mathf_invpoissontail(double k, double q);

// ---- the older family kept for version control ----

// _gammap_old(a, x): P(a, x) by the series or the continued fraction, with
// the Wilson-Hilferty approximation where both fail for a, x > 1000.
double mathf_gammap_old(double a, double x);
// Q(a, x) the same way (no expression function of its own).
double mathf_gammaptail_old(double a, double x);
// _chi2_old(df, x). ARGUMENT ORDER: (x, df).
double mathf_chi2_old(double x, double df);
// chiprob(df, x) and _chi2tail_old(df, x). ARGUMENT ORDER: (x, df).
double mathf_chi2tail_old(double x, double df);
// _invgammap_old(a, p) by plain bisection; 0 for p = 0 whatever a is.
double mathf_invgammap_old(double a, double p);
// Inverse of mathf_gammaptail_old; 0 for q = 1, "." for q = 0.
double mathf_invgammaptail_old(double a, double q);
// _invchi2_old(df, p) and _invchi2tail_old(df, q).
double mathf_invchi2_old(double df, double p);
double mathf_invchi2tail_old(double df, double q);
// invchi(df, q), the old name: the statistic with upper tail q, by the
// current search.
double mathf_invchi(double df, double q);
