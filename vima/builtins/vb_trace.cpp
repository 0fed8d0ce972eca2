// trace_ABBAV() and trace_AVBV(): the traces that variance computations need,
// formed without building the n x n products.
#include <cmath>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Checks A, B (real arrays) and V (a real column array) and that all are n x n
// and n x 1; the n, or -1 with the code set.
int trace_args(int nargs)
{
    value_object* a = vb_arg(nargs, 0);
    value_object* b = vb_arg(nargs, 1);
    value_object* v = vb_arg(nargs, 2);
    for (value_object* m : {a, b})
        if (vb_need_array(m) || vb_need_real(m)) return -1;
    if (vb_need_array(v)) return -1;
    if (v->cols != 1) return vm_set_error(VM_E_COLVEC), -1;
    if (vb_need_real(v)) return -1;
    const int n = a->rows;
    if (v->rows != n || b->cols != n || b->rows != n || a->cols != n)
        return vm_set_error(VM_E_CONFORM), -1;
    return n;
}

}  // namespace

// Sum over i of V_i times the sum over j of ((BA)_ji)^2.
void vb_trace_abbav(int nargs)
{
    vb_enter("trace_ABBAV()");
    const int n = trace_args(nargs);
    if (n < 0) return;
    const double* a = vm_reals(vb_arg(nargs, 0));
    const double* b = vm_reals(vb_arg(nargs, 1));
    const double* v = vm_reals(vb_arg(nargs, 2));
    double total = 0;
    for (int i = 0; i < n; ++i) {
        double col = 0;
        for (int j = 0; j < n; ++j) {
            double ba = 0;
            for (int k = 0; k < n; ++k) {
                const double bjk = b[(int64_t)j * n + k], aki = a[(int64_t)k * n + i];
                if (is_missing(bjk) || is_missing(aki)) {
                    vb_return_real(nargs, MISSING_DOT);
                    return;
                }
                ba += bjk * aki;
            }
            col += ba * ba;
        }
        total += v[i] * col;
        if (vb_poll()) return;
    }
    vb_return_real(nargs, std::isfinite(total) ? total : MISSING_DOT);
}

// Twice the sum over i < j of V_i V_j A_ji B_ji: the off-diagonal part of
// trace(A diag(V) B diag(V)) for symmetric A and B.
void vb_trace_avbv(int nargs)
{
    vb_enter("trace_AVBV()");
    const int n = trace_args(nargs);
    if (n < 0) return;
    const double* a = vm_reals(vb_arg(nargs, 0));
    const double* b = vm_reals(vb_arg(nargs, 1));
    const double* v = vm_reals(vb_arg(nargs, 2));
    double total = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            total += v[i] * v[j] * a[(int64_t)j * n + i] * b[(int64_t)j * n + i];
    vb_return_real(nargs, 2 * total);
}
