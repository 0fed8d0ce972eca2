// Hypothesis SSCP matrices and the eigenvalues of E^-1 H against R's
// summary.manova (mv_sscp_table.inc), dependent contrast rows, the
// Cholesky route on its own, and collinear responses.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/mv_sscp.h"

namespace {

#include "tests/unit/stats/mv_sscp_table.inc"

std::vector<double> work_array()
{
    return std::vector<double>((size_t)g_set.matsize * g_set.matsize, 0.0);
}

// Contrast rows picking the non-constant coefficients (treatment coding).
std::vector<double> term_rows(int k)
{
    std::vector<double> L((size_t)(k - 1) * k, 0.0);
    for (int i = 0; i < k - 1; i++) L[(size_t)i * k + i + 1] = 1;
    return L;
}

void expect_close(double got, double want, double scale, const char* what, int idx)
{
    EXPECT_NEAR(got, want, 1e-9 * scale) << what << " of case " << idx;
}

TEST(MvSscp, HypothesisAndEigenvaluesMatchR)
{
    std::vector<double> work = work_array();
    int idx = 0;
    for (const auto& row : kMvSscpRows) {
        const int k = row.k, p = row.p;
        const std::vector<double> L = term_rows(k);
        std::vector<double> H;
        int q = 0;
        std::vector<int> dropped;
        ASSERT_EQ(mv_hypothesis_sscp(L.data(), k - 1, k, row.B, p, row.xpxinv, &H, &q, &dropped, work.data()), 0);
        EXPECT_EQ(q, k - 1);
        EXPECT_TRUE(dropped.empty());
        std::vector<double> E(row.E, row.E + p * p);
        int d = p;
        if (row.t) {
            // ytransform: A H A' and A E A'.
            d = row.t;
            std::vector<double> AH((size_t)d * d), AE((size_t)d * d);
            ASSERT_EQ(manova_axat(row.A, d, p, p, H.data(), p, AH.data(), d), 0);
            ASSERT_EQ(manova_axat(row.A, d, p, p, E.data(), p, AE.data(), d), 0);
            H = AH;
            E = AE;
        }
        double scale = 0;
        for (int i = 0; i < d * d; i++) scale = std::fmax(scale, std::fabs(row.H[i]));
        for (int i = 0; i < d * d; i++) expect_close(H[(size_t)i], row.H[i], scale, "H", idx);
        std::vector<double> eig((size_t)d);
        int count = 0, rank = 0;
        ASSERT_EQ(mv_sscp_eigen(E.data(), H.data(), d, q, eig.data(), &count, &rank, work.data(),
                                RC_INTERNAL_MV_EIGEN), 0);
        EXPECT_EQ(rank, d);
        EXPECT_EQ(count, std::min(q, d));
        for (int i = 0; i < count; i++) expect_close(eig[(size_t)i], row.eig[i], std::fmax(1, row.eig[0]), "eigenvalue", idx);
        idx++;
    }
}

TEST(MvSscp, DependentContrastRowsAreDropped)
{
    const auto& row = kMvSscpRows[1];  // k = 4, p = 3
    const int k = row.k, p = row.p;
    std::vector<double> work = work_array();
    std::vector<double> base, H;
    int q = 0;
    ASSERT_EQ(mv_hypothesis_sscp(term_rows(k).data(), k - 1, k, row.B, p, row.xpxinv, &base, &q, nullptr, work.data()), 0);
    // Rows c1, c1 + c2 (again as the sum of rows 1 and 3), c2, c3: the second
    // and third together repeat what the first adds, so one row drops.
    std::vector<double> L = {0, 1, 0, 0,  0, 1, 1, 0,  0, 0, 1, 0,  0, 0, 0, 1};
    std::vector<int> dropped;
    ASSERT_EQ(mv_hypothesis_sscp(L.data(), 4, k, row.B, p, row.xpxinv, &H, &q, &dropped, work.data()), 0);
    EXPECT_EQ(q, 3);
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_EQ(dropped[0], 2);
    for (int i = 0; i < p * p; i++) EXPECT_NEAR(H[(size_t)i], base[(size_t)i], 1e-9 * std::fabs(base[0]));
    // No nonzero row: q is 0 and H stays zero.
    std::vector<double> zero((size_t)2 * k, 0.0);
    ASSERT_EQ(mv_hypothesis_sscp(zero.data(), 2, k, row.B, p, row.xpxinv, &H, &q, &dropped, work.data()), 0);
    EXPECT_EQ(q, 0);
    EXPECT_EQ(dropped.size(), 2u);
}

TEST(MvSscp, OverallRowsKeepTheNonzeroRowsInOrder)
{
    const double basis[] = {0, 0, 0,  1, 0, -1,  0, 0, 0,  0, 2, 0,  0, 0, 0};
    std::vector<double> L;
    ASSERT_EQ(mv_overall_rows(basis, 5, 3, &L), 2);
    EXPECT_EQ(L, (std::vector<double>{1, 0, -1, 0, 2, 0}));
    const double zeros[6] = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(mv_overall_rows(zeros, 2, 3, &L), 0);
    EXPECT_TRUE(L.empty());
}

TEST(MvSscp, CholeskyInverseAndWhitening)
{
    const int ms = g_set.matsize;
    std::vector<double> w = work_array();
    const double S[9] = {4, 2, -2, 2, 10, 1, -2, 1, 6};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) w[(size_t)i * ms + j] = S[i * 3 + j];
    ASSERT_EQ(manova_cholesky(w.data(), 3, ms), 0);
    // C C' gives S back; the upper triangle is cleared.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double s = 0;
            for (int l = 0; l < 3; l++) s += w[(size_t)i * ms + l] * w[(size_t)j * ms + l];
            EXPECT_NEAR(s, S[i * 3 + j], 1e-12);
            if (j > i) EXPECT_EQ(w[(size_t)i * ms + j], 0.0);
        }
    std::vector<double> C(w.begin(), w.begin() + 3 * ms);
    ASSERT_EQ(manova_trinv(w.data(), 3, ms), 0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j <= i; j++) {
            double s = 0;
            for (int l = j; l <= i; l++) s += w[(size_t)i * ms + l] * C[(size_t)l * ms + j];
            EXPECT_NEAR(s, i == j ? 1 : 0, 1e-12);
        }
    // Whitening S itself gives the identity.
    ASSERT_EQ(manova_whiten(w.data(), 3, ms, S, 3), 0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_NEAR(w[(size_t)i * ms + j], i == j ? 1 : 0, 1e-12);
}

TEST(MvSscp, CollinearResponsesAndZeroHypothesis)
{
    std::vector<double> work = work_array();
    // y2 = 2 y1: E and H both lie along (1, 2).
    const double E[4] = {1, 2, 2, 4}, H[4] = {3, 6, 6, 12};
    double eig[2];
    int count = -1, rank = -1;
    EXPECT_EQ(mv_sscp_eigen(E, H, 2, 1, eig, &count, &rank, work.data(), RC_INTERNAL_MV_EIGEN), RC_NOT_POSDEF);
    EXPECT_EQ(rank, 1);
    EXPECT_EQ(count, 0);
    // A zero hypothesis: every root is 0, none counts.
    const double E2[4] = {2, 0.5, 0.5, 1}, H0[4] = {0, 0, 0, 0};
    ASSERT_EQ(mv_sscp_eigen(E2, H0, 2, 2, eig, &count, &rank, work.data(), RC_INTERNAL_MV_EIGEN), 0);
    EXPECT_EQ(rank, 2);
    EXPECT_EQ(count, 0);
    EXPECT_NEAR(eig[0], 0, 1e-15);
}

}  // namespace
