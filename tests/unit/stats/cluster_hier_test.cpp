// Single linkage in pointer representation against the agglomeration over
// the full triangle, and the pointer representation of small cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "stats/cluster/hier.h"
#include "stats/cluster/measure.h"
#include "stats/cluster/slink.h"

namespace {

std::vector<double> sorted_heights(std::vector<double> h)
{
    h.pop_back();  // the last position has no join
    std::sort(h.begin(), h.end());
    return h;
}

TEST(ClusterSlink, PointerRepresentationOfSmallCases)
{
    const double line[] = {0, 1, 3};
    clu_slink r;
    ASSERT_EQ(clu_slink_run(line, 3, 1, CLU_L1, 0, &r), 0);
    EXPECT_EQ(r.pi, (std::vector<int>{2, 3, 3}));
    EXPECT_EQ(r.lambda, (std::vector<double>{1, 2, MISSING_DOT}));
    EXPECT_EQ(r.order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.height, (std::vector<double>{1, 2, MISSING_DOT}));

    // Three items at equal distances: the queue takes 2 before 1.
    const double corners[] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ASSERT_EQ(clu_slink_run(corners, 3, 3, CLU_L1, 0, &r), 0);
    EXPECT_EQ(r.pi, (std::vector<int>{3, 3, 3}));
    EXPECT_EQ(r.lambda, (std::vector<double>{2, 2, MISSING_DOT}));
    EXPECT_EQ(r.order, (std::vector<int>{1, 2, 3}));

    const double one[] = {4};
    ASSERT_EQ(clu_slink_run(one, 1, 1, CLU_L2, 0, &r), 0);
    EXPECT_EQ(r.pi, std::vector<int>{1});
    EXPECT_EQ(r.order, std::vector<int>{1});
    EXPECT_EQ(r.height, std::vector<double>{MISSING_DOT});
}

// Deterministic data: continuous columns and 0/1 columns.
std::vector<double> make_data(int n, int p, bool binary)
{
    std::vector<double> x((size_t)n * p);
    unsigned s = 12345;
    for (double& v : x) {
        s = s * 1103515245u + 12345u;
        const double u = ((s >> 8) & 0xffff) / 65536.0;
        v = binary ? (u < 0.4 ? 1 : 0) : std::floor(u * 1000) / 8;
    }
    return x;
}

TEST(ClusterSlink, SameHeightsAsTheAgglomeration)
{
    struct { int code; bool binary; double larg; } cases[] = {
        {CLU_L2, false, 0},       {CLU_L2SQUARED, false, 0}, {CLU_L1, false, 0},
        {CLU_LROOT, false, 3},    {CLU_CANBERRA, false, 0},  {CLU_CORRELATION, false, 0},
        {CLU_GOWER, false, 0},    {CLU_JACCARD, true, 0},    {CLU_KULCZYNSKI, true, 0},
        {CLU_HAMANN, true, 0},    {CLU_ANDERBERG, true, 0},  {CLU_LINFINITY, false, 0},
    };
    const int n = 60, p = 5;
    for (const auto& c : cases) {
        const std::vector<double> x = make_data(n, p, c.binary);
        clu_slink r;
        ASSERT_EQ(clu_slink_run(x.data(), n, p, c.code, c.larg, &r), 0) << c.code;
        EXPECT_EQ(r.order.back(), n) << "the last leaf is n";
        std::vector<double> tri((size_t)clu_tri_size(n));
        ASSERT_EQ(clu_matrix_fill(x.data(), n, p, c.code, c.larg, tri.data()), 0);
        clu_dendrogram d;
        ASSERT_EQ(clu_agglomerate(tri.data(), n, CLU_LINK_SINGLE, &d), 0);
        EXPECT_EQ(d.order.front(), 1) << "the agglomeration's order starts with 1";
        std::vector<double> a = sorted_heights(d.height), b = sorted_heights(r.height);
        if (clu_is_similarity(c.code))
            for (double& v : a) v = 1 - v;  // the triangle holds 1 - s
        std::sort(a.begin(), a.end());
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); i++)
            EXPECT_NEAR(a[i], b[i], 1e-12 * (1 + std::fabs(a[i]))) << "code " << c.code << ", height " << i;
        // The heights along the order are the lambdas of 1..n-1.
        std::vector<double> lam(r.lambda.begin(), r.lambda.end() - 1);
        std::sort(lam.begin(), lam.end());
        EXPECT_EQ(lam, b) << c.code;
        if (c.code == CLU_KULCZYNSKI)
            for (double h : b) EXPECT_TRUE(h >= 0 && h <= 1);
    }
}

// The agglomeration as a full scan of every active pair at each merge: the
// smallest dissimilarity, then the smallest i, then the smallest j. Returns
// the merges in order (i, j, height).
struct merge { int i, j; double h; };
std::vector<merge> full_scan(std::vector<double> tri, int n, int linkage)
{
    std::vector<int> size((size_t)n + 1, 1);
    std::vector<merge> out;
    auto at = [&](int a, int b) -> double& { return tri[a > b ? clu_tri(a, b) : clu_tri(b, a)]; };
    for (int step = 1; step < n; step++) {
        double best = MISSING_DOT;
        int bi = 0, bj = 0;
        for (int i = 2; i <= n; i++)
            for (int j = 1; j < i; j++)
                if (size[i] && size[j] && at(i, j) < best) {
                    best = at(i, j);
                    bi = i;
                    bj = j;
                }
        out.push_back({bi, bj, best});
        const double ni = size[bi], nj = size[bj], dij = at(bi, bj);
        for (int k = 1; k <= n; k++) {
            if (k == bi || k == bj || !size[k]) continue;
            const double djk = at(bj, k), dik = at(bi, k), nk = size[k];
            double v;
            switch (linkage) {
            case CLU_LINK_AVERAGE: v = nj / (ni + nj) * djk + ni / (ni + nj) * dik; break;
            case CLU_LINK_COMPLETE: v = std::max(djk, dik); break;
            case CLU_LINK_SINGLE: v = std::min(djk, dik); break;
            case CLU_LINK_MEDIAN: v = 0.5 * djk + 0.5 * dik - 0.25 * dij; break;
            case CLU_LINK_WAVERAGE: v = 0.5 * djk + 0.5 * dik; break;
            case CLU_LINK_CENTROID: {
                const double wj = nj / (ni + nj), wi = ni / (ni + nj);
                v = wj * djk + wi * dik - wi * wj * dij;
                break;
            }
            default: v = ((nk + nj) * djk + (nk + ni) * dik - nk * dij) / (ni + nj + nk);
            }
            at(bj, k) = v;
        }
        size[bj] += size[bi];
        size[bi] = 0;
    }
    return out;
}

TEST(ClusterHier, SameMergesAsAFullScan)
{
    // Small integer coordinates give many equal distances, so the tie rule is
    // exercised; the merge heights in order must match exactly.
    const int n = 40, p = 2;
    std::vector<double> x((size_t)n * p);
    unsigned s = 777;
    for (double& v : x) {
        s = s * 1103515245u + 12345u;
        v = (double)((s >> 10) % 6);
    }
    for (int code : {CLU_L1, CLU_L2SQUARED})
        for (int linkage = CLU_LINK_AVERAGE; linkage <= CLU_LINK_WARDS; linkage++) {
            std::vector<double> tri((size_t)clu_tri_size(n));
            ASSERT_EQ(clu_matrix_fill(x.data(), n, p, code, 0, tri.data()), 0);
            const std::vector<merge> want = full_scan(tri, n, linkage);
            clu_dendrogram d;
            ASSERT_EQ(clu_agglomerate(tri.data(), n, linkage, &d), 0);
            // The dendrogram records each merge's height and number at the
            // join it made; by merge number they give the merges in order.
            std::vector<double> got((size_t)n - 1, -1);
            for (int q = 0; q + 1 < n; q++) got[d.step[q] - 1] = d.height[q];
            for (int q = 0; q + 1 < n; q++)
                EXPECT_EQ(got[q], want[q].h) << "code " << code << ", linkage " << linkage << ", merge " << q + 1;
        }
}

TEST(ClusterHier, TiesAndReversal)
{
    // D(2,1) = D(3,1) = D(3,2): 2 and 1 merge first.
    std::vector<double> tri = {0, 1, 1, 1};
    clu_dendrogram d;
    ASSERT_EQ(clu_agglomerate(tri.data(), 3, CLU_LINK_COMPLETE, &d), 0);
    EXPECT_EQ(d.order, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(d.reversal);
    // Centroid: the second merge is lower than the first.
    tri = {0, 1, 1.1, 1.1};
    ASSERT_EQ(clu_agglomerate(tri.data(), 3, CLU_LINK_CENTROID, &d), 0);
    EXPECT_TRUE(d.reversal);
    EXPECT_EQ(d.step, (std::vector<int>{1, 2, 0}));
    tri = {0, 1, 1, 1};
    EXPECT_EQ(clu_agglomerate(tri.data(), 3, 8, &d), 9400);
}

}  // namespace
