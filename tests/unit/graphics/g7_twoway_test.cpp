// The arithmetic of twoway old-style graphs: nice and default axis values,
// the scales computed from data ranges (widening, log checks, reversal), the
// variable that titles the y axis, and the strips of the two layouts.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/g7_twoway.h"
#include "kernel/base/missing.h"

namespace {

g7_twoway_opts make_opts(int ny, int nscales, double lo, double hi, double xlo, double xhi)
{
    g7_twoway_opts o{};
    o.ny = ny;
    o.nscales = nscales;
    o.junk = 1;
    for (int i = 0; i < ny; i++) {
        o.ymin[i] = lo + i;
        o.ymax[i] = hi + i;
        o.symbols[i].code = 1;
    }
    o.xmin = xlo;
    o.xmax = xhi;
    return o;
}

TEST(G7TwowayValues, NiceValuesAndTheirZeroAndLogRules)
{
    struct Case {
        double lo, hi;
        uint8_t log;
        std::vector<double> want;
    };
    const Case cases[] = {
        {1, 400, 0, {0, 100, 200, 300, 400}},
        // the first nice value 0 has no place on a log axis: the range minimum
        {1, 400, 1, {1, 100, 200, 300, 400}},
        // -0.3 + 3 * 0.1 is not exactly 0 in floating point; drawn as 0
        {-0.3, 0.1, 0, {-0.3, -0.2, -0.1, 0, 0.1}},
    };
    for (const Case& c : cases) {
        double lo = c.lo, hi = c.hi;
        g7_axis a{};
        a.min = &lo;
        a.max = &hi;
        a.is_log = c.log;
        double v[G7_AXIS_VALUES];
        const int n = g7_axis_nice_values(&a, v);
        ASSERT_EQ(n, (int)c.want.size()) << c.lo << " " << c.hi;
        for (int i = 0; i < n; i++) EXPECT_NEAR(v[i], c.want[i], 1e-12) << i;
        for (int i = 0; i < n; i++)
            if (c.want[i] == 0) EXPECT_EQ(v[i], 0.0);
    }
}

TEST(G7TwowayValues, DefaultLabelsAndQuarterTicks)
{
    double lo = 0, hi = 8;
    g7_axis a{};
    a.min = &lo;
    a.max = &hi;
    g7_axis_default_values(&a, 1);
    ASSERT_EQ(a.nlabel, 2);
    EXPECT_EQ(a.label_values[0], 0);
    EXPECT_EQ(a.label_values[1], 8);
    ASSERT_EQ(a.ntick, 3);
    EXPECT_EQ(a.tick_values[0], 4);
    EXPECT_EQ(a.tick_values[1], 2);
    EXPECT_EQ(a.tick_values[2], 6);
    EXPECT_TRUE(a.labels_generated && a.ticks_generated);

    g7_axis b{};  // nojunk: labels at the ends, no ticks
    b.min = &lo;
    b.max = &hi;
    g7_axis_default_values(&b, 0);
    EXPECT_EQ(b.nlabel, 2);
    EXPECT_EQ(b.ntick, 0);

    g7_axis c{};  // given labels: nothing added
    c.min = &lo;
    c.max = &hi;
    c.nlabel = 1;
    c.label_values[0] = 3;
    g7_axis_default_values(&c, 1);
    EXPECT_EQ(c.nlabel, 1);
    EXPECT_EQ(c.ntick, 0);
}

TEST(G7TwowayScales, WidenedByScaleAndGivenValues)
{
    // xscale(0 100) over data 10..20 gives 0..100; over -5..20 gives -5..100
    struct Case {
        double xlo, xhi, want_lo, want_hi;
    };
    for (const Case& c : {Case{10, 20, 0, 100}, Case{-5, 20, -5, 100}}) {
        g7_twoway_opts o = make_opts(1, 1, 1, 2, c.xlo, c.xhi);
        o.axes[G7_BOTTOM].nscale = 2;
        o.axes[G7_BOTTOM].scale_values[0] = 0;
        o.axes[G7_BOTTOM].scale_values[1] = 100;
        ASSERT_EQ(g7_tw_scales(&o), 0);
        EXPECT_EQ(o.xmin, c.want_lo);
        EXPECT_EQ(o.xmax, c.want_hi);
        EXPECT_EQ(o.plot.xmin, c.want_lo);
    }
    // given y ticks widen the y range; a missing value is ignored
    g7_twoway_opts o = make_opts(2, 1, 1, 5, 0, 1);
    o.ymax[1] = 5;
    o.axes[G7_LEFT].ntick = 2;
    o.axes[G7_LEFT].tick_values[0] = -3;
    o.axes[G7_LEFT].tick_values[1] = MISSING_DOT;
    ASSERT_EQ(g7_tw_scales(&o), 0);
    EXPECT_EQ(o.ymin[0], -3);
    EXPECT_EQ(o.ymax[0], 5);
    // one scale: every range becomes the first's
    EXPECT_EQ(o.ymin[1], -3);
    // no junk ticks where ticks were given, labels at the ends
    EXPECT_EQ(o.axes[G7_LEFT].ntick, 2);
    EXPECT_EQ(o.axes[G7_LEFT].nlabel, 2);
}

TEST(G7TwowayScales, BareLabelsAreNiceAndARepeatDropsThem)
{
    g7_twoway_opts o = make_opts(1, 1, 1, 400, 1, 20);
    o.axes[G7_LEFT].label_flag = 1;
    ASSERT_EQ(g7_tw_scales(&o), 0);
    EXPECT_EQ(o.axes[G7_LEFT].nlabel, 5);
    EXPECT_EQ(o.ymin[0], 0);
    EXPECT_EQ(o.ymax[0], 400);
    // the x axis got its default labels and ticks; a second pass over a new
    // range replaces them
    EXPECT_EQ(o.axes[G7_BOTTOM].label_values[1], 20);
    o.xmin = 2;
    o.xmax = 4;
    o.ymin[0] = 1;
    o.ymax[0] = 400;
    ASSERT_EQ(g7_tw_scales(&o), 0);
    EXPECT_EQ(o.axes[G7_BOTTOM].nlabel, 2);
    EXPECT_EQ(o.axes[G7_BOTTOM].label_values[0], 2);
    EXPECT_EQ(o.axes[G7_BOTTOM].label_values[1], 4);
    EXPECT_EQ(o.axes[G7_BOTTOM].tick_values[0], 3);
}

TEST(G7TwowayScales, LogChecksAndReversal)
{
    struct Case {
        int nscales;
        double ylo, y2lo, xlo;
        int side;  // the log axis
        int want;
    };
    const Case cases[] = {
        {1, 0, 1, 1, G7_LEFT, 411},  // a zero y with ylog
        {1, 1, 1, 0, G7_BOTTOM, 411},
        {1, 1, 1, 1, G7_LEFT, 0},
        {2, 1, 0, 1, G7_LEFT, 0},    // two scales: only the first range on the left
        {2, 1, 0, 1, G7_RIGHT, 411},
        {3, 1, 0, 1, G7_LEFT, 411},  // separate scales: every range
    };
    for (const Case& c : cases) {
        g7_twoway_opts o = make_opts(3, c.nscales, 1, 5, c.xlo, 9);
        o.ymin[0] = c.ylo;
        o.ymin[1] = c.y2lo;
        o.axes[c.side].is_log = 1;
        EXPECT_EQ(g7_tw_scales(&o), c.want) << c.nscales << " " << c.side;
    }
    g7_twoway_opts o = make_opts(2, 2, 1, 5, 0, 9);
    o.axes[G7_LEFT].is_reversed = 1;
    o.axes[G7_BOTTOM].is_reversed = 1;
    ASSERT_EQ(g7_tw_scales(&o), 0);
    EXPECT_EQ(o.xmin, 9);
    EXPECT_EQ(o.xmax, 0);
    EXPECT_EQ(o.ymin[0], 5);  // the first range reversed
    EXPECT_EQ(o.ymin[1], 2);  // the right-axis range kept
    EXPECT_EQ(o.plot.xmin, 9);
}

TEST(G7TwowayLayout, TitleVariableAndSingle)
{
    struct Case {
        int ny, nscales;
        std::vector<int> symbols, connects;
        int want_var, want_single;
    };
    const Case cases[] = {
        {1, 1, {1}, {0}, 0, 1},
        {2, 1, {1, 255}, {0, 0}, 0, 1},    // one visible symbol, one drawn
        {2, 1, {1, 255}, {0, 1}, 0, 0},    // the second is drawn by its line
        {2, 1, {1, 3}, {0, 0}, -1, 0},
        {2, 2, {1, 3}, {0, 0}, 0, 0},
        {1, 1, {255}, {1}, -1, 1},
        {2, 1, {255, 255}, {1, 1}, -1, 0},
    };
    for (const Case& c : cases) {
        g7_twoway_opts o = make_opts(c.ny, c.nscales, 0, 1, 0, 1);
        for (int i = 0; i < c.ny; i++) {
            o.symbols[i].code = c.symbols[i];
            o.connects[i].code = c.connects[i];
        }
        EXPECT_EQ(g7_tw_title_var(&o), c.want_var);
        EXPECT_EQ(o.single, c.want_single);
    }
}

TEST(G7TwowayLayout, StripsOfTheGraphAndOfACell)
{
    g7_twoway_opts o = make_opts(3, 1, 0, 1, 0, 1);
    o.gap = 8;
    o.axes[G7_LEFT].used = o.axes[G7_BOTTOM].used = 1;
    g7_layout l{};
    g7_tw_layout_used(&o, &l);
    EXPECT_EQ(l.label_chars, 8);
    EXPECT_TRUE(l.used[G7_TOP][0] && l.used[G7_TOP][1]);  // key rows for three variables
    EXPECT_TRUE(l.used[G7_BOTTOM][1] && l.used[G7_BOTTOM][2] && l.used[G7_LEFT][2]);
    for (int s = 0; s < G7_SIDES; s++) EXPECT_TRUE(l.used[s][4]);
    EXPECT_FALSE(l.used[G7_TOP][2] || l.used[G7_RIGHT][2] || l.used[G7_TOP][3]);

    o.by_var = 4;
    o.gap = 5;
    g7_layout b{};
    g7_tw_layout_used(&o, &b);
    EXPECT_TRUE(b.used[G7_BOTTOM][0] && b.used[G7_BOTTOM][1]);
    for (int s = 0; s < G7_SIDES; s++) EXPECT_FALSE(b.used[s][4] || b.used[s][2]);

    o.bsize = 35;
    o.Rescale = 1;
    g7_layout c{};
    g7_tw_cell_layout_used(&o, &c);
    EXPECT_EQ(c.label_chars, 5);
    EXPECT_TRUE(c.used[G7_TOP][1] && c.used[G7_TOP][0]);
    EXPECT_EQ(c.size_pct[G7_TOP][1], 35);
    EXPECT_TRUE(c.used[G7_LEFT][2] && c.used[G7_BOTTOM][2] && c.used[G7_RIGHT][2]);
    EXPECT_FALSE(c.used[G7_TOP][2]);
}

}  // namespace
