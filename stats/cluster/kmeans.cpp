// The partition engine of k-means and k-medians clustering.
#include "stats/cluster/kmeans.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/expr/mathf.h"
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

struct kmeans_state {
    const kmeans_input* in;
    std::vector<double>* centres;
    std::vector<int>* group;  // 0: no group yet
    std::vector<double> range;
    std::vector<unsigned char> binary;
    bool binary_measure;
};

// One assignment of every observation to its nearest centre, refilling an
// empty group from the farthest member of the most spread group.
int assign(kmeans_state* s, bool* changed)
{
    const kmeans_input* in = s->in;
    const int n = in->n, p = in->p, k = in->k;
    std::vector<int> size((size_t)k);
    std::vector<int> far((size_t)k);
    std::vector<double> spread((size_t)k);
    const bool l2 = in->code == CLU_L2 || in->code == CLU_L2SQUARED;
    std::vector<double> zt(l2 ? (size_t)k * p : 0), dk((size_t)k);
    for (;;) {
        std::fill(size.begin(), size.end(), 0);
        std::fill(far.begin(), far.end(), -1);
        std::fill(spread.begin(), spread.end(), -MISSING_DOT);
        *changed = false;
        double* z = s->centres->data();
        // For L2 the centres are also kept variable-major, so the distances
        // to all centres are formed together (each in the same order of
        // terms as one at a time).
        if (l2)
            for (int i = 0; i < k; i++)
                for (int j = 0; j < p; j++) zt[(size_t)j * k + i] = z[(size_t)i * p + j];
        for (int r = 0; r < n; r++) {
            if ((r & 1023) == 0)
                if (int rc = poll_step()) return rc;
            const double* x = in->x + (size_t)r * p;
            const int current = (*s->group)[r];
            if (l2) {
                l2_distances(x, zt.data(), p, k, dk.data());
            } else {
                for (int i = 0; i < k; i++)
                    dk[i] = kmeans_distance(in->code, x, z + (size_t)i * p, p, in->larg, s->range, s->binary);
            }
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
            // No centre below "." (extreme data): keep the observation where
            // it is, or put it with the first centre.
            if (choice < 0) choice = current > 0 ? current - 1 : 0;
            if (choice + 1 != current) {
                *changed = true;
                (*s->group)[r] = choice + 1;
            }
            size[choice]++;
            if (best > spread[choice]) {
                spread[choice] = best;
                far[choice] = r;
            }
        }
        int empty = -1;
        for (int c = 0; c < k && empty < 0; c++)
            if (size[c] == 0) empty = c;
        if (empty < 0) return g_break.pending;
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

// Group means with a compensated sum per group and variable (proportions of
// nonzero values for the binary measures), in one pass over the rows.
void update_means(kmeans_state* s)
{
    const kmeans_input* in = s->in;
    const int n = in->n, p = in->p, k = in->k;
    std::vector<double> sum((size_t)k * p, 0.0), comp((size_t)k * p, 0.0);
    std::vector<int> size((size_t)k, 0);
    for (int r = 0; r < n; r++) {
        const int c = (*s->group)[r] - 1;
        const double* xr = in->x + (size_t)r * p;
        double* sc = sum.data() + (size_t)c * p;
        double* cc = comp.data() + (size_t)c * p;
        for (int v = 0; v < p; v++) {
            const double x = s->binary_measure ? (xr[v] != 0 ? 1 : 0) : xr[v];
            const double t = sc[v] + x;
            cc[v] += std::fabs(sc[v]) >= std::fabs(x) ? (sc[v] - t) + x : (x - t) + sc[v];
            sc[v] = t;
        }
        size[c]++;
    }
    for (int c = 0; c < k; c++)
        for (int v = 0; v < p; v++) {
            const size_t at = (size_t)c * p + v;
            (*s->centres)[at] = s->binary_measure ? sum[at] / size[c] : (comp[at] + sum[at]) / size[c];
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
    for (int pass = 1; pass <= in->iterate && changed; pass++) {
        if (int rc = poll_step()) return rc;
        if (int rc = assign(&s, &changed)) return rc;
        if (in->medians) update_medians(&s);
        else update_means(&s);
    }
    return g_break.pending;
}
