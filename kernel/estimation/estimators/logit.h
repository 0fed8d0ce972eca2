// The built-in binary-outcome maximum-likelihood estimators `_logit` and
// `_probit`: one handler (est_cmd_logit, commands.h, in logit_cmd.cpp) fits a 0/nonzero
// outcome on the regressors with the Newton-Raphson maximizer after the
// sample preparation (perfect predictors, collinearity), optionally with a
// robust or clustered variance and a score variable, posts the results and
// displays them; without a varlist it redisplays the current results.
#pragma once

#include <cstdint>

struct ml_opts;
struct robust_req;

enum {
    BINML_THRESH_PROBIT = 6,   // |xb| above this is completely determined (probit)
    BINML_THRESH_LOGIT = 18    // the same for logit
};

// The fit of a parsed command whose options are in opts (opts->ctx its
// context, the outcome first) and req: operated regressors become work
// variables, the sample is marked and prepared, the model is fitted and
// posted with its rules and means, and *fitted is set. 0, or a return code
// after its message; a by-group without observations gives 0 with *fitted 0.
int binml_run(ml_opts* opts, robust_req* req, int* fitted);

// The fit of the prepared sample of opts->ctx and its posting. b and g hold
// matsize doubles, H matsize x matsize (row stride matsize). req: the robust
// request (its robust flag and score variable), or null. 0 or a return code.
int binml_fit(ml_opts* opts, robust_req* req, double* b, double* g, double* H);

// The evaluators of the maximizer (minus the log likelihood, gradient, Hessian).
int probit_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request);
int logit_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request);


// Writes each sampled observation's score (weighted) into variable v.
int binml_scores(int v, ml_opts* opts, const double* b);

// Header, coefficient table, completely-determined note and, with tabulate,
// the outcome/probability table of the current logit or probit results.
int binml_display(int grouped, int coef, int tabulate, int odds, int alttitle);
