/*
 * Checks Gauss-Hermite nodes and weights against tabulated values, then against properties that
 * need no table: mirrored nodes, descending order and the total weight. Each call of
 * gauss_hermite_rule fills the two vectors for the order asked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "stats/xtquad/gauss_hermite.h"

namespace {

struct GhCase {
    int n, i;
    double x, w;
};

const GhCase kCases[] = {
#include "gauss_hermite_cases.inc"
};

TEST(GaussHermite, MatchesNumPyRule)
{
    int last_n = -1;
    std::vector<double> x, w;
    for (const GhCase& c : kCases) {
        // Neighbouring cases of the same order share one computed rule.
        if (c.n != last_n) {
            ASSERT_EQ(gauss_hermite_rule(c.n, x, w), 0) << c.n;
            last_n = c.n;
        }
        EXPECT_NEAR(x[(size_t)c.i], c.x, 1e-12 * std::max(1.0, std::fabs(c.x))) << c.n << " " << c.i;
        EXPECT_NEAR(w[(size_t)c.i], c.w, 1e-9 * c.w) << c.n << " " << c.i;
    }
}

TEST(GaussHermite, SymmetryAndWeightSum)
{
    for (int n : {0, 1, 5, 20, 195}) {
        std::vector<double> x, w;
        ASSERT_EQ(gauss_hermite_rule(n, x, w), 0) << n;
        double sum = 0;
        for (int i = 0; i < n; i++) {
            sum += w[(size_t)i];
            if (n - 1 - i != i) EXPECT_EQ(x[(size_t)(n - 1 - i)], -x[(size_t)i]);
            else EXPECT_LT(std::fabs(x[(size_t)i]), 1e-12);
            if (i > 0) EXPECT_LT(x[(size_t)i], x[(size_t)i - 1]);
        }
        // The weights must integrate exp(-x^2) over the real line, which gives sqrt(pi); order 0
        // has nothing to sum.
        if (n > 0) EXPECT_NEAR(sum, std::sqrt(M_PI), 1e-12) << n;
    }
    std::vector<double> x, w;
    ASSERT_EQ(gauss_hermite_rule(195, x, w), 0);
    EXPECT_NEAR(x[0], 19.085, 0.01);
}

}  // namespace
