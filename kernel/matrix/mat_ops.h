// Matrix operators and functions of expressions, the scalar functions of
// named matrices, and whole-matrix operations on plain names.
//
// Operands and results of the expression routines are qualified names: a
// namespace letter ('m' user and temporaries, 'e', 'r', any other the
// return() namespace of the running program level) followed by the name. A
// result may be one of the operands; the routine then overwrites it. Every
// routine returns 0 or a return code after its message. Work areas are
// matsize x matsize doubles with row stride matsize.
#pragma once

#include <string>
#include <vector>

#include "kernel/matrix/matrix_store.h"

// ---- operators ----

// A 1 x 1 full matrix holding x under result; placeholder: both sides carry
// one placeholder name "|" (else r1 / c1); drop: the result is dropped first.
int mat_from_scalar(const char* result, int placeholder, int drop, double x);
// Element-wise sum and product (a missing element gives "."); packed
// symmetric when both operands are, else full; the right operand's names.
int mat_add(const char* left, const char* result, const char* right, double* work);
int mat_hadamard(const char* left, const char* result, const char* right, double* work);
// x times every element (x missing: every element "."; missing elements keep
// their code); the operand's storage; the operand's names.
int mat_scale(const char* result, const char* operand, double* work, double x);
// Matrix product; a 1 x 1 operand scales the other.
int mat_multiply(const char* result, const char* left, const char* right, double* work);
int mat_transpose(const char* result, const char* operand, double* work);
// left "," right and left "\" right.
int mat_join_cols(const char* result, const char* left, const char* right, double* work);
int mat_join_rows(const char* result, const char* left, const char* right, double* work);
// left "#" right.
int mat_kronecker(const char* result, const char* left, const char* right, double* work);
// The columns stacked into one column.
int mat_vec(const char* result, const char* operand, double* work);
// Builds the internal estimation matrix named by operand (after its letter)
// into result with its names.
int mat_fetch_estimation(const char* result, const char* operand);
// Renames placeholder names "|" to r<i> / c<i> by position.
int mat_resolve_placeholders(const char* result);
// Copies values and both sides' names from source to destination (the
// destination dropped first when drop is set). Nothing when the names are equal.
int mat_copy_qualified(const char* destination, const char* source, int drop);
// Both sides' names of source onto destination; nothing when equal.
int mat_copy_stripes(const char* source, const char* destination);
// Destination rows get the source's column names and its columns the source's row names.
int mat_copy_stripes_swapped(const char* source, const char* destination);
// One side (1 rows, 2 columns) of source onto one side of destination.
int mat_copy_stripe_side(int dest_side, const char* source, const char* destination,
                         int source_side);

// ---- shared helpers of the matrix routines ----

// Looks a qualified name up (setting the namespace): 0, or for an absent or
// empty matrix "matrix", a blank and the not-found report (111).
int mat_lookup_report(const char* qname, matrix_handle* h);
// True when two qualified names denote the same matrix.
bool mat_same_qualified(const char* a, const char* b);
// The labels of one side (MAT_ROWS, MAT_COLS) of a qualified matrix, n of
// them; a side without names (or a shorter one) reads as the default r1.., c1...
void mat_side_labels(const char* qname, int side, int n, std::vector<std::string>* eqs,
                     std::vector<std::string>* terms);
// Writes one side's labels; on failure the matrix is dropped and 950 returned.
int mat_side_write(const char* qname, int side, const std::vector<std::string>& eqs,
                   const std::vector<std::string>& terms);
// Stores rows x cols of the work area (stride matsize) under a qualified name
// with the storage kind: 0, or 950 (the matrix dropped) after the store's report.
int mat_store_qualified(const char* qname, int storage, const double* work, int rows, int cols);

// ---- matrix functions ----

int mat_fn_identity(const char* result, double n);
int mat_fn_constant(const char* result, double r, double c, double z);
int mat_fn_uniform(const char* result, double r, double c);
int mat_fn_invsym(const char* result, const char* a, double* work);
int mat_fn_inv(const char* result, const char* a, double* work);
int mat_fn_corr(const char* result, const char* a, double* work);
int mat_fn_diag(const char* result, const char* v, double* work);
int mat_fn_vecdiag(const char* result, const char* a, double* work);
int mat_fn_cholesky(const char* result, const char* a, double* work);
int mat_fn_sweep(const char* result, const char* a, double k, double* work);

// ---- scalar functions of named matrices (never fail; "." when unsuitable) ----

double mat_fn_trace(const char* qname);
double mat_fn_det(const char* qname);
double mat_fn_diag0cnt(const char* qname);
double mat_fn_matmissing(const char* qname);
double mat_fn_issymmetric(const char* qname);
double mat_fn_mreldif(const char* a, const char* b);
// side 1 rows, 2 columns.
double mat_fn_dim(const char* qname, int side);
double mat_fn_stripe_index(const char* qname, int side, const char* text);
double mat_fn_el(const char* qname, double i, double j);

// Element (i, j) of a looked-up matrix, read directly from full storage.
inline double mat_elem_at(const matrix_handle* h, int i, int j)
{
    if (h->storage == MAT_FULL) return h->values[(int64_t)i * h->cols + j];
    return mat_get(h, i, j);
}

