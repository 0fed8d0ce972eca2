// Incomplete gamma and beta ratios (the DiDonato-Morris algorithms) and the
// numeric kernels they share.
//
// All routines are pure functions of their arguments, take and return IEEE
// doubles (ints where stated), never see missing values (callers screen them)
// and never poll for Break. The accuracy argument eps of the beta-ratio
// methods is the working accuracy chosen by mathf_bratio.
#pragma once

// ---- machine constants ----

// Entry i (1..10) of the integer machine-constant table: 1 integer base (2),
// 2 integer digits (31), 3 largest int, 4 floating base (2), 5..7 single
// precision digits and exponent range, 8..10 double precision digits (53) and
// exponent range (-1021, 1024). Other i give 0.
int mathf_ipmpar(int i);
// 1: machine epsilon 2^-52; 2: least positive normal double; 3: largest double.
double mathf_spmpar(int i);
// l = 0: the largest w with e^w finite; l != 0: the most negative w with e^w
// non-zero (both scaled by 0.99999).
double mathf_exparg(int l);
// Greater and lesser of two values; on equality the first argument.
double mathf_fmax2(double a, double b);
double mathf_fmin2(double a, double b);

// ---- logarithm and exponential kernels accurate near zero ----

double mathf_alnrel(double a);         // ln(1 + a)
double mathf_rlog(double x);           // x - 1 - ln x
double mathf_rlog1(double x);          // x - ln(1 + x)
double mathf_rexp(double x);           // e^x - 1
double mathf_esum(int mu, double x);   // e^(mu + x) without needless overflow

// ---- error function pair ----

double mathf_erf(double x);
// erfc(x) for ind = 0, e^(x^2) erfc(x) for ind != 0.
double mathf_erfc1(int ind, double x);

// ---- gamma-function family ----

double mathf_gam1(double a);    // 1/gamma(a + 1) - 1 for -0.5 <= a <= 1.5
double mathf_gamln1(double a);  // ln gamma(1 + a) for -0.2 <= a <= 1.25
double mathf_gamln(double a);   // ln gamma(a) for a > 0
// gamma(a) for real a; 0 where it cannot be computed (non-positive integers,
// |a| >= 1000, too near a pole, or an overflowing result).
double mathf_gamfn(double a);
// Digamma; 0 at non-positive integers and where the reflection is hopeless.
double mathf_psi(double x);

// ---- log-beta family ----

double mathf_algdiv(double a, double b);   // ln(gamma(b)/gamma(a + b)) for b >= 8
// del(a0) + del(b0) - del(a0 + b0) for a0, b0 >= 8, where del is the
// correction term of Stirling's formula for ln gamma.
double mathf_bcorr(double a0, double b0);
double mathf_betaln(double a0, double b0); // ln B(a0, b0) for a0, b0 > 0
double mathf_gsumln(double a, double b);   // ln gamma(a + b) for 1 <= a, b <= 2

// ---- incomplete gamma ratio ----

// P(a, x) and Q(a, x) = 1 - P(a, x) into *p and *q. ind selects the accuracy
// (0 full, 1 about 7 digits, other about 3 digits). Error return: *p = 2 (*q
// untouched) for a < 0, x < 0, a = x = 0 or indeterminate ratios.
void mathf_gratio(double a, double x, double* p, double* q, int ind);

// ---- incomplete beta ratio ----

// I_x(a, b) into *w and 1 - I_x(a, b) into *w1, with y = 1 - x supplied by the
// caller. *ierr: 0 success, 1 a or b negative, 2 a = b = 0, 3 x outside
// [0, 1], 4 y outside [0, 1], 5 x + y not 1, 6 x = a = 0, 7 y = b = 0. Both
// results are 0 after an error.
void mathf_bratio(double a, double b, double x, double y, double* w, double* w1, int* ierr);

// Evaluation methods of mathf_bratio.
double mathf_bpser(double a, double b, double x, double eps);               // power series for I_x(a, b)
double mathf_bup(double a, double b, double x, double y, int n, double eps); // I_x(a, b) - I_x(a + n, b)
// Continued fraction for I_x(a, b), a, b > 1, lambda = (a + b)y - b.
double mathf_bfrac(double a, double b, double x, double y, double lambda, double eps);
// Adds the asymptotic expansion of I_x(a, b) for large a and b <= 1 to *w;
// *ierr non-zero when it cannot start.
void mathf_bgrat(double a, double b, double x, double y, double* w, double eps, int* ierr);
// Incomplete gamma ratios for a <= 1 with r = e^-x x^a / gamma(a).
void mathf_grat1(double a, double x, double r, double* p, double* q, double eps);
// Incomplete gamma ratios for a <= 1 and x < 1.1 from the Taylor series of
// P(a, x)/x^a, summed until a term is at most tol.
void mathf_gamma_taylor(double a, double x, double tol, double* p, double* q);
// Q(a, x)/r, r = e^-x x^a / gamma(a), from its continued fraction, summed
// until two convergents agree to tol relatively.
double mathf_gamma_fraction(double a, double x, double tol);
double mathf_basym(double a, double b, double lambda, double eps);  // I_x(a, b) for a, b >= 15
double mathf_apser(double a, double b, double x, double eps);       // 1 - I_x(a, b) for very small a
double mathf_fpser(double a, double b, double x, double eps);       // I_x(a, b) for very small b
double mathf_brcomp(double a, double b, double x, double y);        // x^a y^b / B(a, b)
double mathf_brcmp1(int mu, double a, double b, double x, double y); // e^mu x^a y^b / B(a, b)
