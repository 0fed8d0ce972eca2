// _svd_la(): the singular value decomposition of a real or complex matrix by
// the library's divide-and-conquer routines DGESDD and ZGESDD.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

extern "C" {
void dgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork,
             int* iwork, int* info, size_t jobz_len);
void zgesdd_(const char* jobz, const int* m, const int* n, double* a, const int* lda, double* s,
             double* u, const int* ldu, double* vt, const int* ldvt, double* work, const int* lwork,
             double* rwork, int* iwork, int* info, size_t jobz_len);
}

namespace {

enum {
    SVD_FAILED = 1,      // the result when A has missing values or the routine did not converge
    E_IDENTICAL = 3002   // identical arguments not allowed
};   // the result when A has missing values or the routine did not converge

int64_t count_of(const value_object* v) { return (int64_t)v->rows * v->cols; }

void fill_missing(value_object* v)
{
    if (!v) return;
    const int64_t n = count_of(v) * (v->eltype == VM_COMPLEX ? 2 : 1);
    double* x = vm_reals(v);
    for (int64_t k = 0; k < n; ++k) x[k] = MISSING_DOT;
}

bool has_missing_real_part(const value_object* a)
{
    const double* x = vm_reals(a);
    for (int64_t k = 0, n = count_of(a); k < n; ++k)
        if (x[k] >= MISSING_DOT) return true;
    return false;
}

// The arguments and the mode of one call.
struct svd_call {
    value_object* a;    // A, M x N; overwritten by U in the three-argument mode
    value_object* s;    // singular values, min(M, N) x 1
    value_object* u;    // U, M x M (four arguments), else null
    value_object* vt;   // V', N x N (three and four arguments), else null
    char jobz;          // 'N', 'O' or 'A'
};

// Runs the routine on A in the library layout; 0, 1 (did not converge), or
// an error code in the error slot (3930, 3900, 1 for Break).
int run_gesdd(const svd_call& c)
{
    const bool cplx = c.a->eltype == VM_COMPLEX;
    const int m = c.a->rows, n = c.a->cols, mn = std::min(m, n);
    const int lda = std::max(1, m);
    const int ldu = c.u ? std::max(1, m) : 1, ldvt = c.vt ? std::max(1, n) : 1;
    double* u = c.u ? vm_reals(c.u) : nullptr;
    double* vt = c.vt ? vm_reals(c.vt) : nullptr;
    double* s = vm_reals(c.s);
    const char job[2] = {c.jobz, 0};
    int32_t* iwork = lapack_ints((int64_t)8 * mn);
    double* rwork = nullptr;
    if (cplx) {
        const int64_t lr = c.jobz == 'N' ? (int64_t)7 * mn : (int64_t)5 * mn * (mn + 1);
        rwork = (double*)mem_alloc((size_t)std::max<int64_t>(lr, 1) * sizeof(double));
    }
    if (!iwork || (cplx && !rwork)) {
        lapack_free_ints();
        if (rwork) mem_free(rwork);
        return vm_set_error(VM_E_NOMEM);
    }
    double query[2] = {0, 0};
    double* work = nullptr;
    int info = 0, lwork = -1, jumped = 0;
    // Workspace query, then the decomposition with exactly that workspace.
    for (int pass = 0; pass < 2 && !jumped && info == 0; ++pass) {
        double* w = pass == 0 ? query : work;
        if (cplx)
            LAPACK_CALL(jumped, 1,
                       zgesdd_(job, &m, &n, vm_reals(c.a), &lda, s, u, &ldu, vt, &ldvt, w, &lwork,
                               rwork, iwork, &info, 1));
        else
            LAPACK_CALL(jumped, 1,
                       dgesdd_(job, &m, &n, vm_reals(c.a), &lda, s, u, &ldu, vt, &ldvt, w, &lwork,
                               iwork, &info, 1));
        if (pass == 0 && !jumped && info == 0) {
            const double want = std::max(query[0], 1.0);
            if (want > (double)LAPACK_INT_MAX) {
                info = -12;
                break;
            }
            lwork = (int)want;
            work = (double*)mem_alloc((size_t)lwork * (cplx ? 2 : 1) * sizeof(double));
            if (!work) {
                lapack_free_ints();
                if (rwork) mem_free(rwork);
                return vm_set_error(VM_E_NOMEM);
            }
        }
    }
    lapack_free_ints();
    if (work) mem_free(work);
    if (rwork) mem_free(rwork);
    if (jumped) return vm_set_error(jumped);
    if (info < 0) return vm_set_error(LAPACK_E_PARAM);
    return info > 0 ? SVD_FAILED : 0;
}

}  // namespace

void vb_svd_la(int nargs)
{
    vb_enter("_svd_la()");
    if (nargs < 2 || nargs > 4) return (void)vm_set_error(VM_E_ARGS);
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_array(a)) return;
    if (a->eltype != VM_REAL && a->eltype != VM_COMPLEX) return (void)vm_set_error(VM_E_NONNUMERIC);
    const int m = a->rows, n = a->cols, mn = std::min(m, n);
    if (nargs == 3 && m < n) return (void)vm_set_error(VM_E_CONFORM);
    // One value in two roles would be reshaped under the routine's feet.
    for (int i = 1; i < nargs; ++i)
        for (int j = 0; j < i; ++j)
            if (vb_arg(nargs, i) == vb_arg(nargs, j)) return (void)vm_set_error(E_IDENTICAL);
    svd_call c{a, vb_arg(nargs, 1), nullptr, nullptr, 'N'};
    if (nargs == 3) {
        c.vt = vb_arg(nargs, 2);
        c.jobz = 'O';
    } else if (nargs == 4) {
        c.u = vb_arg(nargs, 2);
        c.vt = vb_arg(nargs, 3);
        c.jobz = 'A';
    }
    if (vm_reshape(c.s, VM_REAL, VM_REP_ARRAY, mn, 1)) return;
    if (c.u && vm_reshape(c.u, a->eltype, VM_REP_ARRAY, m, m)) return;
    if (c.vt && vm_reshape(c.vt, a->eltype, VM_REP_ARRAY, n, n)) return;
    int result = 0;
    if (mn > 0) {
        if (has_missing_real_part(a)) {
            result = SVD_FAILED;
        } else if (vm_transpose_inplace(a)) {
            return;
        } else {
            result = run_gesdd(c);
            if (g_vm.error != 0) {
                if (g_vm.error == LAPACK_BREAK) {
                    fill_missing(c.s);
                    fill_missing(c.u);
                    fill_missing(c.vt);
                }
                return;
            }
        }
        if (result == SVD_FAILED) {
            fill_missing(c.s);
            fill_missing(c.u);
            fill_missing(c.vt);
            if (c.jobz == 'O') fill_missing(a);
        } else {
            if (c.jobz == 'O' && vm_transposeonly_inplace(a)) return;
            if (c.u && vm_transposeonly_inplace(c.u)) return;
            if (c.vt && vm_transposeonly_inplace(c.vt)) return;
        }
    }
    if (c.jobz != 'O' && vm_reshape(a, a->eltype, VM_REP_ARRAY, 0, 0)) return;
    vb_return_real(nargs, result);
}
