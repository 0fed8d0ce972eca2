// The partition engine of k-means and k-medians clustering.
#include "stats/cluster/kmeans.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/mathf.h"
#include "platform/sysinfo.h"
#include "stats/cluster/measure.h"

namespace {

enum { RC_BAD_CODE = 9389 };

double binary_distance(int code, const double* x, const double* z, int p)
{
    double a = 0, b = 0, c = 0, d = 0;
    for (int j = 0; j < p; j++) {
        if (x[j] != 0) {
            a += z[j];
            b += 1 - z[j];
        } else {
            c += z[j];
            d += 1 - z[j];
        }
    }
    switch (code) {
    case CLU_KULCZYNSKI:
        if (d == p) return 0;
        if (a == 0) return 2;
        return 2 - a / (a + b) - a / (a + c);
    case CLU_ANDERBERG:
        if (b + c == 0) return 0;
        if (a + b == 0 || a + c == 0 || b + d == 0 || c + d == 0) return 4;
        return 4 - (a / (a + b) + a / (a + c) + d / (c + d) + d / (b + d));
    case CLU_HAMANN: return 1 - ((a + d) - (b + c)) / p;
    case CLU_MATCHING: return 1 - (a + d) / p;
    case CLU_JACCARD:
        if (a + b + c == 0) return 0;
        return 1 - a / (a + b + c);
    case CLU_RUSSELL: return 1 - a / p;
    case CLU_DICE:
        if (d == p) return 0;
        return 1 - 2 * a / (2 * a + b + c);
    case CLU_ANTIDICE:
        if (d == p) return 0;
        return 1 - a / (a + 2 * (b + c));
    case CLU_ROGERS: return 1 - (a + d) / (a + d + 2 * (b + c));
    case CLU_SNEATH: return 1 - 2 * (a + d) / (2 * (a + d) + b + c);
    case CLU_OCHIAI:
        if (d == p) return 0;
        if (a == 0) return 1;
        return 1 - a / std::sqrt((a + c) * (a + b));
    case CLU_YULE:
        if (b + c == 0) return 0;
        if (a + d == 0) return 2;
        if (a * d - b * c == 0) return 1;
        return 1 - (a * d - b * c) / (a * d + b * c);
    case CLU_GOWER2:
        if (b + c == 0) return 0;
        if (a * d == 0) return 1;
        return 1 - a * d / std::sqrt((c + d) * (b + d) * (a + c) * (a + b));
    default:  // Pearson
        if (b + c == 0) return 0;
        if (a + d == 0) return 2;
        if (a * d - b * c == 0) return 1;
        return 1 - (a * d - b * c) / std::sqrt((c + d) * (b + d) * (a + c) * (a + b));
    }
}

bool same_values(const double* x, const double* z, int p)
{
    for (int j = 0; j < p; j++)
        if (x[j] != z[j]) return false;
    return true;
}

// Squared Euclidean distances of x to the k centres of zt (variable-major:
// centre i's value of variable j at zt[j * k + i]), four centres at a time in
// registers; each sum takes its terms in variable order.
void l2_distances(const double* __restrict x, const double* __restrict zt, int p, int k,
                  double* __restrict out)
{
    int i = 0;
    for (; i + 4 <= k; i += 4) {
        double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
        for (int j = 0; j < p; j++) {
            const double xj = x[j];
            const double* zj = zt + (size_t)j * k + i;
            const double d0 = xj - zj[0], d1 = xj - zj[1], d2 = xj - zj[2], d3 = xj - zj[3];
            a0 += d0 * d0;
            a1 += d1 * d1;
            a2 += d2 * d2;
            a3 += d3 * d3;
        }
        out[i] = a0;
        out[i + 1] = a1;
        out[i + 2] = a2;
        out[i + 3] = a3;
    }
    for (; i < k; i++) {
        double a = 0;
        for (int j = 0; j < p; j++) {
            const double d = x[j] - zt[(size_t)j * k + i];
            a += d * d;
        }
        out[i] = a;
    }
}

enum {
    KM_TILE = 256,          // observations put in column form at a time (a multiple of 4)
    KM_POLL = 1024,         // observations between two polls of the interpreter's thread
    KM_THREADS = 8,         // threads of an assignment at most, this one included
    KM_PAR_MIN = 1 << 16,   // observations a thread takes at least
};

typedef double km_v4 __attribute__((vector_size(32)));
typedef long long km_m4 __attribute__((vector_size(32)));

// The nearest centre by L2 of each of the observations of a tile, four at a
// time: xt holds variable j of observation t at xt[j * KM_TILE + t] (t < nt,
// nt a multiple of 4), z the centres by rows. Each distance takes its terms in
// variable order, as l2_distances does, so the sums are the same to the bit.
// best[t] and choice[t] are those of the first smallest distance; exact[t] is
// 0 where a distance equalled the smallest so far or no distance fell below
// "." (the full rule of nearest() then decides).
__attribute__((target_clones("avx2", "default"))) void l2_tile_nearest(
    const double* __restrict xt, int nt, const double* __restrict z, int p, int k,
    double* __restrict best, int* __restrict choice, unsigned char* __restrict exact)
{
    for (int t = 0; t < nt; t += 4) {
        km_v4 b = {MISSING_DOT, MISSING_DOT, MISSING_DOT, MISSING_DOT};
        km_m4 ch = {-1, -1, -1, -1}, tie = {0, 0, 0, 0};
        for (int i = 0; i < k; i++) {
            const double* zi = z + (size_t)i * p;
            km_v4 a = {0, 0, 0, 0};
            for (int j = 0; j < p; j++) {
                km_v4 xv;
                memcpy(&xv, xt + (size_t)j * KM_TILE + t, sizeof xv);
                const km_v4 d = xv - zi[j];
                a += d * d;
            }
            const km_m4 lt = a < b;
            tie |= a == b;
            b = lt ? a : b;
            const km_m4 iv = {i, i, i, i};
            ch = lt ? iv : ch;
        }
        for (int q = 0; q < 4; q++) {
            best[t + q] = b[q];
            choice[t + q] = (int)ch[q];
            exact[t + q] = tie[q] == 0 && ch[q] >= 0;
        }
    }
}

struct kmeans_state {
    const kmeans_input* in;
    std::vector<double>* centres;
    std::vector<int>* group;  // 0: no group yet
    std::vector<double> range;
    std::vector<unsigned char> binary;
    bool binary_measure;
};

// The centre observation x (now in group current, 0 for none) goes to, given
// its distances dk to the k centres: the first nearest, or among equally near
// ones its own or one with exactly its values; with no centre below "."
// (extreme data) it stays where it is, or goes to the first centre.
int nearest(const double* dk, int k, int current, const double* x, const double* z, int p, double* best_out)
{
    double best = MISSING_DOT;
    int choice = -1;
    for (int i = 0; i < k; i++) {
        const double d = dk[i];
        if (d < best) {
            best = d;
            choice = i;
        } else if (d == best) {
            if (i + 1 == current || same_values(x, z + (size_t)i * p, p)) choice = i;
        }
    }
    if (choice < 0) choice = current > 0 ? current - 1 : 0;
    *best_out = best;
    return choice;
}

// Adds an observation's values (whether they are nonzero for the binary
// measures) to its group's compensated sums sc, with their compensations cc.
inline void add_row(double* __restrict sc, double* __restrict cc, const double* xr, int p, bool binary)
{
    for (int v = 0; v < p; v++) {
        const double x = binary ? (xr[v] != 0 ? 1 : 0) : xr[v];
        const double t = sc[v] + x;
        cc[v] += std::fabs(sc[v]) >= std::fabs(x) ? (sc[v] - t) + x : (x - t) + sc[v];
        sc[v] = t;
    }
}

// The groups after an assignment: their sizes and, when the assignment
// summed its members as it went (summed), the compensated sums of their
// values by group and variable (group c's variable v at c * p + v).
struct group_sums {
    std::vector<int> size;
    std::vector<double> sum, comp;
    bool summed = false;
};

// One part's share of an assignment: its groups' sizes, and per group the
// largest distance of a member and the first member at that distance.
struct assign_part {
    std::vector<int> size;
    std::vector<int> far;
    std::vector<double> spread;
    bool changed = false;
    int rc = 0;
};

// Assigns observations lo .. hi - 1 to their nearest centres (z by rows, zt
// variable-major), noting the part's sizes and spreads. The interpreter's
// thread (poll) polls for Break and raises stop; the others watch stop.
void assign_range(kmeans_state* s, const double* z, const double* zt, int lo, int hi, assign_part* a,
                  bool poll, std::atomic<bool>* stop, group_sums* sums)
{
    const kmeans_input* in = s->in;
    const int p = in->p, k = in->k;
    const bool l2 = in->code == CLU_L2 || in->code == CLU_L2SQUARED;
    std::vector<double> dk((size_t)k), xt(l2 ? (size_t)p * KM_TILE : 0), tbest(KM_TILE);
    std::vector<int> tchoice(KM_TILE);
    std::vector<unsigned char> texact(KM_TILE);
    int* group = s->group->data();
    int since_poll = 0;
    for (int r0 = lo; r0 < hi; r0 += KM_TILE) {
        if (poll) {
            since_poll += KM_TILE;
            if (since_poll >= KM_POLL) {
                since_poll = 0;
                if ((a->rc = poll_step())) {
                    stop->store(true, std::memory_order_relaxed);
                    return;
                }
            }
        } else if (stop->load(std::memory_order_relaxed)) {
            return;
        }
        const int nt = std::min<int>(KM_TILE, hi - r0);
        if (l2) {
            // The tile in column form, padded to whole fours with zeros.
            const int nt4 = (nt + 3) & ~3;
            for (int j = 0; j < p; j++) {
                double* col = xt.data() + (size_t)j * KM_TILE;
                const double* src = in->x + (size_t)r0 * p + j;
                for (int t = 0; t < nt; t++) col[t] = src[(size_t)t * p];
                for (int t = nt; t < nt4; t++) col[t] = 0;
            }
            l2_tile_nearest(xt.data(), nt4, z, p, k, tbest.data(), tchoice.data(), texact.data());
        }
        for (int t = 0; t < nt; t++) {
            const int r = r0 + t;
            const double* x = in->x + (size_t)r * p;
            const int current = group[r];
            double best;
            int choice;
            if (l2 && texact[t]) {
                best = tbest[t];
                choice = tchoice[t];
            } else {
                if (l2) {
                    l2_distances(x, zt, p, k, dk.data());
                } else {
                    for (int i = 0; i < k; i++)
                        dk[i] = kmeans_distance(in->code, x, z + (size_t)i * p, p, in->larg, s->range, s->binary);
                }
                choice = nearest(dk.data(), k, current, x, z, p, &best);
            }
            if (choice + 1 != current) {
                a->changed = true;
                group[r] = choice + 1;
            }
            a->size[choice]++;
            if (sums)
                add_row(sums->sum.data() + (size_t)choice * p, sums->comp.data() + (size_t)choice * p, x, p,
                        s->binary_measure);
            if (best > a->spread[choice]) {
                a->spread[choice] = best;
                a->far[choice] = r;
            }
        }
    }
}

// The parts an assignment of n observations is split into.
int assign_parts(int n)
{
    static const int usable = plat_usable_processor_count();
    return std::max(1, std::min({(int)KM_THREADS, usable, n / (int)KM_PAR_MIN}));
}

// One assignment of every observation to its nearest centre, refilling an
// empty group from the farthest member of the most spread group. The
// observations are split into consecutive parts assigned at once; the parts'
// sizes are summed and their spreads taken in order, so the farthest members
// are those of one walk in order. With want_sums the members are summed by
// group in row order, as the update would: the first part's in its own walk
// (its rows come first), the other parts' rows after them, once the
// assignment is complete, so the first part's rows are read once per pass.
int assign(kmeans_state* s, bool* changed, bool want_sums, group_sums* out)
{
    const kmeans_input* in = s->in;
    const int n = in->n, p = in->p, k = in->k;
    std::vector<int> size((size_t)k);
    std::vector<int> far((size_t)k);
    std::vector<double> spread((size_t)k);
    const bool l2 = in->code == CLU_L2 || in->code == CLU_L2SQUARED;
    std::vector<double> zt(l2 ? (size_t)k * p : 0);
    const int nparts = assign_parts(n);
    std::vector<assign_part> parts((size_t)nparts);
    out->summed = want_sums;
    for (;;) {
        if (out->summed) {
            out->sum.assign((size_t)k * p, 0.0);
            out->comp.assign((size_t)k * p, 0.0);
        }
        double* z = s->centres->data();
        // For L2 the centres are also kept variable-major, so the distances
        // to all centres are formed together (each in the same order of
        // terms as one at a time).
        if (l2)
            for (int i = 0; i < k; i++)
                for (int j = 0; j < p; j++) zt[(size_t)j * k + i] = z[(size_t)i * p + j];
        for (assign_part& a : parts) {
            a.size.assign((size_t)k, 0);
            a.far.assign((size_t)k, -1);
            a.spread.assign((size_t)k, -MISSING_DOT);
            a.changed = false;
            a.rc = 0;
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> th;
        for (int t = 1; t < nparts; t++) {
            const int lo = (int)((int64_t)n * t / nparts), hi = (int)((int64_t)n * (t + 1) / nparts);
            // A thread that cannot be started leaves its part to this one.
            try {
                th.emplace_back(assign_range, s, z, zt.data(), lo, hi, &parts[t], false, &stop, nullptr);
            } catch (...) {
                assign_range(s, z, zt.data(), lo, hi, &parts[t], true, &stop, nullptr);
            }
        }
        assign_range(s, z, zt.data(), 0, (int)((int64_t)n / nparts), &parts[0], true, &stop,
                     out->summed ? out : nullptr);
        for (std::thread& x : th) x.join();
        int rc = 0;
        *changed = false;
        std::fill(size.begin(), size.end(), 0);
        std::fill(far.begin(), far.end(), -1);
        std::fill(spread.begin(), spread.end(), -MISSING_DOT);
        for (const assign_part& a : parts) {
            if (a.rc && !rc) rc = a.rc;
            *changed = *changed || a.changed;
            for (int c = 0; c < k; c++) {
                size[c] += a.size[c];
                if (a.spread[c] > spread[c]) {
                    spread[c] = a.spread[c];
                    far[c] = a.far[c];
                }
            }
        }
        if (rc) return rc;
        out->size = size;
        int empty = -1;
        for (int c = 0; c < k && empty < 0; c++)
            if (size[c] == 0) empty = c;
        if (empty < 0) {
            if (out->summed) {
                const int* group = s->group->data();
                for (int r = (int)((int64_t)n / nparts); r < n; r++) {
                    const size_t c = (size_t)(group[r] - 1) * p;
                    add_row(out->sum.data() + c, out->comp.data() + c, in->x + (size_t)r * p, p,
                            s->binary_measure);
                }
            }
            return g_break.pending;
        }
        int donor = -1;
        double largest = -MISSING_DOT;
        for (int u = 0; u < k; u++) {
            if (size[u] < 2 || !(spread[u] > largest) || far[u] < 0) continue;
            if (same_values(in->x + (size_t)far[u] * p, z + (size_t)u * p, p)) continue;
            largest = spread[u];
            donor = u;
        }
        if (donor < 0) return clu_error("not enough unique observations", RC_SYNTAX);
        const double* m = in->x + (size_t)far[donor] * p;
        for (int j = 0; j < p; j++)
            z[(size_t)empty * p + j] = s->binary_measure ? (m[j] != 0 ? 1 : 0) : m[j];
        (*s->group)[far[donor]] = 0;
    }
}

// Group means from the compensated sums per group and variable (proportions
// of nonzero values for the binary measures), summed here in one pass over
// the rows when the assignment did not.
void update_means(kmeans_state* s, group_sums* g)
{
    const kmeans_input* in = s->in;
    const int n = in->n, p = in->p, k = in->k;
    if (!g->summed) {
        g->sum.assign((size_t)k * p, 0.0);
        g->comp.assign((size_t)k * p, 0.0);
        const int* group = s->group->data();
        for (int r = 0; r < n; r++) {
            const size_t c = (size_t)(group[r] - 1) * p;
            add_row(g->sum.data() + c, g->comp.data() + c, in->x + (size_t)r * p, p, s->binary_measure);
        }
    }
    for (int c = 0; c < k; c++)
        for (int v = 0; v < p; v++) {
            const size_t at = (size_t)c * p + v;
            (*s->centres)[at] = s->binary_measure ? g->sum[at] / g->size[c] : (g->comp[at] + g->sum[at]) / g->size[c];
        }
}

// Group medians: the middle value, or halfway between the two middle values;
// for the binary measures only whether the middle values are zero counts.
void update_medians(kmeans_state* s)
{
    const kmeans_input* in = s->in;
    const int n = in->n, p = in->p, k = in->k;
    std::vector<std::vector<double>> vals((size_t)k);
    for (int v = 0; v < p; v++) {
        for (auto& g : vals) g.clear();
        for (int r = 0; r < n; r++) {
            const double x = in->x[(size_t)r * p + v];
            vals[(*s->group)[r] - 1].push_back(s->binary_measure ? (x != 0 ? 1 : 0) : x);
        }
        for (int c = 0; c < k; c++) {
            std::vector<double>& g = vals[c];
            const size_t m = g.size(), hi = m / 2;
            std::nth_element(g.begin(), g.begin() + hi, g.end());
            const double a = g[hi];
            double med = a;
            if (m % 2 == 0) {
                const double b = *std::max_element(g.begin(), g.begin() + hi);
                med = b + (a - b) * 0.5;
            }
            (*s->centres)[(size_t)c * p + v] = med;
        }
    }
}

}  // namespace

double kmeans_distance(int code, const double* x, const double* z, int p, double larg,
                       const std::vector<double>& range, const std::vector<unsigned char>& binary)
{
    if (clu_is_binary(code)) return binary_distance(code, x, z, p);
    double s = 0;
    switch (code) {
    case CLU_L2:
    case CLU_L2SQUARED:
        for (int j = 0; j < p; j++) {
            const double d = x[j] - z[j];
            s += d * d;
        }
        return s;
    case CLU_L1:
        for (int j = 0; j < p; j++) s += std::fabs(x[j] - z[j]);
        return s;
    case CLU_LROOT:
    case CLU_LPOWER:
        for (int j = 0; j < p; j++) s += mathf_pow(std::fabs(x[j] - z[j]), larg);
        return s;
    case CLU_LINFINITY:
        s = -1;
        for (int j = 0; j < p; j++) s = std::max(s, std::fabs(x[j] - z[j]));
        return s;
    case CLU_CANBERRA:
        for (int j = 0; j < p; j++)
            if (x[j] != z[j]) s += std::fabs(x[j] - z[j]) / (std::fabs(x[j]) + std::fabs(z[j]));
        return s;
    case CLU_CORRELATION:
    case CLU_ANGLE: {
        double sx = 0, sz = 0, sxx = 0, szz = 0, sxz = 0;
        for (int j = 0; j < p; j++) {
            sx += x[j];
            sz += z[j];
            sxx += x[j] * x[j];
            szz += z[j] * z[j];
            sxz += x[j] * z[j];
        }
        if (code == CLU_ANGLE) {
            if (sxx == 0 || szz == 0) return 1;
            return 1 - sxz / std::sqrt(sxx * szz);
        }
        if (p * sxx == sx * sx || p * szz == sz * sz) return 1;
        return 1 - (sxz - sx * sz / p) / std::sqrt((sxx - sx * sx / p) * (szz - sz * sz / p));
    }
    default:  // Gower
        for (int j = 0; j < p; j++) {
            if (binary[j]) {
                if ((z[j] == 0 && x[j] == 1) || (z[j] != 0 && x[j] == 0)) s += 1;
            } else if (range[j] != 0) {
                s += std::fabs(z[j] - x[j]) / range[j];
            }
        }
        return s / p;
    }
}

int kmeans_run(const kmeans_input* in, std::vector<double>* centres, std::vector<int>* group)
{
    if (in->code < 1 || in->code > CLU_MEASURE_MAX) return RC_BAD_CODE;
    kmeans_state s{in, centres, group, {}, {}, clu_is_binary(in->code)};
    const int n = in->n, p = in->p;
    if (in->code == CLU_GOWER) {
        s.range.assign((size_t)p, 1.0);
        s.binary.assign((size_t)p, 1);
        for (int j = 0; j < p; j++) {
            double hi = -MISSING_DOT, lo = MISSING_DOT;
            for (int r = 0; r < n; r++) {
                const double v = in->x[(size_t)r * p + j];
                if (v != 0 && v != 1) s.binary[j] = 0;
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
            if (!s.binary[j]) s.range[j] = std::fabs(hi - lo);
        }
    }
    group->assign((size_t)n, 0);
    bool changed = true;
    group_sums sums;
    for (int pass = 1; pass <= in->iterate && changed; pass++) {
        if (int rc = poll_step()) return rc;
        if (int rc = assign(&s, &changed, !in->medians, &sums)) return rc;
        if (in->medians) update_medians(&s);
        else update_means(&s, &sums);
    }
    return g_break.pending;
}
