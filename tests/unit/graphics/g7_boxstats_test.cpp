// Box-plot statistics of the old-style graphs (quartiles, weighted
// quartiles, adjacent values) over sorted samples, and the box-plot glyphs
// that compute their summaries and draw them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/commands/gdi.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/g7_boxstats.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class BoxStatsTest : public SyntaxTest {
protected:
    // Variables x (the values), w (weights) and the work variable _w (a
    // long above the kept-variable mark, as graph7 adds it).
    void data(const std::vector<double>& x, const std::vector<double>& w = {})
    {
        ASSERT_EQ(run_line("clear"), 0);
        ASSERT_EQ(run_line("set obs " + std::to_string(x.size())), 0);
        ASSERT_EQ(run_line("gen double x = ."), 0);
        ASSERT_EQ(run_line("gen double w = 1"), 0);
        for (size_t i = 0; i < x.size(); i++) {
            ds_put_num(x[i], (int64_t)i + 1, ds_current, 1);
            if (!w.empty()) ds_put_num(w[i], (int64_t)i + 1, ds_current, 2);
        }
        ASSERT_EQ(run_line("gen long _w = 0"), 0);
        ds_kept_vars = ds_nvars() - 1;
    }
    // Parses "x" (with a weight clause when given) into g_parse.
    void command(const std::string& weight = "")
    {
        set_line("x " + weight);
        g_parse.existing_vars = 1;
        g_parse.weight_elem = ELEM_OPTIONAL;
        g_parse.weight_types = WGT_FWEIGHT;
        ASSERT_EQ(parse_command_line(&g_parse, &g_tok), 0);
    }
    // The summary of x over the whole data: rc of box_stats.
    int summary_of(double s[5])
    {
        for (int i = 0; i < 5; i++) s[i] = -7;
        EXPECT_EQ(g7_sort_sample(&g_parse, 1, 3, 1, ds_nobs(), 0), 0);
        return box_stats(&g_parse, 1, 3, 1, s);
    }
};

struct seen_lines {
    graph_device_context* c;
    int count;
};

bool count_lines(void* data, int code)
{
    auto* s = (seen_lines*)data;
    if (code == GR_LINE) s->count++;
    return code == GR_END;
}

}  // namespace

// The quartiles of these cases agree with g7_boxstats_oracle.py.
TEST_F(BoxStatsTest, QuartilesFencesAndAdjacentValues)
{
    struct {
        std::vector<double> x;
        double s[5];
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 3, 5, 7, 9}},      // fences -3 and 13
        {{4, 2, 3, 1}, {1, 1.5, 2.5, 3.5, 4}},                // whole targets average two ranks
        {{1, 2, 3, 4, 5, 6, 7, 8, 40}, {1, 3, 5, 7, 8}},      // 40 lies above the fence 13
        {{-50, 1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 4, 6, 8}},     // -50 below the fence -4
        {{5, MISSING_DOT, 1, 3}, {1, 1, 3, 5, 5}},            // a missing value is no value
        {{2, 2, 2, 2}, {2, 2, 2, 2, 2}},
    };
    for (const auto& k : cases) {
        data(k.x);
        command();
        double s[5];
        ASSERT_EQ(summary_of(s), 0) << k.x[0];
        for (int i = 0; i < 5; i++) EXPECT_DOUBLE_EQ(s[i], k.s[i]) << k.x[0] << " value " << i;
    }
    // fewer than two values: no summary, left as it was
    for (const std::vector<double>& x : {std::vector<double>{3}, {MISSING_DOT, 4, MISSING_DOT}}) {
        data(x);
        command();
        double s[5];
        EXPECT_EQ(summary_of(s), 1);
        EXPECT_EQ(s[0], -7);
    }
}

TEST_F(BoxStatsTest, WeightedQuartiles)
{
    // equal weights of 2 count like two copies of every value
    data({1, 2, 3, 4}, {2, 2, 2, 2});
    command("[fweight=w]");
    double weighted[5];
    ASSERT_EQ(summary_of(weighted), 0);
    data({1, 1, 2, 2, 3, 3, 4, 4});
    command();
    double copies[5];
    ASSERT_EQ(summary_of(copies), 0);
    for (int i = 0; i < 5; i++) EXPECT_DOUBLE_EQ(weighted[i], copies[i]) << i;
    // weights 2, 1, 3, 2 (W = 8): the lower quartile's target 2 is met exactly
    // at the first value, so it is the weighted mean (1*2 + 2*1)/3; the median
    // (target 4) falls inside the third value; the upper quartile's target 6
    // is met exactly at the third, (3*3 + 4*2)/5 = 3.4
    data({1, 2, 3, 4}, {2, 1, 3, 2});
    command("[fweight=w]");
    ASSERT_EQ(summary_of(weighted), 0);
    const double want[5] = {1, 4.0 / 3, 3, 3.4, 4};
    for (int i = 0; i < 5; i++) EXPECT_DOUBLE_EQ(weighted[i], want[i]) << i;
    // an observation whose weight is not usable is left out
    data({1, 2, 3, 100}, {1, 1, 1, 0});
    command("[fweight=w]");
    double s[5];
    ASSERT_EQ(summary_of(s), 0);
    data({1, 2, 3});
    command();
    double t[5];
    ASSERT_EQ(summary_of(t), 0);
    for (int i = 1; i < 4; i++) EXPECT_DOUBLE_EQ(s[i], t[i]) << i;
    EXPECT_DOUBLE_EQ(s[4], 3);
    // no usable weight at all
    data({1, 2, 3}, {0, 0, 0});
    command("[fweight=w]");
    EXPECT_EQ(summary_of(s), 1);
}

TEST_F(BoxStatsTest, GlyphsComputeTheirSummariesAndDraw)
{
    data({1, 2, 3, 4, 5, 6, 7, 8, 9});
    command();
    ASSERT_EQ(gr_graph7_begin(6, 4), 0);
    graph_device_context* c = gr_current_context;
    seen_lines seen{c, 0};
    c->callback = count_lines;
    c->callback_data = &seen;
    g7_plot p{};
    p.region = {1000, 2000, 11000, 12000, 570, 290, 0};
    p.ymin = 0;
    p.ymax = 10;
    p.xmin = 0;
    p.xmax = 10;
    p.first_obs = 1;
    p.last_obs = 9;
    p.y_var = 1;
    p.x_var = 1;
    double s[5] = {MISSING_DOT, 0, 0, 0, 0};
    EXPECT_EQ(g7_axis_boxplot(&g_parse, &p, 0, s), 0);
    EXPECT_EQ(seen.count, 9);
    EXPECT_DOUBLE_EQ(s[0], 1);
    EXPECT_DOUBLE_EQ(s[2], 5);
    // a summary already computed is drawn as it stands
    const double given[5] = {2, 4, 6, 8, 9};
    double again[5] = {2, 4, 6, 8, 9};
    seen.count = 0;
    EXPECT_EQ(g7_axis_boxplot(&g_parse, &p, 1, again), 0);
    EXPECT_EQ(seen.count, 9);
    for (int i = 0; i < 5; i++) EXPECT_EQ(again[i], given[i]);
    double ys[5], xs[5];
    seen.count = 0;
    EXPECT_EQ(g7_cross_boxplot(&g_parse, &p, ys, xs), 0);
    EXPECT_EQ(seen.count, 6);
    EXPECT_DOUBLE_EQ(ys[3], 7);
    EXPECT_DOUBLE_EQ(xs[1], 3);
    // no usable observation: nothing drawn, 0
    for (int64_t i = 1; i <= 9; i++) ds_put_num(MISSING_DOT, i, ds_current, 1);
    double none[5] = {MISSING_DOT, 0, 0, 0, 0};
    seen.count = 0;
    EXPECT_EQ(g7_axis_boxplot(&g_parse, &p, 0, none), 0);
    EXPECT_EQ(seen.count, 0);
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
    gr_graph_end();
    gr_close_graph("_all");
}
