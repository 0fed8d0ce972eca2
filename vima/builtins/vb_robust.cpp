// _robust_work(): the linearized (sandwich middle-term) variance of
// estimating-equation scores under a multistage survey design: strata,
// sampling units and finite population corrections per stage,
// poststratification, subpopulations, four weight treatments, four
// treatments of single-unit strata and the simple-random-sampling variances
// from which design effects are formed. The kernel never prints; data
// problems come back as its result code, argument faults as VM errors.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/base/rc.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_design.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_vector.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// The first two codes are raised as VM errors through vm_set_error. The codes 1 to 9 are handed
// back as the function's value by vb_return_real, so the caller has to test the result. RB_BREAK
// passes only between rb_stage and vb_robust_work, which then returns without writing a result.
enum {
    RB_E_NONREAL = 3253,
    RB_E_NONPTR = 3257,
    RB_NOOBS = 1,          // scores have no rows
    RB_BADROWS = 2,        // a design matrix of the wrong shape
    RB_BADWTYPE = 4,       // weighttype not 0, 1 or 2
    RB_NEGPOST = 5,        // negative poststratum size
    RB_POSTDIFF = 6,       // poststratum size differs within a poststratum
    RB_NEGFPC = 7,         // negative finite population correction
    RB_FPCDIFF = 8,        // fpc differs within a stratum
    RB_FPCSMALL = 9,       // population size below the sampled units
    RB_BREAK = -1          // Break seen inside a scan (VM error 1)
};

using rb_in = vb_dsg_in;

// Everything one call works on.
struct robust_ctx {
    // N is the number of observations, E the number of equations and a the number of stages. K is
    // the length of one score vector, the covariates of the equations plus one for each nonzero
    // constant flag. H is the number of poststrata.
    int N = 0, E = 0, K = 0, a = 0, H = 0;
    int minus = 0, wtype = 0, singleunit = 0;
    rb_in order, scores, touse, subpop, weight, fpc, strata, units, post;
    value_object* touse_v = nullptr;              // written for omitted strata
    std::vector<rb_in> X;                         // covariates per equation (rows 0: none)
    std::vector<int> cons;                        // truncated constant flags
    double lambda = 1, mu = 1;                    // weight scale, mean weight
    // G is stored by rows, so the total of poststratum h (counted from 0) for parameter k is G[h *
    // K + k].
    std::vector<double> postsize, postsum, G;     // poststratum sizes, weight totals, H x K score totals
    // Indexed by observation, unlike unit_a and unit_b, which are indexed by position in the scan.
    // Each entry is the product of the sampling fractions of the stages done so far and starts at
    // 1.
    std::vector<double> cumfrac;                  // cumulative sampling fractions (empty without fpc)
    std::vector<double> zbar, W, V;               // mean score, stage matrix, variance (K x K)
    std::vector<double> nstrata, nsingle, ncertain;
    std::vector<int> unit_a, unit_b;              // previous and current unit numbers (a > 1)
    std::vector<double> ut;                       // unit totals of the stratum being scanned
    double T = 0, Tsub = 0, Nsub = 0, Neff = 0;
    double omit_obs = 0, omit_w = 0;
    double n_strata = 0, n_clust = 0, n_omit = 0;
    int census = 0, singleton = 0;
    bool postgiven = false;

    // The weight used in the stage scans. lambda differs from 1 only when poststratification meets
    // weights that are all 1, and postsum and G carry the same factor, so the three must be
    // changed together.
    double d(int64_t o) const { return postgiven ? lambda * weight.at(o) : weight.at(o); }
    // Flags are truncated toward zero, so a value of 0.5 counts as outside the subpopulation.
    int flag(int64_t o) const { return (int)std::trunc(subpop.at(o)); }
    // Turns a scan position into an observation index counted from 0. The order vector holds
    // numbers counted from 1, and without one the position is the index.
    int64_t obs(int64_t p) const { return order.given() ? (int64_t)order.at(p) - 1 : p; }
};

// The plain score vector of observation i (length K).
void rb_plain(const robust_ctx& c, int64_t i, double* x)
{
    // The vector is laid out equation by equation, covariates first and the constant last. With
    // scores s1 and s2, two covariates and a constant in equation 1 and only a constant in
    // equation 2, it is s1*x1, s1*x2, s1, s2. G, zbar, W and V all rely on this order.
    int k = 0;
    for (int e = 0; e < c.E; ++e) {
        const double s = c.scores.at(i, e);
        const rb_in& X = c.X[(size_t)e];
        if (X.given()) {
            const double* xi = X.row(i);
            const int64_t step = X.cs;
            for (int j = 0; j < X.cols; ++j) x[k++] = s * xi[j * step];
        }
        if (c.cons[(size_t)e] != 0) x[k++] = s;
    }
    while (k < c.K) x[k++] = 0;   // a fractional constant flag counts in K but is never written
}

// The score callback: z(i) for flag l, plain or poststratified.
void rb_score(const robust_ctx& c, int64_t i, int l, double* z, double* tmp)
{
    // Without poststratification an observation outside the subpopulation scores zero but still
    // takes part in the scan, so its unit is counted in j.
    if (!c.postgiven) {
        if (l < 1) vb_vec_zero(c.K, z);
        else rb_plain(c, i, z);
        return;
    }
    const int h = (int)c.post.at(i, 0) - 1;
    const double Wh = c.postsum[(size_t)h], Ph = c.postsize[(size_t)h];
    // A poststratum whose weights sum to zero would divide by zero below, so its scores are set to
    // zero.
    if (Wh == 0) {
        vb_vec_zero(c.K, z);
        return;
    }
    // The result equals (P/W) * (x - G/W), the score less its poststratum mean, scaled up to the
    // poststratum size. With P = 8, W = 4, G = 4 and x = 3, f is 0.5 and z is 0.5 * (12 - 4) = 4.
    const double f = Ph / (Wh * Wh);
    const double* G = &c.G[(size_t)h * c.K];
    if (l != 0) {
        rb_plain(c, i, tmp);
        for (int k = 0; k < c.K; ++k) z[k] = f * (Wh * tmp[k] - G[k]);
    } else {
        // Observations outside the subpopulation still get a nonzero score, since the poststratum
        // mean is taken off them too. With the numbers above it is 0.5 * (0 - 4) = -2. Leaving
        // them out would break the zero weighted sum of z over the poststratum.
        for (int k = 0; k < c.K; ++k) z[k] = f * (0 - G[k]);
    }
}

// W += c (t - centre)(t - centre)' on the upper triangle.
void rb_outer_add(robust_ctx& x, const double* t, double c, const double* centre)
{
    vb_dsg_outer_add(x.W.data(), x.K, t, c, centre);
}

// One stage scan over strata (or the stage's natural groups) and units.
// Returns 0, RB_BREAK or a data code.
int rb_stage(robust_ctx& x, int s, const std::vector<int>* prev, std::vector<int>* cur)
{
    const int N = x.N, K = x.K;
    const bool has_strata = s < x.strata.cols && x.strata.given();
    const bool has_units = s < x.units.cols && x.units.given();
    const bool plain_order = !has_strata && !has_units;   // the observation scan runs in stored order
    // At the last stage no unit numbers are recorded and cumfrac is not updated, since no later
    // stage reads them.
    const bool last = s >= x.a - 1;
    std::vector<double> z((size_t)K), tmp((size_t)K), t((size_t)K), r((size_t)K), tu((size_t)K);
    // W holds one stage only. The caller adds it into V before the next stage clears it here.
    std::fill(x.W.begin(), x.W.end(), 0.0);
    // The first pass keeps the unit totals of a stratum, so that the second
    // reads no observation again, while they take at most this many doubles.
    const size_t ut_cap = (size_t)1 << 22;
    auto obs = [&](int64_t p) { return plain_order ? p : x.obs(p); };
    // Runs on across the strata of the stage without being reset, so units of different strata get
    // different numbers and the next stage can tell them apart by number alone.
    int u = 0;
    int64_t p0 = 0;
    while (p0 < N) {
        // The stratum: a run of equal stratum identifiers (and previous units).
        const int64_t o0 = obs(p0);
        const double sid = has_strata ? x.strata.at(o0, s) : 0;
        int64_t p1 = p0 + 1;
        // Strata are found as runs, so the scan order must bring equal identifiers together. From
        // the second stage on a run also ends where the unit of the previous stage changes, which
        // nests each stratum within one such unit. At the first stage without strata the whole
        // sample is one run.
        if (has_strata || s > 0) {
            while (p1 < N) {
                if (has_strata && x.strata.at(obs(p1), s) != sid) break;
                if (s > 0 && (*prev)[(size_t)p1] != (*prev)[(size_t)p0]) break;
                ++p1;
            }
        } else {
            p1 = N;
        }
        const bool stage0_whole = s == 0 && !has_strata;
        double f = 0;
        if (x.fpc.given()) {
            // The first observation supplies the correction for the stratum, and the first pass
            // checks the others against it. This value may be a rate or a count of units: the
            // tests below treat both f == 1 and f == j as complete sampling.
            f = x.fpc.at(o0, s);
            if (f < 0) return RB_NEGFPC;
        }
        // First pass: fpc check, units, subpopulation mark, stratum total.
        vb_vec_zero(K, t.data());
        double j = 0, ns = 0, ws = 0;
        bool has_sub = false;
        // With no strata, units or corrections at the first stage there is nothing to find out by
        // reading: the number of units follows from N or Neff, and the subpopulation mark from
        // Tsub.
        const bool first_pass = !(s == 0 && plain_order && !x.fpc.given());
        const bool add_t = !stage0_whole;   // r is 0 at stage 0 of the unstratified scans
        bool stored = has_units;            // the unit totals are in x.ut
        x.ut.clear();
        if (stored) vb_vec_zero(K, tu.data());
        if (first_pass) {
            for (int64_t p = p0; p < p1; ++p) {
                const int64_t o = obs(p);
                if (x.fpc.given() && vb_dsg_differs(x.fpc.at(o, s), f)) return RB_FPCDIFF;
                const double dw = x.d(o);
                // ns and ws stop growing at the first subpopulation member with nonzero weight.
                // They are used only when no such member exists, and then they cover the whole
                // stratum.
                if (!has_sub) {
                    if (dw != 0 && x.flag(o) != 0) has_sub = true;
                    else {
                        ns += 1;
                        ws += dw;
                    }
                }
                if (add_t || stored) rb_score(x, o, x.flag(o), z.data(), tmp.data());
                if (add_t) vb_vec_axpy(t.data(), K, z.data(), dw);
                if (stored) vb_vec_axpy(tu.data(), K, z.data(), dw);
                if (has_units) {
                    if (!last) (*cur)[(size_t)p] = u;
                    const double uid = x.units.at(o, s);
                    // A unit is a run of equal identifiers that also ends with the stratum, so the
                    // same identifier in two strata makes two units.
                    if (p + 1 == p1 || x.units.at(obs(p + 1), s) != uid) {
                        j += 1;
                        ++u;
                        if (stored) {
                            // Once the totals no longer fit, they are dropped for this stratum and
                            // the second pass reads the observations again. The limit is 4,194,304
                            // doubles, so with K = 4 it allows 1,048,576 units.
                            if (x.ut.size() + (size_t)K > ut_cap) {
                                stored = false;
                                x.ut.clear();
                            } else {
                                x.ut.insert(x.ut.end(), tu.begin(), tu.end());
                                vb_vec_zero(K, tu.data());
                            }
                        }
                    }
                } else {
                    // Without unit identifiers each observation is a unit of its own. Under weight
                    // type 1 it stands for as many units as its truncated weight, so a weight of 3
                    // adds 3 to j.
                    j += x.wtype == 1 ? std::trunc(dw) : 1;
                }
            }
        } else {
            j = x.wtype == 1 ? x.Neff : N;
        }
        // Needed because this case can skip the first pass, which would otherwise set the mark.
        if (plain_order && s == 0) has_sub = x.Tsub != 0;
        if (vb_poll()) return RB_BREAK;
        // Only the first stage feeds the overall counts of strata and units and decides which
        // strata are omitted. Later stages would count the same observations again.
        if (s == 0) {
            if (has_sub) {
                x.n_clust += j;
                x.n_strata += 1;
            } else {
                x.n_omit += 1;
                x.omit_obs += plain_order ? j : ns;
                if (!plain_order) x.omit_w += ws;
                // Clearing touse for an omitted stratum also keeps its observations out of rb_srs,
                // which runs after the stages.
                if (x.touse.given())
                    for (int64_t p = p0; p < p1; ++p) {
                        const int64_t o = obs(p);
                        if (vm_is_view(x.touse_v)) {
                            vm_view_put(x.touse_v, (int)o, 0, 0.0);
                            x.touse.written(o, 0.0);   // the design-effect pass reads the copy
                        } else {
                            vm_reals(x.touse_v)[o] = 0.0;
                        }
                    }
            }
        }
        bool contribute = has_sub;
        if (has_sub) {
            x.nstrata[(size_t)s] += 1;
            // These tests must come before vb_dsg_fpc, which overwrites f. A completely sampled
            // stratum adds no variance, and its cumfrac entries can stay as they are because its
            // sampling fraction is 1.
            if (f == 1 || j == f) {
                x.ncertain[(size_t)s] += 1;
                contribute = false;
            } else if (j == 1) {
                // A single unit has no spread around its own mean, so it adds to W only under
                // treatment 3, where it is centred on the overall mean. The other treatments are
                // settled later from the counts and the singleton flag.
                x.singleton = 1;
                x.nsingle[(size_t)s] += 1;
                contribute = x.singleunit == 3;
            }
        }
        // j can be 0 under weight type 1, where a weight of 0.5 truncates to no units, and the
        // mean below divides by j.
        if (contribute && j > 0) {
            // r = t / j, zero at stage 0 of the unstratified scans.
            if (stage0_whole) vb_vec_zero(K, r.data());
            else vb_vec_scale_copy(r.data(), K, t.data(), 1.0 / j);
            // The small-sample factor of the stratum: with five units it is 5/4 = 1.25. It stays 1
            // for a single unit, where j - 1 would be zero.
            double c = j > 1 && x.minus != 0 ? j / (j - 1) : 1;
            if (x.fpc.given()) {
                // The contribution of a later stage is multiplied by the sampling fractions of the
                // stages above it. Observations of one stratum share these, so the first one's
                // entry serves for the whole run.
                c *= x.cumfrac[(size_t)o0];
                // f comes back changed, and from here on it is the factor passed down to the next
                // stage through cumfrac.
                if (!vb_dsg_fpc(f, j, &c, &f)) return RB_FPCSMALL;
            }
            const double* centre = j >= 2 ? r.data() : x.zbar.data();
            if (stored && first_pass) {
                // The unit totals of the first pass, in the order of the units.
                if (!last && x.fpc.given())
                    for (int64_t p = p0; p < p1; ++p) x.cumfrac[(size_t)obs(p)] *= f;
                for (size_t b = 0; b + (size_t)K <= x.ut.size(); b += (size_t)K)
                    rb_outer_add(x, &x.ut[b], c, centre);
                // The continue skips the advance at the foot of the loop, so the position has to
                // be moved here.
                p0 = p1;
                continue;
            }
            // Second pass, unit by unit.
            vb_vec_zero(K, t.data());
            for (int64_t p = p0; p < p1; ++p) {
                const int64_t o = obs(p);
                const double dw = x.d(o);
                rb_score(x, o, x.flag(o), z.data(), tmp.data());
                if (has_units) {
                    if (!last && x.fpc.given()) x.cumfrac[(size_t)o] *= f;
                    vb_vec_axpy(t.data(), K, z.data(), dw);
                    const double uid = x.units.at(o, s);
                    if (p + 1 == p1 || x.units.at(obs(p + 1), s) != uid) {
                        rb_outer_add(x, t.data(), c, centre);
                        vb_vec_zero(K, t.data());
                    }
                } else if (x.wtype == 1) {
                    // A repeated observation counts as that many separate units, so the weight
                    // multiplies the outer product once. In the branch below the weight scales the
                    // score itself and enters squared: around a zero centre, a weight of 3 gives
                    // 3zz' here and 9zz' there.
                    rb_outer_add(x, z.data(), c * dw, centre);
                } else {
                    vb_vec_scale_copy(t.data(), K, z.data(), dw);
                    rb_outer_add(x, t.data(), c, centre);
                }
            }
        }
        p0 = p1;
    }
    return 0;
}

// Simple-random-sampling variances of the whole sample and the subpopulation
// (upper triangles, unscaled).
void rb_srs(robust_ctx& x, std::vector<double>& S, std::vector<double>& Ssub, const std::vector<double>& Gtot)
{
    const int K = x.K;
    std::vector<double> z((size_t)K), tmp((size_t)K), va((size_t)K), vb((size_t)K);
    for (int64_t p = 0; p < x.N; ++p) {
        const int64_t o = x.obs(p);
        const double w = x.weight.at(o);
        // Observations of strata omitted by the first stage are skipped here, so this must run
        // after the stage scans have updated touse.
        if ((x.touse.given() && x.touse.at(o) == 0) || w == 0) continue;
        const int l = x.flag(o);
        rb_score(x, o, l, z.data(), tmp.data());
        for (int k = 0; k < K; ++k) {
            if (x.postgiven) {
                // The deviation from the mean is kept multiplied by the total weight, T * (z -
                // Gtot / T), which avoids a division here. The caller divides by A and B at the
                // end.
                va[(size_t)k] = x.T * z[(size_t)k] - Gtot[(size_t)k];
                vb[(size_t)k] = x.Tsub * z[(size_t)k] - (l >= 1 ? Gtot[(size_t)k] : 0);
            } else {
                va[(size_t)k] = x.T * z[(size_t)k];
                vb[(size_t)k] = x.Tsub * z[(size_t)k];
            }
        }
        for (int k = 0; k < K; ++k)
            for (int l2 = k; l2 < K; ++l2) {
                S[(size_t)k * K + l2] += w * va[(size_t)k] * va[(size_t)l2];
                Ssub[(size_t)k * K + l2] += w * vb[(size_t)k] * vb[(size_t)l2];
            }
    }
}

// Argument checks of the entry: 0, or nonzero with the code in the error slot.
int rb_real(const value_object* v, bool array_only)
{
    if (vb_need_value(v)) return 1;
    // Arguments that are reshaped or read directly through vm_reals must be real arrays, so views
    // are refused for them.
    if (array_only && vm_is_view(v)) return vm_set_error(VM_E_VIEW), 1;
    if (v->eltype != VM_REAL) return vm_set_error(RB_E_NONREAL), 1;
    return 0;
}

int rb_real_scalar(const value_object* v)
{
    if (rb_real(v, true)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), 1;
    return 0;
}

// Checks types and basic shapes before anything is written. Shapes that depend on N, E or the
// number of stages are checked later in vb_robust_work.
int rb_check_args(int nargs)
{
    static const int outs[] = {0, 1, 2, 3, 6, 7, 8};
    for (int i : outs)
        if (rb_real(vb_arg(nargs, i), true)) return 1;
    value_object* order = vb_arg(nargs, 9);
    if (rb_real(order, false)) return 1;
    if (order->cols > 1) return vm_set_error(VM_E_COLVEC), 1;
    if (rb_real(vb_arg(nargs, 10), false)) return 1;
    value_object* ptrs = vb_arg(nargs, 11);
    if (vb_need_value(ptrs)) return 1;
    if (ptrs->eltype != VM_POINTER) return vm_set_error(RB_E_NONPTR), 1;
    if (ptrs->rows != 1) return vm_set_error(VM_E_ROWVEC), 1;
    if (rb_real(vb_arg(nargs, 12), true)) return 1;
    if (rb_real(vb_arg(nargs, 13), false) || rb_real(vb_arg(nargs, 14), false)) return 1;
    value_object* w = vb_arg(nargs, 15);
    if (rb_real(w, false)) return 1;
    if (w->cols != 1) return vm_set_error(VM_E_COLVEC), 1;
    if (rb_real_scalar(vb_arg(nargs, 16)) || rb_real_scalar(vb_arg(nargs, 17))) return 1;
    for (int i = 18; i <= 21; ++i)
        if (rb_real(vb_arg(nargs, i), false)) return 1;
    if (rb_real_scalar(vb_arg(nargs, 23)) || rb_real_scalar(vb_arg(nargs, 22))) return 1;
    static const int opv[] = {10, 13, 14, 18, 19, 20, 21};
    for (int i : opv)
        if (vm_check_opvar_view(vb_arg(nargs, i))) return 1;
    return 0;
}

// Writes a 1 x n real row into v.
int rb_put_row(value_object* v, const std::vector<double>& x)
{
    // The old contents and shape of v are replaced, and an empty vector gives a 1 x 0 row.
    if (vm_reshape(v, VM_REAL, 0, 1, (int)x.size())) return 1;
    for (size_t k = 0; k < x.size(); ++k) vm_reals(v)[k] = x[k];
    return 0;
}

}  // namespace

void vb_robust_work(int nargs)
{
    vb_enter("_robust_work()");
    if (vb_poll()) return;
    if (rb_check_args(nargs)) return;
    g_vm.error = 0;
    robust_ctx x;
    value_object* Vv = vb_arg(nargs, 0);
    value_object* Vsrs = vb_arg(nargs, 1);
    value_object* Vsrssub = vb_arg(nargs, 2);
    value_object* counts = vb_arg(nargs, 3);
    value_object* postsize_v = vb_arg(nargs, 4);
    value_object* postsum_v = vb_arg(nargs, 5);
    value_object* scores = vb_arg(nargs, 10);
    value_object* ptrs = vb_arg(nargs, 11);
    value_object* consv = vb_arg(nargs, 12);
    const double minus = vm_reals(vb_arg(nargs, 23))[0];
    const double single = vm_reals(vb_arg(nargs, 22))[0];
    // Both options must be whole numbers in range before the casts to int. A NaN fails the
    // comparison with its own truncation and is refused as well.
    if (minus != std::trunc(minus) || minus < 0 || minus > 2147483647.0 || single != std::trunc(single) ||
        single < 0 || single > 3) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    x.minus = (int)minus;
    x.singleunit = (int)single;
    x.N = scores->rows;
    if (x.N == 0) return vb_return_real(nargs, RB_NOOBS);
    x.E = scores->cols;
    if (ptrs->cols != x.E || consv->rows != 1 || consv->cols != x.E) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    // Without a scan order every scan runs in row order: views are then read
    // a window of rows at a time instead of being copied whole.
    const bool win = vb_arg(nargs, 9)->rows == 0;
    x.X.resize((size_t)x.E);
    x.cons.resize((size_t)x.E);
    for (int e = 0; e < x.E; ++e) {
        value_object* m = vm_slots(ptrs)[e];
        const double cf = vm_reals(consv)[e];
        x.cons[(size_t)e] = (int)std::trunc(cf);
        // K grows by one for any nonzero flag, even one that truncates to 0. A null pointer leaves
        // the equation without covariates, so it contributes at most its constant.
        x.K += cf != 0;
        if (!m) continue;
        if (m->eltype != VM_REAL) {
            vm_set_error(RB_E_NONREAL);
            return;
        }
        if (m->rows != x.N) return vb_return_real(nargs, RB_BADROWS);
        if (vm_is_view(m) && vm_view_refresh(m)) return;
        if (!x.X[(size_t)e].load(m, win)) return;
        x.K += m->cols;
    }
    if (x.K == 0) {
        vm_set_error(RC_REQUIRED);
        return;
    }
    value_object* touse = vb_arg(nargs, 13);
    value_object* subpop = vb_arg(nargs, 14);
    if ((touse->rows > 0 && (touse->rows != x.N || touse->cols != 1)) || subpop->rows != x.N ||
        subpop->cols != 1) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    const int K = x.K;
    // An output with rows is a request for it, so both flags must be read before the matrices are
    // reshaped. The simple-random-sampling matrices are filled only together with V; asked for
    // alone, they stay zero.
    const bool want_V = Vv->rows > 0;
    const bool want_srs = Vsrs->rows > 0;
    if (want_srs && (vm_reshape(Vsrs, VM_REAL, 0, K, K) || vm_reshape(Vsrssub, VM_REAL, 0, K, K))) return;
    if (want_srs) {
        vb_vec_fill(Vsrs, 0);
        vb_vec_fill(Vsrssub, 0);
    }
    if (want_V) {
        if (vm_reshape(Vv, VM_REAL, 0, K, K)) return;
        vb_vec_fill(Vv, 0);
        x.W.assign((size_t)K * K, 0.0);
        x.V.assign((size_t)K * K, 0.0);
    }
    value_object* weight = vb_arg(nargs, 15);
    if (weight->rows != x.N) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    const double wt = vm_reals(vb_arg(nargs, 16))[0];
    if (wt != 0 && wt != 1 && wt != 2) return vb_return_real(nargs, RB_BADWTYPE);
    x.wtype = (int)wt;
    const double nst = std::trunc(vm_reals(vb_arg(nargs, 17))[0]);
    // Written as a negated range test so that a NaN is refused too.
    if (!(nst >= 0 && nst <= 1e6)) {
        vm_set_error(VM_E_RANGE);
        return;
    }
    x.a = (int)nst;
    value_object* fpc = vb_arg(nargs, 18);
    value_object* strata = vb_arg(nargs, 19);
    value_object* units = vb_arg(nargs, 20);
    // Strata may cover fewer stages than there are, and rb_stage treats the remaining ones as
    // unstratified. Units and corrections need a column for each stage and may carry one more.
    if ((strata->rows > 0 && (strata->rows != x.N || strata->cols > x.a)) ||
        (units->rows > 0 && (units->rows != x.N || (units->cols != x.a && units->cols != x.a + 1))) ||
        (fpc->rows > 0 && (fpc->rows != x.N || (fpc->cols != x.a && fpc->cols != x.a + 1))))
        return vb_return_real(nargs, RB_BADROWS);
    if (!x.fpc.load(fpc, win)) return;
    if (x.fpc.given() && x.fpc.cols > 0) {
        // The sample counts as a census when the first-stage correction is 1 for every
        // observation.
        x.census = 1;
        for (int64_t i = 0; i < x.N; ++i)
            if (x.fpc.at(i, 0) != 1) {
                x.census = 0;
                break;
            }
        x.cumfrac.assign((size_t)x.N, 1.0);
    }
    if (!x.strata.load(strata, win) || !x.units.load(units, win) || !x.scores.load(scores, win) ||
        !x.subpop.load(subpop, win) || !x.weight.load(weight, win) || !x.touse.load(touse, win))
        return;
    x.touse_v = touse;
    x.order.load(vb_arg(nargs, 9));
    if (x.order.given()) {
        // Every entry must name an observation: the scans index by it.
        if (x.order.rows != x.N) {
            vm_set_error(VM_E_CONFORM);
            return;
        }
        for (int64_t p = 0; p < x.N; ++p) {
            const double o = x.order.at(p);
            if (!(o >= 1 && o <= x.N) || o != std::trunc(o)) {
                vm_set_error(VM_E_RANGE);
                return;
            }
        }
    }
    if (want_V) {
        x.nstrata.assign((size_t)x.a, 0.0);
        x.nsingle.assign((size_t)x.a, 0.0);
        x.ncertain.assign((size_t)x.a, 0.0);
        x.zbar.assign((size_t)K, 0.0);
        // One stage neither reads nor records previous units, so the two arrays are needed only
        // from two stages on.
        if (x.a > 1) {
            x.unit_a.assign((size_t)x.N, 0);
            x.unit_b.assign((size_t)x.N, 0);
        }
    }
    value_object* post = vb_arg(nargs, 21);
    if (post->rows > 0) {
        if (post->rows != x.N || post->cols != 2) {
            vm_set_error(VM_E_CONFORM);
            return;
        }
        if (!x.post.load(post, win)) return;
        x.postgiven = true;
        const double Hd = vb_vec_colmax(post);
        // Poststratum numbers index the size and total rows: whole numbers 1 ... H only.
        for (int64_t i = 0; i < x.N; ++i) {
            const double h = x.post.at(i, 0);
            if (!(h >= 1 && h <= Hd) || h != std::trunc(h)) {
                vm_set_error(VM_E_RANGE);
                return;
            }
        }
        x.H = (int)Hd;
        x.postsize.assign((size_t)x.H, 0.0);
        x.postsum.assign((size_t)x.H, 0.0);
        x.G.assign((size_t)x.H * K, 0.0);
        if (rb_put_row(postsize_v, x.postsize) || rb_put_row(postsum_v, x.postsum)) return;
    }
    // The rows are created with zeros before the data are scanned, so a data code returned later
    // still leaves them with their proper shape.
    if (rb_put_row(counts, std::vector<double>(9, 0.0))) return;
    if (want_V) {
        if (rb_put_row(vb_arg(nargs, 6), x.nstrata) || rb_put_row(vb_arg(nargs, 7), x.nsingle) ||
            rb_put_row(vb_arg(nargs, 8), x.ncertain))
            return;
    }

    // Totals.
    std::vector<double> Gtot((size_t)K, 0.0), buf((size_t)K);
    if (x.postgiven) {
        bool all_one = true;
        for (int64_t i = 0; i < x.N; ++i) {
            const size_t h = (size_t)x.post.at(i, 0) - 1;
            const double P = x.post.at(i, 1);
            if (P < 0) return vb_return_real(nargs, RB_NEGPOST);
            if (x.postsize[h] != 0 && vb_dsg_differs(x.postsize[h], P))
                return vb_return_real(nargs, RB_POSTDIFF);
            // A stored size of 0 marks a poststratum that has no size yet. The first one found is
            // kept and later ones are compared with it.
            if (x.postsize[h] == 0) x.postsize[h] = P;
            x.postsum[h] += x.weight.at(i);
            if (x.weight.at(i) != 1) all_one = false;
        }
        if (vb_poll()) return;
        // Weights that are all 1 are scaled to add up to the population. With sizes 30 and 70 and
        // N = 10, lambda is 10, and a poststratum with 4 observations has its total raised from 4
        // to 40.
        if (all_one) {
            double tot = 0;
            for (double s : x.postsize) tot += s;
            x.lambda = tot / x.N;
            for (double& s : x.postsum) s *= x.lambda;
        }
        for (int64_t i = 0; i < x.N; ++i) {
            const size_t h = (size_t)x.post.at(i, 0) - 1;
            const double w = x.weight.at(i);
            // g is the poststratification factor for the original weight. In the example above it
            // is 10 * 30 / 40 = 7.5, and the four observations together weigh 30, the size of
            // their poststratum.
            const double g = x.lambda * x.postsize[h] / x.postsum[h];
            x.T += w * g;
            if (x.flag(i) > 0) {
                x.Nsub += w != 0;
                x.Tsub += w * g;
                rb_plain(x, i, buf.data());
                vb_vec_axpy(Gtot.data(), K, buf.data(), g * w);
                // G uses lambda * w, the scale of postsum and of d(), while Gtot uses the adjusted
                // weights that also make up T.
                vb_vec_axpy(&x.G[h * K], K, buf.data(), x.lambda * w);
            }
        }
    } else {
        for (int64_t i = 0; i < x.N; ++i) {
            const double w = x.weight.at(i);
            x.T += w;
            if (x.flag(i) > 0) {
                x.Nsub += w != 0;
                x.Tsub += w;
            }
        }
    }
    if (vb_poll()) return;
    x.Neff = x.N;
    if (x.wtype == 1) {
        // Under weight type 1 the sample size is the sum of the weights, cut to a whole number,
        // and not the number of rows.
        x.Neff = std::trunc(x.T);
        x.Nsub = std::trunc(x.Tsub);
    } else if (x.wtype == 2) {
        x.mu = x.T / x.N;
    }

    if (want_V) {
        if (x.singleunit == 3 || !x.strata.given()) {
            std::vector<double> z((size_t)K);
            for (int64_t i = 0; i < x.N; ++i) {
                rb_score(x, i, x.flag(i), z.data(), buf.data());
                vb_vec_axpy(x.zbar.data(), K, z.data(), x.d(i));
            }
            if (vb_poll()) return;
            // The overall mean score, set to zero when the weights sum to zero.
            for (double& v : x.zbar) v = x.T == 0 ? 0.0 : v / x.T;
        }
        for (int s = 0; s < x.a; ++s) {
            // The two arrays swap roles at each stage: stage 0 writes unit_b, stage 1 reads it and
            // writes unit_a, and so on.
            std::vector<int>* prev = (s % 2 == 0) ? &x.unit_a : &x.unit_b;
            std::vector<int>* cur = (s % 2 == 0) ? &x.unit_b : &x.unit_a;
            const int rc = rb_stage(x, s, prev, cur);
            if (rc == RB_BREAK) return;
            if (rc) return vb_return_real(nargs, rc);
            if (vb_poll()) return;
            vb_dsg_stage_add(x.V.data(), x.W.data(), K, x.singleunit, x.singleton != 0, x.nstrata[(size_t)s],
                             x.ncertain[(size_t)s], x.nsingle[(size_t)s]);
        }
        std::vector<double> S, Ssub;
        if (want_srs) {
            S.assign((size_t)K * K, 0.0);
            Ssub.assign((size_t)K * K, 0.0);
            rb_srs(x, S, Ssub, Gtot);
            if (vb_poll()) return;
        }
        // Final scaling and symmetrising.
        const bool zero = x.singleunit == 0 && x.singleton;
        // Together with the factor j / (j - 1) of rb_stage this gives n / (n - minus). With 100
        // unstratified single-observation units and minus = 5, it is 100/99 * 99/95 = 100/95.
        double b = x.minus < 2 ? 1.0 : (x.Neff - 1) / (x.Neff - x.minus);
        double A = (x.Neff - 1) * x.T, B = (x.Nsub - 1) * x.Tsub;
        // Dividing by the squared mean weight gives the same results as weights rescaled to
        // average 1. For weights 2, 2, 4 and 4 the mean is 3, so the matrices are divided by 9.
        if (x.wtype == 2) {
            A *= x.mu * x.mu;
            B *= x.mu * x.mu;
            b /= x.mu * x.mu;
        }
        vb_dsg_put_sym(Vv, x.V.data(), K, zero, b);
        if (want_srs) {
            vb_dsg_put_sym(Vsrs, S.data(), K, zero, 1.0 / A);
            // With a single subpopulation observation B is 0 and 1 / B is not finite, so the zero
            // flag is raised for this matrix alone.
            vb_dsg_put_sym(Vsrssub, Ssub.data(), K, zero || x.Nsub - 1 == 0, 1.0 / B);
        }
        if (rb_put_row(vb_arg(nargs, 6), x.nstrata) || rb_put_row(vb_arg(nargs, 7), x.nsingle) ||
            rb_put_row(vb_arg(nargs, 8), x.ncertain))
            return;
    }
    if (x.postgiven && (rb_put_row(postsize_v, x.postsize) || rb_put_row(postsum_v, x.postsum))) return;
    if (x.wtype == 1) x.omit_obs = std::trunc(x.omit_w);
    // The order of these nine values is what the caller reads, and their number must match the
    // zero row written earlier. Omitted strata are taken off the sample size and the total weight.
    const std::vector<double> out = {x.Neff - x.omit_obs, x.n_strata, x.n_clust, x.T - x.omit_w, x.Nsub,
                                     x.Tsub, (double)x.census, (double)x.singleton, x.n_omit};
    if (rb_put_row(counts, out)) return;
    vb_return_real(nargs, 0);
}
