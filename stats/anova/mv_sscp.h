// Hypothesis and error sums of squares and cross products of manova, on
// dense arrays: H = (L B)' (L (X'X)^- L')^- (L B) for contrast rows L, the
// optional transformation A M A', and the reduction of the pair (E, H) to
// the eigenvalues of E^-1 H through a Cholesky factor of E.
#pragma once

#include <vector>

// Eigenvalues at or below this are zero for the rank and the count.
constexpr double MV_EIG_TOL = 1e-10;
// A root of E^-1 H above this means E is numerically singular.
constexpr double MV_EIG_MAX = 1e13;

// out (r x r, stride os, both triangles) = L X L' for L (r x k, stride ls)
// and the symmetric X (k x k, stride xs). The pending Break code.
int manova_lxlt(const double* L, int r, int k, int ls, const double* X, int xs, double* out, int os);
// out (p x p) = R' Z R for R (r x p, stride rs) and the symmetric Z (r x r).
int manova_btzb(const double* R, int r, int p, int rs, const double* Z, int zs, double* out, int os);
// out (t x t) = A M A' for A (t x p, stride as) and the symmetric M (p x p).
int manova_axat(const double* A, int t, int p, int as, const double* M, int ms, double* out, int os);

// In-place lower Cholesky factor of the d x d symmetric array w (stride).
// A column whose diagonal is exactly 0 is left as it is; a pivot at or below
// (i + 1) x its original diagonal x 1.176836507e-16 prints the message of
// 506 and returns it. The upper triangle is cleared.
int manova_cholesky(double* w, int d, int stride);
// In-place inverse of that lower-triangular factor; a zero diagonal prints
// 506 and returns it.
int manova_trinv(double* w, int d, int stride);
// w = C^-1 M C^-T for C^-1 in the lower triangle of w and the symmetric M
// (stride ms); both triangles of w hold the result.
int manova_whiten(double* w, int d, int stride, const double* M, int ms);

// The contrast rows of the overall model: the rows of the fit's
// estimable-function basis (rows x k, compact) that have a nonzero entry,
// in their order, into *L. Returns their number (0 when every row is zero).
int mv_overall_rows(const double* basis, int rows, int k, std::vector<double>* L);

// The hypothesis SSCP of the r contrast rows L (k columns) for coefficients
// B (k x p) and (X'X)^- (k x k), all compact row-major. H receives p x p.
// *q counts the nonzero diagonal elements of the swept L (X'X)^- L';
// dropped (when given) receives the 0-based rows whose diagonal is 0.
// work: matsize x matsize doubles. 0, 908 (after its message) when r
// exceeds matsize, 909, or the pending Break code.
int mv_hypothesis_sscp(const double* L, int r, int k, const double* B, int p, const double* xpxinv,
                       std::vector<double>* H, int* q, std::vector<int>* dropped, double* work);

// The eigenvalues of E^-1 H (d x d, compact) into eig (d entries,
// decreasing); *rank the leading eigenvalues of E + H above MV_EIG_TOL,
// *count those of E^-1 H above it, at most q. work: matsize x matsize.
// 0; 506 (after its message) when the Cholesky factor fails or the largest
// root passes MV_EIG_MAX; eigen_fail when the eigen routine fails on the
// whitened matrix, 9329 when it fails on E + H; or the pending Break code.
int mv_sscp_eigen(const double* E, const double* H, int d, int q, double* eig, int* count, int* rank,
                  double* work, int eigen_fail);
