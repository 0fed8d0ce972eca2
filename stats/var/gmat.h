// Work-matrix kit of the VAR routines: dense operations on named matrices
// (handles of the matrix store) that check every operand's dimensions
// before they compute and name the first one that does not fit. Elements
// are read through the store's reader (any storage) and written only into
// full or packed symmetric storage. Indices are 0-based except the row
// arguments of gmat_row_inner and gmat_row_mul, which are 1-based.
#pragma once

struct matrix_handle;

enum { GMAT_RC_DIM = 503, GMAT_RC_NOT_GMAT = 498 };

// "{p 0 4 2}", the name, "does not have the correct dimensions"; 503.
int gmat_dim_fail(const char* name);
// name " is not a GMAT"; 498 (no standard message).
int gmat_not_gmat(const char* name);

int gmat_quadform(const matrix_handle* A, const matrix_handle* W, const matrix_handle* B, matrix_handle* out,
                  matrix_handle* work);
int gmat_quadform_scalar(const matrix_handle* a, const matrix_handle* W, const matrix_handle* b, double* result,
                         matrix_handle* work);
int gmat_kron(const matrix_handle* A, const matrix_handle* B, matrix_handle* out);
void gmat_fill(double x, matrix_handle* M);
int gmat_sub(matrix_handle* out, const matrix_handle* A, const matrix_handle* B);
int gmat_add(matrix_handle* out, const matrix_handle* A, const matrix_handle* B);
int gmat_add_to(matrix_handle* A, const matrix_handle* B);
int gmat_inner(double* result, const matrix_handle* a, const matrix_handle* b);
int gmat_row_inner(int row, const matrix_handle* A, const matrix_handle* v, double* result);
int gmat_mul(const matrix_handle* A, const matrix_handle* B, matrix_handle* out);
int gmat_mul_t(const matrix_handle* A, const matrix_handle* B, matrix_handle* out);
int gmat_row_mul(int row, matrix_handle* out, const matrix_handle* A, const matrix_handle* B);
int gmat_scale(matrix_handle* out, const matrix_handle* A, double x);
void gmat_scale_by(double x, matrix_handle* M);
