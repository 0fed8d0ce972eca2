// Cross-product accumulation over the sample of the shared parse context:
// weighted sums and cross products of the listed variables, the "(obs=#)"
// note, the optional summary table of means, standard deviations, minima and
// maxima, and the conversion of the sums into covariances or correlations.
//
// The accumulation matrix has a row stride of matsize: [0][0] the sum of
// weights, [i][0] the weighted sum of variable i, [i][j] (i >= j >= 1) the
// weighted cross products (about the means in deviation mode); at the end the
// (k + 1) x (k + 1) block is symmetric.
#pragma once

#include <cstdint>

struct parse_ctx;

// One accumulation request. The cross-product engine owns the record; the
// plain path reads the fields below and sets `ran`.
struct xpx_opts {
    uint8_t marker_mode;   // outcome switch of the sample marking: 3 marks with the outcome code
    uint8_t note;          // print "(obs=#)" before the accumulation's result
    uint8_t use_formats;   // table cells combine the variables' display formats with %9.0g
    uint8_t table;         // print the summary table (and collect minima and maxima)
    uint8_t deviations;    // cross products about the weighted means
    int32_t extra_cols;    // columns the matrix must leave free beyond the k + 1
    uint8_t waive_min;     // skip the minimum-weight check (iweights outside deviation mode)
    uint8_t ran;           // set when the accumulation has run
    double sum_w;          // resulting sum of weights
    // Request and results of the factor-variable-aware engine (kernel/estimation/xpx.h).
    uint8_t plain_values;  // 1: column values read without evaluating time-series operators
    uint8_t plain_path;    // force the plain path even with factor variables (oldbuildraw)
    uint8_t constant;      // vector and score sums: a constant column takes part
    int32_t split;         // two-block sums: columns of the first block (0: one block)
    uint8_t constant2;     // the second block has its own constant column
    int32_t depvar_mode;   // 1 normal; 2 the first value is the outcome marker minus 1
    int32_t marker_var;    // sample-marker variable (nonzero in the sample)
    uint8_t wtype;         // weight type code (WGT_*), 0 unweighted
    int32_t weight_var;    // double variable holding the weights, 0 none
    uint8_t store_weights; // aweights: write the normalised weights back into weight_var
    int32_t group_var;     // absorb: the group variable, 0 none
    int32_t markout_var;   // a further variable whose missing values exclude observations
    uint8_t missing_found; // out: a missing value was met in a sampled observation
    int32_t ngroups;       // out: number of absorbed groups
    uint8_t reuse_marker;  // mark the sample straight into the e(sample) variable "(e)"
};

// After an accumulation into matrix: with note or table set (and text shown)
// "(obs=#)", then with table set the summary table of the listed variables
// (not with iweights or factor variables). 0 or the Break code.
int xpx_note_and_table(parse_ctx* ctx, const xpx_opts* opts, const double* matrix,
                       const float* mins, const float* maxs);
// Allocates the minima and maxima (909 when refused) and runs xpx_summary.
int cmd_display_corr_table(parse_ctx* ctx, xpx_opts* opts, double* matrix);
// Marks the sample, checks room, accumulates, checks the sum of weights,
// prints the note and the table. Return code.
int xpx_summary(parse_ctx* ctx, xpx_opts* opts, double* matrix, float* mins, float* maxs);
// The plain accumulation (no factor variables). use_weights: a weight was
// given; mode: the marker mode; row: k + 1 doubles of work space; errs: the
// companion error terms, (k + 1) rows at the matsize stride. Return code.
int xpx_accum_plain(double* matrix, parse_ctx* ctx, float* mins, float* maxs, int use_weights,
                    int mode, int deviations, double* row, double* errs);
// Accumulates over the command's context ctx with the note on and turns the
// sums into covariances (centred when asked) and, when asked, correlations
// with the standard deviations on the diagonal. Return code.
int xpx_corr_matrix(parse_ctx* ctx, double* matrix, int table_flag, int format_flag,
                    int center_flag, int corr_flag);

// The engine's chooser of the accumulation path (xpx_engine.cpp): the
// factor-variable path for expanded lists, else the plain one.
int xpx_accum_select(double* matrix, xpx_opts* opts, parse_ctx* ctx, double* row, double* errs,
                     float* mins, float* maxs);
