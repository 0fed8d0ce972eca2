// Regression fit statistics and posting: degrees of freedom, sums of
// squares, mse, R-squared, adjusted R-squared, F, log likelihoods, the e()
// results and the legacy results against regress_table.py (plain, weighted,
// absorbed, dof(), mse1, rssmat, robust, HC2 and HC3 fits), and the edge
// cases: a perfect fit, leverage 1 under HC3, a dropped regressor under a
// robust variance, a kept score variable.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/lang/macro.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/support/regress_fixture.h"

namespace {

// Adds nothing to the base fixture and only gives these tests their own suite name. Each test but
// the last runs a fit, then reads the state it leaves behind: the e() results, the record from
// est_regress(), the legacy array and the named matrices.
class RegressStatsTest : public RegressTest {};

// e(name) as a number; ABSENT when it is not posted.
double e_scalar(const char* name)
{
    // A name posted as a macro also counts as ABSENT here, since only a scalar is accepted.
    if (res_lookup_by_type(RES_TYPE_E, name) != RES_FOUND_SCALAR) return ABSENT;
    return res_found_as_number();
}

std::string e_macro(const char* name)
{
    if (res_lookup_by_type(RES_TYPE_E, name) != RES_FOUND_MACRO) return "(absent)";
    char buf[300];
    res_found_as_text(buf, (int)sizeof buf);
    return buf;
}

void expect_fig(double got, double want, const std::string& what)
{
    // ABSENT and missing values are codes, not measurements, so they must match exactly. Testing
    // got as well keeps an unexpected missing value from reaching the tolerance check.
    if (want == ABSENT || want == MISS || got >= MISS || got == ABSENT) {
        EXPECT_EQ(got, want) << what;
        return;
    }
    // The tolerance is relative above 1 and absolute below: a want of 5000 allows 5e-6, a want of
    // 0.02 allows 1e-9.
    EXPECT_NEAR(got, want, 1e-9 * std::max(1.0, std::fabs(want))) << what;
}

TEST_F(RegressStatsTest, StatisticsAndPostingMatchTheReference)
{
    for (const reg_case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fit(c), 0) << out();
        expect_fig(e_scalar("N"), c.N, "N");
        expect_fig(e_scalar("df_m"), c.df_m, "df_m");
        expect_fig(e_scalar("df_r"), c.df_r, "df_r");
        expect_fig(e_scalar("F"), c.F, "F");
        expect_fig(e_scalar("r2"), c.r2, "r2");
        expect_fig(e_scalar("r2_a"), c.r2_a, "r2_a");
        expect_fig(e_scalar("rmse"), c.rmse, "rmse");
        expect_fig(e_scalar("mss"), c.mss, "mss");
        expect_fig(e_scalar("rss"), c.rss, "rss");
        expect_fig(e_scalar("tss"), c.tss, "tss");
        expect_fig(e_scalar("ll"), c.ll, "ll");
        expect_fig(e_scalar("ll_0"), c.ll_0, "ll_0");
        // The legacy results follow the same figures.
        expect_fig(res_legacy[1], c.N, "_result(1)");
        expect_fig(res_legacy[3], c.df_m, "_result(3)");
        expect_fig(res_legacy[6], c.F, "_result(6)");
        expect_fig(res_legacy[9], c.rmse, "_result(9)");
        // e(V_modelbased) after a robust variance only.
        mat_cur_kind = NK_E_MATRIX;
        matrix_handle h;
        // The lookup searches the namespace set in mat_cur_kind just above, so that assignment
        // must come first. h may be read only when the lookup succeeds.
        const bool has_mb = mat_lookup("V_modelbased", &h) != nullptr;
        EXPECT_EQ(has_mb, !c.Vmb.empty());
        if (has_mb) {
            // Guards the indexing below: the expected figures are stored row by row, so in a 3 x 3
            // matrix element [1][2] is figure 5.
            ASSERT_EQ((size_t)h.rows * h.cols, c.Vmb.size());
            for (int i = 0; i < h.rows; i++)
                for (int j = 0; j < h.cols; j++)
                    expect_fig(mat_get(&h, i, j), c.Vmb[(size_t)i * h.cols + j], "Vmb");
            EXPECT_EQ(mat_names_count("V_modelbased", NK_E_MATRIX, MAT_COLS), h.cols);
        }
        const std::string vcetype = e_macro("vcetype");
        // HC2 and HC3 have labels of their own and are tested first; other robust fits are
        // recognised by their model-based matrix.
        const char* want_vcetype = c.hc == 2   ? "Robust HC2"
                                   : c.hc == 3 ? "Robust HC3"
                                   : has_mb    ? "Robust"
                                               : "(absent)";
        EXPECT_EQ(vcetype, want_vcetype);
        EXPECT_EQ(e_macro("model"), "ols");
        EXPECT_EQ(e_macro("predict"), "regres_p");
        EXPECT_EQ(e_macro("estat_cmd"), "regress_estat");
        EXPECT_EQ(e_macro("absvar"), c.absorb[0] ? c.absorb : "(absent)");
        // One figure serves all absorbed cases, so a table case with a different df_a would need
        // its own column.
        EXPECT_EQ(e_scalar("df_a"), c.absorb[0] ? 2 : ABSENT);
        // Empties the captured output so that a later failure message shows only its own case.
        out();
    }
}

TEST_F(RegressStatsTest, WeightIsPosted)
{
    ASSERT_EQ(run(regress_cmd, "y x1 [fw=w]"), 0) << out();
    EXPECT_EQ(e_macro("wtype"), "fweight");
    EXPECT_EQ(e_macro("wexp"), "= w");
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->weighted, 0);  // frequency weights count as unweighted
    ASSERT_EQ(run(regress_cmd, "y x1 [aw=w]"), 0);
    EXPECT_NE(out().find("(sum of wgt is"), std::string::npos);
    ASSERT_NE(est_regress(), nullptr);
    EXPECT_EQ(est_regress()->weighted, 1);
}

TEST_F(RegressStatsTest, PerfectFit)
{
    add_var("yp", ST_DOUBLE);
    std::vector<double> v;
    // Builds yp = 1 + 2 * x1 from the table, so x1 = 3 gives 7 and the line fits without error.
    for (const reg_data_col& d : kData)
        if (std::string(d.name) == "x1")
            for (double x : d.values) v.push_back(1 + 2 * x);
    put(var("yp"), v);
    ASSERT_EQ(run(regress_cmd, "yp x1"), 0) << out();
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    // Exact comparisons on purpose: a tiny rounding remainder in rss would fail here.
    EXPECT_EQ(r->r2, 1);
    EXPECT_EQ(r->rss, 0);
    EXPECT_EQ(r->mse, 0);
    EXPECT_EQ(r->mss, r->tss);
    // F divides by an mse of 0, so it has to be missing; >= accepts any missing code.
    EXPECT_GE(r->F, MISS);
    // The log likelihood needs the log of rss, which is 0 here. ll_0 rests on the total variation
    // instead and stays defined.
    EXPECT_EQ(e_scalar("ll"), ABSENT);
    EXPECT_NE(e_scalar("ll_0"), ABSENT);

    // mse1 fixes mse at 1, even for this fit whose own mse is 0.
    g_req.o.mse1 = 1;
    ASSERT_EQ(run(regress_cmd, "yp x1"), 0) << out();
    ASSERT_NE(est_regress(), nullptr);
    EXPECT_EQ(est_regress()->mse, 1);
    EXPECT_EQ(est_regress()->df_r, 10);
}

TEST_F(RegressStatsTest, LeverageOneUnderHc3GivesAZeroVariance)
{
    g_req.hc = 3;
    // HC3 divides by one minus the leverage, which is 0 for an observation with leverage 1. The
    // whole matrix is expected to be 0, not missing.
    ASSERT_EQ(run(regress_cmd, "y x1 d10"), 0) << out();
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    ASSERT_NE(mat_lookup("VCE", &h), nullptr);
    ASSERT_EQ(h.rows, 3);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(mat_get(&h, i, j), 0) << i << j;
    EXPECT_EQ(e_macro("vcetype"), "Robust HC3");
}

TEST_F(RegressStatsTest, RobustWaldWithADroppedRegressor)
{
    // x1d is dropped: the Wald test covers x1 and x2, df_m stays 2.
    ASSERT_EQ(run(regress_cmd, "y x1 x2 x1d, robust"), 0) << out();
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->df_m, 2);
    // The rank counts the constant too: x1, x2 and the constant make 3, while df_m leaves it out.
    EXPECT_EQ(r->rank, 3);
    double robust_F = 0;
    // If no case had this name, robust_F would stay 0 and so would the tolerance, so a nonzero F
    // would still fail.
    for (const reg_case& c : kCases)
        if (std::string(c.name) == "robust") robust_F = c.F;
    EXPECT_NEAR(r->F, robust_F, 1e-9 * robust_F);
}

TEST_F(RegressStatsTest, KeptScoreVariableHoldsTheResiduals)
{
    ASSERT_EQ(run(regress_cmd, "y x1 x2, score(res)"), 0) << out();
    EXPECT_EQ(e_macro("scorevars"), "res");
    // The residuals of a fit with a constant sum to 0, and y - res is the fit.
    double sum = 0;
    for (int i = 1; i <= 10; i++) sum += num("res", i);
    EXPECT_NEAR(sum, 0, 1e-12);
    const std::vector<double> b = {g_req.b[0], g_req.b[1], g_req.b[2]};
    // Observation 4 has x1 = 3 and x2 = 2; the constant is the last coefficient.
    EXPECT_NEAR(num("y", 4) - num("res", 4), b[0] * 3 + b[1] * 2 + b[2], 1e-12);
    // No robust variance was asked for: no e(vcetype).
    EXPECT_EQ(e_macro("vcetype"), "(absent)");
}

TEST_F(RegressStatsTest, LegacyResultsOfARecord)
{
    regress_record r{};
    // A fractional N shows that the legacy result is truncated: 12.75 gives 12, where rounding
    // would give 13.
    r.N = 12.75;
    r.mss = 3;
    r.df_m = 2;
    r.rss = 4;
    r.df_r = 9;
    r.F = 1.5;
    r.r2 = 0.4;
    r.r2_a = 0.3;
    // Slot 9 holds the root of mse, so 4 becomes 2.
    r.mse = 4;
    regress_legacy_results(&r);
    EXPECT_EQ(res_legacy[1], 12);
    EXPECT_EQ(res_legacy[2], 3);
    EXPECT_EQ(res_legacy[5], 9);
    EXPECT_EQ(res_legacy[7], 0.4);
    EXPECT_EQ(res_legacy[8], 0.3);
    EXPECT_EQ(res_legacy[9], 2);
    // A negative mse has no real root, so the slot must turn missing and not keep the 2 from the
    // call before.
    r.mse = -1;
    regress_legacy_results(&r);
    EXPECT_EQ(res_legacy[9], MISS);
}

}  // namespace
