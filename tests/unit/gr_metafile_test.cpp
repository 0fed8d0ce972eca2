// The metafile writers: the placeable header, and WMF and EMF record
// streams of small graphs walked by an independent little reader (record
// sizes, object table, the drawing records the renderer issued).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

struct graph {
    graph_device_context* c;
    graph(double w, double h)
    {
        c = gr_context_new(2);
        gr_current_context = c;
        c->callback = c->default_callback;
        c->callback_data = c->default_data;
        gr_begin_graph(c, 255, 255, 255, 0, 2, w, h, 0);
    }
    ~graph()
    {
        gr_current_context = nullptr;
        gr_context_free(c);
    }
};

unsigned le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
int s16(const unsigned char* p) { return (int16_t)le16(p); }
uint32_t le32(const unsigned char* p) { return le16(p) | ((uint32_t)le16(p + 2) << 16); }

struct wmf_rec {
    unsigned func;
    std::vector<int> w;  // parameters as signed 16-bit words
    size_t at;           // offset of the parameters
};

// Walks a WMF (after any placeable header): the records up to META_EOF;
// fails the test on a size that does not add up.
std::vector<wmf_rec> wmf_walk(const std::vector<unsigned char>& f, size_t start)
{
    std::vector<wmf_rec> out;
    EXPECT_EQ(le16(&f[start + 2]), 9u);          // header words
    EXPECT_EQ(le16(&f[start + 4]), 0x0300u);     // version
    EXPECT_EQ(le32(&f[start + 6]) * 2, f.size() - start);
    uint32_t maxrec = 0;
    size_t at = start + 18;
    while (at + 6 <= f.size()) {
        const uint32_t words = le32(&f[at]);
        EXPECT_GE(words, 3u);
        if (words < 3 || at + words * 2 > f.size()) break;
        maxrec = std::max(maxrec, words);
        wmf_rec r{le16(&f[at + 4]), {}, at + 6};
        for (size_t i = at + 6; i < at + words * 2; i += 2) r.w.push_back(s16(&f[i]));
        out.push_back(r);
        at += words * 2;
        if (r.func == 0) break;
    }
    EXPECT_EQ(at, f.size());
    EXPECT_EQ(le32(&f[start + 12]), maxrec);
    EXPECT_FALSE(out.empty());
    if (!out.empty()) EXPECT_EQ(out.back().func, 0u);
    return out;
}

// The player's object table: creations take the lowest free index; every
// selection and deletion must name a live object.
void wmf_check_objects(const std::vector<wmf_rec>& recs, unsigned declared)
{
    std::vector<bool> live;
    for (const wmf_rec& r : recs) {
        if (r.func == 0x02FA || r.func == 0x02FB || r.func == 0x02FC || r.func == 0x0142) {
            size_t i = 0;
            while (i < live.size() && live[i]) i++;
            if (i == live.size()) live.push_back(false);
            live[i] = true;
        } else if (r.func == 0x012D) {
            ASSERT_LT((size_t)r.w[0], live.size());
            EXPECT_TRUE(live[r.w[0]]);
        } else if (r.func == 0x01F0) {
            ASSERT_LT((size_t)r.w[0], live.size());
            EXPECT_TRUE(live[r.w[0]]);
            live[r.w[0]] = false;
        }
    }
    EXPECT_EQ(live.size(), declared);
}

// A graph of 5.5 x 4 inches: a red-outlined rectangle filled blue, a line
// and a text.
void draw_sample(graph_device_context* c)
{
    gr_set_rgb(c, GS_LINERGB, 255, 0, 0);
    gr_pen_change(c);
    gr_set_rgb(c, GS_SHADERGB, 0, 0, 255);
    gr_set_double(c, GS_SHADELEVEL, 100);
    gr_set_byte(c, GS_SHADEPATTERN, 9);
    gr_shade_change(c);
    gr_rectangle(c, 8000, 4000, 24000, 12000);
    gr_line(c, 0, 0, 32000, 23272);
    gr_set_double(c, GS_TEXTSIZE, 12);
    gr_set_byte(c, GS_TEXTHALIGN, 1);
    gr_set_byte(c, GS_TEXTVALIGN, 2);
    gr_text_change(c);
    gr_text(c, 16000, 20000, "Caf\xe9 \x80", false);
    gr_end(c);
}

}  // namespace

TEST(GrMetafile, PlaceableHeaderFields)
{
    struct {
        double w, h;
        int units;
        int right, bottom;
    } cases[] = {{5.5, 4, 2540, 13970, 10160}, {6, 4, 2540, 15240, 10160}, {20, 4, 1270, 25400, 5080}};
    for (const auto& k : cases) {
        unsigned char h[22];
        gr_wmf_placeable_header(k.w, k.h, k.units, h);
        EXPECT_EQ(le32(h), 0x9AC6CDD7u);
        EXPECT_EQ(le16(h + 4), 0u);
        EXPECT_EQ(s16(h + 6), 0);
        EXPECT_EQ(s16(h + 8), 0);
        EXPECT_EQ(s16(h + 10), k.right) << k.w;
        EXPECT_EQ(s16(h + 12), k.bottom) << k.h;
        EXPECT_EQ(le16(h + 14), (unsigned)k.units);
        EXPECT_EQ(le32(h + 16), 0u);
        unsigned sum = 0;
        for (int i = 0; i < 20; i += 2) sum ^= le16(h + i);
        EXPECT_EQ(le16(h + 20), sum);
    }
}

TEST(GrMetafile, WmfRecordsOfASmallGraph)
{
    graph g(5.5, 4);
    draw_sample(g.c);
    std::vector<unsigned char> f;
    ASSERT_EQ(gr_metafile_bytes(g.c, false, &f), 0);
    const std::vector<wmf_rec> recs = wmf_walk(f, 0);
    wmf_check_objects(recs, le16(&f[10]));
    std::map<unsigned, const wmf_rec*> first;
    for (const wmf_rec& r : recs)
        if (!first.count(r.func)) first[r.func] = &r;
    // the page is drawn in 2540ths of an inch
    ASSERT_TRUE(first.count(0x020C));
    EXPECT_EQ(first[0x020C]->w, (std::vector<int>{10160, 13970}));
    ASSERT_TRUE(first.count(0x0103));
    EXPECT_EQ(first[0x0103]->w[0], 8);  // MM_ANISOTROPIC
    // the rectangle (bottom, right, top, left) in page units: x 1/4 to 3/4,
    // y from 4000 to 12000 of 23272 device units up from the bottom
    bool rect = false;
    for (const wmf_rec& r : recs) {
        if (r.func != 0x041B || r.w[3] < 0) continue;  // the background starts at -1
        rect = true;
        EXPECT_NEAR(r.w[3], 13970 / 4, 2);
        EXPECT_NEAR(r.w[1], 13970 * 3 / 4, 2);
        EXPECT_NEAR(r.w[2], 10160 - 12000.0 * 10160 / 23272, 2);
        EXPECT_NEAR(r.w[0], 10160 - 4000.0 * 10160 / 23272, 2);
    }
    EXPECT_TRUE(rect);
    // the pen is solid red (COLORREF 0x000000FF), the brush solid blue
    bool red_pen = false, blue_brush = false;
    for (const wmf_rec& r : recs) {
        if (r.func == 0x02FA && r.w[0] == 0 && le32(&f[r.at + 6]) == 0x0000FFu) red_pen = true;
        if (r.func == 0x02FC && r.w[0] == 0 && le32(&f[r.at + 2]) == 0xFF0000u) blue_brush = true;
    }
    EXPECT_TRUE(red_pen);
    EXPECT_TRUE(blue_brush);
    // the text: centred on its baseline, its Windows-1252 bytes kept
    ASSERT_TRUE(first.count(0x012E));
    EXPECT_EQ(first[0x012E]->w[0], 6 | 24);
    ASSERT_TRUE(first.count(0x0A32));
    const wmf_rec& t = *first[0x0A32];
    EXPECT_EQ(t.w[2], 6);
    EXPECT_EQ(std::string((const char*)&f[t.at + 8], 6), "Caf\xe9 \x80");
    EXPECT_NEAR(t.w[1], 13970 / 2, 2);
}

TEST(GrMetafile, EmfRecordsOfASmallGraph)
{
    graph g(5.5, 4);
    draw_sample(g.c);
    std::vector<unsigned char> f;
    ASSERT_EQ(gr_metafile_bytes(g.c, true, &f), 0);
    ASSERT_GE(f.size(), 108u);
    EXPECT_EQ(le32(&f[0]), 1u);
    EXPECT_EQ(le32(&f[40]), 0x464D4520u);
    EXPECT_EQ(le32(&f[48]), f.size());
    // frame in hundredths of a millimetre
    EXPECT_EQ((int32_t)le32(&f[32]), 13970);
    EXPECT_EQ((int32_t)le32(&f[36]), 10160);
    size_t at = 0;
    uint32_t n = 0, last = 0;
    std::u16string text;
    int32_t win_w = 0, win_h = 0;
    uint32_t handles = 0;
    while (at + 8 <= f.size()) {
        const uint32_t type = le32(&f[at]), size = le32(&f[at + 4]);
        ASSERT_EQ(size % 4, 0u);
        ASSERT_GE(size, 8u);
        ASSERT_LE(at + size, f.size());
        if (type == 9) {
            win_w = (int32_t)le32(&f[at + 8]);
            win_h = (int32_t)le32(&f[at + 12]);
        }
        if (type == 38 || type == 39 || type == 82 || type == 94)
            handles = std::max(handles, le32(&f[at + 8]));
        if (type == 84) {
            const uint32_t chars = le32(&f[at + 44]), off = le32(&f[at + 48]);
            for (uint32_t i = 0; i < chars; i++) text.push_back((char16_t)le16(&f[at + off + 2 * i]));
        }
        last = type;
        n++;
        at += size;
    }
    EXPECT_EQ(at, f.size());
    EXPECT_EQ(le32(&f[52]), n);
    EXPECT_EQ(last, 14u);  // EMR_EOF
    EXPECT_LT(handles, le16(&f[56]));
    EXPECT_EQ(win_w, 1650);  // 5.5 inches at 300 dots an inch
    EXPECT_EQ(win_h, 1200);
    EXPECT_EQ(text, u"Caf\u00e9 \u20ac");
}

TEST(GrMetafile, ClipboardCopyFailsQuietlyWithoutAService)
{
    graph g(5.5, 4);
    draw_sample(g.c);
    gr_window_setup(g.c, true);
    ASSERT_EQ(gr_clipboard_put, nullptr);
    EXPECT_FALSE(gr_copy_clipboard(g.c, true));
    // a front end's clipboard gets the picture and its size
    static std::vector<unsigned char> got;
    static int32_t xext, yext;
    static bool emf;
    gr_clipboard_put = [](bool enhanced, const unsigned char* d, size_t n, int32_t x, int32_t y) {
        got.assign(d, d + n);
        xext = x;
        yext = y;
        emf = enhanced;
        return true;
    };
    EXPECT_TRUE(gr_copy_clipboard(g.c, true));
    gr_clipboard_put = nullptr;
    EXPECT_TRUE(emf);
    EXPECT_EQ(xext, 13970);
    EXPECT_EQ(yext, 10160);
    ASSERT_GE(got.size(), 108u);
    EXPECT_EQ(le32(&got[0]), 1u);
    // the window still holds its own picture afterwards
    ASSERT_NE(g.c->back, nullptr);
    EXPECT_TRUE(g.c->graph_complete);
}

TEST(GrMetafile, MetafileSettingsApplyDuringTheExportOnly)
{
    graph g(5.5, 4);
    draw_sample(g.c);
    // the metafile options ask for the stroke font and half the size
    gr_export_options_for = [](const graph_device_context*, gr_option_source* o) {
        *o = {};
        o->scheme = 2;
        o->xsize = 6;
        o->ysize = 4;
        o->usegphsize = 1;
        o->mag = 50;
        o->xmag = o->ymag = 100;
        o->orvexfonts = 1;
        o->resx = o->resy = 300;
        return true;
    };
    std::vector<unsigned char> f;
    const int rc = gr_metafile_bytes(g.c, false, &f);
    gr_export_options_for = nullptr;
    ASSERT_EQ(rc, 0);
    int texts = 0, lines = 0;
    std::vector<int> ext;
    for (const wmf_rec& r : wmf_walk(f, 0)) {
        texts += r.func == 0x0A32;
        lines += r.func == 0x0213;
        if (r.func == 0x020C) ext = r.w;
    }
    EXPECT_EQ(texts, 0);
    EXPECT_GT(lines, 10);  // the text's strokes
    EXPECT_EQ(ext, (std::vector<int>{5080, 6985}));
    // the window's own settings are back
    EXPECT_EQ(g.c->dev.orvexfonts, 0);
    EXPECT_EQ(g.c->dev.mag, 100);
    EXPECT_EQ(g.c->metafile, 0);
}
