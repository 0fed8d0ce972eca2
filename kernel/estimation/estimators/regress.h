// Linear regression by least squares: the fit that sweeps the bordered moment
// matrix into the generalized inverse and stores the internal results, the
// fit statistics and their posting, and the robust, HC2 and HC3 variances.
//
// Work arrays hold doubles with row stride matsize. The bordered moment
// matrix W of a fit has the constant at index 0 (W[0][0] the sum of weights,
// W[0][j] the weighted sums), the dependent variable at index 1, the
// regressors at 2..k and, when the fit adds or appends the constant, its slot
// at k + 1. A regressor dropped as collinear is recognised by a zero diagonal
// element of the swept matrix and of "VCE".
//
// After a non-robust fit the internal "VCE" holds the unscaled generalized
// inverse; readers multiply it by the mse of the "regress" record.
#pragma once

#include "kernel/estimation/est_results.h"

struct parse_ctx;
struct est_display_opts;
struct robust_req;

enum {
    REGRESS_FV_VERSION = 1100    // version from which collinearity notes and omitted marks appear
};

// ---- least-squares fit (regress_fit.cpp) ----

// Accumulates the bordered moment matrix of the parsed varlist of ctx into W,
// sweeps it (dropping collinear regressors), derives the added constant's
// row of the inverse, and stores "VCE", "mns", "xTy", "s2", "H" and the
// coefficient stripe "colnames" and the "regress" record among the current
// results (cleared first). On return W holds X'X of the c coefficients from
// row 0 (dropped rows 0), or with bmat the swept matrix. cluster_var (0 none)
// is marked out of the sample when missing; work is matsize doubles. Return
// code: the accumulation's (2000 no observations), 909, 950, 9613, Break 1.
int regress_ols_fit(double* W, parse_ctx* ctx, regress_opts* o, int cluster_var, double* work);
// Fills the fields of a fit's "regress" record the OLS and 2SLS fits share:
// the sums of y and y squared, N (rounded under aweights), the constant and
// weighting flags; added: the constant is derived from the means.
void regress_record_start(parse_ctx* ctx, const regress_opts* o, double sum_y, double yy, double N,
                          bool added, regress_record* rec);
// Sweeps W[first..last] in place. Design columns from first_column on that
// the factor-variable list marks omitted lose their diagonal first; with
// use_fv_order the pivots follow the list's column map (constant appended
// when has_constant, last when keep >= 0) under a relative tolerance of 1e-8.
// With capture the block is stored as "L" before and "H" after the sweep.
int regress_sweep(parse_ctx* ctx, int last, double* W, int use_fv_order, int first_column,
                  int first, int has_constant, int keep, int capture);
// With bordered (centred W): builds the raw matrix with the constant at
// last + 1, sweeps it with capture, then sweeps W[first..last] without;
// otherwise regress_sweep of W with capture. 0, 909 or the sweep's code.
int regress_sweep_capture(parse_ctx* ctx, int use_fv_order, double* W, int first_column,
                          int first, int last, int has_constant, int keep, int bordered);
// "H" := "H" x "L" (n x n) with near-integer entries made integers, stored
// sparse when smaller; "L" is dropped. W is overwritten. 0, 909, 950 (1 after Break).
int est_form_H(double* W, int n);
// Solves X'X b = X'y for the p non-constant coefficients by a scaled
// Cholesky factorization of W (X'X from row 0) and the stored "xTy"; then
// reloads W with "VCE" and rhs with "xTy". 0, 506 after its message, 9613, Break.
int regress_solve_normal(int p, double* b, double* W, double* rhs);
// b = V X'y over the p non-constant coefficients (compensated sums).
int regress_b_from_inverse(int p, double* b, const double* V, const double* xty);

// ---- two-stage least squares (regress_iv.cpp) ----

// Fits y x (z) by two-stage least squares: checks the instrument group (198;
// 481 under checkorder when fewer instruments than regressors), reorders the
// varlist (endogenous, exogenous regressors, excluded instruments; 908 past
// matsize - 2), accumulates the moments into W (matsize x matsize), projects
// the regressors on the instruments and stores "VCE" (the unscaled inverse of
// X^'X^), "xTy", "mns", "xrx", "xry", "s2", the stripe and the "regress"
// record; for a robust variance also the projection "z'z" and the transform
// fields of req. Clears the results on failure.
int regress_2sls_fit(parse_ctx* ctx, regress_opts* o, robust_req* req, double* W);
// The coefficients, the sums of squares from the unprojected regressors
// (a negative mss is kept, r2 then missing), F, the robust variance through
// the transform mode, "_b" and the e() results of the fit (model "iv").
int regress_2sls_post(parse_ctx* ctx, regress_opts* o, robust_req* req);

// ---- statistics and posting (regress_stats.cpp) ----

// Completes a fit: coefficients, sums of squares, mse, R-squared, adjusted
// R-squared, F, the robust variance when req asks for it, "_b", the record,
// the legacy results and the e() results. rhs and b are matsize doubles.
int regress_ols_post(parse_ctx* ctx, regress_opts* o, robust_req* req, double* W, double* rhs,
                     double* b);
// Legacy results 1 to 9 of a regression record.
void regress_legacy_results(const regress_record* r);
// Sum of (y - mean)^2 over the sample, weighted when ctx has weights.
int regress_tss_pass(parse_ctx* ctx, int n, double mean, double* sum);
// Residual sum of squares over the sample: y less the c - constant
// regressors times b, less b[c-1] when constant. Compensated.
int regress_rss_pass(parse_ctx* ctx, double* sum, const double* b, int c, int constant);
// Within-group residual sum of squares, the groups being the values of
// absorb_var over the sample.
int regress_rss_absorb_pass(parse_ctx* ctx, int absorb_var, const double* b, int c, int constant,
                            int n, double* sum);

// ---- robust, HC2 and HC3 variance (regress_vce.cpp) ----

// Writes each sampled observation's residual (times its weight) into score_var.
int regress_score_resid(parse_ctx* ctx, int score_var, const double* b, int c, int constant);
// Writes the HC2 (e / sqrt(1 - h)) or HC3 (e / (1 - h)) score, h the leverage
// from the unscaled inverse V; leverage 1 (to rounding) sets req->zero_variance.
int regress_score_hc(parse_ctx* ctx, robust_req* req, const double* b, double* x,
                     const double* V, int c, int constant);
// e(V_modelbased) from V (c x c), labelled by "colnames"; under aweights
// divided by the mean analytic weight. 0, 950 (1 after Break).
int regress_store_vmodelbased(parse_ctx* ctx, const double* V, int c);
// "S_E_vce" and e(vcetype) := text. 0 or 950.
int est_set_vcetype(const char* text);
// The robust hand-over of a fit: completes req, writes the scores, stores
// e(V_modelbased), turns V into the robust variance, stores it as "VCE" and
// sets rec->df_r. Only the score when req asks for a score without a robust
// variance. Clears the results on failure.
int regress_robust(parse_ctx* ctx, robust_req* req, regress_record* rec, const double* b,
                   double* V, double* x, int c);
// The Wald statistic of all coefficients but the constant after a robust
// variance: sets rec->df_m and rec->F. b and V are work copies (modified).
void regress_robust_wald(regress_record* rec, int tsscons, double* b, double* V, int c);

// ---- display of linear regression results (coef_table_regress.cpp) ----

// After a fit and on redisplay of regression results (classes 1, 8 and 10):
// sets the legacy results from the "regress" record and, unless quietly,
// prints with header set the analysis-of-variance header (the short form
// after a robust or absorbed fit). 0, or 301 for other results, 908 when an
// internal matrix exceeds matsize, 909 without work space, or the Break
// code. Version-10 anova results are listed one row per design column,
// under the labels of its term and levels.
int regress_display(parse_ctx* ctx, int beta, int header, const char* eform);
// With table set, prints the footnote of a clustered variance and runs
// "_ereturn_display, level(#.##)" with the display options (o may be
// null), beta, plus and eform(text). The command's code;
// 950 without a line buffer, 1000 when the line would not fit.
int regress_table_run(const est_display_opts* o, int table, int beta, int plus, const char* eform);
// The command line of regress_table_run into line (cap bytes): 0, or 1000
// (no message) when it would reach cap.
int regress_table_line(const est_display_opts* o, int beta, int plus, const char* eform,
                       char* line, int cap);
