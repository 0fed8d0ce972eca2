// Estimable-function helpers: the product H = (X'X)^- (X'X) of a generalized
// inverse and the cross products, and the cleaning of its entries so that
// exact zeros and ones survive rounding.
#pragma once

struct matrix_handle;

// W[i][j] = sum over t of A[i][t] B[t][j] for i, j < k, into the work array
// (row stride matsize). Zero elements of A are skipped. Polls once per row and
// per element of A; returns the pending Break code (W then partial).
int est_matmul(double* W, const matrix_handle* A, const matrix_handle* B, int k);
// Every entry of W[0..n][0..n] (n inclusive) with 0 < |x| < 32000 within a
// relative 1e-7 of an integer becomes that integer (within 1e-7 of 0: 0).
// Polls once per row; returns the pending Break code.
int est_snap_integers(double* W, int n);
