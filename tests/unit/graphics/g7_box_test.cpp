// The box chart arithmetic of the old-style graphs: box widths from the
// counts (proportional, square roots, empty boxes, no usable box), the y
// range of equal values, the group and box columns, and the box width.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/render/oldgraph/g7_box.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"

namespace {

g7_box_state box_state(int vwidth, int root)
{
    g7_box_state s{};
    s.vwidth = vwidth;
    s.root = root;
    s.cat.yaxis.scale[0] = s.cat.yaxis.scale[1] = MISSING_DOT;
    return s;
}

}  // namespace

TEST(G7Box, WidthsFollowTheCountsOverTheirMean)
{
    struct {
        std::vector<double> counts;
        int vwidth, root;
        std::vector<int> pct;
        std::vector<int> empty;
    } cases[] = {
        {{10, 40}, 1, 0, {40, 160}, {0, 0}},            // mean 25
        {{10, 40}, 1, 1, {66, 133}, {0, 0}},            // roots 3.16 and 6.32, truncated
        {{10, 0, 40}, 1, 0, {40, 100, 160}, {0, 1, 0}}, // an empty box is not in the mean
        {{10, 0, 40}, 0, 0, {100, 100, 100}, {0, 1, 0}},
        {{2.5, 7.5}, 1, 0, {50, 150}, {0, 0}},          // weighted counts
    };
    for (const auto& c : cases) {
        g7_box_state s = box_state(c.vwidth, c.root);
        ASSERT_EQ(g7_box_widths(&s, c.counts.data(), (int)c.counts.size()), 0);
        for (size_t b = 0; b < c.counts.size(); b++) {
            EXPECT_EQ(s.width_pct[b], c.pct[b]) << b;
            EXPECT_EQ(s.empty[b], c.empty[b]) << b;
        }
    }
    g7_box_state s = box_state(1, 0);
    const double none[3] = {0, 0, 0};
    EXPECT_EQ(g7_box_widths(&s, none, 3), RC_NO_OBS);
}

TEST(G7Box, EqualValuesWidenTheRangeAndMinusOneGetsMinusOneToZero)
{
    struct {
        double value, ymin, ymax;
    } cases[] = {
        {5, 5, 11},    // ymax = 2 ymax + 1
        {0, 0, 1},
        {-1, -1, 0},   // 2 ymax + 1 is -1 again: widened to -1 .. 0
        {-3, -3, -5},  // the rule reverses the range but leaves it with extent
    };
    for (const auto& c : cases) {
        g7_box_state s = box_state(0, 0);
        s.cat.ymin = s.cat.ymax = c.value;
        g7_box_yscale(&s);
        EXPECT_EQ(s.cat.ymin, c.ymin) << c.value;
        EXPECT_EQ(s.cat.ymax, c.ymax) << c.value;
        // the default labels are the two ends
        ASSERT_EQ(s.cat.yaxis.label_count, 2);
        EXPECT_EQ(s.cat.yaxis.labels[0], c.ymin);
        EXPECT_EQ(s.cat.yaxis.labels[1], c.ymax);
    }
    // the nice labels of -1 .. 0 keep the range
    g7_box_state s = box_state(0, 0);
    s.cat.ymin = s.cat.ymax = -1;
    s.cat.yaxis.label_flag = 1;
    g7_box_yscale(&s);
    EXPECT_EQ(s.cat.ymin, -1);
    EXPECT_EQ(s.cat.ymax, 0);
    EXPECT_GE(s.cat.yaxis.label_count, 2);
}

TEST(G7Box, ColumnsOfGroupsAndBoxes)
{
    struct {
        int32_t c0, c1;
        int ngroups, nvars;
        int32_t W, bw, half, gap2, boxw, right;  // right: the cell's right edge at 100 percent
    } cases[] = {
        {0, 30000, 1, 1, 30000, 20000, 10000, 0, 20000, 30000},  // one box, two thirds of the cell
        {1000, 31000, 3, 2, 10000, 3333, 3333, 667, 2666, 11000},
        {0, 14000, 1, 6, 14000, 2000, 2000, 400, 1600, 14000},
    };
    for (const auto& c : cases) {
        const g7_box_geometry g = g7_box_columns(c.c0, c.c1, c.ngroups, c.nvars);
        EXPECT_EQ(g.W, c.W);
        EXPECT_EQ(g.bw, c.bw);
        EXPECT_EQ(g.half, c.half);
        EXPECT_EQ(g.gap2, c.gap2);
        EXPECT_EQ(g.boxw, c.boxw);
        EXPECT_EQ(g7_box_cell_right(&g, c.c0, 100), c.right);
        EXPECT_EQ(g7_box_width(&g, 100), c.boxw);
        // the boxes of a group with their gaps fill the cell less its margin
        EXPECT_LE(c.nvars * g.bw + g.half, g.W + 1);
    }
    const g7_box_geometry g = g7_box_columns(1000, 31000, 3, 2);
    EXPECT_EQ(g7_box_width(&g, 40), 1066);
    EXPECT_EQ(g7_box_width(&g, 160), 4266);
    EXPECT_EQ(g7_box_width(&g, 0), 0);
    // a group of wide boxes takes a wider cell: 3333 + 2 * 6667 rounded
    EXPECT_EQ(g7_box_cell_right(&g, 1000, 200), 1000 + 3333 + 13334);
}
