// The logit and probit evaluators of the model optimizer: the log likelihood
// of a single-equation binary-outcome model with, on request, the gradient
// (d2: summed; e2: one score per observation) and the Hessian, in one pass.
// Observations the model predicts with certainty are counted in the info
// vector and skipped.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { OB_E_NONREAL = 3253, OB_E_NONPTR = 3257 };

int ob_fail(int code) { return vm_set_error(code), 1; }

// A real value: 3102, then 3103 when views are refused, then 3253.
int ob_real(const value_object* v, bool array_only)
{
    if (vb_need_value(v)) return 1;
    if (array_only && vm_is_view(v)) return ob_fail(VM_E_VIEW);
    if (v->eltype != VM_REAL) return ob_fail(OB_E_NONREAL);
    return 0;
}

// A 1 x 1 pointer argument; its target (or null) in *out.
int ob_pointer(const value_object* v, value_object** out)
{
    if (v->rows != 1 || v->cols != 1) return ob_fail(VM_E_SCALAR);
    if (v->eltype != VM_POINTER) return ob_fail(OB_E_NONPTR);
    *out = vm_slots(v)[0];
    return 0;
}

double ob_get(value_object* v, int64_t i, int j)
{
    return vm_is_view(v) ? vm_view_get(v, (int)i, j) : vm_reals(v)[i * v->cols + j];
}

void mopt_binary_kernel(int nargs, bool probit, bool e2)
{
    value_object* lev_v = vb_arg(nargs, 0);
    value_object* y = vb_arg(nargs, 1);
    value_object *X = nullptr, *off = nullptr, *wt = nullptr;
    value_object* b = vb_arg(nargs, 5);
    value_object* lnf = vb_arg(nargs, 6);
    value_object* info = vb_arg(nargs, 7);
    value_object* g = vb_arg(nargs, 8);
    value_object* H = vb_arg(nargs, 9);
    if (ob_real(lev_v, true)) return;
    if (lev_v->rows != 1 || lev_v->cols != 1) return (void)ob_fail(VM_E_SCALAR);
    if (ob_real(y, false)) return;
    if (ob_pointer(vb_arg(nargs, 2), &X) || ob_pointer(vb_arg(nargs, 3), &off) ||
        ob_pointer(vb_arg(nargs, 4), &wt))
        return;
    if (ob_real(b, true)) return;
    if (b->rows != 1) return (void)ob_fail(VM_E_ROWVEC);
    if (ob_real(lnf, true)) return;
    if (lnf->rows != 1 || lnf->cols != 1) return (void)ob_fail(VM_E_SCALAR);
    if (ob_real(info, true)) return;
    if (info->rows != 1) return (void)ob_fail(VM_E_ROWVEC);
    if (ob_real(g, false) || ob_real(H, true)) return;
    const int64_t N = y->rows;
    int k = 0;
    if (X && X->cols > 0) {
        if (ob_real(X, false)) return;
        if (X->rows != N) return (void)ob_fail(VM_E_CONFORM);
        k = X->cols;
    }
    const int K = k < b->cols ? k + 1 : k;
    if (b->cols != K) return (void)ob_fail(VM_E_CONFORM);
    const bool cons = K == k + 1;
    if (off) {
        if (ob_real(off, false)) return;
        if (off->cols != 1) return (void)ob_fail(VM_E_COLVEC);
        if (off->rows != N) return (void)ob_fail(VM_E_CONFORM);
    }
    if (wt && (int64_t)wt->rows * wt->cols == 0) wt = nullptr;   // a target without data: no weights
    if (wt) {
        if (ob_real(wt, true)) return;
        if (wt->cols != 1) return (void)ob_fail(VM_E_COLVEC);
        if (wt->rows != N) return (void)ob_fail(VM_E_CONFORM);
    }
    if (X && (vm_is_view(X) && vm_view_refresh(X))) return;
    if (vm_is_view(y) && vm_view_refresh(y)) return;
    if (off && vm_is_view(off) && vm_view_refresh(off)) return;

    const double lvd = std::trunc(vm_reals(lev_v)[0]);
    const int level = lvd >= 2 ? 2 : lvd >= 1 ? 1 : 0;
    if (vm_reshape(info, VM_REAL, 0, 1, 4)) return;
    const bool gview = e2 && vm_is_view(g);
    if (level >= 1) {
        if (gview) {
            if (g->rows != N || g->cols != 1) return (void)ob_fail(VM_E_CONFORM);
        } else if (vm_reshape(g, VM_REAL, 0, e2 ? (int)N : 1, e2 ? 1 : K)) {
            return;
        }
    }
    if (level >= 2 && vm_reshape(H, VM_REAL, 0, K, K)) return;
    double* inf = vm_reals(info);
    for (int c = 0; c < 4; ++c) inf[c] = 0;
    double* gd = level >= 1 && !gview ? vm_reals(g) : nullptr;
    if (gd && !e2)
        for (int c = 0; c < K; ++c) gd[c] = 0;
    double* hd = level >= 2 ? vm_reals(H) : nullptr;
    if (hd)
        for (int64_t c = 0; c < (int64_t)K * K; ++c) hd[c] = 0;
    std::vector<double> x((size_t)K);
    if (cons) x[(size_t)K - 1] = 1;
    const double* bd = vm_reals(b);
    const double T = probit ? 6 : 18;
    const double* Xd = X && k > 0 && !vm_is_view(X) ? vm_reals(X) : nullptr;

    vm_reals(lnf)[0] = MISSING_DOT;
    double sum = 0;
    bool failed = false, broke = false;
    for (int64_t i = 0; i < N; ++i) {
        if (vb_poll()) {
            broke = true;
            break;
        }
        const bool pos = ob_get(y, i, 0) != 0;
        // The linear predictor: the constant, the columns in order, the offset last.
        double xb = cons ? bd[K - 1] : 0;
        for (int c = 0; c < k; ++c) {
            const double v = Xd ? Xd[i * k + c] : vm_view_get(X, (int)i, c);
            x[(size_t)c] = v;
            xb += v * bd[c];
        }
        if (off) xb += ob_get(off, i, 0);
        const double w = wt ? vm_reals(wt)[i] : 1;
        if (xb < -T || xb > T) {
            if ((xb >= 0) == pos) {
                inf[pos ? 1 : 0] += 1;
                if (wt) inf[pos ? 3 : 2] += w;
                if (e2 && level >= 1) {
                    if (gview) vm_view_put(g, (int)i, 0, 0.0);
                    else gd[i] = 0;
                }
                continue;
            }
            xb = xb > 0 ? T : -T;
        }
        double ll, s = 0, h = 0;
        if (!probit) {
            const double e = xb > 709 ? MISSING_DOT : xb < -709 ? 0.0 : std::exp(xb);
            if (e >= MISSING_DOT) {
                failed = true;
                break;
            }
            const double p = e / (1 + e), q = 1 - p;
            const double P = pos ? p : q;
            ll = P > 0 ? std::log(P) : MISSING_DOT;
            s = pos ? q : -p;
            h = p * q;
        } else {
            const double t = pos ? xb : -xb;
            const double F = mathf_normal(t);
            if (F >= MISSING_DOT || F <= 0) {
                failed = true;
                break;
            }
            ll = std::log(F);
            const double a = -xb * xb / 2;
            const double phi = (a < -709 ? 0.0 : std::exp(a)) / 2.5066282746310007;
            const double lam = phi / F;
            s = pos ? lam : -lam;
            h = s * (s + xb);
        }
        if (wt) ll = w * ll;
        sum += ll;
        if (level >= 1) {
            if (e2) {
                if (gview) vm_view_put(g, (int)i, 0, s);
                else gd[i] = s;
            } else {
                const double sw = w * s;
                for (int c = 0; c < K; ++c) gd[c] += sw * x[(size_t)c];
            }
        }
        if (level >= 2) {
            const double hw = w * h;
            for (int a = 0; a < K; ++a) {
                const double ha = hw * x[(size_t)a];
                double* row = hd + (int64_t)a * K;
                for (int c = a; c < K; ++c) row[c] -= ha * x[(size_t)c];
            }
        }
    }
    if (broke) return;   // the error slot holds 1
    if (!failed) vm_reals(lnf)[0] = sum;
    if (level >= 2 && !failed)
        for (int a = 0; a < K; ++a)
            for (int c = a + 1; c < K; ++c) hd[(int64_t)c * K + a] = hd[(int64_t)a * K + c];
    vb_return_void(nargs);
}

}  // namespace

void vb_mopt_logit_d2(int nargs)
{
    vb_enter("_mopt_logit_d2()");
    mopt_binary_kernel(nargs, false, false);
}
void vb_mopt_logit_e2(int nargs)
{
    vb_enter("_mopt_logit_e2()");
    mopt_binary_kernel(nargs, false, true);
}
void vb_mopt_probit_d2(int nargs)
{
    vb_enter("_mopt_probit_d2()");
    mopt_binary_kernel(nargs, true, false);
}
void vb_mopt_probit_e2(int nargs)
{
    vb_enter("_mopt_probit_e2()");
    mopt_binary_kernel(nargs, true, true);
}
