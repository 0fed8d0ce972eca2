// Fisher's exact test by complete enumeration against R's fisher.test
// (fisher_table.inc), the printed lines and the r() results, and the
// invariance of the p-value under transposition.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "stats/exact/fisher.h"
#include "tests/unit/support/capture.h"

namespace {

#include "tests/unit/stats/fisher_table.inc"

// Spreads the reference cells, packed row.c to a row, over rows FISHER_STRIDE apart, the spacing
// used for every table passed to fisher_exact. Transposed, cell (i, j) lands at (j, i): in a 2x3
// table the third value goes to index 2 * FISHER_STRIDE instead of 2. Entries outside the table
// stay 0.
std::vector<int> layout(const fisher_row& row, bool transpose)
{
    std::vector<int> t((size_t)(FISHER_MAX_DIM + 1) * FISHER_STRIDE, 0);
    for (int i = 0; i < row.r; i++)
        for (int j = 0; j < row.c; j++) {
            const int v = row.cells[i * row.c + j];
            if (transpose) t[(size_t)j * FISHER_STRIDE + i] = v;
            else t[(size_t)i * FISHER_STRIDE + j] = v;
        }
    return t;
}

TEST(FisherExact, PValuesMatchTheReferenceAndTransposition)
{
    for (const fisher_row& row : kFisherRows) {
        for (bool tr : {false, true}) {
            std::vector<int> t = layout(row, tr);
            fisher_result res;
            capture_output cap;
            ASSERT_EQ(fisher_exact(t.data(), tr ? row.c : row.r, tr ? row.r : row.c, &res), 0);
            // The relative part governs down to p = 1e-5; below that the 1e-15 floor is larger, so
            // rounding in a tiny p does not fail the test.
            EXPECT_NEAR(res.p_exact, row.p, 1e-10 * row.p + 1e-15) << row.r << "x" << row.c;
            // A negative p1 in the reference means there is no one-sided value, and the result
            // must then be missing in both orientations.
            if (row.p1 >= 0 && !tr) {
                EXPECT_NEAR(res.p1_exact, row.p1, 1e-10 * row.p1);
            }
            if (row.p1 < 0) {
                EXPECT_TRUE(is_missing(res.p1_exact));
            }
        }
    }
}

TEST(FisherExact, PrintsBothLinesForATwoByTwoTable)
{
    std::vector<int> t((size_t)3 * FISHER_STRIDE, 0);
    t[0] = 3;
    t[1] = 1;
    t[FISHER_STRIDE] = 1;
    t[FISHER_STRIDE + 1] = 3;
    fisher_result res;
    capture_output cap;
    ASSERT_EQ(fisher_exact(t.data(), 2, 2, &res), 0);
    // All margins are 4, so the possible tables weigh 1, 16, 36, 16 and 1 out of 70. One tail is
    // 17/70 = 0.243, both are 34/70 = 0.486.
    EXPECT_EQ(cap.text(),
              "           Fisher's exact =                 0.486\n"
              "   1-sided Fisher's exact =                 0.243\n");
}

// The observed table is the most probable one, so p is 1; the summed
// probabilities come to a little more, which must not be reported.
TEST(FisherExact, PValuesAreAtMostOne)
{
    std::vector<int> t((size_t)3 * FISHER_STRIDE, 0);
    t[0] = t[1] = t[FISHER_STRIDE] = t[FISHER_STRIDE + 1] = 12;
    fisher_result res;
    capture_output cap;
    ASSERT_EQ(fisher_exact(t.data(), 2, 2, &res), 0);
    EXPECT_EQ(res.p_exact, 1.0);
    EXPECT_LE(res.p1_exact, 1.0);
    EXPECT_NE(cap.text().find("Fisher's exact =                 1.000"), std::string::npos);
}

TEST(FisherExact, MoreThanEightyRowsAreRefused)
{
    // The cells are all 1, so it is the row count and not an empty table that causes the refusal.
    std::vector<int> t((size_t)(FISHER_MAX_DIM + 2) * FISHER_STRIDE, 1);
    fisher_result res;
    capture_output cap;
    EXPECT_EQ(fisher_exact(t.data(), 81, 2, &res), 149);
    EXPECT_NE(cap.text().find("exceeded the maximum dimension, 80, for Fisher's exact test"), std::string::npos);
}

}  // namespace
