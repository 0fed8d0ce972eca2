// ghalton(): consecutive points of the one-dimensional Halton (van der
// Corput) sequence in one base, from a point number or continuing after a
// given point of the sequence.
#include <cfloat>
#include <cmath>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_halton.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { HALTON_E_NONREAL = 3253 };

// 2^21 machine epsilons: the margin by which the continuation treats a digit
// position as full, so rounding in x never skips a carry.
constexpr double HALTON_CARRY_MARGIN = 2097152.0 * DBL_EPSILON;

// Point-number mode: element i is the radical inverse of first + i.
int ghalton_index(value_object* result, double first, double base)
{
    double* out = vm_reals(result);
    for (int i = 0; i < result->rows; ++i) {
        if (vb_poll()) return 1;
        out[i] = halton_radical_inverse(first + i, base);
    }
    return 0;
}

// Continuation mode: each point follows the previous one by the incremental
// form of the radical inverse. Adding 1/b when it fits below 1 - x, otherwise
// carrying to the first digit position with room.
int ghalton_continue(double base, double start, value_object* result)
{
    double* out = vm_reals(result);
    double x = start;
    for (int i = 0; i < result->rows; ++i) {
        if (vb_poll()) return 1;
        const double t = x == 0 ? 1 - HALTON_CARRY_MARGIN : (1 - HALTON_CARRY_MARGIN) * (1 - x);
        double l = 1;
        while (l >= t) l /= base;
        x = x + (1 + base) * l - 1;
        out[i] = x;
    }
    return 0;
}

// n and base: one column of reals holding at least one element.
int ghalton_need_column(value_object* v)
{
    if (int rc = vb_need_value(v)) return rc;
    if (v->cols != 1 || v->rows < 1) return vm_set_error(VM_E_CONFORM);
    return 0;
}

}  // namespace

double halton_radical_inverse(double k, double b)
{
    double h = 1, x = 0;
    k = std::floor(k);
    while (k > 0) {
        const double digit = std::fmod(k, b);
        h /= b;
        x += h * digit;
        k = (k - digit) / b;
    }
    return x;
}

void vb_ghalton(int nargs)
{
    vb_enter("ghalton()");
    value_object* nv = vb_arg(nargs, 0);
    value_object* bv = vb_arg(nargs, 1);
    value_object* uv = vb_arg(nargs, 2);
    if (vb_need_array(uv)) return;
    if (ghalton_need_column(nv) || ghalton_need_column(bv)) return;
    if (uv->rows != 1 || uv->cols != 1) return (void)vm_set_error(VM_E_CONFORM);
    if (nv->eltype != VM_REAL || bv->eltype != VM_REAL || uv->eltype != VM_REAL)
        return (void)vm_set_error(HALTON_E_NONREAL);

    const double nd = std::trunc(vb_real_first(nv));
    if (g_vm.error) return;
    const double base = vb_real_first(bv);
    if (g_vm.error) return;
    const double u = vm_reals(uv)[0];
    if (is_missing(nd) || nd < 0 || nd > 2147483647.0) return (void)vm_set_error(VM_E_RANGE);
    // A base below 2 has no digits: refused rather than looping or dividing
    // by zero.
    if (is_missing(base) || std::trunc(base) != base || base < 2) return (void)vm_set_error(VM_E_RANGE);
    if (is_missing(u) || u < 0 || (u >= 1 && std::trunc(u) != u)) return (void)vm_set_error(VM_E_RANGE);

    value_object* out = vm_new_matrix(VM_REAL, (int)nd, 1);
    if (!out) return;
    const int rc = (u > 0 && u < 1) ? ghalton_continue(base, u, out) : ghalton_index(out, u + 1, base);
    if (rc) {
        vm_release(out);
        return;
    }
    vb_return(nargs, out);
}
