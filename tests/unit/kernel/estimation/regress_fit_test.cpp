// Least-squares fit: coefficients, the stored inverse "VCE", the coefficient
// stripe and the internal matrices against regress_table.py's exact
// computation (plain, bmat, collinear, noconstant, constant-only, factor,
// weighted and absorbed fits), the collinearity note, hascons, and the
// Cholesky solve's refusal of a near-singular design.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/results_lookup.h"
#include "tests/unit/support/regress_fixture.h"

namespace {

class RegressFitTest : public RegressTest {};

void expect_near_rel(double got, double want, const std::string& what)
{
    if (want == 0) {
        EXPECT_NEAR(got, 0, 1e-10) << what;
        return;
    }
    EXPECT_NEAR(got, want, 1e-9 * std::fabs(want)) << what;
}

void expect_vec(const std::vector<double>& got, const std::vector<double>& want, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); i++) expect_near_rel(got[i], want[i], what + std::to_string(i));
}

TEST_F(RegressFitTest, CoefficientsInverseAndStripeMatchTheReference)
{
    for (const reg_case& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(fit(c), 0) << out();
        const size_t k = c.b.size();
        expect_vec(internal("_b"), c.b, "b");
        expect_vec(internal("VCE"), c.V, "V");
        EXPECT_EQ(colnames(), c.colnames);
        const regress_record* r = est_regress();
        ASSERT_NE(r, nullptr);
        expect_near_rel(r->mse, c.mse, "mse");
        // The dropped coefficients have a zero diagonal in "VCE".
        for (size_t i = 0; i < k; i++)
            if (c.V[i * k + i] == 0) {EXPECT_EQ(internal("VCE")[i * k + i], 0) << i;}
        out();
    }
}

TEST_F(RegressFitTest, MeansAndCrossProductsAreStored)
{
    ASSERT_EQ(run(regress_cmd, "y x1 x2"), 0) << out();
    // "mns": the sums of the regressors, N for the added constant; "xTy": the
    // centred cross products with y, 0 for the constant.
    std::vector<double> mns = internal("mns");
    ASSERT_EQ(mns.size(), 3u);
    EXPECT_DOUBLE_EQ(mns[0], 33);
    EXPECT_DOUBLE_EQ(mns[1], 32);
    EXPECT_DOUBLE_EQ(mns[2], 10);
    std::vector<double> xty = internal("xTy");
    ASSERT_EQ(xty.size(), 3u);
    // sum (x1 - 3.3)(y - 7.775), by hand.
    EXPECT_NEAR(xty[0], 43.05, 1e-12);
    EXPECT_EQ(xty[2], 0);
    // "s2": the variances of y, x1, x2 and 0 for the added constant.
    std::vector<double> s2 = internal("s2");
    ASSERT_EQ(s2.size(), 4u);
    EXPECT_NEAR(s2[1], 2.31, 1e-12);  // variance of x1 (divisor N)
    EXPECT_EQ(s2[3], 0);
    // "H" = G X'X: the identity for a full-rank design; "L" and "XtX" are gone.
    std::vector<double> h = internal("H");
    ASSERT_EQ(h.size(), 9u);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) EXPECT_EQ(h[(size_t)i * 3 + j], i == j ? 1.0 : 0.0) << i << j;
    EXPECT_TRUE(internal("L").empty());
    EXPECT_TRUE(internal("XtX").empty());
}

TEST_F(RegressFitTest, CollinearRegressorIsNotedAndItsEstimabilityRowIsZero)
{
    ASSERT_EQ(run(regress_cmd, "y x1 x2 x1d"), 0);
    const std::string printed = out();
    EXPECT_NE(printed.find("note: x1d omitted because of collinearity"), std::string::npos) << printed;
    std::vector<double> h = internal("H");
    ASSERT_EQ(h.size(), 16u);
    for (int j = 0; j < 4; j++) EXPECT_EQ(h[2 * 4 + j], 0) << j;
    EXPECT_EQ(h[0], 1);
}

TEST_F(RegressFitTest, ConstantOnlyHasInverseOneOverN)
{
    ASSERT_EQ(run(regress_cmd, "y [fw=w]"), 0) << out();
    std::vector<double> v = internal("VCE");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_DOUBLE_EQ(v[0], 1.0 / 18);
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->df_m, 0);
    EXPECT_EQ(r->F, 0);
    EXPECT_EQ(r->mss, 0);
    EXPECT_DOUBLE_EQ(r->rss, r->tss);
}

TEST_F(RegressFitTest, HasconsDropsOneOfTheTwoConstants)
{
    add_var("one", ST_DOUBLE);
    put(var("one"), std::vector<double>(10, 1.0));
    g_req.o.hascons = 1;
    ASSERT_EQ(run(regress_cmd, "y x1 one"), 0) << out();
    std::vector<double> b = internal("_b");
    ASSERT_EQ(b.size(), 3u);
    // Exactly one of the two constants carries the intercept of y on x1.
    EXPECT_TRUE((b[1] == 0) != (b[2] == 0)) << b[1] << " " << b[2];
    const double slope = b[0];
    const double intercept = b[1] + b[2];
    EXPECT_NEAR(slope, 1.8636363636363635, 1e-12);  // 43.05 / 23.1
    EXPECT_NEAR(intercept, 1.625, 1e-12);
    const regress_record* r = est_regress();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->rank, 2);
    EXPECT_EQ(r->df_m, 1);
    EXPECT_EQ(r->added_constant, 0);
}

TEST_F(RegressFitTest, DependentVariableNameFromDepname)
{
    ASSERT_EQ(run(regress_cmd, "y x1"), 0) << out();
    ASSERT_NE(est_regress(), nullptr);
    EXPECT_STREQ(est_regress()->depvar, "y");
    EXPECT_STREQ(est_regress()->depvar_op, "");
    snprintf(g_req.o.depname, sizeof g_req.o.depname, "%s", "L2D.growth");
    ASSERT_EQ(run(regress_cmd, "y x1"), 0) << out();
    ASSERT_NE(est_regress(), nullptr);
    EXPECT_STREQ(est_regress()->depvar, "growth");
    EXPECT_STREQ(est_regress()->depvar_op, "L2D.");
}

TEST_F(RegressFitTest, NoObservationsIs2000)
{
    EXPECT_EQ(run(regress_cmd, "y x1 if x1 > 100"), 2000);
    EXPECT_EQ(est_regress(), nullptr);
}

TEST_F(RegressFitTest, CholeskyRefusesANearlySingularMatrix)
{
    // X'X = [[1, 1], [1, 1 + 1e-17]] is singular in double precision.
    const int ms = g_set.matsize;
    std::vector<double> W((size_t)ms * ms, 0.0), rhs(ms, 0.0), b(ms, 0.0);
    mat_cur_kind = NK_EST_RESULT;
    const double xty[2] = {1, 2};
    ASSERT_NE(mat_store("xTy", MAT_FULL, xty, 2, 0, 0, 0, 1), nullptr);
    W[0] = 1;
    W[1] = W[(size_t)ms] = 1;
    W[(size_t)ms + 1] = 1 + 1e-17;
    EXPECT_EQ(regress_solve_normal(2, b.data(), W.data(), rhs.data()), 506);
    EXPECT_NE(out().find("matrix not positive definite"), std::string::npos);

    // A well-conditioned system is solved; a zero row gives coefficient 0.
    std::fill(W.begin(), W.end(), 0.0);
    W[0] = 4;
    W[1] = W[(size_t)ms] = 2;
    W[(size_t)ms + 1] = 3;
    const double xty3[3] = {2, 1, 5};
    ASSERT_NE(mat_store("xTy", MAT_FULL, xty3, 3, 0, 0, 0, 2), nullptr);
    ASSERT_EQ(regress_solve_normal(3, b.data(), W.data(), rhs.data()), 0);
    EXPECT_NEAR(b[0], 0.5, 1e-15);
    EXPECT_NEAR(b[1], 0.0, 1e-15);
    EXPECT_EQ(b[2], 0);
}

}  // namespace
