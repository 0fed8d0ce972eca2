// Dense kernels over raw row-major double arrays, for the matrix-calculus,
// multivariate GARCH and state-space built-ins: products, sums, tolerant
// triangular inverses and solves, and a compensated log-sum. An operand is
// the address of its element (0,0) with its dimensions and, where named, its
// row stride. The kernels allocate nothing, set no error and do not poll;
// the result must not share storage with an input (except in place where
// stated).
#pragma once

#include <cstdint>

enum {
    VB_DENSE_ACCUMULATE = 1,   // product flag: add into R instead of overwriting it
    VB_DENSE_NEGATE = 2        // product flag: subtract the product
};

// R (n x q) = [R] +- A B, A n x k.
void vb_dense_axpy_mult(int flags, int64_t n, int64_t k, const double* a, int64_t sa, int64_t q,
                        const double* b, int64_t sb, double* r, int64_t sr);
// R (n x q) = A B', A n x k, B q x k, all contiguous.
void vb_dense_mult_bt(int64_t n, int64_t q, int64_t k, const double* a, const double* b, double* r);
// R (p x p) = X'X, X n x p contiguous.
void vb_outer_product(int64_t p, int64_t n, const double* x, double* r);
// R (q x q) = X X', X q x n.
void vb_outer_product_cols(const double* x, int64_t sx, int64_t q, int64_t n, double* r, int64_t sr);

// R = A + B, n x q.
void vb_dense_add(int64_t n, int64_t q, const double* a, int64_t sa, const double* b, int64_t sb,
                  double* r, int64_t sr);
// R = c A, n x q.
void vb_dense_scale(int64_t n, int64_t q, double c, const double* a, int64_t sa, double* r, int64_t sr);

// The lower triangle of the contiguous n x n L replaced in place by its
// inverse, pivots whose magnitude is not above tol skipped (their row left of
// the diagonal zeroed, the pivot kept); with diag below "." every pivot is
// diag instead of L's own. The count of accepted pivots.
int vb_invlower_abs(int64_t n, double* l, double tol, double diag);
// The complex form of vb_invlower_abs over the planes re and im of L, the
// pivot override (dr, di) used when dr is below "." (vb_invlower.cpp).
int vb_invlower_complex(double* re, double* im, int64_t n, double tol, double dr, double di);
// The same with the relative pivot tolerance of t: t < 0 absolute -t, t = 0
// 1e-13 times the mean absolute diagonal, t > 0 t times that.
int vb_invlower_tol(int64_t n, double* l, double t);
// X (n x q) solving L X = B row by row, L n x n lower triangular; rows of
// rejected (or missing) pivots are zero. The count of accepted pivots.
int vb_solvelower_tol(int64_t n, int64_t q, const double* l, int64_t sl, const double* b, int64_t sb,
                      double* x, int64_t sx, double t);
// The compensated sum of ln x[i s], i < n; a term of a nonpositive element is
// "."; an infinite or undefined sum is ".".
double vb_log_sum(int64_t n, int64_t s, const double* x);
