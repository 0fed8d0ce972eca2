// The analytic score of the state-space log likelihood: every filter
// quantity differentiated with respect to each parameter alongside the
// filter (innovations, their variance, the gain, the next state and its
// covariance), the derivatives of the diffuse information while the filter
// is augmented, their collapse, and the score terms of the diffuse and the
// concentrated finishing steps.
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_statespace.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

const double SSS_PI = 3.14159265358979323846;

double* RD(const value_object* v) { return vm_reals(v); }

// C (n x q) = [C +] alpha op(A) op(B), op(A) n x k, op(B) k x q; A stored
// n x k (k x n when ta), B k x q (q x k when tb).
void sss_mul(int n, int k, int q, const double* A, bool ta, const double* B, bool tb, double* C, double alpha,
             bool acc)
{
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < q; ++j) {
            double s = 0;
            for (int l = 0; l < k; ++l)
                s += (ta ? A[(int64_t)l * n + i] : A[(int64_t)i * k + l]) *
                     (tb ? B[(int64_t)j * k + l] : B[(int64_t)l * q + j]);
            C[(int64_t)i * q + j] = (acc ? C[(int64_t)i * q + j] : 0) + alpha * s;
        }
}

void sss_symmetrise(int n, double* A)
{
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            const double v = 0.5 * (A[(int64_t)i * n + j] + A[(int64_t)j * n + i]);
            A[(int64_t)i * n + j] = A[(int64_t)j * n + i] = v;
        }
}

double sss_at(const value_object* v, int i, int j)  // 0-based element of a real array
{
    return RD(v)[(int64_t)i * v->cols + j];
}

bool sss_real_array(const value_object* v)
{
    return v && !vm_is_function(v) && v->eltype == VM_REAL && !vm_is_view(v);
}

// Entry e (1-based) of a real vector element, 0 when it has fewer entries.
double sss_entry(const value_object* v, int e)
{
    if (!sss_real_array(v) || (int64_t)v->rows * v->cols < e) return 0;
    return RD(v)[e - 1];
}

}  // namespace

// The parameter's kind and position, and its derivative matrices for the
// step; filled by ss_score_param.
struct ss_dparam {
    int kind, i, j, c;   // kind, 0-based (row, column), row-4 count
};

int ss_score_check(ss_model& mod, int w)
{
    const int K = mod.K, kd = mod.kd;
    if (kd < 0 || kd > K) return VM_E_CONFORM;
    auto ptrvec = [&](int e) {
        const value_object* v = mod.el[e];
        if (!v || v->eltype != VM_POINTER || vm_is_view(v) || v->rows != K || v->cols != 1) return false;
        return true;
    };
    if (!ptrvec(37) || !ptrvec(38)) return VM_E_CONFORM;
    if (mod.transformed != 0 && !ptrvec(52)) return VM_E_CONFORM;
    const bool finish = mod.method == 1 || mod.method == 2 || (mod.method == 0 && mod.transformed == 0);
    if (finish) {
        if (!ptrvec(39)) return VM_E_CONFORM;
        const value_object* ds = mod.el[32];
        if (!sss_real_array(ds) || ds->rows != mod.d || ds->cols != K) return VM_E_CONFORM;
        if (mod.method == 2) {
            const value_object* a = mod.el[56];
            if (!sss_real_array(a) || a->rows != K || a->cols != 1) return VM_E_CONFORM;
        }
    }
    const value_object* map = mod.el[31];
    for (int p = 0; p < kd; ++p) {
        const value_object* dA = vm_slots(mod.el[37])[p];
        const value_object* dP = vm_slots(mod.el[38])[p];
        if (!sss_real_array(dA) || dA->rows != mod.m || dA->cols != w) return VM_E_CONFORM;
        if (!sss_real_array(dP) || dP->rows != mod.m || dP->cols != mod.m) return VM_E_CONFORM;
        if (finish) {
            const value_object* dS = vm_slots(mod.el[39])[p];
            if (!sss_real_array(dS) || dS->rows != mod.d || dS->cols != mod.d) return VM_E_CONFORM;
        }
        const int kind = (int)std::trunc(sss_at(map, 0, p));
        // Kinds 9 and 10 take their block count from row 4 of the map.
        if ((kind == 9 || kind == 10) && map->rows < 4) return VM_E_CONFORM;
        if (kind < 1 || kind > 10) return VM_E_RANGE;
        // The covariances that the loading derivatives multiply.
        const value_object* Su = mod.el[24];
        const value_object* Se = mod.el[25];
        if (kind == 3 && (!sss_real_array(Su) || Su->rows != mod.r || Su->cols != mod.r)) return VM_E_CONFORM;
        if (kind == 6 && (!sss_real_array(Se) || Se->rows != mod.q || Se->cols != mod.q)) return VM_E_CONFORM;
    }
    // The transformed diffuse correction differentiates its m x m matrix M
    // (element 50) through the derivatives that element 52 points to.
    if (mod.transformed != 0 && mod.method == 1)
        for (int p = 0; p < kd; ++p) {
            const value_object* dM = vm_slots(mod.el[52])[p];
            if (!sss_real_array(dM) || dM->rows != mod.m || dM->cols != mod.m) return VM_E_CONFORM;
        }
    return 0;
}

namespace {

struct sss_ctx {
    ss_model* mod;
    int m, n, k, r, q, w;
    std::vector<double> Finv, Fci, dZ, dD, dB, dR, dG, dPhi, dSu, dSe, dV, dF, dK, t1, t2, t3, FdF, Fv, Fdv,
        nA, nP, Ad, dAd, Vd, dVd;
};

// A unit matrix for kinds 2 to 6: rows x cols, 1 at (i, j) when kind matches.
int sss_unit(std::vector<double>& out, int rows, int cols, bool match, int i, int j)
{
    out.assign((size_t)std::max(rows * cols, 1), 0.0);
    if (!match) return 0;
    if (i < 0 || i >= rows || j < 0 || j >= cols) return VM_E_RANGE;
    out[(size_t)i * cols + j] = 1;
    return 0;
}

// d Sigma for a covariance of order a with values V and factor Lc.
int sss_dcov_block(std::vector<double>& out, int a, int kind, const ss_model& mod, const value_object* V,
                   const value_object* Lc, int i, int j, int off, int full)
{
    const double phi = sss_entry(mod.el[16], kind), sig = sss_entry(mod.el[17], kind);
    if (!sss_real_array(V) || V->rows < a || V->cols < a) return VM_E_CONFORM;
    auto put = [&](int r, int c, double x) { out[(size_t)(off + r) * full + (off + c)] += x; };
    if (a == 1) {
        put(0, 0, phi > 0 ? 2 * sss_at(V, 0, 0) : 1);
        return 0;
    }
    if (sig == 1) {
        const double f = phi != 0 ? 2 * sss_at(V, 0, 0) : 1;
        for (int l = 0; l < a; ++l) put(l, l, f);
        return 0;
    }
    if (i < 0 || i >= a || j < 0 || j >= a) return VM_E_RANGE;
    if (sig == 2) {
        put(i, i, phi != 0 ? 2 * sss_at(V, i, i) : 1);
        return 0;
    }
    if (phi == 0) {
        put(i, j, 1);
        if (i != j) put(j, i, 1);
        return 0;
    }
    if (!sss_real_array(Lc) || Lc->rows < a || Lc->cols < a) return VM_E_CONFORM;
    // E Lc' + Lc E', E the unit at (i, j); times Lc(i, i) on the diagonal.
    const double f = i == j ? sss_at(Lc, i, i) : 1;
    for (int c = 0; c < a; ++c) put(i, c, f * sss_at(Lc, c, j));
    for (int r = 0; r < a; ++r) put(r, i, f * sss_at(Lc, r, j));
    return 0;
}

int sss_param(sss_ctx& c, int p, ss_dparam* dp)
{
    ss_model& mod = *c.mod;
    const value_object* map = mod.el[31];
    dp->kind = (int)std::trunc(sss_at(map, 0, p));
    dp->i = (int)std::trunc(sss_at(map, 1, p)) - 1;
    dp->j = (int)std::trunc(sss_at(map, 2, p)) - 1;
    dp->c = map->rows >= 4 ? (int)std::trunc(sss_at(map, 3, p)) : 0;
    const int m = c.m, n = c.n, k = c.k, r = c.r, q = c.q, kind = dp->kind, i = dp->i, j = dp->j;
    int rc;
    if ((rc = sss_unit(c.dB, m, k, kind == 2, i, j)) || (rc = sss_unit(c.dR, m, r, kind == 3, i, j)) ||
        (rc = sss_unit(c.dZ, n, m, kind == 4, i, j)) || (rc = sss_unit(c.dD, n, k, kind == 5, i, j)) ||
        (rc = sss_unit(c.dG, n, q, kind == 6, i, j)))
        return rc;
    c.dPhi.assign((size_t)m * m, 0.0);
    if (kind == 1) {
        if (i < 0 || i >= m || j < 0 || j >= m) return VM_E_RANGE;
        c.dPhi[(size_t)i * m + j] = 1;
    } else if (kind == 9 || kind == 10) {
        const value_object *L42 = mod.el[42], *L43 = mod.el[43];
        if (!sss_real_array(L42) || !sss_real_array(L43) || i < 0 || j < 0 || i >= L42->rows ||
            j >= L42->cols || i >= L43->rows || j >= L43->cols)
            return VM_E_CONFORM;
        const double lam = sss_at(L42, i, j), rho = sss_at(L43, i, j);
        double b00, b01, b10, b11;
        if (kind == 9) {
            const double g = sss_entry(mod.el[16], 9) != 0 ? rho * lam * (1 - lam / SSS_PI) : rho;
            const double s = mathf_sin(lam), co = mathf_cos(lam);
            b00 = -g * s; b01 = g * co; b10 = -g * co; b11 = -g * s;
        } else {
            const double f = sss_entry(mod.el[16], 10) != 0 ? rho * (1 - rho) : 1;
            const double s = mathf_sin(lam), co = mathf_cos(lam);
            b00 = f * co; b01 = f * s; b10 = -f * s; b11 = f * co;
        }
        for (int b = 0; b < dp->c; ++b) {
            const int r0 = i + 2 * b, c0 = j + 2 * b;
            if (r0 + 1 >= m || c0 + 1 >= m) return VM_E_RANGE;
            c.dPhi[(size_t)r0 * m + c0] = b00;
            c.dPhi[(size_t)r0 * m + c0 + 1] = b01;
            c.dPhi[(size_t)(r0 + 1) * m + c0] = b10;
            c.dPhi[(size_t)(r0 + 1) * m + c0 + 1] = b11;
        }
    }
    // State-disturbance covariance (r x r) and observation one (q x q).
    c.dSu.assign((size_t)std::max(r * r, 1), 0.0);
    c.dSe.assign((size_t)std::max(q * q, 1), 0.0);
    const bool block = sss_entry(mod.el[41], 1) == 1;
    if (block) {
        const int d1 = (int)std::trunc(sss_entry(mod.el[44], 1)), d2 = (int)std::trunc(sss_entry(mod.el[45], 1));
        if (d1 < 0 || d2 < 0 || d1 + d2 > r) return VM_E_CONFORM;
        if (kind == 7 && (rc = sss_dcov_block(c.dSu, d1, 7, mod, mod.el[42], mod.el[48], i, j, 0, r))) return rc;
        if (kind == 8 && (rc = sss_dcov_block(c.dSu, d2, 8, mod, mod.el[43], mod.el[49], i, j, d1, r))) return rc;
    } else if (kind == 7) {
        if ((rc = sss_dcov_block(c.dSu, r, 7, mod, mod.el[24], mod.el[48], i, j, 0, r))) return rc;
        if (dp->c != 0 && i >= 0 && i < r) {
            const double v = c.dSu[(size_t)i * r + i];
            for (int l = 1; l < dp->c && i + l < r; ++l) c.dSu[(size_t)(i + l) * r + i + l] = v;
        }
    }
    if (kind == 8 && q > 0 && (rc = sss_dcov_block(c.dSe, q, 8, mod, mod.el[25], mod.el[49], i, j, 0, q)))
        return rc;
    return 0;
}

}  // namespace

// The score work of one pass; created by ss_score_begin.
struct ss_score_work {
    sss_ctx c;
};

ss_score_work* ss_score_begin(ss_model& mod, int w)
{
    auto* sw = new ss_score_work();
    sss_ctx& c = sw->c;
    c.mod = &mod;
    c.m = mod.m; c.n = mod.n; c.k = mod.k; c.r = mod.r; c.q = mod.q; c.w = w;
    return sw;
}

void ss_score_end(ss_score_work* sw) { delete sw; }

// The score step after the filter step of time point t (1-based): g is the
// T x K (or 1 x K) score, xt and xt1 the covariates. 0 or a Vima error code.
int ss_score_step(ss_score_work* sw, ss_state& st, int t, const double* xt, const double* xt1, double* g)
{
    sss_ctx& c = sw->c;
    ss_model& mod = *c.mod;
    const int m = c.m, n = c.n, k = c.k, r = c.r, q = c.q, w = st.w, T = mod.T, K = mod.K, d = mod.d;
    const double* Phi = RD(mod.el[18]);
    const double* Z = RD(mod.el[21]);
    const double* P = RD(st.el[11]);
    const double* Ft = RD(st.el[10]);
    const double* Kt = RD(st.el[6]);
    const double* At = RD(st.el[15]);
    const double* V = RD(st.el[17]);
    c.Fci.assign(RD(st.el[4]), RD(st.el[4]) + (size_t)n * n);
    vb_invlower_tol(n, c.Fci.data(), 0);
    c.Finv.assign((size_t)n * n, 0);
    sss_mul(n, n, n, c.Fci.data(), true, c.Fci.data(), false, c.Finv.data(), 1, false);
    std::vector<double> v((size_t)n);
    for (int i = 0; i < n; ++i) v[(size_t)i] = V[(int64_t)i * w];
    c.Fv.assign((size_t)n, 0);
    sss_mul(n, n, 1, c.Finv.data(), false, v.data(), false, c.Fv.data(), 1, false);
    const value_object* Dv = mod.el[22];
    const value_object* Bv = mod.el[19];
    const value_object* Gv = mod.el[23];
    const value_object* Rv = mod.el[20];
    const bool useD = k > 0 && Dv->cols == k && Dv->rows == n;
    const bool useB = k > 0 && Bv && Bv->cols == k && Bv->rows == m;
    const bool hasG = q > 0 && sss_real_array(Gv) && Gv->rows == n && Gv->cols == q;
    const bool hasR = r > 0 && sss_real_array(Rv) && Rv->rows == m && Rv->cols == r;
    const bool block = sss_entry(mod.el[41], 1) == 1;
    std::vector<int> dc;
    if (w > 1 && d > 0) {
        for (int i = 0; i < d; ++i) {
            const double x = std::trunc(RD(mod.el[40])[i]);
            if (!(x >= 1 && x <= w)) return VM_E_RANGE;
            dc.push_back((int)x - 1);
        }
    }
    for (int p = 0; p < mod.kd; ++p) {
        ss_dparam dp;
        if (int rc = sss_param(c, p, &dp)) return rc;
        double* dA = RD(vm_slots(mod.el[37])[p]);
        double* dP = RD(vm_slots(mod.el[38])[p]);
        // dV = -dZ A - Z dA; the first column less dD x.
        c.dV.assign((size_t)n * w, 0);
        sss_mul(n, m, w, c.dZ.data(), false, At, false, c.dV.data(), -1, false);
        sss_mul(n, m, w, Z, false, dA, false, c.dV.data(), -1, true);
        if (useD && dp.kind == 5)
            for (int i = 0; i < n; ++i) {
                double s = 0;
                for (int l = 0; l < k; ++l) s += c.dD[(size_t)i * k + l] * xt[l];
                c.dV[(size_t)i * w] -= s;
            }
        // dF = Z dP Z' (+ the loading and covariance terms), symmetrised.
        c.t1.assign((size_t)n * m, 0);
        c.dF.assign((size_t)n * n, 0);
        sss_mul(n, m, m, Z, false, dP, false, c.t1.data(), 1, false);
        sss_mul(n, m, n, c.t1.data(), false, Z, true, c.dF.data(), 1, false);
        if (dp.kind == 4) {
            sss_mul(n, m, m, c.dZ.data(), false, P, false, c.t1.data(), 1, false);
            sss_mul(n, m, n, c.t1.data(), false, Z, true, c.dF.data(), 1, true);
            sss_mul(n, m, m, Z, false, P, false, c.t1.data(), 1, false);
            sss_mul(n, m, n, c.t1.data(), false, c.dZ.data(), true, c.dF.data(), 1, true);
        }
        if (q > 0 && dp.kind == 8 && !block) {
            if (hasG) {
                c.t2.assign((size_t)n * q, 0);
                sss_mul(n, q, q, RD(Gv), false, c.dSe.data(), false, c.t2.data(), 1, false);
                sss_mul(n, q, n, c.t2.data(), false, RD(Gv), true, c.dF.data(), 1, true);
            } else if (q == n) {
                for (int i = 0; i < n * n; ++i) c.dF[(size_t)i] += c.dSe[(size_t)i];
            }
        }
        if (q > 0 && dp.kind == 6 && hasG) {
            const double* Se = RD(mod.el[25]);
            c.t2.assign((size_t)n * q, 0);
            sss_mul(n, q, q, c.dG.data(), false, Se, false, c.t2.data(), 1, false);
            sss_mul(n, q, n, c.t2.data(), false, RD(Gv), true, c.dF.data(), 1, true);
            sss_mul(n, q, q, RD(Gv), false, Se, false, c.t2.data(), 1, false);
            sss_mul(n, q, n, c.t2.data(), false, c.dG.data(), true, c.dF.data(), 1, true);
        }
        sss_symmetrise(n, c.dF.data());
        // dK = (dPhi P Z' + Phi dP Z' + Phi P dZ') F^-1 - Phi P Z' F^-1 dF F^-1.
        c.t1.assign((size_t)m * m, 0);
        c.t2.assign((size_t)m * n, 0);
        c.t3.assign((size_t)m * n, 0);
        sss_mul(m, m, m, c.dPhi.data(), false, P, false, c.t1.data(), 1, false);
        sss_mul(m, m, m, Phi, false, dP, false, c.t1.data(), 1, true);
        sss_mul(m, m, n, c.t1.data(), false, Z, true, c.t2.data(), 1, false);
        std::vector<double> PhiP((size_t)m * m);
        sss_mul(m, m, m, Phi, false, P, false, PhiP.data(), 1, false);
        sss_mul(m, m, n, PhiP.data(), false, c.dZ.data(), true, c.t2.data(), 1, true);
        c.FdF.assign((size_t)n * n, 0);
        sss_mul(n, n, n, c.Finv.data(), false, c.dF.data(), false, c.FdF.data(), 1, false);
        // t2 - Phi P Z' F^-1 dF = t2 - K_t dF
        sss_mul(m, n, n, Kt, false, c.dF.data(), false, c.t2.data(), -1, true);
        c.dK.assign((size_t)m * n, 0);
        sss_mul(m, n, n, c.t2.data(), false, c.Finv.data(), false, c.dK.data(), 1, false);
        // Score terms of this time point.
        std::vector<double> dv((size_t)n);
        for (int i = 0; i < n; ++i) dv[(size_t)i] = c.dV[(size_t)i * w];
        double tr = 0;
        for (int i = 0; i < n; ++i) tr += c.FdF[(size_t)i * n + i];
        double quad = 0, lin = 0;   // v' F^-1 dF F^-1 v and dv' F^-1 v
        for (int i = 0; i < n; ++i) {
            lin += dv[(size_t)i] * c.Fv[(size_t)i];
            for (int l = 0; l < n; ++l) quad += c.Fv[(size_t)i] * c.dF[(size_t)i * n + l] * c.Fv[(size_t)l];
        }
        if (mod.method == 2) {
            RD(mod.el[56])[p] += lin - 0.5 * quad;
            g[p] -= 0.5 * tr;
        } else {
            g[(int64_t)(t - 1) * K + p] = -0.5 * tr + 0.5 * quad - lin;
        }
        // The diffuse information's derivatives while augmented.
        if (w > 1 && d > 0 && !dc.empty()) {
            double* ds = RD(mod.el[32]);
            double* dS = RD(vm_slots(mod.el[39])[p]);
            c.Ad.assign((size_t)m * d, 0);
            c.dAd.assign((size_t)m * d, 0);
            for (int i = 0; i < m; ++i)
                for (int l = 0; l < d; ++l) {
                    c.Ad[(size_t)i * d + l] = At[(int64_t)i * w + dc[(size_t)l]];
                    c.dAd[(size_t)i * d + l] = dA[(int64_t)i * w + dc[(size_t)l]];
                }
            c.Vd.assign((size_t)n * d, 0);
            c.dVd.assign((size_t)n * d, 0);
            sss_mul(n, m, d, Z, false, c.Ad.data(), false, c.Vd.data(), -1, false);
            sss_mul(n, m, d, c.dZ.data(), false, c.Ad.data(), false, c.dVd.data(), -1, false);
            sss_mul(n, m, d, Z, false, c.dAd.data(), false, c.dVd.data(), -1, true);
            // F^-1 Vd, F^-1 dVd, F^-1 dv, F^-1 dF F^-1 v, F^-1 dF F^-1 Vd.
            std::vector<double> FVd((size_t)n * d), FdVd((size_t)n * d), Fdv((size_t)n), FdFv((size_t)n),
                FdFVd((size_t)n * d), tmp((size_t)n * d);
            sss_mul(n, n, d, c.Finv.data(), false, c.Vd.data(), false, FVd.data(), 1, false);
            sss_mul(n, n, d, c.Finv.data(), false, c.dVd.data(), false, FdVd.data(), 1, false);
            sss_mul(n, n, 1, c.Finv.data(), false, dv.data(), false, Fdv.data(), 1, false);
            sss_mul(n, n, 1, c.FdF.data(), false, c.Fv.data(), false, FdFv.data(), 1, false);
            sss_mul(n, n, d, c.FdF.data(), false, FVd.data(), false, FdFVd.data(), 1, false);
            for (int l = 0; l < d; ++l) {
                double s = 0;
                for (int i = 0; i < n; ++i)
                    s += c.dVd[(size_t)i * d + l] * c.Fv[(size_t)i] + c.Vd[(size_t)i * d + l] * Fdv[(size_t)i] -
                         c.Vd[(size_t)i * d + l] * FdFv[(size_t)i];
                ds[(int64_t)l * K + p] += s;
            }
            for (int a = 0; a < d; ++a)
                for (int b = 0; b < d; ++b) {
                    double s = 0;
                    for (int i = 0; i < n; ++i)
                        s += c.dVd[(size_t)i * d + a] * FVd[(size_t)i * d + b] +
                             c.Vd[(size_t)i * d + a] * FdVd[(size_t)i * d + b] -
                             c.Vd[(size_t)i * d + a] * FdFVd[(size_t)i * d + b];
                    dS[(int64_t)a * d + b] += s;
                }
        }
        // The next state's and covariance's derivatives.
        if (t < T) {
            c.nA.assign((size_t)m * w, 0);
            sss_mul(m, m, w, Phi, false, dA, false, c.nA.data(), 1, false);
            sss_mul(m, m, w, c.dPhi.data(), false, At, false, c.nA.data(), 1, true);
            sss_mul(m, n, w, c.dK.data(), false, V, false, c.nA.data(), 1, true);
            sss_mul(m, n, w, Kt, false, c.dV.data(), false, c.nA.data(), 1, true);
            if (useB && dp.kind == 2)
                for (int i = 0; i < m; ++i) {
                    double s = 0;
                    for (int l = 0; l < k; ++l) s += c.dB[(size_t)i * k + l] * xt1[l];
                    c.nA[(size_t)i * w] += s;
                }
            c.nP.assign((size_t)m * m, 0);
            c.t1.assign((size_t)m * m, 0);
            sss_mul(m, m, m, Phi, false, dP, false, c.t1.data(), 1, false);
            sss_mul(m, m, m, c.t1.data(), false, Phi, true, c.nP.data(), 1, false);
            if (dp.kind == 1 || dp.kind == 9 || dp.kind == 10) {
                sss_mul(m, m, m, c.dPhi.data(), false, P, false, c.t1.data(), 1, false);
                sss_mul(m, m, m, c.t1.data(), false, Phi, true, c.nP.data(), 1, true);
                sss_mul(m, m, m, PhiP.data(), false, c.dPhi.data(), true, c.nP.data(), 1, true);
            }
            if (dp.kind == 3 && hasR) {
                const double* Su = RD(mod.el[24]);
                std::vector<double> a1((size_t)m * r);
                sss_mul(m, r, r, c.dR.data(), false, Su, false, a1.data(), 1, false);
                sss_mul(m, r, m, a1.data(), false, RD(Rv), true, c.nP.data(), 1, true);
                sss_mul(m, r, r, RD(Rv), false, Su, false, a1.data(), 1, false);
                sss_mul(m, r, m, a1.data(), false, c.dR.data(), true, c.nP.data(), 1, true);
            }
            if (dp.kind == 7 || (dp.kind == 8 && block)) {
                if (hasR) {
                    std::vector<double> a1((size_t)m * r);
                    sss_mul(m, r, r, RD(Rv), false, c.dSu.data(), false, a1.data(), 1, false);
                    sss_mul(m, r, m, a1.data(), false, RD(Rv), true, c.nP.data(), 1, true);
                } else if (r == m) {
                    for (int i = 0; i < m * m; ++i) c.nP[(size_t)i] += c.dSu[(size_t)i];
                }
            }
            // - (dK F K' + K F dK' + K dF K')
            c.t2.assign((size_t)m * n, 0);
            sss_mul(m, n, n, c.dK.data(), false, Ft, false, c.t2.data(), 1, false);
            sss_mul(m, n, m, c.t2.data(), false, Kt, true, c.nP.data(), -1, true);
            sss_mul(m, n, n, Kt, false, Ft, false, c.t2.data(), 1, false);
            sss_mul(m, n, m, c.t2.data(), false, c.dK.data(), true, c.nP.data(), -1, true);
            sss_mul(m, n, n, Kt, false, c.dF.data(), false, c.t2.data(), 1, false);
            sss_mul(m, n, m, c.t2.data(), false, Kt, true, c.nP.data(), -1, true);
            sss_symmetrise(m, c.nP.data());
            std::memcpy(dA, c.nA.data(), sizeof(double) * (size_t)m * w);
            std::memcpy(dP, c.nP.data(), sizeof(double) * (size_t)m * m);
        } else {
            std::memset(dA, 0, sizeof(double) * (size_t)m * w);
            std::memset(dP, 0, sizeof(double) * (size_t)m * m);
        }
    }
    return 0;
}

// The derivatives of the first state column and of P at the collapse: Ad the
// diffuse columns of A_{t+1} before the collapse (m x d), L the factor of the
// diffuse information, s the diffuse score (d), dc the diffuse columns.
void ss_collapse_scores(ss_score_work* sw, int w, const double* Ad, const double* L, const double* s,
                        const int* dc)
{
    sss_ctx& c = sw->c;
    ss_model& mod = *c.mod;
    const int m = c.m, d = mod.d, K = mod.K;
    const double tol = mod.tol;
    // S^-1 x through two triangular solves on L.
    auto sinv = [&](const double* b, int q, double* x) {
        std::vector<double> y((size_t)d * q), lt((size_t)d * d);
        vb_solvelower_tol(d, q, L, d, b, q, y.data(), q, tol);
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < d; ++j) lt[(size_t)i * d + j] = L[(int64_t)(d - 1 - j) * d + (d - 1 - i)];
        // L' x = y by reversing the order: L' reversed is lower triangular.
        std::vector<double> yr((size_t)d * q), xr((size_t)d * q);
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < q; ++j) yr[(size_t)i * q + j] = y[(size_t)(d - 1 - i) * q + j];
        vb_solvelower_tol(d, q, lt.data(), d, yr.data(), q, xr.data(), q, tol);
        for (int i = 0; i < d; ++i)
            for (int j = 0; j < q; ++j) x[(int64_t)i * q + j] = xr[(size_t)(d - 1 - i) * q + j];
    };
    std::vector<double> Ss((size_t)d), AdT((size_t)d * m), SAdT((size_t)d * m);
    sinv(s, 1, Ss.data());
    for (int i = 0; i < m; ++i)
        for (int l = 0; l < d; ++l) AdT[(size_t)l * m + i] = Ad[(size_t)i * d + l];
    sinv(AdT.data(), m, SAdT.data());   // S^-1 Ad'
    const double* ds = RD(mod.el[32]);
    for (int p = 0; p < mod.kd; ++p) {
        double* dA = RD(vm_slots(mod.el[37])[p]);
        double* dP = RD(vm_slots(mod.el[38])[p]);
        const double* dS = RD(vm_slots(mod.el[39])[p]);
        std::vector<double> dAd((size_t)m * d), dsi((size_t)d), Sds((size_t)d), dSSs((size_t)d), SdSSs((size_t)d);
        for (int i = 0; i < m; ++i)
            for (int l = 0; l < d; ++l) dAd[(size_t)i * d + l] = dA[(int64_t)i * w + dc[l]];
        for (int l = 0; l < d; ++l) dsi[(size_t)l] = ds[(int64_t)l * K + p];
        sinv(dsi.data(), 1, Sds.data());
        sss_mul(d, d, 1, dS, false, Ss.data(), false, dSSs.data(), 1, false);
        sinv(dSSs.data(), 1, SdSSs.data());
        for (int i = 0; i < m; ++i) {
            double x = dA[(int64_t)i * w];
            for (int l = 0; l < d; ++l)
                x += -dAd[(size_t)i * d + l] * Ss[(size_t)l] - Ad[(size_t)i * d + l] * Sds[(size_t)l] +
                     Ad[(size_t)i * d + l] * SdSSs[(size_t)l];
            dA[(int64_t)i * w] = x;
        }
        // dP += dAd S^-1 Ad' + Ad S^-1 dAd' - Ad S^-1 dS S^-1 Ad'
        std::vector<double> dSSAdT((size_t)d * m), SdSSAdT((size_t)d * m);
        sss_mul(m, d, m, dAd.data(), false, SAdT.data(), false, dP, 1, true);
        sss_mul(m, d, m, SAdT.data(), true, dAd.data(), true, dP, 1, true);
        sss_mul(d, d, m, dS, false, SAdT.data(), false, dSSAdT.data(), 1, false);
        sinv(dSSAdT.data(), m, SdSSAdT.data());
        sss_mul(m, d, m, Ad, false, SdSSAdT.data(), false, dP, -1, true);
    }
}

// The score terms of the diffuse correction (methods 0 and 1) or of the
// concentrated likelihood (method 2, with sigma^2 s2): 0, or 1 when a term
// is missing (every contribution then missing).
int ss_finish_score(ss_score_work* sw, double* lnf, double* g, double s2, const double* G, const int* pos)
{
    sss_ctx& c = sw->c;
    ss_model& mod = *c.mod;
    const int d = mod.d, K = mod.K, T = mod.T;
    const double tol = mod.tol;
    const double* L = d > 0 ? RD(mod.el[33]) : nullptr;
    const double* Ls = d > 0 ? RD(mod.el[15]) : nullptr;   // L^-1 s
    double* ds = mod.el[32] ? RD(mod.el[32]) : nullptr;
    for (int p = 0; p < mod.kd; ++p) {
        double N = 0, ell = 0, half = 0;
        if (d > 0) {
            double* dS = RD(vm_slots(mod.el[39])[p]);
            // With M = L^-1 dS L^-T: tr(S^-1 dS) = tr(M), s'S^-1 dS S^-1 s = Ls' M Ls.
            std::vector<double> A((size_t)d * d), Mt((size_t)d * d), Mm((size_t)d * d), dsi((size_t)d),
                Ldsi((size_t)d);
            vb_solvelower_tol(d, d, L, d, dS, d, A.data(), d, tol);        // L^-1 dS
            for (int i = 0; i < d; ++i)
                for (int j = 0; j < d; ++j) Mt[(size_t)i * d + j] = A[(size_t)j * d + i];
            vb_solvelower_tol(d, d, L, d, Mt.data(), d, Mm.data(), d, tol);  // L^-1 (L^-1 dS)'
            double tr = 0, quad = 0;
            for (int i = 0; i < d; ++i) {
                tr += Mm[(size_t)i * d + i];
                for (int j = 0; j < d; ++j) quad += Ls[i] * Mm[(size_t)i * d + j] * Ls[j];
            }
            for (int i = 0; i < d; ++i) dsi[(size_t)i] = ds[(int64_t)i * K + p];
            vb_solvelower_tol(d, 1, L, d, dsi.data(), 1, Ldsi.data(), 1, tol);
            for (int i = 0; i < d; ++i) ell += Ldsi[(size_t)i] * Ls[i];   // ds' S^-1 s
            N = -tr;
            half = quad;
            if (G) {
                // -tr((I + M Sd)^-1 (dM Sd + M dS)), Sd and dS scattered to the
                // diffuse positions: only the columns pos[] of Sd and dS are
                // nonzero, so tr(G X) = sum over those columns c of G[c,.] X[.,c].
                const int m = c.m;
                const double* Mm0 = RD(mod.el[50]);
                const double* dM = RD(vm_slots(mod.el[52])[p]);
                std::vector<double> Sd((size_t)d * d);
                for (int a = 0; a < d; ++a)
                    for (int b = 0; b < d; ++b) {
                        double v = 0;
                        for (int l = 0; l < d; ++l) v += L[(int64_t)a * d + l] * L[(int64_t)b * d + l];
                        Sd[(size_t)a * d + b] = v;
                    }
                double t2 = 0;
                for (int b = 0; b < d; ++b) {
                    const int cb = pos[b];
                    for (int r = 0; r < m; ++r) {
                        // X[r, cb] = sum_a dM[r, pos a] Sd[a, b] + M[r, pos a] dS[a, b]
                        double x = 0;
                        for (int a = 0; a < d; ++a)
                            x += dM[(int64_t)r * m + pos[a]] * Sd[(size_t)a * d + b] +
                                 Mm0[(int64_t)r * m + pos[a]] * dS[(int64_t)a * d + b];
                        t2 += G[(int64_t)cb * m + r] * x;
                    }
                }
                N = -t2;
            }
            if (mod.method == 2) {
                // ds and dS are left as L^-1 ds and L^-1 dS.
                for (int i = 0; i < d; ++i) ds[(int64_t)i * K + p] = Ldsi[(size_t)i];
                std::memcpy(dS, A.data(), sizeof(double) * (size_t)d * d);
            }
        }
        if (mod.method == 2) {
            double pv = RD(mod.el[56])[p];
            if (d > 0) pv = pv - ell + 0.5 * half;
            g[p] -= 0.5 * (-N);
            g[p] -= pv / s2;
        } else {
            if (is_missing(N)) {
                for (int t = 0; t < T; ++t) lnf[t] = MISSING_DOT;
                return 1;
            }
            N -= half;
            const double add = (2 * ell + N) / (2.0 * T);
            for (int t = 0; t < T; ++t) g[(int64_t)t * K + p] += add;
        }
    }
    return 0;
}
