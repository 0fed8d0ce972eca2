// Graph records holding any 32-bit coordinate or any double, as a crafted
// .gph file may: relative records, the window mapping, stroke text, text
// sizes and weighted markers are worked out without overflow and clamped, a
// point far off the page stays off it (it never wraps round onto it), and a
// new graph draws its relative records from the origin, never from the point
// an earlier graph or replay left behind.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_text.h"
#include "graphics/render/gdi/gr_windows.h"
#include "tests/unit/support/gr_graph_fixture.h"

namespace {

using graph = gr_test_graph;

const uint32_t WHITE = 0xFFFFFF;

// Pixels that are not white, and the box they lie in.
struct ink_box {
    int count = 0, left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
};
ink_box ink_of(const gr_raster& r)
{
    ink_box b;
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++)
            if (gr_raster_get(&r, x, y) != WHITE) {
                b.count++;
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

gr_raster rendered(graph& g)
{
    gr_raster pic;
    EXPECT_EQ(gr_render_to_raster(g.c, 600, 400, true, &pic), 0);
    return pic;
}

}  // namespace

// A relative curve's offsets are 32-bit: from a point on or beside the page
// they reach beyond the 32-bit range. The curve ends far off the page on the
// side its offsets point to (in 32 bits it would wrap round to the other
// side and cross the page on its way there).
TEST(GrCraftedCoords, RelativeCurvesEndOnTheSideTheyPointTo)
{
    const struct {
        const char* what;
        int x, y, dx, dy;   // start, and each of the three offsets
        int min_x, max_y;   // where ink may show (pixels of a 600 x 400 picture)
        bool ink;           // the curve crosses part of the page
    } cases[] = {
        {"right", 16000, 10000, INT_MAX, 0, 299, 400, true},
        {"up", 16000, 10000, 0, INT_MAX, 0, 213, true},
        {"left, from beside the page", -16000, 10000, INT_MIN, 0, 0, 400, false},
        {"down, from below the page", 16000, -16000, 0, INT_MIN, 0, 400, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        graph g(6, 4);
        gr_moveto(g.c, k.x, k.y);
        const int32_t far_curve[6] = {k.dx, k.dy, k.dx, k.dy, k.dx, k.dy};
        gr_curveto(g.c, far_curve, true);
        // and a line and a text drawn from where it ended
        gr_rlineto(g.c, 3000, 3000);
        g.c->dev.orvexfonts = 1;
        gr_ctext(g.c, "Wq", false);
        gr_end(g.c);
        const ink_box b = ink_of(rendered(g));
        EXPECT_EQ(b.count > 0, k.ink);
        if (!b.count) continue;
        EXPECT_GE(b.left, k.min_x);
        EXPECT_LE(b.bottom, k.max_y);
    }
}

// A graph whose last point lies at the top right is followed by one that
// draws a relative line first: the line starts at the origin, lower left.
TEST(GrCraftedCoords, ANewGraphDrawsFromTheOriginNotFromTheLastPoint)
{
    graph g(6, 4);
    gr_moveto(g.c, 31000, 20000);
    gr_rlineto(g.c, 500, 500);
    gr_end(g.c);
    gr_begin_graph(g.c, 255, 255, 255, 0, 2, 6, 4, 0);
    gr_rlineto(g.c, 4000, 4000);
    gr_end(g.c);
    const ink_box b = ink_of(rendered(g));
    ASSERT_GT(b.count, 0);
    EXPECT_LE(b.right, 600 / 4);
    EXPECT_GE(b.top, 400 / 2);
}

// The window mapping of any coordinate on a graph of any extent: no wrap, a
// point beyond the page maps beyond the window, and the result is clamped.
TEST(GrCraftedCoords, WindowMappingOfAnyCoordinateIsClamped)
{
    graph g(6, 4);
    const int L = g.c->rect_l, R = g.c->rect_r, T = g.c->rect_t, B = g.c->rect_b;
    for (int extent : {32000, 1, INT_MAX}) {
        SCOPED_TRACE(extent);
        g.c->st.xextent = g.c->st.yextent = extent;
        for (int v : {INT_MIN, INT_MIN + 1, -GR_COORD_LIMIT - 1, INT_MAX, GR_COORD_LIMIT + 1}) {
            SCOPED_TRACE(v);
            const int x = gr_device_to_window_x(g.c, v), y = gr_device_to_window_y(g.c, v);
            const int dx = gr_device_to_window_dx(g.c, v), dy = gr_device_to_window_dy(g.c, v);
            for (int p : {x, y, dx, dy}) EXPECT_LE(std::abs(p), (int)GR_COORD_LIMIT);
            if (extent == INT_MAX) continue;  // a unit is less than a pixel there
            EXPECT_EQ(x > R, v > 0);
            EXPECT_EQ(x < L, v < 0);
            EXPECT_EQ(y < T, v > 0);
            EXPECT_EQ(y > B, v < 0);
        }
    }
}

// Stroke text of any size, at the current point after a relative curve that
// ended far off the page: drawn without overflow, and nothing of it shows.
TEST(GrCraftedCoords, StrokeTextAtFarPointsAndOfAnySize)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double size : {12.0, 1e12, inf}) {
        for (int d : {INT_MIN, INT_MAX}) {
            SCOPED_TRACE(testing::Message() << size << " towards " << d);
            graph g(6, 4);
            g.c->dev.orvexfonts = 1;
            gr_set_double(g.c, GS_TEXTSIZE, size);
            gr_set_short(g.c, GS_TEXTANGLE, 450);
            gr_text_change(g.c);
            const int from = d < 0 ? -16000 : 32000;
            gr_moveto(g.c, from, from);
            const int32_t far_curve[6] = {d, d, d, d, d, d};
            gr_curveto(g.c, far_curve, true);
            gr_ctext(g.c, "Wq", false);
            gr_ctext(g.c, "{bf:W}q", true);
            gr_end(g.c);
            const ink_box b = ink_of(rendered(g));
            if (size == 12.0) EXPECT_EQ(b.count, 0);
        }
    }
}

// Text sizes that are no number, or too large for a pixel count: the font
// height stays within twice the drawing's height and keeps its sign.
TEST(GrCraftedCoords, TextSizeOfAnyDoubleGivesABoundedFontHeight)
{
    graph g(6, 4);
    const int H = g.c->rect_b - g.c->rect_t;
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double size;
        int lo, hi;  // bounds of the height
    } cases[] = {{12, -H, -1}, {inf, -2 * H, -2 * H}, {1e300, -2 * H, -2 * H}, {-inf, 2 * H, 2 * H},
                 {std::nan(""), -1, -1}, {0, -1, -1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.size);
        g.c->st.textsize = k.size;
        const int h = gr_text_font_height(g.c);
        EXPECT_GE(h, k.lo);
        EXPECT_LE(h, k.hi);
        // and the text is drawn
        gr_raster r;
        gr_raster_init(&r, 60, 40, 255, 255, 255);
        gr_text_box box{};
        gr_text_draw(g.c, &r, 16000, 10000, "Aq", false, 0, &box);
    }
}
