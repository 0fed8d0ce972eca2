// The moment vector of a state-space model for nonlinear least squares: the
// observations compared with the model's predicted means, variances and
// lag-one covariances, scaled by the square root of the vector's length.
// Built-ins _ss_F_u() (one model) and _ss_nls_omp() (a batch of models,
// for the perturbed parameter vectors of a numerical Jacobian).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_statespace.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { SSM_E_NONREAL = 3253, SSM_E_NONPTR = 3257 };

double ssm_get(value_object* v, int64_t i, int j)
{
    return vm_is_view(v) ? vm_view_get(v, (int)i, j) : vm_reals(v)[i * v->cols + j];
}

// The required length: n + n(n+1)/2 for the first time point used and
// n + n(n+1) for each later one.
int64_t ss_moment_length(const ss_model& mod)
{
    const int64_t n = mod.n;
    return n * (n + 1) / 2 + n + ((int64_t)mod.T - 2 * (int64_t)mod.m - 1) * (n + n * (n + 1));
}

// Fills F (length L) from time point 2m + 1 on, starting from the state mean
// a (m values, left as the last mean used). 0, or 1 without disturbances.
int ss_moment_vector(const ss_model& mod, int64_t L, double* F, double* a)
{
    const int m = mod.m, n = mod.n, k = mod.k, T = mod.T, J0 = 2 * m;
    if (mod.r < 1 || m < 1) return 1;
    const double N = std::sqrt((double)L);
    const double* Phi = vm_reals(mod.el[18]);
    const double* Z = vm_reals(mod.el[21]);
    const double* RSR = vm_reals(mod.el[29]);
    const double* H = mod.q != 0 ? vm_reals(mod.el[30]) : nullptr;
    const value_object* B = mod.el[19];
    const value_object* D = mod.el[22];
    const bool useB = k > 0 && B && B->cols == k && B->rows == m;
    const bool useD = k > 0 && D && D->cols == k && D->rows == n;
    value_object* Y = mod.el[34];
    value_object* X = k > 0 ? mod.el[35] : nullptr;
    std::vector<double> mu(a, a + m), c((size_t)m, 0.0), P(RSR, RSR + (size_t)m * m), C((size_t)m * m, 0.0);
    std::vector<double> v((size_t)n, 0.0), vp((size_t)n), x((size_t)std::max(k, 1)), t1((size_t)m * m),
        t2((size_t)m * m), O((size_t)n * n), ZP((size_t)n * m), tmp((size_t)m);
    int64_t pos = 0;
    // O = Z W Z' for an m x m W.
    auto zwz = [&](const double* W) {
        vb_dense_axpy_mult(0, n, m, Z, m, m, W, m, ZP.data(), m);
        vb_dense_mult_bt(n, n, m, ZP.data(), Z, O.data());
    };
    // W = Phi W Phi' (+ add when given).
    auto sandwich = [&](std::vector<double>& W, const double* add) {
        vb_dense_axpy_mult(0, m, m, Phi, m, m, W.data(), m, t1.data(), m);
        vb_dense_mult_bt(m, m, m, t1.data(), Phi, W.data());
        if (add)
            for (int i = 0; i < m * m; ++i) W[(size_t)i] += add[i];
    };
    for (int j = J0 + 1; j <= T; ++j) {
        vp = v;
        if (k > 0)
            for (int l = 0; l < k; ++l) x[(size_t)l] = ssm_get(X, j - 1, l);
        const bool later = j > J0 + 1;
        if (later) {
            vb_dense_axpy_mult(0, m, m, Phi, m, 1, mu.data(), 1, tmp.data(), 1);
            mu.assign(tmp.begin(), tmp.end());
            if (useB) {
                vb_dense_axpy_mult(0, m, m, Phi, m, 1, c.data(), 1, tmp.data(), 1);
                const double* Bd = vm_reals(B);
                for (int i = 0; i < m; ++i) {
                    double s = tmp[(size_t)i];
                    for (int l = 0; l < k; ++l) s += Bd[(int64_t)i * k + l] * x[(size_t)l];
                    c[(size_t)i] = s;
                    a[i] = s + mu[(size_t)i];
                }
            } else {
                for (int i = 0; i < m; ++i) a[i] = mu[(size_t)i];
            }
            sandwich(P, RSR);
        }
        for (int i = 0; i < n; ++i) {
            double s = ssm_get(Y, j - 1, i);
            for (int l = 0; l < m; ++l) s -= Z[(int64_t)i * m + l] * a[l];
            if (useD)
                for (int l = 0; l < k; ++l) s -= vm_reals(D)[(int64_t)i * k + l] * x[(size_t)l];
            v[(size_t)i] = s;
        }
        for (int i = 0; i < n && pos < L; ++i) F[pos++] = v[(size_t)i] / N;
        zwz(P.data());
        for (int i = 0; i < n; ++i)
            for (int l = i; l < n && pos < L; ++l) {
                double s = v[(size_t)l] * v[(size_t)i] - O[(size_t)i * n + l];
                if (H) s -= H[(int64_t)i * n + l];
                F[pos++] = s / N;
            }
        if (later) {
            // C = Phi C Phi' + Phi (R Sigma R'): the lag-one covariance
            // Cov(alpha_j, alpha_{j-1}). Z C Z' is not symmetric: the product
            // v(l) v-(i) has its element (l, i) as expectation.
            sandwich(C, nullptr);
            vb_dense_axpy_mult(VB_DENSE_ACCUMULATE, m, m, Phi, m, m, RSR, m, C.data(), m);
            zwz(C.data());
            for (int i = 0; i < n; ++i)
                for (int l = i; l < n && pos < L; ++l)
                    F[pos++] = (v[(size_t)l] * vp[(size_t)i] - O[(size_t)l * n + i]) / N;
        }
    }
    return 0;
}

// One set's model, moment vector and state mean, checked: 0 or a code. The
// first set of a batch (range_first) is refused for its sizes m and r before
// its mean's shape is looked at; a single model the other way round.
int ssm_check_set(value_object* M, value_object* Fv, value_object* a, ss_model* mod, int64_t* L,
                  int want_m, int64_t want_L, bool range_first)
{
    if (int rc = ss_read_model(M, true, mod)) return rc;
    if (vb_need_value(Fv)) return VM_E_MAT_REQ;
    if (Fv->eltype != VM_REAL) return SSM_E_NONREAL;
    if (vb_need_value(a)) return VM_E_MAT_REQ;
    if (a->eltype != VM_REAL) return SSM_E_NONREAL;
    if (want_m >= 0) {
        if (mod->m != want_m || a->rows != want_m || a->cols != 1) return VM_E_CONFORM;
    } else {
        const bool out_of_range = mod->m <= 0 || mod->r <= 0;
        if (range_first && out_of_range) return VM_E_RANGE;
        if (a->rows != mod->m || a->cols != 1) return VM_E_CONFORM;
        if (out_of_range) return VM_E_RANGE;
    }
    const int64_t len = want_L >= 0 ? want_L : ss_moment_length(*mod);
    if (len < 0 || Fv->rows != len || Fv->cols != 1) return VM_E_CONFORM;
    if (ss_moment_length(*mod) != len) return VM_E_CONFORM;
    // Both are written in place.
    if (vm_is_view(Fv) || vm_is_view(a)) return VM_E_VIEW;
    if (vm_is_view(mod->el[34]) && vm_view_refresh(mod->el[34])) return g_vm.error;
    if (mod->k > 0 && vm_is_view(mod->el[35]) && vm_view_refresh(mod->el[35])) return g_vm.error;
    *L = len;
    return 0;
}

// Element i of the pointer column P: the pointer vector it points to, with
// rows entries. 0 or a code.
int ssm_set_vector(value_object* P, int64_t i, int rows, value_object** out)
{
    value_object* s = vm_slots(P)[i];
    if (!s || vm_is_function(s) || s->eltype != VM_POINTER || vm_is_view(s)) return SSM_E_NONPTR;
    if (s->rows != rows || s->cols != 1) return VM_E_CONFORM;
    for (int r = 0; r < rows; ++r)
        if (!vm_slots(s)[r]) return VM_E_NULLPTR;
    *out = s;
    return 0;
}

}  // namespace

void vb_ss_F_u(int nargs)
{
    vb_enter("_ss_F_u()");
    vm_set_error(0);
    value_object* M = vb_arg(nargs, 0);
    value_object* Fv = vb_arg(nargs, 1);
    value_object* a = vb_arg(nargs, 2);
    ss_model mod;
    int64_t L = 0;
    if (int rc = ssm_check_set(M, Fv, a, &mod, &L, -1, -1, false)) return (void)vm_set_error(rc);
    ss_moment_vector(mod, L, vm_reals(Fv), vm_reals(a));
    vb_return_void(nargs);
}

void vb_ss_nls_omp(int nargs)
{
    vb_enter("_ss_nls_omp_u()");
    vm_set_error(0);
    value_object* P = vb_arg(nargs, 0);
    value_object* hv = vb_arg(nargs, 1);
    if (vb_need_value(P)) return;
    if (P->eltype != VM_POINTER || vm_is_view(P) || (int64_t)P->rows * P->cols < 1)
        return (void)vm_set_error(SSM_E_NONPTR);
    value_object* s0;
    if (int rc = ssm_set_vector(P, 0, 3, &s0)) return (void)vm_set_error(rc);
    if (vb_need_value(hv)) return;
    if (hv->rows != 1 || hv->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (hv->eltype != VM_REAL) return (void)vm_set_error(SSM_E_NONREAL);
    ss_model mod;
    int64_t L = 0;
    if (int rc = ssm_check_set(vm_slots(s0)[0], vm_slots(s0)[2], vm_slots(s0)[1], &mod, &L, -1, -1, true))
        return (void)vm_set_error(rc);
    const double hd = std::trunc(vb_real_first(hv));
    const int64_t count = (int64_t)P->rows * P->cols;
    if (!(hd >= 0) || 2 * hd > (double)count) return (void)vm_set_error(VM_E_CONFORM);
    const int64_t N = 2 * (int64_t)hd;
    std::vector<ss_model> mods((size_t)std::max<int64_t>(N, 1));
    std::vector<value_object*> sets(mods.size());
    mods[0] = mod;
    sets[0] = s0;
    for (int64_t i = 1; i < N; ++i) {
        int64_t Li = 0;
        if (int rc = ssm_set_vector(P, i, 3, &sets[(size_t)i])) return (void)vm_set_error(rc);
        value_object* s = sets[(size_t)i];
        if (int rc =
                ssm_check_set(vm_slots(s)[0], vm_slots(s)[2], vm_slots(s)[1], &mods[(size_t)i], &Li, mod.m, L, false))
            return (void)vm_set_error(rc);
    }
    int any = 0;
    for (int64_t i = 0; i < N; ++i) {
        value_object* s = sets[(size_t)i];
        if (ss_moment_vector(mods[(size_t)i], L, vm_reals(vm_slots(s)[2]), vm_reals(vm_slots(s)[1]))) any = 1;
    }
    vb_return_real(nargs, any);
}
