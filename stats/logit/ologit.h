// Ordered logit and probit (`_ologit`, `_oprobit`): the likelihood of an
// ordered outcome with cut points, the fit from the proportions of the
// outcome categories, the posted results and their display.
//
// Coefficients: the covariates in varlist order, then the K - 1 cut points.
// Pr(y = v_j) = F(cut_j - xb) - F(cut_{j-1} - xb), cut_0 = -inf, cut_K = +inf.
#pragma once

#include <cstdint>
#include <vector>

struct ml_opts;
struct parse_ctx;

enum {
    OLOGIT_KIND = 14,            // estimation kind of ordered logit results
    OPROBIT_KIND = 13,           // estimation kind of ordered probit results
    OLOGIT_MAX_OUTCOMES = 50,    // categories an estimation allows
};

// The estimation record kept as the estimation object "oprobit".
#pragma pack(push, 1)
struct ologit_state {
    double values[OLOGIT_MAX_OUTCOMES];  // category values, ascending
    double props[OLOGIT_MAX_OUTCOMES];   // weighted proportions
    int32_t n_cat;                       // number of categories K
};
#pragma pack(pop)

// The sample of one fit.
struct ologit_model {
    int n = 0;                  // observations
    int p = 0;                  // covariates
    int K = 0;                  // categories
    int logit = 1;              // logistic (1) or normal (0) distribution
    std::vector<double> x;      // n x p covariates, row-major
    std::vector<double> w;      // weights (empty: 1)
    std::vector<double> off;    // offsets (empty: none)
    std::vector<int32_t> y;     // category index 0 .. K - 1 of each observation
};

// Minus the log likelihood at b (p coefficients, K - 1 cuts) into *f:
// missing when the cuts are out of order or an observed category has no
// probability; with deriv its gradient g and Hessian H (row stride, both
// triangles). *n_cd receives the observations whose probability exceeds
// 0.999999. 0 or the Break code.
int ologit_lnf(const ologit_model* d, const double* b, double* f, double* g, double* H, int stride, int deriv,
               int* n_cd);

// The cut points of the model without covariates from the category
// proportions props (K of them): K - 1 values.
std::vector<double> ologit_null_cuts(const std::vector<double>& props, int logit);

// What the command asks beyond the fit: robust variance, clusters and score
// variables.
struct ologit_extras {
    int robust = 0;                    // robust variance from the scores
    int cluster_var = 0;               // cluster variable (0 none)
    const char* score_text = nullptr;  // score() text: stub* or K names, null none
};

// The K scores of observation t at b: s[0] = d ln p / d xb (minus the sum of
// the cut scores), s[i] = d ln p / d cut_i for i = 1 .. K - 1.
void ologit_obs_scores(const ologit_model* d, const double* b, int t, double* s);

// Fits the ordered model of ctx (marked sample, collinear covariates
// dropped) and posts the results. 0 or a return code.
int ologit_fit(parse_ctx* ctx, ml_opts* opts, int logit, const ologit_extras* ex);

// Header, coefficient table with the cut points, the completely-determined
// note and (table) the probability table. 0, 430 when the fit did not
// converge, or the Break code.
int ologit_display(int coef, int table, int odds);
