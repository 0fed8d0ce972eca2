// Feasibility bounds of the exact conditional enumeration.
//
// Cross information of a binary component p over the remaining observations,
// weighted by w:
//   binary q != p:   a[q] = sum w with x_p = 1, x_q = 0; b[q] = x_p = 0, x_q = 1;
//                    c[q] = x_p = 1, x_q = 1;
//   q = p (groups):  a[p] = sum w with x_p = 0; c[p] = sum w with x_p = 1;
//   non-binary q (groups): a[q], b[q] the largest and least x_q among the
//                    remaining observations with x_p = 0; c[q], d[q] with x_p = 1.
#include "stats/exact/exact_bounds.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "kernel/base/numconst.h"
#include "kernel/base/rc.h"

namespace {

// Sentinels of an extreme not yet seen; left over they become 0.
double xb_low_mark() { return kern_min_double; }
double xb_high_mark() { return kern_max_double; }

// The slack eps on both ends absorbs the rounding left in totals that are built by adding and then
// subtracting weights.
bool xb_within(double v, double lo, double hi, double eps) { return lo - eps <= v && v <= hi + eps; }

}  // namespace

int exact_binary_category(double x, double eps) { return std::fabs(x - 1) <= eps ? 1 : 0; }

// Every component starts as binary with zero totals, and exact_cond_data_update clears the flag
// later. T has one slot per data column (k), not per component, since exact_feasible indexes it by
// c.column.
int exact_cond_init(exact_cond* r, const int* cols, int ncomp, int k, int poisson, int groups,
                    double eps)
{
    try {
        *r = exact_cond();
        r->ncomp = ncomp;
        r->poisson = poisson;
        r->groups = groups;
        r->eps = eps;
        r->T.assign((size_t)k, 0.0);
        r->comp.resize((size_t)ncomp);
        for (int p = 0; p < ncomp; p++) {
            exact_component& c = r->comp[(size_t)p];
            c = exact_component();
            c.binary = 1;
            c.column = cols[p];
            c.a.assign((size_t)ncomp, 0.0);
            c.b.assign((size_t)ncomp, 0.0);
            c.c.assign((size_t)ncomp, 0.0);
            c.d.assign((size_t)ncomp, 0.0);
        }
    } catch (const std::bad_alloc&) {
        *r = exact_cond();
        // The caller gets back an empty object, not a half-sized one.
        return RC_OS_MEMORY;
    }
    return 0;
}

// Adds one observation with weight w. It has to see all observations before the cross pass,
// because a single value can still turn a component non-binary.
void exact_cond_data_update(exact_cond* r, const double* x, double w)
{
    for (exact_component& c : r->comp) {
        const double v = x[c.column];
        // One value away from both 0 and 1 clears the flag for good. The negated test also clears
        // it for a NaN, which fails both comparisons.
        if (!(std::fabs(v - 1) <= r->eps || std::fabs(v) <= r->eps)) c.binary = 0;
        const double h = w * v;
        c.tot += h;
        // pos and neg bound what the observations can add to the statistic: with w = 2, a value of
        // -3 puts -6 into neg and leaves pos alone.
        c.pos += std::max(h, 0.0);
        c.neg += std::min(h, 0.0);
    }
}

// Also stores nbinary, which exact_feasible reads to decide on its group test, so the call matters
// even when its result is false.
bool exact_cond_need_cross(exact_cond* r)
{
    r->nbinary = 0;
    for (const exact_component& c : r->comp) r->nbinary += c.binary;
    return r->nbinary >= 2 || (r->nbinary == 1 && r->groups);
}

// Second pass over the observations, relying on final binary flags. With w = 3, x_p = 1 and x_q =
// 0, h is 3, so a[q] grows by 3 while b[q] and c[q] stay put.
void exact_cond_cross_update(exact_cond* r, const double* x, double w)
{
    for (int p = 0; p < r->ncomp; p++) {
        exact_component& c = r->comp[(size_t)p];
        if (!c.binary) continue;
        const double h = w * x[c.column];
        if (r->groups) {
            c.c[(size_t)p] += h;
            c.a[(size_t)p] += w - h;
        }
        for (int q = 0; q < r->ncomp; q++) {
            if (q == p || !r->comp[(size_t)q].binary) continue;
            const double v = x[r->comp[(size_t)q].column];
            c.a[(size_t)q] += h * (1 - v);
            c.c[(size_t)q] += h * v;
            c.b[(size_t)q] += (w - h) * v;
        }
    }
}

// Moves observation a from the remaining to the done side. The totals are reduced in place, so
// each observation is to be passed once, with the weight it was added with. The extremes cannot be
// reduced that way and are searched again over rows a + 1 to n - 1.
void exact_bounds_update(exact_cond* r, const double* x, int64_t a, int64_t n, int k, double w)
{
    const double* xa = x + (size_t)a * (size_t)k;
    bool any_nonbinary = false;
    for (int p = 0; p < r->ncomp; p++) {
        exact_component& c = r->comp[(size_t)p];
        const double h = w * xa[c.column];
        if (!c.binary) {
            any_nonbinary = true;
            c.xmax = xb_low_mark();
            c.xmin = xb_high_mark();
        }
        c.done += h;
        c.pos -= std::max(h, 0.0);
        c.neg -= std::min(h, 0.0);
        if (!c.binary) continue;
        if (r->groups) {
            c.c[(size_t)p] -= h;
            c.a[(size_t)p] -= w - h;
        }
        for (int q = 0; q < r->ncomp; q++) {
            if (q == p) continue;
            const exact_component& cq = r->comp[(size_t)q];
            if (cq.binary) {
                const double v = xa[cq.column];
                c.c[(size_t)q] -= v * h;
                c.a[(size_t)q] -= (1 - v) * h;
                c.b[(size_t)q] -= (w - h) * v;
            } else if (r->groups) {
                c.a[(size_t)q] = c.c[(size_t)q] = xb_low_mark();
                c.b[(size_t)q] = c.d[(size_t)q] = xb_high_mark();
            }
        }
    }
    // Without groups exact_feasible reads none of the extremes, so the scan can be skipped.
    if (!r->groups || !any_nonbinary) return;
    // The extremes over the observations still to come.
    for (int64_t j = a + 1; j < n; j++) {
        const double* xj = x + (size_t)j * (size_t)k;
        for (int p = 0; p < r->ncomp; p++) {
            exact_component& c = r->comp[(size_t)p];
            if (!c.binary) {
                c.xmax = std::max(c.xmax, xj[c.column]);
                c.xmin = std::min(c.xmin, xj[c.column]);
                continue;
            }
            // The category by the test that classified the component, so a
            // value stored as 0.9999999999 counts on the side of 1.
            const int cat = exact_binary_category(xj[c.column], r->eps);
            for (int q = 0; q < r->ncomp; q++) {
                const exact_component& cq = r->comp[(size_t)q];
                if (q == p || cq.binary) continue;
                const double v = xj[cq.column];
                double& hi = cat ? c.c[(size_t)q] : c.a[(size_t)q];
                double& lo = cat ? c.d[(size_t)q] : c.b[(size_t)q];
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
    }
    // After the last observation, or when a category has no rows left, the marks would otherwise
    // enter the products in exact_feasible as huge bounds. As 0 they add nothing.
    auto settle = [](double& v) {
        if (v == xb_low_mark() || v == xb_high_mark()) v = 0;
    };
    for (int p = 0; p < r->ncomp; p++) {
        exact_component& c = r->comp[(size_t)p];
        if (!c.binary) {
            settle(c.xmax);
            settle(c.xmin);
            continue;
        }
        for (int q = 0; q < r->ncomp; q++) {
            if (q == p || r->comp[(size_t)q].binary) continue;
            settle(c.a[(size_t)q]);
            settle(c.b[(size_t)q]);
            settle(c.c[(size_t)q]);
            settle(c.d[(size_t)q]);
        }
    }
}

// Tests whether partial sums t, with totals e1 and e2 so far, can still reach the targets T. The
// bounds are necessary conditions taken singly or in pairs: false rules the state out, true only
// means that no bound is broken.
bool exact_feasible(double e1, double e2, const exact_cond* r, const double* t)
{
    const double eps = r->eps;
    const double R = r->sy - e2;
    // P caps the events one unit of remaining weight can take: 1, or in the Poisson case all R
    // still to be placed. U is the same cap for the observations already done.
    const double P = r->poisson ? R : 1.0;
    const double U = r->poisson ? r->sy : 1.0;
    const double Cg = r->poisson ? r->gsy - e1 : 1.0;
    const double* T = r->T.data();
    if (r->groups) {
        // What the rest of the group cannot absorb must already be in e1. Non-Poisson with gsy =
        // 5, gn = 8 and gw = 6, two units remain, so e1 must lie in 3 to 5.
        const double lo = std::max(0.0, r->gsy - (r->gn - r->gw) * Cg);
        const double hi = std::min(r->gsy, r->gw * U);
        if (!xb_within(e1, lo, hi, eps)) return false;
        if (r->nbinary > 0)
            for (int p = 0; p < r->ncomp; p++) {
                const exact_component& c = r->comp[(size_t)p];
                if (!c.binary) continue;
                const double hi_p = std::min(R, c.c[(size_t)p] * P);
                // Events that do not fit on x_p = 0 are forced onto x_p = 1: with R = 4, P = 1,
                // a[p] = 3 and c[p] = 2, between 1 and 2 more must fall there.
                const double lo_p = std::max(0.0, R - c.a[(size_t)p] * P);
                const double Tp = T[c.column], tp = t[c.column];
                if (!(Tp > tp + lo_p - eps && Tp <= tp + hi_p + eps)) return false;
            }
    }
    for (int p = 0; p < r->ncomp; p++) {
        const exact_component& c = r->comp[(size_t)p];
        const double Tp = T[c.column], tp = t[c.column];
        if (!c.binary) {
            const double rest = Tp - tp;
            if (r->groups) {
                // Exactly R events remain to be placed, each adding between xmin and xmax.
                if (!xb_within(rest, c.xmin * R, c.xmax * R, eps)) return false;
            } else if (!xb_within(rest, c.neg * P, c.pos * P, eps)) {
                return false;
            }
            continue;
        }
        // With tot = 10, done = 6, Tp = 5 and P = U = 1, the remaining weight of 4 can supply at
        // most 4, so tp must be between 1 and 5.
        if (!xb_within(tp, std::max(0.0, Tp - (c.tot - c.done) * P), std::min(Tp, U * c.done), eps))
            return false;
        const double nu = Tp - tp;  // events still needed on x_p = 1
        for (int q = 0; q < r->ncomp; q++) {
            if (q == p) continue;
            const exact_component& cq = r->comp[(size_t)q];
            const double Tq = T[cq.column], tq = t[cq.column];
            if (cq.binary) {
                const double hi_q = std::min(nu, c.c[(size_t)q] * P);
                // Of the nu events, those beyond the room at x_q = 0 must also count for q. With
                // nu = 3, P = 1, a[q] = 2, c[q] = 2 and b[q] = 1, q still gains at least 1 and at
                // most 2 + 1 = 3.
                const double lo_q = std::max(0.0, nu - c.a[(size_t)q] * P);
                if (!(Tq >= tq + lo_q - eps && Tq <= tq + hi_q + c.b[(size_t)q] * P + eps))
                    return false;
            } else if (r->groups) {
                // R - nu events fall on x_p = 0 and nu on x_p = 1, each side with its own
                // extremes. For R = 5, nu = 2, b[q] = 1 and d[q] = 3 the least gain is 3 + 6 = 9.
                const double lo = (R - nu) * c.b[(size_t)q] + nu * c.d[(size_t)q];
                const double hi = (R - nu) * c.a[(size_t)q] + nu * c.c[(size_t)q];
                if (!xb_within(Tq - tq, lo, hi, eps)) return false;
            }
        }
    }
    return true;
}
