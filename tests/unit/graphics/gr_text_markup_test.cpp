// Marked-up graph text: the styled runs the output engine gives, and their
// drawing in weights, sizes and positions off the baseline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gprefs.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_text_markup.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

// Ink of a text drawn on the baseline y = 12000 of a 4 x 4 inch graph: the
// count of dark pixels and the lowest row (pixels) that has any.
struct ink {
    int count = 0, top = 1 << 30, bottom = -1;
};

ink draw(const char* text, bool ext)
{
    graph_device_context* c = gr_context_new(2);
    gr_current_context = c;
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
    gr_begin_graph(c, 255, 255, 255, 0, 2, 4, 4, 0);
    gr_set_rgb(c, GS_TEXTRGB, 0, 0, 0);
    gr_set_double(c, GS_TEXTSIZE, 40);
    gr_set_byte(c, GS_TEXTVALIGN, 2);
    gr_text_change(c);
    gr_text(c, 4000, 16000, text, ext);
    gr_end(c);
    gr_raster pic;
    EXPECT_EQ(gr_render_to_raster(c, 400, 400, true, &pic), 0);
    ink k;
    for (int y = 0; y < pic.h; y++)
        for (int x = 0; x < pic.w; x++)
            if (gr_raster_get(&pic, x, y) == 0) {
                k.count++;
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y);
            }
    gr_current_context = nullptr;
    gr_context_free(c);
    return k;
}

}  // namespace

TEST(GrTextMarkup, RunsCarryStylesAndFaces)
{
    std::vector<gr_text_run> r;
    ASSERT_TRUE(gr_text_markup_runs("a{bf}b{sf}c{sup:2}{qvSerif}d{c 0xe9}", &r));
    std::string all;
    for (const gr_text_run& t : r) all += t.chars;
    EXPECT_EQ(all, "abc2d\xe9");
    auto run_of = [&](char ch) -> const gr_text_run* {
        for (const gr_text_run& t : r)
            if (t.chars.find(ch) != std::string::npos) return &t;
        return nullptr;
    };
    ASSERT_TRUE(run_of('b') && run_of('2') && run_of('d') && run_of('a'));
    EXPECT_TRUE(run_of('b')->bold);
    EXPECT_FALSE(run_of('a')->bold);
    EXPECT_FALSE(run_of('c')->bold);
    EXPECT_TRUE(run_of('2')->super);
    EXPECT_FALSE(run_of('c')->super);
    EXPECT_EQ(run_of('a')->face, "default");
    EXPECT_EQ(run_of('d')->face, "qvSerif");
}

TEST(GrTextMarkup, StylesChangeTheInk)
{
    const ink plain = draw("H", true);
    ASSERT_GT(plain.count, 0);
    // the markup is drawn, not printed
    EXPECT_GT(draw("{bf}H", false).count, plain.count);  // plain text shows the braces
    const ink bold = draw("{bf}H", true);
    EXPECT_GT(bold.count, plain.count);
    EXPECT_EQ(bold.bottom, plain.bottom);
    // a superscript is smaller and ends above the baseline; a subscript hangs below it
    const ink sup = draw("{sup:H}", true);
    EXPECT_LT(sup.count, plain.count);
    EXPECT_LT(sup.bottom, plain.bottom - 5);
    const ink sub = draw("{sub:H}", true);
    EXPECT_GT(sub.bottom, plain.bottom);
}

// With the stroke font every character of the rendered line is drawn in one
// style: a styled run keeps its characters.
TEST(GrTextMarkup, StrokeFontDrawsTheCharactersOfStyledRuns)
{
    const int32_t saved = g_gr_screen.orvexfonts;
    g_gr_screen.orvexfonts = 1;
    const ink plain = draw("ABCDEF", false);
    const ink styled = draw("AB{bf:CD}EF", true);
    const ink mixed = draw("{it:AB}{sup:CD}{sub:EF}", true);
    const ink fewer = draw("ABEF", false);
    g_gr_screen.orvexfonts = saved;
    ASSERT_GT(fewer.count, 0);
    EXPECT_GT(plain.count, fewer.count);
    EXPECT_EQ(styled.count, plain.count);
    EXPECT_EQ(mixed.count, plain.count);
}
