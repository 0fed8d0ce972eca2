// The vech-space products over blocks of caller-allocated matrices: outer
// and quadratic forms of row segments, products with vec forms of n x n
// blocks, in-place matrix and Kronecker products, and the diagonal-vec
// updates of score and Hessian blocks. Every block is checked against its
// matrix before anything is written.
#include <cmath>
#include <cstdint>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_vech.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// Records the code and yields 1 whatever vm_set_error returns. The built-ins cast the result to
// void, so one statement reports the error and leaves before vb_return_void is reached.
int bk_fail(int code) { return vm_set_error(code), 1; }

int64_t bk_int(int nargs, int i)
{
    const double x = vm_reals(vb_arg(nargs, i))[0];
    // The test is written as a negation so that a NaN fails it too, and it keeps the cast below
    // within the range of int64_t. Truncation goes toward zero: 2.9 gives 2, and -0.5 gives 0,
    // which the 1-based position checks refuse.
    if (!(x > -1e15 && x < 1e15)) return (int64_t)1 << 50;   // rejected by every size rule
    return (int64_t)std::trunc(x);
}

double* bk_d(int nargs, int i) { return vm_reals(vb_arg(nargs, i)); }
value_object* bk_v(int nargs, int i) { return vb_arg(nargs, i); }

// An h x w block at 1-based (r, c) inside m.
bool bk_inside(const value_object* m, int64_t r, int64_t c, int64_t h, int64_t w)
{
    // For a 4 x 4 matrix, a 3 x 3 block at (2, 2) fits because 1 + 3 <= 4, while one at (3, 2)
    // does not because 2 + 3 > 4. A height or width of 0 is accepted, and the loops of the callers
    // then do nothing.
    return r >= 1 && c >= 1 && h >= 0 && w >= 0 && r - 1 + h <= m->rows && c - 1 + w <= m->cols;
}

// Element p of vec of the n x n block of m at 1-based (r, c).
inline double bk_vec(const value_object* m, int64_t r, int64_t c, int64_t n, int64_t p)
{
    // vec stacks columns while storage is by rows, so p splits into a row p % n and a column p /
    // n. With n = 3, p = 5 is row 2, column 1 of the block, counted from 0. With n = 0 the
    // callers' loops never get here, so there is no division by zero.
    const int64_t i = p % n, j = p / n;
    return vm_reals(m)[(r - 1 + i) * m->cols + (c - 1 + j)];
}

// Positions here are 0-based and unchecked, unlike those of bk_inside and bk_vec; callers subtract
// 1 from the user's row and column first.
inline double& bk_at(value_object* m, int64_t r, int64_t c) { return vm_reals(m)[r * m->cols + c]; }

}  // namespace

// Sets an n x n block of O to u v' + v u', where u and v are two segments of row k of X. The
// result is symmetric, so each pair above the diagonal is computed once and stored twice. With u =
// (1, 2) and v = (3, 4) the diagonal is 6 and 16 and the other elements are 1*4 + 3*2 = 10.
void vb_dvech_svop(int nargs)
{
    vb_enter("_dvech_svop()");
    // This has to come before any bk_int call, which reads element 0 of its argument without
    // looking at its kind or size. On failure the error is already set, so a plain return is
    // enough.
    if (vech_kinds(nargs, "mssssmss", nullptr)) return;
    value_object *X = bk_v(nargs, 0), *O = bk_v(nargs, 5);
    const int64_t k = bk_int(nargs, 1), c1 = bk_int(nargs, 2), c2 = bk_int(nargs, 3), n = bk_int(nargs, 4);
    const int64_t r = bk_int(nargs, 6), c = bk_int(nargs, 7);
    if (!bk_inside(X, k, c1, 1, n) || !bk_inside(X, k, c2, 1, n) || !bk_inside(O, r, c, n, n))
        return (void)bk_fail(VM_E_SUBSCRIPT);
    const double* u = vm_reals(X) + (k - 1) * X->cols + (c1 - 1);
    const double* v = vm_reals(X) + (k - 1) * X->cols + (c2 - 1);
    for (int64_t i = 0; i < n; ++i) {
        bk_at(O, r - 1 + i, c - 1 + i) = 2 * u[i] * v[i];
        for (int64_t j = i + 1; j < n; ++j) {
            const double x = u[i] * v[j] + v[i] * u[j];
            bk_at(O, r - 1 + i, c - 1 + j) = x;
            bk_at(O, r - 1 + j, c - 1 + i) = x;
        }
    }
    vb_return_void(nargs);
}

void vb_dvech_qprod(int nargs)
{
    vb_enter("_dvech_qprod()");
    if (vech_kinds(nargs, "mssmmssss", nullptr)) return;
    value_object *X = bk_v(nargs, 0), *M = bk_v(nargs, 3), *W = bk_v(nargs, 4);
    const int64_t r = bk_int(nargs, 1), c = bk_int(nargs, 2), r2 = bk_int(nargs, 5), c2 = bk_int(nargs, 6);
    const int64_t n = bk_int(nargs, 7);
    if (!bk_inside(X, r, c, 1, n) || !bk_inside(W, r2, c2, 1, n)) return (void)bk_fail(VM_E_SUBSCRIPT);
    // M may be larger than n x n; only its leading n x n corner is used.
    if (M->rows < n || M->cols < n) return (void)bk_fail(VM_E_CONFORM);
    const double* x = vm_reals(X) + (r - 1) * X->cols + (c - 1);
    const double* y = vm_reals(W) + (r2 - 1) * W->cols + (c2 - 1);
    double s = 0;
    for (int64_t i = 0; i < n; ++i) {
        // A zero weight skips the whole row, so the contents of row i of M have no effect on the
        // result.
        if (x[i] == 0) continue;
        double t = 0;
        for (int64_t j = 0; j < n; ++j) t += bk_at(M, i, j) * y[j];
        s += x[i] * t;
    }
    bk_d(nargs, 8)[0] = s;
    vb_return_void(nargs);
}

// The same form as in _dvech_qprod, but x and y are the vecs of n x n blocks of X and W instead of
// row segments. M must be exactly n^2 x n^2, so n = 2 needs a 4 x 4 M.
void vb_dvech_vqprod(int nargs)
{
    vb_enter("_dvech_vqprod()");
    if (vech_kinds(nargs, "mssmmssss", nullptr)) return;
    value_object *X = bk_v(nargs, 0), *M = bk_v(nargs, 3), *W = bk_v(nargs, 4);
    const int64_t r = bk_int(nargs, 1), c = bk_int(nargs, 2), r2 = bk_int(nargs, 5), c2 = bk_int(nargs, 6);
    const int64_t n = bk_int(nargs, 7), nn = n * n;
    if (!bk_inside(X, r, c, n, n) || !bk_inside(W, r2, c2, n, n)) return (void)bk_fail(VM_E_SUBSCRIPT);
    if (M->rows != nn || M->cols != nn) return (void)bk_fail(VM_E_CONFORM);
    double s = 0;
    for (int64_t p = 0; p < nn; ++p) {
        const double x = bk_vec(X, r, c, n, p);
        if (x == 0) continue;
        double t = 0;
        for (int64_t q = 0; q < nn; ++q) t += bk_at(M, p, q) * bk_vec(W, r2, c2, n, q);
        s += x * t;
    }
    bk_d(nargs, 8)[0] = s;
    vb_return_void(nargs);
}

// Sets the column v to A vec(B). The side n comes from B, which must be square, and A needs n^2
// columns, one for each element of B in column order.
void vb_dvech_avecb(int nargs)
{
    vb_enter("_dvech_avecb()");
    if (vech_kinds(nargs, "mmm", nullptr)) return;
    value_object *A = bk_v(nargs, 0), *B = bk_v(nargs, 1), *v = bk_v(nargs, 2);
    const int64_t n = B->rows;
    if (B->cols != n || A->cols != n * n || v->rows != A->rows || v->cols != 1)
        return (void)bk_fail(VM_E_CONFORM);
    for (int64_t i = 0; i < A->rows; ++i) {
        double s = 0;
        for (int64_t p = 0; p < n * n; ++p) s += bk_at(A, i, p) * bk_vec(B, 1, 1, n, p);
        vm_reals(v)[i] = s;
    }
    vb_return_void(nargs);
}

// Stores the product A B in C, which the caller has already sized: a 2 x 3 A and a 3 x 4 B need a
// 2 x 4 C. An inner dimension of 0 fills C with zeros.
void vb_dvech_ipmult(int nargs)
{
    vb_enter("_dvech_ipmult()");
    if (vech_kinds(nargs, "mmm", nullptr)) return;
    value_object *A = bk_v(nargs, 0), *B = bk_v(nargs, 1), *C = bk_v(nargs, 2);
    if (A->cols != B->rows || A->rows != C->rows || B->cols != C->cols) return (void)bk_fail(VM_E_CONFORM);
    if (A == C || B == C) return (void)bk_fail(VM_E_CONFORM);   // the product would read what it writes
    const int64_t k = A->cols;
    for (int64_t i = 0; i < A->rows; ++i) {
        // Polled once per row. A nonzero result leaves at once, with the rows of C before i
        // already written and the rest as they were.
        if (vb_poll()) return;
        bool miss = false;
        // One missing value anywhere in row i of A makes the whole of row i of C missing, and the
        // sums for that row are not formed.
        for (int64_t l = 0; l < k && !miss; ++l) miss = is_missing(bk_at(A, i, l));
        for (int64_t j = 0; j < C->cols; ++j) {
            double s = 0;
            if (!miss)
                for (int64_t l = 0; l < k; ++l) s += bk_at(A, i, l) * bk_at(B, l, j);
            bk_at(C, i, j) = miss ? MISSING_DOT : s;
        }
    }
    vb_return_void(nargs);
}

// Stores the Kronecker product in C: element (i, j) of A scales a copy of B whose top left corner
// is at (i rows(B), j cols(B)). With a 2 x 3 B, A(1, 0) fills rows 2 and 3 and columns 0 to 2 of
// C.
void vb_dvech_ipkron(int nargs)
{
    vb_enter("_dvech_ipkron()");
    if (vech_kinds(nargs, "mmm", nullptr)) return;
    value_object *A = bk_v(nargs, 0), *B = bk_v(nargs, 1), *C = bk_v(nargs, 2);
    // The casts make the products 64-bit, so large dimensions cannot wrap around and match C by
    // accident.
    if (C->rows != (int64_t)A->rows * B->rows || C->cols != (int64_t)A->cols * B->cols)
        return (void)bk_fail(VM_E_CONFORM);
    if (A == C || B == C) return (void)bk_fail(VM_E_CONFORM);
    for (int64_t i = 0; i < A->rows; ++i)
        for (int64_t j = 0; j < A->cols; ++j) {
            const double a = bk_at(A, i, j);
            for (int64_t k = 0; k < B->rows; ++k)
                for (int64_t l = 0; l < B->cols; ++l) {
                    double x;
                    // The order of the cases decides the result. A missing a makes its whole block
                    // missing, and a zero a makes it zero even where B is missing, because B is
                    // not read then.
                    if (is_missing(a)) {
                        x = MISSING_DOT;
                    } else if (a == 0) {
                        x = 0;
                    } else {
                        const double b = bk_at(B, k, l);
                        x = is_missing(b) ? MISSING_DOT : a * b;
                        // Catches products that overflow. The negated comparison is also true for
                        // a NaN, so infinities and NaNs are both stored as missing.
                        if (!(std::fabs(x) < MISSING_DOT)) x = MISSING_DOT;
                    }
                    bk_at(C, i * B->rows + k, j * B->cols + l) = x;
                }
        }
    vb_return_void(nargs);
}

void vb_dvech_vbx(int nargs)
{
    vb_enter("_dvech_vbx()");
    if (vech_kinds(nargs, "vmssssm", nullptr)) return;
    value_object *v = bk_v(nargs, 0), *X = bk_v(nargs, 1), *O = bk_v(nargs, 6);
    const int64_t r = bk_int(nargs, 2), c = bk_int(nargs, 3), n = bk_int(nargs, 4), row = bk_int(nargs, 5);
    if (n != (int64_t)v->rows * v->cols || !bk_inside(X, r, c, n, n) || row < 1 || row > O->rows || n > O->cols)
        return (void)bk_fail(VM_E_SUBSCRIPT);
    const double* vd = vm_reals(v);
    for (int64_t j = 0; j < n; ++j) {
        double s = 0;
        for (int64_t i = 0; i < n; ++i) s += vd[i] * bk_at(X, r - 1 + i, c - 1 + j);
        bk_at(O, row - 1, j) += s;
    }
    vb_return_void(nargs);
}

void vb_dvech_vidvbx(int nargs)
{
    vb_enter("_dvech_vidvbx()");
    // The last two letters are swapped against the argument list: the s in position 7 tests
    // argument 8, the row number, and the m in position 8 tests argument 7, the output matrix.
    static const int ord[] = {0, 1, 2, 3, 4, 5, 6, 8, 7};
    if (vech_kinds(nargs, "smsmssssm", ord)) return;
    value_object *P = bk_v(nargs, 1), *Y = bk_v(nargs, 3), *O = bk_v(nargs, 7);
    const int64_t k = bk_int(nargs, 2), r = bk_int(nargs, 4), c = bk_int(nargs, 5), n = bk_int(nargs, 6);
    const int64_t row = bk_int(nargs, 8), nn = n * n;
    if (k < 1 || k > P->rows || P->cols != nn || !bk_inside(Y, r, c, n, n) || row < 1 || row > O->rows ||
        O->cols != nn)
        return (void)bk_fail(VM_E_SUBSCRIPT);
    // The flag is truncated before the test, so 0.9 counts as 0 and means subtract. Any value that
    // truncates to something nonzero means add.
    const bool add = std::trunc(bk_d(nargs, 0)[0]) != 0;
    // Row k of P is multiplied element by element with vec of the block of Y, so the columns of P
    // and O must both follow the column order of vec.
    for (int64_t p = 0; p < nn; ++p) {
        const double x = bk_at(P, k - 1, p) * bk_vec(Y, r, c, n, p);
        bk_at(O, row - 1, p) += add ? x : -x;
    }
    vb_return_void(nargs);
}

// Adds to or subtracts from one row of Z the product vec(X)' W diag(vec(F)), over the blocks of X
// and F. Element p is f(p) times the product of vec(X) with column p of W. With n = 1, x = 2, w =
// 3 and f = 4 the change is 24.
void vb_dvech_vabdvc(int nargs)
{
    vb_enter("_dvech_vabdvc()");
    if (vech_kinds(nargs, "mssmmsssssm", nullptr)) return;
    value_object *X = bk_v(nargs, 0), *W = bk_v(nargs, 3), *F = bk_v(nargs, 4), *Z = bk_v(nargs, 10);
    const int64_t r = bk_int(nargs, 1), c = bk_int(nargs, 2), r2 = bk_int(nargs, 5), c2 = bk_int(nargs, 6);
    const int64_t n = bk_int(nargs, 7), row = bk_int(nargs, 8), nn = n * n;
    if (row < 1 || row > Z->rows || Z->cols != nn || !bk_inside(X, r, c, n, n) || !bk_inside(F, r2, c2, n, n))
        return (void)bk_fail(VM_E_SUBSCRIPT);
    if (W->rows < nn || W->cols < nn) return (void)bk_fail(VM_E_CONFORM);
    const bool add = std::trunc(bk_d(nargs, 9)[0]) != 0;
    for (int64_t p = 0; p < nn; ++p) {
        const double f = bk_vec(F, r2, c2, n, p);
        // A zero factor leaves element p of the row unchanged and saves the n^2 steps of the sum.
        if (f == 0) continue;
        double s = 0;
        for (int64_t i = 0; i < nn; ++i) s += bk_vec(X, r, c, n, i) * bk_at(W, i, p);
        bk_at(Z, row - 1, p) += add ? f * s : -(f * s);
    }
    vb_return_void(nargs);
}

// Adds diag(vec(X)) times an n^2 x n^2 block of A to O, so element p of the vec scales row p of
// that block. With n = 2, the scale of the second row is the element in row 2, column 1 of the
// block of X.
void vb_dvech_vaxbx(int nargs)
{
    vb_enter("_dvech_vaxbx()");
    if (vech_kinds(nargs, "mssmsssm", nullptr)) return;
    value_object *X = bk_v(nargs, 0), *A = bk_v(nargs, 3), *O = bk_v(nargs, 7);
    const int64_t r = bk_int(nargs, 1), c = bk_int(nargs, 2), r2 = bk_int(nargs, 4), c2 = bk_int(nargs, 5);
    const int64_t n = bk_int(nargs, 6), nn = n * n;
    if (O->rows != nn || O->cols != nn) return (void)bk_fail(VM_E_CONFORM);
    if (!bk_inside(A, r2, c2, nn, nn) || !bk_inside(X, r, c, n, n)) return (void)bk_fail(VM_E_SUBSCRIPT);
    for (int64_t p = 0; p < nn; ++p) {
        const double x = bk_vec(X, r, c, n, p);
        if (x == 0) continue;
        for (int64_t q = 0; q < nn; ++q) bk_at(O, p, q) += x * bk_at(A, r2 - 1 + p, c2 - 1 + q);
    }
    vb_return_void(nargs);
}

// Overwrites a k^2 x k^2 block of O with H plus diag(vec(X)). Unlike the accumulating updates
// above, nothing of the block's earlier contents remains.
void vb_dvech_advbxcx(int nargs)
{
    vb_enter("_dvech_advbxcx()");
    if (vech_kinds(nargs, "mmsssmss", nullptr)) return;
    value_object *H = bk_v(nargs, 0), *X = bk_v(nargs, 1), *O = bk_v(nargs, 5);
    const int64_t r = bk_int(nargs, 2), c = bk_int(nargs, 3), k = bk_int(nargs, 4);
    const int64_t r2 = bk_int(nargs, 6), c2 = bk_int(nargs, 7), kk = k * k;
    if (H->rows != kk || H->cols != kk) return (void)bk_fail(VM_E_CONFORM);
    if (!bk_inside(X, r, c, k, k) || !bk_inside(O, r2, c2, kk, kk)) return (void)bk_fail(VM_E_SUBSCRIPT);
    if (H == O) return (void)bk_fail(VM_E_CONFORM);
    for (int64_t p = 0; p < kk; ++p)
        for (int64_t q = 0; q < kk; ++q)
            bk_at(O, r2 - 1 + p, c2 - 1 + q) = bk_at(H, p, q) + (p == q ? bk_vec(X, r, c, k, p) : 0.0);
    vb_return_void(nargs);
}

namespace {

// O block at (r3, c3) -= 0.5 (x(p) A(p,q) y(q) [+ z(p) Bb(p,q)]).
void bk_vaxbvcx(int nargs, bool plus)
{
    // The longer form inserts z, B and the position of B's block as arguments 8 to 11, which moves
    // O and its position from 8 to 10 up to 12 to 14.
    const int oi = plus ? 12 : 8;
    value_object *X = bk_v(nargs, 0), *A = bk_v(nargs, 3), *Y = bk_v(nargs, 4), *O = bk_v(nargs, oi);
    const int64_t r = bk_int(nargs, 1), c = bk_int(nargs, 2), r2 = bk_int(nargs, 5), c2 = bk_int(nargs, 6);
    const int64_t k = bk_int(nargs, 7), kk = k * k;
    const int64_t r3 = bk_int(nargs, oi + 1), c3 = bk_int(nargs, oi + 2);
    if (!bk_inside(X, r, c, k, k) || !bk_inside(Y, r2, c2, k, k) || !bk_inside(O, r3, c3, kk, kk))
        return (void)bk_fail(VM_E_SUBSCRIPT);
    value_object *z = nullptr, *B = nullptr;
    int64_t r4 = 0, c4 = 0;
    // These arguments may be read only in the longer form; in the short one, arguments 8 to 10 are
    // O and its position.
    if (plus) {
        z = bk_v(nargs, 8);
        B = bk_v(nargs, 9);
        r4 = bk_int(nargs, 10);
        c4 = bk_int(nargs, 11);
        if (z->rows != kk || z->cols != 1) return (void)bk_fail(VM_E_CONFORM);
        if (!bk_inside(B, r4, c4, kk, kk)) return (void)bk_fail(VM_E_SUBSCRIPT);
    }
    if (A->rows < kk || A->cols < kk) return (void)bk_fail(VM_E_CONFORM);
    for (int64_t p = 0; p < kk; ++p) {
        const double x = bk_vec(X, r, c, k, p);
        for (int64_t q = 0; q < kk; ++q) {
            // Row p of A is scaled by x(p) and column q by y(q). With x = 2, A = 3 and y = 4, t is
            // 24; a z of 1 and an element 6 of B raise it to 30, and O then falls by 15.
            double t = x * bk_at(A, p, q) * bk_vec(Y, r2, c2, k, q);
            if (plus) t += vm_reals(z)[p] * bk_at(B, r4 - 1 + p, c4 - 1 + q);
            bk_at(O, r3 - 1 + p, c3 - 1 + q) -= 0.5 * t;
        }
    }
    vb_return_void(nargs);
}

}  // namespace

void vb_dvech_vaxbvcx(int nargs)
{
    vb_enter("_dvech_vaxbvcx()");
    if (vech_kinds(nargs, "mssmmsssmss", nullptr)) return;
    bk_vaxbvcx(nargs, false);
}

void vb_dvech_vaxbvcxp(int nargs)
{
    vb_enter("_dvech_vaxbvcxp()");
    // The letter v lets z through as a vector; bk_vaxbvcx then narrows that to a column of k^2
    // elements.
    if (vech_kinds(nargs, "mssmmsssvmssmss", nullptr)) return;
    bk_vaxbvcx(nargs, true);
}
