// The numerical core of the repeated-measures corrections: orthonormal
// contrast rows over the cells of one subject for a within-subject effect,
// the contrasted covariance M S M', and Box's, the Greenhouse-Geisser and
// the Huynh-Feldt epsilons from it. Inputs are plain arrays; the caller
// reads them from the dataset and the design.
#pragma once

#include <cstdint>
#include <vector>

// The three corrections of one within-subject term; MISSING_DOT where a
// correction is not defined.
struct rm_epsilon {
    double box;  // 1 / df of the term
    double gg;   // Greenhouse-Geisser
    double hf;   // Huynh-Feldt (kept above 1)
};

// First position of the first subject (a run of equal subject numbers in
// subj[0..n-1], sorted) with exactly F observations; -1 when none has.
int64_t rm_reference_subject(const int* subj, int64_t n, int F);

// Helmert rows of one variable over F cells (values[c] its value in cell c):
// row d-1 compares level d with the mean of the lower levels: -(n_0 + ... +
// n_(d-1)) where the value is level d, n_d below it, 0 above it. Appends the
// rows (F columns each) to rows; returns their number (levels - 1).
int rm_helmert_rows(const double* values, int F, std::vector<double>* rows);

// Divides each of the nrows rows (cols columns) by its Euclidean length.
void rm_rows_normalize(double* rows, int cols, int nrows);

// The contrast rows of the effect of several variables together: the
// Helmert rows of the first, then for each later one every elementwise
// product of a row so far (outer) with one of its rows (inner); normalised.
// in_values[k] holds the F cell values of the k-th variable of the effect.
// Returns p, the number of rows left in *M (p x F, row-major).
int rm_contrast_rows(const double* const* in_values, int nin, int F, std::vector<double>* M);

// A = M S M' (p x p, both triangles) for the p x F rows M and the F x F
// covariance S stored with row stride s_stride.
void rm_quad_form(const double* M, int p, int F, const double* S, int s_stride, double* A);

// The three epsilons from A = M S M' (p x p): box = 1/df_term (missing when
// df_term < 1); gg = tr(A)^2 / (p sum A_ij^2), missing above 1 or below box;
// hf = (n_bse p gg - 2) / (p (df_bse - p gg)), missing when gg is or when it
// is not positive. ok false (no complete subject): gg and hf missing.
rm_epsilon rm_epsilons(const double* A, int p, double df_term, double n_bse, double df_bse, bool ok);
