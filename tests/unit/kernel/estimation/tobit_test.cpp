// _tobit and _cnreg against tobit_table.py's figures (left-, right- and
// two-limit censoring, a bare ll, no constant, frequency and analytic
// weights, a censoring variable), the per-observation terms either side of
// the tail series, and the refusals and the not-converged path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/commands.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/estimators/tobit.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
struct tobit_case {
    const char* name;            // case
    int tobit;                   // 1 _tobit, 0 _cnreg
    const char* line;            // the command line
    double N;                    // e(N)
    double ll;                   // e(ll)
    double ll_0;                 // e(ll_0); 1e300 when not computed
    std::vector<double> b;       // coefficients, constant, sigma
    std::vector<double> se;      // their standard errors
    std::vector<double> counts;  // left-, un-, right-censored counts
};
struct term_case {
    int cls;     // class of the observation
    double z;    // standard score
    double lnL;  // its log likelihood
    double B;    // first derivative factor
};

#define VEC(...) std::vector<double>{__VA_ARGS__}
#define TOBIT_DATA(name, values) data_col{name, values},
#define TOBIT_CASE(...)
#define TOBIT_TERM(...)
const data_col kData[] = {
#include "tests/unit/kernel/estimation/tobit_table.inc"
};
#undef TOBIT_DATA
#undef TOBIT_CASE
#define TOBIT_DATA(name, values)
#define TOBIT_CASE(...) tobit_case{__VA_ARGS__},
const tobit_case kCases[] = {
#include "tests/unit/kernel/estimation/tobit_table.inc"
};
#undef TOBIT_CASE
#undef TOBIT_TERM
#define TOBIT_CASE(...)
#define TOBIT_TERM(...) term_case{__VA_ARGS__},
const term_case kTerms[] = {
#include "tests/unit/kernel/estimation/tobit_table.inc"
};
#undef TOBIT_DATA
#undef TOBIT_CASE
#undef TOBIT_TERM

const int kObs = 20;

class TobitTest : public MatrixTest {
protected:
    void SetUp() override
    {
        MatrixTest::SetUp();
        add_obs(kObs);
        for (const data_col& d : kData) {
            add_var(d.name, ST_DOUBLE);
            for (int i = 0; i < kObs; i++) ds_put_num(d.values[(size_t)i], i + 1, ds_, var(d.name));
        }
    }
    void TearDown() override
    {
        res_sample_marker = res_sample_outcome = res_sample_weight = 0;
        MatrixTest::TearDown();
    }
    int tobit(const std::string& line) { return run(est_cmd_tobit, line, 1); }
    int cnreg(const std::string& line) { return run(est_cmd_tobit, line, 0); }
    static double e(const char* name) { return res_e_scalar_value(name); }
    static double internal(const char* name, int i, int j)
    {
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        if (!mat_lookup(name, &h)) return -999;
        return mat_get(&h, i, j);
    }
    static const tobit_limits* limits()
    {
        return (const tobit_limits*)nobj_find_quiet("tobit", NK_EST_RESULT);
    }
    // The variance belongs to the point before the maximizer's last step,
    // so standard errors agree to about that step's size.
    static void near(double got, double want, const char* what, const char* c, double tol = 1e-6)
    {
        EXPECT_NEAR(got, want, tol * (1 + std::fabs(want))) << c << ": " << what;
    }
};

TEST_F(TobitTest, FitsMatchIndependentFigures)
{
    for (const tobit_case& c : kCases) {
        ASSERT_EQ(c.tobit ? tobit(c.line) : cnreg(c.line), 0) << c.name << "\n" << out();
        const std::string o = out();
        near(e("N"), c.N, "N", c.name);
        near(e("ll"), c.ll, "ll", c.name);
        const int n = (int)c.b.size();
        EXPECT_EQ(e("df_m"), n - 2) << c.name;
        EXPECT_EQ(e("df_r"), c.N - (n - 2)) << c.name;
        if (c.ll_0 < 1e299) {
            near(e("ll_0"), c.ll_0, "ll_0", c.name);
            near(e("F"), 2 * (c.ll - c.ll_0), "LR", c.name, 1e-5);
        } else {
            EXPECT_TRUE(res_e_scalar_value("ll_0") >= MISSING_DOT) << c.name;
        }
        for (int i = 0; i < n; i++) {
            near(internal("_b", 0, i), c.b[(size_t)i], "b", c.name);
            near(std::sqrt(internal("VCE", i, i)), c.se[(size_t)i], "se", c.name, 1e-4);
        }
        EXPECT_EQ(labels("colnames", MAT_COLS, NK_EST_RESULT).substr(0, 6), "x1 x2 ") << c.name;
        EXPECT_EQ(est_kind_code, c.tobit ? ML_KIND_TOBIT : ML_KIND_CNREG) << c.name;
        const tobit_limits* lim = limits();
        ASSERT_NE(lim, nullptr) << c.name;
        for (int k = 0; k < 3; k++) EXPECT_EQ(lim->counts[k], c.counts[(size_t)k]) << c.name << k;
        ml_opts opts;
        ASSERT_TRUE(ml_record_load(&opts)) << c.name;
        EXPECT_EQ(opts.n, n) << c.name;
        EXPECT_NE(o.find(c.tobit ? "Tobit estimates" : "Censored normal regression"),
                  std::string::npos) << c.name;
        EXPECT_NE(o.find("(Ancillary parameter)"), std::string::npos) << c.name;
    }
}

TEST_F(TobitTest, ColumnNamesEndWithSigma)
{
    ASSERT_EQ(tobit("y x1 x2, ll"), 0) << out();
    EXPECT_EQ(labels("colnames", MAT_COLS, NK_EST_RESULT), "x1 x2 _cons _se");
    ASSERT_EQ(tobit("y x1 x2, ll noconstant"), 0) << out();
    EXPECT_EQ(labels("colnames", MAT_COLS, NK_EST_RESULT), "x1 x2 _se");
}

// Both limits given: an observation equal to a limit is censored at it;
// a bare ll takes the sample minimum and e(llopt) holds it.
TEST_F(TobitTest, LimitsAndTheirDefaults)
{
    ds_put_num(4, 2, ds_, var("y"));  // exactly at the upper limit
    ASSERT_EQ(tobit("y x1 x2, ll(0) ul(4) nocoef"), 0) << out();
    const tobit_limits* lim = limits();
    ASSERT_NE(lim, nullptr);
    EXPECT_EQ(lim->counts[0], 4);  // the four zeros, equal to the lower limit
    EXPECT_EQ(lim->counts[2], 3);  // 4, 4.083 and 4.567
    EXPECT_EQ(e("llopt"), 0);
    EXPECT_EQ(e("ulopt"), 4);

    ASSERT_EQ(tobit("y x1 x2 if y > 0, ll ul nocoef"), 0) << out();
    lim = limits();
    EXPECT_NEAR(e("llopt"), 0.6166666666666669, 1e-15);
    EXPECT_NEAR(e("ulopt"), 4.566666666666666, 1e-15);
    EXPECT_EQ(lim->counts[0], 1);
    EXPECT_EQ(lim->counts[2], 1);
}

TEST_F(TobitTest, ObservationSummaryLines)
{
    ASSERT_EQ(tobit("y x1 x2 if y > 0, ll ul(4)"), 0) << out();
    const std::string o = out();
    EXPECT_NE(o.find("  Obs. summary:          1  left-censored observation  at y<=.6166667"),
              std::string::npos) << o;
    EXPECT_NE(o.find("                        13     uncensored observations"), std::string::npos)
        << o;
    EXPECT_NE(o.find("                         2 right-censored observations at y>=4"),
              std::string::npos) << o;

    ASSERT_EQ(cnreg("y x1 x2, censored(c)"), 0) << out();
    const std::string o2 = out();
    EXPECT_NE(o2.find("  Obs. summary:          4  left-censored observations|"),
              std::string::npos) << o2;
    EXPECT_EQ(o2.find(" at "), std::string::npos) << o2;
}

TEST_F(TobitTest, TermsMatchNormalTailsAndSkipCertainCensoring)
{
    for (const term_case& t : kTerms) {
        double lnL, B, A;
        ASSERT_EQ(tobit_terms(t.cls, t.z, &lnL, &B, &A), 1) << t.z;
        // The tail series joins ln Phi closely at |z| = 10 and is exact to
        // about 1e-7 relative beyond it.
        const double tol = std::fabs(t.z) > 10 ? 2e-7 : 1e-10;
        EXPECT_NEAR(lnL, t.lnL, tol * std::fabs(t.lnL)) << t.cls << " " << t.z;
        EXPECT_NEAR(B, t.B, tol * std::fabs(t.B)) << t.cls << " " << t.z;
        EXPECT_NEAR(A, -B * (B + t.z), 1e-6 * (1 + std::fabs(A))) << t.z;
    }
    double lnL = 1, B = 1, A = 1;
    EXPECT_EQ(tobit_terms(TOBIT_LEFT, 7, &lnL, &B, &A), 0);
    EXPECT_EQ(tobit_terms(TOBIT_RIGHT, -7, &lnL, &B, &A), 0);
    EXPECT_EQ(tobit_terms(TOBIT_UNCENSORED, 2, &lnL, &B, &A), 1);
    EXPECT_NEAR(lnL, -0.5 * (4 + std::log(2 * M_PI)), 1e-15);
    EXPECT_EQ(B, -2);
    EXPECT_EQ(A, -1);
}

TEST_F(TobitTest, Refusals)
{
    EXPECT_EQ(tobit("y x1 x2"), 198);
    EXPECT_NE(out().find("must specify at least one of ll() or ul()"), std::string::npos);
    EXPECT_EQ(cnreg("y x1 x2"), 198);
    out();
    EXPECT_EQ(cnreg("y x1 x2, censored(c x1)"), 198);
    out();
    EXPECT_EQ(tobit("y x1 x2, ll bogus"), 198);
    out();
    EXPECT_EQ(tobit("y, ll noconstant"), 102);
    out();
    // Every observation censored.
    EXPECT_EQ(tobit("y x1 x2, ll(5)"), 2000);
    EXPECT_NE(out().find("no uncensored observations"), std::string::npos);
    EXPECT_EQ(est_kind_code, 0);
    // Four observations for four parameters.
    EXPECT_EQ(tobit("y x1 x2 in 1/4, ul(4)"), 2001);
    EXPECT_NE(out().find("insufficient observations"), std::string::npos);
    // Replay needs matching results.
    EXPECT_EQ(tobit(""), 301);
    out();
    ASSERT_EQ(tobit("y x1 x2, ll nocoef"), 0);
    EXPECT_EQ(cnreg(""), 301);
    out();
    EXPECT_EQ(tobit(""), 0);
    EXPECT_NE(out().find("Tobit estimates"), std::string::npos);
}

TEST_F(TobitTest, NotConvergedIsPostedShownAndReturns430)
{
    // The constant-only fit converges within 5 iterations, the full one does not.
    EXPECT_EQ(tobit("y x1 x2, ll iterate(5)"), 430);
    const std::string o = out();
    EXPECT_NE(o.find("convergence not achieved"), std::string::npos) << o;
    EXPECT_EQ(est_kind_code, ML_KIND_TOBIT);
    EXPECT_EQ(e("converged"), 0);
    EXPECT_EQ(tobit(""), 430);
    out();
}

}  // namespace
