// _predict after results with several equations, against
// predict_multi_table.py's figures: a multinomial-logit-type result (one
// coefficient row per equation, base outcome last) and results posted with
// equation names; linear predictions and standard errors per equation, the
// standard error of an equation difference, outcome probabilities with the
// overflow rules, and the refusals with their codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/data/vartab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/kernel/estimation/est_fixture.h"

namespace {

#include "tests/unit/kernel/estimation/predict_multi_table.inc"

const int kObs = 8;
const int EST_CODE_MLOGIT = 10;
const int EST_CODE_ANOVA10 = 2;

std::string list_text(const std::vector<double>& v, size_t from, size_t n)
{
    std::string t;
    char buf[40];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(buf, sizeof buf, "%s%.17g", i ? ", " : "", v[from + i]);
        t += buf;
    }
    return t;
}

// The matrix command text of a rows x cols matrix held row by row.
std::string matrix_text(const char* name, const std::vector<double>& v, int rows, int cols)
{
    std::string t = std::string(name) + " = (";
    for (int i = 0; i < rows; i++) t += (i ? " \\ " : "") + list_text(v, (size_t)i * cols, cols);
    return t + ")";
}

class PredictMultiTest : public EstCmdTest {
protected:
    void SetUp() override
    {
        EstCmdTest::SetUp();
        add_obs(kObs);
        add_var("x1", ST_DOUBLE);
        put(var("x1"), kX1);
        add_var("x2", ST_DOUBLE);
        put(var("x2"), kX2);
    }
    int predict(const std::string& line) { return run(est_cmd_predict, line); }
    // Stores a matrix among the estimation internals.
    static void store_internal(const char* name, const std::vector<double>& v, int rows, int cols)
    {
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        ASSERT_NE(mat_store(name, 1, v.data(), cols, 0, 0, rows - 1, cols - 1), nullptr) << name;
        mat_cur_kind = saved;
    }
    // Multinomial results: names x1 x2 _cons, two coefficient rows, the
    // variance in equation blocks and the outcome values 1 2 3 (3 the base).
    void post_mlogit(const std::vector<double>& b)
    {
        mat("b = (" + list_text(b, 0, 3) + ")", "x1 x2 _cons");
        ASSERT_EQ(ereturn("post b"), 0) << out();
        store_internal("_b", b, 2, 3);
        store_internal("VCE", kMlV, 6, 6);
        store_internal("_bv", {1, 2, 3}, 1, 3);
        est_kind_code = EST_CODE_MLOGIT;
        ASSERT_EQ(est_kind(), EST_CLASS_MLOGIT);
    }
    void post_eqs()
    {
        const char* names = "eq1:x1 eq1:_cons eq2:x2 eq2:_cons";
        mat(matrix_text("b", kPoB, 1, 4), names);
        mat(matrix_text("V", kPoV, 4, 4), names, names);
        ASSERT_EQ(ereturn("post b V"), 0) << out();
        ASSERT_EQ(est_kind(), EST_CLASS_POSTED_EQ);
    }
    // Runs predict into a fresh double variable and compares it with want
    // (1e300 and above: missing).
    void expect_pred(const std::string& opts, const std::vector<double>& want, const char* what)
    {
        const std::string v = "p" + std::to_string(n_++);
        ASSERT_EQ(predict("double " + v + ", " + opts), 0) << what << out();
        for (int i = 0; i < kObs; i++) {
            const double got = num(v.c_str(), i + 1);
            const double w = want[(size_t)i];
            if (w >= 1e300) {
                EXPECT_GE(got, MISSING_DOT) << what << " obs " << i + 1;
                continue;
            }
            EXPECT_NEAR(got, w, 1e-12 * (1 + std::fabs(w))) << what << " obs " << i + 1;
        }
    }
    int n_ = 0;
};

const std::vector<double> kZeros(kObs, 0.0);
const std::vector<double> kMissing(kObs, 1e300);

TEST_F(PredictMultiTest, MultinomialLinearPredictionAndStdpPerEquation)
{
    post_mlogit(kMlB);
    expect_pred("xb outcome(#1)", kMlXb1, "xb 1");
    expect_pred("xb outcome(#2)", kMlXb2, "xb 2");
    expect_pred("stdp outcome(#1)", kMlStdp1, "stdp 1");
    expect_pred("stdp outcome(#2)", kMlStdp2, "stdp 2");
    // The base outcome's coefficients are all zero.
    expect_pred("xb outcome(3)", kZeros, "xb base");
    expect_pred("stdp outcome(3)", kZeros, "stdp base");
}

TEST_F(PredictMultiTest, MultinomialProbabilitiesSumToOne)
{
    post_mlogit(kMlB);
    ASSERT_EQ(predict("double q1, outcome(#1)"), 0) << out();
    EXPECT_EQ(predict("double qx, pr outcome(#2)"), 198) << "pr is not an option here";
    ASSERT_EQ(predict("double q2, outcome(#2)"), 0) << out();
    ASSERT_EQ(predict("double q3, outcome(3)"), 0) << out();
    for (int i = 1; i <= kObs; i++) {
        EXPECT_NEAR(num("q1", i), kMlPr1[(size_t)i - 1], 1e-13) << i;
        EXPECT_NEAR(num("q2", i), kMlPr2[(size_t)i - 1], 1e-13) << i;
        EXPECT_NEAR(num("q3", i), kMlPrBase[(size_t)i - 1], 1e-13) << i;
        EXPECT_NEAR(num("q1", i) + num("q2", i) + num("q3", i), 1.0, 1e-14) << i;
    }
    char buf[100];
    EXPECT_STREQ(var_label_get(var("q1"), buf), "Probability of positive outcome");
}

TEST_F(PredictMultiTest, MultinomialStddpIsSymmetricAndBaseGivesOneEquation)
{
    post_mlogit(kMlB);
    expect_pred("stddp outcome(#1, #2)", kMlStddp12, "1,2");
    expect_pred("stddp outcome(#2, #1)", kMlStddp12, "2,1");
    expect_pred("stddp outcome(#1, 3)", kMlStdp1, "1,base");
    expect_pred("stddp outcome(3, #2)", kMlStdp2, "base,2");
    expect_pred("stddp outcome(#2, #2)", kZeros, "2,2");
}

TEST_F(PredictMultiTest, ProbabilityOverflowRules)
{
    // Equation 2 far below: its term is 0.
    std::vector<double> b = kMlB;
    b[5] = -800;
    post_mlogit(b);
    expect_pred("outcome(#1)", kMlLowPr1, "low 1");
    expect_pred("outcome(3)", kMlLowPrBase, "low base");
    expect_pred("outcome(#2)", kZeros, "low 2");
    // Equation 2 far above: no outcome has a probability.
    b[5] = 800;
    post_mlogit(b);
    out();
    expect_pred("outcome(#1)", kMissing, "high 1");
    EXPECT_NE(out().find("(8 missing values generated)"), std::string::npos) << out();
    expect_pred("outcome(3)", kMissing, "high base");
}

TEST_F(PredictMultiTest, MissingCovariateAndInRange)
{
    post_mlogit(kMlB);
    ds_put_num(MISSING_DOT, 4, ds_, var("x2"));
    ASSERT_EQ(predict("double a in 2/6, outcome(#1)"), 0) << out();
    EXPECT_NE(out().find("(4 missing values generated)"), std::string::npos) << out();
    for (int i = 1; i <= kObs; i++) {
        if (i == 1 || i == 4 || i > 6) EXPECT_GE(num("a", i), MISSING_DOT) << i;
        else EXPECT_NEAR(num("a", i), kMlPr1[(size_t)i - 1], 1e-13) << i;
    }
}

TEST_F(PredictMultiTest, PostedEquationsUseTheirOwnColumns)
{
    post_eqs();
    expect_pred("xb equation(#1)", kPoXb1, "xb eq1");
    expect_pred("xb equation(eq2)", kPoXb2, "xb eq2");
    expect_pred("stdp equation(#2)", kPoStdp2, "stdp eq2");
    expect_pred("stddp equation(#1, #2)", kPoStddp, "stddp 1,2");
    expect_pred("stddp equation(eq2, eq1)", kPoStddp, "stddp 2,1");
    expect_pred("stddp equation(#2, #2)", kZeros, "stddp 2,2");
    // A missing x1 leaves equation 2 untouched.
    ds_put_num(MISSING_DOT, 3, ds_, var("x1"));
    std::vector<double> w1 = kPoXb1;
    w1[2] = 1e300;
    expect_pred("xb equation(#1)", w1, "eq1 with missing x1");
    expect_pred("xb equation(#2)", kPoXb2, "eq2 with missing x1");
    std::vector<double> wd = kPoStddp;
    wd[2] = 1e300;
    expect_pred("stddp equation(#1, #2)", wd, "stddp with missing x1");
}

TEST_F(PredictMultiTest, RefusalsAndCodes)
{
    post_mlogit(kMlB);
    EXPECT_EQ(predict("double a, outcome(#3)"), 303);
    EXPECT_NE(out().find("equation #3 not found"), std::string::npos) << out();
    EXPECT_EQ(predict("double a2, xb outcome(#1, #2)"), 198);
    // A dropped covariate.
    ASSERT_EQ(ds_drop_var_at(ds_current, var("x2"), 1), 0);
    EXPECT_EQ(predict("double a3, outcome(#1)"), 111);
    EXPECT_NE(out().find("variable x2 not found"), std::string::npos) << out();
    // The coefficient names must leave room in matsize.
    add_var("x2", ST_DOUBLE);
    put(var("x2"), kX2);
    const int ms = g_set.matsize;
    g_set.matsize = 3;
    EXPECT_EQ(predict("double c, xb outcome(#1)"), 908);
    g_set.matsize = ms;
    // Version-10 anova results whose saved design is missing: the design
    // cannot be loaded.
    mat("b = (1, 2)", "x1 _cons");
    ASSERT_EQ(ereturn("post b"), 0) << out();
    est_kind_code = EST_CODE_ANOVA10;
    regress_record r{};
    r.mse = 1;
    r.df_r = 6;
    r.rank = 2;
    std::snprintf(r.depvar, sizeof r.depvar, "x2");
    ASSERT_EQ(est_regress_store(&r, 2), 0);
    ASSERT_EQ(est_kind(), EST_CLASS_ANOVA10);
    EXPECT_EQ(predict("double d"), 909);
    EXPECT_NE(out().find("op. sys. refuses to provide memory"), std::string::npos) << out();
}

}  // namespace
