// Standard e() posting: the ML statistics in their cases, the Wald
// replacement, the weight description, the score-variable list, the legacy
// _result() values and the "s2" variance row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/expr/expr.h"
#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

// In the rows below, M in the stat column means the caller supplies no statistic, and in the ll_0
// column that there is no ll_0 to compare with.
const double M = MISSING_DOT;

class EstPost : public MatrixTest {
protected:
    // e(name): "absent", the macro's text in quotes, or the number by %g ("." for missing).
    static std::string e(const char* name)
    {
        // The lookup leaves its hit where res_found_as_number and res_found_as_text read it, so no
        // other lookup may come in between.
        switch (res_lookup_by_type(RES_TYPE_E, name)) {
        case RES_FOUND_SCALAR: {
            double v = res_found_as_number();
            if (v >= MISSING_DOT) return ".";
            char b[40];
            snprintf(b, sizeof b, "%g", v);
            return b;
        }
        case RES_FOUND_MACRO: {
            char b[200];
            res_found_as_text(b, sizeof b);
            return "\"" + std::string(b) + "\"";
        }
        default: return "absent";
        }
    }
};

// The likelihood-ratio figure is 2*(ll - ll_0), here 2*(-15 + 20) = 10, and r2_p is 1 - ll/ll_0 =
// 1 - 15/20 = 0.25. A df_r of 0 or more moves the statistic from e(chi2) to e(F) without dividing
// it by df_m. With wald set, a missing stat is posted as missing and does not fall back to the
// ratio.
TEST_F(EstPost, MlStatisticsByCase)
{
    struct row {
        const char* name;
        int version;       // version in force x 100
        int df_r;          // -1 none
        int converged;     // maximizer state
        double ll_0, ll, stat;
        int wald;
        const char* want;  // e(F) e(chi2) e(chi2type) e(r2_p) e(converged) e(ll_0) e(df_r)
    };
    // Maximizer states 1, 2 and 4 post e(converged) as 1, states 0 and 3 as 0, and version 11.2
    // posts none. With ll_0 = 0 the ratio is still 2*(-15 - 0) = -30, but r2_p would divide by
    // zero and stays absent.
    const row rows[] = {
        {"lr", 1200, -1, 1, -20, -15, M, 0, "absent 10 \"LR\" 0.25 1 -20 absent"},
        {"wald", 1200, -1, 2, -20, -15, 7.5, 1, "absent 7.5 \"Wald\" 0.25 1 -20 absent"},
        {"wald missing stat", 1200, -1, 0, -20, -15, M, 1, "absent . \"Wald\" 0.25 0 -20 absent"},
        {"df_r, no stat: F is LR", 1200, 30, 3, -20, -15, M, 0, "10 absent \"LR\" 0.25 0 -20 30"},
        {"df_r with stat", 1200, 30, 4, -20, -15, 4.5, 0, "4.5 absent \"LR\" 0.25 1 -20 30"},
        {"no ll_0", 1200, -1, 1, M, -15, M, 0, "absent absent \"LR\" absent 1 absent absent"},
        {"ll_0 zero", 1200, -1, 1, 0, -15, M, 0, "absent -30 \"LR\" absent 1 0 absent"},
        {"version 11.2", 1120, -1, 1, -20, -15, M, 0, "absent 10 \"LR\" 0.25 absent -20 absent"},
    };
    for (const row& r : rows) {
        // Clearing first matters because a result left by the previous row would hide one that
        // should be absent.
        res_clear_e();
        kern_version = r.version;
        est_post_ml_stats(&g_parse, 74, 3, r.df_r, 0, r.converged, r.ll_0, r.ll, r.stat, r.wald);
        std::string got;
        // The order of these names must match the order of the words in want.
        for (const char* n : {"F", "chi2", "chi2type", "r2_p", "converged", "ll_0", "df_r"})
            got += (got.empty() ? "" : " ") + e(n);
        EXPECT_EQ(got, r.want) << r.name;
        EXPECT_EQ(e("N"), "74") << r.name;
        EXPECT_EQ(e("df_m"), "3") << r.name;
        EXPECT_EQ(e("ll"), "-15") << r.name;
        EXPECT_EQ(e("wtype"), "absent") << r.name;
        EXPECT_EQ(e("offset"), "absent") << r.name;
    }
}

TEST_F(EstPost, OffsetWaldReplacementAndLegacyResults)
{
    add_var("y", ST_DOUBLE);
    add_var("off", ST_DOUBLE);
    // The fifth argument is the offset's variable number, counted from 1, so 2 is "off". This call
    // posts df_m 2 and chi2 2*(-30 + 40) = 20, which est_post_wald then overwrites while r2_p
    // stays at 1 - 30/40 = 0.25.
    est_post_ml_stats(&g_parse, 50, 2, -1, 2, 1, -40, -30, M, 0);
    EXPECT_EQ(e("offset"), "\"off\"");
    est_post_wald(4, 12.5);
    EXPECT_EQ(e("df_m"), "4");
    EXPECT_EQ(e("chi2"), "12.5");
    EXPECT_EQ(e("chi2type"), "\"Wald\"");

    // Filling with -1 shows which slots the copy leaves alone: slot 4 must still hold -1, while
    // slot 5 is written as missing because e(df_r) is absent.
    for (int i = 0; i < RES_LEGACY_SLOTS; i++) res_legacy[i] = -1;
    est_set_legacy_results();
    // N, ll, df_m, (4 untouched), df_r absent, chi2, r2_p
    EXPECT_EQ(res_legacy[1], 50);
    EXPECT_EQ(res_legacy[2], -30);
    EXPECT_EQ(res_legacy[3], 4);
    EXPECT_EQ(res_legacy[4], -1);
    EXPECT_GE(res_legacy[5], MISSING_DOT);
    EXPECT_EQ(res_legacy[6], 12.5);
    EXPECT_DOUBLE_EQ(res_legacy[7], 0.25);

    // Without e(chi2) slot 6 takes e(F); a macro copies as missing.
    res_clear_e();
    res_set_e_scalar("F", 3.25, RES_VISIBLE);
    res_set_e_macro("N", "many", RES_VISIBLE);
    est_set_legacy_results();
    EXPECT_EQ(res_legacy[6], 3.25);
    EXPECT_GE(res_legacy[1], MISSING_DOT);
}

TEST_F(EstPost, WeightDescription)
{
    est_post_weight(&g_parse);
    EXPECT_EQ(e("wtype"), "absent");
    EXPECT_EQ(e("wexp"), "absent");

    // The blanks after the equals sign are deliberate: e(wexp) must come out as "= pop*2", with
    // one blank however many were typed.
    const char line[] = "[aw=   pop*2]";
    const char* start = strchr(line, '=') + 1;
    struct row {
        int type;
        const char* want;
    };
    const row rows[] = {{1, "\"aweight\""}, {2, "\"fweight\""}, {4, "\"pweight\""}, {8, "\"iweight\""}};
    for (const row& r : rows) {
        res_clear_e();
        g_parse.exp_given = 1;
        g_parse.weight_type = (uint8_t)r.type;
        g_parse.weight_prog->src_start = start;
        // The end pointer is exclusive, so the closing bracket is not part of the posted text.
        g_parse.weight_prog->src_end = strchr(line, ']');
        est_post_weight(&g_parse);
        EXPECT_EQ(e("wtype"), r.want);
        EXPECT_EQ(e("wexp"), "\"= pop*2\"");
    }
    // The source pointers aim into the local array line, which ends with this test, so the flag
    // that a weight was given is withdrawn.
    g_parse.exp_given = 0;
}

TEST_F(EstPost, ScoreVariables)
{
    for (const char* n : {"a", "sc1", "sc2", "sc3"}) add_var(n, ST_DOUBLE);
    // The arguments are the first variable number and a count: 2 and 3 name variables 2 to 4.
    est_post_scorevars(2, 3);
    EXPECT_EQ(e("scorevars"), "\"sc1 sc2 sc3\"");
    res_clear_e();
    // With four variables in the data, a start of 0, a start of 5 and a count of 0 are each
    // ignored and post nothing.
    est_post_scorevars(0, 2);
    est_post_scorevars(5, 1);
    est_post_scorevars(2, 0);
    EXPECT_EQ(e("scorevars"), "absent");
}

TEST_F(EstPost, VarianceRow)
{
    const int ms = g_set.matsize;
    // The cross-product matrix is stored by rows with a stride of matsize, not of the variables in
    // use. Cell (0,0) holds the number of observations, the rest of row 0 the sums, and the
    // diagonal the sums of squares.
    std::vector<double> a((size_t)ms * ms, 0);
    auto at = [&](int i, int j) -> double& { return a[(size_t)i * ms + j]; };
    // x1 = 1 2 3 4; x2 with sums that round below its squared mean.
    at(0, 0) = 4;
    at(0, 1) = 10;
    at(1, 1) = 30;
    at(0, 2) = 4;
    at(2, 2) = 3.999999;
    mat_cur_kind = NK_EST_RESULT;
    // With a last argument of 0 the variance is the mean square less the squared mean: 30/4 -
    // 2.5*2.5 = 1.25. For x2 it is 3.999999/4 - 1, slightly below zero, and is raised to 0.
    ASSERT_EQ(est_post_s2(a.data(), 2, 0), 0);
    EXPECT_EQ(values("s2", NK_EST_RESULT), "1.25 0");
    // With a last argument of 1 the mean is not subtracted, giving 30/4 = 7.5 and 0.99999975,
    // which shows as 1.
    ASSERT_EQ(est_post_s2(a.data(), 2, 1), 0);
    EXPECT_EQ(values("s2", NK_EST_RESULT), "7.5 1");

    // Zero observations would be the divisor, so the call must return 2000 with its message.
    at(0, 0) = 0;
    mat_cur_kind = NK_EST_RESULT;
    EXPECT_EQ(est_post_s2(a.data(), 2, 0), 2000);
    EXPECT_EQ(out(), "no observations");
}

}  // namespace
