// _predict against predict_table.py's figures: the influence statistics of a
// least-squares fit (posted with its unscaled variance and regression
// record), the standard error of a posted variance, an exposure, logit and
// probit probabilities with the perfect-prediction rules; the option order,
// the classes' refusals with their codes, the in range and the labels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results.h"
#include "tests/unit/kernel/estimation/est_fixture.h"

namespace {

// Runs predict on a ten-observation data set and compares the new variables, labels, messages and
// return codes with reference figures. The figures come from predict_table.inc, which is included
// repeatedly, each time with a different PRED_ macro switched on, to fill the constants below.
// PredictTest loads the reference columns before each test; a test then posts or fits estimation
// results, calls predict, and reads back the values and the printed text. The estimation results,
// est_kind_code above all, are shared state that decides which statistics predict accepts, so they
// must be in place before a prediction can succeed.
#define VEC(...) std::vector<double>{__VA_ARGS__}

struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
struct ols_stat {
    const char* option;          // statistic option
    std::vector<double> values;  // expected value per observation
};
struct bin_fit {
    const char* model;           // "logit" or "probit"
    std::vector<double> b;       // coefficients on x1 x2 _cons
    std::vector<double> xb;      // linear prediction per observation
    std::vector<double> pr;      // probability per observation
};

// The table's rows are macro calls, so every include needs a definition for each kind of row. The
// kinds not wanted at that point expand to nothing, and just one kind yields code at a time.
#define PRED_OLS_FIT(...)
#define PRED_OLS_STAT(...)
#define PRED_POSTED(...)
#define PRED_EXPOSURE(...)
#define PRED_BIN(...)
#define PRED_LAG(...)
#define PRED_FV(...)
#define PRED_INDEX(...)
// A row's list must come wrapped in VEC(...): parentheses shield its commas from the preprocessor,
// whereas a bare {1, 2} would count as two arguments.
#define PRED_DATA(name, values) data_col{name, values},
const data_col kData[] = {
#include "tests/unit/kernel/estimation/predict_table.inc"
};
#undef PRED_DATA
// Back to the empty form, because the later includes meet the data rows again.
#define PRED_DATA(...)
#undef PRED_OLS_STAT
#define PRED_OLS_STAT(option, values) ols_stat{option, values},
const ols_stat kOls[] = {
#include "tests/unit/kernel/estimation/predict_table.inc"
};
#undef PRED_OLS_STAT
#define PRED_OLS_STAT(...)
#undef PRED_BIN
#define PRED_BIN(model, b, xb, pr) bin_fit{model, b, xb, pr},
const bin_fit kBin[] = {
#include "tests/unit/kernel/estimation/predict_table.inc"
};
#undef PRED_BIN
#define PRED_BIN(...)
#undef PRED_OLS_FIT
// Unlike the array definitions, this turns its row into whole declarations, so the table may hold
// only one such row; a second would define kOlsB twice.
#define PRED_OLS_FIT(b, V, mse, df_r) \
    const std::vector<double> kOlsB = b, kOlsV = V; \
    const double kOlsMse = mse;                      \
    const int kOlsDfR = df_r;
#include "tests/unit/kernel/estimation/predict_table.inc"
#undef PRED_OLS_FIT
#define PRED_OLS_FIT(...)
#undef PRED_POSTED
#define PRED_POSTED(b, V, xb, stdp) \
    const std::vector<double> kPostB = b, kPostV = V, kPostXb = xb, kPostStdp = stdp;
#include "tests/unit/kernel/estimation/predict_table.inc"
#undef PRED_POSTED
#define PRED_POSTED(...)
#undef PRED_EXPOSURE
#define PRED_EXPOSURE(values) const std::vector<double> kExposureXb = values;
#include "tests/unit/kernel/estimation/predict_table.inc"
#undef PRED_EXPOSURE
#define PRED_EXPOSURE(...)
#undef PRED_LAG
#define PRED_LAG(values) const std::vector<double> kLagXb = values;
#include "tests/unit/kernel/estimation/predict_table.inc"
#undef PRED_LAG
#define PRED_LAG(...)
#undef PRED_FV
#define PRED_FV(b, xb) const std::vector<double> kFvB = b, kFvXb = xb;
#include "tests/unit/kernel/estimation/predict_table.inc"
#undef PRED_FV
#define PRED_FV(...)
#undef PRED_INDEX
#define PRED_INDEX(probit25, logit17, hazard20) \
    const double kProbit25 = probit25, kLogit17 = logit17, kHazard20 = hazard20;
#include "tests/unit/kernel/estimation/predict_table.inc"
#undef PRED_INDEX

// Has to equal the length of the table's columns: SetUp creates this many observations, and
// expect_values indexes the expected lists up to it.
const int kObs = 10;

// Formats n elements of v, starting at from, as a matrix row: {1, 2, 3} gives "(1, 2, 3)".
// Seventeen significant digits let a double survive the trip through text unchanged, which the
// 1e-12 comparisons rely on. from + n must not exceed the size of v.
std::string row_text(const std::vector<double>& v, size_t from, size_t n)
{
    std::string t = "(";
    char buf[40];
    for (size_t i = 0; i < n; i++) {
        std::snprintf(buf, sizeof buf, "%s%.17g", i ? ", " : "", v[from + i]);
        t += buf;
    }
    return t + ")";
}

class PredictTest : public EstCmdTest {
protected:
    void SetUp() override
    {
        EstCmdTest::SetUp();
        // Observations come first, so that the columns added next have rows to receive their
        // values.
        add_obs(kObs);
        for (const data_col& d : kData) {
            add_var(d.name, ST_DOUBLE);
            put(var(d.name), d.values);
        }
    }
    void TearDown() override
    {
        // Cleared so that the sample recorded by one test's fit is not taken for that of the next.
        res_sample_marker = res_sample_outcome = res_sample_weight = 0;
        EstCmdTest::TearDown();
    }
    int predict(const std::string& line) { return run(est_cmd_predict, line); }
    // Posts the least-squares fit as a linear regression: the unscaled
    // inverse as "VCE" and the regression record with its mse.
    void post_ols(int weighted = 0)
    {
        post_bv(kOlsB, kOlsV);
        // Has to follow post_bv: ereturn post sets the code to EST_CODE_POSTED, which would
        // overwrite this one.
        est_kind_code = EST_CODE_REGRESS;
        regress_record r{};
        // The posted matrix is the unscaled inverse, so a variance is mse times x VCE x'; without
        // this factor the standard errors could not be formed.
        r.mse = kOlsMse;
        r.df_r = kOlsDfR;
        r.rank = 3;
        r.weighted = (uint8_t)weighted;
        std::snprintf(r.depvar, sizeof r.depvar, "y");
        ASSERT_EQ(est_regress_store(&r, 3), 0);
    }
    // Posts b and V on x1 x2 _cons with ereturn post.
    void post_bv(const std::vector<double>& b, const std::vector<double>& V)
    {
        mat("b = " + row_text(b, 0, 3), "x1 x2 _cons");
        std::string v = "V = (";
        for (int i = 0; i < 3; i++) {
            std::string r = row_text(V, (size_t)i * 3, 3);
            v += (i ? " \\ " : "") + r.substr(1, r.size() - 2);
        }
        mat(v + ")", "x1 x2 _cons", "x1 x2 _cons");
        // A fatal assertion leaves only this helper; the calling test still goes on to its next
        // statement.
        ASSERT_EQ(ereturn("post b V"), 0) << out();
    }
    static std::string label_of(int v)
    {
        // The returned string holds its own copy of the text, so buf may go out of scope.
        char buf[100];
        return var_label_get(v, buf);
    }
    // Compares a variable with expected values (1e300 and above: missing).
    void expect_values(const char* v, const std::vector<double>& want, double tol, const char* what)
    {
        ASSERT_GT(var(v), 0) << what;
        for (int i = 0; i < kObs; i++) {
            const double got = num(v, i + 1);
            if (want[(size_t)i] >= 1e300) {
                // Missing values order above all ordinary numbers, so any missing code passes, not
                // just the plain one.
                EXPECT_GE(got, MISSING_DOT) << what << " obs " << i + 1;
                continue;
            }
            // The tolerance is absolute near zero and relative for large values: with tol 1e-10,
            // an expected 0 allows 1e-10 and an expected 999 allows 1e-7.
            EXPECT_NEAR(got, want[(size_t)i], tol * (1 + std::fabs(want[(size_t)i])))
                << what << " obs " << i + 1;
        }
    }
};

TEST_F(PredictTest, RegressionStatisticsMatchReference)
{
    post_ols();
    // Matched to kOls by position, so the table's statistics must keep this order and number no
    // more than nine. The linear prediction has to be first, because the default-statistic check
    // below reads kOls[0].
    const char* labels[] = {"Linear prediction",      "Residuals",     "S.E. of the prediction",
                            "S.E. of the residual",   "Leverage",      "Standardized residuals",
                            "Cook's D",               "Studentized residuals", "S.E. of the forecast"};
    int n = 0;
    for (const ols_stat& s : kOls) {
        const std::string name = std::string("p_") + s.option;
        ASSERT_EQ(predict("double " + name + ", " + s.option), 0) << s.option << "\n" << out();
        expect_values(name.c_str(), s.values, 1e-10, s.option);
        EXPECT_EQ(label_of(var(name.c_str())), labels[n++]) << s.option;
        // predict prints a note when it generates missing values, so empty output also shows that
        // all ten observations were filled.
        EXPECT_EQ(out(), "") << s.option;
    }
    // Without an option the statistic is the linear prediction.
    ASSERT_EQ(predict("double pdef"), 0);
    expect_values("pdef", kOls[0].values, 1e-10, "default");
}

TEST_F(PredictTest, PostedResultsUseThePostedVariance)
{
    post_bv(kPostB, kPostV);
    ASSERT_EQ(est_kind_code, EST_CODE_POSTED);
    ASSERT_EQ(predict("double a"), 0) << out();
    expect_values("a", kPostXb, 1e-12, "xb");
    // Here V is used as it stands, with no mse factor, in contrast to the fit made by post_ols.
    ASSERT_EQ(predict("double s, stdp"), 0) << out();
    expect_values("s", kPostStdp, 1e-12, "stdp");
    // Statistics of other classes are not taken.
    EXPECT_EQ(predict("r, residuals"), 198);
    EXPECT_NE(out().find("option residuals not allowed"), std::string::npos);
    EXPECT_EQ(predict("r2, hat"), 198);
}

TEST_F(PredictTest, ExposureIsTheLogOfItsVariable)
{
    post_bv(kPostB, kPostV);
    // The extra blanks inside the parentheses are deliberate input: the variable name e must be
    // found in spite of them.
    ASSERT_EQ(res_set_e_macro("offset", "ln(  e )", RES_VISIBLE), 0);
    ASSERT_EQ(predict("double a, xb"), 0) << out();
    expect_values("a", kExposureXb, 1e-12, "exposure");
    EXPECT_NE(out().find("(2 missing values generated)"), std::string::npos);
    ASSERT_EQ(predict("double b0, xb nooffset"), 0);
    expect_values("b0", kPostXb, 1e-12, "nooffset");
}

TEST_F(PredictTest, LogitAndProbitProbabilities)
{
    for (const bin_fit& f : kBin) {
        const int logit = std::string(f.model) == "logit";
        // The last argument picks the model: 1 fits a logit, 0 a probit.
        ASSERT_EQ(run(est_cmd_logit, "d x1 x2", logit), 0) << f.model << out();
        out();
        // The model is part of each name because the variables of the first round are still in the
        // data set during the second.
        const std::string p = std::string("p_") + f.model, x = std::string("x_") + f.model;
        ASSERT_EQ(predict("double " + p), 0) << f.model << out();
        // The coefficients come from an iterative fit, not from posted figures, hence 1e-6 where
        // posted results are held to 1e-12.
        expect_values(p.c_str(), f.pr, 1e-6, f.model);
        EXPECT_EQ(label_of(var(p.c_str())), "Probability of positive outcome");
        ASSERT_EQ(predict("double " + x + ", xb"), 0) << f.model;
        expect_values(x.c_str(), f.xb, 1e-6, f.model);
        EXPECT_EQ(predict("bad_" + std::string(f.model) + ", residuals"), 198);
    }
}

TEST_F(PredictTest, PerfectPredictionRules)
{
    add_var("z", ST_DOUBLE);
    put(var("z"), {1, 0, 0, 0, 0, 2, 0, 0, 0, 0});  // z != 0 only among failures
    ASSERT_EQ(run(est_cmd_logit, "d x1 z", 1), 0) << out();
    out();
    ASSERT_EQ(predict("p"), 0);
    ASSERT_EQ(predict("pr, rules"), 0);
    ASSERT_EQ(predict("pa, asif"), 0);
    // The text of all three commands is read at once; the two missing values belong to p, since pr
    // and pa are filled in every observation checked below.
    EXPECT_NE(out().find("(2 missing values generated)"), std::string::npos);
    // z is nonzero in these two observations and both are failures. The plain prediction is
    // therefore missing, rules gives exactly 0, and asif ignores the rule and uses the fitted
    // index, which lies strictly between 0 and 1.
    for (int i : {1, 6}) {
        EXPECT_GE(num("p", i), MISSING_DOT) << i;
        EXPECT_EQ(num("pr", i), 0) << i;
        EXPECT_LT(num("pa", i), 1) << i;
        EXPECT_GT(num("pa", i), 0) << i;
    }
    for (int i : {2, 3, 4, 5, 7, 8, 9, 10}) {
        // Exact equality is fair: outside the rule, all three options evaluate the same index and
        // store it in the same type.
        EXPECT_EQ(num("p", i), num("pr", i)) << i;
        EXPECT_EQ(num("p", i), num("pa", i)) << i;
    }
    // asif and rules together: rules is never examined.
    EXPECT_EQ(predict("q, asif rules"), 198);
    // With the rule's variable gone the rule is assumed to hold.
    ASSERT_EQ(ds_drop_var_at(ds_current, var("z"), 1), 0);
    out();
    ASSERT_EQ(predict("p2"), 0);
    EXPECT_NE(out().find("(note: assuming z ==         0)"), std::string::npos);
    for (int i = 1; i <= kObs; i++) EXPECT_EQ(num("p2", i), num("pa", i)) << i;
}

TEST_F(PredictTest, RefusalsAndTheirCodes)
{
    EXPECT_EQ(predict("a"), 301);
    EXPECT_EQ(predict("a2, nosuchoption"), 301);  // before any option is examined
    // Posted as weighted so that stdf meets its refusal, while stdp and hat show that the other
    // statistics still work.
    post_ols(1);
    // A second statistic is never examined.
    EXPECT_EQ(predict("b1, xb residuals"), 198);
    EXPECT_NE(out().find("option residuals not allowed"), std::string::npos);
    EXPECT_EQ(predict("b2, stdf"), 135);
    EXPECT_NE(out().find("not possible with weighted data"), std::string::npos);
    EXPECT_EQ(predict("b3, stdp"), 0);
    EXPECT_EQ(predict("b4, hat"), 0);
    EXPECT_EQ(predict("b5 b6"), 103);
    EXPECT_EQ(predict("b7, constant(nosuch)"), 111);
}

TEST_F(PredictTest, RangeConditionLabelAndConstant)
{
    post_ols();
    // Among observations 5 to 8 only number 6 has x1 equal to 6, so 5, 7 and 8 are filled and 10 -
    // 3 = 7 are missing.
    ASSERT_EQ(predict("double a in 5/8 if x1 != 6, nolabel"), 0);
    EXPECT_NE(out().find("(7 missing values generated)"), std::string::npos);
    for (int i = 1; i <= kObs; i++) {
        const bool in = i >= 5 && i <= 8 && i != 6;
        if (in) EXPECT_NEAR(num("a", i), kOls[0].values[(size_t)i - 1], 1e-10) << i;
        else EXPECT_GE(num("a", i), MISSING_DOT) << i;
    }
    EXPECT_EQ(label_of(var("a")), "");
    // constant(w): the constant's column takes w's value; missing w, missing prediction.
    add_var("w", ST_DOUBLE);
    put(var("w"), {2, 2, 2, 2, 2, 2, 2, 2, 2, MISSING_DOT});
    // With w = 2 the constant counts twice: xb - _cons + 2 * _cons = xb + _cons, which is why
    // kOlsB[2] is added to the usual prediction below.
    ASSERT_EQ(predict("double c, constant(w)"), 0);
    for (int i = 1; i < kObs; i++)
        EXPECT_NEAR(num("c", i), kOls[0].values[(size_t)i - 1] + kOlsB[2], 1e-10) << i;
    EXPECT_GE(num("c", kObs), MISSING_DOT);
}

// The default statistic of the index models from a constant-only index.
TEST_F(PredictTest, DefaultStatisticOfIndexModels)
{
    struct index_case {
        int kind;           // est_kind_code
        double cons;        // the index
        double want;        // the prediction
        const char* label;  // its label
    };
    // The logit is exactly 1 at an index of 18, although 1 / (1 + e^-18) is about 1.5e-8 below 1,
    // while the row at 17 takes its figure from the table. The two rows together fix where the
    // prediction saturates.
    const index_case cases[] = {{ML_KIND_PROBIT, 25, kProbit25, "Probability of positive outcome"},
                                {ML_KIND_LOGIT, 25, 1, "Probability of positive outcome"},
                                {ML_KIND_LOGIT, 18, 1, "Probability of positive outcome"},
                                {ML_KIND_LOGIT, 17, kLogit17, "Probability of positive outcome"},
                                {5, 20, kHazard20, "Relative hazard"}};
    int n = 0;
    for (const index_case& c : cases) {
        char def[64];
        std::snprintf(def, sizeof def, "b = (%g)", c.cons);
        mat(def, "_cons");
        ASSERT_EQ(ereturn("post b"), 0) << out();
        // Set after posting, which would otherwise replace it with the code for posted results.
        est_kind_code = c.kind;
        const std::string v = "p" + std::to_string(n++);
        ASSERT_EQ(predict("double " + v), 0) << c.kind << out();
        // One observation is enough, since a constant-only index is the same in all of them.
        EXPECT_EQ(num(v.c_str(), 1), c.want) << c.kind << " " << c.cons;
        EXPECT_EQ(label_of(var(v.c_str())), c.label) << c.kind;
    }
}

// Posted results with equations: the equation text of outcome() and the
// comma that stddp needs.
TEST_F(PredictTest, EquationReferencesOfMultiEquationResults)
{
    mat("b = (1, 2, 3, 4)", "eq1:x1 eq1:_cons eq2:x2 eq2:_cons");
    // Only b is posted. The stddp calls below fail while their equations are being read, so no
    // variance is needed.
    ASSERT_EQ(ereturn("post b"), 0) << out();
    ASSERT_EQ(est_kind(), EST_CLASS_POSTED_EQ);
    // stddp works on a pair of equations; a single one is a syntax error, just as a pair is for xb
    // in the next call.
    EXPECT_EQ(predict("a1, stddp outcome(#1)"), 198);
    EXPECT_NE(out().find("invalid syntax"), std::string::npos);
    EXPECT_EQ(predict("a2, xb equation(#1, #2)"), 198);
    EXPECT_EQ(predict("a3, outcome(nosuch)"), 303);
    EXPECT_NE(out().find("equation nosuch not found"), std::string::npos);
    // There are two equations, so #3 gets the same code as an unknown name.
    EXPECT_EQ(predict("a4, stddp outcome(eq1, #3)"), 303);
    EXPECT_EQ(predict("a5, residuals"), 198);
}

TEST_F(PredictTest, DroppedCoefficientVariableFails)
{
    post_ols();
    // Dropped after the fit, so the coefficient's name no longer resolves when predict looks up
    // its columns.
    ASSERT_EQ(ds_drop_var_at(ds_current, var("x2"), 1), 0);
    EXPECT_EQ(predict("a"), 111);
    EXPECT_NE(out().find("variable x2 not found"), std::string::npos) << out();
}

TEST_F(PredictTest, LaggedCoefficientUsesTheTimeSettings)
{
    add_var("t", ST_DOUBLE);
    put(var("t"), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
    // The lag needs data sorted by the time variable. The sort list is written directly and ends
    // with a zero.
    ds_->sortlist[0] = (uint16_t)var("t");
    ds_->sortlist[1] = 0;
    mat("b = " + row_text(kPostB, 0, 3), "L.x1 x2 _cons");
    ASSERT_EQ(ereturn("post b"), 0) << out();
    ASSERT_EQ(predict("double a"), 0) << out();
    expect_values("a", kLagXb, 1e-12, "lag");
    // Observation 1 has no earlier period, so its L.x1 and hence its prediction are missing.
    EXPECT_NE(out().find("(1 missing value generated)"), std::string::npos);
}

TEST_F(PredictTest, FactorColumnsTakeTheirIndicators)
{
    // row_text supplies its own opening parenthesis, which substr(1) removes because the prefix
    // already has one.
    mat("b = (" + row_text(kFvB, 0, 4).substr(1), "0b.d 1.d x1 _cons");
    ASSERT_EQ(ereturn("post b"), 0) << out();
    ASSERT_EQ(predict("double a"), 0) << out();
    expect_values("a", kFvXb, 1e-12, "factor");
    // The constant of the equation honours constant().
    add_var("w", ST_DOUBLE);
    put(var("w"), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(predict("double c, constant(w)"), 0) << out();
    // w is 0 throughout, so the constant drops out and its coefficient, the fourth, is subtracted
    // from the expected value.
    for (int i = 1; i <= kObs; i++) EXPECT_NEAR(num("c", i), kFvXb[(size_t)i - 1] - kFvB[3], 1e-12);
}

}  // namespace
