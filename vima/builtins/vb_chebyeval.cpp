// chebyeval(): a Chebyshev series evaluated on an interval by Clenshaw's
// recurrence.
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_strelem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

// Checks the coefficient row, the two interval ends and the points, refreshes any views, then
// evaluates the series at each point into a new matrix shaped like the points. Bad types or shapes
// raise an error, whereas unusable values just give missing results.
void vb_chebyeval(int nargs)
{
    vb_enter("chebyeval()");
    for (int k = 0; k < 4; ++k)
        if (vb_need_value(vb_arg(nargs, k))) return;
    for (int k = 0; k < 4; ++k)
        if (vb_need_real(vb_arg(nargs, k))) return;
    value_object* c = vb_arg(nargs, 0);
    value_object* av = vb_arg(nargs, 1);
    value_object* bv = vb_arg(nargs, 2);
    value_object* x = vb_arg(nargs, 3);
    if (av->rows != 1 || av->cols != 1 || bv->rows != 1 || bv->cols != 1 || c->rows != 1)
        return (void)vm_set_error(VM_E_SCALAR);
    const int64_t nx = (int64_t)x->rows * x->cols;
    if (c->cols == 0 || nx == 0) return (void)vm_set_error(VM_E_CONFORM);
    for (value_object* v : {c, av, bv, x})
        if (vm_is_view(v) && vm_view_refresh(v)) return;
    value_object* out = vm_new_matrix(VM_REAL, x->rows, x->cols);
    if (!out) return;
    double* r = vm_reals(out);
    const int n = c->cols;
    const double a = vb_real_at(av, 0), b = vb_real_at(bv, 0);
    // A missing end, an empty interval or any missing coefficient makes the entire result missing.
    bool usable = !is_missing(a) && !is_missing(b) && a < b;
    for (int j = 0; j < n && usable; ++j) usable = !is_missing(vb_real_at(c, j));
    for (int64_t k = 0; k < nx; ++k) {
        const double t = vb_real_at(x, k);
        // Written as a negation so that a NaN point is also treated as outside.
        if (!usable || !(t >= a && t <= b)) {
            r[k] = MISSING_DOT;
            continue;
        }
        // Maps the interval to -1..1: with a = 0 and b = 4, t = 3 gives 0.5.
        const double y = (2 * t - a - b) / (b - a);
        double d1 = 0, d2 = 0;  // d(j+1) and d(j+2)
        for (int j = n - 1; j >= 1; --j) {
            const double d = 2 * y * d1 - d2 + vb_real_at(c, j);
            d2 = d1;
            d1 = d;
        }
        // The first coefficient counts half. For coefficients (2, 3) at y = 0.5, d1 is 3 and the
        // result is 1.5 - 0 + 1 = 2.5.
        r[k] = y * d1 - d2 + vb_real_at(c, 0) / 2;
    }
    vb_return(nargs, out);
}
