// The maximum-likelihood factor fit against R's factanal, its behaviour at
// the boundary of the uniquenesses, and the bound on the number of factors.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/nobj.h"
#include "kernel/estimation/ml.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"
#include "stats/factor/factor.h"
#include "stats/factor/factor_store.h"

namespace {

#include "factor_ml_table.inc"

struct fit_result {
    int rc;
    factor_state st;
    std::vector<double> psi;
    double ll;
};

// Fits k factors to the d x d correlation matrix r (row-major) from the
// squared multiple correlations given as start.
fit_result fit(const double* r, int d, int N, int k, const std::vector<double>& start)
{
    const int ms = g_set.matsize;
    std::vector<double> co((size_t)ms * ms);
    for (int i = 0; i < d; i++)
        for (int j = 0; j < d; j++) co[(size_t)i * ms + j] = r[i * d + j];
    fit_result out{};
    out.st.p = d;
    out.st.method = FAC_ML;
    out.st.N = N;
    out.st.requested = k;
    out.psi = start;
    ml_opts opts;
    ml_opts_init(&opts);
    opts.log = 0;
    opts.tolerance = 1e-10;
    opts.nrtolerance = 1e-14;
    int multiple = 0;
    out.rc = factor_ml(&out.st, co.data(), out.psi.data(), &opts, &multiple);
    out.ll = opts.ll;
    return out;
}

std::vector<double> smc_start(const double* r, int d)
{
    // 1 / (R^-1)_jj by Gauss-Jordan on a copy.
    std::vector<double> a(r, r + d * d), inv((size_t)d * d, 0);
    for (int i = 0; i < d; i++) inv[(size_t)i * d + i] = 1;
    for (int c = 0; c < d; c++) {
        const double p = a[(size_t)c * d + c];
        for (int j = 0; j < d; j++) a[(size_t)c * d + j] /= p, inv[(size_t)c * d + j] /= p;
        for (int i = 0; i < d; i++) {
            if (i == c) continue;
            const double f = a[(size_t)i * d + c];
            for (int j = 0; j < d; j++) a[(size_t)i * d + j] -= f * a[(size_t)c * d + j], inv[(size_t)i * d + j] -= f * inv[(size_t)c * d + j];
        }
    }
    std::vector<double> psi((size_t)d);
    for (int j = 0; j < d; j++) psi[(size_t)j] = 1 / inv[(size_t)j * d + j];
    return psi;
}

TEST(FactorMl, UniquenessesEqualFactanal)
{
    const double* expected[] = {kFacPsi1, kFacPsi2};
    for (int k = 1; k <= 2; k++) {
        fit_result f = fit(kFacR, kFacD, kFacN, k, smc_start(kFacR, kFacD));
        ASSERT_EQ(f.rc, 0) << "k = " << k;
        EXPECT_EQ(f.st.r, k);
        EXPECT_EQ(f.st.boundary, 0);
        for (int j = 0; j < kFacD; j++) EXPECT_NEAR(f.psi[(size_t)j], expected[k - 1][j], 1e-6) << "k = " << k << ", j = " << j;
    }
}

TEST(FactorMl, HeywoodCaseStopsAtTheBoundary)
{
    // One factor would need a loading of sqrt(1.28) on the first variable:
    // its uniqueness runs into 0, where the step control holds it.
    const double r[] = {1, 0.8, 0.8, 0.8, 1, 0.5, 0.8, 0.5, 1};
    fit_result f = fit(r, 3, 200, 1, smc_start(r, 3));
    ASSERT_EQ(f.rc, 0);
    EXPECT_EQ(f.st.boundary, 1);
    EXPECT_LT(f.psi[0], 0.001);
    for (double p : f.psi) {
        EXPECT_GE(p, 0);
        EXPECT_LE(p, 1);
    }
    EXPECT_LT(f.ll, 0);
}

TEST(FactorMl, FactorBoundKeepsNonnegativeDegreesOfFreedom)
{
    // d variables, k factors: ((d - k)^2 - d - k) / 2 >= 0 at the bound and < 0 above it.
    for (int d = 3; d <= 40; d++) {
        const int k = factor_ml_kmax(d, 1000);
        EXPECT_GE((d - k) * (d - k) - d - k, 0) << d;
        EXPECT_LT((d - k - 1) * (d - k - 1) - d - k - 1, 0) << d;
    }
    EXPECT_EQ(factor_ml_kmax(3, 1000), 1);
    EXPECT_EQ(factor_ml_kmax(10, 4), 1);  // l = N - 1 = 3 observations' worth
}

TEST(FactorMl, RandomStartsLieInsideTheUnitInterval)
{
    std::vector<double> psi(50);
    factor_random_reset();
    factor_random_psi(psi.data(), 50);
    for (double p : psi) {
        EXPECT_GE(p, 0);
        EXPECT_LT(p, 1);
    }
}

}  // namespace
