// Cross-product accumulation over the sample of a parsed varlist.
//
// One engine accumulates weighted sums and weighted cross products of the
// columns of a varlist: plain variables, variables under time-series
// operators, the level columns of factor variables and the columns of
// interactions. A factor term or an interaction with factor parts is a group
// of level columns of which at most one is active at an observation, so only
// that column is visited. Sums of weights and first moments are added with
// compensation; cross products are not.
//
// The request record is xpx_opts (kernel/interp/xpsum.h): the caller zero-fills
// it, sets the request fields and reads the results afterwards.
//
// The bordered moment matrix M (row stride matsize) has the constant at index
// 0: M[0][0] the sum of weights, M[i][0] = M[0][i] the weighted sum of column
// i - 1, and M[i][j] the cross product of columns i - 1 and j - 1 (raw, about
// the means, or about absorbed group means).
#pragma once

#include <cstdint>

#include "kernel/estimation/xpsum.h"

struct parse_ctx;

enum {
    XPX_DEPVAR_NORMAL = 1,  // depvar_mode: the first column is read as any other
    XPX_DEPVAR_OUTCOME = 2  // depvar_mode: the first column is the outcome marker minus 1
};

// ---- moments ----

// The chooser: the plain path (the interpreter's moments routine) when
// plain_path is set or when there is no absorb variable and the varlist has
// no factor terms; otherwise the sample marker, weight type and weight
// variable of the last sample marking go into opts and xpx_moments runs.
// row and errs are the plain path's work vectors; mins and maxs k + 1 floats
// or null. Return code.
int xpx_accum_select(double* matrix, xpx_opts* opts, parse_ctx* ctx, double* row, double* errs,
                     float* mins, float* maxs);
// The factor-variable-aware moments: fills rows and columns 0..k of M (k the
// varlist's column count), with deviations from the means (deviations), from
// the means of the groups of group_var (absorption; ngroups set), and the
// minima and maxima when both arrays are given and minmax (table) is set.
// 459 after its message on a missing value in the sample; sum_w 0 and M zero
// when the total weight is 0. Return code.
int xpx_moments(xpx_opts* opts, parse_ctx* ctx, double* m, float* maxs, float* mins);
// Marks the sample of ctx (range, if, the varlist, weights, the absorb
// variable and markout_var), expands factor variables over it, checks the
// column count against matsize (908) and accumulates M through the chooser.
// sum_w is M[0][0]. 2000 without a message when it is not positive.
int xpx_compute(parse_ctx* ctx, xpx_opts* opts, double* m);

// ---- vector sums ----

// y'X over the marked sample (marker_var, weights from the parse context's
// weight expression) with y the varlist's first column: out receives the
// sums of columns 1..k-1 at positions 0..k-2, then with constant the sum of
// the weighted y. sum_w becomes N under aweights (the sums rescaled by the
// mean weight), else the sum of weights; ctx->sample_count is N. 459 after
// its message on a missing value. Return code.
int xpx_accum(xpx_opts* opts, parse_ctx* ctx, double* out);

// ---- score sums (ml commands and the Vima optimizer) ----
// The ml entries take the sample from the 1-byte marker_var and the
// context's if-condition, and the factor of each observation from the weights
// of weight_var (or 1) times the context's =exp. Their varlists hold a _cons
// column at the end of each equation whose constant is in use: it is not
// evaluated and its entries come from constant and constant2. The Vima
// entries take the caller's N observations (N in ctx->sample_count) and
// factors, their varlists hold no _cons column, and constant and constant2
// add one column after their block; skip_missing skips observations with a
// missing value instead of stopping. A missing value sets missing_found and
// returns 0 with the output as far as computed. Return codes: 909, Break.

// Σ f x over the k columns, Σ f at the last (constant) position; sum_w the
// sum of the weights.
int xpx_vecsum(xpx_opts* opts, parse_ctx* ctx, double* out);
// The same over the caller's sample: k + constant entries; sum_w Σ values.
int xpx_vecsum_vima(parse_ctx* ctx, xpx_opts* opts, const int64_t* obs, const double* values,
                    int skip_missing, double* out);
// Σ f x x' (k x k, stride matsize, symmetric); with constant the last row
// holds the column sums and Σ f. sum_w Σ f.
int xpx_matsum(xpx_opts* opts, parse_ctx* ctx, double* out);
// Between two equations (split columns first): split x (k - split), stride
// matsize, not mirrored; one equation when split is 0.
int xpx_matsum2(xpx_opts* opts, parse_ctx* ctx, double* out);
// The Vima forms: (k + constant) square with stride k + constant; and
// split rows (the first block's columns and its constant) by
// k - split + constant + constant2 columns with that stride.
int xpx_matsum_xx(parse_ctx* ctx, xpx_opts* opts, const int64_t* obs, const double* values,
                  int skip_missing, double* out);
int xpx_matsum_xy(parse_ctx* ctx, xpx_opts* opts, const int64_t* obs, const double* values,
                  int skip_missing, double* out);
