// The four multivariate statistics against R's summary.manova
// (mv_stats_table.inc), the degrees of freedom and exactness rules on small
// hand-worked shapes, and the two matrices as the store keeps them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "stats/anova/mv_stats.h"

namespace {

#include "tests/unit/stats/mv_stats_table.inc"

void expect_rel(double got, double want, const char* what, int row)
{
    const double tol = 1e-9 * (std::fabs(want) > 1 ? std::fabs(want) : 1);
    EXPECT_NEAR(got, want, tol) << what << " of case " << row;
}

TEST(MvStats, FourStatisticsMatchR)
{
    int idx = 0;
    for (const auto& row : kMvStatsRows) {
        mv_result res;
        ASSERT_EQ(mv_stats_compute(row.eig, row.count, row.q, row.p, row.ve, &res), 0);
        for (int t = 0; t < MV_STAT_ROWS; t++) {
            const double* got = res.stat[t];
            expect_rel(got[MV_STATISTIC], row.r[t][0], "statistic", idx);
            expect_rel(got[MV_F], row.r[t][1], "F", idx);
            expect_rel(got[MV_DF1], row.r[t][2], "df1", idx);
            expect_rel(got[MV_DF2], row.r[t][3], "df2", idx);
            expect_rel(got[MV_PVALUE], row.r[t][4], "p-value", idx);
        }
        idx++;
    }
}

// Shapes worked by hand: degrees of freedom, parameters and exactness flags.
TEST(MvStats, DegreesOfFreedomAndExactness)
{
    struct shape {
        double q, p, ve, s, m, n;
        double df1[4], df2[4], exact[4];
    };
    const shape cases[] = {
        // one hypothesis df: every F is exact and the four agree
        {1, 3, 20, 1, 0.5, 8, {3, 3, 3, 3}, {18, 18, 18, 18}, {1, 1, 1, 1}},
        // p = q = 2: t = 2, Wilks exact; Pillai and Lawley differ from Wilks' df2
        {2, 2, 30, 2, -0.5, 13.5, {4, 4, 4, 2}, {58, 60, 56, 30}, {1, 0, 0, 0}},
        // p = q = 3: nothing exact, Roy an upper bound
        {3, 3, 30, 3, -0.5, 13, {9, 9, 9, 3}, {0, 90, 80, 30}, {0, 0, 0, 0}},
        // p = q = 1: t falls back to 1
        {1, 1, 10, 1, -0.5, 4, {1, 1, 1, 1}, {10, 10, 10, 10}, {1, 1, 1, 1}},
    };
    const double eig[3] = {0.8, 0.3, 0.1};
    for (const auto& c : cases) {
        mv_result res;
        ASSERT_EQ(mv_stats_compute(eig, (int)std::fmin(c.q, c.p), c.q, c.p, c.ve, &res), 0);
        EXPECT_EQ(res.s, c.s);
        EXPECT_EQ(res.m, c.m);
        EXPECT_EQ(res.n, c.n);
        for (int t = 0; t < 4; t++) {
            EXPECT_DOUBLE_EQ(res.stat[t][MV_DF1], c.df1[t]) << "q " << c.q << " p " << c.p << " row " << t;
            if (c.df2[t] != 0) EXPECT_DOUBLE_EQ(res.stat[t][MV_DF2], c.df2[t]) << "row " << t;
            EXPECT_EQ(res.stat[t][MV_EXACT], c.exact[t]) << "q " << c.q << " p " << c.p << " row " << t;
        }
    }
    // q = 1, p = 3, ve = 20 and a root of 0.5: all four F are 3.
    const double half = 0.5;
    mv_result res;
    ASSERT_EQ(mv_stats_compute(&half, 1, 1, 3, 20, &res), 0);
    for (int t = 0; t < 4; t++) EXPECT_NEAR(res.stat[t][MV_F], 3, 1e-12) << "row " << t;
}

TEST(MvStats, NoEigenvaluesInTheSumsAndDegenerateInputs)
{
    // count 0: the sums keep their starting values, Roy keeps the root.
    const double root = 1.7;
    mv_result res;
    ASSERT_EQ(mv_stats_compute(&root, 0, 2, 2, 20, &res), 0);
    EXPECT_EQ(res.stat[MV_WILKS][MV_STATISTIC], 1);
    EXPECT_EQ(res.stat[MV_PILLAI][MV_STATISTIC], 0);
    EXPECT_EQ(res.stat[MV_LAWLEY][MV_STATISTIC], 0);
    EXPECT_EQ(res.stat[MV_ROY][MV_STATISTIC], 1.7);
    EXPECT_EQ(res.stat[MV_WILKS][MV_F], 0);
    EXPECT_EQ(res.stat[MV_WILKS][MV_PVALUE], 1);

    // Too few error df: Wilks' df2 is 0 and Lawley's negative; their
    // p-values are missing, never a number.
    const double big[2] = {3, 1};
    ASSERT_EQ(mv_stats_compute(big, 2, 2, 2, 1, &res), 0);
    EXPECT_EQ(res.stat[MV_WILKS][MV_DF2], 0);
    EXPECT_LT(res.stat[MV_LAWLEY][MV_DF2], 0);
    EXPECT_TRUE(is_missing(res.stat[MV_WILKS][MV_PVALUE]));
    EXPECT_TRUE(is_missing(res.stat[MV_LAWLEY][MV_PVALUE]));
    // A root so large that Pillai's trace reaches s: F divides by zero and
    // is stored as missing, with a missing p-value.
    const double huge[1] = {1e300};
    ASSERT_EQ(mv_stats_compute(huge, 1, 1, 1, 10, &res), 0);
    EXPECT_TRUE(is_missing(res.stat[MV_PILLAI][MV_F]));
    EXPECT_TRUE(is_missing(res.stat[MV_PILLAI][MV_PVALUE]));
}

double stored(const char* name, int r, int c)
{
    matrix_handle h;
    mat_cur_kind = NK_R_MATRIX;
    if (!mat_lookup(name, &h)) return -999;
    return mat_get(&h, r, c);
}

TEST(MvStats, MatricesInTheNamespaceWithTheirNames)
{
    const double zero = 0;
    mat_drop_kind(NK_R_MATRIX, "stat");
    mat_drop_kind(NK_R_MATRIX, "aux");
    EXPECT_EQ(manova_stats(NK_R_MATRIX, "stat", "aux", &zero, 1, 1, 2, 10), RC_INTERNAL_MV_NO_ROOT);
    matrix_handle h;
    mat_cur_kind = NK_R_MATRIX;
    EXPECT_EQ(mat_lookup("stat", &h), nullptr);
    EXPECT_EQ(mat_lookup("aux", &h), nullptr);

    const double eig[2] = {0.9, 0.2};
    ASSERT_EQ(manova_stats(NK_R_MATRIX, "stat", "aux", eig, 2, 2, 2, 30), 0);
    EXPECT_EQ(mat_cur_kind, NK_EST_RESULT);
    mat_cur_kind = NK_R_MATRIX;
    ASSERT_NE(mat_lookup("stat", &h), nullptr);
    EXPECT_EQ(h.rows, 4);
    EXPECT_EQ(h.cols, 6);
    const char* rows[] = {"Wilks", "Pillai", "Lawley", "Roy"};
    const char* cols[] = {"statistic", "F", "df1", "df2", "pvalue", "exact"};
    char text[64];
    for (int i = 0; i < 4; i++) {
        mat_names_text("stat", NK_R_MATRIX, MAT_ROWS, i, 0, text, sizeof text);
        EXPECT_STREQ(text, rows[i]);
    }
    for (int j = 0; j < 6; j++) {
        mat_names_text("stat", NK_R_MATRIX, MAT_COLS, j, 0, text, sizeof text);
        EXPECT_STREQ(text, cols[j]);
    }
    EXPECT_NEAR(stored("stat", MV_WILKS, MV_STATISTIC), 1 / 1.9 / 1.2, 1e-15);
    EXPECT_EQ(stored("aux", 0, 0), 2);
    EXPECT_EQ(stored("aux", 1, 0), -0.5);
    EXPECT_EQ(stored("aux", 2, 0), 13.5);
    mat_names_text("aux", NK_R_MATRIX, MAT_COLS, 0, 0, text, sizeof text);
    EXPECT_STREQ(text, "value");

    // A second call replaces both matrices.
    const double other[1] = {0.4};
    ASSERT_EQ(manova_stats(NK_R_MATRIX, "stat", "aux", other, 1, 1, 3, 20), 0);
    EXPECT_EQ(stored("stat", MV_ROY, MV_STATISTIC), 0.4);
    EXPECT_EQ(stored("aux", 0, 0), 1);
    EXPECT_EQ(mat_names_count("stat", NK_R_MATRIX, MAT_ROWS), 4);
    mat_drop_kind(NK_R_MATRIX, "stat");
    mat_drop_kind(NK_R_MATRIX, "aux");
}

}  // namespace
