// _cov_ms() and _cov_ss(): the sample third-order moments (p x h) and the
// fourth-order moments less products of V (h x h, h = p(p+1)/2, pairs in
// half-vectorised order) of the deviations of X from mu, optionally
// weighted, with compensated sums. They feed the asymptotic covariance of a
// sample mean and a sample covariance matrix.
#include <cstdint>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_sum.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { MO_E_NONREAL = 3253 };

int mo_fail(int code) { return vm_set_error(code), 1; }

struct mo_args {
    value_object* X = nullptr;
    value_object* w = nullptr;   // null: unweighted
    const double* mu = nullptr;
    int64_t n = 0, p = 0;
};

// X, the weight (when given) and mu, in the order their checks run. A weight
// of 0 or 1 rows is ignored; one with more rows must be a real array of
// rows(X) rows, since it is read directly.
int mo_read(value_object* X, value_object* w, value_object* mu, mo_args* a)
{
    if (vb_need_value(X)) return 1;
    if (X->eltype != VM_REAL) return mo_fail(MO_E_NONREAL);
    if (w && w->rows >= 2) {
        if (vb_need_value(w)) return 1;
        if (vm_is_view(w)) return mo_fail(VM_E_VIEW);
        if (w->eltype != VM_REAL) return mo_fail(MO_E_NONREAL);
        if (w->rows != X->rows) return mo_fail(VM_E_CONFORM);
        a->w = w;
    }
    if (vb_need_value(mu)) return 1;
    if (vm_is_view(mu)) return mo_fail(VM_E_VIEW);
    if (mu->rows != 1) return mo_fail(VM_E_ROWVEC);
    if (mu->eltype != VM_REAL) return mo_fail(MO_E_NONREAL);
    if (mu->cols != X->cols) return mo_fail(VM_E_CONFORM);
    if (vm_is_view(X) && vm_view_refresh(X)) return 1;
    a->X = X;
    a->mu = vm_reals(mu);
    a->n = X->rows;
    a->p = X->cols;
    return 0;
}

// The divisor: rows(X), or the compensated sum of the weights.
double mo_divisor(const mo_args& a)
{
    if (!a.w) return (double)a.n;
    vb_quad_sum s{0, 0};
    const double* w = vm_reals(a.w);
    for (int64_t t = 0; t < a.n; ++t) vb_quad_add(&s, w[t]);
    return s.hi + s.lo;
}

// The deviations of row t from mu into d.
void mo_deviations(const mo_args& a, int64_t t, double* d)
{
    const bool view = vm_is_view(a.X);
    const double* x = view ? nullptr : vm_reals(a.X) + t * a.p;
    for (int64_t j = 0; j < a.p; ++j) d[j] = (view ? vm_view_get(a.X, (int)t, (int)j) : x[j]) - a.mu[j];
}

// The pairs (i, j), i <= j, in half-vectorised order.
void mo_pairs(int64_t p, std::vector<int64_t>* pi, std::vector<int64_t>* pj)
{
    for (int64_t i = 0; i < p; ++i)
        for (int64_t j = i; j < p; ++j) {
            pi->push_back(i);
            pj->push_back(j);
        }
}

// Divides the sums by W into r; with no rows or a zero weight sum every
// element is missing.
void mo_finish(const std::vector<vb_quad_sum>& s, double W, double* r)
{
    for (size_t e = 0; e < s.size(); ++e) r[e] = W != 0 ? (s[e].hi + s[e].lo) / W : MISSING_DOT;
}

}  // namespace

void vb_cov_ms(int nargs)
{
    vb_enter("_cov_ms()");
    mo_args a;
    if (mo_read(vb_arg(nargs, 0), nargs == 3 ? vb_arg(nargs, 1) : nullptr, vb_arg(nargs, nargs - 1), &a))
        return;
    g_vm.error = 0;
    const int64_t p = a.p, h = p * (p + 1) / 2;
    std::vector<int64_t> pi, pj;
    mo_pairs(p, &pi, &pj);
    std::vector<vb_quad_sum> s((size_t)(p * h), vb_quad_sum{0, 0});
    std::vector<double> d((size_t)p);
    const double W = mo_divisor(a);
    const double* w = a.w ? vm_reals(a.w) : nullptr;
    for (int64_t t = 0; t < a.n; ++t) {
        if (vb_poll()) return;
        mo_deviations(a, t, d.data());
        const double wt = w ? w[t] : 1;
        for (int64_t j = 0; j < p; ++j)
            for (int64_t e = 0; e < h; ++e) {
                double v = (d[(size_t)pi[(size_t)e]] * d[(size_t)j]) * d[(size_t)pj[(size_t)e]];
                if (w) v *= wt;
                vb_quad_add(&s[(size_t)(j * h + e)], v);
            }
    }
    value_object* r = vm_new_matrix(VM_REAL, (int)p, (int)h);
    if (!r) return (void)mo_fail(VM_E_NOMEM);
    mo_finish(s, W, vm_reals(r));
    vb_return(nargs, r);
}

void vb_cov_ss(int nargs)
{
    vb_enter("_cov_ss()");
    mo_args a;
    value_object* V = vb_arg(nargs, nargs - 1);
    if (mo_read(vb_arg(nargs, 0), nargs == 4 ? vb_arg(nargs, 1) : nullptr, vb_arg(nargs, nargs - 2), &a))
        return;
    if (vm_is_view(V)) return (void)mo_fail(VM_E_VIEW);
    if (vb_need_value(V)) return;
    if (V->eltype != VM_REAL) return (void)mo_fail(MO_E_NONREAL);
    if (V->rows != V->cols || V->rows != a.p) return (void)mo_fail(VM_E_CONFORM);
    g_vm.error = 0;
    const int64_t p = a.p, h = p * (p + 1) / 2;
    std::vector<int64_t> pi, pj;
    mo_pairs(p, &pi, &pj);
    // Only the upper triangle (pair b at or after pair a) is accumulated,
    // row by row.
    std::vector<vb_quad_sum> s((size_t)(h * (h + 1) / 2), vb_quad_sum{0, 0});
    std::vector<double> d((size_t)p), dd((size_t)h);
    const double W = mo_divisor(a);
    const double* w = a.w ? vm_reals(a.w) : nullptr;
    for (int64_t t = 0; t < a.n; ++t) {
        if (vb_poll()) return;
        mo_deviations(a, t, d.data());
        for (int64_t e = 0; e < h; ++e) dd[(size_t)e] = d[(size_t)pi[(size_t)e]] * d[(size_t)pj[(size_t)e]];
        const double wt = w ? w[t] : 1;
        size_t o = 0;
        for (int64_t e = 0; e < h; ++e)
            for (int64_t f = e; f < h; ++f) {
                double v = dd[(size_t)e] * dd[(size_t)f];
                if (w) v *= wt;
                vb_quad_add(&s[o++], v);
            }
    }
    value_object* r = vm_new_matrix(VM_REAL, (int)h, (int)h);
    if (!r) return (void)mo_fail(VM_E_NOMEM);
    double* rd = vm_reals(r);
    const double* vd = vm_reals(V);
    size_t o = 0;
    for (int64_t e = 0; e < h; ++e)
        for (int64_t f = e; f < h; ++f, ++o) {
            const double m = W != 0 ? (s[o].hi + s[o].lo) / W : MISSING_DOT;
            const double x = m >= MISSING_DOT ? MISSING_DOT
                                              : m - vd[pi[(size_t)e] * p + pj[(size_t)e]] *
                                                        vd[pi[(size_t)f] * p + pj[(size_t)f]];
            rd[e * h + f] = x;
            rd[f * h + e] = x;
        }
    vb_return(nargs, r);
}
