// The incomplete beta function and the distributions built on it: F,
// Student's t, binomial and negative binomial, their inverses, and the family
// of older routines kept for version control.
//
// Every kernel is a pure function of its arguments that never fails: a bad or
// missing argument, an infinite or NaN argument, an error of the incomplete
// beta ratio, a search that does not converge or a pending Break gives the
// system missing value "." (MISSING_DOT). Each kernel screens missing
// arguments itself, so the evaluator may pass them raw (unless it screens or
// floors them as its opcode says).
//
// Each comment names the expression function the kernel implements. Most
// kernels take the arguments in the order of that expression function; the
// exceptions are marked "ARGUMENT ORDER" below.
#pragma once

#include "kernel/expr/mathf.h"

// ---- incomplete beta, F, t, binomial and negative binomial ----

// ibeta(a, b, x): I_x(a, b).
double mathf_ibeta(double a, double b, double x);
// ibetatail(a, b, x): 1 - I_x(a, b).
double mathf_ibetatail(double a, double b, double x);
// F(df1, df2, f): P(F <= f). ARGUMENT ORDER: (f, df1, df2).
double mathf_f(double f, double df1, double df2);
// Ftail(df1, df2, f) and fprob(df1, df2, f): P(F > f). ARGUMENT ORDER: (f, df1, df2).
double mathf_ftail(double f, double df1, double df2);
// ttail(df, t): P(T > t). ARGUMENT ORDER: (t, df).
double mathf_ttail(double t, double df);
// tprob(df, t): P(|T| > |t|). ARGUMENT ORDER: (t, df).
double mathf_tprob(double t, double df);
// binomial(n, k, p): P(X <= k) for X ~ binomial(n, p). The opcode floors n and k.
double mathf_binomial(double n, double k, double p);
// binomialtail(n, k, p) and Binomial(n, k, p): P(X >= k). The opcode floors n and k.
double mathf_binomialtail(double n, double k, double p);
// binomialp(n, k, p): P(X = k); floors n and k itself.
double mathf_binomialp(double n, double k, double p);
// nbinomial(n, k, p): P(Y <= k), Y the failures before the n-th success.
double mathf_nbinomial(double n, double k, double p);
// nbinomialtail(n, k, p): P(Y >= k).
double mathf_nbinomialtail(double n, double k, double p);
// nbinomialp(n, k, p): P(Y = k).
double mathf_nbinomialp(double n, double k, double p);

// One call of the incomplete beta ratio at (a, b, x) with y = 1 - x: the
// upper tail 1 - I_x(a, b) when tail is set, else I_x(a, b); "." on an error
// code. No guards (internal to the functions above; no expression function).
double mathf_ibeta_core(int tail, double a, double b, double x);
// The same for the F transformation: x = df1 f/(df2 + df1 f) and its
// complement formed separately, a = df1/2, b = df2/2.
double mathf_f_core(int tail, double f, double df1, double df2);

// ---- inverses (bisection searches that poll for Break) ----

// invibeta(a, b, p): x with ibeta(a, b, x) = p.
double mathf_invibeta(double a, double b, double p);
// invibetatail(a, b, p): x with ibetatail(a, b, x) = p.
double mathf_invibetatail(double a, double b, double p);
// invF(df1, df2, p): x with F(df1, df2, x) = p.
double mathf_invf(double df1, double df2, double p);
// invFtail(df1, df2, p) and invfprob(df1, df2, p): x with Ftail(df1, df2, x) = p.
double mathf_invftail(double df1, double df2, double p);
// invttail(df, p): x with ttail(df, x) = p. ARGUMENT ORDER: (p, df).
double mathf_invttail(double p, double df);
// invt(df, p), the old two-sided inverse: x with tprob(df, x) = 1 - p.
// ARGUMENT ORDER: (p, df).
double mathf_invt(double p, double df);
// invbinomial(n, k, P) under version 10 or later (version*100 >= 1000):
// pi with binomial(n, k, pi) = P.
double mathf_invbinomial(double n, double k, double P);
// invbinomial(n, k, P) under version control below 10 (version*100 < 1000).
double mathf_invbinomial_v9(double n, double k, double P);
// invbinomialtail(n, k, P): pi with binomialtail(n, k, pi) = P.
double mathf_invbinomialtail(double n, double k, double P);
// invnbinomial(n, k, q): p with nbinomial(n, k, p) = q.
double mathf_invnbinomial(double n, double k, double q);
// invnbinomialtail(n, k, q): p with nbinomialtail(n, k, p) = q.
double mathf_invnbinomialtail(double n, double k, double q);

// ---- the older family kept for version control ----

// _ibeta_old(a, b, x): I_x(a, b) by the older incomplete beta integral.
double mathf_ibeta_old(double a, double b, double x);
// The older incomplete beta integral itself: I_x(a, b); "." for a, b <= 0.
// Missing arguments are not screened (internal; no expression function).
double mathf_incbet(double a, double b, double x);
// 1 - I_(1-x)(a, b), computed on 1 - x without forming it by subtraction at the end.
double mathf_incbet_comp(double a, double b, double x);
// Its two continued-fraction expansions and its power series (internal).
double mathf_incbet_cf1(double a, double b, double x);
double mathf_incbet_cf2(double a, double b, double x);
double mathf_incbet_pseries(double a, double b, double x);
// _Ftail_old(df1, df2, f): upper tail of F. ARGUMENT ORDER: (f, df1, df2).
// The opcode screens all three arguments.
double mathf_ftail_old(double f, double df1, double df2);
// _F_old(df1, df2, f): F cumulative. ARGUMENT ORDER: (f, df1, df2).
// The opcode screens all three arguments.
double mathf_f_old(double f, double df1, double df2);
// _ttail_old(df, t): P(T > t). ARGUMENT ORDER: (t, df).
double mathf_ttail_old(double t, double df);
// _invttail_old(df, p): inverse of _ttail_old. ARGUMENT ORDER: (p, df).
double mathf_invttail_old(double p, double df);
// _Binomial_old(n, k, p): P(X >= k). The opcode truncates n and k toward zero.
double mathf_binomial_old(double n, double k, double p);
// _invbinomial_old(n, k, P): the probability parameter; truncates n and k itself.
double mathf_invbinomial_old(double n, double k, double P);
// _invFtail_old(df1, df2, p): inverse of _Ftail_old.
double mathf_invftail_old(double df1, double df2, double p);
// _invF_old(df1, df2, p): inverse of _F_old.
double mathf_invf_old(double df1, double df2, double p);
// _invibeta_old(a, b, p): inverse of _ibeta_old.
double mathf_invibeta_old(double a, double b, double p);
