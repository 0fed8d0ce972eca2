// The model Wald statistic: the statistic over the tested coefficients
// against independent figures (model_wald_table.py), the degrees of freedom
// as the rank of the tested block, and the coefficients the variance cannot
// identify.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/estimation/est_results.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/matrix_fixture.h"

namespace {

struct wald_case {
    const char* name;        // case
    int n;                   // coefficients
    std::vector<double> V;   // n x n variance, row by row
    std::vector<double> b;   // coefficients
    std::vector<int> ex;     // excluded indices ending with -1
    int df_expected;         // expected degrees of freedom, -1 none
    int rank;                // rank of the tested block
    double chi2;             // the statistic
};

const wald_case kCases[] = {
#include "tests/unit/kernel/estimation/model_wald_table.inc"
};

class ModelWald : public MatrixTest {
protected:
    // Stores V as "VCE" of the estimation internals and lays it out in a work
    // array of stride matsize; runs the statistic.
    void run(const std::vector<double>& V, int n, std::vector<double>* b, const int* ex, int df,
             int* rank, double* chi2)
    {
        store("VCE", n, n, V, MAT_PACKED, NK_EST_RESULT);
        mat_cur_kind = NK_EST_RESULT;
        const int ms = g_set.matsize;
        work_.assign((size_t)ms * ms, 0);
        for (int i = 0; i < n; i++)
            for (int j = 0; j <= i; j++) work_[(size_t)i * ms + j] = V[(size_t)i * n + j];
        est_vce_invert(rank, chi2, df, n, ex, b->data(), work_.data());
    }
    std::vector<double> work_;
};

TEST_F(ModelWald, StatisticAgainstReferenceFigures)
{
    for (const wald_case& c : kCases) {
        std::vector<double> b = c.b;
        int rank = -5;
        double chi2 = 0;
        run(c.V, c.n, &b, c.ex.data(), c.df_expected, &rank, &chi2);
        EXPECT_EQ(rank, c.rank) << c.name;
        EXPECT_NEAR(chi2, c.chi2, 1e-12 * (1 + std::fabs(c.chi2))) << c.name;
        // The excluded coefficients come back as zeros.
        for (const int* e = c.ex.data(); *e >= 0; e++) EXPECT_EQ(b[(size_t)*e], 0) << c.name;
    }
}

TEST_F(ModelWald, DroppedCoefficientWithoutExpectedDegreesGivesMissing)
{
    // The same variance as "dropped_df_given": coefficient 1 has a zero row.
    const wald_case& c = kCases[3];
    ASSERT_STREQ(c.name, "dropped_df_given");
    std::vector<double> b = c.b;
    int rank = -5;
    double chi2 = 0;
    run(c.V, c.n, &b, c.ex.data(), -1, &rank, &chi2);
    EXPECT_EQ(rank, 2);
    EXPECT_GE(chi2, MISSING_DOT);
    EXPECT_EQ(b[1], 0);  // set missing, then 0
    EXPECT_EQ(b[0], c.b[0]);
    EXPECT_EQ(b[2], c.b[2]);

    // More degrees expected than the variance identifies: missing.
    b = c.b;
    run(c.V, c.n, &b, c.ex.data(), 3, &rank, &chi2);
    EXPECT_EQ(rank, 2);
    EXPECT_GE(chi2, MISSING_DOT);
}

TEST_F(ModelWald, AllExcludedWithZeroDegrees)
{
    const wald_case& c = kCases[4];
    ASSERT_STREQ(c.name, "all_excluded");
    std::vector<double> b = c.b;
    int rank = -5;
    double chi2 = 1;
    run(c.V, c.n, &b, c.ex.data(), 0, &rank, &chi2);
    EXPECT_EQ(rank, 0);
    EXPECT_EQ(chi2, 0);
}

}  // namespace
