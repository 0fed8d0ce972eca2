// The estimability matrix "H" that a post with buildfvinfo receives: G X'X
// per equation over e(sample), against exact figures of
// estimability_table.py; equation selection, the added constant and the
// cases in which nothing is built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/estimation/commands.h"
#include "kernel/estimation/estimators/est_postcmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/base/missing.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/kernel/estimation/est_fixture.h"

namespace {

struct h_case {
    const char* label;          // what the design shows
    const char* names;          // column names of b
    int k;                      // columns
    std::vector<double> h;      // expected H, row by row
};

const h_case kCases[] = {
#include "tests/unit/kernel/estimation/estimability_table.inc"
};

class Estimability : public EstCmdTest {
protected:
    void SetUp() override
    {
        EstCmdTest::SetUp();
        g_set.buildfvinfo = 1;
        // The data of estimability_table.py: 8 observations, the first 7 in the sample.
        add_var("x", ST_DOUBLE);
        add_var("z", ST_DOUBLE);
        add_var("w", ST_DOUBLE);
        add_var("g", ST_DOUBLE);
        add_obs(8);
        for (int64_t o = 1; o <= 8; o++) {
            ds_put_num((double)o, o, ds_current, var("x"));
            ds_put_num(2.0 * o, o, ds_current, var("z"));
            ds_put_num((double)(o % 3), o, ds_current, var("w"));
            ds_put_num((double)(o % 3 + 1), o, ds_current, var("g"));
        }
    }
    // A fresh byte marker s holding the sample.
    void marker()
    {
        add_var("s", ST_BYTE);
        for (int64_t o = 1; o <= 8; o++) ds_put_num(o <= 7 ? 1 : 0, o, ds_current, var("s"));
    }
    // Posts b (zeros) and the identity V on the names, with the options.
    int post(const std::string& names, int k, const std::string& opts)
    {
        std::string row = "(0";
        for (int i = 1; i < k; i++) row += ", 0";
        row += ")";
        EXPECT_EQ(cmd("b = " + row), 0);
        EXPECT_EQ(cmd("V = I(" + std::to_string(k) + ")"), 0);
        EXPECT_EQ(cmd("colnames b = " + names), 0);
        EXPECT_EQ(cmd("colnames V = " + names), 0);
        EXPECT_EQ(cmd("rownames V = " + names), 0);
        marker();
        out();
        return ereturn("post b V, esample(s) buildfvinfo " + opts);
    }
    static std::vector<double> h_values(int* n)
    {
        mat_cur_kind = NK_EST_RESULT;
        matrix_handle h;
        *n = 0;
        if (!mat_lookup("H", &h)) return {};
        *n = h.rows;
        std::vector<double> v;
        for (int i = 0; i < h.rows; i++)
            for (int j = 0; j < h.cols; j++) v.push_back(mat_get(&h, i, j));
        return v;
    }
};

TEST_F(Estimability, OneEquationAgainstTheTable)
{
    for (const h_case& c : kCases) {
        ASSERT_EQ(post(c.names, c.k, ""), 0) << c.label << " " << out();
        int n = 0;
        const std::vector<double> got = h_values(&n);
        ASSERT_EQ(n, c.k) << c.label;
        for (size_t i = 0; i < c.h.size(); i++) EXPECT_NEAR(got[i], c.h[i], 1e-12) << c.label << " entry " << i;
    }
}

TEST_F(Estimability, SecondEquationAloneWithAddedConstant)
{
    // Equation b of "a:x a:_cons b:x b:z" with the constant added is the
    // collinear design x z _cons.
    const h_case* want = nullptr;
    for (const h_case& c : kCases)
        if (std::string(c.names) == "x z _cons") want = &c;
    ASSERT_NE(want, nullptr);
    ASSERT_EQ(post("a:x a:_cons b:x b:z", 4, "fvinfoequation(2) addcons"), 0) << out();
    int n = 0;
    const std::vector<double> got = h_values(&n);
    ASSERT_EQ(n, 3);
    for (size_t i = 0; i < want->h.size(); i++) EXPECT_NEAR(got[i], want->h[i], 1e-12) << i;

    // Both equations: blocks of 2 (x, _cons) and 2 (x, z) on the diagonal.
    ASSERT_EQ(post("a:x a:_cons b:x b:z", 4, ""), 0) << out();
    const std::vector<double> all = h_values(&n);
    ASSERT_EQ(n, 4);
    const std::vector<double> expect = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0};
    for (size_t i = 0; i < expect.size(); i++) EXPECT_NEAR(all[i], expect[i], 1e-12) << i;
}

TEST_F(Estimability, EmptySampleFailsAfterThePost)
{
    add_var("m", ST_DOUBLE);
    for (int64_t o = 1; o <= 8; o++) ds_put_num(MISSING_DOT, o, ds_current, var("m"));
    EXPECT_EQ(post("m _cons", 2, ""), 2000);
    EXPECT_EQ(out(), "no observations");
    EXPECT_EQ(est_kind_code, EST_CODE_POSTED);  // the results posted before stay
    int n = -1;
    h_values(&n);
    EXPECT_EQ(n, 0);
}

TEST_F(Estimability, NothingBuiltWithoutTheRequestOrTheSetting)
{
    ASSERT_EQ(post("x _cons", 2, "nohmat"), 0) << out();
    int n = -1;
    h_values(&n);
    EXPECT_EQ(n, 0);
    g_set.buildfvinfo = 0;
    ASSERT_EQ(post("x _cons", 2, ""), 0) << out();
    h_values(&n);
    EXPECT_EQ(n, 0);
    g_set.buildfvinfo = 1;
    // No coefficients: fv_build_H has nothing to do.
    est_clear_all(1);
    EXPECT_EQ(fv_build_H(-1, &g_parse, 0), 0);
    h_values(&n);
    EXPECT_EQ(n, 0);
}

}  // namespace
