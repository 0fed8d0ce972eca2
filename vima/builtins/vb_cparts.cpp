// Complex parts of Vima: conj(), Re(), Im() and C(). Complex values are two
// planes (all real parts, then all imaginary parts), so parts are taken and
// joined plane by plane. A missing complex element keeps one missing value
// in both parts.
#include <algorithm>
#include <cstring>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_inplace.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum { E_NONREAL = 3253 };

inline int64_t count_of(const value_object* v) { return (int64_t)v->rows * v->cols; }

}  // namespace

void vb_conj(int nargs)
{
    vb_enter("conj()");
    value_object* z = vb_arg(nargs, 0);
    if (vb_need_array(z)) return;
    if (z->eltype == VM_REAL) return vb_return(nargs, z);
    if (z->eltype != VM_COMPLEX) return (void)vm_set_error(VM_E_NONNUMERIC);
    value_object* m = z->links == 1 ? z : vm_copy_value(z);
    if (!m) return;
    double* im = vm_imags(m);
    for (int64_t k = 0, n = count_of(m); k < n; ++k)
        if (!is_missing(im[k])) im[k] = -im[k];
    vb_return(nargs, m);
}

void vb_Re(int nargs)
{
    vb_enter("Re()");
    value_object* z = vb_arg(nargs, 0);
    if (vb_need_value(z)) return;
    if (z->eltype == VM_REAL) return vb_return(nargs, z);
    if (z->eltype != VM_COMPLEX) return (void)vm_set_error(VM_E_NONNUMERIC);
    value_object* m = vm_new_matrix(VM_REAL, z->rows, z->cols);
    if (!m) return;
    if (count_of(z)) std::memcpy(vm_reals(m), vm_reals(z), (size_t)count_of(z) * sizeof(double));
    vb_return(nargs, m);
}

void vb_Im(int nargs)
{
    vb_enter("Im()");
    value_object* z = vb_arg(nargs, 0);
    if (vb_need_array(z)) return;
    if (z->eltype == VM_COMPLEX) return vb_return(nargs, vm_complex_im(z));
    if (z->eltype != VM_REAL) return (void)vm_set_error(VM_E_NONNUMERIC);
    value_object* m = z->links == 1 ? z : vm_new_matrix(VM_REAL, z->rows, z->cols);
    if (!m) return;
    vb_fill_zero(m);
    vb_return(nargs, m);
}

void vb_C(int nargs)
{
    vb_enter("C()");
    if (nargs == 1) {
        value_object* z = vb_arg(nargs, 0);
        if (vb_need_array(z)) return;
        if (z->eltype == VM_COMPLEX) return vb_return(nargs, z);
        if (z->eltype != VM_REAL) return (void)vm_set_error(VM_E_NONNUMERIC);
        value_object* m = vm_new_matrix(VM_COMPLEX, z->rows, z->cols);
        if (!m) return;
        const double* a = vm_reals(z);
        double *re = vm_reals(m), *im = vm_imags(m);
        for (int64_t k = 0, n = count_of(z); k < n; ++k) {
            re[k] = a[k];
            im[k] = is_missing(a[k]) ? a[k] : 0.0;
        }
        return vb_return(nargs, m);
    }
    value_object *r = vb_arg(nargs, 0), *i = vb_arg(nargs, 1);
    if (vb_need_array(r) || vb_need_array(i)) return;
    if (r->eltype != VM_REAL || i->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    // r-conformability: the larger row and column counts, each part equal to
    // that, 1 x 1, a column of its rows or a row of its columns (so a column
    // and a row make the matrix of every pair).
    int rows = std::max(r->rows, i->rows), cols = std::max(r->cols, i->cols);
    if (!vm_rconformable(r, rows, cols) || !vm_rconformable(i, rows, cols)) return (void)vm_set_error(VM_E_CONFORM);
    value_object* m = vm_new_matrix(VM_COMPLEX, rows, cols);
    if (!m) return;
    double *re = vm_reals(m), *im = vm_imags(m);
    const double *a = vm_reals(r), *b = vm_reals(i);
    for (int x = 0; x < rows; ++x)
        for (int y = 0; y < cols; ++y) {
            int64_t k = (int64_t)x * cols + y;
            double p = a[vm_conform_step(r, x, y)], q = b[vm_conform_step(i, x, y)];
            if (is_missing(p)) q = p;
            else if (is_missing(q)) p = q;
            re[k] = p;
            im[k] = q;
        }
    vb_return(nargs, m);
}
