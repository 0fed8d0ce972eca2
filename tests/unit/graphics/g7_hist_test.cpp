// The histogram arithmetic of the old-style graphs: the bin of a value, the
// counts scaled to fractions and percentages, the normal estimate, the
// height of the normal curve against the bars, and the x and y ranges with
// their nice and default values. Figures from g7_hist_oracle.py.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/commands/g7_hist_cmd.h"
#include "graphics/render/oldgraph/g7_hist.h"
#include "kernel/base/missing.h"

namespace {

g7_hist_state state_over(double xmin, double xmax, int nbins, int unit)
{
    g7_hist_state s{};
    s.xmin = xmin;
    s.xmax = xmax;
    s.nbins = nbins;
    s.unit = unit;
    s.junk = 1;
    for (auto& ax : s.axes) ax.scale[0] = ax.scale[1] = MISSING_DOT;
    return s;
}

// The counting loop of g7_hist_bins over values and weights.
void count_values(g7_hist_state* s, const std::vector<double>& x, const std::vector<double>& w)
{
    double a, b;
    g7_hist_bin_ends(s, &a, &b);
    const double scale = s->nbins / (b - a), offset = -a * scale;
    int64_t n = 0;
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < x.size(); i++) {
        const double u = s->log ? std::log(x[i]) : x[i];
        const double wi = w.empty() ? 1 : w[i];
        s->count[g7_hist_bin_of(u, scale, offset, s->nbins)] += wi;
        n++;
        s1 += wi * u;
        s2 += wi * u * u;
    }
    g7_hist_finish_bins(s, a, b, n, s1, s2);
}

std::vector<double> zero_to_ten()
{
    std::vector<double> x;
    for (int i = 0; i <= 10; i++) x.push_back(i);
    return x;
}

}  // namespace

TEST(G7Hist, CountsFollowEqualBinsWithTheUpperEndInTheLast)
{
    struct {
        int nbins;
        std::vector<double> weights;
        std::vector<double> counts;
    } cases[] = {
        {5, {}, {2, 2, 2, 2, 3}},
        {10, {}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
        {3, {}, {4, 3, 4}},
        {5, {1, 1, 1, 1, 5, 1, 1, 1, 1, 1, 1}, {2, 2, 6, 2, 3}},  // 4 weighs 5
    };
    for (const auto& c : cases) {
        g7_hist_state s = state_over(0, 10, c.nbins, G7_HIST_FREQ);
        count_values(&s, zero_to_ten(), c.weights);
        for (int k = 0; k < c.nbins; k++) EXPECT_EQ(s.count[k], c.counts[k]) << c.nbins << " " << k;
        EXPECT_DOUBLE_EQ(s.binwidth, 10.0 / c.nbins);
        EXPECT_EQ(s.xstart, 0);
    }
    // the value 2 opens the second bin, 10 closes the fifth
    EXPECT_EQ(g7_hist_bin_of(2, 0.5, 0, 5), 1);
    EXPECT_EQ(g7_hist_bin_of(10, 0.5, 0, 5), 4);
    EXPECT_EQ(g7_hist_bin_of(1.999, 0.5, 0, 5), 0);
}

TEST(G7Hist, UnitsScaleTheHeightsToTheirTotal)
{
    const double percent[5] = {18.181818181818183, 18.181818181818183, 18.181818181818183,
                               18.181818181818183, 27.272727272727273};
    struct {
        int unit;
        double total, ymax;
    } cases[] = {{G7_HIST_FREQ, 11, 3}, {G7_HIST_FRACTION, 1, 3.0 / 11}, {G7_HIST_PERCENT, 100, 300.0 / 11}};
    for (const auto& c : cases) {
        g7_hist_state s = state_over(0, 10, 5, c.unit);
        count_values(&s, zero_to_ten(), {});
        EXPECT_NEAR(s.total, c.total, 1e-12) << c.unit;
        double sum = 0;
        for (int k = 0; k < 5; k++) sum += s.count[k];
        EXPECT_NEAR(sum, c.total, 1e-12);
        EXPECT_NEAR(s.ymax, c.ymax, 1e-12);
        EXPECT_EQ(s.ymin, 0);
        if (c.unit == G7_HIST_PERCENT) {
            for (int k = 0; k < 5; k++) EXPECT_NEAR(s.count[k], percent[k], 1e-12);
        }
    }
    // ymax keeps the largest bin of earlier groups
    g7_hist_state s = state_over(0, 10, 5, G7_HIST_FREQ);
    s.ymax = 7;
    count_values(&s, zero_to_ten(), {});
    EXPECT_EQ(s.ymax, 7);
}

TEST(G7Hist, NormalEstimateAndTheCurveScaledToTheBars)
{
    struct {
        std::vector<double> x;
        double mean, sd;
    } cases[] = {
        {zero_to_ten(), 5, 3.3166247903553998},
        {{1, 2, 4, 8}, 3.75, 3.0956959368344519},
        {{3}, 0, 0},   // one value: no curve
        {{3, 3}, 3, 0},
    };
    for (const auto& c : cases) {
        g7_hist_state s = state_over(1, 10, 5, G7_HIST_FRACTION);
        s.normal = 1;
        count_values(&s, c.x, {});
        EXPECT_NEAR(s.mean, c.mean, 1e-12);
        EXPECT_NEAR(s.sd, c.sd, 1e-12);
    }
    // the curve's area over the bins, in bin widths, is the bars' total
    // times the share of the normal distribution over them
    struct {
        double mean, sd, share;
        int unit;
    } curves[] = {{5, 2, 0.98758066934844768, G7_HIST_PERCENT},
                  {10, 2, 0.49999971334842813, G7_HIST_FREQ},
                  {5, 2, 0.98758066934844768, G7_HIST_FRACTION}};
    for (const auto& c : curves) {
        g7_hist_state s = state_over(0, 10, 5, c.unit);
        count_values(&s, zero_to_ten(), {});
        s.normal = 2;
        s.mean = c.mean;
        s.sd = c.sd;
        const int steps = 100000;
        const double h = 10.0 / steps;
        double area = 0;
        for (int i = 0; i < steps; i++) area += g7_hist_curve_height(&s, (i + 0.5) * h) * h;
        EXPECT_NEAR(area / s.binwidth, s.total * c.share, 1e-6 * s.total) << c.unit;
    }
    g7_hist_state s = state_over(0, 10, 5, G7_HIST_FREQ);
    s.total = 11;
    s.binwidth = 2;
    s.mean = 10;
    s.sd = 2;
    EXPECT_NEAR(g7_hist_curve_height(&s, 10), 2 * 11 / (std::sqrt(2 * M_PI) * 2), 1e-12);
    EXPECT_GT(g7_hist_curve_height(&s, -10), 0);    // 10 sd below: still drawn
    EXPECT_EQ(g7_hist_curve_height(&s, -11), 0);    // beyond: flat
}

TEST(G7Hist, LogBinsRunOverTheLogarithmsOfTheRange)
{
    g7_hist_state s = state_over(1, 100, 2, G7_HIST_FREQ);
    s.log = 1;
    count_values(&s, {1, 5, 9, 11, 100}, {});
    EXPECT_EQ(s.count[0], 3);   // below 10
    EXPECT_EQ(s.count[1], 2);   // 100 closes the second bin
    EXPECT_NEAR(s.xstart, 0, 1e-15);
    EXPECT_NEAR(s.binwidth, std::log(100.0) / 2, 1e-12);
    double a, b;
    s.xmin = 0;
    g7_hist_bin_ends(&s, &a, &b);
    EXPECT_TRUE(is_missing(a));
}

TEST(G7Hist, AxisPairRangesAndDefaultValues)
{
    // all values 7: the range becomes 7 to 8 with default labels and ticks
    g7_hist_state s = state_over(7, 7, 5, G7_HIST_FREQ);
    g7_hist_axis_pair(&s, 0);
    EXPECT_EQ(s.xmin, 7);
    EXPECT_EQ(s.xmax, 8);
    const g7_hist_axis& x = s.axes[G7_HIST_X];
    ASSERT_EQ(x.label_count, 2);
    EXPECT_EQ(x.labels[0], 7);
    EXPECT_EQ(x.labels[1], 8);
    ASSERT_EQ(x.tick_count, 3);
    EXPECT_EQ(x.ticks[0], 7.5);
    EXPECT_EQ(x.ticks[1], 7.25);
    EXPECT_EQ(x.ticks[2], 7.75);
    EXPECT_EQ(s.axes[G7_HIST_T].label_count, 0);  // only the main axis gets defaults

    // no range at all: 1 to 2; nojunk leaves the ticks out
    g7_hist_state m = state_over(MISSING_DOT, MISSING_DOT, 5, G7_HIST_FREQ);
    m.junk = 0;
    g7_hist_axis_pair(&m, 0);
    EXPECT_EQ(m.xmin, 1);
    EXPECT_EQ(m.xmax, 2);
    EXPECT_EQ(m.axes[G7_HIST_X].tick_count, 0);

    // the values of both axes of the pair widen it; missing ones are skipped
    g7_hist_state w = state_over(0, 10, 5, G7_HIST_FREQ);
    w.ymin = 0;
    w.ymax = 3;
    w.axes[G7_HIST_R].line_count = 2;
    w.axes[G7_HIST_R].lines[0] = MISSING_DOT;
    w.axes[G7_HIST_R].lines[1] = 4;
    w.axes[G7_HIST_Y].scale_count = 2;
    w.axes[G7_HIST_Y].scale[0] = -1;
    g7_hist_axis_pair(&w, 1);
    EXPECT_EQ(w.ymin, -1);
    EXPECT_EQ(w.ymax, 4);

    // generated labels are replaced when the range changes (rescale)
    g7_hist_state r = state_over(0, 10, 5, G7_HIST_FREQ);
    g7_hist_axis_pair(&r, 0);
    r.xmin = 2;
    r.xmax = 6;
    g7_hist_axis_pair(&r, 0);
    EXPECT_EQ(r.axes[G7_HIST_X].labels[0], 2);
    EXPECT_EQ(r.axes[G7_HIST_X].labels[1], 6);
    EXPECT_EQ(r.axes[G7_HIST_X].ticks[0], 4);

    // a bare label list takes nice values; under log a first value not above
    // 0 becomes the range's start
    g7_hist_state n = state_over(1, 9, 5, G7_HIST_FREQ);
    n.axes[G7_HIST_X].label_flag = 1;
    g7_hist_axis_pair(&n, 0);
    EXPECT_EQ(n.axes[G7_HIST_X].labels[0], 0);
    EXPECT_EQ(n.xmin, 0);
    g7_hist_state l = state_over(1, 9, 5, G7_HIST_FREQ);
    l.log = 1;
    l.axes[G7_HIST_X].label_flag = 1;
    g7_hist_axis_pair(&l, 0);
    EXPECT_EQ(l.axes[G7_HIST_X].labels[0], 1);
    EXPECT_EQ(l.xmin, 1);
}
