// Survey means, totals and ratios (the _svy command): the estimates for
// every analysis variable and subpopulation and their design-based
// (linearized or jackknife) variance under strata, PSUs and
// finite-population correction, with the simple-random-sampling variance
// beside it.
//
// Estimates are indexed variable-major: variable v (0-based position in the
// varlist) in subpopulation b (1-based) has index v*nby + b - 1. A ratio is
// a pair of neighbouring variables (numerator, denominator); the
// denominators drop out of the final estimates.
//
// Two layers: svy_estimate works on explicit rows (already in design order)
// and touches no global state besides the poll counter; est_cmd_svy reads
// the dataset, marks the sample, sorts it and stores r() and the matrices.
#pragma once

#include <cstdint>
#include <vector>

enum {
    SVY_ERR_MEAN_ZERO_W = 3, // errcode: a mean's subpopulation has a zero weight sum
    SVY_ERR_RATIO_ZERO = 4   // errcode: a ratio's denominator estimate is 0
};

// The sample in design order (sorted by stratum, then PSU, when either is
// given). Group numbers only need to differ between neighbouring rows of
// different groups.
struct svy_rows {
    int64_t n_rows;          // sample observations
    int nvars;               // analysis variables
    const double* x;         // values, row-major: x[row * nvars + v]
    const double* w;         // evaluated weight per row; null: no weights
    const int32_t* sub;      // subpopulation 0..nby per row; null: all in 1
    const int32_t* stratum;  // stratum group number per row; null: no strata
    const int32_t* psu;      // PSU group number per row; null: each row is a unit
    const double* fpc;       // fpc value per row; null: no fpc
};

// The estimator: groups of the varlist and the variance wanted.
struct svy_opts {
    int32_t nby;                         // number of subpopulations (>= 1)
    int32_t mean_first, mean_last;       // varlist positions of the mean group (last < first: none)
    int32_t total_first, total_last;     // the total group
    int32_t ratio_first, ratio_last;     // the ratio group: numerator, denominator pairs
    uint8_t novariance;                  // estimates only
    uint8_t jknife;                      // jackknife variance (weights are multipliers in [0,1])
    uint8_t vsrs;                        // SRS variance wanted
    uint8_t srssubpop;                   // SRS variance within subpopulations
};

// What the computation gives back.
struct svy_out {
    int32_t dim;                  // final number of estimates (denominators removed)
    std::vector<double> b;        // the estimates (dim)
    std::vector<double> v;        // variance, dim x dim row-major (zero under novariance)
    std::vector<double> v_srs;    // SRS variance, dim x dim (with vsrs)
    std::vector<double> n_of;     // per final estimate: its subpopulation's observation count
    std::vector<double> w_of;     // per final estimate: its subpopulation's weight sum
    int32_t errcode;              // 0, SVY_ERR_MEAN_ZERO_W or SVY_ERR_RATIO_ZERO
    int32_t n_strata;             // strata (1 without strata)
    double n_psu;                 // PSUs (observations without PSUs)
    double n_pop;                 // sum of summing weights, or observations
    double n_sub;                 // observations of subpopulation 1
    double w_sub;                 // weight sum of subpopulation 1
};

// The estimates and their variances. Prints its message and returns 460
// or 462 for design problems, 909, or the Break code; 0 otherwise.
// Weights must already be checked (pweights >= 0, jackknife in [0,1]).
int svy_estimate(const svy_rows* rows, const svy_opts* opts, svy_out* out);
