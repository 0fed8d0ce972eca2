// Householder QR decomposition by the library: _hqrdp_la() (with column
// pivoting, DGEQP3/ZGEQP3), _hqrdq1() (the first columns of Q,
// DORGQR/ZUNGQR) and _hqrdmult() (Q or Q' times a matrix, DORMQR/ZUNMQR).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_decomp.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

extern "C" {
// Checks the arguments of three built-ins, converts their matrices to the column-major layout
// LAPACK expects, runs the routine in place and converts back. The factoring built-in leaves R and
// the Householder vectors in its matrix and their scalar factors in tau; the other two take such
// vectors and tau to form columns of Q or to multiply by Q. Failures are recorded in the shared
// error slot. Library calls run inside LAPACK_CALL, so a Break comes back as a jump code, and the
// outputs are then filled with missing values.
void dgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau,
             double* work, const int* lwork, int* info);
void zgeqp3_(const int* m, const int* n, double* a, const int* lda, int* jpvt, double* tau,
             double* work, const int* lwork, double* rwork, int* info);
void dorgqr_(const int* m, const int* n, const int* k, double* a, const int* lda,
             const double* tau, double* work, const int* lwork, int* info);
void zungqr_(const int* m, const int* n, const int* k, double* a, const int* lda,
             const double* tau, double* work, const int* lwork, int* info);
// The two trailing lengths are the hidden arguments that Fortran compilers add for side and trans;
// both are 1 here.
void dormqr_(const char* side, const char* trans, const int* m, const int* n, const int* k,
             const double* a, const int* lda, const double* tau, double* c, const int* ldc,
             double* work, const int* lwork, int* info, size_t side_len, size_t trans_len);
void zunmqr_(const char* side, const char* trans, const int* m, const int* n, const int* k,
             const double* a, const int* lda, const double* tau, double* c, const int* ldc,
             double* work, const int* lwork, int* info, size_t side_len, size_t trans_len);
}

namespace {

enum {
    QR_E_NONREAL = 3253,    // nonreal found where real required
    QR_E_IDENTICAL = 3002   // identical arguments not allowed
};

// Doubles in n entries of the element type (a complex entry is two).
size_t qr_doubles(bool cplx, int64_t n) { return (size_t)(n > 0 ? n : 1) * (cplx ? 2 : 1); }

// A numeric row vector argument: 3102, 3103, 3251, 3202.
int qr_need_numeric_row(const value_object* v)
{
    // A nonzero return means the error slot is already set, so callers just return.
    if (vb_need_array(v) || vb_need_numeric(v)) return 1;
    return v->rows != 1 ? vm_set_error(VM_E_ROWVEC) : 0;
}

// tau must hold one entry per Householder vector, or the library would read
// past its end.
int qr_need_tau(const value_object* tau, int k)
{
    return tau->cols < k ? vm_set_error(VM_E_CONFORM) : 0;
}

void qr_release(void* p)
{
    if (p) mem_free(p);
}

// Converts v to the library layout and back (no-ops on row vectors of reals).
int qr_in(value_object* v) { return vm_transpose_inplace(v); }
int qr_out(value_object* v) { return vm_transposeonly_inplace(v); }

// The arguments of one DORMQR / ZUNMQR call, Q applied from the left.
struct ormqr_args {
    bool cplx;
    const char* trans;
    // C is m x n and k is the number of Householder vectors. The m also serves as leading
    // dimension of both a and c, which is why h and c must have equal row counts.
    int m, n, k;
    double *a, *tau, *c;
    int info;    // the routine's INFO
};

// One call under the library frame (lwork -1: the workspace query): 0, or
// the Break code.
int qr_ormqr(ormqr_args& g, double* work, int lwork)
{
    // INFO is left in g for the caller, apart from the Break code: a call can finish unjumped and
    // still have refused an argument.
    int jumped = 0;
    if (g.cplx)
        LAPACK_CALL(jumped, 0,
                   zunmqr_("L", g.trans, &g.m, &g.n, &g.k, g.a, &g.m, g.tau, g.c, &g.m, work,
                           &lwork, &g.info, 1, 1));
    else
        LAPACK_CALL(jumped, 0,
                   dormqr_("L", g.trans, &g.m, &g.n, &g.k, g.a, &g.m, g.tau, g.c, &g.m, work,
                           &lwork, &g.info, 1, 1));
    return jumped;
}

}  // namespace

void vb_hqrdp_la(int nargs)
{
    vb_enter("_hqrdp_la()");
    if (nargs != 3) return (void)vm_set_error(VM_E_ARGS);
    value_object* a = vb_arg(nargs, 0);
    value_object* tau = vb_arg(nargs, 1);
    value_object* p = vb_arg(nargs, 2);
    if (vb_need_array(a) || vb_need_numeric(a)) return;
    // The element type and shape of tau do not matter on entry, since it is reshaped below to one
    // entry per column.
    if (vb_need_array(tau) || vb_need_array(p)) return;
    if (p->eltype != VM_REAL) return (void)vm_set_error(QR_E_NONREAL);
    if (p->rows != 1) return (void)vm_set_error(VM_E_ROWVEC);
    // Reshaping tau or p must not change the matrix being factored.
    if (tau == a || p == a || p == tau) return (void)vm_set_error(QR_E_IDENTICAL);
    // Read before the conversion, these stay the dimensions the library is given; r is also the
    // leading dimension.
    const int r = a->rows, n = a->cols;
    if (r < n) return (void)vm_set_error(VM_E_CONFORM);
    // A single missing value for p means that every column may be pivoted. Otherwise p needs one
    // flag per column, 1 to move that column to the front and 0 to leave it free; a missing flag
    // among several fails the range test.
    const bool free_all = p->cols == 1 && vm_reals(p)[0] >= MISSING_DOT;
    if (!free_all) {
        if (p->cols != n) return (void)vm_set_error(VM_E_CONFORM);
        for (int j = 0; j < n; ++j)
            if (vm_reals(p)[j] != 0 && vm_reals(p)[j] != 1) return (void)vm_set_error(VM_E_RANGE);
    }
    const bool cplx = a->eltype == VM_COMPLEX;
    // Outputs are reshaped only after the arguments have passed their checks, so a refused call
    // leaves tau and p as they were.
    if (vm_reshape(tau, a->eltype, VM_REP_ARRAY, 1, n)) return;
    if (free_all) {
        if (vm_reshape(p, VM_REAL, VM_REP_ARRAY, 1, n)) return;
        std::fill(vm_reals(p), vm_reals(p) + n, 0.0);
    }
    if (r == 0 || n == 0) return vb_return_void(nargs);
    // A matrix with missing values is not factored: a and tau become missing, but p still gets a
    // valid permutation, 1 to n.
    if (vm_has_missing(a, 1)) {
        vm_fill_missing(a);
        vm_fill_missing(tau);
        for (int j = 0; j < n; ++j) vm_reals(p)[j] = j + 1;
        return vb_return_void(nargs);
    }
    const int nb = vb_la_block_size(cplx ? "ZGEQRF" : "DGEQRF", r, n);
    // This is the workspace DGEQP3 recommends, 2n + (n + 1)nb. With n = 3 and nb = 32 it gives 6 +
    // 128 = 134, and with nb = 1 it drops to the required minimum 3n + 1. The sum is formed in 64
    // bits because the library takes a 32-bit length, checked next.
    const int64_t lwork64 = 2 * (int64_t)n + ((int64_t)n + 1) * std::max(nb, 1);
    if (lwork64 > LAPACK_INT_MAX) return (void)vm_set_error(LAPACK_E_PARAM);
    const int lwork = (int)lwork64;
    int* jpvt = (int*)mem_alloc_min((size_t)n * sizeof(int));
    double* work = (double*)mem_alloc_min(qr_doubles(cplx, lwork) * sizeof(double));
    // Only ZGEQP3 takes this extra real workspace, 2n doubles for the column norms.
    double* rwork = cplx ? (double*)mem_alloc_min(qr_doubles(false, 2 * (int64_t)n) * sizeof(double))
                         : nullptr;
    // Any of the three may have failed, so all are passed to the release, which skips null
    // pointers.
    if (!jpvt || !work || (cplx && !rwork)) {
        qr_release(jpvt);
        qr_release(work);
        qr_release(rwork);
        return (void)vm_set_error(VM_E_NOMEM);
    }
    // The library wants integer flags, while p holds doubles; the cast is exact because the values
    // are 0 or 1.
    for (int j = 0; j < n; ++j) jpvt[j] = (int)vm_reals(p)[j];
    int info = 0, jumped = 0;
    if (qr_in(a) == 0) {
        if (cplx)
            LAPACK_CALL(jumped, 0,
                       zgeqp3_(&r, &n, vm_reals(a), &r, jpvt, vm_reals(tau), work, &lwork, rwork,
                               &info));
        else
            LAPACK_CALL(jumped, 0,
                       dgeqp3_(&r, &n, vm_reals(a), &r, jpvt, vm_reals(tau), work, &lwork, &info));
        // After a Break the factorization is only partly done, so none of the three outputs keeps
        // its contents.
        if (jumped) {
            vm_fill_missing(a);
            vm_fill_missing(tau);
            vm_fill_missing(p);
            vm_set_error(LAPACK_BREAK);
        } else if (info != 0) {
            vm_set_error(LAPACK_E_PARAM);
        } else {
            // On return jpvt[j] is the 1-based original column now at position j. With flags (0,
            // 1, 0) column 2 goes first, so p ends as (2, 1, 3) or (2, 3, 1), depending on the
            // norms of what is left.
            for (int j = 0; j < n; ++j) vm_reals(p)[j] = jpvt[j];
            // tau was never converted on the way in, because the library only writes it; it still
            // needs converting back from the library's layout.
            if (qr_out(a) == 0 && qr_out(tau) == 0) {
                vb_la_nonfinite_to_missing(a);
                vb_la_nonfinite_to_missing(tau);
            }
        }
    }
    // Failures inside the block above fall through to here instead of returning, so the buffers
    // are released on those paths too.
    qr_release(jpvt);
    qr_release(work);
    qr_release(rwork);
    if (g_vm.error == 0) vb_return_void(nargs);
}

void vb_hqrdq1(int nargs)
{
    vb_enter("_hqrdq1()");
    if (nargs != 2) return (void)vm_set_error(VM_E_ARGS);
    value_object* q = vb_arg(nargs, 0);
    value_object* tau = vb_arg(nargs, 1);
    if (vb_need_array(q) || vb_need_numeric(q) || qr_need_numeric_row(tau)) return;
    if (q->eltype != tau->eltype) return (void)vm_set_error(VM_E_TYPE);
    const int r = q->rows, n = q->cols;
    // This comes before the length check on tau, so missing values give a missing q even when tau
    // is too short.
    if (vm_has_missing(q, 1) || vm_has_missing(tau, 1)) {
        vm_fill_missing(q);
        return vb_return_void(nargs);
    }
    if (r == 0 || n == 0) return vb_return_void(nargs);
    if (qr_need_tau(tau, n)) return;
    const bool cplx = q->eltype == VM_COMPLEX;
    const int nb = vb_la_block_size(cplx ? "ZUNGQR" : "DORGQR", r, n);
    // DORGQR needs at least n entries and works in blocks with n * nb; n = 5 and nb = 32 give 160.
    const int64_t lwork64 = (int64_t)std::max(nb, 1) * std::max(n, 1);
    if (lwork64 > LAPACK_INT_MAX) return (void)vm_set_error(LAPACK_E_PARAM);
    const int lwork = (int)lwork64;
    double* work = (double*)mem_alloc_min(qr_doubles(cplx, lwork) * sizeof(double));
    if (!work) return (void)vm_set_error(VM_E_NOMEM);
    int info = 0, jumped = 0;
    if (qr_in(q) == 0 && qr_in(tau) == 0) {
        if (cplx)
            LAPACK_CALL(jumped, 0,
                       zungqr_(&r, &n, &n, vm_reals(q), &r, vm_reals(tau), work, &lwork, &info));
        else
            LAPACK_CALL(jumped, 0,
                       dorgqr_(&r, &n, &n, vm_reals(q), &r, vm_reals(tau), work, &lwork, &info));
        // tau is an input, so its layout is restored first, even after a Break; q is converted
        // back only when its contents are kept.
        if (qr_out(tau) == 0) {
            if (jumped) {
                vm_fill_missing(q);
                vm_set_error(LAPACK_BREAK);
            } else if (qr_out(q) == 0) {
                if (info != 0)
                    vm_set_error(LAPACK_E_PARAM);
                else
                    vb_la_nonfinite_to_missing(q);
            }
        }
    }
    qr_release(work);
    if (g_vm.error == 0) vb_return_void(nargs);
}

void vb_hqrdmult(int nargs)
{
    vb_enter("_hqrdmult()");
    if (nargs != 4) return (void)vm_set_error(VM_E_ARGS);
    value_object* h = vb_arg(nargs, 0);
    value_object* tau = vb_arg(nargs, 1);
    value_object* c = vb_arg(nargs, 2);
    value_object* t = vb_arg(nargs, 3);
    if (vb_need_array(h) || vb_need_numeric(h) || qr_need_numeric_row(tau)) return;
    if (vb_need_array(c) || vb_need_numeric(c) || vb_need_real_scalar(t)) return;
    if (h->eltype != tau->eltype || h->eltype != c->eltype) return (void)vm_set_error(VM_E_TYPE);
    if (h->rows != c->rows) return (void)vm_set_error(VM_E_CONFORM);
    if (h->rows == 0 || c->cols == 0) return vb_return_void(nargs);
    if (vm_has_missing(h, 1) || vm_has_missing(tau, 1) || vm_has_missing(c, 1)) {
        vm_fill_missing(c);
        return vb_return_void(nargs);
    }
    const bool cplx = h->eltype == VM_COMPLEX;
    const int m = c->rows, n = c->cols, k = h->cols;
    if (qr_need_tau(tau, k)) return;
    // ZUNMQR accepts "C" (conjugate transpose) where DORMQR accepts "T"; any nonzero t selects the
    // transposed product.
    const char* trans = vm_reals(t)[0] == 0 ? "N" : cplx ? "C" : "T";
    ormqr_args g{cplx, trans, m, n, k, vm_reals(h), vm_reals(tau), vm_reals(c), 0};
    // Workspace query, before any conversion.
    double query[2] = {0, 0};
    if (qr_ormqr(g, query, -1)) {
        vm_fill_missing(c);
        return (void)vm_set_error(LAPACK_BREAK);
    }
    int lwork = 0;
    if (g.info != 0 || vb_la_work_size(query[0], &lwork)) return (void)vm_set_error(LAPACK_E_PARAM);
    double* work = (double*)mem_alloc_min(qr_doubles(cplx, lwork) * sizeof(double));
    if (!work) return (void)vm_set_error(VM_E_NOMEM);
    if (qr_in(h) == 0 && qr_in(c) == 0 && qr_in(tau) == 0) {
        // The pointers in g date from before the conversion, so they are read again for the real
        // call.
        g.a = vm_reals(h);
        g.tau = vm_reals(tau);
        g.c = vm_reals(c);
        const int jumped = qr_ormqr(g, work, lwork);
        // h and tau are inputs and go back to their own layout before the outcome for c is
        // decided.
        if (qr_out(h) == 0 && qr_out(tau) == 0) {
            if (jumped) {
                vm_fill_missing(c);
                vm_set_error(LAPACK_BREAK);
            } else if (qr_out(c) == 0) {
                if (g.info != 0)
                    vm_set_error(LAPACK_E_PARAM);
                else
                    vb_la_nonfinite_to_missing(c);
            }
        }
    }
    qr_release(work);
    if (g_vm.error == 0) vb_return_void(nargs);
}
