// Per-level drop and exclusion flags of factor variables, the number of
// contrast rows a factor contributes, and the margins design rows: one row
// of weights over the columns of a coefficient stripe such that the row
// times the coefficients is the margin of one level or cell on the linear
// scale.
#pragma once

#include <cstdint>

#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"

// ---- level flags (fv_level_flags.cpp) ----

// Gives the factor variable zeroed drop and exclusion flags for all its
// levels (flags already set are kept). 0, or 950 when memory fails.
int fv_fvar_flags_alloc(fv_fvar* f);
// Whether level j (0-based) carries the drop or the exclusion flag; levels
// without flags carry neither.
bool fv_level_dropped(const fv_fvar* f, int j);
bool fv_level_excluded(const fv_fvar* f, int j);

// Number of rows the factor contributes to a contrast or margins result.
// Level mode: its levels without the exclusion flag. Otherwise by contrast
// code: a, h, hw, p, pw, q, qw the levels before the last, ar, j, jw those
// after the first, g, gw, u all levels, any other code the levels other
// than the base position, each counted only when its drop flag is clear.
// With flag set the level that has no row (the last, the first or the base)
// gets its drop flag first. Fewer than two levels: levels - 1 for the
// directional codes. Negative when flags were needed and memory failed.
int fv_factor_contrast_rows(int flag, fv_fvar* f, int level_mode);

// ---- design rows (fv_margin_row.cpp) ----

// One factor variable of the design stripe while rows are evaluated.
struct fv_factor_slot {
    stripe_fterm* factor;  // the design's record of the factor variable
    int32_t level;         // position of the wanted level in factor->levels, -1 none
    uint8_t in_term;       // the factor belongs to the term being evaluated
};

// Fills every entry of row[0 .. n) that holds the missing value. A
// factor-level column whose factor has an in-term slot gets 1 when its
// level is the slot's level and 0 otherwise (a slot level of -1 matches
// nothing); other factor-level columns get 1/levels, or with asobserved the
// level's sum of weights over the stripe's. An interaction column gets the
// product of its factors' values; any other column 1. Factors are matched
// to slots by operator text and name.
int fv_margin_row(matrix_stripe* design, int n, const fv_factor_slot* slots, int nslots,
                  int asobserved, double* row);
// The same, balanced, with columns that are neither factor-level nor
// interaction columns set to 0. *empty is set to 1 and cleared when the
// row's cell (the column whose factors are exactly the in-term factors, at
// the slots' levels) has a positive sum of weights.
int fv_margin_row_zero(matrix_stripe* design, int n, const fv_factor_slot* slots, int nslots,
                       double* row, int* empty);
// Margins row with empty-cell reweighting: the in-term factors are fixed at
// their slots' levels and every other design factor is balanced over the
// cells that hold observations (fv_stripe_balance), weighted by the joint
// cell frequencies with asobserved. Fills the whole row. *empty is 1 when
// no factor-level or interaction column keeps a weight. 322 after its
// message when asobserved cannot be met (more than 8 factors, or no
// interaction of all of them), 198 for a factor the slots do not list, 950.
int fv_margin_row_reweight(int nslots, matrix_stripe* design, int n, const fv_factor_slot* slots,
                           int asobserved, double* row, int* empty);
