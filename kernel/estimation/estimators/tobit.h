// Censored normal regression: `_tobit` (fixed lower and upper limits) and
// `_cnreg` (a censoring variable) fit a linear model with normal errors of
// one scale sigma by maximum likelihood when some observations of the
// dependent variable are only known to lie below or above a censoring
// point. One handler (est_cmd_tobit, commands.h) serves both commands.
//
// The parameters are the regressors' coefficients in varlist order, the
// constant, then sigma last. After a fit the limits record is kept as the
// estimation-internal named object "tobit" beside the "probit" record of
// the maximizer options.
#pragma once

#include <cstdint>

struct ml_opts;
struct parse_ctx;

// Classes of an observation.
enum { TOBIT_LEFT = 0, TOBIT_UNCENSORED = 1, TOBIT_RIGHT = 2 };


// The censoring of one fit; kept after it as the named object "tobit".
#pragma pack(push, 1)
struct tobit_limits {
    double upper;        // upper limit; missing until given or filled in
    double lower;        // lower limit; missing until given or filled in
    double counts[3];    // sums of weights (observations under aweights) of each class
    int32_t censor_var;  // variable of censored(), 0 for _tobit
    uint8_t upper_given; // ul was given
    uint8_t lower_given; // ll was given
};
#pragma pack(pop)

// The fit of the command's context opts->ctx and its posting. 0 or a
// return code.
int tobit_fit(tobit_limits* lim, ml_opts* opts);
// Fills in the defaulted limits from the sample's minimum and maximum and
// checks that some observation is uncensored (2000 after the note).
int tobit_censor_setup(parse_ctx* ctx, tobit_limits* lim);
// Class of an observation with dependent value y at obs.
int tobit_classify(double y, int64_t obs, const tobit_limits* lim);
// Starting values, constant-only fit, full fit and the stored results.
int tobit_ml(ml_opts* opts, tobit_limits* lim);
// Line searches on the constant and sigma of the constant-only model b = (b0, sigma).
int tobit_start_search(ml_opts* opts, double* b, double* g, double* H);
// The evaluator of the maximizer: minus the log likelihood, gradient and Hessian.
int tobit_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request);

// The log likelihood lnL of one observation of class cls at the standard
// score z, with B and A, the first and second derivative factors (see the
// gradient formulas of tobit_obs). 0 when the observation adds nothing.
int tobit_terms(int cls, double z, double* lnL, double* B, double* A);

// Header, coefficient table and observation summary of the current results.
// 0, 430 after a fit that did not converge, or an error.
int tobit_display(tobit_limits* lim, ml_opts* opts, int coef);
// One line of the observation summary (nothing when the class is empty).
void tobit_obs_summary(const tobit_limits* lim, int kind, int cls, const char* depname,
                       int* first);
