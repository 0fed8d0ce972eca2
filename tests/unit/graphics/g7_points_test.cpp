// The point and line plotter of the old-style graphs: the transform, the
// markers of each symbol, text markers, weight-sized markers, jitter, each
// connect code with its breaks, median bands, the cubic spline, rugs, and the
// patterned polylines they are drawn with. Each plot is drawn into an
// old-style graph whose records are caught and compared in device units
// with the grid positions the plot should have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "graphics/render/oldgraph/gr_pline.h"
#include "kernel/base/missing.h"
#include "kernel/data/sort.h"
#include "kernel/data/vlab.h"
#include "kernel/expr/mathf.h"
#include "kernel/lang/cmdline.h"
#include "tests/unit/support/syntax_fixture.h"
#include "kernel/data/ds_hooks.h"

namespace {

constexpr double M = MISSING_DOT;

// One drawing record as caught.
struct seen_rec {
    int op;
    int x1, y1, x2, y2;  // device units
    int symbol, size;    // markers
    int halign;          // texts
    double textsize;
    std::string text;
};

bool catch_records(void* data, int code)
{
    auto* out = (std::vector<seen_rec>*)data;
    const graph_device_context* c = gr_current_context;
    if (code == GR_LINE || code == GR_POINT || code == GR_TEXT)
        out->push_back({code, c->rec.x1, c->rec.y1, c->rec.x2, c->rec.y2, c->st.symbol, c->st.symbolsize,
                        c->st.texthalign, c->st.textsize, c->rec.text});
    return code == GR_END;
}

int dev(double v) { return (int)std::floor(v + 0.5); }

// A grid point as (row, column).
using rc = std::pair<int, int>;

class PlotPointsTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        gr_graph7_reset();
        mathf_uniform0_seed(0);
    }
    void TearDown() override
    {
        if (g_graph7.open) gr_graph_end();
        gr_close_graph("_all");
        gr_graph7_reset();
        SyntaxTest::TearDown();
    }
    // Double variables in the order given, then the two long work variables
    // of graph7 above the kept-variable mark.
    void data(const std::vector<std::pair<std::string, std::vector<double>>>& vars)
    {
        ASSERT_EQ(run_line("clear"), 0);
        ASSERT_EQ(run_line("set obs " + std::to_string(vars[0].second.size())), 0);
        int v = 0;
        for (const auto& var : vars) {
            ASSERT_EQ(run_line("gen double " + var.first + " = ."), 0);
            v++;
            for (size_t i = 0; i < var.second.size(); i++) ds_put_num(var.second[i], (int64_t)i + 1, ds_current, v);
        }
        ASSERT_EQ(run_line("gen long _w1 = _n"), 0);
        ASSERT_EQ(run_line("gen long _w2 = 0"), 0);
        ds_kept_vars = ds_nvars() - 2;
    }
    // Parses the first two variables with the rest (weight, if) into g_parse.
    void command(const std::string& rest = "")
    {
        set_line("y x " + rest);
        g_parse.existing_vars = 1;
        g_parse.weight_elem = ELEM_OPTIONAL;
        g_parse.weight_types = WGT_FWEIGHT | WGT_AWEIGHT;
        ASSERT_EQ(parse_command_line(&g_parse, &g_tok), 0);
    }
    // A plot of y (variable 1) against x (variable 2) over all observations
    // into rows 1000-11000 and columns 2000-12000, both axes 0 to 10: row =
    // 11000 - 1000 y, column = 2000 + 1000 x.
    g7_plot plot()
    {
        g7_plot p{};
        p.region = {1000, 2000, 11000, 12000, 570, 290, 0};
        p.ymin = 0;
        p.ymax = 10;
        p.xmin = 0;
        p.xmax = 10;
        p.first_obs = 1;
        p.last_obs = (int32_t)ds_nobs();
        p.y_var = 1;
        p.x_var = 2;
        p.y2_var = 3;
        p.symbol = {1, 0, 0};
        p.connect = {G7_CONNECT_NONE, "l"};
        p.pen = 2;
        p.psize = 100;
        p.trim = 8;
        p.density = 10;
        p.bands = 5;
        return p;
    }
    // Draws the plot in a new 6 x 4 inch old graph: its code; the records in seen_.
    int draw(g7_plot* p)
    {
        seen_.clear();
        if (!g_graph7.open) {
            EXPECT_EQ(gr_graph7_begin(6, 4), 0);
            c_ = gr_current_context;
            c_->callback = catch_records;
            c_->callback_data = &seen_;
        }
        return g7_plot_points(&g_parse, p);
    }
    std::vector<seen_rec> of(int op) const
    {
        std::vector<seen_rec> out;
        for (const seen_rec& r : seen_)
            if (r.op == op) out.push_back(r);
        return out;
    }
    int dx(int col) const { return dev(gr_user_to_device_x(col, c_)); }
    int dy(int row) const { return dev(gr_user_to_device_y(row, c_)); }
    int dsize(int grid) const { return dev(grid * c_->st.xbeta); }
    // The marker positions caught, as device (x, y).
    std::vector<std::pair<int, int>> markers() const
    {
        std::vector<std::pair<int, int>> out;
        for (const seen_rec& r : of(GR_POINT)) out.push_back({r.x1, r.y1});
        return out;
    }
    std::vector<std::pair<int, int>> at(const std::vector<rc>& points) const
    {
        std::vector<std::pair<int, int>> out;
        for (const rc& p : points) out.push_back({dx(p.second), dy(p.first)});
        return out;
    }
    // Lines caught, and lines given as grid (row, column) pairs, in device units.
    std::vector<std::vector<int>> lines() const
    {
        std::vector<std::vector<int>> out;
        for (const seen_rec& r : of(GR_LINE)) out.push_back({r.x1, r.y1, r.x2, r.y2});
        return out;
    }
    std::vector<std::vector<int>> grid_lines(const std::vector<std::pair<rc, rc>>& l) const
    {
        std::vector<std::vector<int>> out;
        for (const auto& s : l) out.push_back({dx(s.first.second), dy(s.first.first), dx(s.second.second), dy(s.second.first)});
        return out;
    }
    graph_device_context* c_ = nullptr;
    std::vector<seen_rec> seen_;
};

}  // namespace

TEST_F(PlotPointsTest, TransformOfNormalReversedAndLogAxes)
{
    data({{"y", {1}}, {"x", {1}}});
    command();
    const double e10 = std::exp(10.0);
    struct {
        double ymin, ymax, xmin, xmax;
        uint8_t ylog, xlog;
        double ay, by, ax, bx;
    } cases[] = {
        {0, 10, 0, 10, 0, 0, -1000, 11000, 1000, 2000},
        {10, 0, 10, 0, 0, 0, 1000, 1000, -1000, 12000},  // reversed: ymin at the bottom still
        {1, e10, 1, e10, 1, 1, -1000, 11000, 1000, 2000},
        {-5, 5, 0, 100, 0, 0, -1000, 6000, 100, 2000},
    };
    for (const auto& k : cases) {
        g7_plot p = plot();
        p.ymin = k.ymin;
        p.ymax = k.ymax;
        p.xmin = k.xmin;
        p.xmax = k.xmax;
        p.y_log = k.ylog;
        p.x_log = k.xlog;
        ASSERT_EQ(draw(&p), 0);
        EXPECT_NEAR(p.ay, k.ay, 1e-9) << k.ymin;
        EXPECT_NEAR(p.by, k.by, 1e-9) << k.ymin;
        EXPECT_NEAR(p.ax, k.ax, 1e-9) << k.xmin;
        EXPECT_NEAR(p.bx, k.bx, 1e-9) << k.xmin;
    }
}

TEST_F(PlotPointsTest, EverySymbolIsAMarkerOfSize166InThePen)
{
    data({{"y", {5, 2}}, {"x", {3, 8}}});
    command();
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 255}) {
        g7_plot p = plot();
        p.symbol.code = code;
        p.pen = 4;
        ASSERT_EQ(draw(&p), 0);
        EXPECT_EQ(markers(), at({{6000, 5000}, {9000, 10000}})) << code;
        for (const seen_rec& r : of(GR_POINT)) {
            EXPECT_EQ(r.symbol, code);
            EXPECT_EQ(r.size, dsize(G7_MARKER_SIZE));
        }
        EXPECT_EQ(c_->st.pen, 4);
        EXPECT_TRUE(of(GR_LINE).empty());
    }
}

TEST_F(PlotPointsTest, UnusablePointsAreSkippedSilently)
{
    // x 1..6; y with a missing value, a zero and a negative value
    data({{"y", {5, M, 0, -2, 3, 4}}, {"x", {1, 2, 3, 4, M, 6}}, {"g", {1, 1, 1, 1, 1, 0}}});
    struct {
        const char* rest;
        uint8_t ylog;
        std::vector<int> obs;  // the observations drawn
    } cases[] = {
        {"", 0, {1, 3, 4, 6}},        // missing y (2) and missing x (5)
        {"if g", 0, {1, 3, 4}},       // the if condition leaves out 6
        {"", 1, {1, 6}},              // log y: 0 and -2 have no place, no error
        {"in 2/4", 0, {1, 3, 4, 6}},  // the range is the plot's own, not the command's
    };
    for (const auto& k : cases) {
        command(k.rest);
        g7_plot p = plot();
        p.y_log = k.ylog;
        if (k.ylog) p.ymin = 1;
        ASSERT_EQ(draw(&p), 0) << k.rest;
        std::vector<rc> want;
        for (int o : k.obs) {
            const double y = ds_get_num(o, ds_current, 1), x = ds_get_num(o, ds_current, 2);
            want.push_back({(int)(p.ay * (k.ylog ? std::log(y) : y) + p.by), (int)(p.ax * x + p.bx)});
        }
        EXPECT_EQ(markers(), at(want)) << k.rest << " log " << (int)k.ylog;
    }
    // the order variable gives the visiting order; an entry naming no
    // observation is skipped
    command();
    const double order[6] = {6, 0, 1, M, 4, 3};
    for (int i = 0; i < 6; i++) ds_put_num(order[i], i + 1, ds_current, 4);
    g7_plot p = plot();
    p.order_var = 4;
    ASSERT_EQ(draw(&p), 0);
    EXPECT_EQ(markers(), at({{7000, 8000}, {6000, 3000}, {13000, 6000}, {11000, 5000}}));
}

TEST_F(PlotPointsTest, TextMarkers)
{
    data({{"y", {5, 2, 7}}, {"x", {3, 8, 1}}, {"n", {1, 2, 1234.5}}, {"f", {1.5, -0.25, M}}});
    ASSERT_EQ(run_line("gen str12 s = \"  a long name\""), 0);
    ASSERT_EQ(run_line("replace s = \"b\" in 2"), 0);
    vlab_block* lab = vlab_insert(vlab_new_block("lab", 0, 0), 0, "one thousand", 1);
    ASSERT_NE(vlab_insert(lab, 1, "two", 2), nullptr);
    std::snprintf(ds_current->vlnames[2], DS_NAME_BYTES, "lab");
    std::snprintf(ds_current->formats[3], DS_FMT_BYTES, "%%9.2f");
    command();
    const int vs = ds_nvars();  // s, the last variable
    ASSERT_LE(ds_current->types[vs - 1], ST_STR_MAX);
    struct {
        int var, trim;
        std::vector<std::string> texts;
    } cases[] = {
        {0, 8, {"1", "2", "3"}},                       // [_n]: the observation number
        {vs, 8, {"a long n", "b", "a long n"}},        // a string: trimmed, cut to trim
        {vs, 3, {"a l", "b", "a l"}},
        {3, 5, {"one t", "two", "1234."}},             // value label: cut, also a value it has no text for
        {4, 2, {"1.50", "-0.25", "."}},                // the display format; not cut without a label
    };
    for (const auto& k : cases) {
        g7_plot p = plot();
        p.symbol = {k.var, 0, 1};
        p.trim = k.trim;
        p.region.th = 700;
        ASSERT_EQ(draw(&p), 0);
        const auto texts = of(GR_TEXT);
        ASSERT_EQ(texts.size(), 3u) << k.var;
        const std::vector<rc> where = {{6000, 5000}, {9000, 10000}, {4000, 3000}};
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(texts[i].text, k.texts[i]) << k.var << " obs " << i + 1;
            EXPECT_EQ(texts[i].x1, dx(where[i].second));  // centred on the point,
            EXPECT_EQ(texts[i].y1, dy(where[i].first));   // its baseline on the row
            EXPECT_EQ(texts[i].halign, 1);
            EXPECT_NEAR(texts[i].textsize, gr_graph7_text_points(700, 4), 1e-9);
        }
        EXPECT_TRUE(of(GR_POINT).empty());
        EXPECT_EQ(g_graph7.text_height, G7_TEXT_HEIGHT);  // the drawers' own size is kept
    }
}

TEST_F(PlotPointsTest, WeightsSizeTheMarkers)
{
    // W = 20480 columns: W/120 = 170.7, W/20 = 1024
    struct {
        std::vector<double> w;
        int psize;
        std::vector<int> sizes;
    } cases[] = {
        {{1, 4, 36}, 100, {170, 341, 1024}},  // ratio 36: the lightest W/120, sizes grow as sqrt(w)
        {{36, 1, 4}, 50, {512, 85, 171}},     // scaled by psize, rounded
        {{1, 4, 256}, 100, {64, 128, 1024}},  // ratio 256: the heaviest W/20, the lightest below W/120
        {{1, 37}, 100, {168, 1024}},          // just beyond 36
        {{2, 0, M, 8}, 100, {170, 341}},      // weights 0 and missing leave their points out
    };
    for (const auto& k : cases) {
        std::vector<double> y(k.w.size(), 5), x(k.w.size(), 5);
        data({{"y", y}, {"x", x}, {"w", k.w}});
        command("[aweight=w]");
        g7_plot p = plot();
        p.region.c0 = 2000;
        p.region.c1 = 22480;
        p.psize = k.psize;
        ASSERT_EQ(g7_plot_weight_range(&g_parse, &p, 1, ds_nobs()), 0);
        ASSERT_EQ(draw(&p), 0);
        const auto points = of(GR_POINT);
        ASSERT_EQ(points.size(), k.sizes.size()) << k.w[0];
        for (size_t i = 0; i < points.size(); i++) {
            EXPECT_EQ(points[i].size, dsize(k.sizes[i])) << k.w[0] << " point " << i;
            EXPECT_EQ(points[i].symbol, 1);
        }
    }
}

TEST_F(PlotPointsTest, WeightRangeAndWeightsThatDrawNothing)
{
    data({{"y", {1, 2, 3, 4, 5, 6}}, {"x", {1, 2, 3, 4, 5, 6}}, {"w", {0, 3, M, 0.5, 7, -1}},
          {"g", {1, 1, 1, 1, 0, 1}}});
    struct {
        const char* rest;
        int64_t first, last;
        double wmin, wmax;
    } cases[] = {
        {"[aweight=w]", 1, 6, 0.5, 7},
        {"[aweight=w] if g", 1, 6, 0.5, 3},
        {"[aweight=w]", 1, 3, 3, 3},
        {"[aweight=w]", 1, 1, M, -M},  // no usable weight
        {"", 1, 6, -4, -4},             // no weight: the range is left alone
    };
    for (const auto& k : cases) {
        command(k.rest);
        g7_plot p = plot();
        p.wmin = p.wmax = -4;
        ASSERT_EQ(g7_plot_weight_range(&g_parse, &p, k.first, k.last), 0);
        EXPECT_EQ(p.wmin, k.wmin) << k.rest << " " << k.last;
        EXPECT_EQ(p.wmax, k.wmax) << k.rest << " " << k.last;
    }
    // every weight 0 or missing: nothing at all is drawn for the variable
    data({{"y", {1, 2, 3}}, {"x", {1, 2, 3}}, {"w", {0, M, 0}}});
    command("[fweight=w]");
    g7_plot p = plot();
    p.connect.code = G7_CONNECT_LINE;
    p.rug = 1;
    ASSERT_EQ(g7_plot_weight_range(&g_parse, &p, 1, 3), 0);
    ASSERT_EQ(draw(&p), 0);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(PlotPointsTest, WeightedTextMarkersScaleWithTheMarkerSize)
{
    data({{"y", {5, 5}}, {"x", {5, 5}}, {"w", {1, 36}}});
    command("[aweight=w]");
    g7_plot p = plot();
    p.region = {1000, 2000, 11000, 22480, 923, 444, 0};
    p.symbol = {0, 0, 1};
    ASSERT_EQ(g7_plot_weight_range(&g_parse, &p, 1, 2), 0);
    ASSERT_EQ(draw(&p), 0);
    const auto texts = of(GR_TEXT);
    ASSERT_EQ(texts.size(), 2u);
    // size 170: k = round(255*100/(444*8)) = 7 percent, height round(923*7/100) = 65,
    // baseline round(0.39*65) = 25 below the row
    // size 1024: k = round(1536*100/3552) = 43, height 397, baseline 155 below
    struct {
        int height, drop;
    } want[] = {{65, 25}, {397, 155}};
    const int row = 6000, col = 2000 + 5 * 2048;
    for (int i = 0; i < 2; i++) {
        EXPECT_NEAR(texts[i].textsize, gr_graph7_text_points(want[i].height, 4), 1e-9) << i;
        EXPECT_EQ(texts[i].y1, dy(row + want[i].drop)) << i;
        EXPECT_EQ(texts[i].x1, dx(col)) << i;
        EXPECT_EQ(texts[i].halign, 1);
    }
    EXPECT_EQ(g_graph7.text_height, G7_TEXT_HEIGHT);
    EXPECT_EQ(g_graph7.text_width, G7_TEXT_WIDTH);
}

TEST_F(PlotPointsTest, JitterStaysInItsCircleAndInThePlotArea)
{
    // eight points at the plot's corner (0, 0) and eight in the middle (5, 5)
    std::vector<double> v(16, 5);
    for (int i = 0; i < 8; i++) v[i] = 0;
    data({{"y", v}, {"x", v}});
    command();
    const int a = 1000;  // round(10 percent of W = 10000)
    struct {
        int code;
        bool jittered;
    } cases[] = {{G7_CONNECT_LINE, false}, {G7_CONNECT_BREAK, true}, {G7_CONNECT_STAIRS, true},
                 {G7_CONNECT_NONE, true}};
    for (const auto& k : cases) {
        g7_plot p = plot();
        p.jitter = 10;
        p.connect.code = k.code;
        ASSERT_EQ(draw(&p), 0);
        const auto got = of(GR_POINT);
        ASSERT_EQ(got.size(), 16u) << k.code;
        int moved = 0;
        for (int i = 0; i < 16; i++) {
            const int row = i < 8 ? 11000 : 6000, col = i < 8 ? 2000 : 7000;
            const double ddx = got[i].x1 - dx(col), ddy = got[i].y1 - dy(row);
            // grid distance from the point, back from device units
            const double gx = ddx / c_->st.xbeta, gy = ddy / c_->st.ybeta;
            EXPECT_LE(std::hypot(gx, gy), a * std::sqrt(2.0) + 3) << k.code << " " << i;
            EXPECT_LE(std::fabs(gx), a + 2);
            EXPECT_LE(std::fabs(gy), a + 2);
            // never outside the plot area
            EXPECT_GE(got[i].x1, dx(2000));
            EXPECT_LE(got[i].x1, dx(12000));
            EXPECT_GE(got[i].y1, dy(11000));  // device y grows upwards
            EXPECT_LE(got[i].y1, dy(1000));
            EXPECT_EQ(got[i].size, dsize(G7_MARKER_SIZE));
            if (ddx || ddy) moved++;
        }
        if (k.jittered) {
            EXPECT_GE(moved, 12) << k.code;
        } else {
            EXPECT_EQ(moved, 0) << k.code;
        }
        if (k.code == G7_CONNECT_LINE) {
            // the line joins the points where they are
            for (const auto& l : lines()) {
                EXPECT_TRUE(l[0] == dx(2000) || l[0] == dx(7000));
                EXPECT_TRUE(l[1] == dy(11000) || l[1] == dy(6000));
            }
        }
    }
    // jitter inside a circle: dy is bounded by sqrt(a^2 - dx^2)
    g7_plot p = plot();
    p.jitter = 30;
    std::vector<double> mid(40, 5);
    data({{"y", mid}, {"x", mid}});
    command();
    p.last_obs = 40;
    ASSERT_EQ(draw(&p), 0);
    for (const seen_rec& r : of(GR_POINT)) {
        const double gx = (r.x1 - dx(7000)) / c_->st.xbeta, gy = (r.y1 - dy(6000)) / c_->st.ybeta;
        EXPECT_LE(std::hypot(gx, gy), 3000 + 3);
    }
}

TEST_F(PlotPointsTest, JitteredWeightsDrawCopies)
{
    struct {
        int jitter;
        std::vector<double> w;
        size_t markers;
    } cases[] = {
        {1, {1, 4, 8}, 13},    // e = 11: wmax/wmin 8 < 2e, one copy per unit of the least weight
        {1, {2, 40, 88}, 17},  // 44 >= 2e: a copy per wmax/e = 8, at least one: 1 + 5 + 11
    };
    for (const auto& k : cases) {
        std::vector<double> v(k.w.size(), 5);
        data({{"y", v}, {"x", v}, {"w", k.w}});
        command("[fweight=w]");
        g7_plot p = plot();
        p.jitter = k.jitter;
        ASSERT_EQ(g7_plot_weight_range(&g_parse, &p, 1, ds_nobs()), 0);
        ASSERT_EQ(draw(&p), 0);
        const auto got = of(GR_POINT);
        EXPECT_EQ(got.size(), k.markers) << k.w[1];
        for (const seen_rec& r : got) EXPECT_EQ(r.size, dsize(G7_MARKER_SIZE));
    }
}

TEST_F(PlotPointsTest, ConnectCodes)
{
    // row = 11000 - 1000 y, column = 2000 + 1000 x
    auto P = [](double y, double x) { return rc{(int)(11000 - 1000 * y), (int)(2000 + 1000 * x)}; };
    struct {
        const char* what;
        int code;
        std::vector<double> y, x, y2;
        std::vector<std::pair<rc, rc>> lines;
    } cases[] = {
        {"l", G7_CONNECT_LINE, {5, 7, 6, 8}, {1, 3, 2, 4}, {},
         {{P(5, 1), P(7, 3)}, {P(7, 3), P(6, 2)}, {P(6, 2), P(8, 4)}}},
        {"l skips a missing value without a break", G7_CONNECT_LINE, {5, M, 6}, {1, 2, 3}, {},
         {{P(5, 1), P(6, 3)}}},
        {"L breaks where x goes back", G7_CONNECT_BREAK, {5, 7, 6, 8}, {1, 3, 2, 4}, {},
         {{P(5, 1), P(7, 3)}, {P(6, 2), P(8, 4)}}},
        {"L after a missing point", G7_CONNECT_BREAK, {5, 7, M, 6, 8}, {1, 3, 9, 3, 4}, {},
         {{P(5, 1), P(7, 3)}, {P(7, 3), P(6, 3)}, {P(6, 3), P(8, 4)}}},
        {"J", G7_CONNECT_STAIRS, {5, 7}, {1, 2}, {}, {{P(5, 1), P(5, 2)}, {P(5, 2), P(7, 2)}}},
        {"|| with the second variable missing once", G7_CONNECT_SPIKE, {5, 7, 6}, {1, 2, 3}, {1, M, 9},
         {{P(5, 1), P(1, 1)}, {P(6, 3), P(9, 3)}}},
        {"II", G7_CONNECT_CAPPED, {5}, {1}, {2},
         {{P(5, 1), P(2, 1)}, {{6000, 2900}, {6000, 3100}}, {{9000, 2900}, {9000, 3100}}}},
        {"none", G7_CONNECT_NONE, {5, 7}, {1, 2}, {}, {}},
    };
    for (const auto& k : cases) {
        std::vector<double> y2 = k.y2.empty() ? std::vector<double>(k.y.size(), 0) : k.y2;
        data({{"y", k.y}, {"x", k.x}, {"y2", y2}});
        command();
        g7_plot p = plot();
        p.connect.code = k.code;
        ASSERT_EQ(draw(&p), 0) << k.what;
        EXPECT_EQ(lines(), grid_lines(k.lines)) << k.what;
        size_t usable = 0;
        for (size_t i = 0; i < k.y.size(); i++) usable += !is_missing(k.y[i]) && !is_missing(k.x[i]);
        EXPECT_EQ(of(GR_POINT).size(), usable) << k.what;  // every usable point keeps its marker
    }
    // II caps: half-width round(round(W/100) psize/100)
    data({{"y", {5}}, {"x", {1}}, {"y2", {2}}});
    command();
    g7_plot p = plot();
    p.connect.code = G7_CONNECT_CAPPED;
    p.psize = 250;
    ASSERT_EQ(draw(&p), 0);
    EXPECT_EQ(lines(), grid_lines({{P(5, 1), P(2, 1)}, {{6000, 2750}, {6000, 3250}}, {{9000, 2750}, {9000, 3250}}}));
    // a dashed pattern puts pieces along the same segments
    data({{"y", {5, 5}}, {"x", {1, 9}}});
    command();
    p = plot();
    p.connect = {G7_CONNECT_LINE, "-"};
    ASSERT_EQ(draw(&p), 0);
    const auto dashes = lines();
    ASSERT_GT(dashes.size(), 3u);
    for (const auto& l : dashes) {
        EXPECT_EQ(l[1], dy(6000));
        EXPECT_EQ(l[3], dy(6000));
        EXPECT_GE(l[0], dx(3000));
        EXPECT_LE(l[2], dx(11000));
    }
}

TEST_F(PlotPointsTest, PatternedPolylines)
{
    ASSERT_EQ(gr_graph7_begin(6, 4), 0);
    c_ = gr_current_context;
    c_->callback = catch_records;
    c_->callback_data = &seen_;
    // solid: one line per segment, corner to corner
    for (const char* solid : {"l", "", "x-"}) {
        seen_.clear();
        gr_pline line;
        gr_pline_begin(&line, solid, 1000, 1000);
        gr_pline_to(&line, 1000, 5000);
        gr_pline_to(&line, 3000, 5000);
        EXPECT_EQ(lines(), grid_lines({{{1000, 1000}, {1000, 5000}}, {{1000, 5000}, {3000, 5000}}})) << solid;
    }
    // dashes: pieces on the line, in order, with gaps between them
    seen_.clear();
    gr_pline_line("_", 2000, 1000, 2000, 21000);
    const auto pieces = lines();
    ASSERT_GE(pieces.size(), 3u);
    for (size_t i = 0; i < pieces.size(); i++) {
        EXPECT_EQ(pieces[i][1], dy(2000));
        EXPECT_LT(pieces[i][0], pieces[i][2]);
        if (i) {
            EXPECT_GT(pieces[i][0], pieces[i - 1][2]);
        }
    }
    EXPECT_EQ(pieces.front()[0], dx(1000));
    EXPECT_LE(pieces.back()[2], dx(21000));
}

TEST_F(PlotPointsTest, WeightedMedians)
{
    struct {
        std::vector<double> v, w;
        double median;
    } cases[] = {
        {{1, 2, 3}, {1, 1, 1}, 2},
        {{1, 2, 3, 4}, {1, 1, 1, 1}, 2.5},  // W/2 met exactly after 2: the mean of 2 and 3
        {{1, 2, 3, 4}, {1, 1, 1, 3}, 3.75}, // met exactly after 3: (3*1 + 4*3)/4
        {{1, 2}, {3, 1}, 1},
        {{5}, {2}, 5},
    };
    for (const auto& k : cases) {
        double W = 0;
        for (double w : k.w) W += w;
        EXPECT_DOUBLE_EQ(g7_weighted_median(k.v.data(), k.w.data(), (int)k.v.size(), W), k.median) << k.v.size();
    }
    EXPECT_TRUE(is_missing(g7_weighted_median(nullptr, nullptr, 0, 0)));
}

TEST_F(PlotPointsTest, BandMedians)
{
    // bands(3) over 0 to 3: 0.5 in band 1, 1.5 in band 2, 3 clamped into band 3
    data({{"y", {1, 2, 3}}, {"x", {0.5, 1.5, 3}}});
    command();
    g7_plot p = plot();
    p.xmin = 0;
    p.xmax = 3;
    p.bands = 3;
    p.order_var = 3;  // _w1 holds 1..n: the data are sorted by x
    g7_band_list b;
    ASSERT_EQ(g7_band_medians(&g_parse, &p, &b), 0);
    ASSERT_EQ(b.n, 3);
    const double bx[3] = {0.5, 1.5, 3};
    for (int i = 0; i < 3; i++) {
        EXPECT_DOUBLE_EQ(b.x[i], bx[i]);
        EXPECT_DOUBLE_EQ(b.y[i], i + 1.0);
    }
    // weighted runs, y unsorted within the bands, an unusable point left out
    data({{"y", {9, 1, 5, 4, 8, M, 2, 6}}, {"x", {0.1, 0.2, 0.4, 1.2, 1.4, 1.5, 2.5, 2.7}}, {"w", {1, 1, 1, 2, 1, 1, 1, 3}}});
    command("[fweight=w]");
    p = plot();
    p.xmin = 0;
    p.xmax = 3;
    p.bands = 3;
    p.order_var = 4;
    ASSERT_EQ(g7_plot_weight_range(&g_parse, &p, 1, ds_nobs()), 0);
    ASSERT_EQ(g7_band_medians(&g_parse, &p, &b), 0);
    ASSERT_EQ(b.n, 3);
    const double wx[3] = {0.2, 1.2, 2.7}, wy[3] = {5, 4, 6};
    for (int i = 0; i < 3; i++) {
        EXPECT_DOUBLE_EQ(b.x[i], wx[i]) << i;
        EXPECT_DOUBLE_EQ(b.y[i], wy[i]) << i;
    }
    // "m" joins the medians
    p.connect.code = G7_CONNECT_MEDIAN;
    ASSERT_EQ(draw(&p), 0);
    auto P = [&](double y, double x) { return rc{(int)(p.ay * y + p.by), (int)(p.ax * x + p.bx)}; };
    EXPECT_EQ(lines(), grid_lines({{P(5, 0.2), P(4, 1.2)}, {P(4, 1.2), P(6, 2.7)}}));
    EXPECT_EQ(of(GR_POINT).size(), 7u);
    // no bands: too few observations, no order variable, an x range without extent
    data({{"y", {1, 2, 3}}, {"x", {0.5, 1.5, 3}}});
    command();
    struct {
        const char* what;
        int last, order;
        double xmax;
    } none[] = {{"two observations", 2, 3, 3}, {"no order", 3, 0, 3}, {"xmin = xmax", 3, 3, 0}};
    for (const auto& k : none) {
        p = plot();
        p.xmin = 0;
        p.xmax = k.xmax;
        p.last_obs = k.last;
        p.order_var = k.order;
        b.n = 9;
        ASSERT_EQ(g7_band_medians(&g_parse, &p, &b), 0) << k.what;
        EXPECT_EQ(b.n, 0) << k.what;
    }
    // a log x axis bands the logarithms: ln 1.5, 1.5 and 2.5 over 0 to 3 in three bands
    data({{"y", {1, 2, 3}}, {"x", {1.5, std::exp(1.5), std::exp(2.5)}}});
    command();
    p = plot();
    p.x_log = 1;
    p.xmin = 1;
    p.xmax = std::exp(3.0);
    p.bands = 3;
    p.order_var = 3;
    ASSERT_EQ(g7_band_medians(&g_parse, &p, &b), 0);
    ASSERT_EQ(b.n, 3);
    EXPECT_NEAR(b.x[1], 1.5, 1e-12);
}

TEST_F(PlotPointsTest, AnUnsortedOrderMakesNoMoreBandsThanTheListHolds)
{
    // 450 points alternating between the first and the last band: each is a
    // run of its own, more runs than a band list has entries
    std::vector<double> y(450), x(450);
    for (int i = 0; i < 450; i++) {
        y[i] = i;
        x[i] = i % 2 ? 9.5 : 0.5;
    }
    data({{"y", y}, {"x", x}});
    command();
    g7_plot p = plot();
    p.order_var = 3;
    p.connect.code = G7_CONNECT_MEDIAN;
    g7_band_list b;
    ASSERT_EQ(g7_band_medians(&g_parse, &p, &b), 0);
    EXPECT_EQ(b.n, G7_MAX_BANDS);
    EXPECT_DOUBLE_EQ(b.y[G7_MAX_BANDS - 1], G7_MAX_BANDS - 1);
    ASSERT_EQ(draw(&p), 0);
    EXPECT_EQ(lines().size(), (size_t)G7_MAX_BANDS - 1);
}

// The coefficients agree with g7_points_oracle.py (scipy's natural spline).
TEST_F(PlotPointsTest, NaturalCubicSplineThroughTheMedians)
{
    const double x[5] = {0, 1, 2.5, 4, 5}, y[5] = {1, 3, 2, 5, 4};
    const double want[4][3] = {
        {2.7901960784313724, 0, -0.79019607843137285},
        {0.41960784313725491, -2.3705882352941177, 1.09760348583878},
        {0.71666666666666656, 2.5686274509803924, -1.1420479302832245},
        {0.71372549019607845, -2.5705882352941178, 0.85686274509803928},
    };
    double b[5], c[5], d[5];
    g7_spline_coefficients(x, y, 5, b, c, d);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(b[i], want[i][0], 1e-12) << i;
        EXPECT_NEAR(c[i], want[i][1], 1e-12) << i;
        EXPECT_NEAR(d[i], want[i][2], 1e-12) << i;
        // each piece ends on the next knot
        const double h = x[i + 1] - x[i];
        EXPECT_NEAR(((d[i] * h + c[i]) * h + b[i]) * h + y[i], y[i + 1], 1e-12) << i;
    }
    // two knots: the straight line
    g7_spline_coefficients(x, y, 2, b, c, d);
    EXPECT_DOUBLE_EQ(b[0], 2);
    EXPECT_DOUBLE_EQ(c[0], 0);
    EXPECT_DOUBLE_EQ(d[0], 0);

    // "s": per interval a polyline through its start, density points and the next knot
    data({{"y", {1, 3, 2}}, {"x", {1, 5, 9}}});
    command();
    g7_plot p = plot();
    p.connect.code = G7_CONNECT_SPLINE;
    p.bands = 3;
    p.density = 4;
    p.order_var = 3;
    ASSERT_EQ(draw(&p), 0);
    const auto got = lines();
    ASSERT_EQ(got.size(), 10u);
    double kx[3] = {1, 5, 9}, ky[3] = {1, 3, 2}, kb[3], kc[3], kd[3];
    g7_spline_coefficients(kx, ky, 3, kb, kc, kd);
    std::vector<std::pair<rc, rc>> want_lines;
    auto P = [&](double yy, double xx) { return rc{(int)(p.ay * yy + p.by), (int)(p.ax * xx + p.bx)}; };
    for (int i = 0; i < 2; i++) {
        rc prev = P(ky[i], kx[i]);
        for (int j = 1; j <= 4; j++) {
            const double t = j * (kx[i + 1] - kx[i]) / 4;
            const rc next = P(((kd[i] * t + kc[i]) * t + kb[i]) * t + ky[i], kx[i] + t);
            want_lines.push_back({prev, next});
            prev = next;
        }
        want_lines.push_back({prev, P(ky[i + 1], kx[i + 1])});
    }
    EXPECT_EQ(got, grid_lines(want_lines));
    // the curve passes through the knots and bends between them
    EXPECT_EQ(got[3][2], dx(7000));
    EXPECT_NE(got[1][3], dy((int)(11000 - 1000 * 2.0)));
    // one band only: nothing drawn
    p.xmin = 0.9;
    p.xmax = 1.1;
    data({{"y", {1, 3, 2}}, {"x", {1, 1, 1}}});
    command();
    ASSERT_EQ(draw(&p), 0);
    EXPECT_TRUE(lines().empty());
}

TEST_F(PlotPointsTest, RugTicksInTheMarginStrips)
{
    data({{"y", {5, M, 2}}, {"x", {3, 4, 8}}});
    command();
    g7_plot p = plot();
    p.rug = 1;
    p.rug_top_r0 = 500;
    p.rug_top_r1 = 900;
    p.rug_right_c0 = 12100;
    p.rug_right_c1 = 12400;
    ASSERT_EQ(draw(&p), 0);
    EXPECT_EQ(lines(), grid_lines({{{6000, 12100}, {6000, 12400}}, {{500, 5000}, {900, 5000}},
                                   {{9000, 12100}, {9000, 12400}}, {{500, 10000}, {900, 10000}}}));
}

TEST_F(PlotPointsTest, BreakEndsTheDrawing)
{
    data({{"y", {5, 2}}, {"x", {3, 8}}, {"w", {1, 2}}});
    command("[fweight=w]");
    g7_plot p = plot();
    p.connect.code = G7_CONNECT_LINE;
    g_break.pending = 1;
    EXPECT_EQ(g7_plot_weight_range(&g_parse, &p, 1, 2), 1);
    p.wmin = 1;
    p.wmax = 2;
    EXPECT_EQ(draw(&p), 1);
    EXPECT_TRUE(of(GR_POINT).empty());
    EXPECT_TRUE(of(GR_LINE).empty());
    g_break.pending = 0;
    // a Break inside the sort of a band's y values: its code, before any marker
    std::vector<double> y(300), x(300, 1);
    for (int i = 0; i < 300; i++) y[i] = 300 - i;
    data({{"y", y}, {"x", x}});
    command();
    p = plot();
    p.connect.code = G7_CONNECT_SPLINE;
    p.order_var = 3;
    g_ds_hooks.sort_poll = [] { g_break.pending = 1; };
    EXPECT_EQ(draw(&p), 1);
    g_ds_hooks.sort_poll = nullptr;
    EXPECT_TRUE(of(GR_POINT).empty());
    g_break.pending = 0;
}
