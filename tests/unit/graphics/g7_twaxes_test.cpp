// Keys, axes, titles and frames of twoway old-style graphs: the key option
// texts, and drawings into an old graph whose records are caught and
// compared in device units with the grid positions they should have.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/commands/g7_twaxes_cmd.h"
#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/g7_points.h"
#include "graphics/render/oldgraph/g7_twaxes.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

class G7KeyOptions : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        ctx_->width = 255;
    }
    int opts(const std::string& text)
    {
        line_ = text;
        return parse_options_only(&g_parse, &g_tok, line_.c_str());
    }
    std::string line_;
};

}  // namespace

TEST_F(G7KeyOptions, KeyTexts)
{
    struct {
        const char* line;
        int rc;
        const char* msg;  // the last line printed
        int present, symbol, pen;
        const char* pattern;
        const char* text;
    } cases[] = {
        {", key1(\"Weight\")", 0, "", 1, 255, 1, "X", "Weight"},
        {", key1(s(O) c(l) p(3) \"Fit\")", 0, "", 1, 1, 3, "l", "Fit"},
        {", key1(c(l[_#]) s(x))", 0, "", 1, 7, 1, "_#", ""},
        {", key1(connect(J(--)))", 0, "", 1, 255, 1, "--", ""},
        {", key1(c(.) s(i))", 0, "", 1, 255, 1, "X", ""},
        {", key1(s([_n]))", 0, "", 1, 255, 1, "X", ""},  // a text marker draws no marker
        {", key1(\"a text of more than thirty-one characters\")", 0, "", 1, 255, 1, "X",
         "a text of more than thirty-one "},
        {", key1()", 0, "", 0, 255, 1, "X", ""},  // an empty text leaves the key absent
        {"", 0, "", 0, 255, 1, "X", ""},
        {", key1(c(l) c(l))", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(s(O) s(S))", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(p(3) p(4))", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(\"a\" \"b\")", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(p(12))", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(p(a))", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(foo)", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(x(l))", 198, "error in option key1()", 0, 0, 0, "", ""},
        {", key1(c(l)", 198, "", 0, 0, 0, "", ""},  // unbalanced: the option list itself fails
        {", key1(\"open)", 198, "error in option key1()", 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        const int prc = opts(c.line);
        if (prc) {  // the option list is malformed before the key is read
            EXPECT_EQ(c.rc, 198) << c.line;
            take();
            continue;
        }
        g7_key key;
        EXPECT_EQ(g7_tw_key_option(&key, "key1"), c.rc) << c.line;
        const std::string printed = take();
        const size_t bar = printed.rfind('|');
        EXPECT_EQ(bar == std::string::npos ? printed : printed.substr(bar + 1), c.msg) << c.line;
        if (c.rc) continue;
        EXPECT_EQ(key.present, c.present) << c.line;
        EXPECT_EQ(key.symbol, c.symbol) << c.line;
        EXPECT_EQ(key.pen, c.pen) << c.line;
        EXPECT_STREQ(key.pattern, c.pattern) << c.line;
        EXPECT_STREQ(key.text, c.text) << c.line;
    }
}

TEST_F(G7KeyOptions, CodesThatDoNotDecodeGiveTheirMessageAndThenTheOptionsLine)
{
    for (const char* line : {", key2(c(Q))", ", key2(s(Q))", ", key2(c(l[abc]))"}) {
        ASSERT_EQ(opts(line), 0);
        g7_key key;
        EXPECT_EQ(g7_tw_key_option(&key, "key2"), 198) << line;
        const std::string printed = take();
        const size_t bar = printed.rfind('|');
        ASSERT_NE(bar, std::string::npos) << line << ": " << printed;  // the standard message first
        EXPECT_EQ(printed.substr(bar + 1), "error in option key2()") << line;
    }
    EXPECT_EQ(g7_option_error("key3"), 198);
    EXPECT_EQ(take(), "error in option key3()");
}

namespace {

struct seen_rec {
    int op;
    int x1, y1, x2, y2;
    int symbol, size, pen, halign;
    std::string text;
};

bool catch_records(void* data, int code)
{
    auto* out = (std::vector<seen_rec>*)data;
    const graph_device_context* c = gr_current_context;
    if (code == GR_LINE || code == GR_POINT || code == GR_TEXT)
        out->push_back({code, c->rec.x1, c->rec.y1, c->rec.x2, c->rec.y2, c->st.symbol, c->st.symbolsize,
                        c->st.pen, c->st.texthalign, c->rec.text});
    return code == GR_END;
}

int dev(double v) { return (int)std::floor(v + 0.5); }

// A plot region of rows 1000-11000 and columns 2000-12000 with hand-placed
// strips: labels (slot 2) and ticks (slot 4) on every side, two key rows.
g7_layout hand_layout()
{
    g7_layout l;
    g7_layout_init(&l);
    l.plot = {1000, 2000, 11000, 12000, 900, 400, 0};
    l.inner = {800, 1800, 11200, 12200, 900, 400, 0};
    l.strip[G7_TOP][0] = {0, 1800, 300, 12200, 600, 300, 0};
    l.strip[G7_TOP][1] = {300, 1800, 500, 12200, 500, 250, 0};
    l.strip[G7_TOP][2] = {500, 1800, 650, 12200, 400, 200, 0};
    l.strip[G7_TOP][4] = {650, 1800, 800, 12200, 400, 200, 0};
    l.strip[G7_LEFT][2] = {800, 500, 11200, 1600, 900, 400, 0};
    l.strip[G7_LEFT][4] = {800, 1600, 11200, 1800, 900, 400, 1};
    l.strip[G7_BOTTOM][4] = {11200, 1800, 11400, 12200, 900, 400, 0};
    l.strip[G7_BOTTOM][2] = {11400, 1800, 12400, 12200, 900, 400, 0};
    l.strip[G7_RIGHT][4] = {800, 12200, 11200, 12400, 900, 400, 1};
    l.strip[G7_RIGHT][2] = {800, 12400, 11200, 13500, 900, 400, 0};
    return l;
}

class G7TwDraw : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        gr_graph7_reset();
        ASSERT_EQ(gr_graph7_begin(6, 4), 0);
        c_ = gr_current_context;
        c_->callback = catch_records;
        c_->callback_data = &seen_;
        std::memset(&o_, 0, sizeof o_);
        o_.xmin = 0;
        o_.xmax = 10;
        o_.ymin[0] = 0;
        o_.ymax[0] = 10;
        o_.ymin[1] = 100;
        o_.ymax[1] = 200;
        o_.nscales = 1;
        o_.groups = 1;
        std::snprintf(o_.x_format, sizeof o_.x_format, "%%8.0g");
        std::snprintf(o_.y_format, sizeof o_.y_format, "%%8.0g");
        for (int s = 0; s < G7_SIDES; s++) {
            const int x = s == G7_TOP || s == G7_BOTTOM;
            o_.axes[s].min = x ? &o_.xmin : s == G7_RIGHT ? &o_.ymin[1] : &o_.ymin[0];
            o_.axes[s].max = x ? &o_.xmax : s == G7_RIGHT ? &o_.ymax[1] : &o_.ymax[0];
        }
        for (g7_key& k : o_.keys) {
            k.symbol = 255;
            k.pen = 1;
            std::snprintf(k.pattern, sizeof k.pattern, "X");
        }
        l_ = hand_layout();
    }
    void TearDown() override
    {
        if (g_graph7.open) gr_graph_end();
        gr_close_graph("_all");
        gr_graph7_reset();
        SyntaxTest::TearDown();
    }
    static void values(g7_axis* a, std::vector<double> labels, std::vector<double> ticks,
                       std::vector<double> lines)
    {
        a->nlabel = (int)labels.size();
        a->ntick = (int)ticks.size();
        a->nline = (int)lines.size();
        for (size_t i = 0; i < labels.size(); i++) a->label_values[i] = labels[i];
        for (size_t i = 0; i < ticks.size(); i++) a->tick_values[i] = ticks[i];
        for (size_t i = 0; i < lines.size(); i++) a->line_values[i] = lines[i];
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
    // Lines caught, and grid lines (row1, col1, row2, col2), in device units.
    std::vector<std::vector<int>> lines() const
    {
        std::vector<std::vector<int>> out;
        for (const seen_rec& r : of(GR_LINE)) out.push_back({r.x1, r.y1, r.x2, r.y2});
        return out;
    }
    std::vector<std::vector<int>> grid(const std::vector<std::vector<int>>& g) const
    {
        std::vector<std::vector<int>> out;
        for (const auto& s : g) out.push_back({dx(s[1]), dy(s[0]), dx(s[3]), dy(s[2])});
        return out;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const seen_rec& r : of(GR_TEXT)) out.push_back(r.text);
        return out;
    }
    graph_device_context* c_ = nullptr;
    std::vector<seen_rec> seen_;
    g7_twoway_opts o_;
    g7_layout l_;
};

}  // namespace

TEST_F(G7TwDraw, FrameEdgesByAxisMode)
{
    const g7_region r = {1000, 2000, 11000, 12000, 900, 400, 0};
    g7_tw_frame(&r, G7_AXIS_BORDER);
    EXPECT_EQ(lines(), grid({{1000, 2000, 1000, 12000},      // top, left to right
                             {1000, 12000, 11000, 12000},    // right, downwards
                             {11000, 12000, 11000, 2000},    // bottom, right to left
                             {11000, 2000, 1000, 2000}}));   // left, upwards
    EXPECT_EQ(of(GR_LINE)[0].pen, 1);
    seen_.clear();
    g7_tw_frame(&r, G7_AXIS_LINES);
    EXPECT_EQ(lines(), grid({{11000, 12000, 11000, 2000}, {11000, 2000, 1000, 2000}}));
    seen_.clear();
    g7_tw_frame(&r, G7_AXIS_NONE);
    const g7_region flat = {1000, 2000, 1000, 12000, 900, 400, 0};
    const g7_region thin = {1000, 2000, 11000, 2000, 900, 400, 0};
    g7_tw_frame(&flat, G7_AXIS_BORDER);
    g7_tw_frame(&thin, G7_AXIS_BORDER);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(G7TwDraw, XAxisLabelsTicksAndGridLines)
{
    g7_axis& x = o_.axes[G7_BOTTOM];
    values(&x, {0, 5, 10}, {2.5}, {7.5});
    g7_tw_axis(&o_, &l_, G7_BOTTOM, -1, G7_TW_SINGLE);
    // column = 2000 + 1000 v; labels on the baseline of the label strip,
    // 13306 = 12400 - (900*430/1000 + 1)/2; the last one would pass c1 and is
    // right-aligned there.
    ASSERT_EQ(texts(), (std::vector<std::string>{"0", "5", "10"}));
    const auto t = of(GR_TEXT);
    EXPECT_EQ(t[0].x1, dx(2000));
    EXPECT_EQ(t[1].x1, dx(7000));
    EXPECT_EQ(t[2].x1, dx(12200));
    for (const seen_rec& r : t) EXPECT_EQ(r.y1, dy(12400 - 194));
    EXPECT_EQ(t[0].halign, t[1].halign);
    EXPECT_NE(t[2].halign, t[1].halign);
    // a tick across slot 4 at each label and tick value, a grid line across the plot
    EXPECT_EQ(lines(), grid({{11200, 2000, 11400, 2000},
                             {11200, 7000, 11400, 7000},
                             {11200, 12000, 11400, 12000},
                             {11200, 4500, 11400, 4500},
                             {1000, 9500, 11000, 9500}}));
}

TEST_F(G7TwDraw, YAxesRightAndLeftAlignedWithMirroredTicks)
{
    values(&o_.axes[G7_LEFT], {0, 10}, {5}, {});
    g7_tw_axis(&o_, &l_, G7_LEFT, G7_RIGHT, G7_TW_SINGLE);
    // row = 11000 - 1000 v; labels right-aligned at the label column's right
    // edge on row pos + th/2; every tick also in the right side's tick strip.
    ASSERT_EQ(texts(), (std::vector<std::string>{"0", "10"}));
    const auto t = of(GR_TEXT);
    EXPECT_EQ(t[0].x1, dx(1600));
    EXPECT_EQ(t[0].y1, dy(11000 + 450));
    EXPECT_EQ(t[1].y1, dy(1000 + 450));
    EXPECT_EQ(lines(), grid({{11000, 1800, 11000, 1600}, {11000, 12400, 11000, 12200},
                             {1000, 1800, 1000, 1600}, {1000, 12400, 1000, 12200},
                             {6000, 1800, 6000, 1600}, {6000, 12400, 6000, 12200}}));
    // the right axis: the second range (100..200), left-aligned at c0
    seen_.clear();
    values(&o_.axes[G7_RIGHT], {150}, {}, {});
    g7_tw_axis(&o_, &l_, G7_RIGHT, -1, G7_TW_SINGLE);
    ASSERT_EQ(texts(), (std::vector<std::string>{"150"}));
    EXPECT_EQ(of(GR_TEXT)[0].x1, dx(12400));
    EXPECT_NE(of(GR_TEXT)[0].halign, t[0].halign);
    EXPECT_EQ(lines(), grid({{6000, 12400, 6000, 12200}}));
}

TEST_F(G7TwDraw, ReversedAndLogAxes)
{
    // a reversed range (10..0) puts 10 at the left
    o_.xmin = 10;
    o_.xmax = 0;
    values(&o_.axes[G7_BOTTOM], {}, {10, 2}, {});
    g7_tw_axis(&o_, &l_, G7_BOTTOM, -1, G7_TW_SINGLE);
    EXPECT_EQ(lines(), grid({{11200, 2000, 11400, 2000}, {11200, 10000, 11400, 10000}}));
    // a log axis from 1 to e^10: ln v at 1000 columns a unit; a value that
    // is not positive has no position and draws nothing
    seen_.clear();
    o_.xmin = 1;
    o_.xmax = std::exp(10.0);
    o_.axes[G7_BOTTOM].is_log = 1;
    values(&o_.axes[G7_BOTTOM], {}, {std::exp(3.0), 0, -1, 1}, {});
    g7_tw_axis(&o_, &l_, G7_BOTTOM, -1, G7_TW_SINGLE);
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_NEAR(lines()[0][0], dx(5000), 1);  // truncation of a value near 5000
    EXPECT_EQ(lines()[1], grid({{11200, 2000, 11400, 2000}})[0]);
}

TEST_F(G7TwDraw, ModesDecideWhatAnAxisDraws)
{
    values(&o_.axes[G7_BOTTOM], {0, 10}, {5}, {});
    struct {
        int mode, outside_bottom;
        size_t ntexts, nlines;
    } cases[] = {
        {G7_TW_SINGLE, 0, 2, 3},
        {G7_TW_CELL_RESCALE, 0, 2, 3},
        {G7_TW_CELL, 1, 2, 3},
        {G7_TW_CELL, 0, 0, 3},     // an inside edge of common scales: ticks, no labels
        {G7_TW_WHOLE, 1, 0, 0},    // the whole of a by() graph has no axes
        {G7_TW_WHOLE_RESCALE, 1, 0, 0},
    };
    for (const auto& c : cases) {
        seen_.clear();
        o_.outside[G7_BOTTOM] = (uint8_t)c.outside_bottom;
        g7_tw_axis(&o_, &l_, G7_BOTTOM, -1, c.mode);
        EXPECT_EQ(of(GR_TEXT).size(), c.ntexts) << c.mode;
        EXPECT_EQ(of(GR_LINE).size(), c.nlines) << c.mode;
    }
    // an axis with no values draws nothing; with the oneway rug the top and
    // right sides get no ticks (their strips hold the rug)
    seen_.clear();
    g7_tw_axis(&o_, &l_, G7_LEFT, -1, G7_TW_SINGLE);
    EXPECT_TRUE(seen_.empty());
    o_.rug = 1;
    values(&o_.axes[G7_TOP], {}, {5}, {5});
    g7_tw_axis(&o_, &l_, G7_TOP, -1, G7_TW_SINGLE);
    EXPECT_EQ(lines(), grid({{1000, 7000, 11000, 7000}}));  // the grid line only
}

TEST_F(G7TwDraw, KeysInTheHalvesOfTheTwoTopRows)
{
    // entries 1, 2 in top slot 0 (columns 1800 | 7000 | 12200), 3, 4 in slot 1
    o_.keys[0] = {1, 1, 3, "l", "Fit"};
    o_.keys[1] = {1, 255, 2, "X", "Plain"};
    o_.keys[3] = {1, 4, 5, "X", "Fourth"};
    g7_tw_keys(&o_, &l_);
    const auto pts = of(GR_POINT);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].x1, dx(1800 / 2 + (1800 + 2900) / 2));
    EXPECT_EQ(pts[0].y1, dy(150));
    EXPECT_EQ(pts[0].symbol, 1);
    EXPECT_EQ(pts[0].pen, 3);
    EXPECT_EQ(pts[1].x1, dx(7000 / 2 + (7000 + 2900) / 2));
    EXPECT_EQ(pts[1].y1, dy(300 / 2 + 500 / 2));
    EXPECT_EQ(pts[1].symbol, 4);
    // the solid line of entry 1 in its pen, from c0 over 2900 columns
    const auto ln = of(GR_LINE);
    ASSERT_EQ(ln.size(), 1u);
    EXPECT_EQ(lines(), grid({{150, 1800, 150, 4700}}));
    EXPECT_EQ(ln[0].pen, 3);
    // the texts, one blank first, left-aligned after the sample in pen 1, on
    // the baseline of the row at its text height
    ASSERT_EQ(texts(), (std::vector<std::string>{" Fit", " Plain", " Fourth"}));
    const auto t = of(GR_TEXT);
    EXPECT_EQ(t[0].x1, dx(4700));
    EXPECT_EQ(t[0].y1, dy(300 - (600 * 430 / 1000 + 1) / 2));
    EXPECT_EQ(t[1].x1, dx(9900));
    EXPECT_EQ(t[2].x1, dx(9900));
    EXPECT_EQ(t[2].y1, dy(500 - (500 * 430 / 1000 + 1) / 2));
    for (const seen_rec& r : t) EXPECT_EQ(r.pen, 1);
    // no entry present: nothing
    seen_.clear();
    for (g7_key& k : o_.keys) k.present = 0;
    g7_tw_keys(&o_, &l_);
    EXPECT_TRUE(seen_.empty());
}

namespace {

// y1 (labelled), a temporary __t, y3, y4, y5 and x, and a by variable g.
class G7TwDecorate : public G7TwDraw {
protected:
    void SetUp() override
    {
        G7TwDraw::SetUp();
        for (const char* l : {"set obs 3", "gen y1 = _n", "gen __t = _n", "gen y3 = _n", "gen y4 = _n",
                              "gen y5 = _n", "gen x = _n", "gen g = _n"})
            ASSERT_EQ(run_line(l), 0) << l;
        var_label_set(1, "Income");
        var_label_set(7, "Group");
        set_line("y1 __t y3 y4 y5 x");
        g_parse.existing_vars = 1;
        ASSERT_EQ(parse_command_line(&g_parse, &g_tok), 0);
        o_.ny = 5;
        const g7_symbol sym[5] = {{1, 0, 0}, {2, 0, 0}, {255, 0, 0}, {3, 0, 0}, {255, 0, 0}};
        const g7_connect con[5] = {{0, "l"}, {1, "l"}, {1, "_"}, {1, "l"}, {6, "l"}};
        const int32_t pen[5] = {2, 3, 4, 0, 6};
        for (int i = 0; i < 5; i++) {
            o_.symbols[i] = sym[i];
            o_.connects[i] = con[i];
            o_.pens[i] = pen[i];
        }
    }
};

}  // namespace

TEST_F(G7TwDecorate, DefaultKeysForTheDrawnVariables)
{
    // y1 a marker without a line; __t skipped; y3 a line without a marker;
    // y4 pen 0 and y5 (invisible, code II) not drawn
    g7_tw_default_keys(&o_);
    EXPECT_EQ(o_.keys[0].present, 1);
    EXPECT_STREQ(o_.keys[0].text, "Income");
    EXPECT_EQ(o_.keys[0].symbol, 1);
    EXPECT_EQ(o_.keys[0].pen, 2);
    EXPECT_STREQ(o_.keys[0].pattern, "X");
    EXPECT_EQ(o_.keys[1].present, 1);
    EXPECT_STREQ(o_.keys[1].text, "y3");
    EXPECT_EQ(o_.keys[1].symbol, 255);
    EXPECT_EQ(o_.keys[1].pen, 4);
    EXPECT_STREQ(o_.keys[1].pattern, "_");
    EXPECT_EQ(o_.keys[2].present, 0);
    // a text marker gives no marker; at most four entries
    o_.symbols[2] = {0, 0, 1};
    o_.symbols[4] = {4, 0, 0};
    o_.pens[3] = 5;
    for (g7_key& k : o_.keys) k.present = 0;
    g7_tw_default_keys(&o_);
    EXPECT_EQ(o_.keys[1].symbol, 255);
    EXPECT_EQ(o_.keys[3].present, 1);
    EXPECT_STREQ(o_.keys[3].text, "y5");
    EXPECT_STREQ(o_.keys[3].pattern, "X");  // II draws no line of its own
    // a key option given: the defaults stay out
    for (g7_key& k : o_.keys) k.present = 0;
    o_.keys[2].present = 1;
    std::snprintf(o_.keys[2].text, sizeof o_.keys[2].text, "mine");
    g7_tw_default_keys(&o_);
    EXPECT_EQ(o_.keys[0].present, 0);
    EXPECT_STREQ(o_.keys[2].text, "mine");
}

TEST_F(G7TwDecorate, WholeGraphOfByGroupsHasTitlesAndKeysButNoAxes)
{
    o_.by_var = 7;  // g
    o_.groups = 3;
    values(&o_.axes[G7_BOTTOM], {0, 10}, {5}, {});
    values(&o_.axes[G7_LEFT], {0, 10}, {}, {});
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 1), 0);
    EXPECT_STREQ(o_.titles.text[g7_title_index(G7_BOTTOM, 0)], "Graphs by Group");
    EXPECT_EQ(texts(), (std::vector<std::string>{"Graphs by Group", " Income", " y3"}));
    // the only lines are the dashes of y3's key sample (row 150, columns 7000-9900)
    ASSERT_FALSE(of(GR_LINE).empty());
    for (const seen_rec& r : of(GR_LINE)) {
        EXPECT_EQ(r.y1, dy(150));
        EXPECT_EQ(r.y2, dy(150));
        EXPECT_GE(std::min(r.x1, r.x2), dx(7000));
        EXPECT_LE(std::max(r.x1, r.x2), dx(9900));
    }
    // a given b1title stays; the label is cut to 50 characters
    seen_.clear();
    std::string longer(80, 'L');
    var_label_set(7, longer.c_str());
    o_.titles.text[g7_title_index(G7_BOTTOM, 0)][0] = 0;
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 1), 0);
    EXPECT_EQ(std::string(o_.titles.text[g7_title_index(G7_BOTTOM, 0)]), "Graphs by " + longer.substr(0, 50));
    seen_.clear();
    std::snprintf(o_.titles.text[g7_title_index(G7_BOTTOM, 0)], G7_TITLE_BYTES, "Mine");
    // a t1title keeps the default keys out (those of the last call stay)
    for (g7_key& k : o_.keys) k.present = 0;
    std::snprintf(o_.titles.text[g7_title_index(G7_TOP, 0)], G7_TITLE_BYTES, "Top");
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 1), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Top", "Mine"}));
}

TEST_F(G7TwDecorate, CellsOnCommonScalesLabelOnlyTheirOutsideEdges)
{
    values(&o_.axes[G7_BOTTOM], {0, 10}, {}, {});
    values(&o_.axes[G7_LEFT], {0, 10}, {}, {});
    o_.groups = 4;
    // a cell of the right column, bottom row: x labels, no y labels, ticks on both
    std::memcpy(o_.outside, (const uint8_t[4]){0, 0, 1, 1}, 4);
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 0), 0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "10"}));
    EXPECT_EQ(of(GR_LINE).size(), 4u);
    // the top-left cell: y labels only
    seen_.clear();
    std::memcpy(o_.outside, (const uint8_t[4]){1, 1, 0, 0}, 4);
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 0), 0);
    ASSERT_EQ(of(GR_TEXT).size(), 2u);
    EXPECT_EQ(of(GR_TEXT)[0].x1, dx(1600));
    // with Rescale every cell has all its labels
    seen_.clear();
    o_.Rescale = 1;
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 0), 0);
    EXPECT_EQ(of(GR_TEXT).size(), 4u);
    // a single graph sets all outside flags
    seen_.clear();
    o_.Rescale = 0;
    o_.groups = 1;
    o_.single = 1;
    std::memset(o_.outside, 0, 4);
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 1), 0);
    EXPECT_EQ(of(GR_TEXT).size(), 4u);
    EXPECT_EQ(o_.outside[G7_LEFT] + o_.outside[G7_TOP] + o_.outside[G7_RIGHT] + o_.outside[G7_BOTTOM], 4);
}

TEST_F(G7TwDecorate, BorderMirrorsTheTicksUnlessTheOtherAxisIsUsed)
{
    values(&o_.axes[G7_BOTTOM], {}, {5}, {});
    values(&o_.axes[G7_LEFT], {}, {5}, {});
    o_.single = 1;
    struct {
        int axis_mode, t_used, r_used, rug, nscales;
        std::vector<std::vector<int>> want;
    } cases[] = {
        {G7_AXIS_BORDER, 0, 0, 0, 1,
         {{11200, 7000, 11400, 7000}, {650, 7000, 800, 7000}, {6000, 1800, 6000, 1600}, {6000, 12400, 6000, 12200}}},
        {G7_AXIS_BORDER, 1, 0, 0, 1,
         {{11200, 7000, 11400, 7000}, {6000, 1800, 6000, 1600}, {6000, 12400, 6000, 12200}}},
        {G7_AXIS_BORDER, 0, 1, 0, 1, {{11200, 7000, 11400, 7000}, {650, 7000, 800, 7000}, {6000, 1800, 6000, 1600}}},
        {G7_AXIS_LINES, 0, 0, 0, 1, {{11200, 7000, 11400, 7000}, {6000, 1800, 6000, 1600}}},
        {G7_AXIS_BORDER, 0, 0, 1, 1, {{11200, 7000, 11400, 7000}, {6000, 1800, 6000, 1600}}},  // the rug
        {G7_AXIS_BORDER, 1, 1, 0, 3, {{11200, 7000, 11400, 7000}}},  // more than two scales: no y axes
    };
    for (const auto& c : cases) {
        seen_.clear();
        o_.axis_mode = (uint8_t)c.axis_mode;
        o_.axes[G7_TOP].used = (uint8_t)c.t_used;
        o_.axes[G7_RIGHT].used = (uint8_t)c.r_used;
        o_.rug = c.rug;
        o_.nscales = c.nscales;
        EXPECT_EQ(g7_tw_decorate(&o_, &l_, 1), 0);
        EXPECT_EQ(lines(), grid(c.want)) << c.axis_mode << c.t_used << c.r_used << c.rug << c.nscales;
    }
}

TEST_F(G7TwDecorate, PictureHasTheFrameTicksAndKey)
{
    // the picture as exported: frame on all four sides, the x ticks, a key marker
    c_->callback = c_->default_callback;
    c_->callback_data = c_->default_data;
    o_.single = 1;
    o_.axis_mode = G7_AXIS_BORDER;
    values(&o_.axes[G7_BOTTOM], {}, {5}, {});
    o_.keys[0] = {1, 2, 1, "X", ""};
    EXPECT_EQ(g7_tw_decorate(&o_, &l_, 1), 0);
    g7_tw_frame(&l_.plot, o_.axis_mode);
    graph_device_context* c = c_;
    gr_graph_end();
    gr_raster pic;
    const int W = 600, H = 400;
    ASSERT_EQ(gr_render_to_raster(c, W, H, true, &pic), 0);
    const gr_rgb& bg = gph_pen_table[0];
    const uint32_t back = gr_rgb_pack(bg.r, bg.g, bg.b);
    auto px = [&](int col) { return (int)std::lround((double)dx(col) * W / c->st.xextent); };
    // device rows run upwards
    auto py = [&](int row) { return (int)std::lround((double)(c->st.yextent - dy(row)) * H / c->st.yextent); };
    // ink within d pixels of (x, y)
    auto ink = [&](int x, int y, int d = 1) {
        for (int j = -d; j <= d; j++)
            for (int i = -d; i <= d; i++)
                if (x + i >= 0 && x + i < W && y + j >= 0 && y + j < H && gr_raster_get(&pic, x + i, y + j) != back)
                    return true;
        return false;
    };
    for (int col : {3000, 7000, 11000}) {
        EXPECT_TRUE(ink(px(col), py(1000))) << "top edge at " << col;
        EXPECT_TRUE(ink(px(col), py(11000))) << "bottom edge at " << col;
    }
    for (int row : {3000, 6000, 9000}) {
        EXPECT_TRUE(ink(px(2000), py(row))) << "left edge at " << row;
        EXPECT_TRUE(ink(px(12000), py(row))) << "right edge at " << row;
        EXPECT_FALSE(ink(px(7000), py(row))) << "inside the frame at " << row;
    }
    EXPECT_TRUE(ink(px(7000), py(11300)));   // the x tick below the frame,
    EXPECT_TRUE(ink(px(7000), py(725)));     // mirrored above it,
    EXPECT_FALSE(ink(px(9000), py(11300)));  // and nothing between the ticks
    EXPECT_TRUE(ink(px(1800 / 2 + 4700 / 2), py(150), 3));  // the key's marker (166 columns, 3 pixels)
    EXPECT_FALSE(ink(px(6000), py(150), 3));
    EXPECT_FALSE(ink(px(20000), py(15000)));
}
