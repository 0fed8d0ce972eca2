// Matrix numerics: the sweep (generalized symmetric) inverse, the LU inverse,
// the symmetric eigen-decomposition, the singular value decomposition, the
// symmetry test, and the matrix subcommands built on them (svd, symeigen,
// eigenvalues).
//
// Dense work arrays hold doubles row by row with a row stride of matsize
// (g_set.matsize): element (i, j) at i * matsize + j, unless a routine takes an
// explicit stride.
#pragma once

#include <cstdint>

// State of the numerics module.
struct linalg_state {
    int ridge_flag;  // set by mat_invsym_ridged when it had to inflate the diagonal
};
extern linalg_state g_linalg;

// ---- generalized inverse by sweeping ----

// Sweeps the symmetric block [first..last] x [first..last] of a work array
// (stride matsize) in place into a generalized inverse. Only the upper
// triangle is read; on return both triangles hold the result, and every row
// and column whose pivot fell below its tolerance is 0. first_list: absolute
// indices to sweep first, ended by -1 (null for none); last_index: absolute
// index to sweep last, or -1. Tolerances and the pivot-ordering switch are the
// settings g_set.tol[0] (absolute floor), g_set.tol[1] (relative) and
// g_set.tol_r. Returns 0, the pending Break code (the block is then partly
// swept), or 909 when the work vectors cannot be had (block untouched).
int mat_invsym_sweep(double* a, int first, int last, const int* first_list, int last_index);
// mat_invsym_sweep with no first list.
int mat_invsym(double* a, int first, int last, int last_index);
// Inverts the block [0..n] x [0..n] by sweeping; when a variable with a
// nonzero diagonal is dropped, inflates the diagonal (a + b|a|, b = 1, 2, 4 ...)
// and sweeps again, setting g_linalg.ridge_flag. Keeps the input as the matrix
// "matrin3" of the current namespace meanwhile. 0, the Break code, or 950.
int mat_invsym_ridged(double* a, int n);
// Sets g_linalg to its initial state.
void linalg_reset();

// ---- the matrix product ----

// c += a b over the rows i of a with skip[i] 0: a is m x n (row stride lda),
// b n x p (stride ldb), c m x p (stride ldc); the caller sets c's rows first
// (to 0 for the product). Every element is summed over k = 0 .. n-1 in
// ascending order in double precision; a term whose a(i, k) is 0 is left out,
// which changes no sum of finite terms (a sum started at +0 is never -0).
// Every instruction-set copy gives the same bits. step(work) is called with
// each row's share of the work before it is done; true from it (Break) stops
// the product, and false is returned.
bool mat_product_rows(const double* a, int64_t lda, const double* b, int64_t ldb, double* c,
                      int64_t ldc, int m, int n, int p, const unsigned char* skip,
                      bool (*step)(int64_t work));

// ---- LU decomposition and inverse ----

// Crout decomposition with scaled partial pivoting of the n x n array a
// (stride given), in place. pivots (n ints) receives the row exchanged with
// each row, scale (n doubles) is work space; *parity (may be null) becomes 1 or
// -1. Returns 0, 504 for a row of zeros or a zero pivot, or the Break code
// (a is then partly decomposed).
int mat_lu_decompose(double* a, int n, int stride, int* pivots, double* scale, int* parity);
// Solves A x = b in place in b with a decomposition from mat_lu_decompose.
void mat_lu_solve(const double* a, int n, int stride, const int* pivots, double* b);
// Inverts the square matrix source (of source_kind) into the scratch matrix
// "1<>2" of target_kind, which the caller has created with the same size
// (full or packed storage). work: matsize x matsize doubles. 0, or after its
// message: 504 for a singular matrix (a row of zeros or a zero pivot; "1<>2"
// is then partly written), 503 when the source is not square, 908 when it
// exceeds matsize, 909 when the work vectors cannot be had, 111 when "1<>2"
// is absent or of another size; or the Break code without a message.
int mat_inv_lu(int target_kind, const char* source, int source_kind, double* work);

// ---- symmetric eigen-decomposition ----

// Eigenvalues (descending, into eigenvalues[0..n-1]) and unit eigenvectors
// (columns of a, each with a nonnegative element sum) of the symmetric n x n
// matrix held in the lower triangle of a (stride matsize). 0; 1 when an
// eigenvalue did not converge in 30 iterations; 909 (after its message) when
// the work vector cannot be had.
int mat_symeigen(double* a, int n, double* eigenvalues);
// Householder reduction of the symmetric matrix in the lower triangle of in to
// tridiagonal form (diagonal d, subdiagonal e[1..n-1]), the transformation
// accumulated into out; in and out (stride matsize) may be the same array.
void mat_tridiagonalize(const double* in, double* out, int n, double* d, double* e);
// Implicit QL iterations on the tridiagonal (d, e) with the transformation in
// v (stride matsize): eigenvalues in d (descending) and eigenvectors in the
// columns of v (nonnegative sums). 0, or 1 on no convergence.
int mat_tql(double* v, int n, double* d, double* e);
// Eigen-decomposition of the named symmetric matrix of the current namespace:
// the eigenvectors replace its values (full storage, stripes kept), the 1 x n
// row of eigenvalues is stored as eigen_name. 0, 908, 950, 9802 when the
// decomposition failed (no message), or the Break code.
int mat_symeigen_named(const char* name, const char* eigen_name);

// ---- products of rows ----

// d[a * ldd + b] = the sum over q < k of x[a * ldx + q] y[b * ldy + q], for
// a < na and b < nb: each sum formed from 0 in ascending q, so the results
// are those of the plain loop to the last bit. d may not overlap x or y.
// 0, or 909 when the packing buffer cannot be had (d untouched).
int mat_row_products(const double* x, int64_t ldx, int na, const double* y, int64_t ldy, int nb,
                     int k, double* d, int64_t ldd);

// ---- Cholesky factor ----

// The Cholesky factor L (A = LL') of the symmetric n x n matrix whose lower
// triangle is held by rows in x (row stride ld), in place of that triangle;
// the strictly upper triangle is neither read nor written. The arithmetic is
// that of the reference library's DPOTRF with UPLO 'U' on the same storage,
// to the last bit. info as the library's: 0, or k > 0 when the leading minor
// of order k is not positive definite (a pivot not above 0 or not a number),
// the array then holding the partial factor the library leaves. Returns 0,
// 909 when work space cannot be had or the pending Break code (x then partly
// factored).
int mat_cholesky_rows(double* x, int n, int64_t ld, int* info);

// ---- singular value decomposition ----

// A = U diag(w) V' for the m x n array u (m >= n, row stride ldu), in place:
// u becomes U (m x n), w the n singular values (unsorted), v (n x n, row
// stride ldv) becomes V; rv1 is n doubles of work space. Every column of U
// ends with a nonnegative sum (the column of V follows its sign). 0, 430 when
// a singular value does not converge in 30 iterations, 909 when its work space
// cannot be had (no message), or the Break code.
int mat_svd_decompose(double* u, int m, int n, int ldu, double* w, double* v, int ldv,
                      double* rv1);

// ---- symmetry ----

// mat_is_symmetric(kind, name), declared with the store in matrix_store.h, is
// defined with these routines.

// ---- named matrices of the current namespace (the matrix subcommands svd,
// symeigen and eigenvalues). The source exists; results replace matrices of
// those names. Each returns 0 or a return code after its message. ----

// U w V = A: the singular value decomposition (503 when A has more columns
// than rows or no row, 908 past matsize, 504 for a missing element).
int mat_svd_named(const char* aname, const char* uname, const char* wname, const char* vname);
// X v = A: eigenvectors and eigenvalues of a symmetric A (505 when A is not symmetric).
int mat_symeigen_replace(const char* aname, const char* xname, const char* vname);
// re im = A: the real and imaginary parts of the eigenvalues of a square A
// (503 when not square) through the linear-algebra library.
int mat_eigenvalues_named(const char* aname, const char* re, const char* im);

