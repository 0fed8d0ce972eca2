// _logit and _probit against logit_table.py's figures (plain, frequency
// and sampling weights, robust and cluster variances, a collinear and a
// perfectly predicting regressor, the constant-only model, a lagged
// regressor), and the results
// the command leaves: the state record, e(rules), e(mns), replay, scores.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/data/chars.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/estimators/logit.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"
#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
struct logit_case {
    const char* name;        // case
    int logit;               // 1 _logit, 0 _probit
    const char* line;        // the command line
    double N;                // e(N)
    double ll;               // e(ll)
    double ll_0;             // e(ll_0)
    double chi2;             // e(chi2)
    double r2_p;             // e(r2_p)
    std::vector<double> b;   // coefficients, constant last
    std::vector<double> se;  // standard errors
};

#define VEC(...) std::vector<double>{__VA_ARGS__}
#define LOGIT_DATA(name, values) data_col{name, values},
#define LOGIT_CASE(...)
const data_col kData[] = {
#include "tests/unit/kernel/estimation/logit_table.inc"
};
#undef LOGIT_DATA
#undef LOGIT_CASE
#define LOGIT_DATA(name, values)
#define LOGIT_CASE(...) logit_case{__VA_ARGS__},
const logit_case kCases[] = {
#include "tests/unit/kernel/estimation/logit_table.inc"
};
#undef LOGIT_DATA
#undef LOGIT_CASE

const int kObs = 16;

class LogitTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        robust_reset();
        add_obs(kObs);
        for (const data_col& d : kData) {
            add_var(d.name, ST_DOUBLE);
            for (int i = 0; i < kObs; i++) ds_put_num(d.values[(size_t)i], i + 1, ds_, var(d.name));
        }
        // t is the time variable of the lag operator, and the data are sorted by it.
        ASSERT_EQ(char_set("_dta", "_TStvar", "t"), 0);
        ds_->sortlist[0] = (uint16_t)var("t");
        ds_->sortlist[1] = 0;
    }
    void TearDown() override
    {
        robust_reset();
        res_sample_marker = res_sample_outcome = res_sample_weight = 0;
        MatrixTest::TearDown();
    }
    int fit(const std::string& line, int logit = 1) { return run(est_cmd_logit, line, logit); }
    static double e(const char* name) { return res_e_scalar_value(name); }
    // Element (i, j) of an estimation-internal matrix.
    static double internal(const char* name, int i, int j)
    {
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        if (!mat_lookup(name, &h)) return -999;
        return mat_get(&h, i, j);
    }
    // The maximizer stops once the Newton step meets the coefficient
    // tolerance; the variance then belongs to the point before that step,
    // so variances agree to about the square of the last step.
    static void near(double got, double want, const char* what, const char* c, double tol = 1e-6)
    {
        EXPECT_NEAR(got, want, tol * (1 + std::fabs(want))) << c << ": " << what;
    }
};

TEST_F(LogitTest, FitsMatchIndependentFigures)
{
    for (const logit_case& c : kCases) {
        ASSERT_EQ(fit(c.line, c.logit), 0) << c.name << "\n" << out();
        take();
        near(e("N"), c.N, "N", c.name);
        near(e("ll"), c.ll, "ll", c.name);
        near(e("ll_0"), c.ll_0, "ll_0", c.name);
        near(e("chi2"), c.chi2, "chi2", c.name, 1e-4);
        near(e("r2_p"), c.r2_p, "r2_p", c.name);
        const int n = (int)c.b.size();
        EXPECT_EQ(e("df_m"), n - 1) << c.name;
        for (int i = 0; i < n; i++) {
            near(internal("_b", 0, i), c.b[(size_t)i], "b", c.name);
            near(std::sqrt(internal("VCE", i, i)), c.se[(size_t)i], "se", c.name, 1e-4);
        }
        EXPECT_EQ(est_kind_code, c.logit ? ML_KIND_LOGIT : ML_KIND_PROBIT) << c.name;
        ml_opts o;
        ASSERT_TRUE(ml_record_load(&o)) << c.name;
        EXPECT_EQ(o.n, n) << c.name;
        EXPECT_STREQ(o.depname, "y") << c.name;
    }
}

TEST_F(LogitTest, CollinearRegressorIsOmittedAndRecorded)
{
    ASSERT_EQ(fit("y x1 x2 x3"), 0);
    EXPECT_NE(out().find("note: x3 omitted because of collinearity"), std::string::npos);
    EXPECT_EQ(values("rules", NK_E_MATRIX), "4 0 0 0");
    EXPECT_EQ(labels("rules", MAT_ROWS, NK_E_MATRIX), "x3");
    EXPECT_EQ(labels("mns", MAT_COLS, NK_E_MATRIX), "x1 x2 _cons");
    // Means of x1 and x2 over the sample; the constant's is 1.
    double m1 = 0, m2 = 0;
    for (int i = 0; i < kObs; i++) {
        m1 += num("x1", i + 1) / kObs;
        m2 += num("x2", i + 1) / kObs;
    }
    mat_cur_kind = NK_E_MATRIX;
    matrix_handle h;
    ASSERT_NE(mat_lookup("mns", &h), nullptr);
    EXPECT_NEAR(mat_get(&h, 0, 0), m1, 1e-12);
    EXPECT_NEAR(mat_get(&h, 0, 1), m2, 1e-12);
    EXPECT_EQ(mat_get(&h, 0, 2), 1);
}

TEST_F(LogitTest, PerfectPredictorDropsObservationsAndColumn)
{
    ASSERT_EQ(fit("y x1 d x2"), 0);
    const std::string o = out();
    EXPECT_NE(o.find("note: d != 0 predicts success perfectly"), std::string::npos) << o;
    EXPECT_NE(o.find("      d dropped and 3 obs not used"), std::string::npos) << o;
    EXPECT_EQ(values("rules", NK_E_MATRIX), "1 0 1 3");
    EXPECT_EQ(labels("rules", MAT_ROWS, NK_E_MATRIX), "d");
    // The dropped observations leave e(sample).
    const int es = var_esample_index();
    ASSERT_GT(es, 0);
    for (int i = 0; i < kObs; i++)
        EXPECT_EQ(ds_get_num(i + 1, ds_, es), num("d", i + 1) == 0 ? 1 : 0) << i;
}

TEST_F(LogitTest, NoRulesPostsZeroRow)
{
    ASSERT_EQ(fit("y x1 x2"), 0);
    EXPECT_EQ(values("rules", NK_E_MATRIX), "0 0 0 0");
}

// Relation 2 (x <= 3 among failures, x >= 3 among successes), complete
// separation and an outcome that does not vary.
TEST_F(LogitTest, SeparationAndConstantOutcome)
{
    add_var("z", ST_DOUBLE);
    add_var("s", ST_DOUBLE);
    add_var("c0", ST_DOUBLE);
    for (int i = 0; i < kObs; i++) {
        const bool succ = num("y", i + 1) != 0;
        ds_put_num(succ ? 3 + (i % 3) : 3 - (i % 3), i + 1, ds_, var("z"));
        ds_put_num(succ ? 4 + (i % 2) : 2 - (i % 2), i + 1, ds_, var("s"));
        ds_put_num(0, i + 1, ds_, var("c0"));
    }
    ASSERT_EQ(fit("y z x1"), 0) << out();
    std::string o = out();
    EXPECT_NE(o.find("note: outcome = z > 3 predicts data perfectly except for"), std::string::npos)
        << o;
    EXPECT_NE(o.find("      z == 3 subsample:"), std::string::npos) << o;
    mat_cur_kind = NK_E_MATRIX;
    matrix_handle h;
    ASSERT_NE(mat_lookup("rules", &h), nullptr);
    EXPECT_EQ(mat_get(&h, 0, 0), 2);
    EXPECT_EQ(mat_get(&h, 0, 1), 3);
    EXPECT_EQ(mat_get(&h, 0, 2), -1);

    EXPECT_EQ(fit("y s x1"), 2000);
    o = out();
    EXPECT_NE(o.find("outcome = s > 2 predicts data perfectly"), std::string::npos) << o;
    EXPECT_EQ(est_kind_code, 0);

    EXPECT_EQ(fit("c0 x1"), 2000);
    o = out();
    EXPECT_NE(o.find("outcome does not vary; remember:"), std::string::npos) << o;
    EXPECT_NE(o.find("                                  0 = negative outcome,"),
              std::string::npos);
}

TEST_F(LogitTest, AsisKeepsPerfectPredictor)
{
    // With asis the dummy stays in the model (its coefficient runs off) but
    // collinear columns still go.
    ASSERT_EQ(fit("y x1 x2 x3, asis iterate(5)"), 0) << out();
    EXPECT_EQ(values("rules", NK_E_MATRIX), "4 0 0 0");
    ASSERT_EQ(fit("y x1 d, asis iterate(3)"), 0) << out();
    ml_opts o;
    ASSERT_TRUE(ml_record_load(&o));
    EXPECT_EQ(o.n, 3);
    EXPECT_EQ(o.kind, ML_KIND_LOGIT);
}

TEST_F(LogitTest, ReplayAndErrors)
{
    EXPECT_EQ(fit(""), 301);
    ASSERT_EQ(fit("y x1 x2"), 0);
    take();
    EXPECT_EQ(fit("", 0), 301);  // _probit after logit
    EXPECT_EQ(fit(""), 0);
    EXPECT_EQ(fit("y x1, bogus"), 198);
    EXPECT_EQ(fit("y x1 [iw=fw], robust"), 101);
    EXPECT_NE(out().find("iweights not allowed with robust"), std::string::npos);
    EXPECT_EQ(fit("y, noconstant"), 102);
}

TEST_F(LogitTest, ScoreVariableHoldsUnweightedScores)
{
    ASSERT_EQ(fit("y x1 x2, score(sc)"), 0) << out();
    const int v = var("sc");
    ASSERT_GT(v, 0);
    const double b1 = internal("_b", 0, 0), b2 = internal("_b", 0, 1), b0 = internal("_b", 0, 2);
    double sum = 0;
    for (int i = 1; i <= kObs; i++) {
        const double xb = b1 * num("x1", i) + b2 * num("x2", i) + b0;
        const double p = 1 / (1 + std::exp(-xb));
        const double want = num("y", i) ? 1 - p : -p;
        EXPECT_NEAR(ds_get_num(i, ds_, v), want, 1e-9) << i;
        sum += ds_get_num(i, ds_, v);
    }
    EXPECT_NEAR(sum, 0, 1e-7);  // the score sums to 0 at the maximum
}

TEST_F(LogitTest, IndexBeyondThresholdIsDeterminedOrClamped)
{
    ASSERT_EQ(fit("y x1 x2"), 0);
    ml_opts o;
    ASSERT_TRUE(ml_record_load(&o));
    const double b[3] = {0, 0, 20};  // xb = 20 everywhere
    double f = 0;
    ASSERT_EQ(logit_eval(&o, b, &f, nullptr, nullptr, 0), 0);
    // Only the 7 failures stay in the likelihood, with their index clamped
    // to 18: each adds -ln(1 - p(18)).
    const double e18 = std::exp(18.0);
    EXPECT_NEAR(f, -7 * std::log(1 - e18 / (1 + e18)), 1e-9);
    EXPECT_EQ(o.n_cds, 9);
    EXPECT_EQ(o.n_cdf, 0);
    EXPECT_EQ(o.tab[1][1], 9);
    EXPECT_EQ(o.tab[0][1], 7);
}

TEST_F(LogitTest, ComparisonTable)
{
    ASSERT_EQ(fit("y x1 x2, tabulate nocoef"), 0);
    const std::string o = out();
    EXPECT_NE(o.find("Comparison of Outcomes and Probabilities"), std::string::npos) << o;
    ml_opts r;
    ASSERT_TRUE(ml_record_load(&r));
    EXPECT_EQ(r.tab[0][0] + r.tab[0][1], 7);
    EXPECT_EQ(r.tab[1][0] + r.tab[1][1], 9);
    char row[80];
    std::snprintf(row, sizeof row, "     Failure | %10d  %10d | %10d", r.tab[0][0], r.tab[0][1], 7);
    EXPECT_NE(o.find(row), std::string::npos) << o;
}

TEST_F(LogitTest, CompletelyDeterminedNoteCountsAndWords)
{
    ASSERT_EQ(fit("y x1 x2, nolog"), 0);
    ml_opts o;
    ASSERT_TRUE(ml_record_load(&o));
    struct {
        int cdf, cds;
        const char* text;  // the note, or "" for none
    } const rows[] = {
        {1, 1, "Note: 1 failure and 1 success completely determined."},
        {2, 3, "Note: 2 failures and 3 successes completely determined."},
        {0, 1, "Note: 0 failures and 1 success completely determined."},
        {0, 0, ""},
    };
    for (const auto& r : rows) {
        o.n_cdf = r.cdf;
        o.n_cds = r.cds;
        ASSERT_EQ(ml_record_save(&o), 0);
        take();
        ASSERT_EQ(binml_display(0, 1, 0, 0, 0), 0);
        const std::string t = out();
        if (r.text[0]) EXPECT_NE(t.find(r.text), std::string::npos) << t;
        else EXPECT_EQ(t.find("completely determined"), std::string::npos) << t;
    }
}

TEST_F(LogitTest, AnalyticWeightsShowWeightedRows)
{
    const int saved = kern_version;
    kern_version = 900;  // aweights are accepted before 9.1
    const int rc = fit("y x1 [aw=fw], nolog nocoef tabulate");
    kern_version = saved;
    ASSERT_EQ(rc, 0) << out();
    const std::string t = out();
    EXPECT_NE(t.find("   (wgt) | "), std::string::npos) << t;
    // Observation counts stay unweighted with analytic weights.
    EXPECT_NE(t.find("       Total |"), std::string::npos) << t;
    ml_opts o;
    ASSERT_TRUE(ml_record_load(&o));
    EXPECT_EQ(o.tab[0][0] + o.tab[0][1] + o.tab[1][0] + o.tab[1][1], kObs);
    EXPECT_NEAR(o.wtab[0][0] + o.wtab[0][1] + o.wtab[1][0] + o.wtab[1][1], 28, 1e-12);
}

}  // namespace
