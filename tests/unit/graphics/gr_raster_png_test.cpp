// The screen renderer's pixels on small graphs, and the PNG writer's file
// structure (chunks, CRCs, the palette, IDAT sizes) decoded independently.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_png.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/system/files/files.h"
#include "platform/fs.h"
#include "tests/unit/graphics/picture_file.h"

namespace {

// Builds small graphs, rasters and byte streams, runs them through the renderer or the PNG writer,
// and compares the result with values worked out by hand. Renderer tests record drawing calls into
// a context held by this struct, close the graph with end(), and only then render it to a raster.
// PNG tests fill a raster directly and take the written file apart with a small chunk reader and
// zlib. The struct makes its context the global current one for as long as it lives.
struct graph {
    graph_device_context* c;
    // One bg value serves as red, green and blue, so the background is a grey: 255 is white and 0
    // is black.
    explicit graph(double w, double h, int bg = 255)
    {
        c = gr_context_new(2);
        gr_current_context = c;
        c->callback = c->default_callback;
        c->callback_data = c->default_data;
        gr_begin_graph(c, bg, bg, bg, 0, 2, w, h, 0);
    }
    ~graph()
    {
        // The global pointer is cleared before the context is freed, so it never points at freed
        // memory.
        gr_current_context = nullptr;
        gr_context_free(c);
    }
    void end() { gr_end(c); }
};

// PNG stores its integers with the high byte first. Each shifted byte is widened to unsigned
// beforehand, because a byte of 128 or more shifted by 24 would overflow a signed int.
uint32_t be32(const unsigned char* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

struct png_chunk {
    std::string type;
    std::vector<unsigned char> data;
    bool crc_ok;
};

std::vector<png_chunk> read_chunks(const std::vector<unsigned char>& f)
{
    std::vector<png_chunk> out;
    // The 8 signature bytes are skipped. A chunk then takes 12 bytes besides its data: 4 of
    // length, 4 of type and 4 of CRC.
    size_t at = 8;
    while (at + 12 <= f.size()) {
        const uint32_t n = be32(&f[at]);
        png_chunk ch;
        ch.type.assign((const char*)&f[at + 4], 4);
        ch.data.assign(f.begin() + (long)at + 8, f.begin() + (long)at + 8 + n);
        // The CRC runs over the type and the data but not the length, so the sum over the type is
        // carried on into the data.
        uLong crc = crc32(crc32(0, &f[at + 4], 4), ch.data.data(), n);
        // An empty vector may return a null data pointer, for which zlib's crc32 gives its
        // starting value and drops the type's sum. IEND has no data, so its CRC is taken from the
        // type alone.
        if (n == 0) crc = crc32(0, &f[at + 4], 4);
        ch.crc_ok = crc == be32(&f[at + 8 + n]);
        out.push_back(ch);
        // A 13-byte IHDR starting at 8 puts the next chunk at 8 + 12 + 13 = 33.
        at += 12 + n;
    }
    return out;
}

std::vector<unsigned char> write_png(const gr_raster& r) { return picture_bytes(r, gr_png_write, ".png"); }

}  // namespace

TEST(GrPng, FileStructureAndPixels)
{
    gr_raster r;
    gr_raster_init(&r, 7, 3, 255, 255, 255);
    gr_raster_set(&r, 2, 1, gr_rgb_pack(255, 0, 0));
    const std::vector<unsigned char> f = write_png(r);
    ASSERT_GT(f.size(), 8u);
    const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    EXPECT_EQ(0, std::memcmp(f.data(), sig, 8));
    const std::vector<png_chunk> ch = read_chunks(f);
    ASSERT_GE(ch.size(), 4u);
    EXPECT_EQ(ch[0].type, "IHDR");
    EXPECT_EQ(be32(&ch[0].data[0]), 7u);
    EXPECT_EQ(be32(&ch[0].data[4]), 3u);
    // Bit depth 8 with colour type 2 means three bytes per pixel and no palette indices, which the
    // row size used below relies on.
    EXPECT_EQ(ch[0].data[8], 8);
    EXPECT_EQ(ch[0].data[9], 2);
    EXPECT_EQ(ch[1].type, "PLTE");
    // 256 entries of three bytes make 768. In a truecolour picture the palette does not affect the
    // pixels, so all zeros still decodes correctly.
    EXPECT_EQ(ch[1].data, std::vector<unsigned char>(768, 0));
    for (const auto& c : ch) EXPECT_TRUE(c.crc_ok) << c.type;
    // IEND is 0 0 0 0 "IEND" AE 42 60 82
    const unsigned char iend[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(0, std::memcmp(&f[f.size() - 12], iend, 12));
    // The IDAT chunks together hold one zlib stream and may be cut anywhere, so their data is
    // joined before it is inflated.
    std::vector<unsigned char> z;
    for (const auto& c : ch)
        if (c.type == "IDAT") z.insert(z.end(), c.data.begin(), c.data.end());
    ASSERT_GE(z.size(), 2u);
    EXPECT_EQ(z[0], 0x78);
    EXPECT_EQ(z[1], 0xDA);
    // A row is one filter byte and 7 x 3 colour bytes, 22 in all, so three rows inflate to 66
    // bytes.
    std::vector<unsigned char> raw(3 * (7 * 3 + 1));
    // uncompress reads n as the room available and writes back the length produced, so the check
    // after it catches a short picture.
    uLongf n = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &n, z.data(), z.size()), Z_OK);
    ASSERT_EQ(n, raw.size());
    for (int y = 0; y < 3; y++) EXPECT_EQ(raw[(size_t)y * 22], 0) << "filter of row " << y;
    // Filter 0 leaves the bytes as they are, so the pixel can be read in place: row 1 starts at
    // 22, one filter byte and two pixels follow, giving index 29.
    const unsigned char* red = &raw[1 * 22 + 1 + 2 * 3];
    EXPECT_EQ(red[0], 255);
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(red[2], 0);
}

TEST(GrPng, LargePicturesSplitIntoFullIdatChunks)
{
    gr_raster r;
    gr_raster_init(&r, 400, 300, 0, 0, 0);
    unsigned s = 1;
    // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. The top
    // byte is used because the low bits of such a generator repeat quickly.
    for (auto& b : r.px) b = (unsigned char)((s = s * 1103515245u + 12345u) >> 24);  // incompressible
    const std::vector<png_chunk> ch = read_chunks(write_png(r));
    std::vector<size_t> sizes;
    for (const auto& c : ch)
        if (c.type == "IDAT") sizes.push_back(c.data.size());
    ASSERT_GE(sizes.size(), 2u);
    // Only the last chunk may be short. Writing the bound as i + 1 avoids subtracting from an
    // unsigned size.
    for (size_t i = 0; i + 1 < sizes.size(); i++) EXPECT_EQ(sizes[i], 32000u);
    EXPECT_LE(sizes.back(), 32000u);
}

TEST(GrScreen, WindowSizeKeepsTheDiagonal)
{
    int w, h;
    // The diagonal of 600 x 450 is 750. At 5.5 to 4 that gives 750 x 5.5 / 6.80 = 606.5 and 750 x
    // 4 / 6.80 = 441.1, both cut to whole pixels.
    gr_window_size_for(600, 450, 5.5, 4, &w, &h);
    EXPECT_EQ(w, 606);
    EXPECT_EQ(h, 441);
}

TEST(GrScreen, DeviceToPixelConverters)
{
    graph g(6, 4);
    graph_device_context* c = g.c;
    // With a rectangle of 641 x 481 the scale runs over 640 and 480 steps, so x 16000 gives 16000
    // x 640 / 32000 = 320. Device y grows upwards and window y downwards: 0 maps to the bottom,
    // 481, and 24000 to 481 - 480 = 1.
    c->rect_l = c->rect_t = 0;
    c->rect_r = 641;
    c->rect_b = 481;
    c->st.xextent = 32000;
    c->st.yextent = 24000;
    EXPECT_EQ(gr_device_to_window_x(c, 16000), 320);
    EXPECT_EQ(gr_device_to_window_y(c, 0), 481);
    EXPECT_EQ(gr_device_to_window_y(c, 24000), 1);
}

TEST(GrScreen, FilledRectangleAndPatternPixels)
{
    graph g(4, 4);
    graph_device_context* c = g.c;
    gr_set_rgb(c, GS_SHADERGB, 200, 100, 0);
    gr_set_double(c, GS_SHADELEVEL, 50);
    gr_set_byte(c, GS_SHADEPATTERN, 9);
    gr_shade_change(c);
    gr_set_rgb(c, GS_LINERGB, 0, 0, 0);
    gr_pen_change(c);
    gr_rectangle(c, 8000, 8000, 24000, 24000);
    g.end();
    gr_raster pic;
    ASSERT_EQ(gr_render_to_raster(c, 100, 100, true, &pic), 0);
    ASSERT_EQ(pic.w, 100);
    // Half of 200, 100 and 0 is 100, 50 and 0.
    EXPECT_EQ(gr_raster_get(&pic, 50, 50), gr_rgb_pack(100, 50, 0));  // intensity 50
    EXPECT_EQ(gr_raster_get(&pic, 5, 5), gr_rgb_pack(255, 255, 255)); // background
    EXPECT_EQ(gr_raster_get(&pic, 25, 50), gr_rgb_pack(0, 0, 0));     // outline
    // a pattern brush: 0 bits the fill colour, 1 bits the background
    gr_begin_graph(c, 255, 255, 255, 0, 2, 4, 4, 0);
    gr_set_rgb(c, GS_SHADERGB, 0, 0, 255);
    gr_set_double(c, GS_SHADELEVEL, 100);
    gr_set_byte(c, GS_SHADEPATTERN, 8);
    gr_shade_change(c);
    // The polygon covers the whole graph, so the block sampled below lies well inside it, away
    // from the outline.
    gr_poly_begin(c);
    gr_moveto(c, 0, 0);
    gr_lineto(c, 32000, 0);
    gr_lineto(c, 32000, 32000);
    gr_lineto(c, 0, 32000);
    gr_poly_end(c);
    gr_end(c);
    ASSERT_EQ(gr_render_to_raster(c, 64, 64, true, &pic), 0);
    int fill = 0, back = 0;
    // Eight rows and columns starting at a multiple of 8 cover the pattern exactly once.
    for (int y = 16; y < 24; y++)
        for (int x = 16; x < 24; x++) {
            const uint32_t p = gr_raster_get(&pic, x, y);
            // The highest bit of a pattern byte is the leftmost pixel, so x = 16 reads bit 7 and x
            // = 23 reads bit 0.
            const bool bit = (gr_shade_patterns[8][y & 7] >> (7 - (x & 7))) & 1;
            EXPECT_EQ(p, bit ? gr_rgb_pack(255, 255, 255) : gr_rgb_pack(0, 0, 255)) << x << "," << y;
            (bit ? back : fill)++;
        }
    // Both counts must be positive, or a pattern of a single colour would pass the loop without
    // testing the other case.
    EXPECT_GT(fill, 0);
    EXPECT_GT(back, 0);
}

TEST(GrScreen, MarkersLinesAndText)
{
    graph g(4, 4, 0);
    graph_device_context* c = g.c;
    gr_set_rgb(c, GS_LINERGB, 0, 255, 0);
    gr_pen_change(c);
    gr_set_rgb(c, GS_SHADERGB, 0, 0, 255);
    gr_set_byte(c, GS_SHADEPATTERN, 9);
    gr_shade_change(c);
    gr_set_byte(c, GS_SYMBOL, 1);
    gr_set_symbolsize(c, 1000);
    gr_point(c, 16000, 16000);
    // with the hollow brush a circle is only its outline
    gr_set_byte(c, GS_SHADEPATTERN, 99);
    gr_shade_change(c);
    // y 24000 lands at 200 - 24000 x 199 / 32000 = 50.75, row 51, so the top of this outline is at
    // 51 - 6 = 45.
    gr_point(c, 16000, 24000);
    gr_line(c, 0, 3200, 32000, 3200);
    gr_set_rgb(c, GS_TEXTRGB, 255, 0, 0);
    gr_set_double(c, GS_TEXTSIZE, 30);
    gr_text_change(c);
    gr_text(c, 1000, 30000, "Hg", false);
    g.end();
    gr_raster pic;
    ASSERT_EQ(gr_render_to_raster(c, 200, 200, true, &pic), 0);
    // the circle's half-size is (1000 x 199 x 2 / 32000 + 1) / 2 = 6 pixels:
    // filled with the brush, outlined with the pen
    EXPECT_EQ(gr_raster_get(&pic, 100, 100), gr_rgb_pack(0, 0, 255));
    EXPECT_EQ(gr_raster_get(&pic, 100, 94), gr_rgb_pack(0, 255, 0));
    EXPECT_EQ(gr_raster_get(&pic, 100, 118), gr_rgb_pack(0, 0, 0));    // outside it
    EXPECT_EQ(gr_raster_get(&pic, 100, 51), gr_rgb_pack(0, 0, 0));     // inside the hollow one
    EXPECT_EQ(gr_raster_get(&pic, 100, 45), gr_rgb_pack(0, 255, 0));
    int green_row = 0;
    // The line at y 3200 falls on row 200 - 19.9 = 180.
    for (int x = 0; x < 200; x++) green_row += gr_raster_get(&pic, x, 180) == gr_rgb_pack(0, 255, 0);
    EXPECT_GE(green_row, 190);
    int red = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 100; x++) red += gr_raster_get(&pic, x, y) == gr_rgb_pack(255, 0, 0);
    EXPECT_GT(red, 20);  // the text was drawn in the text colour
    EXPECT_GT(c->rec.text_box[2], c->rec.text_box[0]);
    EXPECT_GT(c->rec.text_box[3], c->rec.text_box[1]);
}

// A thin line reaching a billion pixels past the picture draws the part
// inside the picture, in the same pixels as the same line cut at the edge.
TEST(GrRasterLine, FarEndsAreCutToThePicture)
{
    gr_raster far, near;
    gr_raster_init(&far, 64, 48, 255, 255, 255);
    gr_raster_init(&near, 64, 48, 255, 255, 255);
    gr_raster_line(&far, 3, 10, 1000000003, 10, 1, 0);
    gr_raster_line(&near, 3, 10, 70, 10, 1, 0);
    EXPECT_EQ(far.px, near.px);
    EXPECT_EQ(gr_raster_get(&far, 63, 10), 0u);
    EXPECT_NE(gr_raster_get(&far, 2, 10), 0u);
    // This line starts on row 48, one below the last row, and runs further away, so the corner
    // pixel must stay as it is in the other raster.
    gr_raster_line(&far, 0, 48, 478228, 903216155, 1, 0);
    EXPECT_EQ(gr_raster_get(&far, 0, 47), gr_raster_get(&near, 0, 47));
}

TEST(GrRasterLine, WidePensAreHeldToTheWidestAndFarOnesDrawNothing)
{
    // a pen wider than any the raster draws paints a disc of the widest pen
    gr_raster r;
    gr_raster_init(&r, 600, 10, 255, 255, 255);
    // Both ends are the same point, so the stroke is a single disc whose edge shows the width
    // really used; the checks keep 2 pixels clear of that edge.
    gr_raster_line(&r, 300, 5, 300, 5, 100000, 0);
    const int half = GR_PEN_MAX_PIXELS / 2;
    EXPECT_EQ(gr_raster_get(&r, 300 + half - 2, 5), 0u);
    EXPECT_EQ(gr_raster_get(&r, 300 - half + 2, 5), 0u);
    EXPECT_NE(gr_raster_get(&r, 300 + half + 2, 5), 0u);
    EXPECT_NE(gr_raster_get(&r, 0, 5), 0u);
    // a wide line whose stroke cannot reach the picture changes nothing, and
    // so does one with ends beyond the range of a pixel coordinate
    gr_raster clean;
    gr_raster_init(&clean, 600, 10, 255, 255, 255);
    gr_raster far = clean;
    // A pen of 200 centred on row 400 reaches up to about row 300, far below the picture's last
    // row, 9.
    gr_raster_line(&far, -5000, 400, 5000, 400, 200, 0);
    // The difference between these ends does not fit in 32 bits.
    gr_raster_line(&far, INT32_MIN, INT32_MIN, INT32_MIN + 10, INT32_MAX, 40, 0);
    EXPECT_EQ(far.px, clean.px);
    gr_raster_fill_disc(&far, 1e300, -1e300, 1e300, 0);
    gr_raster_fill_disc(&far, 0, 0, std::nan(""), 0);
    EXPECT_EQ(far.px, clean.px);
}

// Outside graph files through the stream reader and the screen renderer,
// into a picture as a translation draws one.
TEST(GrScreen, StreamsThatDrawBeforeTheirBeginAreRefusedBeforeAnyPixel)
{
    const std::vector<int> head = {129, 132, 34, 2};
    std::vector<int> begin = {0, 0, 125, 85, 83, 0, 0, 0, 0, 0, 0, 24, 64, 0, 0, 0, 0, 0, 0, 16, 64, 0, 0, 0};
    const std::vector<int> line = {48, 0, 0, 0, 0, 0, 125, 85, 83};
    struct {
        const char* what;
        std::vector<std::vector<int>> parts;
        int rc;
    } cases[] = {
        {"a line first", {head, line, {15}}, 610},
        {"a curve after a byte of no record kind",
         {head, {255, 68}, std::vector<int>(24, 1), {15}}, 610},
        {"a line after a state record", {head, {148, 32, 1}, line, {15}}, 610},
        {"the begin record first", {head, {148, 32, 1}, begin, line, {15}}, 0},
    };
    for (const auto& k : cases) {
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        for (const auto& part : k.parts)
            for (int b : part) std::fputc(b, f);
        // The context reads through the file descriptor, which does not see bytes still held in
        // the stdio buffer.
        std::fflush(f);
        graph_device_context* c = gr_gph_context(fileno(f));
        ASSERT_NE(c, nullptr);
        // The refusal message goes to standard output. The render is checked with EXPECT, so a
        // wrong return code still reaches the call that ends the capture.
        testing::internal::CaptureStdout();
        gr_raster pic;
        EXPECT_EQ(gr_render_to_raster(c, 64, 48, true, &pic), k.rc) << k.what;
        const std::string said = testing::internal::GetCapturedStdout();
        if (k.rc) {
            EXPECT_NE(said.find("not Orvex gph as-is format"), std::string::npos) << k.what;
            // A width of 0 shows that the refusal came before the picture was set up.
            EXPECT_EQ(pic.w, 0) << k.what;
        } else {
            ASSERT_EQ(pic.w, 64) << k.what;
            int drawn = 0;  // pixels of the line on the black background
            for (int y = 0; y < pic.h; y++)
                for (int x = 0; x < pic.w; x++) drawn += gr_raster_get(&pic, x, y) != 0;
            EXPECT_GT(drawn, 20) << k.what;
        }
        // The context is freed while the descriptor it was made from is still open; closing the
        // temporary file then deletes it.
        gr_gph_context_free(c);
        std::fclose(f);
    }
}
