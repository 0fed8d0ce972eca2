// Design-based (linearized) robust variance: the design record, the variance
// kernels for strata, PSUs, finite-population corrections and subpopulations,
// and the _ROBUST command that replaces the variance of the current
// estimation results (or of a user matrix) by it.
//
// The variance is V = D M D: D the input variance, M the variance of the
// estimated score totals. z_i, the score vector of observation i, walks the
// equations in order and within equation e its covariate positions:
// z_i[p] = s_e(i) x_p(i).
//
// Two layers:
//  - design_meat / design_finish / design_sandwich work on explicit inputs
//    (rows already in design order, their weights, group numbers, fpc values,
//    subpopulation marks and a callback that fills z_i), and touch no global
//    state besides the poll counter;
//  - robust_design_compute and _ROBUST read the dataset, the
//    matrix store and the current results and call the first layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/parse_ctx.h"

enum {
    DESIGN_MAX_SCORES = 200,   // score variables of the command (equation-range pairs)
    DESIGN_NS_EST = 5,         // input variance in the estimation internals ("VCE")
    DESIGN_NS_USER = 9,        // input variance is a user matrix
};

// ---- explicit-input layer ----

// The sample of one computation, in design order: sorted by stratum, then
// PSU, when either is given. Group numbers only need to differ between
// neighbouring rows of different groups.
struct design_rows {
    int64_t n_rows;           // rows of the sample
    int dim;                  // length of z
    const double* w;          // weight of each row; null: 1
    const uint8_t* d;         // 1 for a member of the subpopulation; null: all rows
    const int32_t* stratum;   // stratum group number per row; null: no strata
    const int32_t* psu;       // PSU group number per row; null: each row is its own PSU
    const double* fpc;        // fpc value per row; null: no fpc
    // Fills z (dim doubles) for a row; a nonzero return (Break) ends the computation.
    int (*fill_z)(void* ctx, int64_t row, double* z);
    void* z_ctx;              // first argument of fill_z
};

// What the kernels need besides the rows.
struct design_opts {
    int minus;          // k of the small-sample multiplier (>= 0)
    uint8_t fweights;   // weights are frequency weights
    uint8_t aweights;   // weights are analytic weights
    uint8_t weighted;   // any weights were given
    uint8_t fatal;      // design problems are errors (else the variance becomes zero)
    uint8_t psu_word;   // messages say "PSU" (1) or "cluster" (0)
    uint8_t vsrs;       // accumulate the SRS sums too
    uint8_t srssubpop;  // SRS variance within the subpopulation (with has_subpop)
    uint8_t has_subpop; // a subpopulation variable was given
    uint8_t has_fpc;    // an fpc variable was given
    double n;           // observations, or the sum of frequency weights
    double sum_w;       // sum of weights over the sample
    double sum_wsub;    // sum of weights over the subpopulation
    double n_sub;       // observations of the subpopulation
};

// Counts the kernels report.
struct design_counts {
    double n_clust;     // PSUs (observations without PSUs)
    int32_t n_strata;   // strata (1 without strata)
};

// The meat: the lower triangle (diagonal included) of the work array v
// (dim x dim, row stride) receives M; with vsrs its strict upper triangle and
// srs_diag (dim doubles) receive the unscaled SRS sums. Prints its message and
// returns 460, 461 or 462 for design problems (with fatal), 909, or the
// Break code; 0 with the counts otherwise.
int design_meat(const design_rows* rows, const design_opts* opts, double* v, int stride,
                double* srs_diag, design_counts* counts);

// Completes the meat in place: aweight scaling of M (463 with its message
// when sum_w is 0), and with vsrs the scaled SRS sums moved into srs (dim x
// dim, full symmetric, same stride); M is mirrored into the upper triangle.
int design_finish(const design_opts* opts, int dim, double* v, int stride, const double* srs_diag,
                  double* srs);

// out = D m D for dim x dim matrices of one stride; out must not alias d or m.
// Returns the Break code.
int design_sandwich(const double* d, const double* m, double* out, int dim, int stride);

// ---- the design record ----

// One equation's first and last covariate-list position.
struct design_range {
    int32_t first;  // first position
    int32_t last;   // last position
};

// One covariate-list position read from the column stripe when it carries
// operators or factor-variable terms: the product of its parts.
struct design_part {
    int32_t var;        // variable number, 0 for the constant
    int32_t has_op;     // the part carries time-series operators
    int32_t factor;     // 1: a level indicator (value == level), 0: the value itself
    int32_t level;      // the level value of a factor part
    tsop_rec rec;       // the operator record when has_op
};
struct design_column {
    int32_t nparts;                 // parts multiplied together; 0 gives the value 0
    design_part parts[16];          // factor parts first, then continuous parts
};

struct robust_design {
    parse_ctx* ctx;          // the command's context: observation range, if-condition and weights
    int32_t n_scores;        // number of score variables = number of equations
    int32_t n_cols;          // number of covariate-list positions
    int32_t dim;             // dimension of the variance matrix
    int32_t input_kind;      // namespace of the input variance: 5 or 9
    int32_t list_var;        // 4-byte variable: sample marker or list of sample observations
    int32_t n_obs;           // observations in the list
    int32_t minus;           // minus() value
    int32_t weight_var;      // double variable holding each used observation's weight, or 0
    int32_t weight_type;     // weight type code (WGT_*), 0 without weights
    int32_t strata_var;      // strata variable or 0
    int32_t psu_var;         // PSU (cluster) variable or 0
    int32_t fpc_var;         // finite-population-correction variable or 0
    int32_t subpop_var;      // subpopulation variable or 0
    int32_t n_sub;           // observations with a nonzero subpopulation value
    int32_t n_strata;        // number of strata (out)
    int32_t* score_vars;     // the score variables, one per equation
    design_range* eq_ranges; // per equation the first and last covariate position
    int32_t* covariates;     // per covariate position its variable, 0 for the constant
    design_column* fv_list;  // per covariate position its operated or factor-variable form
    uint8_t fv_mode;         // covariate values come from fv_list
    double n;                // number of observations, or the sum of frequency weights
    double n_clust;          // number of PSUs (out)
    double sum_w;            // sum of weights over the sample
    double sum_wsub;         // sum of weights over the subpopulation
    uint8_t sort_may_skip;   // the list is in observation order: sorting may be skipped
    uint8_t fatal;           // design problems are errors (else the variance becomes zero)
    uint8_t srssubpop;       // the SRS variance is computed within the subpopulation
    uint8_t psu_word;        // messages say "PSU" (1) or "cluster" (0)
    uint8_t vsrs;            // an SRS variance is wanted
    uint8_t zeroweight;      // observations with zero weight stay in the sample
    const char* input_name;  // name of the input variance matrix
    const char* vsrs_name;   // name of the SRS-variance matrix to create
};

// The design variance of the record into v (dim x dim, row stride matsize),
// with the input variance read from input_kind/input_name, and the finish
// step (the estimation "VCE" or the user matrix replaced). Return code.
int robust_design_compute(robust_design* design, double* v);

// ---- shared by the files of this module ----

// The value of a stripe column at an observation (missing propagates).
double design_column_value(const design_column* col, int64_t obs);
// The command's sample marking: fills the list variable (created here) and
// obs with the sample of the design's context and variables, with the
// counts and weights of the record. 0 or a return code.
int design_mark_sample(robust_design* design, std::vector<int64_t>* obs);
// e(vcetype) "Robust", the cluster items dropped, and with a PSU variable
// e(clustvar) and e(N_clust). 0 or 950.
int design_post_vce_items(const robust_design* design);

// Whether variable v (1-based) of the dataset in memory is a string variable.
bool design_is_string_var(int v);

// The group-change detector of the design passes: the last value seen of one
// strata, PSU or cluster variable.
struct design_group_slot {
    int var = 0;       // variable (1-based)
    bool str = false;  // it is a string variable
    std::string text;  // last string value seen
    double num = 0;    // last numeric value seen
    // Starts at observation obs.
    void init(int v, int64_t obs);
    // Stores the observation's value when it differs: true then.
    bool changed(int64_t obs);
};
