// The program's own singular value decomposition for Vima: the engine over
// the matrix library's Golub-Reinsch routine, _svd_2() and the generalized
// inverse ginvr().
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/linalg.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

enum {
    E_IDENTICAL = 3002,     // identical arguments not allowed
    E_NONREAL = 3253,       // real required
    E_MISSING = 3351,       // argument has missing values
    E_NOCONVERGE = 3360,    // failure to converge
    SVD_NOCONVERGE = 430    // the matrix routine's code for a value that did not converge
};

constexpr double GINV_TOLERANCE = 1e-6;   // relative tolerance without _ginvEditVal

// A = U diag(s) V': a (M x N real, M >= N) becomes U, s a 1 x N row of the
// singular values (unsorted), v the N x N matrix V. 0, or the code in the
// error slot.
int svd_engine(value_object* a, value_object* s, value_object* v)
{
    if (a == s || a == v || s == v) return vm_set_error(E_IDENTICAL);
    const int m = a->rows, n = a->cols;
    if (m < n) return vm_set_error(VM_E_CONFORM);
    if (a->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    const double* x = vm_reals(a);
    for (int64_t k = 0, cnt = (int64_t)m * n; k < cnt; ++k)
        if (x[k] >= MISSING_DOT) return vm_set_error(E_MISSING);
    if (vm_reshape(s, VM_REAL, VM_REP_ARRAY, 1, n) || vm_reshape(v, VM_REAL, VM_REP_ARRAY, n, n))
        return g_vm.error;
    if (m == 0 || n == 0) return 0;
    double* rv1 = (double*)vm_work_alloc((int)(n * sizeof(double)));
    if (!rv1) return g_vm.error;
    int rc = mat_svd_decompose(vm_reals(a), m, n, n, vm_reals(s), vm_reals(v), n, rv1);
    mem_free(rv1);
    if (rc == SVD_NOCONVERGE) return vm_set_error(E_NOCONVERGE);
    if (rc) return vm_set_error(VM_ERR_BREAK);
    return 0;
}

}  // namespace

void vb_svd_2(int nargs)
{
    vb_enter("_svd_2()");
    value_object *a = vb_arg(nargs, 0), *s = vb_arg(nargs, 1), *v = vb_arg(nargs, 2);
    if (vb_need_value(a) || vb_need_value(s) || vb_need_value(v)) return;
    if (vm_is_view(a) || vm_is_view(s) || vm_is_view(v)) return (void)vm_set_error(VM_E_VIEW);
    if (svd_engine(a, s, v)) return;
    vb_return_void(nargs);
}

void vb_ginvr(int nargs)
{
    vb_enter("ginvr()");
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_array(a)) return;
    const int m = a->rows, n = a->cols;
    value_object* u = vm_new_matrix(VM_REAL, 0, 0);
    value_object* s = vm_new_matrix(VM_REAL, 0, 0);
    value_object* v = vm_new_matrix(VM_REAL, 0, 0);
    value_object* r = nullptr;
    if (u && s && v && vm_assign(u, a, 0) == 0 && svd_engine(u, s, v) == 0) {
        r = vm_new_matrix(VM_REAL, n, m);
        if (r) {
            double* w = vm_reals(s);
            double wmax = 0.0;
            for (int i = 0; i < n; ++i)
                if (w[i] > wmax) wmax = w[i];
            const double tol = vm_ginv_edit_val(GINV_TOLERANCE) * wmax;
            // V diag(1/w) U', singular values below the tolerance dropped.
            double* inv = (double*)vm_work_alloc((int)((n > 0 ? n : 1) * sizeof(double)));
            if (inv) {
                for (int i = 0; i < n; ++i) inv[i] = w[i] < tol || w[i] == 0.0 ? 0.0 : 1.0 / w[i];
                const double *U = vm_reals(u), *V = vm_reals(v);
                double* out = vm_reals(r);
                memset(out, 0, (size_t)n * m * sizeof(double));
                for (int j = 0; j < m && g_vm.error == 0; ++j) {
                    if (vb_poll()) break;
                    for (int i = 0; i < n; ++i) {
                        const double ri = U[(int64_t)j * n + i] * inv[i];
                        if (ri == 0.0) continue;
                        for (int p = 0; p < n; ++p) out[(int64_t)p * m + j] += V[(int64_t)p * n + i] * ri;
                    }
                }
                mem_free(inv);
            }
            if (g_vm.error != 0) {
                vm_free_value(r);
                r = nullptr;
            }
        }
    }
    for (value_object* t : {u, s, v})
        if (t) vm_free_value(t);
    if (!r) return;
    vb_return(nargs, r);
}
