// Star charts of the old-style graphs: the rescaling of the variables, the
// ray angles, the star and key areas, the transform of one star and the
// records a star and the key write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_star.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "tests/unit/support/print_fixture.h"

namespace {

struct seen_rec {
    int op;
    int x1, y1, x2, y2;
    int symbol;
    int pen;
    std::string text;
};

bool catch_records(void* data, int code)
{
    auto* out = (std::vector<seen_rec>*)data;
    const graph_device_context* c = gr_current_context;
    if (code == GR_LINE || code == GR_POINT || code == GR_TEXT)
        out->push_back({code, c->rec.x1, c->rec.y1, c->rec.x2, c->rec.y2, c->st.symbol, c->st.pen,
                        c->rec.text});
    return code == GR_END;
}

int dev(double v) { return (int)std::floor(v + 0.5); }

class Graph7StarTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        gr_graph7_reset();
        ASSERT_EQ(gr_graph7_begin(6, 4), 0);
        c_ = gr_current_context;
        c_->callback = catch_records;
        c_->callback_data = &seen_;
    }
    void TearDown() override
    {
        if (g_graph7.open) gr_graph_end();
        gr_close_graph("_all");
        gr_graph7_reset();
        PrintFixture::TearDown();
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
    graph_device_context* c_ = nullptr;
    std::vector<seen_rec> seen_;
};

g7_star_state star(int n)
{
    g7_star_state s{};
    s.nvars = n;
    s.pen = 2;
    g7_star_angles(&s);
    return s;
}

}  // namespace

TEST(Graph7Star, RescaleMapsTheSampleOntoZeroToOne)
{
    struct {
        double lo, hi, scale, offset;
    } cases[] = {
        {2, 6, 0.25, -0.5},    // 2 -> 0, 6 -> 1
        {-4, 4, 0.125, 0.5},
        {4, 4, 0.25, 0},       // a constant maps to 1
        {-2, -2, -0.5, 0},
        {0, 0, 0, 0},          // a constant 0 maps to 0
    };
    for (const auto& c : cases) {
        double scale, offset;
        g7_star_rescale(c.lo, c.hi, &scale, &offset);
        EXPECT_DOUBLE_EQ(scale, c.scale) << c.lo << " " << c.hi;
        EXPECT_DOUBLE_EQ(offset, c.offset) << c.lo << " " << c.hi;
        if (c.hi > c.lo) {
            EXPECT_NEAR(c.lo * scale + offset, 0, 1e-15);
            EXPECT_NEAR(c.hi * scale + offset, 1, 1e-15);
        } else if (c.lo != 0) {
            EXPECT_DOUBLE_EQ(c.lo * scale + offset, 1);
        }
    }
}

TEST(Graph7Star, RaysStartUpAndTurnClockwise)
{
    struct {
        int n, i;
        double sin, cos;
    } cases[] = {
        {2, 0, 0, 1},                        // up
        {2, 1, 1, 0},                        // a quarter turn: right
        {3, 0, 0, 1},
        {3, 1, std::sqrt(3.0) / 2, -0.5},    // 120 degrees: lower right
        {3, 2, -std::sqrt(3.0) / 2, -0.5},   // 240 degrees: lower left
        {4, 2, 0, -1},                       // down
        {16, 4, 1, 0},
        {16, 12, -1, 0},
    };
    for (const auto& c : cases) {
        const g7_star_state s = star(c.n);
        EXPECT_NEAR(s.sin[c.i], c.sin, 1e-12) << c.n << " " << c.i;
        EXPECT_NEAR(s.cos[c.i], c.cos, 1e-12) << c.n << " " << c.i;
    }
}

TEST(Graph7Star, TransformInsetsTwoPercentAndCentresTheRange)
{
    struct {
        g7_region region;
        int n;
        int32_t d;
        double ay, by, ax, bx;
    } cases[] = {
        // lo = -1: the centre is the middle of the inset region
        {{0, 0, 1000, 2000, 0, 0, 0}, 3, 40, -460, 500, 960, 1000},
        // lo = 0: the centre is the inset region's bottom-left corner
        {{0, 0, 1000, 2000, 0, 0, 0}, 2, 40, -920, 960, 1920, 40},
        // 2 percent of 900 columns: 18
        {{100, 21440, 1000, 22340, 0, 0, 0}, 5, 18, -432, 550, 432, 21890},
        // 2 percent of 50 columns is 1
        {{0, 0, 10, 50, 0, 0, 0}, 3, 1, -4, 5, 24, 25},
    };
    for (const auto& c : cases) {
        g7_region inset;
        double ay, by, ax, bx;
        g7_star_transform(&c.region, c.n, &inset, &ay, &by, &ax, &bx);
        EXPECT_EQ(inset.r0, c.region.r0 + c.d);
        EXPECT_EQ(inset.c0, c.region.c0 + c.d);
        EXPECT_EQ(inset.r1, c.region.r1 - c.d);
        EXPECT_EQ(inset.c1, c.region.c1 - c.d);
        EXPECT_DOUBLE_EQ(ay, c.ay);
        EXPECT_DOUBLE_EQ(by, c.by);
        EXPECT_DOUBLE_EQ(ax, c.ax);
        EXPECT_DOUBLE_EQ(bx, c.bx);
    }
}

TEST(Graph7Star, LayoutGivesTheKeyTheRightThird)
{
    g7_region region, note;
    gph_g7_init_region(&region, &note, 100);
    g7_star_state s{};
    g7_layout layout;
    g7_star_layout(&layout, &s, &region, 100);
    EXPECT_EQ(s.key_area.c0, 21440);   // 32000 - round(32000 x 33 / 100)
    EXPECT_EQ(s.key_area.c1, 32000);
    EXPECT_EQ(s.key_area.th, 646);     // 70 percent of 923 and 444
    EXPECT_EQ(s.key_area.tw, 311);
    EXPECT_EQ(s.star_area.c0, 0);
    EXPECT_EQ(s.star_area.c1, 20583);  // 21440 less 21440 / 25
    EXPECT_EQ(s.star_area.th, 923);
    EXPECT_EQ(s.star_area.r0, layout.plot.r0);
    EXPECT_EQ(s.star_area.r1, layout.plot.r1);
    // a top title moves both areas down
    std::strcpy(s.titles.text[g7_title_index(G7_TOP, 0)], "top");
    g7_star_state t = s;
    g7_star_layout(&layout, &t, &region, 100);
    EXPECT_GT(t.star_area.r0, s.star_area.r0);
    EXPECT_EQ(t.key_area.r0, t.star_area.r0);
}

TEST_F(Graph7StarTest, StarJoinsTheRayEndsAroundTheCentre)
{
    g7_star_state s = star(3);
    s.values[0] = 1, s.values[1] = 0.5, s.values[2] = 0;
    const g7_region area = {0, 0, 1000, 2000, 0, 0, 0};
    g7_star_draw(&area, &s, 0);
    const auto lines = of(GR_LINE);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(of(GR_POINT).empty());  // no circle outside the key
    // centre (500, 1000); ray 0 up to row 40; ray 1 half way to lower right;
    // ray 2 of length 0 ends at the centre
    EXPECT_EQ(lines[0].x1, dx(1000));
    EXPECT_EQ(lines[0].y1, dy(500));
    EXPECT_EQ(lines[0].x2, dx(1000));
    EXPECT_EQ(lines[0].y2, dy(40));
    EXPECT_NEAR(lines[2].x2, dx(1000 + 480 * std::sqrt(3.0) / 2), 1);
    EXPECT_NEAR(lines[2].y2, dy(500 + 115), 1);
    EXPECT_EQ(lines[4].x2, dx(1000));
    EXPECT_EQ(lines[4].y2, dy(500));
    // the outline closes back at point 0
    EXPECT_EQ(lines[5].x2, lines[0].x2);
    EXPECT_EQ(lines[5].y2, lines[0].y2);
    for (const auto& l : lines) EXPECT_EQ(l.pen, 2);

    // two variables: the centre is the bottom-left corner, rays up and right
    seen_.clear();
    g7_star_state two = star(2);
    two.values[0] = 1, two.values[1] = 1;
    g7_star_draw(&area, &two, 1);
    const auto l2 = of(GR_LINE);
    ASSERT_EQ(l2.size(), 4u);
    EXPECT_EQ(l2[0].x1, dx(40));
    EXPECT_EQ(l2[0].y1, dy(960));
    EXPECT_EQ(l2[0].y2, dy(40));
    EXPECT_EQ(l2[2].x2, dx(1960));
    EXPECT_NEAR(l2[2].y2, dy(960), 1);
    EXPECT_TRUE(of(GR_POINT).empty());  // no full-scale circle for two variables
}

TEST_F(Graph7StarTest, DrawObsRescalesTheValues)
{
    g7_star_state s = star(3);
    for (int i = 0; i < 3; i++) g7_star_rescale(10, 20, &s.scale[i], &s.offset[i]);
    s.values[0] = 20, s.values[1] = 15, s.values[2] = 10;
    const g7_region area = {0, 0, 1000, 2000, 0, 0, 0};
    g7_star_draw_obs(&s, &area);
    EXPECT_DOUBLE_EQ(s.values[0], 1);
    EXPECT_DOUBLE_EQ(s.values[1], 0.5);
    EXPECT_DOUBLE_EQ(s.values[2], 0);
    EXPECT_EQ(of(GR_LINE)[0].y2, dy(40));
}

TEST_F(Graph7StarTest, KeyStacksOneRayPerVariableWithItsLabel)
{
    g7_star_state s = star(3);
    s.key_area = {640, 21440, 21736, 32000, 646, 311, 0};
    const char labels[3][G7_STAR_LABEL_CHARS + 1] = {"a", "b", "Third label"};
    g7_star_key(&s, labels);
    // each entry: a half text height of gap and a band of round(4/3 x 646) = 861 rows
    EXPECT_EQ(s.key_area.r0, 640 + 3 * (323 + 861));
    for (int i = 0; i < 3; i++) EXPECT_EQ(s.values[i], 0);
    const auto texts = of(GR_TEXT);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, " a");
    EXPECT_EQ(texts[2].text, " Third label");
    // the third entry's band runs from 640 + 3 x 323 + 2 x 861 = 3331 to 4192;
    // its text sits at column 21440 + 900 on row 4192 - round(0.215 x 646)
    EXPECT_EQ(texts[2].x1, dx(21440 + 900));
    EXPECT_EQ(texts[2].y1, dy(4192 - 139));
    EXPECT_EQ(texts[2].pen, 1);
    // one full-scale circle per entry at its centre, pen 1
    const auto circles = of(GR_POINT);
    ASSERT_EQ(circles.size(), 3u);
    for (const auto& p : circles) {
        EXPECT_EQ(p.symbol, 1);
        EXPECT_EQ(p.pen, 1);
        EXPECT_EQ(p.x1, dx(21890));   // the middle of the 900 columns
    }
    // entry 0 draws its one ray up; the lines of the zero values end at the centre
    const auto lines = of(GR_LINE);
    ASSERT_EQ(lines.size(), 18u);
    // band 0: rows 963 to 1824, inset by 18: ray from row 1393 (963+18+412.5
    // truncated) up to 981
    EXPECT_EQ(lines[0].x1, dx(21890));
    EXPECT_EQ(lines[0].y1, dy(1393));
    EXPECT_EQ(lines[0].x2, dx(21890));
    EXPECT_EQ(lines[0].y2, dy(981));
    EXPECT_EQ(lines[2].x2, dx(21890));  // ray 1 of entry 0 has length 0
    EXPECT_EQ(lines[2].y2, dy(1393));
}
