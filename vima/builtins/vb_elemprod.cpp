// Products with an elementary matrix E (a single 1 at (i,j), or 1s at (i,j)
// and (j,i) in the symmetric form) without forming E: _crmult() is X E Z,
// _crmultI() X E and _crImult() E Z. They give the derivative of a product
// with respect to one element of its middle factor.
#include <cmath>
#include <cstdint>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { EP_E_NONREAL = 3253, EP_E_MISSING = 3351 };

int ep_fail(int code) { return vm_set_error(code), 1; }

// A real array operand: 3102, 3103, 3253.
int ep_array(const value_object* v)
{
    if (vb_need_value(v)) return 1;
    if (vm_is_view(v)) return ep_fail(VM_E_VIEW);
    if (v->eltype != VM_REAL) return ep_fail(EP_E_NONREAL);
    return 0;
}

// A real 1 x 1 array: 3204, 3103, 3253; its value in *x.
int ep_scalar(const value_object* v, double* x)
{
    if (v->rows != 1 || v->cols != 1) return ep_fail(VM_E_SCALAR);
    if (vm_is_view(v)) return ep_fail(VM_E_VIEW);
    if (v->eltype != VM_REAL) return ep_fail(EP_E_NONREAL);
    *x = vm_reals(v)[0];
    return 0;
}

// The symmetric-form switch: true when s is neither missing nor 0.
int ep_sym(int nargs, int at, bool* sym)
{
    *sym = false;
    if (nargs <= at) return 0;
    double s;
    if (ep_scalar(vb_arg(nargs, at), &s)) return 1;
    *sym = s < MISSING_DOT && s != 0;
    return 0;
}

// Truncated 1-based indices i, j and, for the r x c forms, r and c; missing
// ones are 3301.
int ep_indices(int nargs, int count, double* out)
{
    for (int a = 0; a < count; ++a)
        if (ep_scalar(vb_arg(nargs, 1 + a), &out[a])) return 1;
    for (int a = 0; a < count; ++a) {
        if (is_missing(out[a]) || std::isnan(out[a])) return ep_fail(VM_E_SUBSCRIPT);
        out[a] = std::trunc(out[a]);
    }
    return 0;
}

bool ep_in(double x, double hi) { return x >= 1 && x <= hi; }

value_object* ep_result(int64_t r, int64_t c)
{
    value_object* v = vm_new_matrix(VM_REAL, (int)r, (int)c);
    if (!v) {
        ep_fail(VM_E_NOMEM);
        return nullptr;
    }
    double* d = vm_reals(v);
    for (int64_t e = 0; e < r * c; ++e) d[e] = 0;
    return v;
}

// result[t,.] += X[t,a] Z[b,.] over the rows of X; 0, 3351 or 1 (Break).
int ep_xez(const value_object* X, int64_t a, const value_object* Z, int64_t b, double* r)
{
    const int64_t n = X->rows, k = X->cols, q = Z->cols;
    const double* xd = vm_reals(X);
    const double* zr = vm_reals(Z) + b * q;
    for (int64_t t = 0; t < n; ++t) {
        if (vb_poll()) return 1;
        const double x = xd[t * k + a];
        if (is_missing(x)) return ep_fail(EP_E_MISSING);
        if (x == 0) continue;
        for (int64_t v = 0; v < q; ++v) {
            const double z = zr[v];
            if (z == 0) continue;
            if (is_missing(z)) return ep_fail(EP_E_MISSING);
            r[t * q + v] += x * z;
        }
    }
    return 0;
}

}  // namespace

void vb_crmult(int nargs)
{
    vb_enter("_crmult()");
    value_object* X = vb_arg(nargs, 0);
    value_object* Z = vb_arg(nargs, 3);
    double i, j;
    if (ep_array(X)) return;
    if (ep_scalar(vb_arg(nargs, 1), &i) || ep_scalar(vb_arg(nargs, 2), &j)) return;
    if (ep_array(Z)) return;
    if (is_missing(i) || is_missing(j) || std::isnan(i) || std::isnan(j))
        return (void)ep_fail(VM_E_SUBSCRIPT);
    i = std::trunc(i);
    j = std::trunc(j);
    if (!ep_in(i, X->cols) || !ep_in(j, Z->rows)) return (void)ep_fail(VM_E_CONFORM);
    bool sym;
    if (ep_sym(nargs, 4, &sym)) return;
    if (sym && X->cols != Z->rows) return (void)ep_fail(VM_E_CONFORM);
    value_object* r = ep_result(X->rows, Z->cols);
    if (!r) return;
    if (X->rows > 0 && Z->cols > 0) {
        const int64_t a = (int64_t)i - 1, b = (int64_t)j - 1;
        if (ep_xez(X, a, Z, b, vm_reals(r)) || (sym && ep_xez(X, b, Z, a, vm_reals(r)))) {
            vm_free_value(r);
            return;
        }
    }
    vb_return(nargs, r);
}

void vb_crmultI(int nargs)
{
    vb_enter("_crmultI()");
    value_object* X = vb_arg(nargs, 0);
    double ix[4];
    if (ep_array(X) || ep_indices(nargs, 4, ix)) return;
    const double i = ix[0], j = ix[1], rr = ix[2], c = ix[3];
    if (!ep_in(i, X->cols) || !ep_in(j, c)) return (void)ep_fail(VM_E_CONFORM);
    bool sym;
    if (ep_sym(nargs, 5, &sym)) return;
    // The exchanged term reads column j of X and writes column i.
    if (sym && (rr != c || !ep_in(j, X->cols) || !ep_in(i, c))) return (void)ep_fail(VM_E_CONFORM);
    if (c > 2147483647.0) return (void)ep_fail(VM_E_RANGE);
    const int64_t n = X->rows, k = X->cols, q = (int64_t)c;
    value_object* r = ep_result(n, q);
    if (!r) return;
    double* rd = vm_reals(r);
    const double* xd = vm_reals(X);
    for (int pass = 0; pass < (sym ? 2 : 1) && n > 0 && q > 0; ++pass) {
        const int64_t from = (int64_t)(pass ? j : i) - 1, to = (int64_t)(pass ? i : j) - 1;
        for (int64_t t = 0; t < n; ++t) {
            const double x = xd[t * k + from];
            if (is_missing(x)) {
                vm_free_value(r);
                return (void)ep_fail(EP_E_MISSING);
            }
            if (x != 0) rd[t * q + to] += x;
        }
    }
    vb_return(nargs, r);
}

void vb_crImult(int nargs)
{
    vb_enter("_crImult()");
    value_object* Z = vb_arg(nargs, 0);
    double ix[4];
    if (ep_array(Z) || ep_indices(nargs, 4, ix)) return;
    const double i = ix[0], j = ix[1], rr = ix[2], c = ix[3];
    if (!ep_in(i, rr) || !ep_in(j, Z->rows)) return (void)ep_fail(VM_E_CONFORM);
    bool sym;
    if (ep_sym(nargs, 5, &sym)) return;
    // The exchanged term reads row i of Z and writes row j.
    if (sym && (rr != c || !ep_in(i, Z->rows) || !ep_in(j, rr))) return (void)ep_fail(VM_E_CONFORM);
    if (rr > 2147483647.0) return (void)ep_fail(VM_E_RANGE);
    const int64_t m = (int64_t)rr, q = Z->cols;
    value_object* r = ep_result(m, q);
    if (!r) return;
    double* rd = vm_reals(r);
    const double* zd = vm_reals(Z);
    for (int pass = 0; pass < (sym ? 2 : 1) && m > 0 && q > 0; ++pass) {
        const int64_t from = (int64_t)(pass ? i : j) - 1, to = (int64_t)(pass ? j : i) - 1;
        for (int64_t v = 0; v < q; ++v) {
            const double z = zd[from * q + v];
            if (is_missing(z)) {
                vm_free_value(r);
                return (void)ep_fail(EP_E_MISSING);
            }
            if (z != 0) rd[to * q + v] += z;
        }
    }
    vb_return(nargs, r);
}
