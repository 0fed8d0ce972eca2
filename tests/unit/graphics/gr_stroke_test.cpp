// The stroke font: its telling glyphs, the bounds of every glyph, spacing,
// placement, rotation and the old-graph width; and the renderer drawing
// texts with it when the device settings ask for it.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

std::vector<int> glyph(unsigned char ch, int* width)
{
    const unsigned char* p;
    int n;
    gr_stroke_glyph(ch, width, &p, &n);
    return std::vector<int>(p, p + 2 * n);
}

struct step {
    int code, x, y;
    bool operator==(const step& o) const { return code == o.code && x == o.x && y == o.y; }
};
std::vector<step> g_steps;
graph_device_context* g_ctx;

bool record_step(void*, int code)
{
    const gr_record& r = g_ctx->rec;
    g_steps.push_back(code == GR_MOVETO ? step{code, r.x1, r.y1} : step{code, r.x2, r.y2});
    return false;
}

struct GrStrokeText : ::testing::Test {
    graph_device_context ctx{};
    void SetUp() override
    {
        gr_stroke_reset();
        ctx.st.xextent = 32000;
        ctx.st.yextent = 24000;
        ctx.st.height = 4;
        g_ctx = &ctx;
        g_steps.clear();
    }
    std::vector<step> draw(const char* text, int angle, int halign, int valign)
    {
        g_stroke.angle = angle;
        g_stroke.halign = (uint8_t)halign;
        g_stroke.valign = (uint8_t)valign;
        g_steps.clear();
        gr_stroke_text((int)std::strlen(text), &ctx, 1000, 2000, text, nullptr, record_step);
        return g_steps;
    }
};

}  // namespace

TEST(GrStroke, TellingGlyphs)
{
    int w;
    EXPECT_TRUE(glyph(' ', &w).empty());
    EXPECT_EQ(w, 255);
    EXPECT_EQ(glyph('A', &w), (std::vector<int>{0, 200, 128, 0, 255, 200, 255, 255, 32, 152, 224, 152}));
    EXPECT_EQ(w, 255);
    EXPECT_EQ(glyph('l', &w), (std::vector<int>{0, 0, 96, 0, 96, 200, 0, 200, 168, 200}));
    EXPECT_EQ(w, 168);
    EXPECT_EQ(glyph('-', &w), (std::vector<int>{0, 104, 255, 104}));
    EXPECT_EQ(w, 255);
    // codes outside 32-130 are the blank
    for (int ch : {0, 31, 131, 200, 255}) {
        EXPECT_TRUE(glyph((unsigned char)ch, &w).empty()) << ch;
        EXPECT_EQ(w, 255) << ch;
    }
}

TEST(GrStroke, EveryGlyphIsWellFormed)
{
    for (int ch = 33; ch <= 130; ch++) {
        int w;
        const std::vector<int> p = glyph((unsigned char)ch, &w);
        EXPECT_GT(w, 0) << ch;
        ASSERT_GE(p.size(), 4u) << ch;  // at least one stroke
        EXPECT_FALSE(p[0] == 255 && p[1] == 255) << ch;
        EXPECT_FALSE(p[p.size() - 2] == 255 && p.back() == 255) << ch;
        for (size_t i = 2; i + 1 < p.size(); i += 2)  // no two pen-ups in a row
            if (p[i] == 255 && p[i + 1] == 255) EXPECT_FALSE(p[i - 2] == 255 && p[i - 1] == 255) << ch;
    }
}

TEST_F(GrStrokeText, GapFollowsTheCharactersAcrossTheGraph)
{
    struct {
        int k, xextent, gap;
    } cases[] = {{50, 32000, 177},   // n = 1258, v = 197
                 {50, 700, 50},      // n = 28: v = 55
                 {10, 32000, 175},   // n = 6290: v = 194
                 {50, 2544, 141}};   // n = 100: v = 157, (282 + 1) / 2
    for (const auto& k : cases) {
        g_stroke.k = k.k;
        EXPECT_EQ(gr_stroke_gap(k.xextent), k.gap) << k.k << " " << k.xextent;
    }
}

TEST_F(GrStrokeText, PlacementAlignmentAndRotation)
{
    // "-" with k 50: scaled width round(25.44) = 25, y round(96 x 50 / 255) = 19
    EXPECT_EQ(draw("-", 0, 0, 2), (std::vector<step>{{50, 1000, 2019}, {49, 1025, 2019}}));
    // top alignment moves down by round(50 x 200 / 255) = 39, middle by half of it
    EXPECT_EQ(draw("-", 0, 0, 0), (std::vector<step>{{50, 1000, 1980}, {49, 1025, 1980}}));
    EXPECT_EQ(draw("-", 0, 0, 1), (std::vector<step>{{50, 1000, 2000}, {49, 1025, 2000}}));
    EXPECT_EQ(draw("-", 0, 0, 3), (std::vector<step>{{50, 1000, 2030}, {49, 1025, 2030}}));
    // two characters advance by 25 + 177; centring takes half of 404 off
    EXPECT_EQ(draw("--", 0, 1, 2),
              (std::vector<step>{{50, 798, 2019}, {49, 823, 2019}, {50, 1000, 2019}, {49, 1025, 2019}}));
    EXPECT_EQ(draw("-", 0, 2, 2), (std::vector<step>{{50, 798, 2019}, {49, 823, 2019}}));
    // at 90 degrees (x, y) becomes (-y, x): the text runs upwards
    EXPECT_EQ(draw("--", 900, 0, 2),
              (std::vector<step>{{50, 981, 2000}, {49, 981, 2025}, {50, 981, 2202}, {49, 981, 2227}}));
    // blanks and unknown codes advance without drawing; nothing drawn is false
    EXPECT_EQ(draw(" \x01-", 0, 0, 2), (std::vector<step>{{50, 1404, 2019}, {49, 1429, 2019}}));
    g_steps.clear();
    EXPECT_FALSE(gr_stroke_text(0, &ctx, 0, 0, "", nullptr, record_step));
    EXPECT_FALSE(gr_stroke_text(2, &ctx, 0, 0, "  ", nullptr, record_step));
    EXPECT_TRUE(g_steps.empty());
}

TEST_F(GrStrokeText, SetupAndOldGraphWidth)
{
    ctx.st.yextent = 23272;
    gr_stroke_setup(&ctx, 450, 1, 3, 12);
    EXPECT_EQ(g_stroke.k, 761);  // 23272 x 12 x 200 / (4 x 72 x 255) = 760.5
    EXPECT_EQ(g_stroke.angle, 450);
    // W 290: gap of n = 79 characters is 131; "A" is (2 x 386 x 290 / 255 + 1) / 2
    EXPECT_EQ(gr_stroke_text_width("A"), 439);
    EXPECT_EQ(gr_stroke_text_width(""), 0);
}

TEST(GrStrokeRenderer, TextDrawsWithTheStrokeFontWhenAsked)
{
    graph_device_context* c = gr_context_new(2);
    gr_current_context = c;
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
    gr_begin_graph(c, 255, 255, 255, 0, 2, 4, 4, 0);
    c->dev.orvexfonts = 1;
    gr_set_rgb(c, GS_TEXTRGB, 0, 0, 255);
    gr_set_double(c, GS_TEXTSIZE, 40);
    gr_set_byte(c, GS_TEXTVALIGN, 2);
    gr_text_change(c);
    gr_text(c, 4000, 16000, "HI", false);
    const gr_record box = c->rec;
    gr_end(c);
    gr_raster pic;
    ASSERT_EQ(gr_render_to_raster(c, 200, 200, true, &pic), 0);
    // H's left stem: a blue vertical run just right of x = 4000 / 32000 x 199
    int blue = 0;
    for (int y = 0; y < 200; y++)
        for (int x = 20; x < 30; x++) blue += gr_raster_get(&pic, x, y) == gr_rgb_pack(0, 0, 255);
    EXPECT_GT(blue, 10);
    // the box spans the strokes: from the reference point up to the cap height
    EXPECT_EQ(box.text_box[0], 4000);
    EXPECT_EQ(box.text_box[1], 16000);
    EXPECT_GT(box.text_box[2], 4000);
    EXPECT_GT(box.text_box[3], 16000);
    gr_current_context = nullptr;
    gr_context_free(c);
}
