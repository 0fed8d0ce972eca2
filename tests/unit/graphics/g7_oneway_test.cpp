// Oneway strip graphs of the old-style graphs: the regions of a strip (with
// and without the box, and the shrunk text of a crowded graph), the widening
// of a range without extent, the column of a value and the dots of a
// weighted observation.
#include <gtest/gtest.h>

#include "graphics/render/oldgraph/g7_oneway.h"
#include "kernel/base/missing.h"

namespace {

struct GeometryCase {
    int k, n, box;
    g7_region box_region, data, label;
};

void expect_region(const g7_region& got, const g7_region& want, const char* what, int k)
{
    SCOPED_TRACE(testing::Message() << what << " of strip " << k);
    EXPECT_EQ(got.r0, want.r0);
    EXPECT_EQ(got.c0, want.c0);
    EXPECT_EQ(got.r1, want.r1);
    EXPECT_EQ(got.c1, want.c1);
    EXPECT_EQ(got.th, want.th);
    EXPECT_EQ(got.tw, want.tw);
}

}  // namespace

TEST(Graph7Oneway, StripGeometry)
{
    // The area: rows 1000-21000 (height 20000), columns 2000-30000 (width
    // 28000, inset f = 840), text 700 x 340 (e = 210, data height 933).
    const g7_region area{1000, 2000, 21000, 30000, 700, 340, 0};
    const GeometryCase cases[] = {
        // four strips of 5000 rows; the block of 2471 rows is centred (1264 below the top)
        {1, 4, 0, {7264, 2840, 7264, 29160, 700, 340, 0}, {7474, 2840, 8407, 29160, 700, 340, 0},
         {8197, 2840, 8897, 29160, 700, 340, 0}},
        // with the box the block is 3381 rows (809 below the top): box, then data
        {0, 4, 1, {2019, 2840, 2719, 29160, 700, 340, 0}, {2929, 2840, 3862, 29160, 700, 340, 0},
         {3652, 2840, 4352, 29160, 700, 340, 0}},
        // 60 strips of 333 rows: the text shrinks to 94 x 44 and the block starts at the top
        {2, 60, 0, {1666, 2840, 1666, 29160, 94, 44, 0}, {1694, 2840, 1819, 29160, 94, 44, 0},
         {1791, 2840, 1885, 29160, 94, 44, 0}},
        // the last of 60 strips (top 20647) with the box: text 69 x 34, e = 21, data height 92
        {59, 60, 1, {20668, 2840, 20737, 29160, 69, 34, 0}, {20758, 2840, 20850, 29160, 69, 34, 0},
         {20829, 2840, 20898, 29160, 69, 34, 0}},
    };
    for (const GeometryCase& c : cases) {
        g7_region b{}, d{}, l{};
        g7_ow_strip_geometry(&area, c.k, c.n, c.box, &b, &d, &l);
        if (c.box) expect_region(b, c.box_region, "box region", c.k);
        expect_region(d, c.data, "data region", c.k);
        expect_region(l, c.label, "label region", c.k);
    }
}

TEST(Graph7Oneway, RangeWithoutExtentIsWidened)
{
    const struct {
        double lo, hi, want_lo, want_hi;
    } cases[] = {
        {5, 5, 5, 6},            // a constant variable: 5 to 6
        {1, 3, 1, 3},            // a range with extent is kept
        {1e17, 1e17, 1e17, 2e17},  // min + 1 is still min: twice a positive minimum
        {-1e17, -1e17, -1e17, -5e16},  // half of a negative one
        {0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        double lo = c.lo, hi = c.hi;
        g7_ow_fix_range(&lo, &hi);
        EXPECT_EQ(lo, c.want_lo) << c.lo;
        EXPECT_EQ(hi, c.want_hi) << c.lo;
    }
}

TEST(Graph7Oneway, ColumnOfValue)
{
    const struct {
        double v, xmin, xmax;
        int c0, c1, want;
    } cases[] = {
        {0, 0, 10, 1000, 2000, 1000},   // xmin at the left column
        {10, 0, 10, 1000, 2000, 2000},  // xmax at the right column
        {2.5, 0, 10, 1000, 2000, 1250},
        {10.0 / 3, 0, 10, 1000, 2000, 1333},  // truncated
        {5, 5, 6, 960, 31040, 960},     // a constant variable: every tick at the left end
        {-1, -2, 2, 0, 400, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(g7_ow_column(c.v, c.xmin, c.xmax, c.c0, c.c1), c.want) << c.v;
}

TEST(Graph7Oneway, WeightedDotsFollowTheShareOfTheStripWeight)
{
    const struct {
        double w, sum;
        int64_t nobs;
        int jitter, want;
    } cases[] = {
        {2, 10, 5, 3, 3},   // 2/10 of 5 observations times 3 dots
        {1, 10, 5, 3, 1},   // 1.5 truncated
        {1, 4, 4, 3, 3},    // equal weights: the jitter itself
        {6, 10, 5, 20, 60},
        {0, 10, 5, 3, 0},   // weights that are not positive or missing draw nothing
        {-1, 10, 5, 3, 0},
        {MISSING_DOT, 10, 5, 3, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(g7_ow_weight_dots(c.w, c.sum, c.nobs, c.jitter), c.want) << c.w;
}
