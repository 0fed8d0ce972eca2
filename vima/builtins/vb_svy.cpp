// _svy(): survey totals, means and ratios for every variable in every group
// (subpopulation or over-group), with poststratification and direct
// standardization of the weights, and their design-based variance by
// linearization over a multistage design (strata, sampling units and finite
// population corrections per stage), beside the variances under simple
// random sampling from which design effects are formed.
//
// Estimate (v, g) is column v * P + g of every result row; for ratios the
// data columns come in numerator, denominator pairs. Kernel data problems
// print their standard message and come back as the call's error code.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_design.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_vector.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { SV_TOTAL = 1, SV_MEAN = 2, SV_RATIO = 3 };
enum { SV_ST_ZEROW = 3, SV_ST_ZERODEN = 4 };   // estimate status codes
enum { SV_NSUMMARY = 10 };                      // entries of the summary vector

// Everything one call works on.
struct svy_ctx {
    int N = 0, k = 0, P = 0, E = 0, nest = 0;   // observations, columns, groups, estimates, estimates per group
    int est = 0, J = 0, mode = 0;               // estimator, stages, single-unit treatment
    int Np = 0, Nd = 0, Nds = 1;                // poststrata, standard strata, standard strata of the post tables
    bool post = false, std_ = false, mult = false, stdnorm = false;
    vb_dsg_in X, sub, grp, stdv, wt, fpc, strata, units, pst;
    value_object* sub_v = nullptr;              // written for empty first-stage strata
    vb_dsg_block<int> g;                        // 0-based group per observation (-1: none)
    std::vector<int> sidx;                      // 0-based standard stratum per observation
    std::vector<int> pidx;                      // 0-based poststratum per observation
    double c = 1;                               // poststratification factor
    std::vector<double> M, Wp;                  // poststratum sizes and weight sums
    std::vector<double> PW;                     // poststratum x standard stratum x group weights (times c)
    std::vector<double> PT;                     // poststratum x standard stratum x (P k) totals (times c)
    std::vector<double> DW, DT;                 // standard stratum x group weights, x (P k) totals
    std::vector<double> A;                      // normalized standardization weights (Nd x P)
    std::vector<double> T;                      // totals, P k
    std::vector<double> Wg, ng;                 // group weight sums and nonzero-weight counts
    double Wtot = 0, Win = 0, used = 0, nzero = 0;
    std::vector<double> zbar;                   // grand mean of the scores
    vb_dsg_block<double> cumfrac;               // product of earlier sampling fractions (fpc given)
    vb_dsg_block<int> unit_a, unit_b;           // unit numbers of the previous and this stage
    std::vector<double> S, V;                   // stage matrix and variance, E x E upper triangles
    std::vector<double> nstr, nsing, ncert;     // per stage: strata, single-unit and certainty strata
    double n_strata1 = 0, n_units1 = 0, n_empty = 0, empty_obs = 0, empty_w = 0;
    bool singleton = false;

    // The post table cells of poststratum p, standard stratum s.
    size_t pw_at(int p, int s, int gg) const { return ((size_t)p * Nds + s) * P + gg; }
    size_t pt_at(int p, int s, int col) const { return ((size_t)p * Nds + s) * (size_t)(P * k) + col; }
    // The poststratification adjustment of observation i.
    double adj(int64_t i) const
    {
        if (!post) return 1;
        const double w = Wp[(size_t)pidx[(size_t)i]];
        return w == 0 ? 0.0 : c * M[(size_t)pidx[(size_t)i]] / w;
    }
    // The observation weight of the variance pass.
    double vw(int64_t i) const { return mult ? 1.0 : post ? c * wt.at(i) : wt.at(i); }
    // Whether group gg's estimates have a usable weight sum.
    bool group_ok(int gg) const { return gg < 0 || Wg[(size_t)gg] != 0; }
};

// Prints the standard message of a kernel code and returns the code (the
// message routine's own result is not the code for every code, 2000 among them).
int sv_msg(int code)
{
    rc_message(code);
    return code;
}

// The same, with the code stored in the error slot.
void sv_fail(int code) { vm_set_error(sv_msg(code)); }

// Numerator and denominator columns of estimate v (same column for totals and means).
inline int sv_num(const svy_ctx& x, int v) { return x.est == SV_RATIO ? 2 * v : v; }
inline int sv_den(const svy_ctx& x, int v) { return x.est == SV_RATIO ? 2 * v + 1 : v; }

// Score of observation i for the estimates of group gg, own-cell flag own.
// Poststratified scores (post tables pT, pW of the observation's poststratum).
double sv_post_score(const svy_ctx& x, int64_t i, int v, int gg, bool own_grp)
{
    const int p = x.pidx[(size_t)i];
    const double Wp = x.Wp[(size_t)p], Mp = x.M[(size_t)p];
    if (Wp == 0) return 0;
    const double f = Mp / (Wp * Wp);
    const int P = x.P;
    const int yc = sv_num(x, v), xc = sv_den(x, v);
    const double y = x.X.at(i, yc), xd = x.X.at(i, xc);
    if (x.est == SV_TOTAL) {
        const double tp = x.PT[x.pt_at(p, 0, yc * P + gg)];
        return f * (Wp * y * own_grp - tp);
    }
    if (!x.std_) {
        const double tpy = x.PT[x.pt_at(p, 0, yc * P + gg)];
        if (x.est == SV_MEAN) {
            const double W = x.Wg[(size_t)gg];
            if (W == 0) return 0;
            const double a = Wp * y * own_grp - tpy;
            const double b = Wp * own_grp - x.PW[x.pw_at(p, 0, gg)];
            return f * (W * a - b * x.T[(size_t)yc * P + gg]) / (W * W);
        }
        const double TX = x.T[(size_t)xc * P + gg], TY = x.T[(size_t)yc * P + gg];
        if (TX == 0) return 0;
        const double a = Wp * y * own_grp - tpy;
        const double b = Wp * xd * own_grp - x.PT[x.pt_at(p, 0, xc * P + gg)];
        return f * (TX * a - b * TY) / (TX * TX);
    }
    // Standardized: the sum over standard strata of the cell scores.
    double z = 0;
    for (int s = 0; s < x.Nd; ++s) {
        const bool own = own_grp && s == x.sidx[(size_t)i];
        const double as = x.A[(size_t)s * P + gg];
        const double tpy = x.PT[x.pt_at(p, s, yc * P + gg)];
        const double TY = x.DT[(size_t)s * P * x.k + (size_t)yc * P + gg];
        if (x.est == SV_MEAN) {
            const double W = x.DW[(size_t)s * P + gg];
            if (W == 0) continue;
            const double a = Wp * y * own - tpy;
            const double b = Wp * own - x.PW[x.pw_at(p, s, gg)];
            z += as * f * (W * a - b * TY) / (W * W);
        } else {
            const double TX = x.DT[(size_t)s * P * x.k + (size_t)xc * P + gg];
            if (TX == 0) continue;
            const double a = Wp * y * own - tpy;
            const double b = Wp * xd * own - x.PT[x.pt_at(p, s, xc * P + gg)];
            z += as * f * (TX * a - b * TY) / (TX * TX);
        }
    }
    return z;
}

// Score of observation i (in group gg >= 0) for estimate v without poststratification.
double sv_plain_score(const svy_ctx& x, int64_t i, int v, int gg)
{
    const int P = x.P;
    const int yc = sv_num(x, v), xc = sv_den(x, v);
    const double y = x.X.at(i, yc);
    if (x.est == SV_TOTAL) return y;
    if (x.est == SV_MEAN) {
        if (!x.std_) {
            const double W = x.Wg[(size_t)gg];
            return W == 0 ? 0.0 : (W * y - x.T[(size_t)yc * P + gg]) / (W * W);
        }
        const int s = x.sidx[(size_t)i];
        const double W = x.DW[(size_t)s * P + gg];
        if (W == 0) return 0;
        return x.A[(size_t)s * P + gg] * (W * y - x.DT[(size_t)s * P * x.k + (size_t)yc * P + gg]) / (W * W);
    }
    const double xd = x.X.at(i, xc);
    if (!x.std_) {
        const double TX = x.T[(size_t)xc * P + gg], TY = x.T[(size_t)yc * P + gg];
        return TX == 0 ? 0.0 : (TX * y - TY * xd) / (TX * TX);
    }
    const int s = x.sidx[(size_t)i];
    const double* D = &x.DT[(size_t)s * P * x.k];
    const double TX = D[(size_t)xc * P + gg], TY = D[(size_t)yc * P + gg];
    if (TX == 0) return 0;
    return x.A[(size_t)s * P + gg] * (TX * y - TY * xd) / (TX * TX);
}

// y += a z(i): the observation's scores added into an E-vector. Without
// poststratification only the entries of its own group are nonzero.
void sv_score_add(const svy_ctx& x, int64_t i, double a, double* y)
{
    const int gi = x.g[(size_t)i];
    if (!x.post) {
        if (gi < 0) return;
        for (int v = 0; v < x.nest; ++v) y[(size_t)v * x.P + gi] += a * sv_plain_score(x, i, v, gi);
        return;
    }
    for (int v = 0; v < x.nest; ++v)
        for (int gg = 0; gg < x.P; ++gg) y[(size_t)v * x.P + gg] += a * sv_post_score(x, i, v, gg, gg == gi);
}

// The same scores added into two E-vectors, each formed once.
void sv_score_add2(const svy_ctx& x, int64_t i, double a, double* y1, double* y2)
{
    const int gi = x.g[(size_t)i];
    if (!x.post) {
        if (gi < 0) return;
        for (int v = 0; v < x.nest; ++v) {
            const double z = a * sv_plain_score(x, i, v, gi);
            y1[(size_t)v * x.P + gi] += z;
            y2[(size_t)v * x.P + gi] += z;
        }
        return;
    }
    for (int v = 0; v < x.nest; ++v)
        for (int gg = 0; gg < x.P; ++gg) {
            const double z = a * sv_post_score(x, i, v, gg, gg == gi);
            y1[(size_t)v * x.P + gg] += z;
            y2[(size_t)v * x.P + gg] += z;
        }
}

// One stage of the variance: strata, their units, certainty and single-unit
// strata, and the stage matrix. 0, or a kernel code (message printed), or -1
// for Break.
int sv_stage(svy_ctx& x, int t, const vb_dsg_block<int>* prev, vb_dsg_block<int>* cur)
{
    const int N = x.N, E = x.E;
    const bool has_str = t < x.strata.cols && x.strata.given();
    const bool has_unit = t < x.units.cols && x.units.given();
    const bool has_fpc = t < x.fpc.cols && x.fpc.given();
    const bool last = t >= x.J - 1;
    std::vector<double> u((size_t)E), ubar((size_t)E), tu((size_t)E);
    std::vector<double> ut;   // the stratum's unit totals from the first pass
    // The first pass keeps the unit totals of a stratum, so that the second
    // forms no score again, while they take at most this many doubles.
    const size_t ut_cap = (size_t)1 << 22;
    std::fill(x.S.begin(), x.S.end(), 0.0);
    auto unit_end = [&](int64_t p, int64_t p1) {
        return p + 1 == p1 || !has_unit || x.units.at(p + 1, t) != x.units.at(p, t);
    };
    int unit_no = 0;
    int64_t p0 = 0;
    while (p0 < N) {
        int64_t p1 = p0 + 1;
        const double s0 = has_str ? x.strata.at(p0, t) : 0;
        const double w_first = x.wt.at(p0);
        if (has_str || t > 0) {
            while (p1 < N) {
                if (has_str && x.strata.at(p1, t) != s0) break;
                if (t > 0 && (*prev)[(size_t)p1] != (*prev)[(size_t)p0]) break;
                ++p1;
            }
        } else {
            p1 = N;
        }
        // First pass: correction checks, stratum total, units, emptiness.
        const double f = has_fpc ? x.fpc.at(p0, t) : 0;
        if (f < 0) return sv_msg(RC_FPC_NEGATIVE);
        std::fill(u.begin(), u.end(), 0.0);
        std::fill(tu.begin(), tu.end(), 0.0);
        ut.clear();
        bool stored = true;
        double n = 0;
        bool empty = true;
        for (int64_t p = p0; p < p1; ++p) {
            if (has_fpc && vb_dsg_differs(x.fpc.at(p, t), f)) return sv_msg(RC_FPC_STRATUM);
            const double w = x.vw(p);
            if (w != 0) {
                // The unit totals take the observations of usable groups only.
                if (stored && x.group_ok(x.g[(size_t)p])) sv_score_add2(x, p, w, u.data(), tu.data());
                else sv_score_add(x, p, w, u.data());
                if (x.g[(size_t)p] >= 0) empty = false;
            }
            if (!last) (*cur)[(size_t)p] = unit_no;
            if (unit_end(p, p1)) {
                n += 1;
                ++unit_no;
                if (stored) {
                    if (ut.size() + (size_t)E > ut_cap) {
                        stored = false;
                        ut.clear();
                    } else {
                        ut.insert(ut.end(), tu.begin(), tu.end());
                        std::fill(tu.begin(), tu.end(), 0.0);
                    }
                }
            }
        }
        if (t == 0) {
            if (empty) {
                x.n_empty += 1;
                x.empty_obs += (double)(p1 - p0);
                for (int64_t p = p0; p < p1; ++p) {
                    x.empty_w += x.wt.at(p) * x.adj(p);
                    if (!x.sub.given()) continue;
                    if (vm_is_view(x.sub_v)) vm_view_put(x.sub_v, (int)p, 0, 0.0);
                    else vm_reals(x.sub_v)[p] = 0.0;
                }
            } else {
                x.n_strata1 += 1;
                x.n_units1 += n;
            }
        }
        bool contribute = !empty;
        if (!empty) {
            x.nstr[(size_t)t] += 1;
            if (f == 1 || n == f) {
                x.ncert[(size_t)t] += 1;
                contribute = false;
            } else if (n == 1) {
                x.singleton = true;
                x.nsing[(size_t)t] += 1;
                contribute = x.mode == 3;
            }
        }
        if (contribute) {
            // Centre at the stratum's own mean unit total. In a stage without a
            // stratum column after the first, the strata are the previous
            // stage's units, and each is centred at its own mean, not at the
            // whole sample's (at the first stage the two are the same).
            for (int e = 0; e < E; ++e) ubar[(size_t)e] = u[(size_t)e] / n;
            double d;
            if (!x.mult) {
                d = n > 1 ? n / (n - 1) : 1;
            } else {
                d = w_first;
                if (d == 1 && n > 1) d = (n - 1) / n;
            }
            double frac = 0;
            if (x.fpc.given()) {
                d *= x.cumfrac[(size_t)p0];
                if (has_fpc && !vb_dsg_fpc(f, n, &d, &frac)) return sv_msg(RC_FPC_RANGE);
            }
            const double* centre = n == 1 ? x.zbar.data() : ubar.data();
            if (stored) {
                if (!last && x.fpc.given())
                    for (int64_t p = p0; p < p1; ++p)
                        if (x.group_ok(x.g[(size_t)p])) x.cumfrac[(size_t)p] *= frac;
                for (size_t b = 0; b + (size_t)E <= ut.size(); b += (size_t)E)
                    vb_dsg_outer_add(x.S.data(), E, &ut[b], d, centre);
                p0 = p1;
                continue;
            }
            // Second pass, unit by unit.
            std::fill(u.begin(), u.end(), 0.0);
            for (int64_t p = p0; p < p1; ++p) {
                if (x.group_ok(x.g[(size_t)p])) {
                    if (!last && x.fpc.given()) x.cumfrac[(size_t)p] *= frac;
                    const double w = x.vw(p);
                    if (w != 0) sv_score_add(x, p, w, u.data());
                }
                if (unit_end(p, p1)) {
                    vb_dsg_outer_add(x.S.data(), E, u.data(), d, centre);
                    std::fill(u.begin(), u.end(), 0.0);
                }
            }
        }
        p0 = p1;
    }
    return 0;
}

// Argument checks of the entry, in argument order: 0, or nonzero with the
// code in the error slot.
int sv_real(const value_object* v, bool array_only)
{
    if (vb_need_value(v)) return 1;
    if (array_only && vm_is_view(v)) return vm_set_error(VM_E_VIEW), 1;
    if (v->eltype != VM_REAL) return vm_set_error(3253), 1;
    return 0;
}

int sv_real_scalar(const value_object* v)
{
    if (sv_real(v, true)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), 1;
    return 0;
}

int sv_check_args(int nargs)
{
    for (int i = 0; i < 15; ++i)
        if (sv_real(vb_arg(nargs, i), true)) return 1;
    if (sv_real_scalar(vb_arg(nargs, 15))) return 1;
    for (int i = 16; i < 20; ++i)
        if (sv_real(vb_arg(nargs, i), false)) return 1;
    if (sv_real_scalar(vb_arg(nargs, 20))) return 1;
    value_object* w = vb_arg(nargs, 21);
    if (sv_real(w, false)) return 1;
    if (w->cols != 1) return vm_set_error(VM_E_COLVEC), 1;
    if (sv_real_scalar(vb_arg(nargs, 22))) return 1;
    for (int i = 23; i < 27; ++i)
        if (sv_real(vb_arg(nargs, i), false)) return 1;
    if (sv_real_scalar(vb_arg(nargs, 27)) || sv_real_scalar(vb_arg(nargs, 28))) return 1;
    static const int views[] = {16, 17, 18, 19, 21, 23, 24, 25, 26};
    for (int i : views) {
        value_object* v = vb_arg(nargs, i);
        if (vm_check_opvar_view(v)) return 1;
        if (vm_is_view(v) && vm_view_refresh(v)) return 1;
    }
    return 0;
}

// Resizes v to a zero-filled rows x cols real array: 0, or nonzero with the
// code in the error slot.
int sv_size(value_object* v, int rows, int cols)
{
    if (vm_reshape(v, VM_REAL, 0, rows, cols)) return 1;
    vb_vec_fill(v, 0);
    return 0;
}

// Writes the doubles of m into the real array v of the same size.
void sv_put(value_object* v, const std::vector<double>& m)
{
    double* d = vm_reals(v);
    for (size_t i = 0; i < m.size(); ++i) d[i] = m[i];
}

// Whole numbers 1..hi in the first column of an index argument, as 0-based
// indices; false (3300 in the error slot) for any other value.
bool sv_index(const vb_dsg_in& a, int hi, std::vector<int>& out)
{
    out.resize((size_t)a.rows);
    for (int64_t i = 0; i < a.rows; ++i) {
        const double h = a.at(i, 0);
        if (!(h >= 1 && h <= hi) || h != std::trunc(h)) {
            vm_set_error(VM_E_RANGE);
            return false;
        }
        out[(size_t)i] = (int)h - 1;
    }
    return true;
}

// The totals pass: poststratum and standard-stratum tables, group counts and
// weight sums, totals. 0 or a kernel code (message printed).
int sv_totals(svy_ctx& x)
{
    const int P = x.P, k = x.k, PK = P * k;
    if (x.post) {
        bool all_one = true;
        std::vector<char> seen((size_t)x.Np, 0);
        for (int64_t i = 0; i < x.N; ++i) {
            const size_t p = (size_t)x.pidx[(size_t)i];
            const double m = x.pst.at(i, 1);
            if (!(m >= 0)) return sv_msg(465);
            if (!seen[p]) {
                seen[p] = 1;
                x.M[p] = m;
            } else if (vb_dsg_differs(m, x.M[p])) {
                return sv_msg(464);
            }
            x.Wp[p] += x.wt.at(i);
            if (x.wt.at(i) != 1) all_one = false;
        }
        if (all_one) {
            double tot = 0;
            for (double m : x.M) tot += m;
            x.c = tot / x.N;
            for (double& w : x.Wp) w *= x.c;
        }
    }
    std::vector<double> dkept;
    std::vector<char> dseen;
    if (x.std_) {
        dkept.assign((size_t)x.Nd * P, 0.0);
        dseen.assign((size_t)x.Nd * P, 0);
    }
    for (int64_t i = 0; i < x.N; ++i) {
        const double w = x.wt.at(i), t = x.adj(i), aw = w * t;
        x.Wtot += aw;
        const int gi = x.g[(size_t)i];
        if (gi < 0) continue;
        if (w == 0) {
            x.nzero += 1;
        } else {
            x.ng[(size_t)gi] += 1;
            x.used += 1;
        }
        int s = 0;
        if (x.std_) {
            s = x.sidx[(size_t)i];
            const double dw = x.stdv.at(i, 1);
            const size_t cell = (size_t)s * P + gi;
            if (!(dw >= 0)) return sv_msg(467);
            if (!dseen[cell]) {
                dseen[cell] = 1;
                dkept[cell] = dw;
            } else if (vb_dsg_differs(dw, dkept[cell])) {
                return sv_msg(466);
            }
            x.DW[cell] += aw;
        }
        const int sp = x.Nds > 1 ? s : 0;
        if (x.post) x.PW[x.pw_at(x.pidx[(size_t)i], sp, gi)] += x.c * w;
        x.Wg[(size_t)gi] += aw;
        x.Win += aw;
        for (int v = 0; v < k; ++v) {
            const double xv = x.X.at(i, v);
            const size_t col = (size_t)v * P + gi;
            x.T[col] += xv * aw;
            if (x.post) x.PT[x.pt_at(x.pidx[(size_t)i], sp, (int)col)] += xv * w * x.c;
            if (x.std_) x.DT[(size_t)s * PK + col] += xv * aw;
        }
    }
    if (x.std_) {
        // Normalized standardization weights, within each group or over the table.
        x.A = dkept;
        if (x.stdnorm) {
            for (int gg = 0; gg < P; ++gg) {
                double sum = 0;
                for (int s = 0; s < x.Nd; ++s) sum += x.A[(size_t)s * P + gg];
                if (sum != 0)
                    for (int s = 0; s < x.Nd; ++s) x.A[(size_t)s * P + gg] /= sum;
            }
        } else {
            double sum = 0;
            for (double a : x.A) sum += a;
            if (sum != 0)
                for (double& a : x.A) a /= sum;
        }
    }
    return 0;
}

// The point estimate of (v, gg) and its status (0 unchanged).
double sv_point(const svy_ctx& x, int v, int gg, double* status)
{
    const int P = x.P;
    const int yc = sv_num(x, v), xc = sv_den(x, v);
    const double TY = x.T[(size_t)yc * P + gg];
    if (x.est == SV_TOTAL) return TY;
    if (x.est == SV_MEAN && !x.std_) {
        const double W = x.Wg[(size_t)gg];
        return W == 0 ? 0.0 : TY / W;
    }
    if (x.est == SV_RATIO && x.T[(size_t)xc * P + gg] == 0) {
        if (*status == 0) *status = SV_ST_ZERODEN;
        return 0;
    }
    if (!x.std_) return TY / x.T[(size_t)xc * P + gg];
    double r = 0;
    for (int s = 0; s < x.Nd; ++s) {
        const double* D = &x.DT[(size_t)s * P * x.k];
        const double den = x.est == SV_MEAN ? x.DW[(size_t)s * P + gg] : D[(size_t)xc * P + gg];
        if (den != 0) r += x.A[(size_t)s * P + gg] * D[(size_t)yc * P + gg] / den;
    }
    return r;
}

// Simple-random-sampling variances (upper triangles, unscaled).
void sv_srs(const svy_ctx& x, std::vector<double>& S3, std::vector<double>& S4)
{
    const int E = x.E, P = x.P;
    std::vector<double> z((size_t)E), a((size_t)E), zero((size_t)E);
    for (int64_t i = 0; i < x.N; ++i) {
        const int gi = x.g[(size_t)i];
        const double w = x.wt.at(i);
        if ((x.sub.given() && x.sub.at(i) == 0) || !x.group_ok(gi) || w == 0) continue;
        std::fill(z.begin(), z.end(), 0.0);
        sv_score_add(x, i, 1.0, z.data());
        if (x.est != SV_TOTAL) {
            vb_dsg_outer_add(S3.data(), E, z.data(), w, zero.data());
            continue;
        }
        const double Wgi = gi >= 0 ? x.Wg[(size_t)gi] : 0.0;
        for (int v = 0; v < x.nest; ++v)
            for (int gg = 0; gg < P; ++gg) {
                const size_t e = (size_t)v * P + gg;
                a[e] = x.Wtot * z[e] - x.T[e];
                z[e] = Wgi * z[e] - (gg == gi ? x.T[e] : 0.0);
            }
        vb_dsg_outer_add(S3.data(), E, a.data(), w, zero.data());
        vb_dsg_outer_add(S4.data(), E, z.data(), w, zero.data());
    }
}

}  // namespace

void vb_svy(int nargs)
{
    vb_enter("_svy()");
    if (vb_poll()) return;
    if (sv_check_args(nargs)) return;
    value_object* arg[29];
    for (int i = 0; i < 29; ++i) arg[i] = vb_arg(nargs, i);
    svy_ctx x;
    const double mode = vm_reals(arg[27])[0];
    if (mode != std::trunc(mode) || !(mode >= 0 && mode <= 3)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    x.mode = (int)mode;
    const double est = std::trunc(vm_reals(arg[15])[0]);
    if (est != SV_TOTAL && est != SV_MEAN && est != SV_RATIO) return sv_fail(RC_SYNTAX);
    x.est = (int)est;
    value_object* data = arg[16];
    x.N = data->rows;
    x.k = data->cols;
    if (x.N == 0) return sv_fail(RC_NO_OBS);
    if (x.k == 0) return sv_fail(RC_REQUIRED);
    value_object* sub = arg[17];
    value_object* grp = arg[18];
    if ((sub->rows > 0 && (sub->rows != x.N || sub->cols != 1)) || grp->rows != x.N || grp->cols != 1) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    const double Pd = vb_vec_colmax(grp);
    if (!(Pd >= 1)) return sv_fail(RC_NO_OBS);
    if (Pd > 2147483647.0) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    x.P = (int)Pd;
    x.nest = x.est == SV_RATIO ? x.k / 2 : x.k;
    const int64_t E64 = (int64_t)x.P * x.nest;
    if (E64 > 2147483647 || (int64_t)x.P * x.k > 2147483647) {
        vm_set_error(VM_E_NOMEM);
        return;
    }
    x.E = (int)E64;
    const int E = x.E, P = x.P;
    if (sv_size(arg[0], 1, E) || sv_size(arg[5], 1, E)) return;
    x.T.assign((size_t)P * x.k, 0.0);
    if (sv_size(arg[6], 1, E) || sv_size(arg[7], 1, E)) return;
    const bool want_srs = arg[2]->rows > 0;
    const bool want_v = arg[1]->rows > 0 || want_srs;
    if (want_srs && (sv_size(arg[2], E, E) || sv_size(arg[3], E, E))) return;
    if (want_v) {
        if (sv_size(arg[1], E, E)) return;
        x.S.assign((size_t)E * E, 0.0);
        x.V.assign((size_t)E * E, 0.0);
    }
    value_object* stdv = arg[19];
    if (stdv->rows > 0) {
        if (stdv->rows != x.N || stdv->cols != 2) {
            vm_set_error(VM_E_CONFORM);
            return;
        }
        x.std_ = true;
        if (!x.stdv.load(stdv, true)) return;
        const double Nd = vb_vec_colmax(stdv);
        // Standard-stratum numbers index the tables: whole numbers 1 ... Nd only.
        if (!(Nd >= 1 && Nd <= 1e6) || !sv_index(x.stdv, (int)Nd, x.sidx)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        x.Nd = (int)Nd;
        x.DT.assign((size_t)x.Nd * P * x.k, 0.0);
        x.DW.assign((size_t)x.Nd * P, 0.0);
        if (sv_size(arg[10], x.Nd, P) || sv_size(arg[11], x.Nd, P)) return;
    }
    x.stdnorm = vm_reals(arg[20])[0] != 0;
    value_object* wt = arg[21];
    if (wt->rows != x.N) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    const double Jd = std::trunc(vm_reals(arg[22])[0]);
    if (!(Jd >= 0 && Jd <= 1e6)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    x.J = (int)Jd;
    value_object* fpc = arg[23];
    value_object* strata = arg[24];
    value_object* units = arg[25];
    if ((strata->rows > 0 && (strata->rows != x.N || strata->cols > x.J)) ||
        (units->rows > 0 && (units->rows != x.N || (units->cols != x.J && units->cols != x.J + 1))) ||
        (fpc->rows > 0 && (fpc->rows != x.N || (fpc->cols != x.J && fpc->cols != x.J + 1)))) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    if (!x.fpc.load(fpc, true)) return;
    if (x.fpc.given() && !x.cumfrac.fill((size_t)x.N, 1.0)) return (void)vm_set_error(VM_E_NOMEM);
    if (want_v) {
        x.nstr.assign((size_t)x.J, 0.0);
        x.nsing.assign((size_t)x.J, 0.0);
        x.ncert.assign((size_t)x.J, 0.0);
        if (sv_size(arg[12], 1, x.J) || sv_size(arg[13], 1, x.J) || sv_size(arg[14], 1, x.J)) return;
        x.zbar.assign((size_t)E, 0.0);
        if (x.J > 1 && (!x.unit_a.fill((size_t)x.N, 0) || !x.unit_b.fill((size_t)x.N, 0)))
            return (void)vm_set_error(VM_E_NOMEM);
    }
    value_object* pst = arg[26];
    if (pst->rows > 0) {
        if (pst->rows != x.N || pst->cols != 2) {
            vm_set_error(VM_E_CONFORM);
            return;
        }
        x.post = true;
        if (!x.pst.load(pst, true)) return;
        const double Np = vb_vec_colmax(pst);
        // Poststratum numbers index the tables: whole numbers 1 ... Np only.
        if (!(Np >= 1 && Np <= 1e6) || !sv_index(x.pst, (int)Np, x.pidx)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        x.Np = (int)Np;
        x.Nds = x.std_ && x.est != SV_TOTAL ? x.Nd : 1;
        x.M.assign((size_t)x.Np, 0.0);
        x.Wp.assign((size_t)x.Np, 0.0);
        x.PW.assign((size_t)x.Np * x.Nds * P, 0.0);
        x.PT.assign((size_t)x.Np * x.Nds * P * x.k, 0.0);
        if (sv_size(arg[8], 1, x.Np) || sv_size(arg[9], 1, x.Np)) return;
    }
    if (sv_size(arg[4], 1, SV_NSUMMARY)) return;
    const double sw = vm_reals(arg[28])[0];
    x.mult = sw != 0 && !is_missing(sw);
    if (x.mult && x.est != SV_TOTAL) return sv_fail(RC_SYNTAX);

    // Views are read a window of rows at a time by the scans in row order.
    // The subpopulation indicator is read only by the simple-random-sampling
    // pass, after the stages have written the empty strata's zeros into it.
    if (!x.X.load(data, true) || !x.sub.load(sub, true) || !x.grp.load(grp, true) || !x.wt.load(wt, true) ||
        !x.strata.load(strata, true) || !x.units.load(units, true))
        return;
    x.sub_v = sub;
    if (!x.g.alloc((size_t)x.N)) return (void)vm_set_error(VM_E_NOMEM);
    for (int64_t i = 0; i < x.N; ++i) {
        const double gv = x.grp.at(i);
        x.g[(size_t)i] = gv >= 1 ? (int)std::trunc(gv) - 1 : -1;
    }
    x.Wg.assign((size_t)P, 0.0);
    x.ng.assign((size_t)P, 0.0);
    int rc = sv_totals(x);
    if (rc) return (void)vm_set_error(rc);
    if (vb_poll()) return;
    if (x.post) {
        sv_put(arg[8], x.M);
        sv_put(arg[9], x.Wp);
    }
    if (x.std_) {
        sv_put(arg[10], x.A);
        sv_put(arg[11], x.DW);
    }

    // Counts, weight sums, statuses and the point estimates.
    std::vector<double> b((size_t)E), st((size_t)E, 0.0), cnt((size_t)E), wsum((size_t)E);
    for (int v = 0; v < x.nest; ++v)
        for (int gg = 0; gg < P; ++gg) {
            const size_t e = (size_t)v * P + gg;
            cnt[e] = x.ng[(size_t)gg];
            wsum[e] = x.Wg[(size_t)gg];
            if (x.Wg[(size_t)gg] == 0) st[e] = SV_ST_ZEROW;
            b[e] = sv_point(x, v, gg, &st[e]);
        }
    sv_put(arg[0], b);
    sv_put(arg[5], st);
    sv_put(arg[6], cnt);
    sv_put(arg[7], wsum);

    double census = 0;
    if (x.fpc.given() && x.fpc.cols > 0) {
        census = 1;
        for (int64_t i = 0; i < x.N; ++i)
            if (x.fpc.at(i, 0) != 1) {
                census = 0;
                break;
            }
    }
    if (want_v) {
        if (x.mode == 3 || !x.strata.given()) {
            for (int64_t i = 0; i < x.N; ++i) {
                const double w = x.vw(i);
                if (w != 0) sv_score_add(x, i, w, x.zbar.data());
            }
            for (double& z : x.zbar) z = x.Wtot == 0 ? 0.0 : z / x.Wtot;
            if (vb_poll()) return;
        }
        for (int t = 0; t < x.J; ++t) {
            vb_dsg_block<int>* prev = (t % 2 == 0) ? &x.unit_a : &x.unit_b;
            vb_dsg_block<int>* cur = (t % 2 == 0) ? &x.unit_b : &x.unit_a;
            rc = sv_stage(x, t, prev, cur);
            if (rc) return (void)vm_set_error(rc);
            if (vb_poll()) return;
            vb_dsg_stage_add(x.V.data(), x.S.data(), E, x.mode, x.singleton, x.nstr[(size_t)t],
                             x.ncert[(size_t)t], x.nsing[(size_t)t]);
        }
        sv_put(arg[12], x.nstr);
        sv_put(arg[13], x.nsing);
        sv_put(arg[14], x.ncert);
        std::vector<double> S3, S4;
        if (want_srs) {
            S3.assign((size_t)E * E, 0.0);
            S4.assign((size_t)E * E, 0.0);
            sv_srs(x, S3, S4);
            if (vb_poll()) return;
        }
        // Finishing: mirror, scale the simple-random-sampling variances by the
        // later estimate's group, zero the rows of unusable estimates.
        const bool all_zero = x.mode == 0 && x.singleton;
        vb_dsg_put_sym(arg[1], x.V.data(), E, all_zero, 1.0);
        double* V = vm_reals(arg[1]);
        double* V3 = want_srs ? vm_reals(arg[2]) : nullptr;
        double* V4 = want_srs ? vm_reals(arg[3]) : nullptr;
        const double nrest = x.N - 1 - x.nzero;
        for (int r = 0; r < E && want_srs; ++r) {
            const int gg = r % P;
            const double n_g = P == 1 ? x.used : x.ng[(size_t)gg];
            const double W_g = P == 1 ? x.Win : x.Wg[(size_t)gg];
            for (int c = 0; c <= r; ++c) {
                const double s3 = S3[(size_t)c * E + r];
                double v3, v4;
                if (x.est == SV_TOTAL) {
                    v3 = s3 / (nrest * x.Wtot);
                    v4 = n_g - 1 < 1 ? 0.0 : S4[(size_t)c * E + r] / (W_g * (n_g - 1));
                } else {
                    v4 = n_g - 1 < 1 ? 0.0 : W_g * s3 / (n_g - 1);
                    v3 = s3 * x.Wtot / nrest;
                }
                V3[(size_t)r * E + c] = V3[(size_t)c * E + r] = v3;
                V4[(size_t)r * E + c] = V4[(size_t)c * E + r] = v4;
            }
        }
        for (int r = 0; r < E; ++r) {
            if (st[(size_t)r] == 0 && !all_zero) continue;
            for (int c = 0; c < E; ++c) {
                V[(size_t)r * E + c] = V[(size_t)c * E + r] = 0;
                if (!want_srs) continue;
                V3[(size_t)r * E + c] = V3[(size_t)c * E + r] = 0;
                V4[(size_t)r * E + c] = V4[(size_t)c * E + r] = 0;
            }
        }
    }

    // The summary vector.
    const double sum[SV_NSUMMARY] = {x.N - x.empty_obs,  (double)P,   x.n_strata1, x.n_units1,
                                     x.Wtot - x.empty_w, x.used,      x.Win,       census,
                                     x.singleton ? 1.0 : 0.0, x.n_empty};
    double* s5 = vm_reals(arg[4]);
    for (int i = 0; i < SV_NSUMMARY; ++i) s5[i] = sum[i];
    vb_return_void(nargs);
}
