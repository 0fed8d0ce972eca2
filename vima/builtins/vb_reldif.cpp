// Absolute values and relative differences: abs(), reldif(), mreldif(),
// mreldifsym() and mreldifre().
#include <initializer_list>
#include <cmath>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_parts.h"

// The abs() loop is a hot one: vector instructions for it (strict IEEE
// arithmetic is unchanged).
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")

namespace {

// Modulus of a+bi without overflow in the squares, correctly rounded (so
// |3+4i| is exactly 5); missing when either part is missing.
double modulus(double a, double b)
{
    if (is_missing(a) || is_missing(b)) return MISSING_DOT;
    double m = std::hypot(a, b);
    return is_missing(m) ? MISSING_DOT : m;
}

// Element k (row-major) of a numeric value as a complex pair; a real value
// has imaginary part 0. Views must have been refreshed.
void element(value_object* v, int64_t k, double* re, double* im)
{
    if (vm_is_view(v)) {
        *re = vm_view_get_linear(v, k);
        *im = 0.0;
    } else {
        *re = vm_reals(v)[k];
        *im = v->eltype == VM_COMPLEX ? vm_imags(v)[k] : 0.0;
    }
}

// Relative difference of x = a+bi to y = c+di: 0 when equal (equal missing
// values included), "." when a or c is missing, else |x - y| / (|y| + 1).
double reldif_pair(double a, double b, double c, double d)
{
    if (a == c && b == d) return 0.0;
    if (is_missing(a) || is_missing(c)) return MISSING_DOT;
    double r;
    if (b == 0.0 && d == 0.0) {
        r = std::fabs(a - c) / (std::fabs(c) + 1.0);
    } else {
        double num = modulus(a - c, b - d), den = modulus(c, d);
        if (is_missing(num) || is_missing(den)) return MISSING_DOT;
        r = num / (den + 1.0);
    }
    // A difference too large for a double cannot be computed.
    return is_missing(r) ? MISSING_DOT : r;
}

// The checks of reldif() and mreldif(); views brought up to date.
int two_numeric(value_object* x, value_object* y)
{
    if (vb_need_value(x) || vb_need_value(y)) return g_vm.error;
    if (vb_need_numeric(x) || vb_need_numeric(y)) return g_vm.error;
    if (vm_check_same_dims(x, y) != 0) return g_vm.error;
    for (value_object* v : {x, y})
        if (vm_is_view(v) && vm_view_refresh(v) != 0) return g_vm.error;
    return 0;
}

// |x| with every missing value made ".", built for several instruction sets
// (the same operations on each element); in may equal out.
__attribute__((target_clones("avx512f", "avx2", "default"))) void abs_loop(const double* in,
                                                                          double* out, int64_t n)
{
    for (int64_t k = 0; k < n; ++k) out[k] = is_missing(in[k]) ? MISSING_DOT : std::fabs(in[k]);
}

}  // namespace

void vb_abs(int nargs)
{
    vb_enter("abs()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_numeric(x)) return;
    int64_t n = (int64_t)x->rows * x->cols;
    if (x->eltype == VM_COMPLEX) {
        value_object* m = vm_new_matrix(VM_REAL, x->rows, x->cols);
        if (!m) return;
        const double *re = vm_reals(x), *im = vm_imags(x);
        for (int64_t k = 0; k < n; ++k)
            vm_reals(m)[k] = modulus(re[k], im[k]);
        vb_return(nargs, m);
        return;
    }
    value_object* m;
    const double* src;
    if (vm_is_view(x)) {
        if (vm_view_refresh(x) != 0) return;
        m = vm_new_matrix(VM_REAL, x->rows, x->cols);
        if (!m) return;
        for (int64_t k = 0; k < n; ++k) vm_reals(m)[k] = vm_view_get_linear(x, k);
        src = vm_reals(m);
    } else if (x->links == 1) {
        m = x;  // a temporary held only by its stack entry changes in place
        src = vm_reals(m);
    } else {
        m = vm_new_matrix(VM_REAL, x->rows, x->cols);
        if (!m) return;
        src = vm_reals(x);
    }
    // A large array in parts on several threads.
    double* dst = vm_reals(m);
    vm_parts_run(
        n, VM_PARTS_CHUNK, vm_parts_for(n), [](int64_t, int64_t) { return false; },
        [&](int64_t from, int64_t to) { abs_loop(src + from, dst + from, to - from); });
    vb_return(nargs, m);
}

void vb_reldif(int nargs)
{
    vb_enter("reldif()");
    value_object *x = vb_arg(nargs, 0), *y = vb_arg(nargs, 1);
    if (two_numeric(x, y)) return;
    value_object* m = vm_new_matrix(VM_REAL, x->rows, x->cols);
    if (!m) return;
    for (int64_t k = 0, n = (int64_t)x->rows * x->cols; k < n; ++k) {
        double a, b, c, d;
        element(x, k, &a, &b);
        element(y, k, &c, &d);
        vm_reals(m)[k] = reldif_pair(a, b, c, d);
    }
    vb_return(nargs, m);
}

void vb_mreldif(int nargs)
{
    vb_enter("mreldif()");
    if (vb_poll()) return;
    value_object *x = vb_arg(nargs, 0), *y = vb_arg(nargs, 1);
    if (two_numeric(x, y)) return;
    // A missing difference is larger than every number, so it wins.
    double best = 0.0;
    for (int64_t k = 0, n = (int64_t)x->rows * x->cols; k < n; ++k) {
        double a, b, c, d;
        element(x, k, &a, &b);
        element(y, k, &c, &d);
        double r = reldif_pair(a, b, c, d);
        if (r > best) best = r;
    }
    vb_return_real(nargs, best);
}

void vb_mreldifsym(int nargs)
{
    vb_enter("mreldifsym()");
    if (vb_poll()) return;
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_array(x) || vb_need_numeric(x)) return;
    if (x->rows != x->cols) return (void)vm_set_error(VM_E_SQUARE);
    int n = x->rows;
    double best = 0.0;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            double a, b, c, d;
            element(x, (int64_t)k * n + i, &a, &b);
            element(x, (int64_t)i * n + k, &c, &d);
            double r = reldif_pair(a, -b, c, d);  // X[k,i] conjugated against X[i,k]
            if (r > best) best = r;
        }
    vb_return_real(nargs, best);
}

void vb_mreldifre(int nargs)
{
    vb_enter("mreldifre()");
    if (vb_poll()) return;
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_numeric(x)) return;
    double best = 0.0;
    if (x->eltype == VM_COMPLEX) {
        const double *re = vm_reals(x), *im = vm_imags(x);
        for (int64_t k = 0, n = (int64_t)x->rows * x->cols; k < n; ++k) {
            if (is_missing(re[k])) continue;
            double r = MISSING_DOT;
            if (!is_missing(im[k])) r = std::fabs(im[k]) / (modulus(re[k], im[k]) + 1.0);
            if (r > best) best = r;
        }
    }
    vb_return_real(nargs, best);
}
