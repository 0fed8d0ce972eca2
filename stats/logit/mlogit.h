// Multinomial logistic regression: the outcome coding, the likelihood with
// its gradient and Hessian, the fit and the posting (`_mlogit`).
//
// Coefficients come in one block per non-base outcome, in ascending order of
// outcome value with the base left out; a block holds the covariates in
// varlist order and then the constant, h coefficients in all.
#pragma once

#include <cstdint>
#include <vector>

struct ml_opts;
struct parse_ctx;

enum {
    MLOGIT_KIND = 10,          // estimation kind of multinomial results
    MLOGIT_MAX_OUTCOMES = 50,  // distinct outcome values an estimation allows
};

// The estimation record kept as the estimation object "mlogit".
#pragma pack(push, 1)
struct mlogit_state {
    double base_value;                       // base value asked for, missing when none
    double values[MLOGIT_MAX_OUTCOMES];      // outcome values, ascending
    double counts[MLOGIT_MAX_OUTCOMES];      // their weighted counts
    int32_t base_index;                      // base index (0-based)
    int32_t n_outcomes;                      // number of outcomes
};
#pragma pack(pop)

// The sample of one fit.
struct mlogit_model {
    int n = 0;                 // observations
    int p = 0;                 // covariates
    int cons = 1;              // a constant ends every block
    int m = 0;                 // outcomes
    int base = 0;              // index of the base outcome (0-based, ascending order)
    std::vector<double> x;     // n x p covariates, row-major
    std::vector<double> w;     // weights (empty: 1)
    std::vector<int32_t> y;    // outcome index of each observation
    std::vector<int64_t> obs;  // dataset observation of each (empty in tests)
};

// The outcome values of a sample (ascending) with their weighted counts.
struct mlogit_outcomes {
    std::vector<double> values;  // distinct values, ascending
    std::vector<double> counts;  // weighted count of each
    int base = 0;                // base index
};

// Adds one observation's outcome y with weight w: 0, or 149 when it would be
// a value beyond the limit (limit distinct values allowed).
int mlogit_outcome_add(mlogit_outcomes* o, double y, double w, int limit);
// The base: the given value's index (-1 when it is not an outcome), or with
// no value given (missing) the most frequent outcome, the lower on ties.
int mlogit_base(const mlogit_outcomes* o, double given);

// Minus the log likelihood at b (k = h (m - 1) coefficients) into *f,
// missing when some linear predictor exceeds 709 or an observed outcome's
// probability is not positive; with deriv its gradient g and Hessian H (row
// stride, both triangles). 0 or the Break code.
int mlogit_lnf(const mlogit_model* d, const double* b, double* f, double* g, double* H, int stride, int deriv);

// The scores 1{y = outcome of equation q} - P(outcome of equation q) of
// observation t at b into s (m - 1 values); when some exp() overflows the
// equation with the largest predictor takes probability 1.
void mlogit_obs_scores(const mlogit_model* d, const double* b, int t, double* s);

// What the command asks beyond the fit: robust variance, clusters and score
// variables.
struct mlogit_extras {
    int robust = 0;         // robust variance from the scores
    int cluster_var = 0;    // cluster() variable, 0 none
    const char* score_text = nullptr;  // score() text: stub* or m - 1 names, null none
    const char* cns_text = nullptr;    // constraints() numlist, null or empty none
};

// Fits the model of ctx (marked sample, collinear covariates dropped) and
// posts the results. base_given: the requested base value or missing.
// 0 or a return code (negative: 2000 after its message).
int mlogit_fit(parse_ctx* ctx, ml_opts* opts, double base_given, const mlogit_extras* ex);

// Header, coefficient table and base-outcome line of the current results.
// 0, 301 after other results, or the Break code.
int mlogit_display(int rrr);
