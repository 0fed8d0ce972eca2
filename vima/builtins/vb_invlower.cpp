// _invlower_u(): the inverse of a lower-triangular matrix in place, pivots
// whose magnitude is not above an absolute tolerance skipped and counted out.
#include <cmath>
#include <cstdint>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Inverts a lower triangle row by row, from the top, over its own storage and counts the pivots
// accepted. The built-in checks its arguments, works out the tolerance and an optional common
// diagonal, and passes real matrices to vb_invlower_abs() and complex ones to the routine here.
// The count is then stored in the caller's rank scalar.
enum { E_NONREAL = 3253 };

inline bool is_scalar(const value_object* v) { return v->rows == 1 && v->cols == 1; }

}  // namespace

// Row i needs only itself and the finished inverse rows above it; nothing above the diagonal is
// read or written. For rows (2, 0) and (1, 4) the first pivot becomes 0.5, then the lower entry is
// 1 * 0.5 / -4 = -0.125 and the last pivot 0.25.
int vb_invlower_complex(double* re, double* im, int64_t n, double tol, double dr, double di)
{
    int count = 0;
    for (int64_t i = 0; i < n; ++i) {
        double *rr = re + i * n, *ri = im + i * n;
        // A missing dr means each row uses its own diagonal entry; otherwise dr and di stand in
        // for every pivot.
        const bool own = !(dr < MISSING_DOT);
        const double zr = own ? rr[i] : dr, zi = own ? ri[i] : di;
        const double h = zr * zr + zi * zi;
        // Written as a negated test so that a NaN magnitude is also skipped.
        if (!(tol < std::sqrt(h))) {
            for (int64_t j = 0; j < i; ++j) rr[j] = ri[j] = 0.0;
            continue;
        }
        ++count;
        const double wr = -zr, wi = -zi;
        // j must ascend: the sum for column j reads rr[j] to rr[i - 1], which have not been
        // overwritten yet.
        for (int64_t j = 0; j < i; ++j) {
            double sr = 0.0, si = 0.0;
            for (int64_t k = j; k < i; ++k) {
                const double ar = rr[k], ai = ri[k], br = re[k * n + j], bi = im[k * n + j];
                sr += ar * br - ai * bi;
                si += ar * bi + ai * br;
            }
            // s / w = s conj(w) / |w|^2
            rr[j] = (sr * wr + si * wi) / h;
            ri[j] = (si * wr - sr * wi) / h;
        }
        rr[i] = zr / h;
        ri[i] = -zi / h;
    }
    return count;
}

void vb_invlower_u(int nargs)
{
    vb_enter("_invlower_u()");
    value_object *rank = vb_arg(nargs, 0), *a = vb_arg(nargs, 1), *tol = vb_arg(nargs, 2);
    value_object* d = nargs > 3 ? vb_arg(nargs, 3) : nullptr;
    if (d) {
        if (!is_scalar(d)) return (void)vm_set_error(VM_E_SCALAR);
        if (d->eltype != a->eltype) return (void)vm_set_error(VM_E_TYPE);
    }
    if (vb_need_value(a)) return;
    if (!is_scalar(rank)) return (void)vm_set_error(VM_E_SCALAR);
    if (rank->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (!is_scalar(tol)) return (void)vm_set_error(VM_E_SCALAR);
    if (tol->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (a->eltype != VM_REAL && a->eltype != VM_COMPLEX) return (void)vm_set_error(VM_E_TYPE);
    // A is addressed by its row count: a view or a non-square A would be read
    // outside its data, and the count is written into rank's own storage.
    if (vm_is_view(a) || vm_is_view(rank)) return (void)vm_set_error(VM_E_VIEW);
    if (a->rows != a->cols) return (void)vm_set_error(VM_E_SQUARE);
    const double t = vb_real_first(tol);
    if (g_vm.error != 0) return;
    // Missing is the signal for no common diagonal, so omitting d and passing a missing real d act
    // alike.
    double dr = MISSING_DOT, di = MISSING_DOT;
    if (d) {
        dr = vm_is_view(d) ? vm_view_get(d, 0, 0) : vm_reals(d)[0];
        di = d->eltype == VM_COMPLEX ? vm_imags(d)[0] : 0.0;
    }
    const int64_t n = a->rows;
    const int count = a->eltype == VM_REAL ? vb_invlower_abs(n, vm_reals(a), t, dr)
                                           : vb_invlower_complex(vm_reals(a), vm_imags(a), n, t, dr, di);
    vm_reals(rank)[0] = count;
    vb_return_void(nargs);
}
