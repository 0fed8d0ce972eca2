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
#include "vima/builtins/vb_opt_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// Validates the arguments, then accumulates over the observations. Each one yields its log
// likelihood ll, its derivative s with respect to the index xb, and h, the negated second
// derivative; g and H are built from s and h alone. Argument errors return early, while a failed
// evaluation still returns normally, with lnf set to ".".
void mopt_binary_kernel(int nargs, bool probit, bool e2)
{
    mopt_frame f;
    if (mopt_frame_args(nargs, true, &f)) return;
    value_object* y = f.y;
    value_object* b = f.b;
    value_object* lnf = f.lnf;
    value_object* info = vb_arg(nargs, 7);
    value_object* g = vb_arg(nargs, 8);
    value_object* H = vb_arg(nargs, 9);
    mopt_data& d = f.d;
    if (mopt_real(info, true)) return;
    if (info->rows != 1) return (void)mopt_fail(VM_E_ROWVEC);
    if (mopt_real(g, false) || mopt_real(H, true)) return;
    const int64_t N = y->rows;
    if (mopt_check_data(y, &d)) return;
    const int k = d.k;
    // A b one column longer than the design carries a constant in its last column. With k = 3,
    // four columns give K = 4 and three give K = 3; two or five miss K and end in the
    // conformability error.
    const int K = k < b->cols ? k + 1 : k;
    if (b->cols != K) return (void)mopt_fail(VM_E_CONFORM);
    const bool cons = K == k + 1;
    value_object* const wt = d.wt;
    const int level = f.level;
    if (vm_reshape(info, VM_REAL, 0, 1, 4)) return;
    bool gview = false;
    if (mopt_shape_gh(g, H, level, e2, N, 1, K, &gview)) return;
    double* inf = vm_reals(info);
    for (int c = 0; c < 4; ++c) inf[c] = 0;
    double* gd = level >= 1 && !gview ? vm_reals(g) : nullptr;
    double* hd = level >= 2 ? vm_reals(H) : nullptr;
    std::vector<double> x((size_t)K);
    // Set once, ahead of the loop, so that the gradient and Hessian products treat the constant
    // like any other column.
    if (cons) x[(size_t)K - 1] = 1;
    const double* bd = vm_reals(b);
    const double T = probit ? 6 : 18;

    // lnf stays "." until the loop has completed, so a Break or a failed observation cannot leave
    // a stale value behind.
    vm_reals(lnf)[0] = MISSING_DOT;
    double sum = 0;
    bool failed = false, broke = false;
    for (int64_t i = 0; i < N; ++i) {
        if (vb_poll()) {
            broke = true;
            break;
        }
        const bool pos = mopt_get(y, i, 0) != 0;
        double xb = mopt_obs_xb(d, i, bd, cons ? bd[K - 1] : 0, x.data());
        const double w = wt ? vm_reals(wt)[i] : 1;
        // In logit, xb = 20 with a nonzero y is counted in inf[1] and skipped; with y = 0 it is a
        // gross misprediction, so it stays in the sum with xb cut to 18 and ll near -18. Slots 2
        // and 3 take the weights and stay 0 without them.
        if (xb < -T || xb > T) {
            if ((xb >= 0) == pos) {
                inf[pos ? 1 : 0] += 1;
                if (wt) inf[pos ? 3 : 2] += w;
                // The continue below bypasses the usual store, so a skipped observation gets its
                // zero score here.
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
            // By symmetry the probability of a zero outcome is F(-xb), which avoids the
            // cancellation in 1 - F(xb). For y = 0 and xb = 1, F is about 0.159, lam 1.525, s
            // -1.525 and h 0.801.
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
            // Scores are stored unweighted; the weight enters only the summed gradient, ll and the
            // Hessian.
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
                // Subtracted because h is the negated second derivative; only columns from a
                // onward are filled.
                for (int c = a; c < K; ++c) row[c] -= ha * x[(size_t)c];
            }
        }
    }
    if (broke) return;   // the error slot holds 1
    // After a failure g, H and info keep what was accumulated before the failing observation, and
    // H is not mirrored.
    if (!failed) vm_reals(lnf)[0] = sum;
    if (level >= 2 && !failed) mopt_mirror_upper(hd, K);
    vb_return_void(nargs);
}

}  // namespace

void vb_mopt_logit_d2(int nargs)
{
    vb_enter("_mopt_logit_d2()");
    mopt_binary_kernel(nargs, false, false);
}
// Differs from the d2 form only in what g receives; lnf, info and H are computed the same way.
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
