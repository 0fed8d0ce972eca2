// The ordered logit and probit and the multinomial logit evaluators of the
// model optimizer: the log likelihood with, on request, the gradient (d2) or
// the per-observation scores (e2) and the exact Hessian, in one pass over
// the data with the upper triangle mirrored once at the end.
#include <cmath>
#include <cstdint>
#include <cstring>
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

constexpr double ORD_SQRT_2PI = 2.5066282746310007;

// The outcome pointer vector: an array of two pointers; their targets in t.
int ord_outcome_vector(value_object* v, value_object* t[2])
{
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_POINTER) return mopt_fail(MOPT_E_NONPTR);
    if (v->rows != 1 && v->cols != 1) return mopt_fail(VM_E_VECTOR);
    if ((int64_t)v->rows * v->cols != 2) return mopt_fail(VM_E_CONFORM);
    for (int i = 0; i < 2; ++i) {
        t[i] = vm_slots(v)[i];
        if (!t[i]) return mopt_fail(VM_E_NULLPTR);
    }
    return 0;
}

// A real row array pointed to by the outcome vector.
int ord_real_row(const value_object* v)
{
    if (mopt_real(v, true)) return 1;
    if (v->rows != 1) return mopt_fail(VM_E_ROWVEC);
    return 0;
}

// The distribution F, its density f and the density's derivative at z. The
// logistic is formed from exp(-|z|), which never overflows.
struct ord_cdf {
    double F, f, df;
};

ord_cdf ord_eval(double z, bool probit)
{
    if (probit) {
        const double a = -z * z / 2;
        const double phi = (a < -709 ? 0.0 : std::exp(a)) / ORD_SQRT_2PI;
        return {mathf_normal(z), phi, -z * phi};
    }
    // Λ(z) = 1 / (1 + exp(-z)); f = Λ (1 - Λ); f' = f (1 - 2 Λ).
    const double az = std::fabs(z);
    const double e = az > 709 ? 0.0 : std::exp(-az);
    const double F = z >= 0 ? 1 / (1 + e) : e / (1 + e);
    const double f = e / ((1 + e) * (1 + e));
    return {F, f, f * (1 - 2 * F)};
}

// The arguments shared by the ordered and multinomial frames: the leading
// frame, the outcome pointer vector (targets in tg, the outcome values a
// real row), g and H, then the data. The outcome vector follows lnf.
int ord_frame(int nargs, bool has_offset, mopt_frame* fr, value_object* tg[2], value_object** g,
              value_object** H)
{
    if (mopt_frame_args(nargs, has_offset, fr)) return 1;
    value_object* ov = vb_arg(nargs, fr->next);
    *g = vb_arg(nargs, fr->next + 1);
    *H = vb_arg(nargs, fr->next + 2);
    if (ord_outcome_vector(ov, tg) || ord_real_row(tg[0])) return 1;
    if (mopt_real(*g, false) || mopt_real(*H, true)) return 1;
    return mopt_check_data(fr->y, &fr->d);
}

void ordered_kernel(int nargs, bool probit, bool e2)
{
    mopt_frame fr;
    value_object *tg[2], *g, *H;
    if (ord_frame(nargs, true, &fr, tg, &g, &H)) return;
    mopt_data& d = fr.d;
    const int64_t N = fr.y->rows;
    const int k = d.k;
    const int M = tg[0]->cols;
    if (M < 1 || k + M != fr.b->cols + 1) return (void)mopt_fail(VM_E_CONFORM);
    value_object* infov = tg[1];
    if (ord_real_row(infov)) return;
    if (infov->cols != 2) return (void)mopt_fail(VM_E_CONFORM);
    const int K = fr.b->cols;
    const int q = k > 0 ? 1 : 0;
    const int gcols = M - 1 + q;
    bool gview = false;
    if (mopt_shape_gh(g, H, fr.level, e2, N, gcols, K, &gview)) return;

    const double* b = vm_reals(fr.b);
    const double* kap = b + k;  // the M - 1 cutpoints
    double* lnf = vm_reals(fr.lnf);
    for (int j = 1; j < M - 1; ++j)
        if (kap[j - 1] >= kap[j]) {
            lnf[0] = MISSING_DOT;
            return vb_return_void(nargs);
        }
    std::vector<double> x((size_t)k + 1);
    const double* vals = vm_reals(tg[0]);
    double* info = vm_reals(infov);
    double* gd = fr.level >= 1 && !gview ? vm_reals(g) : nullptr;
    double* hd = fr.level >= 2 ? vm_reals(H) : nullptr;
    const double* wd = d.wt ? vm_reals(d.wt) : nullptr;
    lnf[0] = MISSING_DOT;
    info[0] = 0;
    if (!probit) info[1] = 0;
    double sum = 0;
    bool failed = false, broke = false;
    for (int64_t i = 0; i < N; ++i) {
        if (vb_poll()) {
            broke = true;
            break;
        }
        if (e2 && fr.level >= 1)
            for (int c = q; c < gcols; ++c) mopt_put(g, i, c, 0.0);
        const double yi = mopt_get(fr.y, i, 0);
        int j = M;  // 1-based outcome; y is never compared with the last value
        for (int m = 1; m < M; ++m)
            if (vals[m - 1] == yi) {
                j = m;
                break;
            }
        const double xb = mopt_obs_xb(d, i, b, 0, x.data());
        const double w = wd ? wd[i] : 1;
        // The interval of outcome j runs from κ(j - 1) to κ(j); the end
        // terms of the first and the last outcome do not exist.
        const bool has_lo = j > 1, has_hi = j < M;
        ord_cdf lo{0, 0, 0}, hi{1, 0, 0};
        if (has_lo) lo = ord_eval(kap[j - 2] - xb, probit);
        if (has_hi) hi = ord_eval(kap[j - 1] - xb, probit);
        double P;
        if (!has_hi && has_lo) P = ord_eval(xb - kap[j - 2], probit).F;
        else P = hi.F - lo.F;
        if (is_missing(P) || !(P > 0)) {
            failed = true;
            break;
        }
        if (P > 0.999999) {
            info[0] += 1;
            if (!probit) info[1] += w;
        }
        sum += wd ? w * std::log(P) : std::log(P);
        if (fr.level < 1) continue;
        // Derivatives of ln P: κ(j - 1), κ(j), and xb (minus their sum).
        const double glo = has_lo ? -lo.f / P : 0, ghi = has_hi ? hi.f / P : 0;
        const double gx = -(glo + ghi);
        const int ilo = k + j - 2, ihi = k + j - 1;  // 0-based positions in b
        if (e2) {
            if (q) mopt_put(g, i, 0, gx);
            if (has_lo) mopt_put(g, i, q + j - 2, glo);
            if (has_hi) mopt_put(g, i, q + j - 1, ghi);
        } else {
            for (int c = 0; c < k; ++c) gd[c] += w * gx * x[(size_t)c];
            if (has_lo) gd[ilo] += w * glo;
            if (has_hi) gd[ihi] += w * ghi;
        }
        if (fr.level < 2) continue;
        // With v_hi = (-x, e_κ(j)) and v_lo = (-x, e_κ(j-1)), the Hessian of
        // ln P is (f'_hi v_hi v_hi' - f'_lo v_lo v_lo') / P - g g'.
        const double A = has_hi ? hi.df / P : 0, B = has_lo ? lo.df / P : 0;
        const double hxx = w * (A - B - gx * gx);
        const double hxhi = w * (-A - gx * ghi), hxlo = w * (B - gx * glo);
        for (int a = 0; a < k; ++a) {
            const double xa = x[(size_t)a];
            double* row = hd + (int64_t)a * K;
            const double ha = hxx * xa;
            for (int c = a; c < k; ++c) row[c] += ha * x[(size_t)c];
            if (has_hi) row[ihi] += hxhi * xa;
            if (has_lo) row[ilo] += hxlo * xa;
        }
        if (has_hi) hd[(int64_t)ihi * K + ihi] += w * (A - ghi * ghi);
        if (has_lo) hd[(int64_t)ilo * K + ilo] += w * (-B - glo * glo);
        if (has_hi && has_lo) hd[(int64_t)ilo * K + ihi] += w * (-glo * ghi);
    }
    if (broke) return;  // the error slot holds 1
    if (!failed) {
        lnf[0] = sum;
        if (hd) mopt_mirror_upper(hd, K);
    }
    vb_return_void(nargs);
}

void mlogit_kernel(int nargs, bool e2)
{
    mopt_frame fr;
    value_object *tg[2], *g, *H;
    if (ord_frame(nargs, false, &fr, tg, &g, &H)) return;
    mopt_data& d = fr.d;
    const int64_t N = fr.y->rows;
    const int k = d.k;
    const int M = tg[0]->cols;
    const int K = fr.b->cols;
    const int cons = (int64_t)(M - 1) * k < K ? 1 : 0;
    const int kk = k + cons;
    if ((int64_t)(M - 1) * kk != K) return (void)mopt_fail(VM_E_CONFORM);
    if (mopt_real_scalar(tg[1])) return;
    const double bp = std::trunc(vm_reals(tg[1])[0]);
    if (!(bp >= 1 && bp <= M)) return (void)mopt_fail(VM_E_RANGE);
    const int base = (int)bp - 1;
    bool gview = false;
    if (mopt_shape_gh(g, H, fr.level, e2, N, M - 1, K, &gview)) return;

    std::vector<double> row((size_t)kk + 1), e((size_t)M);
    if (cons) row[(size_t)k] = 1;
    const double* b = vm_reals(fr.b);
    const double* vals = vm_reals(tg[0]);
    double* lnf = vm_reals(fr.lnf);
    double* gd = fr.level >= 1 && !gview ? vm_reals(g) : nullptr;
    double* hd = fr.level >= 2 ? vm_reals(H) : nullptr;
    const double* wd = d.wt ? vm_reals(d.wt) : nullptr;
    lnf[0] = MISSING_DOT;
    double sum = 0;
    bool failed = false, broke = false;
    for (int64_t i = 0; i < N && !failed; ++i) {
        if (vb_poll()) {
            broke = true;
            break;
        }
        const double yi = mopt_get(fr.y, i, 0);
        int j = -1;
        for (int m = 0; m < M; ++m)
            if (vals[m] == yi) {
                j = m;
                break;
            }
        if (j < 0) {  // an outcome that is not listed cannot be evaluated
            failed = true;
            break;
        }
        mopt_obs_xb(d, i, b, 0, row.data());
        const double w = wd ? wd[i] : 1;
        double D = 0;
        for (int r = 0, n = 0; r < M; ++r) {
            if (r == base) {
                e[(size_t)r] = 1;
            } else {
                const double* blk = b + (int64_t)n++ * kk;
                double eta = 0;
                for (int c = 0; c < kk; ++c) eta += row[(size_t)c] * blk[c];
                if (eta > 709) {
                    failed = true;
                    break;
                }
                e[(size_t)r] = eta < -709 ? 0.0 : std::exp(eta);
            }
            D += e[(size_t)r];
        }
        if (failed) break;
        const double P = e[(size_t)j] / D;
        if (!(P > 0)) {
            failed = true;
            break;
        }
        sum += wd ? w * std::log(P) : std::log(P);
        if (fr.level < 1) continue;
        for (int r = 0, n = 0; r < M; ++r) {
            if (r == base) continue;
            const double s = (r == j ? 1.0 : 0.0) - e[(size_t)r] / D;
            if (e2) {
                mopt_put(g, i, n, s);
            } else {
                double* gb = gd + (int64_t)n * kk;
                for (int c = 0; c < kk; ++c) gb[c] += w * s * row[(size_t)c];
            }
            ++n;
        }
        if (fr.level < 2) continue;
        for (int r = 0, n = 0; r < M; ++r) {
            if (r == base) continue;
            const double pr = e[(size_t)r] / D;
            for (int r2 = r, n2 = n; r2 < M; ++r2) {
                if (r2 == base) continue;
                const double h = w * (pr * e[(size_t)r2] / D - (r2 == r ? pr : 0.0));
                for (int a = 0; a < kk; ++a) {
                    double* hr = hd + (int64_t)(n * kk + a) * K + (int64_t)n2 * kk;
                    const double ha = h * row[(size_t)a];
                    for (int c = n2 == n ? a : 0; c < kk; ++c) hr[c] += ha * row[(size_t)c];
                }
                ++n2;
            }
            ++n;
        }
    }
    if (broke) return;  // the error slot holds 1
    if (!failed) {
        lnf[0] = sum;
        if (hd) mopt_mirror_upper(hd, K);
    }
    vb_return_void(nargs);
}

}  // namespace

void vb_mopt_ologit_d2(int nargs)
{
    vb_enter("_mopt_ologit_d2()");
    ordered_kernel(nargs, false, false);
}
void vb_mopt_ologit_e2(int nargs)
{
    vb_enter("_mopt_ologit_e2()");
    ordered_kernel(nargs, false, true);
}
void vb_mopt_oprobit_d2(int nargs)
{
    vb_enter("_mopt_oprobit_d2()");
    ordered_kernel(nargs, true, false);
}
void vb_mopt_oprobit_e2(int nargs)
{
    vb_enter("_mopt_oprobit_e2()");
    ordered_kernel(nargs, true, true);
}
void vb_mopt_mlogit_d2(int nargs)
{
    vb_enter("_mopt_mlogit_d2()");
    mlogit_kernel(nargs, false);
}
void vb_mopt_mlogit_e2(int nargs)
{
    vb_enter("_mopt_mlogit_e2()");
    mlogit_kernel(nargs, true);
}
