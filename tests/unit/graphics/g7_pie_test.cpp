// Pie charts of the old-style graphs: default shadings, slice angles, the
// layout of the pie and its key, the key text and the records one pie and
// its key write.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "graphics/commands/gdi.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/oldgraph/g7_layout.h"
#include "graphics/render/oldgraph/g7_pie.h"
#include "graphics/render/oldgraph/gr_graph7.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// Tests that write graph records share the global g_graph7 and the current device context, so this
// fixture clears that state before and after each one.
class Graph7PieTest : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        gr_graph7_reset();
    }
    void TearDown() override
    {
        // Tests leave their graph open on return. It has to be ended before the graphs are closed
        // and the state is reset, because the reset would lose the open flag tested here.
        if (g_graph7.open) gr_graph_end();
        gr_close_graph("_all");
        gr_graph7_reset();
        PrintFixture::TearDown();
    }
};

// Rounds to the nearest integer with halves going up, to match the whole device units held in the
// records.
int dev(double v) { return (int)std::floor(v + 0.5); }

}  // namespace

TEST(Graph7Pie, DefaultShadingsRepeatTwoZeroThreeOne)
{
    int32_t s[9];
    g7_pie_default_shadings(s, 9);
    const int32_t want[9] = {2, 0, 3, 1, 2, 0, 3, 1, 2};
    for (int i = 0; i < 9; i++) EXPECT_EQ(s[i], want[i]) << i;
}

// A full turn is 32767 units. A slice ends at its start plus share x 32767, truncated: 5000 +
// 16383.5 gives 21383. Truncation alone would leave three equal slices at 32766, so the last one
// is set to the full turn whatever its share.
TEST(Graph7Pie, SlicesTruncateAndTheLastClosesTheTurn)
{
    struct {
        int i, n;
        int32_t start;
        double share;
        int32_t want;
    } cases[] = {
        {0, 3, 0, 1.0 / 3, 10922},       // 10922.33 truncated
        {1, 3, 10922, 1.0 / 3, 21844},
        {2, 3, 21844, 1.0 / 3, 32767},   // the last slice ends at the full turn
        {0, 2, 0, 0.999999, 32766},
        {1, 2, 32766, 0.0, 32767},       // even a zero share closes the pie
        {0, 2, 0, -0.25, -8191},         // a negative share runs backwards (toward zero)
        {1, 4, 5000, 0.5, 21383},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g7_pie_slice_end(c.i, c.n, c.start, c.share), c.want) << c.i << " of " << c.n;
}

// The sums are divided in place, 3 and 1 becoming 0.75 and 0.25. When the total is zero or
// negative, has_data goes back to 0 even if an earlier call had set it.
TEST(Graph7Pie, SharesDivideByAPositiveTotalOnly)
{
    g7_pie_state s{};
    s.share[0] = 3, s.share[1] = 1;
    g7_pie_finish_shares(&s, 2);
    EXPECT_EQ(s.has_data, 1);
    EXPECT_DOUBLE_EQ(s.share[0], 0.75);
    EXPECT_DOUBLE_EQ(s.share[1], 0.25);
    s.share[0] = 2, s.share[1] = -2;  // a zero total leaves the sums
    g7_pie_finish_shares(&s, 2);
    EXPECT_EQ(s.has_data, 0);
    EXPECT_DOUBLE_EQ(s.share[0], 2);
    s.share[0] = -1, s.share[1] = 0;
    g7_pie_finish_shares(&s, 2);
    EXPECT_EQ(s.has_data, 0);
}

// The percentage is rounded to a whole number and right-aligned in four places, so labels line up:
// 0.0951 is 9.51 percent and prints as 10. For a text height T, half is T/2 and step is 4T/3, both
// truncated; T = 1 gives a half of 0 but still a step of 1.
TEST(Graph7Pie, KeyTextAndSteps)
{
    struct {
        double share;
        const char* want;
    } texts[] = {{0.426, "  43% lab"}, {1.0, " 100% lab"}, {0.004, "   0% lab"}, {0.0951, "  10% lab"},
                 {-0.05, "  -5% lab"}};
    char out[64];
    for (const auto& t : texts) {
        g7_pie_key_text(t.share, "lab", out, sizeof out);
        EXPECT_STREQ(out, t.want) << t.share;
    }
    struct {
        int32_t T, half, step;
    } steps[] = {{646, 323, 861}, {3, 1, 4}, {100, 50, 133}, {1, 0, 1}};
    for (const auto& s : steps) {
        int32_t half, step;
        g7_pie_key_steps(s.T, &half, &step);
        EXPECT_EQ(half, s.half) << s.T;
        EXPECT_EQ(step, s.step) << s.T;
    }
}

TEST(Graph7Pie, LayoutGivesTheKeyAThirdAndThePieTheRestLessFourPercent)
{
    g7_region region, note;
    gph_g7_init_region(&region, &note, 100);
    // without titles
    g7_pie_state s{};
    g7_layout layout;
    // Columns come from the inner region, which has no inset, while rows come from the plot
    // region, which has one. The pie and key areas thus use the full width but keep the vertical
    // margin.
    g7_pie_layout(&layout, &s, &region, 100);
    EXPECT_EQ(s.key_area.c0, 21440);  // 32000 - round(32000 x 33 / 100)
    EXPECT_EQ(s.key_area.c1, 32000);
    EXPECT_EQ(s.key_area.th, 646);    // 70 percent of 923 and 444
    EXPECT_EQ(s.key_area.tw, 311);
    EXPECT_EQ(s.pie_area.c0, 0);
    EXPECT_EQ(s.pie_area.c1, 20583);  // 21440 less 21440 / 25
    EXPECT_EQ(s.pie_area.th, 923);
    for (const g7_region* a : {&s.key_area, &s.pie_area}) {
        EXPECT_EQ(a->r0, layout.plot.r0);
        EXPECT_EQ(a->r1, layout.plot.r1);
    }
    EXPECT_LT(layout.plot.r1 - layout.plot.r0, region.r1 - region.r0);  // rows keep their inset
    // a left title takes its strip's columns off both areas
    std::strcpy(s.titles.text[g7_title_index(G7_LEFT, 0)], "left");
    // The same state is laid out again with a title in place, so both areas must be recomputed
    // from the narrower inner region.
    g7_pie_layout(&layout, &s, &region, 100);
    const int32_t c0 = layout.inner.c0, w = layout.inner.c1 - c0;
    EXPECT_GT(c0, 0);
    // This is the key width of 33 percent of w, rounded by halving twice the quotient. For w =
    // 32000 it would be (21120 + 1) / 2 = 10560.
    EXPECT_EQ(s.key_area.c0, 32000 - (w * 66 / 100 + 1) / 2);
    EXPECT_EQ(s.pie_area.c0, c0);
    EXPECT_EQ(s.pie_area.c1, s.key_area.c0 - (s.key_area.c0 - c0) / 25);
}

// The radius is three eighths of the width, rounded: 20583 x 3 / 8 = 7718.6 gives 7719. The height
// plays no part in it. Halving each edge before adding matters for odd edges: columns 1 and 9 give
// 0 + 4 = 4, not 5. An area without width gives radius 0.
TEST(Graph7Pie, GeometryIsCentredAtThreeQuartersOfTheWidth)
{
    struct {
        g7_region area;
        int32_t row, column, radius;
    } cases[] = {
        {{640, 0, 21736, 20583, 923, 444, 0}, 11188, 10291, 7719},
        {{1, 1, 4, 9, 0, 0, 0}, 2, 4, 3},  // each half truncated before adding
        {{0, 100, 50, 100, 0, 0, 0}, 25, 100, 0},
    };
    for (const auto& c : cases) {
        int32_t row, column, radius;
        g7_pie_geometry(&c.area, &row, &column, &radius);
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(radius, c.radius);
    }
}

TEST_F(Graph7PieTest, SlicesAndKeyWriteTheirRecords)
{
    ASSERT_EQ(gr_graph7_begin(6, 4), 0);
    graph_device_context* c = gr_current_context;
    ASSERT_NE(c, nullptr);
    g7_pie_state s{};
    g7_pie_default_shadings(s.shading, 3);
    for (int i = 0; i < 3; i++) s.pen[i] = i + 2, s.share[i] = 1;
    // Must run before the slices are drawn, as it turns the sums into shares and sets has_data.
    g7_pie_finish_shares(&s, 3);
    const g7_region area = {640, 0, 21736, 20583, 923, 444, 0};
    ASSERT_EQ(g7_pie_slices(&area, &s, 3), 0);
    // the last slice: from 21844 to the full turn, pen 4, shading 3 (pattern 8)
    EXPECT_EQ(c->rec.opcode, GR_PIESLICE);
    // The context holds the latest record, so the checks see the third slice. Its angle1 is the
    // end of the slice and its angle2 the start.
    EXPECT_DOUBLE_EQ(c->rec.angle1, gr_graph7_degrees(32767));
    EXPECT_DOUBLE_EQ(c->rec.angle2, gr_graph7_degrees(21844));
    EXPECT_EQ(c->rec.size, dev(gr_user_to_device_dist(7719)));
    EXPECT_EQ(c->st.pen, 4);
    EXPECT_EQ(c->st.shadepattern, 8);

    // the key: the last entry's text in pen 1 at T rows by U columns, left-aligned
    s.key_area = {640, 21440, 21736, 32000, 646, 311, 0};
    const char labels[3][G7_PIE_LABEL_CHARS + 1] = {"a", "b", "Third label"};
    g7_pie_draw_key(&s, 3, labels);
    EXPECT_EQ(c->rec.opcode, GR_TEXT);
    EXPECT_STREQ(c->rec.text, "  33% Third label");
    EXPECT_EQ(c->st.pen, 1);
    EXPECT_EQ(c->st.texthalign, 0);
    EXPECT_EQ(c->st.textvalign, 2);
    EXPECT_EQ(c->st.textangle, 0);
    // The second argument is the graph height of 4 given to gr_graph7_begin, and the text height
    // is that of the key area, not the 923 of the pie area.
    EXPECT_NEAR(c->st.textsize, gr_graph7_text_points(646, 4), 1e-9);
    EXPECT_EQ(g_graph7.text_height, 646);
    EXPECT_EQ(g_graph7.text_width, 311);
    // third entry: top = 640 + 3 x 323 + 2 x 861 = 3331; baseline 3331 + 861 - 139
    EXPECT_EQ(c->rec.x1, dev(gr_user_to_device_x(21440 + 570, c)));
    // Entries are placed from the top of the key area by three halves and two steps of T = 646:
    // 640 + 969 + 1722 = 3331.
    EXPECT_EQ(c->rec.y1, dev(gr_user_to_device_y(3331 + 861 - 139, c)));

    // a vertical key area turns the text and swaps the character sizes
    s.key_area.vertical = 1;
    g7_pie_draw_key(&s, 3, labels);
    EXPECT_EQ(c->st.textangle, 900);
    EXPECT_EQ(g_graph7.text_height, 311);
    EXPECT_EQ(g_graph7.text_width, 646);
    // The point size still comes from 646 after the swap, so turned text is as large as upright
    // text. The offset of 139 moves from the row to the column, measured from the right edge at
    // 32000.
    EXPECT_NEAR(c->st.textsize, gr_graph7_text_points(646, 4), 1e-9);
    EXPECT_EQ(c->rec.x1, dev(gr_user_to_device_x(32000 - 139, c)));
    EXPECT_EQ(c->rec.y1, dev(gr_user_to_device_y(3331 + 861, c)));
}

TEST_F(Graph7PieTest, NoDataDrawsNoSlice)
{
    ASSERT_EQ(gr_graph7_begin(6, 4), 0);
    graph_device_context* c = gr_current_context;
    g7_pie_state s{};
    s.share[0] = 0, s.share[1] = 0;
    g7_pie_finish_shares(&s, 2);
    // Leaves a known line record behind. If the slices call drew anything, the opcode checked at
    // the end would no longer be GR_LINE.
    gr_graph7_line(1, 1, 2, 2);
    const g7_region area = {0, 0, 1000, 1000, 923, 444, 0};
    // A pie without data is not an error: the call returns 0.
    EXPECT_EQ(g7_pie_slices(&area, &s, 2), 0);
    EXPECT_EQ(c->rec.opcode, GR_LINE);
}
