// Current estimation results: the one set of results that every estimator and
// `ereturn post` replaces and that tests, predict, the coefficient table,
// get(), _b[] and _se[] read. The results are the kind code, the operator-label
// flag, the estimation internals (named objects of kind 5: "_b", "VCE", "Cns",
// "s2", "Rr" and the state records "gamma", "regress", "probit"), the stripes
// "colnames" and "_bn" (kind 49), e(), the "S_E_" globals, scalars and
// matrices, and the sample marker variable "(e)".
//
// Also here: the standard e() posting routines of the built-in estimators
// (est_post.cpp), the regression option and state records with the legacy
// _result() values and the final return-code filter (regress_record.cpp), and
// the model Wald statistic (model_wald.cpp).
#pragma once

#include <cstdint>

struct matrix_stripe;
struct parse_ctx;
struct tok_state;

// Result classes of est_kind().
enum {
    EST_CLASS_NONE = 0,        // no usable results
    EST_CLASS_REGRESS = 1,     // linear regression
    EST_CLASS_ANOVA10 = 2,     // version-10 anova
    EST_CLASS_ML = 3,          // maximum-likelihood estimators
    EST_CLASS_MLOGIT = 4,      // multinomial logit
    EST_CLASS_QREG = 5,        // quantile regression
    EST_CLASS_POSTED = 6,      // posted results, single equation
    EST_CLASS_POSTED_EQ = 7,   // posted results with equations
    EST_CLASS_REGRESS2 = 8,    // regression (second form)
    EST_CLASS_MANOVA10 = 9,    // version-10 manova
    EST_CLASS_ANOVA_REG = 10,  // anova through regression
    EST_CLASS_MANOVA = 11      // manova
};

// Estimation-kind codes that the code here sets or tests.
enum {
    EST_CODE_REGRESS = 1,         // _regress
    EST_CODE_POSTED = 18,         // ereturn post, single equation
    EST_CODE_POSTED_EQ = 19,      // ereturn post, coefficients with equation names
    EST_CODE_REGRESS_ROBUST = 20, // _regress with a robust, HC2 or HC3 variance
    EST_CODE_MANOVA10 = 25,       // version-10 manova
    EST_CODE_ANOVA_REG = 26,      // anova fitted through regression
    EST_CODE_MANOVA = 27,         // manova (class 11, or 7 under set marginscmd on)
    EST_CODE_MAX = 27             // codes above fold to class 0
};

enum {
    EST_GAMMA_NOBS_UNSET = 1000000,  // gamma_record N when obs() was not given
    EST_DEPNAME_BYTES = 57,      // gamma_record depname with its NUL
    EST_DEPNAME_MAX = 53,        // longest depname() text kept
    EST_REG_DEPNAME_BYTES = 274, // regress_opts depname with its NUL
    EST_REG_DEPVAR_BYTES = 33,   // regress_record depvar with its NUL
    EST_REG_DEPVAR_OP_BYTES = 20 // regress_record depvar_op with its NUL
};

// The state record "gamma" (kind 5; value word k or -1, short tags 5 and -1),
// written by `ereturn post` and `repost` and by Cox regression.
#pragma pack(push, 1)
struct gamma_record {
    int32_t N;                         // observations from obs(); EST_GAMMA_NOBS_UNSET when not given
    int32_t k;                         // columns of the posted b, or -1
    uint8_t has_equations;             // the coefficient columns carry equation names (code 19)
    uint8_t b_posted;                  // a coefficient vector was posted
    uint8_t V_posted;                  // a variance matrix was posted
    char depname[EST_DEPNAME_BYTES];   // dependent-variable name from depname(), NUL-terminated
};
#pragma pack(pop)

// The state record "regress" of a linear-regression fit (kind 5; value word k,
// short tags 2 and -1). Quantile regression leaves a record of the same layout.
// After a non-robust fit "VCE" holds the unscaled generalized inverse and every
// reader multiplies it by mse.
struct regress_record {
    double sum_y;        // weighted sum of the dependent variable
    double yy;           // weighted sum of squares of the dependent variable (centred with a constant)
    double rss;          // residual sum of squares
    double tss;          // total sum of squares
    double mss;          // model sum of squares
    double mse;          // mean squared error: the variance scale of "VCE"
    double r2;           // R-squared, missing when not defined
    double r2_a;         // adjusted R-squared, missing when not defined
    double F;            // model F statistic, missing when not defined
    double N;            // sum of weights (observations when unweighted)
    int32_t df_r;        // residual degrees of freedom
    int32_t df_t;        // total degrees of freedom
    int32_t rank;        // coefficients not dropped as collinear
    int32_t df_m;        // model degrees of freedom
    int32_t stepwise;    // -1; 0 or more makes the header print "(stepwise)"
    char depvar[EST_REG_DEPVAR_BYTES];        // name of the dependent variable
    char depvar_op[EST_REG_DEPVAR_OP_BYTES];  // its time-series operator prefix text, empty when none
    uint8_t constant;        // the fit had option constant (also with hascons)
    uint8_t hascons;         // the fit had option hascons
    uint8_t weighted;        // weighted with a weight type other than fweight
    uint8_t added_constant;  // the fit added the constant itself: the last coefficient
};

// The option record of `_regress`, filled by the command and read by the fit.
struct regress_opts {
    int32_t dof;          // residual degrees of freedom forced by dof(), -1 when not given
    int32_t absorb_var;   // variable named by absorb(), 0 none
    int32_t ngroups;      // out: number of absorbed groups after the accumulation
    uint8_t means;        // option means
    uint8_t constant;     // option constant (on unless noconstant); forced on by hascons
    uint8_t hascons;      // option hascons
    uint8_t bmat;         // option bmat
    uint8_t rssmat;       // option rssmat (forced on by tsscons)
    uint8_t format;       // option format
    uint8_t mse1;         // option mse1
    uint8_t tsscons;      // option tsscons
    uint8_t checkorder;   // option checkorder
    uint8_t optsweep;     // option optsweep
    char depname[EST_REG_DEPNAME_BYTES];  // text of depname(), empty when not given
};

// ---- the current results (est_results.cpp) ----

// g_est_hooks.run_line, or the refusal while it is not set.
int est_run_text(const char* line);

// 1 when "colnames" holds operator text, factor-variable or interaction terms
// or omitted elements, or the dependent-variable name holds a '.'; cleared with
// the results. (The same byte as est_flag of the stored-results module.)
extern uint8_t& est_op_labels;

// Sets est_op_labels from "colnames" (operator texts, factor or interaction
// terms, omitted elements) and the dependent-variable name (a '.'; may be null).
void est_set_op_labels(const char* depname);

// The result class 0 to 11 of est_kind_code (code 27 by `set marginscmd`).
int est_kind();
// Folds a kind code into its class under a marginscmd setting (pure).
int est_kind_of(int code, int marginscmd);
// `_check_eclass`: 0, or 301 with its message when est_kind() is 0.
int est_check_eclass();
// The shape in which e(b) reads back from a "_b" stored as rows x cols: a
// multinomial "_b" of several rows reads as one row from version 6 on, and
// before that as stored, its column labels without equation names (the
// result is then true).
bool est_b_readback(int rows, int cols, int* out_rows, int* out_cols);

// "S_E_cmd" and e(cmd) := cmd; "S_E_depv" and e(depvar) := the name of
// variable v (1-based) or the given name. 0 or 950.
int est_set_cmd_depvar(const char* cmd, int v);
int est_set_cmd_depname(const char* cmd, const char* depname);

// Clears the current results and e() (res_clear_e); with drop_marker set also
// drops "(e)". Returns 950, or 1 when a Break is pending, for error paths.
int est_clear_all(int drop_marker);
// Out-of-memory clean-up of a posting: clears e(); with drop_marker also
// drops the marker variable "(e)" when it lies at or below the kept-variable
// mark. 1 when a Break is pending, else 950.
int est_fail_cleanup(int drop_marker);
// The partial clear of a post without clearing: code, flag and kinds 5, 49, 56.
void est_clear_internal();
// Drops the variable "(e)" when it exists (lowering the kept-variable mark
// when it lies at or below it).
void est_drop_sample_marker();

// The state records, or null when absent (or too short).
gamma_record* est_gamma();
regress_record* est_regress();
// The variance scale mse of the "regress" record (a record that reaches at
// least that field); false without one.
bool est_regress_mse(double* mse);
// Creates (or replaces) the "gamma" record: value word k, tags 5 and -1. 0 or 950.
int est_gamma_store(const gamma_record* g);

// The estimation branch of get(): builds the user matrix "<mat1>" with its
// stripes from the internal matrix name ("_b", "VCE", "Cns", or any other
// kind-5 matrix) through work (row stride matsize, matsize x matsize). 0 or
// 301, 908, 111, 950 after their messages.
int est_get_matrix(const char* name, double* work);
// The stripes of "<mat1>" as get(Cns) builds them for c constraints over k coefficients.
int est_get_cns_stripes(int c, int k);

// True when elements i and j of the stripe lie in the same equation record
// (true when i == j; false for indices out of range or no stripe).
bool est_same_equation(int i, int j, matrix_stripe* stripe);
// The same over "colnames".
bool est_same_equation(int i, int j);
// Equation eq (0-based) of "colnames": its first element and one past its
// last. With at most one equation index 0 gives all elements. 0, or nonzero
// (quietly) when the index names no equation.
int est_eq_range(int eq, int* first, int* end);

// `confirm matrix` and `confirm scalar`: every blank-separated word of the
// rest of ts must name an existing matrix (e(), r(), return() or user; e(b),
// e(V) and e(Cns) also match the internal matrices) or numeric scalar. 0 or
// the pending Break code; 111 with "matrix e(x) not found" (the word's prefix
// form); 6 with "nothing found where matrix name expected" without a word.
int confirm_matrix_names(tok_state* ts);
int confirm_scalar_names(tok_state* ts);

// ---- standard e() posting (est_post.cpp) ----

// The ML statistics: e(wtype), e(wexp), e(N), e(ll_0), e(ll), e(df_m),
// e(df_r)/e(F) or e(chi2), e(chi2type), e(r2_p), e(offset), e(converged).
// df_r -1: none; offset_var 0: none; converged: the maximizer's state.
void est_post_ml_stats(parse_ctx* ctx, int N, int df_m, int df_r, int offset_var, int converged,
                       double ll_0, double ll, double statistic, int wald);
// Replaces e(df_m) and e(chi2); e(chi2type) = "Wald".
void est_post_wald(int df_m, double chi2);
// e(wtype) and e(wexp) when the command was given a weight.
void est_post_weight(parse_ctx* ctx);
// _result(1, 2, 3, 5, 6, 7) from e(N), e(ll), e(df_m), e(df_r), e(chi2) or e(F), e(r2_p).
void est_set_legacy_results();
// e(scorevars) := the names of variables v .. v+n-1 (1-based).
void est_post_scorevars(int v, int n);
// The matrix "s2" (1 x m, current namespace) of variances from an accumulated
// cross-product matrix (stride matsize: [0][0] the sum of weights, row 0 the
// sums, the diagonal the sums of squares): sum(x^2)/W - (sum(x)/W)^2, or
// sum(x^2)/W alone when means is set; negatives become 0. 0, 2000, 950 or 909.
int est_post_s2(const double* xpx, int m, int means);

// ---- regression record and return codes (regress_record.cpp) ----

// Sets the 21 legacy _result() values to missing.
void est_legacy_clear();
// The defaults of a regress_opts (dof -1, constant on, bmat and rssmat from set).
void regress_opts_init(regress_opts* o);
// Creates (or replaces) the "regress" record for k coefficients. 0 or 950.
int est_regress_store(const regress_record* r, int k);
// The variance scale of "VCE" for the current class: the "regress" record's
// mse for classes 1, 2 and 10, else 1. False when a scale is needed and
// there is no "regress" record.
bool est_vce_scale(double* scale);
// The final return code of an estimation: negative -> 2000; 2000 and 2001 ->
// 0 under a by prefix; others unchanged.
int est_rc_filter(int rc);

// ---- model Wald statistic (model_wald.cpp) ----

// The Wald statistic b'V^-b over the coefficients not in exclude (0-based,
// ended by -1) and the rank of that block; V (n x n, stride matsize, lower
// triangle read) must also be stored as "VCE" in the current namespace. b and
// V are modified; *chi2 is missing when fewer coefficients are identified
// than df_expected (-1: as many as the variance identifies, unless some
// coefficient had to be dropped).
void est_vce_invert(int* rank, double* chi2, int df_expected, int n, const int* exclude, double* b,
                    double* V);
