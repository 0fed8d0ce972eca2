// The bar chart arithmetic of the old-style graphs: the value range of
// stacked and side-by-side bars, the zero rule and widening of the y range,
// the default labels and ticks, the bar width, the base row and the value
// spans of the bars of a group.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/render/oldgraph/g7_bar.h"
#include "kernel/base/missing.h"

namespace {

// Checks the bar chart arithmetic on small hand-built states, comparing numbers only, with nothing
// drawn. The tests that need a g7_bar_state get it from state_of, which stores the values flat,
// one group after another, and marks both yscale ends as missing so that neither counts as given.
// Range, zero rule, widening and default labels all work on the ymin and ymax of that state, so a
// test sets these before the call and reads them back afterwards. Each test builds its own states,
// so no order between tests matters.
g7_bar_state state_of(const std::vector<double>& values, int ngroups, int stack)
{
    g7_bar_state s{};
    s.ngroups = ngroups;
    s.stack = stack;
    s.yaxis.scale[0] = s.yaxis.scale[1] = MISSING_DOT;
    for (size_t i = 0; i < values.size(); i++) s.values[i] = values[i];
    return s;
}

}  // namespace

TEST(G7Bar, RangeFollowsTheRunningStackOrTheValues)
{
    struct {
        std::vector<double> values;
        int nvars, ngroups, stack;
        double ymin, ymax;
    } cases[] = {
        {{3, 5, -2}, 3, 1, 1, -2, 8},
        {{3, 5, -2}, 3, 1, 0, -2, 5},
        {{-1, -4, 2, 6}, 2, 2, 1, -5, 8},   // group 0 piles down to -5, group 1 up to 8
        {{-1, -4, 2, 6}, 2, 2, 0, -4, 6},
        {{4}, 1, 1, 0, 4, 4},
        {{2, -3, 4, -5}, 4, 1, 1, -8, 6},   // positives and negatives pile apart
    };
    for (const auto& c : cases) {
        g7_bar_state s = state_of(c.values, c.ngroups, c.stack);
        // Stacking 3, 5, -2 runs the positive pile to 3 and then 8 and the negative one to -2,
        // giving -2 to 8. The single value 4 gives 4 to 4: zero is not brought in at this step but
        // by g7_bar_zero_rule.
        g7_bar_range(&s, c.nvars);
        EXPECT_EQ(s.ymin, c.ymin);
        EXPECT_EQ(s.ymax, c.ymax);
    }
}

TEST(G7Bar, StackedSpansPileUpAndDownFromTheBase)
{
    struct {
        std::vector<double> values;
        int stack;
        double base;
        std::vector<double> lo, hi;
    } cases[] = {
        {{3, 5, -2}, 1, 0, {0, 3, 0}, {3, 8, -2}},
        {{3, 5, -2}, 0, 0, {0, 0, 0}, {3, 5, -2}},
        {{-1, 2, -3, 4}, 1, 0, {0, 0, -1, 2}, {-1, 2, -4, 6}},
        {{7, 9}, 1, 5, {5, 12}, {12, 21}},   // yscale() lifted the base to 5
        {{7, 9}, 0, 5, {5, 5}, {7, 9}},
    };
    for (const auto& c : cases) {
        const int n = (int)c.values.size();
        g7_bar_state s = state_of(c.values, 1, c.stack);
        double lo[G7_BAR_VARS], hi[G7_BAR_VARS];
        // lo is the end where a bar starts and hi the end it reaches, so hi is the smaller number
        // for a negative bar. Stacked -1, 2, -3, 4 from base 0 give 0 to -1, 0 to 2, -1 to -4 and
        // 2 to 6. From base 5 a stacked 7 reaches 12, while side by side it ends at 7 itself.
        g7_bar_spans(&s, n, 0, c.base, lo, hi);
        for (int v = 0; v < n; v++) {
            EXPECT_EQ(lo[v], c.lo[v]) << "bar " << v;
            EXPECT_EQ(hi[v], c.hi[v]) << "bar " << v;
        }
    }
}

TEST(G7Bar, SpansOfALaterGroupUseItsOwnValues)
{
    g7_bar_state s = state_of({1, 1, 3, -2}, 2, 1);
    double lo[G7_BAR_VARS], hi[G7_BAR_VARS];
    // Group 1 owns the last two values, 3 and -2, and its piles start again at the base; the 1 and
    // 1 of group 0 must not carry over.
    g7_bar_spans(&s, 2, 1, 0, lo, hi);
    EXPECT_EQ(lo[0], 0);
    EXPECT_EQ(hi[0], 3);
    EXPECT_EQ(lo[1], 0);
    EXPECT_EQ(hi[1], -2);
}

TEST(G7Bar, ZeroRuleKeepsAGivenYscaleEnd)
{
    const double M = MISSING_DOT;
    struct {
        double ymin, ymax;
        int scale_count;
        double lo, hi;
        double want_min, want_max;
    } cases[] = {
        {3, 8, 0, M, M, 0, 8},
        {-8, -3, 0, M, M, -8, 0},
        {-2, 5, 0, M, M, -2, 5},
        {3, 8, 2, 5, M, 3, 8},     // yscale(5 .): the low end is not moved to 0
        {3, 8, 2, M, 9, 0, 8},     // only the high end given: 0 still joins
        {-8, -3, 2, M, -1, -8, -3},
    };
    for (const auto& c : cases) {
        g7_bar_state s = state_of({}, 1, 0);
        s.ymin = c.ymin;
        s.ymax = c.ymax;
        s.yaxis.scale_count = c.scale_count;
        s.yaxis.scale[0] = c.lo;
        s.yaxis.scale[1] = c.hi;
        g7_bar_zero_rule(&s);
        EXPECT_EQ(s.ymin, c.want_min);
        EXPECT_EQ(s.ymax, c.want_max);
    }
}

TEST(G7Bar, WideningTakesYscaleTicksLinesAndLabelsButNotMissing)
{
    g7_bar_state s = state_of({}, 1, 0);
    s.ymin = 0;
    s.ymax = 8;
    s.yaxis.scale_count = 2;
    s.yaxis.scale[0] = 5;
    s.yaxis.scale[1] = MISSING_DOT;
    // A yscale end of 5 inside 0 to 8 changes nothing, since widening never narrows the range, and
    // the missing high end is skipped.
    g7_cat_widen(&s);
    EXPECT_EQ(s.ymin, 0);
    EXPECT_EQ(s.ymax, 8);
    s.yaxis.tick_count = 1;
    s.yaxis.ticks[0] = -3;
    s.yaxis.line_count = 1;
    s.yaxis.lines[0] = 12;
    s.yaxis.label_count = 2;
    s.yaxis.labels[0] = 1;
    s.yaxis.labels[1] = 20;
    // The tick at -3 sets the new low end; the label 20 lies beyond the line at 12 and sets the
    // high end.
    g7_cat_widen(&s);
    EXPECT_EQ(s.ymin, -3);
    EXPECT_EQ(s.ymax, 20);
}

TEST(G7Bar, DefaultLabelsAreTheEndsAndDefaultTicksTheMidAndQuarterPoints)
{
    g7_bar_state s = state_of({}, 1, 0);
    s.ymin = -2;
    s.ymax = 8;
    g7_cat_default_labels(&s);
    ASSERT_EQ(s.yaxis.label_count, 2);
    EXPECT_EQ(s.yaxis.labels[0], -2);
    EXPECT_EQ(s.yaxis.labels[1], 8);
    ASSERT_EQ(s.yaxis.tick_count, 3);
    // Ticks come midpoint first, then the quarter points, so they are not in ascending order.
    EXPECT_EQ(s.yaxis.ticks[0], 3);
    EXPECT_EQ(s.yaxis.ticks[1], 0.5);
    EXPECT_EQ(s.yaxis.ticks[2], 5.5);

    // Given ticks stay when the labels are defaulted; given labels stay alone.
    g7_bar_state t = state_of({}, 1, 0);
    t.ymin = 0;
    t.ymax = 4;
    t.yaxis.tick_count = 1;
    t.yaxis.ticks[0] = 1;
    g7_cat_default_labels(&t);
    EXPECT_EQ(t.yaxis.label_count, 2);
    EXPECT_EQ(t.yaxis.tick_count, 1);
    g7_bar_state u = state_of({}, 1, 0);
    u.yaxis.label_count = 1;
    u.yaxis.labels[0] = 2;
    g7_cat_default_labels(&u);
    EXPECT_EQ(u.yaxis.label_count, 1);
    EXPECT_EQ(u.yaxis.tick_count, 0);
}

TEST(G7Bar, BarWidthIsTwoCellWidthsOverTwoNPlusOneRounded)
{
    struct {
        int32_t W;
        int n;
        int32_t want;
    } cases[] = {{27021, 1, 18014}, {27021, 3, 7720}, {3377, 1, 2251}, {3377, 6, 520},
                 {10, 1, 7}, {10, 2, 4}, {0, 1, 0}};
    // For a cell of 3377 and 6 bars, 6754 / 13 is 519.5, which rounds to 520.
    for (const auto& c : cases) EXPECT_EQ(g7_bar_width(c.W, c.n), c.want) << c.W << " " << c.n;
}

TEST(G7Bar, BaseRowIsTheBottomTheTopOrTheRowOfZero)
{
    g7_region inner{2000, 4000, 20000, 31000, 923, 444, 0};
    struct {
        double ymin, ymax;
        int32_t row;
        double value;
    } cases[] = {
        {5, 24, 20000, 5},
        {-9, -6, 2000, -6},
        {-2, 8, 16400, 0},   // 0 lies a fifth of the way up from -2 to 8
        {0, 8, 20000, 0},
    };
    for (const auto& c : cases) {
        g7_bar_state s = state_of({}, 1, 0);
        s.ymin = c.ymin;
        s.ymax = c.ymax;
        // Rows grow downwards, so the slope is negative, and ymin must differ from ymax. For -2 to
        // 8 it is 18000 / -10 = -1800, the intercept is 20000 - 3600 = 16400, and that is the row
        // of 0. Both must be set before g7_bar_base and g7_bar_row are called.
        s.slope = (double)(inner.r1 - inner.r0) / (s.ymin - s.ymax);
        s.intercept = inner.r1 - s.ymin * s.slope;
        // No case expects -1, so a call that left value unwritten would show.
        double value = -1;
        EXPECT_EQ(g7_bar_base(&s, &inner, &value), c.row);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(g7_bar_row(&s, s.ymax), inner.r0);
        EXPECT_EQ(g7_bar_row(&s, s.ymin), inner.r1);
    }
}
