// The renderer's printed-page logo and its highlight modes, seen on small
// raster renders.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "tests/unit/support/gr_graph_fixture.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

using graph = gr_test_graph;

const uint32_t WHITE = 0xFFFFFF, BLACK = 0;

// The picture of an empty 6 x 4 inch graph drawn for the printer at 300
// dots an inch, with the logo switch as given.
gr_raster printed_blank(bool logo)
{
    graph g(6, 4);
    gr_end(g.c);
    EXPECT_EQ(g.c->st.xextent, 32000);
    EXPECT_EQ(g.c->st.yextent, 21333);
    g.c->printing = 1;
    g.c->dev.prlogo = logo ? 1 : 0;
    gr_raster pic;
    EXPECT_EQ(gr_render_to_raster(g.c, 1800, 1200, true, &pic), 0);
    g.c->printing = 0;
    return pic;
}

// The last black pixel of a row left of x_from, or -1.
int last_black(const gr_raster& r, int y, int x_from)
{
    for (int x = x_from; x >= 0; x--)
        if (gr_raster_get(&r, x, y) == BLACK) return x;
    return -1;
}

}  // namespace

// On an extent of 32000 x 21333 the logo's integers are: right 31680, top
// 22208, base 21610, the upper rule at 22208 - 72 = 22136 and the lower at
// 21610 - 30 = 21580; with the rectangle moved down by its 1200 pixels these
// are rows 1200 - 803 x 1199 / 21333 = 1154.9 and 1200 - 247 x 1199 / 21333
// = 1186.1, and column 31680 x 1799 / 32000 = 1781.
TEST(GrScreenLogo, PrintedPageDrawsTheRulesWhereTheArithmeticPutsThem)
{
    const gr_raster off = printed_blank(false);
    for (int y = 0; y < off.h; y++)
        for (int x = 0; x < off.w; x++) ASSERT_EQ(gr_raster_get(&off, x, y), WHITE) << x << "," << y;

    const gr_raster on = printed_blank(true);
    int ink = 0, top = on.h, left = on.w, right = -1;
    for (int y = 0; y < on.h; y++)
        for (int x = 0; x < on.w; x++)
            if (gr_raster_get(&on, x, y) != WHITE) {
                ink++;
                top = std::min(top, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(ink, 0);
    // all of it in the lower right corner of the graph
    EXPECT_GE(top, 1100);
    EXPECT_GE(left, 1500);
    EXPECT_LE(right, 1782);
    // the two rules end in the column of `right` and are equally long
    int rows[2] = {-1, -1}, lens[2] = {0, 0};
    const int want_rows[2] = {1155, 1186};
    for (int k = 0; k < 2; k++) {
        for (int y = want_rows[k] - 1; y <= want_rows[k] + 1 && rows[k] < 0; y++) {
            const int end = last_black(on, y, on.w - 1);
            if (end < 1780 || end > 1782) continue;
            int x = end;
            while (x >= 0 && gr_raster_get(&on, x, y) == BLACK) x--;
            if (end - x > 20) {
                rows[k] = y;
                lens[k] = end - x;
            }
        }
        EXPECT_GE(rows[k], 0) << "no rule near row " << want_rows[k];
    }
    EXPECT_NEAR(lens[0], lens[1], 1);
    // the glyphs sit between the rules
    int between = 0;
    for (int y = rows[0] + 2; y < rows[1] - 1; y++)
        for (int x = 1600; x < 1782; x++) between += gr_raster_get(&on, x, y) == BLACK;
    EXPECT_GT(between, 10);
}

// A screen render never draws the logo, whatever the switch says.
TEST(GrScreenLogo, ScreenIgnoresTheSwitch)
{
    graph g(6, 4);
    gr_end(g.c);
    g.c->dev.prlogo = 1;
    gr_raster pic;
    ASSERT_EQ(gr_render_to_raster(g.c, 600, 400, true, &pic), 0);
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++) ASSERT_EQ(gr_raster_get(&pic, x, y), WHITE);
}

// Each highlight mode recolours the pen, the fill and the text, and thins
// the outline in the blue and green modes; 0 keeps the graph's colours.
TEST(GrScreenHighlight, ModesRecolourPensBrushesAndTexts)
{
    const struct {
        int mode;
        uint32_t outline, fill;  // colours at the rectangle's edge and middle
        int thick;               // rows of outline at the top edge
        uint32_t text;           // colour of the text's ink
    } cases[] = {
        {GR_HIGHLIGHT_NONE, 0xFF0000, 0x0000FF, 5, 0x00FF00},
        {GR_HIGHLIGHT_ERASE, WHITE, WHITE, 5, WHITE},
        {GR_HIGHLIGHT_SELECTED, 0x4F80FF, WHITE, 1, 0x4F80FF},
        {GR_HIGHLIGHT_GREEN, 0x00FF00, WHITE, 1, 0x00FF00},
        {GR_HIGHLIGHT_HOVER, 0x4F80FF, WHITE, 1, 0x4F80FF},
        {7, 0xFF0000, 0x0000FF, 5, 0x00FF00},  // out of range: the normal mode
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        graph g(4, 4);
        // a thick red outline, a solid blue fill, green text
        gr_set_rgb(g.c, GS_LINERGB, 255, 0, 0);
        gr_set_double(g.c, GS_LINEWIDTH, 400);
        gr_pen_change(g.c);
        gr_set_rgb(g.c, GS_SHADERGB, 0, 0, 255);
        gr_set_double(g.c, GS_SHADELEVEL, 100);
        gr_set_byte(g.c, GS_SHADEPATTERN, 9);
        gr_shade_change(g.c);
        gr_rectangle(g.c, 8000, 8000, 24000, 24000);
        gr_set_rgb(g.c, GS_TEXTRGB, 0, 255, 0);
        gr_set_double(g.c, GS_TEXTSIZE, 40);
        gr_text_change(g.c);
        gr_text(g.c, 1000, 30000, "HHH", false);
        gr_end(g.c);
        gr_screen_set_highlight(g.c, k.mode);
        gr_raster pic;
        ASSERT_EQ(gr_render_to_raster(g.c, 400, 400, true, &pic), 0);
        gr_screen_set_highlight(g.c, GR_HIGHLIGHT_NONE);
        EXPECT_EQ(gr_raster_get(&pic, 200, 200), k.fill);
        // the top edge of the rectangle at row 300 of 400 from the bottom: 100
        int rows = 0, first = -1;
        for (int y = 80; y < 130; y++)
            if (gr_raster_get(&pic, 200, y) == k.outline && k.outline != k.fill) {
                rows++;
                if (first < 0) first = y;
            }
        if (k.outline != k.fill) {
            EXPECT_GE(first, 90);
            if (k.thick == 1) EXPECT_EQ(rows, 1);
            else EXPECT_GE(rows, k.thick);
        }
        // the text's ink in the band above the rectangle
        int text_ink = 0, other = 0;
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 200; x++) {
                const uint32_t v = gr_raster_get(&pic, x, y);
                if (v == WHITE) continue;
                if (v == k.text) text_ink++;
                else other++;
            }
        if (k.text != WHITE) EXPECT_GT(text_ink, 20);
        EXPECT_EQ(other, 0);
    }
}

// Erasing draws text opaque: its whole character cell, not only the glyphs'
// ink, turns white, so the gaps inside and between letters are cleared too.
// Straight and vertical text on a black graph; the normal mode leaves the
// gaps black.
TEST(GrScreenHighlight, EraseModeClearsTheTextCellOpaque)
{
    // Plain text at two angles, and marked-up text whose runs share one cell.
    for (int angle : {0, 90, 900}) {
        const bool ext = angle == 900;
        if (ext) angle = 0;
        SCOPED_TRACE(testing::Message() << angle << (ext ? " marked up" : ""));
        graph g(4, 4);
        gr_begin_graph(g.c, 0, 0, 0, 0, 2, 4, 4, 0);
        gr_set_rgb(g.c, GS_TEXTRGB, 255, 255, 255);
        gr_set_double(g.c, GS_TEXTSIZE, 40);
        gr_set_short(g.c, GS_TEXTANGLE, angle * 10);
        gr_text_change(g.c);
        gr_text(g.c, 16000, 16000, ext ? "O{bf:H}O" : "OHO", ext);
        gr_end(g.c);
        struct result { int white; bool solid; };
        auto render = [&](int mode) {
            gr_screen_set_highlight(g.c, mode);
            gr_raster pic;
            EXPECT_EQ(gr_render_to_raster(g.c, 400, 400, true, &pic), 0);
            gr_screen_set_highlight(g.c, GR_HIGHLIGHT_NONE);
            int l = pic.w, t = pic.h, r = -1, b = -1, white = 0;
            for (int y = 0; y < pic.h; y++)
                for (int x = 0; x < pic.w; x++)
                    if (gr_raster_get(&pic, x, y) == WHITE) {
                        white++;
                        l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
                    }
            return result{white, white > 0 && white == (r - l + 1) * (b - t + 1)};
        };
        const result normal = render(GR_HIGHLIGHT_NONE), erased = render(GR_HIGHLIGHT_ERASE);
        EXPECT_GT(normal.white, 50);
        EXPECT_FALSE(normal.solid);
        EXPECT_TRUE(erased.solid);
        EXPECT_GT(erased.white, 2 * normal.white);
    }
}
