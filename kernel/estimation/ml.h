// The built-in Newton-Raphson maximizer of the kernel's maximum-likelihood
// estimators (logit, probit, censored regression and the estimators of the
// other subsystems).
//
// An estimator fills an ml_opts record (its command reads the common options
// through ml_opts_parse, est_options_cmd.h), supplies starting values and an evaluator that returns the
// criterion f = minus the log likelihood with its gradient and Hessian, and
// calls ml_maximize. The maximizer takes Newton steps on f, halves steps that
// make f worse, tests convergence on the coefficients, the criterion and the
// scaled gradient, prints the iteration log and leaves the inverse Hessian in
// the caller's matrix. After the fit the estimator keeps the whole record as
// the state record "probit" (ml_record_save), which prediction and replay
// read back (ml_record_load).
//
// Matrices are dense work arrays with row stride matsize (g_set.matsize).
#pragma once

#include <cstdint>

struct parse_ctx;

// Convergence states of ml_opts.state.
enum {
    ML_STATE_ITERATING = 0,   // not converged (only while iterating)
    ML_STATE_COEF = 1,        // coefficient change met tolerance (and the scaled gradient)
    ML_STATE_CRIT = 2,        // criterion change met ltolerance, f = 0, or 50 halvings
    ML_STATE_MAXITER = 3,     // the iteration limit was reached
    ML_STATE_RIDGED = 4       // the final Hessian could only be inverted after ridging
};

// Requests of an evaluation.
enum {
    ML_REQ_F = 0,       // the criterion only
    ML_REQ_UPPER = 1,   // f, g and H; the evaluator fills the upper triangle of H
    ML_REQ_FULL = 2     // f, g and H; H is zeroed whole first
};

enum {
    ML_CRITTYPE_MAX = 32,         // longest criterion label
    ML_DEPOP_BYTES = 53,          // time-series operator text of the dependent variable
    ML_MAXITER_LIMIT = 16000,     // largest iterate()
    ML_MAX_HALVINGS = 50,         // halvings allowed in one iteration
};

// Defaults of the common options.
constexpr double ML_TOLERANCE_DEFAULT = 1e-4;    // tolerance()
constexpr double ML_LTOLERANCE_DEFAULT = 0;      // ltolerance()
constexpr double ML_NRTOLERANCE_DEFAULT = 1e-5;  // nrtolerance()
constexpr char ML_CRITTYPE_DEFAULT[] = "log likelihood";  // crittype()

// Estimator codes of ml_opts.kind (the estimation-kind codes of the results).
enum {
    ML_KIND_PROBIT = 3, ML_KIND_LOGIT = 4, ML_KIND_TOBIT = 8, ML_KIND_CNREG = 9,
    ML_KIND_PROBIT_NOCHECK = 21, ML_KIND_LOGIT_NOCHECK = 22
};

// One estimation's options and results; copied whole into the "probit" record.
struct ml_opts {
    double ll;                 // final log likelihood (written by ml_maximize), missing when undefined
    double ll_0;               // constant-only log likelihood; missing when not computed
    double tolerance;          // coefficient tolerance
    double ltolerance;         // criterion tolerance
    double nrtolerance;        // scaled-gradient tolerance; -1 switches the test off
    double depvar_mean;        // mean of the dependent variable over the sample
    double depvar_sd;          // its standard deviation (divisor N); missing when the variance is negative
    double n_pos;              // sum of weights of observations with a nonzero dependent variable
    double n_neg;              // sum of weights of the others
    double wtab[2][2];         // weighted counts by outcome (0, 1) and predicted sign (< 0, >= 0)
    double wperfect[2];        // weighted counts skipped as completely determined, by predicted sign
    int32_t tab[2][2];         // unweighted counts in the layout of wtab
    int32_t n_cdf;             // completely determined failures
    int32_t n_cds;             // completely determined successes
    int32_t N;                 // number of observations (rounded sum of weights)
    int32_t offset;            // variable number of the offset variable, 0 for none
    int32_t k;                 // number of regressors without the constant
    int32_t n;                 // number of parameters: length of b and g, order of H
    int32_t n_outcomes;        // number of outcome categories (multinomial estimators)
    int32_t n_aux;             // ancillary parameters after the coefficients
    int32_t maxiter;           // iteration limit
    int32_t iter;              // iterations done (written by ml_maximize)
    int32_t kind;              // estimator code (ML_KIND_*)
    uint8_t cons;              // the model has a constant (last coefficient)
    uint8_t collinear;         // 1 keeps collinear regressors
    uint8_t trace;             // print the coefficients with every iteration line
    uint8_t weighted;          // weights were given
    uint8_t nonfreq_weights;   // weights were given and are not frequency weights
    uint8_t tolerance_given;   // tolerance() was specified
    uint8_t ltolerance_given;  // ltolerance() was specified
    uint8_t log;               // print the iteration log
    uint8_t stop_at_zero;      // a criterion of exactly 0 counts as converged
    uint8_t state;             // convergence state (ML_STATE_*), written by ml_maximize
    char depname[33];          // name of the dependent variable
    char depop[ML_DEPOP_BYTES];  // its time-series operator text ("L."), empty when none
    char crittype[ML_CRITTYPE_MAX + 1];  // label of the criterion in the log and e(crittype)
    uint8_t crittype_given;    // crittype() was specified
    parse_ctx* ctx;            // the command's context (sample range, variables, weights); meaningless in the saved copy
    void* extra;               // estimator data for the evaluator; meaningless in the saved copy
};

// The evaluator: stores in *f the criterion (minus the log likelihood) at the
// n parameters b, or the missing value when it is undefined; with request
// nonzero also the gradient of f in g and its Hessian in H (rows matsize
// apart, both triangles). Returns 0 or a return code (the pending Break code
// when Break was pressed), which stops the maximizer at once.
typedef int (*ml_evaluator)(ml_opts* opts, const double* b, double* f, double* g, double* H,
                            int request);

// Clears the record and sets the defaults: missing ll, ll_0 and dependent
// statistics, the default tolerances, the maxiter setting, "log likelihood".
void ml_opts_init(ml_opts* opts);

// 0 when 0 <= value <= 0.1 (and then sets *given when given is not null);
// else prints "<name> must be between 0 and .1" in the error class and
// returns 198.
int ml_tolerance_check(const char* name, double value, uint8_t* given);

// With robust set, replaces the criterion label by "log pseudolikelihood".
void ml_crittype_robust(char* crittype, int robust);

// Start of every evaluation: f = 0; clears tab, n_cdf, n_cds and, when
// weighted, wtab and wperfect; with request nonzero clears g[0..n-1] and the
// upper triangle of H (the whole n x n block for request 2).
void ml_eval_begin(ml_opts* opts, double* f, int request, double* H, double* g);

// Copies the upper triangle of H into the lower one; returns the pending
// Break code (0 normally).
int ml_hessian_symmetrize(const ml_opts* opts, double* H);

// Maximizes the log likelihood from the starting values in b (receiving the
// estimates). mode nonzero inverts the Hessian by the plain sweep, 0 by the
// ridging inversion. On return H holds the inverse Hessian of f and g the
// gradient at the last evaluated point; ll, iter and state are written.
// 0 (or the pending Break code), 430 when no step improved the criterion or it
// became missing, 908 when n exceeds matsize, 909 when the work vectors cannot
// be had, or the evaluator's or inversion's code.
int ml_maximize(int mode, ml_opts* opts, ml_evaluator eval, double* b, double* g, double* H);

// The state record "probit": replaces it by a copy of opts (named object of
// the estimation-internals kind, value word n, short tags 3 and -1). 0, or
// 950 when memory is short.
int ml_record_save(const ml_opts* opts);
// Copies the state record back into opts: true when it exists.
bool ml_record_load(ml_opts* opts);
