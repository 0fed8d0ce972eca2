// The program's own singular value decomposition for Vima: the engine over
// the matrix library's Golub-Reinsch routine, _svd_2() and the generalized
// inverse ginvr().

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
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
constexpr int GINV_ROWS_PER_POLL = 64;    // rows of the result formed between two polls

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
    if (rc == RC_OS_MEMORY) return vm_set_error(VM_E_NOMEM);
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
            const double* w = vm_reals(s);
            double wmax = 0.0;
            for (int i = 0; i < n; ++i)
                if (w[i] > wmax) wmax = w[i];
            const double tol = vm_ginv_edit_val(GINV_TOLERANCE) * wmax;
            // Row j of U becomes r for the unit vector u_j: U[j][i] / s_i,
            // or 0 where s_i is dropped or 0.
            double* U = vm_reals(u);
            for (int64_t j = 0; j < m; ++j)
                for (int i = 0; i < n; ++i) {
                    double& x = U[j * n + i];
                    x = w[i] < tol || w[i] == 0.0 ? 0.0 : x / w[i];
                }
            // Column j of the result is V r: element (p, j) the sum over i
            // of V[p][i] r_i, a block of rows of V between polls.
            const double* V = vm_reals(v);
            double* out = vm_reals(r);
            for (int p0 = 0; p0 < n && g_vm.error == 0; p0 += GINV_ROWS_PER_POLL) {
                if (vb_poll()) break;
                const int pn = n - p0 < GINV_ROWS_PER_POLL ? n - p0 : GINV_ROWS_PER_POLL;
                if (mat_row_products(V + (int64_t)p0 * n, n, pn, U, n, m, n, out + (int64_t)p0 * m, m))
                    vm_set_error(VM_E_NOMEM);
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
