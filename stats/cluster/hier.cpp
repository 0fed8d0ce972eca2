// Hierarchical agglomeration. Each row i of the triangle keeps its nearest
// active neighbour j < i (smallest j among equals), so a merge rescans only
// the rows it touches; the pair chosen is the one a full scan in (i, j) order
// would choose: the smallest dissimilarity, then the smallest i, then j.
#include "stats/cluster/hier.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "stats/cluster/compare.h"
#include "stats/cluster/measure.h"

namespace {

enum { RC_BAD_CODE = 9385, RC_BAD_LINKAGE = 9400 };

}  // namespace

// Gower between observations for the cluster commands: a variable is binary
// unless a nonmissing value other than 0 and 1 occurs; other variables are
// scaled by max - min over the sample, missing values included; every
// variable counts in the divisor p.
void clu_gower_tables(const double* x, int n, int p, clu_gower* g)
{
    g->binary.assign((size_t)p + 1, 1);
    g->hi.assign((size_t)p + 1, 1.0);
    g->lo.assign((size_t)p + 1, 0.0);
    for (int t = 0; t < p; t++) {
        for (int k = 0; k < n; k++) {
            const double v = x[(size_t)k * p + t];
            if (v != 0 && v != 1 && v < MISSING_DOT) {
                g->binary[t] = 0;
                break;
            }
        }
        if (g->binary[t]) continue;
        g->hi[t] = -MISSING_DOT;
        g->lo[t] = MISSING_DOT;
        for (int k = 0; k < n; k++) {
            const double v = x[(size_t)k * p + t];
            if (v > g->hi[t]) g->hi[t] = v;
            if (v < g->lo[t]) g->lo[t] = v;
        }
    }
}

double clu_pair_dissim(int code, const double* xi, const double* xj, int p, double larg,
                       const clu_gower* g, bool root)
{
    if (code == CLU_GOWER) {
        double sum = 0;
        for (int t = 0; t < p; t++) {
            if (g->binary[t]) {
                if ((xi[t] == 0 && xj[t] == 1) || (xi[t] != 0 && xj[t] == 0)) sum += 1;
            } else if (g->hi[t] != g->lo[t]) {
                sum += std::fabs(xi[t] - xj[t]) / (g->hi[t] - g->lo[t]);
            }
        }
        return sum / p;
    }
    if (!root && code == CLU_L2) code = CLU_L2SQUARED;
    if (!root && code == CLU_LROOT) code = CLU_LPOWER;
    const double v = clu_row_measure(code, xi, xj, p, false, false, larg);
    return clu_is_similarity(code) ? 1 - v : v;
}

namespace {

double linkage_update(int linkage, double djk, double dik, double dij, double ni, double nj, double nk)
{
    switch (linkage) {
    case CLU_LINK_AVERAGE: {
        const double wj = nj / (ni + nj), wi = ni / (ni + nj);
        return wj * djk + wi * dik;
    }
    case CLU_LINK_COMPLETE: return djk > dik ? djk : dik;
    case CLU_LINK_SINGLE: return djk < dik ? djk : dik;
    case CLU_LINK_MEDIAN: return 0.5 * djk + 0.5 * dik - 0.25 * dij;
    case CLU_LINK_WAVERAGE: return 0.5 * djk + 0.5 * dik;
    case CLU_LINK_CENTROID: {
        const double wj = nj / (ni + nj), wi = ni / (ni + nj);
        return wj * djk + wi * dik - wi * wj * dij;
    }
    default:  // Ward's
        return ((nk + nj) * djk + (nk + ni) * dik - nk * dij) / (ni + nj + nk);
    }
}

// The nearest active j < i of row i: its dissimilarity (or "." when none is
// below ".") and index (0 when none).
void row_nearest(const double* tri, const std::vector<int>& size, int i, double* best, int* at)
{
    *best = MISSING_DOT;
    *at = 0;
    const double* row = tri + clu_tri(i, 1);
    for (int j = 1; j < i; j++)
        if (size[j] && row[j - 1] < *best) {
            *best = row[j - 1];
            *at = j;
        }
}

}  // namespace

int clu_matrix_fill(const double* x, int n, int p, int code, double larg, double* tri)
{
    if (code < 1 || code > CLU_MEASURE_MAX) return RC_BAD_CODE;
    if (code == CLU_L2 || code == CLU_L2SQUARED) {
        // The common case in one tight loop; the same values as the general path.
        for (int i = 2; i <= n; i++) {
            if (int rc = poll_step()) return rc;
            const double* xi = x + (size_t)(i - 1) * p;
            double* row = tri + clu_tri(i, 1);
            for (int j = 1; j < i; j++) {
                const double* xj = x + (size_t)(j - 1) * p;
                double s = 0;
                for (int t = 0; t < p; t++) {
                    const double d = xi[t] - xj[t];
                    const double sq = d * d;
                    s += sq < MISSING_DOT ? sq : MISSING_DOT;
                }
                row[j - 1] = code == CLU_L2 ? std::sqrt(s) : s;
            }
        }
        return 0;
    }
    clu_gower g;
    if (code == CLU_GOWER) clu_gower_tables(x, n, p, &g);
    for (int i = 2; i <= n; i++) {
        const double* xi = x + (size_t)(i - 1) * p;
        for (int j = 1; j < i; j++) {
            if (int rc = poll_step_inner()) return rc;
            tri[clu_tri(i, j)] = clu_pair_dissim(code, xi, x + (size_t)(j - 1) * p, p, larg, &g, true);
        }
    }
    return 0;
}

int clu_agglomerate(double* tri, int n, int linkage, clu_dendrogram* out)
{
    if (linkage < CLU_LINK_AVERAGE || linkage > CLU_LINK_WARDS) return n > 1 ? RC_BAD_LINKAGE : 0;
    std::vector<int> size((size_t)n + 1, 1);
    std::vector<int> leaf((size_t)n + 1), start((size_t)n + 1), step_at((size_t)n + 1, 0);
    std::vector<double> h((size_t)n + 1, MISSING_DOT);
    for (int k = 1; k <= n; k++) leaf[k] = start[k] = k;
    std::vector<double> nn((size_t)n + 1, MISSING_DOT);
    std::vector<int> nn_at((size_t)n + 1, 0);
    for (int i = 2; i <= n; i++) {
        if (int rc = poll_step()) return rc;
        row_nearest(tri, size, i, &nn[i], &nn_at[i]);
    }
    std::vector<int> buf_leaf, buf_step;
    std::vector<double> buf_h;
    std::vector<int> active((size_t)n);  // the active clusters, ascending
    for (int k = 1; k <= n; k++) active[k - 1] = k;
    double previous = -MISSING_DOT;
    out->reversal = false;
    for (int step = 1; step < n; step++) {
        if (int rc = poll_step()) return rc;
        double best = MISSING_DOT;
        int bi = 0, bj = 0;
        for (int i : active)
            if (i > 1 && nn[i] < best) {
                best = nn[i];
                bi = i;
                bj = nn_at[i];
            }
        if (!bi) return clu_error("matrix has missing values", RC_MATRIX_MISSING);
        if (best < previous) out->reversal = true;
        previous = best;

        // Record the join at i*'s block and move that block behind j*'s.
        const int pos_i = start[bi], pos_j = start[bj], m = size[bi];
        h[pos_i] = best;
        step_at[pos_i] = step;
        const int end_j = pos_j + size[bj];
        if (end_j != pos_i) {
            buf_leaf.assign(leaf.begin() + pos_i, leaf.begin() + pos_i + m);
            buf_h.assign(h.begin() + pos_i, h.begin() + pos_i + m);
            buf_step.assign(step_at.begin() + pos_i, step_at.begin() + pos_i + m);
            for (int p = pos_i - 1; p >= end_j; p--) {
                leaf[p + m] = leaf[p];
                h[p + m] = h[p];
                step_at[p + m] = step_at[p];
                if (size[leaf[p + m]]) start[leaf[p + m]] = p + m;
            }
            for (int q = 0; q < m; q++) {
                leaf[end_j + q] = buf_leaf[q];
                h[end_j + q] = buf_h[q];
                step_at[end_j + q] = buf_step[q];
            }
        }

        // Dissimilarities of the merged cluster, kept under j*. Only active
        // clusters are updated: the others are never read again.
        const double dij = tri[clu_tri(bi, bj)];
        const double ni = size[bi], nj = size[bj];
        const size_t na = active.size();
        for (size_t a = 0; a < na; a++) {
            const int k = active[a];
            if (a + 8 < na) {
                const int kp = active[a + 8];
                __builtin_prefetch(&tri[kp > bj ? clu_tri(kp, bj) : clu_tri(bj, kp)]);
                __builtin_prefetch(&tri[kp > bi ? clu_tri(kp, bi) : clu_tri(bi, kp)]);
            }
            if (k == bi || k == bj) continue;
            double& djk = tri[k > bj ? clu_tri(k, bj) : clu_tri(bj, k)];
            const double dik = tri[k > bi ? clu_tri(k, bi) : clu_tri(bi, k)];
            djk = linkage_update(linkage, djk, dik, dij, ni, nj, size[k]);
        }
        size[bj] += size[bi];
        size[bi] = 0;
        active.erase(std::lower_bound(active.begin(), active.end(), bi));

        // Nearest neighbours of the rows the merge touched.
        row_nearest(tri, size, bj, &nn[bj], &nn_at[bj]);
        for (auto it = std::upper_bound(active.begin(), active.end(), bj); it != active.end(); ++it) {
            const int k = *it;
            const double d = tri[clu_tri(k, bj)];
            if (nn_at[k] == bi || nn_at[k] == bj) {
                // The nearest entry changed or went: the new one still wins
                // when it is not above the old minimum (no smaller index held
                // that minimum); otherwise the row is scanned again.
                if (d <= nn[k]) {
                    nn[k] = d;
                    nn_at[k] = bj;
                } else {
                    row_nearest(tri, size, k, &nn[k], &nn_at[k]);
                }
                continue;
            }
            if (d < nn[k] || (d == nn[k] && bj < nn_at[k])) {
                nn[k] = d;
                nn_at[k] = bj;
            }
        }
    }

    out->order.assign(leaf.begin() + 1, leaf.end());
    out->height.assign((size_t)n, MISSING_DOT);
    out->step.assign((size_t)n, 0);
    for (int p = 1; p < n; p++) {
        out->height[p - 1] = h[p + 1];
        out->step[p - 1] = step_at[p + 1];
    }
    return 0;
}
