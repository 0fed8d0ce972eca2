// Compact helpers of the mixed-model estimator's inner loops: the 2 x 2
// matrix of four scalars and the odometer step that walks a quadrature grid
// one node at a time.
#include <cmath>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xtgm.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// The real array a 1 x 1 pointer argument points to, holding at least n
// elements; null with the code set otherwise.
value_object* xtgm_target(const value_object* p, int n)
{
    if (vb_need_array(p)) return nullptr;
    if (p->eltype != VM_POINTER) return vm_set_error(XTGM_E_NONPOINTER), nullptr;
    if (p->rows != 1 || p->cols != 1) return vm_set_error(VM_E_SCALAR), nullptr;
    value_object* t = vm_slots(p)[0];
    if (!t) return vm_set_error(VM_E_NULLPTR), nullptr;
    if (xtgm_need_real(t, 0)) return nullptr;
    if ((int64_t)t->rows * t->cols < n) return vm_set_error(VM_E_CONFORM), nullptr;
    return t;
}

}  // namespace

void vb_2x2(int nargs)
{
    vb_enter("_2x2()");
    double e[4];
    for (int i = 0; i < 4; ++i) {
        value_object* v = vb_arg(nargs, i);
        // The first element of each argument: it must exist and be real.
        if (vb_need_value(v)) return;
        if (v->eltype != VM_REAL) return (void)vm_set_error(XTGM_E_NONREAL);
        if (v->rows < 1 || v->cols < 1) return (void)vm_set_error(VM_E_CONFORM);
        e[i] = vb_real_first(v);
        if (g_vm.error) return;
    }
    value_object* out = vm_new_matrix(VM_REAL, 2, 2);
    if (!out) return;
    for (int i = 0; i < 4; ++i) vm_reals(out)[i] = e[i];
    vb_return(nargs, out);
}

void vb_xtgm_increment_index(int nargs)
{
    vb_enter("i_xtgm_increment_index()");
    value_object* gv = vb_arg(nargs, 0);
    value_object* tv = vb_arg(nargs, 5);
    if (xtgm_need_real(gv, VM_E_ROWVEC) || xtgm_need_real(vb_arg(nargs, 1), VM_E_SCALAR) ||
        xtgm_need_real(vb_arg(nargs, 2), VM_E_SCALAR))
        return;
    const double pd = vm_reals(vb_arg(nargs, 1))[0];
    const double limit = vm_reals(vb_arg(nargs, 2))[0];
    if (!(pd >= 1 && pd <= gv->cols)) return (void)vm_set_error(VM_E_CONFORM);
    const int pos = (int)pd;
    value_object* av = xtgm_target(vb_arg(nargs, 3), pos);
    if (!av) return;
    value_object* wv = xtgm_target(vb_arg(nargs, 4), pos);
    if (!wv) return;
    if (xtgm_need_real(tv, 0)) return;
    if (tv->cols < 2 || tv->rows < 1) return (void)vm_set_error(VM_E_CONFORM);
    double* g = vm_reals(gv);
    // Every row of T the walk will read is checked before anything changes.
    for (int i = pos - 1; i >= 0; --i) {
        if (!(g[i] < limit)) continue;
        const double row = g[i] + 1;
        if (!(row >= 1 && row <= tv->rows) || std::trunc(row) != row) return (void)vm_set_error(VM_E_CONFORM);
        break;
    }
    const double* t = vm_reals(tv);
    double* a = vm_reals(av);
    double* w = vm_reals(wv);
    // The last position moves on when it can; a position at the limit goes
    // back to the first node and the walk carries to the one before it.
    double exhausted = 1;
    for (int i = pos - 1; i >= 0; --i) {
        const bool step = g[i] < limit;
        const size_t row = step ? (size_t)g[i] : 0;
        g[i] = (double)row + 1;
        a[i] = t[row * tv->cols];
        w[i] = t[row * tv->cols + 1];
        if (step) {
            exhausted = 0;
            break;
        }
    }
    vb_return_real(nargs, exhausted);
}
