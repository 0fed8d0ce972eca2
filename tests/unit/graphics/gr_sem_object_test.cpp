// The objects a SEM Builder window's drawing hands to the SEM Builder: the
// display-list offset, pixel extents and first segment of each bracketed
// object, and no objects from highlight redraws, printers or metafiles.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_sem_object.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/gr_graph_fixture.h"
#include "graphics/render/device/gr_hooks.h"

namespace {

std::vector<gr_sem_object> handed;

void keep_object(graph_device_context*, const gr_sem_object* o) { handed.push_back(*o); }

// Sets the hook for one test and restores the console's default after it.
struct sem_hook {
    uint8_t graphics;
    sem_hook()
    {
        handed.clear();
        g_gr_hooks.gui_sem_add_object = keep_object;
        graphics = g_set.graphics;
        g_set.graphics = 1;
    }
    ~sem_hook()
    {
        g_gr_hooks.gui_sem_add_object = nullptr;
        g_set.graphics = graphics;
    }
};

// A 4 x 4 inch SEM Builder graph holding a line object (kind 1, 5, 6) and a
// rectangle object (kind 2, 7, 8) drawn with a pen of 3 pixels; returns the
// display-list offsets of the two objectbgn records.
void draw_two_objects(graph_device_context* c, int32_t offsets[2])
{
    gr_set_double(c, GS_LINEWIDTH, 200);
    gr_pen_change(c);
    offsets[0] = c->list.abs_position;
    gr_object_begin(c, 1, 5, 6);
    gr_line(c, 8000, 8000, 24000, 16000);
    gr_object_end(c);
    offsets[1] = c->list.abs_position;
    gr_object_begin(c, 2, 7, 8);
    gr_rectangle(c, 4000, 20000, 12000, 28000);
    gr_object_end(c);
    gr_end(c);
}

}  // namespace

TEST(GrSemObject, DrawingIntoASemBuilderWindowHandsEachObjectOver)
{
    sem_hook hook;
    gr_test_graph g(4, 4, 3);
    int32_t offsets[2];
    draw_two_objects(g.c, offsets);
    ASSERT_EQ(handed.size(), 2u);
    const int W = g.c->rect_r - g.c->rect_l, H = g.c->rect_b - g.c->rect_t;
    ASSERT_GT(W, 100);
    ASSERT_EQ(W, H);
    const int pen = g.c->screen ? gr_screen_pen_width(g.c) : 1;
    ASSERT_GE(pen, 2);
    auto px = [&](int x) { return gr_device_to_window_x(g.c, x); };
    auto py = [&](int y) { return gr_device_to_window_y(g.c, y); };

    const gr_sem_object& line = handed[0];
    EXPECT_EQ(line.offset, offsets[0]);
    EXPECT_EQ(line.id, 0);
    EXPECT_EQ(line.kind, 1);
    EXPECT_EQ(line.first, 5);
    EXPECT_EQ(line.second, 6);
    EXPECT_EQ(line.state.linewidth, 200);
    ASSERT_TRUE(line.seg_set);
    EXPECT_EQ(line.seg[0], px(8000));
    EXPECT_EQ(line.seg[1], py(8000));
    EXPECT_EQ(line.seg[2], px(24000));
    EXPECT_EQ(line.seg[3], py(16000));
    ASSERT_FALSE(line.extent.empty);
    EXPECT_EQ(line.extent.l, px(8000));
    EXPECT_EQ(line.extent.r, px(24000));
    EXPECT_EQ(line.extent.t, py(16000));
    EXPECT_EQ(line.extent.b, py(8000));
    EXPECT_EQ(line.outer.l, line.extent.l - pen);
    EXPECT_EQ(line.outer.t, line.extent.t - pen);
    EXPECT_EQ(line.outer.r, line.extent.r + pen);
    EXPECT_EQ(line.outer.b, line.extent.b + pen);

    const gr_sem_object& rect = handed[1];
    EXPECT_EQ(rect.offset, offsets[1]);
    EXPECT_EQ(rect.id, 1);
    EXPECT_EQ(rect.kind, 2);
    ASSERT_TRUE(rect.seg_set);
    EXPECT_EQ(rect.seg[0], px(4000));
    EXPECT_EQ(rect.seg[1], py(28000));
    EXPECT_EQ(rect.seg[2], px(12000));
    EXPECT_EQ(rect.seg[3], py(20000));
    EXPECT_EQ(rect.extent.l, px(4000));
    EXPECT_EQ(rect.extent.t, py(28000));
    EXPECT_EQ(rect.extent.r, px(12000));
    EXPECT_EQ(rect.extent.b, py(20000));

    // a replay into the window hands the same objects again, numbered afresh
    handed.clear();
    ASSERT_EQ(gr_replay(g.c, nullptr, nullptr), 0);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].offset, offsets[0]);
    EXPECT_EQ(handed[0].id, 0);
    EXPECT_EQ(handed[1].offset, offsets[1]);
    EXPECT_EQ(handed[1].extent.r, rect.extent.r);
}

TEST(GrSemObject, NoObjectsFromHighlightsPrintersMetafilesOrGraphWindows)
{
    sem_hook hook;
    {
        gr_test_graph g(4, 4, 3);
        int32_t offsets[2];
        draw_two_objects(g.c, offsets);
        ASSERT_EQ(handed.size(), 2u);
        for (int mode = GR_HIGHLIGHT_ERASE; mode <= GR_HIGHLIGHT_HOVER; mode++) {
            SCOPED_TRACE(mode);
            handed.clear();
            gr_screen_set_highlight(g.c, mode);
            ASSERT_EQ(gr_replay(g.c, nullptr, nullptr), 0);
            EXPECT_TRUE(handed.empty());
        }
        gr_screen_set_highlight(g.c, GR_HIGHLIGHT_NONE);
        handed.clear();
        g.c->printing = 1;
        gr_raster page;
        ASSERT_EQ(gr_render_to_raster(g.c, 300, 300, true, &page), 0);
        g.c->printing = 0;
        EXPECT_TRUE(handed.empty());
        std::vector<unsigned char> wmf, emf;
        ASSERT_EQ(gr_metafile_bytes(g.c, false, &wmf), 0);
        ASSERT_EQ(gr_metafile_bytes(g.c, true, &emf), 0);
        EXPECT_FALSE(wmf.empty());
        EXPECT_TRUE(handed.empty());
    }
    // an ordinary graph window keeps no objects
    gr_test_graph g(4, 4, 2);
    int32_t offsets[2];
    draw_two_objects(g.c, offsets);
    EXPECT_TRUE(handed.empty());
}
