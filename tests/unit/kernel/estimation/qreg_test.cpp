// _qreg against qreg_table.py's exact minimizers (median and other
// quantiles, two regressors, frequency and analytic weights), the raw-quantile
// statistics, the iteration limit, a skipped repeated start observation and
// the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/estimation/commands.h"
#include "kernel/base/missing.h"
#include "kernel/estimation/esample.h"
#include "kernel/system/results.h"
#include "tests/unit/support/matrix_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// Runs the quantile regression command on small data sets and checks its return code, coefficients
// and r() results. QregTest loads the columns, runs the command, and reads the outcome back
// through r for scalars and coef for the stored coefficient row. Results have to be read before
// the next qreg call, which puts its own in their place.
struct data_col {
    const char* name;            // variable
    std::vector<double> values;  // one per observation
};
// Filled by position from the arguments of QREG_CASE, so the fields must keep the order used in
// the table.
struct qreg_case {
    const char* name;      // case
    const char* line;      // the command line
    double q;              // quantile
    double sum_w;          // r(sum_w)
    double sum_adev;       // r(sum_adev)
    double q_v;            // r(q_v)
    double sum_rdev;       // r(sum_rdev)
    double f_r;            // r(f_r)
    double j1, j2;         // r(j1_r), r(j2_r)
    std::vector<double> b; // coefficients, constant last
};

#define VEC(...) std::vector<double>{__VA_ARGS__}
#define QREG_DATA(name, values) data_col{name, values},
#define QREG_CASE(...)
const data_col kData[] = {
#include "tests/unit/kernel/estimation/qreg_table.inc"
};
#undef QREG_DATA
#undef QREG_CASE
// Second reading of the same table: now the data rows vanish and the cases yield elements.
#define QREG_DATA(name, values)
#define QREG_CASE(...) qreg_case{__VA_ARGS__},
const qreg_case kCases[] = {
#include "tests/unit/kernel/estimation/qreg_table.inc"
};
#undef QREG_DATA
#undef QREG_CASE

class QregTest : public MatrixTest {
protected:
    void load(const std::vector<data_col>& cols)
    {
        // The first column sets the number of observations, so cols must not be empty and no
        // column may be longer.
        add_obs((int64_t)cols[0].values.size());
        for (const data_col& d : cols) {
            add_var(d.name, ST_DOUBLE);
            for (size_t i = 0; i < d.values.size(); i++) ds_put_num(d.values[i], (int64_t)i + 1, ds_, var(d.name));
        }
    }
    void TearDown() override
    {
        res_sample_marker = res_sample_outcome = res_sample_weight = 0;
        MatrixTest::TearDown();
    }
    int qreg(const std::string& line) { return run(est_cmd_qreg, line); }
    static double r(const char* name)
    {
        // A value no tested result takes, so a name that sets nothing shows up as a failed
        // comparison.
        double v = -999;
        r_scalar_value(name, &v);
        return v;
    }
    static double coef(int j)
    {
        // Directs the lookup of _b to the estimation results; the setting stays in force after the
        // call.
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        if (!mat_lookup("_b", &h)) return -999;
        return mat_get(&h, 0, j);
    }
};

TEST_F(QregTest, FitsMatchExactMinimizers)
{
    load(std::vector<data_col>(std::begin(kData), std::end(kData)));
    for (const qreg_case& c : kCases) {
        ASSERT_EQ(qreg(c.line), 0) << c.name;
        for (size_t j = 0; j < c.b.size(); j++) EXPECT_NEAR(coef((int)j), c.b[j], 1e-9) << c.name;
        EXPECT_NEAR(r("sum_adev"), c.sum_adev, 1e-9) << c.name;
        EXPECT_DOUBLE_EQ(r("sum_w"), c.sum_w) << c.name;
        EXPECT_DOUBLE_EQ(r("q_v"), c.q_v) << c.name;
        EXPECT_NEAR(r("sum_rdev"), c.sum_rdev, 1e-9) << c.name;
        EXPECT_NEAR(r("f_r"), c.f_r, 1e-9) << c.name;
        EXPECT_EQ(r("j1_r"), c.j1) << c.name;
        EXPECT_EQ(r("j2_r"), c.j2) << c.name;
        EXPECT_EQ(r("convcode"), 1) << c.name;
        // The constant is among the coefficients but is not a model degree of freedom.
        EXPECT_EQ(r("df_m"), (double)c.b.size() - 1) << c.name;
        EXPECT_EQ(est_kind_code, 15) << c.name;
    }
}

TEST_F(QregTest, MedianOfConstantWithOutlier)
{
    load({{"y", VEC(1, 2, 3, 4, 100)}});
    ASSERT_EQ(qreg("y"), 0);
    EXPECT_DOUBLE_EQ(coef(0), 3);
    // Around the median 3 the deviations are 2 + 1 + 0 + 1 + 97 = 101. With only a constant, the
    // fit is the raw median, so r(sum_rdev) is the same.
    EXPECT_DOUBLE_EQ(r("sum_adev"), 101);
    EXPECT_DOUBLE_EQ(r("q_v"), 3);
    EXPECT_DOUBLE_EQ(r("sum_rdev"), 101);
    EXPECT_EQ(r("N"), 5);
}

TEST_F(QregTest, IterationLimitKeepsStartingBasisFit)
{
    // Start basis: observations 1 and 2 (y = 1 + x through them); the repeat
    // at observation 2 of observation 1's x is skipped when x repeats.
    load({{"y", VEC(2, 3, 10, 4, 0)}, {"x", VEC(1, 2, 3, 4, 5)}, {"xr", VEC(1, 1, 2, 4, 5)}});
    ASSERT_EQ(qreg("y x, iterate(0)"), 0);
    EXPECT_EQ(r("convcode"), 3);
    EXPECT_EQ(r("ic"), 1);
    // The line through (1, 2) and (2, 3) has slope 1 and constant 1; no later step has moved it.
    EXPECT_DOUBLE_EQ(coef(0), 1);
    EXPECT_DOUBLE_EQ(coef(1), 1);
    EXPECT_STREQ(r_macro_text("basis"), "1 2");
    ASSERT_EQ(qreg("y xr, iterate(0)"), 0);
    // Observations 1 and 2 share xr = 1 and cannot determine a slope, so observation 3 completes
    // the basis.
    EXPECT_STREQ(r_macro_text("basis"), "1 3");
}

TEST_F(QregTest, Refusals)
{
    load({{"y", VEC(1, 2, 3)}, {"x", VEC(1, 2, 3)}, {"x2", VEC(4, 1, 5)}});
    // One observation cannot support two coefficients.
    EXPECT_EQ(qreg("y x in 1/1"), 2001);
    EXPECT_EQ(qreg("y x, bogus"), 198);
    EXPECT_EQ(qreg("y x [pweight=x]"), 101);
}

}  // namespace
