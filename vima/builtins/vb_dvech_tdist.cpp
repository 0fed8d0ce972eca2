// Per-observation multivariate t log densities under a diagonal-vech
// covariance recursion: C(t) = Omega + sum_k A_k o (past outer products of
// the residuals) + sum_k B_k o (past covariances), o the Hadamard product.
// _dvech_nogaps_tdist_u() keeps the whole history and reaches back by lags;
// _dvech_gapsfast_tdist_u() keeps rings of the most recent blocks and lets
// observations be left out. A covariance that cannot be factored or
// inverted makes every log density missing.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_cholesky.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_vech.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { TD_E_NONREAL = 3253 };

int td_fail(int code) { return vm_set_error(code), 1; }

int td_array(const value_object* v)
{
    if (v->eltype != VM_REAL) return td_fail(TD_E_NONREAL);
    if (vb_need_value(v)) return 1;
    if (vm_is_view(v)) return td_fail(VM_E_VIEW);
    return 0;
}

// A real 1 x 1 argument; its integer part (or value) in *x.
int td_scalar(value_object* v, double* x)
{
    if (vb_need_value(v)) return 1;
    if (v->eltype != VM_REAL) return td_fail(TD_E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return td_fail(VM_E_SCALAR);
    *x = vb_real_first(v);
    return g_vm.error ? 1 : 0;
}

int td_count(double x, int64_t* out)
{
    if (!(x >= 0 && x <= 2147483647.0)) return td_fail(VM_E_RANGE);
    *out = (int64_t)std::trunc(x);
    return 0;
}

// An n x n matrix (square first: 3205, then the dimension: 3200).
int td_square(const value_object* v, int64_t n)
{
    if (td_array(v)) return 1;
    if (v->rows != v->cols) return td_fail(VM_E_SQUARE);
    if (v->rows != n) return td_fail(VM_E_CONFORM);
    return 0;
}

int td_shape(const value_object* v, int64_t r, int64_t c)
{
    if (td_array(v)) return 1;
    if (v->rows != r || v->cols != c) return td_fail(VM_E_CONFORM);
    return 0;
}

// A 1 x m row of lag or block numbers, truncated into out.
int td_numbers(value_object* v, int64_t m, std::vector<int64_t>* out)
{
    if (v->eltype != VM_REAL) return td_fail(TD_E_NONREAL);
    if (vb_need_value(v)) return 1;
    if (v->rows != 1 && v->cols != 1) return td_fail(VM_E_VECTOR);
    if (vm_is_view(v)) return td_fail(VM_E_VIEW);
    if (v->rows != 1 || v->cols != m) return td_fail(VM_E_CONFORM);
    out->clear();
    for (int64_t j = 0; j < m; ++j) {
        const double x = vm_reals(v)[j];
        // A number beyond any matrix is kept huge so that the block checks refuse it.
        out->push_back(x > -1e15 && x < 1e15 ? (int64_t)std::trunc(x) : (int64_t)1 << 50);
    }
    return 0;
}

struct td_core {
    int64_t n = 0, T = 0;
    double nu = 0, c0 = 0;
    value_object *W = nullptr, *R = nullptr;
    double* ind = nullptr;
    double* ll = nullptr;
};

void td_all_missing(const td_core& c)
{
    for (int64_t t = 0; t < c.T; ++t) c.ll[t] = MISSING_DOT;
}

// The log density of observation t from the covariance in W. False when the
// loop must stop: the covariance is empty, missing, not positive definite or
// not invertible (every density then missing), or an error was raised.
bool td_step(const td_core& c, int64_t t)
{
    const int64_t n = c.n;
    double* w = vm_reals(c.W);
    bool missing = n == 0;
    for (int64_t e = 0; e < n * n && !missing; ++e) missing = is_missing(w[e]);
    int failed = 0;
    if (!missing) vb_cholesky_inplace(c.W, &failed);
    if (missing || failed) {
        td_all_missing(c);
        return false;
    }
    const double d = vech_diag_sqprod(w, n);
    if (vb_invlower_tol(n, w, 0) < n) {
        td_all_missing(c);
        return false;
    }
    if (c.ind[t] == 0) {
        c.ll[t] = 0;
        return true;
    }
    double q = 0;
    vech_tri_sqform(c.R, c.W, t, &q);
    c.ll[t] = c.c0 - 0.5 * mathf_ln(d) - ((n + c.nu) * 0.5) * mathf_ln(q / (c.nu - 2) + 1);
    return true;
}

// The four leading scalars.
int td_head(int nargs, td_core* c)
{
    double nd, Td;
    if (td_scalar(vb_arg(nargs, 0), &nd) || td_scalar(vb_arg(nargs, 1), &Td) ||
        td_scalar(vb_arg(nargs, 2), &c->nu) || td_scalar(vb_arg(nargs, 3), &c->c0))
        return 1;
    return td_count(nd, &c->n) || td_count(Td, &c->T);
}

// R, ind and ll, the last three arguments.
int td_tail(int nargs, td_core* c)
{
    value_object *R = vb_arg(nargs, nargs - 3), *ind = vb_arg(nargs, nargs - 2), *ll = vb_arg(nargs, nargs - 1);
    if (td_shape(R, c->T, c->n) || td_shape(ind, c->T, 1) || td_shape(ll, c->T, 1)) return 1;
    c->R = R;
    c->ind = vm_reals(ind);
    c->ll = vm_reals(ll);
    return 0;
}

}  // namespace

void vb_dvech_nogaps_tdist_u(int nargs)
{
    vb_enter("_dvech_nogaps_tdist_u()");
    td_core c;
    double pd, qd;
    std::vector<int64_t> al, gl;
    if (td_head(nargs, &c)) return;
    const int64_t n = c.n, T = c.T;
    value_object *SA = vb_arg(nargs, 4), *SG = vb_arg(nargs, 5), *A = vb_arg(nargs, 8), *E = vb_arg(nargs, 9);
    value_object *B = vb_arg(nargs, 12), *H = vb_arg(nargs, 13), *Om = vb_arg(nargs, 14);
    value_object *W = vb_arg(nargs, 15), *P0 = vb_arg(nargs, 16);
    int64_t p, q;
    if (td_square(SA, n) || td_square(SG, n) || td_scalar(vb_arg(nargs, 6), &pd) || td_count(pd, &p) ||
        td_numbers(vb_arg(nargs, 7), p, &al) || td_shape(A, n, n * p) || td_shape(E, n, n * T) ||
        td_scalar(vb_arg(nargs, 10), &qd) || td_count(qd, &q) || td_numbers(vb_arg(nargs, 11), q, &gl) ||
        td_shape(B, n, n * q) || td_shape(H, n, n * T) || td_square(Om, n) || td_square(W, n) ||
        td_square(P0, n) || td_tail(nargs, &c))
        return;
    c.W = W;
    for (int64_t t = 0; t < T; ++t) {
        vech_fill(0, SA);
        vech_fill(0, SG);
        vech_row_outer(E, c.R, t);
        if (c.ind[t] != 0) {
            for (int64_t k = 0; k < p; ++k) {
                const int64_t s = t - al[(size_t)k];
                vech_hadamard_acc(A, 0, k * n, n, n, s < 0 ? P0 : E, 0, s < 0 ? 0 : s * n, SA, 0, 0);
            }
            for (int64_t k = 0; k < q; ++k) {
                const int64_t s = t - gl[(size_t)k];
                vech_hadamard_acc(B, 0, k * n, n, n, s < 0 ? P0 : H, 0, s < 0 ? 0 : s * n, SG, 0, 0);
            }
        }
        vech_add3(SA, Om, SG, W);
        double* hd = vm_reals(H);
        for (int64_t i = 0; i < n; ++i)
            memcpy(hd + i * n * T + t * n, vm_reals(W) + i * n, (size_t)n * sizeof(double));
        if (!td_step(c, t)) break;
    }
    if (g_vm.error) return;   // a block beyond the history, or Break
    vb_return_real(nargs, 0);
}

namespace {

// Shifts the blocks of the n x (n m) ring one block to the right (the oldest
// dropped) and puts src (n x n, contiguous) into block 0.
void td_ring_push(value_object* ring, int64_t n, int64_t m, const double* src)
{
    if (m < 1) return;
    double* r = vm_reals(ring);
    const int64_t lr = n * m;
    for (int64_t i = 0; i < n; ++i) {
        double* row = r + i * lr;
        if (m >= 2) memmove(row + n, row, (size_t)(n * (m - 1)) * sizeof(double));
        memcpy(row, src + i * n, (size_t)n * sizeof(double));
    }
}

}  // namespace

void vb_dvech_gapsfast_tdist_u(int nargs)
{
    vb_enter("_dvech_gapsfast_tdist_u()");
    td_core c;
    double pd, qd, m1d, m2d;
    std::vector<int64_t> an, gn;
    if (td_head(nargs, &c)) return;
    const int64_t n = c.n, T = c.T;
    value_object *SA = vb_arg(nargs, 4), *SG = vb_arg(nargs, 5), *A = vb_arg(nargs, 9), *EA = vb_arg(nargs, 10);
    value_object *B = vb_arg(nargs, 14), *HB = vb_arg(nargs, 15), *Om = vb_arg(nargs, 16);
    value_object *W = vb_arg(nargs, 17), *P0 = vb_arg(nargs, 18);
    int64_t p, q, m1, m2;
    if (td_square(SA, n) || td_square(SG, n) || td_scalar(vb_arg(nargs, 6), &pd) || td_count(pd, &p) ||
        td_numbers(vb_arg(nargs, 7), p, &an) || td_scalar(vb_arg(nargs, 8), &m1d) || td_count(m1d, &m1) ||
        td_shape(A, n, n * p) || td_shape(EA, n, n * m1) || td_scalar(vb_arg(nargs, 11), &qd) ||
        td_count(qd, &q) || td_numbers(vb_arg(nargs, 12), q, &gn) || td_scalar(vb_arg(nargs, 13), &m2d) ||
        td_count(m2d, &m2) || td_shape(B, n, n * q) || td_shape(HB, n, n * m2) || td_square(Om, n) ||
        td_square(W, n) || td_square(P0, n) || td_tail(nargs, &c))
        return;
    for (int64_t j : an)
        if (j < 1 || j > m1) return (void)td_fail(VM_E_CONFORM);
    for (int64_t j : gn)
        if (j < 1 || j > m2) return (void)td_fail(VM_E_CONFORM);
    c.W = W;
    std::vector<double> r((size_t)n), outer((size_t)(n * n)), Wc((size_t)(n * n));
    const double *ad = vm_reals(A), *bd = vm_reals(B);
    double *sa = vm_reals(SA), *sg = vm_reals(SG);
    for (int64_t t = 0; t < T; ++t) {
        vech_fill(0, SA);
        vech_fill(0, SG);
        for (int64_t k = 0; k < p; ++k)
            vech_hadamard_acc_sq(ad, 0, k * n, vm_reals(EA), 0, (an[(size_t)k] - 1) * n, n, sa, 0, 0, n * p,
                                 n * m1, n);
        for (int64_t k = 0; k < q; ++k)
            vech_hadamard_acc_sq(bd, 0, k * n, vm_reals(HB), 0, (gn[(size_t)k] - 1) * n, n, sg, 0, 0, n * q,
                                 n * m2, n);
        vech_add3(SA, Om, SG, W);
        if (n > 0) memcpy(Wc.data(), vm_reals(W), (size_t)(n * n) * sizeof(double));
        if (!td_step(c, t)) break;
        if (c.ind[t] == 0) {
            td_ring_push(EA, n, m1, vm_reals(P0));
        } else {
            memcpy(r.data(), vm_reals(c.R) + t * n, (size_t)n * sizeof(double));
            vb_outer_product(n, 1, r.data(), outer.data());
            td_ring_push(EA, n, m1, outer.data());
        }
        td_ring_push(HB, n, m2, Wc.data());
    }
    if (g_vm.error) return;
    vb_return_real(nargs, 0);
}
