// LU decomposition by the library: _lud2_la(), _lusolve_la() and
// _luinv_la(), through DGETRF/ZGETRF, DGETRS/ZGETRS and DGETRI/ZGETRI.
// Matrices are turned into the library's layout in place and back again.
#include <algorithm>
#include <cmath>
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
void dgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void zgetrf_(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
void dgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, size_t trans_len);
void zgetrs_(const char* trans, const int* n, const int* nrhs, const double* a, const int* lda,
             const int* ipiv, double* b, const int* ldb, int* info, size_t trans_len);
void dgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
void zgetri_(const int* n, double* a, const int* lda, const int* ipiv, double* work,
             const int* lwork, int* info);
}

namespace {

enum {
    LU_SINGULAR = 1,        // result of the solve and the inverse for a singular matrix
    LU_E_SINGULAR = 3352,   // DGETRI found an exact zero pivot
    LU_E_NONREAL = 3253,    // nonreal found where real required
    LU_E_IDENTICAL = 3002   // identical arguments not allowed
};

// Relative tolerance of the pivot test, scaled by tol and the mean pivot.
constexpr double LU_PIVOT_EPS = 1e-13;

int lu_order(const value_object* a) { return std::min(a->rows, a->cols); }

// Whether the routine runs its blocked form for an m x n matrix: the block
// size is above 1 and below the order.
int lu_getrf_blocked(bool cplx, int m, int n)
{
    const int nb = vb_la_block_size(cplx ? "ZGETRF" : "DGETRF", m, n);
    return nb > 1 && nb < std::min(m, n) ? 1 : 0;
}

// Factors A (library layout) in place into the pivot vector ipiv (one int
// per row). 0; 1 (Break) with A filled with "." and error 1 set; or -3930
// (nothing set). An exact zero on U's diagonal is not an error here.
int vb_getrf_call(value_object* a, int* ipiv)
{
    const int m = a->rows, n = a->cols, lda = std::max(1, m);
    int info = 0, jumped = 0;
    if (a->eltype == VM_COMPLEX)
        LAPACK_CALL(jumped, 0, zgetrf_(&m, &n, vm_reals(a), &lda, ipiv, &info));
    else
        LAPACK_CALL(jumped, 0, dgetrf_(&m, &n, vm_reals(a), &lda, ipiv, &info));
    if (jumped) {
        vm_fill_missing(a);
        vm_set_error(LAPACK_BREAK);
        return 1;
    }
    return info < 0 ? -LAPACK_E_PARAM : 0;
}

// The singularity test on U's diagonal (library layout, order n). tol > 0:
// a pivot below 1e-13 x tol x the mean absolute pivot is singular; tol <= 0:
// a pivot below -tol in absolute value. An exactly zero pivot is singular
// whatever the threshold, so an all-zero diagonal never passes.
int vb_lu_pivot_test(const value_object* a, int n, double tol)
{
    const double* x = vm_reals(a);
    const bool cplx = a->eltype == VM_COMPLEX;
    auto pivot = [&](int i) {
        const int64_t at = (int64_t)i * n + i;
        return cplx ? std::hypot(x[2 * at], x[2 * at + 1]) : std::fabs(x[at]);
    };
    double threshold = -tol;
    if (tol > 0) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += pivot(i);
        threshold = LU_PIVOT_EPS * tol * (sum / n);
    }
    for (int i = 0; i < n; ++i) {
        const double d = pivot(i);
        if (d == 0 || d < threshold || !std::isfinite(d)) return 1;
    }
    return 0;
}

// Inverts A (library layout, factored by vb_getrf_call) with the pivots;
// *blocked receives DGETRI's blocked flag. 0; 1 (Break, error 1 set); -3930;
// -3900 (error set); or 3352 (an exact zero pivot).
int vb_getri_call(value_object* a, const int* ipiv, int* blocked)
{
    const bool cplx = a->eltype == VM_COMPLEX;
    const int n = a->rows;
    const int nb = vb_la_block_size(cplx ? "ZGETRI" : "DGETRI", n, -1);
    int64_t lwork64 = (int64_t)nb * n;
    if (lwork64 <= 0) lwork64 = 1;
    if (lwork64 > LAPACK_INT_MAX) return -LAPACK_E_PARAM;
    const int lwork = (int)lwork64;
    double* work = (double*)mem_alloc_min((size_t)lwork * (cplx ? 2 : 1) * sizeof(double));
    if (!work) {
        vm_set_error(VM_E_NOMEM);
        return -VM_E_NOMEM;
    }
    // DGETRI runs its blocked code when NB is at least 2 and below the order.
    *blocked = nb >= 2 && nb < n ? 1 : 0;
    int info = 0, jumped = 0;
    if (cplx)
        LAPACK_CALL(jumped, 0, zgetri_(&n, vm_reals(a), &n, ipiv, work, &lwork, &info));
    else
        LAPACK_CALL(jumped, 0, dgetri_(&n, vm_reals(a), &n, ipiv, work, &lwork, &info));
    mem_free(work);
    if (jumped) {
        vm_set_error(LAPACK_BREAK);
        return 1;
    }
    if (info < 0) return -LAPACK_E_PARAM;
    return info > 0 ? LU_E_SINGULAR : 0;
}

// The optional tolerance argument: 1 when absent or missing.
int lu_tolerance(int nargs, int at, double* tol)
{
    *tol = 1;
    if (nargs <= at) return 0;
    value_object* t = vb_arg(nargs, at);
    if (vb_need_real_scalar(t)) return 1;
    if (vm_reals(t)[0] < MISSING_DOT) *tol = vm_reals(t)[0];
    return 0;
}

int lu_need_square(const value_object* a)
{
    if (vb_need_array(a) || vb_need_numeric(a)) return 1;
    return a->rows != a->cols ? vm_set_error(VM_E_SQUARE) : 0;
}

// Stores x in the real 1 x 1 b (an array or a view).
void lu_set_flag(value_object* b, double x)
{
    if (vm_is_view(b))
        vm_view_put(b, 0, 0, x);
    else
        vm_reals(b)[0] = x;
}

// The solve of _lusolve_la() once the arguments are checked: the result, or
// -1 with the code in the error slot.
int lusolve_run(value_object* a, value_object* b, double tol)
{
    const int n = a->rows;
    if (vm_has_missing(a, 1) || vm_has_missing(b, 1)) {
        vm_fill_missing(b);
        return 0;
    }
    if (n == 0) return 0;
    int* ipiv = (int*)mem_alloc_min((size_t)n * sizeof(int));
    if (!ipiv) return vm_set_error(VM_E_NOMEM), -1;
    int result = -1;
    if (vm_transpose_inplace(a) == 0) {
        const int rc = vb_getrf_call(a, ipiv);
        if (rc == 1) {
            vm_fill_missing(b);
        } else if (rc < 0) {
            vm_fill_missing(b);
            vm_set_error(LAPACK_E_PARAM);
        } else if (vb_lu_pivot_test(a, n, tol)) {
            vm_fill_missing(b);
            result = LU_SINGULAR;
        } else if (vm_transpose_inplace(b) == 0) {
            const int nrhs = b->cols;
            int info = 0, jumped = 0;
            if (a->eltype == VM_COMPLEX)
                LAPACK_CALL(jumped, 0,
                           zgetrs_("N", &n, &nrhs, vm_reals(a), &n, ipiv, vm_reals(b), &n, &info, 1));
            else
                LAPACK_CALL(jumped, 0,
                           dgetrs_("N", &n, &nrhs, vm_reals(a), &n, ipiv, vm_reals(b), &n, &info, 1));
            if (jumped) {
                vm_set_error(LAPACK_BREAK);
                vm_fill_missing(b);
            } else if (info != 0) {
                vm_set_error(LAPACK_E_PARAM);
            } else if (vm_transposeonly_inplace(b) == 0) {
                vb_la_nonfinite_to_missing(b);
                result = 0;
            }
        }
    }
    mem_free(ipiv);
    return result;
}

// The inverse of _luinv_la() once the arguments are checked: the result,
// or -1 with the code in the error slot; *blocked receives DGETRI's flag.
int luinv_run(value_object* a, double tol, int* blocked)
{
    const int n = a->rows;
    int* ipiv = (int*)mem_alloc_min((size_t)n * sizeof(int));
    if (!ipiv) return vm_set_error(VM_E_NOMEM), -1;
    int result = -1;
    if (vm_transpose_inplace(a) == 0) {
        int rc = vb_getrf_call(a, ipiv);
        if (rc == 0) rc = vb_lu_pivot_test(a, n, tol) ? LU_E_SINGULAR : vb_getri_call(a, ipiv, blocked);
        if (rc == 0) {
            if (vm_transposeonly_inplace(a) == 0) {
                vb_la_nonfinite_to_missing(a);
                result = 0;
            }
        } else {
            vm_fill_missing(a);
            if (rc == LU_E_SINGULAR) result = LU_SINGULAR;
            else if (rc == -LAPACK_E_PARAM) vm_set_error(LAPACK_E_PARAM);
        }
    }
    mem_free(ipiv);
    return result;
}

}  // namespace

void vb_lusolve_la(int nargs)
{
    vb_enter("_lusolve_la()");
    if (nargs < 2 || nargs > 3) return (void)vm_set_error(VM_E_ARGS);
    value_object* a = vb_arg(nargs, 0);
    value_object* b = vb_arg(nargs, 1);
    double tol = 1;
    if (lu_need_square(a)) return;
    if (vb_need_array(b) || vb_need_numeric(b)) return;
    if (lu_tolerance(nargs, 2, &tol)) return;
    if (a->rows != b->rows) return (void)vm_set_error(VM_E_CONFORM);
    if (a->eltype != b->eltype) return (void)vm_set_error(VM_E_TYPE);
    const int result = lusolve_run(a, b, tol);
    if (result < 0) return;
    if (vb_la_empty(a)) return;
    vb_return_real(nargs, result);
}

void vb_luinv_la(int nargs)
{
    vb_enter("_luinv_la()");
    if (nargs < 2 || nargs > 3) return (void)vm_set_error(VM_E_ARGS);
    value_object* a = vb_arg(nargs, 0);
    value_object* b = vb_arg(nargs, 1);
    double tol = 1;
    if (lu_need_square(a)) return;
    if (vb_need_value(b)) return;
    if (b->rows != 1 || b->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (b->eltype != VM_REAL) return (void)vm_set_error(LU_E_NONREAL);
    if (lu_tolerance(nargs, 2, &tol)) return;
    int result = 0;
    if (vm_has_missing(a, 1)) {
        vm_fill_missing(a);
    } else if (a->rows == 0) {
        lu_set_flag(b, 0);
    } else {
        int blocked = 0;
        result = luinv_run(a, tol, &blocked);
        if (result < 0) return;
        if (result == 0) lu_set_flag(b, blocked);
    }
    vb_return_real(nargs, result);
}

void vb_lud2_la(int nargs)
{
    vb_enter("_lud2_la()");
    if (nargs != 3) return (void)vm_set_error(VM_E_ARGS);
    value_object* a = vb_arg(nargs, 0);
    value_object* p = vb_arg(nargs, 1);
    value_object* b = vb_arg(nargs, 2);
    if (vb_need_array(a) || vb_need_numeric(a)) return;
    if (vb_need_real_scalar(b) || vb_need_value(p)) return;
    // Reshaping p must not change the matrix being factored.
    if (p == a || b == a) return (void)vm_set_error(LU_E_IDENTICAL);
    if (vm_has_missing(a, 1)) {
        vm_fill_missing(a);
        if (vm_reshape(p, VM_REAL, VM_REP_ARRAY, 1, 1)) return;
        vm_reals(p)[0] = 1;
        return vb_return_void(nargs);
    }
    const int m = a->rows, n = a->cols, k = lu_order(a);
    if (vm_reshape(p, VM_REAL, VM_REP_ARRAY, k, 1)) return;
    if (k == 0) return vb_return_void(nargs);
    int* ipiv = (int*)mem_alloc_min((size_t)m * sizeof(int));
    if (!ipiv) return (void)vm_set_error(VM_E_NOMEM);
    int rc = vm_transpose_inplace(a);
    if (rc == 0) {
        vm_reals(b)[0] = lu_getrf_blocked(a->eltype == VM_COMPLEX, m, n);
        rc = vb_getrf_call(a, ipiv);
        if (rc < 0) vm_set_error(LAPACK_E_PARAM);
    }
    if (rc == 0 && vm_transposeonly_inplace(a) == 0) {
        double* piv = vm_reals(p);
        for (int i = 0; i < k; ++i) piv[i] = ipiv[i];
        vb_la_nonfinite_to_missing(a);
    }
    mem_free(ipiv);
    if (g_vm.error == 0) vb_return_void(nargs);
}
