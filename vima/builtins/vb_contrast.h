// Contrast matrices over the levels of one factor (vb_contrast_kernels.cpp):
// one column per level, one row per contrast, row r holding the coefficients
// that combine the level means. contrastmat() calls them through
// contrast_dispatch; the contrast and margins builders call each kernel with
// a factor's own masks and weights.
//
// Common arguments: n levels numbered 0 ... n-1 in sorted order; omit (null
// or n bytes) removes the row of each marked level, which keeps its column;
// empty (null or n bytes) marks levels without data, which take no part and
// turn the rows that need them into zero rows; weights (null or n doubles)
// for the weighted forms; base the position of the base level, -1 for none.
// The new rows x n real matrix is returned through *out. Kernels return 0,
// 950 when the matrix cannot be created, 322 "invalid contrast" or 9999 for
// inconsistent arguments, after printing their message; on failure *out
// stays null.
#pragma once

#include <cstdint>

#include "vima/vm/value.h"

// Contrast codes; the even codes 4 ... 12 are the weighted forms.
enum {
    CONTRAST_A = 1,     // each level minus the next
    CONTRAST_AR = 2,    // each level minus the previous
    CONTRAST_G = 3,     // each level minus the grand mean
    CONTRAST_GW = 4,
    CONTRAST_H = 5,     // each level minus the mean of the following ones
    CONTRAST_HW = 6,
    CONTRAST_J = 7,     // each level minus the mean of the preceding ones
    CONTRAST_JW = 8,
    CONTRAST_P = 9,     // orthogonal polynomials in the level values
    CONTRAST_PW = 10,
    CONTRAST_Q = 11,    // orthogonal polynomials in the level order
    CONTRAST_QW = 12,
    CONTRAST_R = 13,    // each level minus the base level
    CONTRAST_U = 14     // user-defined
};

// A new rows x cols real matrix of zeros in *out: 0, or 950 (*out null).
int contrast_zero_matrix(value_object** out, int rows, int cols);

// The code of contrast letters ("a", "ar", "gw", "R" ...): 0 and *code, or 1
// when the text names no contrast. A w suffix leaves the odd code: the
// presence of weights decides the weighting.
int contrast_code_parse(const char* text, int* code);

// Rows of a contrast over n levels: n less the omitted levels, less one when
// drop_one and the base level (n - 1 for the kernels without a base) keeps
// its row. A positive count, or -322 / -9999 after the message.
int contrast_row_total(int n, int drop_one, const uint8_t* omit, int base);

// Whether weights cannot be used: n <= 0, a missing weight, or all zero.
bool contrast_weights_unusable(int n, const double* weights);

// One identity row per level not omitted; base is only validated.
int contrast_identity(value_object** out, int n, const uint8_t* omit, int base);
int contrast_adjacent(value_object** out, int n, const uint8_t* omit, const uint8_t* empty);
int contrast_reverse_adjacent(value_object** out, int n, const uint8_t* omit, const uint8_t* empty);
// Rows for the levels not omitted; base is only validated.
int contrast_grand_mean(value_object** out, int n, const uint8_t* omit, const double* weights,
                        const uint8_t* empty, int base);
int contrast_helmert(value_object** out, int n, const uint8_t* omit, const double* weights,
                     const uint8_t* empty);
int contrast_reverse_helmert(value_object** out, int n, const uint8_t* omit, const double* weights,
                             const uint8_t* empty);
// Orthonormal polynomials in the level values (levels null: 1, 2, 3 ...).
int contrast_polynomial(value_object** out, int n, const int* levels, const uint8_t* omit,
                        const double* weights, const uint8_t* empty);
int contrast_polynomial_qw(value_object** out, int n, const uint8_t* omit, const double* weights,
                           const uint8_t* empty);
int contrast_reference(value_object** out, int n, const uint8_t* omit, const uint8_t* empty, int base);

// The dispatcher of contrastmat(): code from contrast_code_parse, levels the
// real vector of level values or null, weights null or n doubles. A code of
// the kernels, or 1 with 3300 / 3900 already in the VM error slot.
int contrast_dispatch(value_object** out, int code, int n, value_object* levels,
                      const double* weights, const uint8_t* empty, int base);

// ---- term-level pieces of the contrast and margins builders
// (vb_contrast_terms.cpp) ----

struct fv_varlist;

// The '/' group codes of the contrast list's terms, repeated for each of
// the blocks (blocks * terms entries): all 0 without '/'; a term followed by
// '/' gives the code 2 + its position to itself and the ungrouped terms
// before it (0 for the last term); an ungrouped term standing alone before
// the next '/' gets -1.
void contrast_term_groups(double* result, int blocks, const fv_varlist* spec);

// The Kronecker product of k factor contrast matrices, the first outermost
// (the last factor's rows and columns vary fastest). When the first element
// of any factor's matrix is missing, every element of the product is.
// 0, or 950.
int contrast_kronecker(value_object** out, value_object* const* mats, int k);

// Effect grouping of the n contrast rows of a term over k factor positions
// with rows[i] contrasts each: 1 at (row, e) when the digits of the row at
// the operated positions (radices rows[], last position fastest) form e; a
// column of ones when no position is operated. 0, or 950.
int contrast_effect_matrix(value_object** out, int n, const int* rows, const uint8_t* operated, int k);

// Pairwise comparisons of L levels: against the level at position base (one
// row per other level: level minus base), or every pair (k, l), k < l, in
// order (level l minus level k). 322 with its messages when L < 2, 908 when
// the pairs exceed matsize, 950, or a code of the reference kernel.
int contrast_pairwise_matrix(value_object** out, int levels, int against_base, int base, int matsize);

struct fv_fvar;
struct fv_iterm;

// The user-defined contrasts of a factor (u.A): one row per vector over the
// factor's levels, missing trailing elements 0. 503 with its message when
// there are more vectors than levels or a vector longer than the levels;
// 950.
int contrast_user_matrix(const fv_fvar* f, value_object** out);
// The same for the user contrasts of the interaction group that starts at
// factor position `position`, over the cells of the group's factors.
int contrast_user_interaction_matrix(int position, value_object** out, const fv_iterm* it);
