// The expression of a design column in the symbolic display of tests after
// anova: groups of equal magnitudes, reciprocals, general numbers, signs
// reversed inside a negative group, and the constant's symbol r0.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stats/anova/anova.h"

namespace {

TEST(AnovaSymbolic, ColumnExpressions)
{
    struct {
        std::vector<double> coefs;
        std::vector<int> symbols;
        const char* want;
    } cases[] = {
        {{1, -1}, {1, 2}, " r1 - r2"},                      // a +1 row stands alone
        {{-1, 1, 1}, {1, 2, 3}, "-(r1-r2-r3)"},             // signs reversed in a - group
        {{0.5, 0.5}, {1, 2}, " 1/2 (r1+r2)"},               // reciprocal of an integer
        {{-0.25, 0, -0.25}, {2, 3, 4}, "-1/4 (r2+r4)"},     // zero rows are skipped
        {{0.3}, {1}, "       .3 r1"},                       // general number in %8.0g
        {{2, 2, -2}, {1, 2, 3}, " 2 (r1+r2-r3)"},
        {{2, 3}, {1, 2}, " 2 r1 + 3 r2"},                   // a new magnitude starts a group
        {{4e-6, -9e-6}, {1, 2}, "0"},                       // below 1e-5 nothing appears
        {{}, {}, "0"},
        {{1}, {0}, " r0"},                                  // the constant's row
        {{1, -1.00000001, 0.99999999}, {1, 2, 3}, " r1 - (r2-r3)"},  // near-integers group
        {{32000.5}, {1}, "  32000.5 r1"},  // too large to be read as an integer
    };
    for (const auto& c : cases) EXPECT_EQ(anova_symbolic_expression(c.coefs, c.symbols), c.want) << c.want;
}

}  // namespace
