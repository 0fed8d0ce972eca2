// The work-matrix kit: dimension checks first, then the loops row by row.
#include "stats/var/gmat.h"

#include <string>
#include <vector>

#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

// Dense arithmetic on matrices the caller has already created: the functions create none, so
// outputs and work matrices must arrive in the right shape. Operations returning an int test
// shapes and row numbers before their first write, so a refused call leaves its output untouched;
// 0 means success. Cells are read through at and written through mat_put, so the loops don't
// depend on how the inputs are stored. Failures set out_msg_class to OUT_ERROR before printing,
// then hand back a code that callers can pass straight on.
int error_text(const std::string& s)
{
    out_msg_class = OUT_ERROR;
    return out_print_qmrk(s.c_str());
}

// Plain messages ending an operation with 503 (after the standard message).
int plain_fail(const std::string& s, int flush)
{
    error_text(s);
    // The flag lets each caller choose whether the text is pushed out before the standard message
    // follows.
    if (flush) out_flush_if_visible();
    return rc_message(GMAT_RC_DIM);
}

bool size_is(const matrix_handle* m, int r, int c) { return m->rows == r && m->cols == c; }

double at(const matrix_handle* m, int i, int j) { return mat_get(m, i, j); }

int alloc_fail(const char* name, int r, int c, const matrix_handle* got)
{
    std::string s = "{p 0 4 2}\n" + std::string(name) + " improperly allocated";
    if (r != got->rows && c != got->cols)
        s += ":  expected\n" + std::to_string(r) + " by " + std::to_string(c) + "; received " +
             std::to_string(got->rows) + " by " + std::to_string(got->cols);
    else
        s += "\n";
    s += "{p_end}\n";
    error_text(s);
    return rc_message(GMAT_RC_DIM);
}

}  // namespace

int gmat_dim_fail(const char* name)
{
    error_text("{p 0 4 2}\n" + std::string(name) + "\ndoes not have the correct dimensions\n{p_end}\n");
    return rc_message(GMAT_RC_DIM);
}

int gmat_not_gmat(const char* name)
{
    out_msg_class = OUT_ERROR;
    out_print_text((std::string(name) + " is not a GMAT\n").c_str());
    return GMAT_RC_NOT_GMAT;
}

// Computes out = A W B' in two passes. A and B are only read, so one matrix may serve as both, but
// work must be separate from all the others, and out must be separate from A and work.
int gmat_quadform(const matrix_handle* A, const matrix_handle* W, const matrix_handle* B, matrix_handle* out,
                  matrix_handle* work)
{
    const int r = A->rows, n = A->cols;
    if (!size_is(W, n, n)) return gmat_dim_fail("weight matrix in quadradic form");
    if (!size_is(B, r, n)) return gmat_dim_fail("third matrix in quadradic form");
    if (!size_is(work, n, r)) return gmat_dim_fail("work matrix for quadradic form");
    if (!size_is(out, r, r)) return gmat_dim_fail("output matrix for quadradic form");
    // First pass: work = W B', n by r. B is read as (j, k), which gives the transpose without
    // building it.
    for (int i = 0; i < n; i++)
        for (int j = 0; j < r; j++) {
            double s = 0;
            for (int k = 0; k < n; k++) s += at(B, j, k) * at(W, i, k);
            mat_put(work, i, j, s);
        }
    // Second pass: out = A times work. With A and B 2 by 3 and W 3 by 3, work is 3 by 2 and out is
    // 2 by 2.
    for (int a = 0; a < r; a++)
        for (int i = 0; i < r; i++) {
            double s = 0;
            for (int j = 0; j < n; j++) s += at(A, a, j) * at(work, j, i);
            mat_put(out, a, i, s);
        }
    return 0;
}

// The one-row case of gmat_quadform: a and b are 1 by n, work is n by 1, and the single value a W
// b' goes to *result, which is written only on success.
int gmat_quadform_scalar(const matrix_handle* a, const matrix_handle* W, const matrix_handle* b, double* result,
                         matrix_handle* work)
{
    const int n = a->cols;
    if (a->rows != 1) {
        out_msg_class = OUT_ERROR;
        out_print_text("first matrix in quadratic form");
        out_print_text(" is not a vector\n");
        return GMAT_RC_DIM;
    }
    if (!size_is(W, n, n)) return gmat_dim_fail("weight matrix in scalar quadradic form");
    if (!size_is(b, 1, n)) return gmat_dim_fail("third matrix in scalar quadradic form");
    if (!size_is(work, n, 1)) return gmat_dim_fail("work matrix for scalar quadradic form");
    // work holds W b' as a column before a is applied to it.
    for (int i = 0; i < n; i++) {
        double s = 0;
        for (int k = 0; k < n; k++) s += at(b, 0, k) * at(W, i, k);
        mat_put(work, i, 0, s);
    }
    double s = 0;
    for (int j = 0; j < n; j++) s += at(a, 0, j) * at(work, j, 0);
    *result = s;
    return 0;
}

// Each element of A is replaced by that element times the whole of B, so out needs r*p rows and
// c*q columns. out must not share storage with either factor.
int gmat_kron(const matrix_handle* A, const matrix_handle* B, matrix_handle* out)
{
    const int r = A->rows, c = A->cols, p = B->rows, q = B->cols;
    if (!size_is(out, r * p, c * q)) return alloc_fail("space for kroneker product", r * p, c * q, out);
    // (i, k) picks the output row and (j, l) the column. With A 1 by 2 and B 2 by 3, A(0,1)*B(1,2)
    // lands in row 0*2+1 = 1, column 1*3+2 = 5.
    for (int i = 0; i < r; i++)
        for (int k = 0; k < p; k++)
            for (int j = 0; j < c; j++)
                for (int l = 0; l < q; l++) mat_put(out, i * p + k, j * q + l, at(A, i, j) * at(B, k, l));
    return 0;
}

// No triangle test is needed for packed storage: a shared element is merely set twice to the same
// x.
void gmat_fill(double x, matrix_handle* M)
{
    for (int i = 0; i < M->rows; i++)
        for (int j = 0; j < M->cols; j++) mat_put(M, i, j, x);
}

// A fixes the shape. If out is packed, (i, j) and (j, i) are one element and the later row's write
// remains, so the difference has to be symmetric to be held correctly.
int gmat_sub(matrix_handle* out, const matrix_handle* A, const matrix_handle* B)
{
    if (!size_is(B, A->rows, A->cols)) return gmat_dim_fail("subtraction matrix");
    if (!size_is(out, A->rows, A->cols)) return gmat_dim_fail("output matrix for subtraction");
    for (int i = 0; i < A->rows; i++)
        for (int j = 0; j < A->cols; j++) mat_put(out, i, j, at(A, i, j) - at(B, i, j));
    return 0;
}

// For a separate out. To accumulate into a packed matrix use gmat_add_to, since here a shared
// element would receive B twice if out were A.
int gmat_add(matrix_handle* out, const matrix_handle* A, const matrix_handle* B)
{
    if (!size_is(B, A->rows, A->cols)) return gmat_dim_fail("second matrix for addition");
    if (!size_is(out, A->rows, A->cols)) return gmat_dim_fail("output matrix for addition");
    for (int i = 0; i < A->rows; i++)
        for (int j = 0; j < A->cols; j++) mat_put(out, i, j, at(A, i, j) + at(B, i, j));
    return 0;
}

int gmat_add_to(matrix_handle* A, const matrix_handle* B)
{
    if (!size_is(B, A->rows, A->cols)) return gmat_dim_fail("second matrix");
    // In place: an element that packed storage shares between (i, j) and
    // (j, i) is updated once, not twice.
    const bool packed = A->storage == MAT_PACKED;
    // Packed storage stops at the diagonal. Adding all ones to packed rows (1 2) and (2 3) visits
    // (1, 0) once and gives 3; visiting (0, 1) too would give 4. Full storage runs through every
    // column.
    for (int i = 0; i < A->rows; i++)
        for (int j = 0; j < A->cols && (!packed || j <= i); j++) mat_put(A, i, j, at(A, i, j) + at(B, i, j));
    return 0;
}

// Both vectors must be rows, 1 by n; a column is refused even when its length matches. Zero-length
// vectors give 0.
int gmat_inner(double* result, const matrix_handle* a, const matrix_handle* b)
{
    static const char* const TAIL = "    cannot compute inner product\n";
    if (a->rows != 1) return plain_fail(std::string("first matrix") + " is not a vector\n" + TAIL, 0);
    if (b->rows != 1) return plain_fail(std::string("second matrix") + " is not a vector\n" + TAIL, 0);
    if (a->cols != b->cols) return plain_fail(std::string("the two vectors do not have the same length\n") + TAIL, 0);
    double s = 0;
    for (int i = 0; i < a->cols; i++) s += at(a, 0, i) * at(b, 0, i);
    *result = s;
    return 0;
}

// Multiplies one row of A by the column v, which must be A->cols by 1. Row 1 reads index 0, and
// row A->rows is the last one accepted.
int gmat_row_inner(int row, const matrix_handle* A, const matrix_handle* v, double* result)
{
    if (row < 1 || row > A->rows) return plain_fail("the row specified in the inner product is out of range\n", 1);
    if (!size_is(v, A->cols, 1)) return gmat_dim_fail("column vector");
    double s = 0;
    for (int i = 0; i < A->cols; i++) s += at(A, row - 1, i) * at(v, i, 0);
    *result = s;
    return 0;
}

// out must be separate from A and B: writing cell (0, 0) into A, for example, would corrupt the
// sum for (0, 1), which reads that cell again.
int gmat_mul(const matrix_handle* A, const matrix_handle* B, matrix_handle* out)
{
    if (A->cols != B->rows) return plain_fail("matrices not conformable, matrix product cannot be computed\n", 1);
    if (!size_is(out, A->rows, B->cols)) return gmat_dim_fail("output of matrix product");
    for (int i = 0; i < A->rows; i++)
        for (int j = 0; j < B->cols; j++) {
            double s = 0;
            for (int k = 0; k < A->cols; k++) s += at(A, i, k) * at(B, k, j);
            mat_put(out, i, j, s);
        }
    return 0;
}

// Computes A B' by pairing rows of A with rows of B, hence the test on equal column counts. A 2 by
// 3 and B 4 by 3 give out 2 by 4.
int gmat_mul_t(const matrix_handle* A, const matrix_handle* B, matrix_handle* out)
{
    if (A->cols != B->cols) return plain_fail("matrix product with transpose cannot be computed\n", 1);
    if (!size_is(out, A->rows, B->rows)) return gmat_dim_fail("output matrix of product with transpose");
    for (int i = 0; i < A->rows; i++)
        for (int j = 0; j < B->rows; j++) {
            double s = 0;
            for (int k = 0; k < A->cols; k++) s += at(A, i, k) * at(B, j, k);
            mat_put(out, i, j, s);
        }
    return 0;
}

// Multiplies A by one row of B taken as a column, giving an A->rows by 1 result. This is a single
// column of what gmat_mul_t would produce.
int gmat_row_mul(int row, matrix_handle* out, const matrix_handle* A, const matrix_handle* B)
{
    if (row < 1 || row > B->rows) return plain_fail("the row specified in the matrix product is out of range\n", 1);
    if (B->cols != A->cols) return plain_fail("the second matrix does not have the correct number of columns\n", 1);
    if (!size_is(out, A->rows, 1)) return gmat_dim_fail("output vector");
    for (int i = 0; i < A->rows; i++) {
        double s = 0;
        for (int j = 0; j < A->cols; j++) s += at(A, i, j) * at(B, row - 1, j);
        mat_put(out, i, 0, s);
    }
    return 0;
}

// Writes x times A to a separate matrix of the same shape; gmat_scale_by is the in-place form.
int gmat_scale(matrix_handle* out, const matrix_handle* A, double x)
{
    if (!size_is(out, A->rows, A->cols))
        return plain_fail("output matrix not conformable\n    scalar times matrix cannot be computed\n", 1);
    for (int i = 0; i < A->rows; i++)
        for (int j = 0; j < A->cols; j++) mat_put(out, i, j, x * at(A, i, j));
    return 0;
}

// Only the lower triangle is scaled in packed storage, because a shared element would otherwise be
// multiplied twice: 5 scaled by 2 must become 10, not 20.
void gmat_scale_by(double x, matrix_handle* M)
{
    const bool packed = M->storage == MAT_PACKED;
    for (int i = 0; i < M->rows; i++)
        for (int j = 0; j < M->cols && (!packed || j <= i); j++) mat_put(M, i, j, x * at(M, i, j));
}
