// Vector kernels shared by the statistical built-ins.
#include "vima/builtins/vb_vector.h"

#include <cmath>

#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_regs.h"

namespace {

// Element (i, 0) of a real array or view.
double first_col(value_object* v, int i)
{
    // Storage is by rows, so the first column is found by stepping over v->cols elements. The
    // 64-bit product keeps the offset from overflowing.
    return vm_is_view(v) ? vm_view_get(v, i, 0) : vm_reals(v)[(int64_t)i * v->cols];
}

}  // namespace

double vb_vec_colmax(value_object* v)
{
    if (v->rows < 1 || v->cols < 1) return 0;
    // The view is refreshed before any cell is read. A failed refresh gives 0, the same result as
    // an empty array.
    if (vm_is_view(v) && vm_view_refresh(v) != 0) return 0;
    double best = first_col(v, 0);
    for (int i = 1; i < v->rows; ++i) {
        const double x = first_col(v, i);
        if (x > best) best = x;
    }
    return std::trunc(best);
}

void vb_vec_fill(value_object* v, double x)
{
    double* d = vm_reals(v);
    const int64_t n = (int64_t)v->rows * v->cols;
    for (int64_t i = 0; i < n; ++i) d[i] = x;
}

void vb_vec_zero(int64_t n, double* y)
{
    for (int64_t i = 0; i < n; ++i) y[i] = 0.0;
}

void vb_vec_axpy(double* y, int64_t n, const double* x, double a)
{
    for (int64_t i = 0; i < n; ++i) y[i] = a * x[i] + y[i];
}

void vb_vec_scale_copy(double* y, int64_t n, const double* x, double a)
{
    for (int64_t i = 0; i < n; ++i) y[i] = a * x[i];
}

int vb_vec_col_into_member(value_object* src, const char* name, value_object** slots, int k)
{
    // A failed refresh returns before anything is allocated, so the slot keeps its value.
    if (vm_is_view(src) && vm_view_refresh(src) != 0) return g_vm.error;
    value_object* v = vm_new_named_matrix(src->rows, name ? name : "", VM_REAL, 1);
    if (!v) return VM_E_NOMEM;
    double* d = vm_reals(v);
    for (int i = 0; i < src->rows; ++i) d[i] = first_col(src, i);
    // The old value is released only after the copy is complete and the new vector is stored and
    // linked. src may therefore be the slot's previous value, and the slot never holds a released
    // one.
    value_object* old = slots[k];
    slots[k] = v;
    vm_link(v);
    if (old) vm_release(old);
    return 0;
}
