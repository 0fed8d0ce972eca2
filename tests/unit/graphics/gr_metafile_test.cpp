// The metafile writers: the placeable header, and WMF and EMF record
// streams of small graphs walked by an independent little reader (record
// sizes, object table, the drawing records the renderer issued).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "graphics/render/device/gr_prims.h"
#include "tests/unit/support/gr_graph_fixture.h"
#include "graphics/render/export_options.h"
#include "graphics/render/gr_export_prefs.h"
#include "kernel/output/translator.h"
#include "kernel/base/frontend/prefs_sets.h"
#include "platform/prefs.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_windows.h"
#include "graphics/render/device/gr_hooks.h"

namespace {

using graph = gr_test_graph;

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
    ASSERT_EQ(g_gr_hooks.clipboard_put, nullptr);
    EXPECT_FALSE(gr_copy_clipboard(g.c, true));
    // a front end's clipboard gets the picture and its size
    static std::vector<unsigned char> got;
    static int32_t xext, yext;
    static bool emf;
    g_gr_hooks.clipboard_put = [](bool enhanced, const unsigned char* d, size_t n, int32_t x, int32_t y,
                                  const gr_raster*) {
        got.assign(d, d + n);
        xext = x;
        yext = y;
        emf = enhanced;
        return true;
    };
    EXPECT_TRUE(gr_copy_clipboard(g.c, true));
    g_gr_hooks.clipboard_put = nullptr;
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
    g_gr_hooks.export_options_for = [](const graph_device_context*, gr_option_source* o) {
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
    g_gr_hooks.export_options_for = nullptr;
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

namespace {

// A font created in a metafile: its height, weight, italic flag and face.
struct meta_font {
    int height, weight;
    bool italic;
    std::string face;
};
// A text drawn: its reference point and characters.
struct meta_text {
    int x, y;
    std::string chars;
};

// A 4 x 4 inch graph with one marked-up text at (8000, 16000), left aligned
// on its baseline.
void draw_marked_up(graph_device_context* c, const char* text)
{
    gr_set_rgb(c, GS_TEXTRGB, 0, 0, 0);
    gr_set_double(c, GS_TEXTSIZE, 20);
    gr_set_byte(c, GS_TEXTHALIGN, 0);
    gr_set_byte(c, GS_TEXTVALIGN, 2);
    gr_text_change(c);
    gr_text(c, 8000, 16000, text, true);
    gr_end(c);
}

void wmf_fonts_and_texts(const std::vector<unsigned char>& f, std::vector<meta_font>* fonts,
                         std::vector<meta_text>* texts)
{
    for (const wmf_rec& r : wmf_walk(f, 0)) {
        if (r.func == 0x02FB) {
            const unsigned char* p = &f[r.at];
            fonts->push_back({s16(p), s16(p + 8), p[10] != 0, std::string((const char*)p + 18)});
        } else if (r.func == 0x0A32) {
            texts->push_back({r.w[1], r.w[0], std::string((const char*)&f[r.at + 8], r.w[2])});
        }
    }
}

void emf_fonts_and_texts(const std::vector<unsigned char>& f, std::vector<meta_font>* fonts,
                         std::vector<meta_text>* texts)
{
    for (size_t at = 0; at + 8 <= f.size();) {
        const uint32_t type = le32(&f[at]), size = le32(&f[at + 4]);
        if (size < 8) break;
        if (type == 82) {  // EMR_EXTCREATEFONTINDIRECTW: the LOGFONT after the handle
            const unsigned char* p = &f[at + 12];
            std::string face;
            for (int i = 0; i < 32 && le16(p + 28 + 2 * i); i++) face += (char)le16(p + 28 + 2 * i);
            fonts->push_back({(int32_t)le32(p), (int32_t)le32(p + 16), p[20] != 0, face});
        } else if (type == 84) {  // EMR_EXTTEXTOUTW: reference point, count, offset
            meta_text t{(int32_t)le32(&f[at + 36]), (int32_t)le32(&f[at + 40]), ""};
            const uint32_t n = le32(&f[at + 44]), off = le32(&f[at + 48]);
            for (uint32_t i = 0; i < n; i++) t.chars += (char)le16(&f[at + off + 2 * i]);
            texts->push_back(t);
        }
        at += size;
    }
}

}  // namespace

// Marked-up text reaches both metafiles as runs, each in a font of its own
// style: bold weight 700, italic, super- and subscripts at 0.583 of the
// height; superscripts above the baseline, subscripts below it; and the
// graph's plain font comes back afterwards.
TEST(GrMetafile, MarkedUpTextRunsCarryTheirFonts)
{
    for (const bool enhanced : {false, true}) {
        SCOPED_TRACE(enhanced ? "EMF" : "WMF");
        graph g(4, 4);
        draw_marked_up(g.c, "a{bf:B}{it:I}{sup:2}{sub:3}{qvSerif}s");
        std::vector<unsigned char> f;
        ASSERT_EQ(gr_metafile_bytes(g.c, enhanced, &f), 0);
        std::vector<meta_font> fonts;
        std::vector<meta_text> texts;
        if (enhanced) emf_fonts_and_texts(f, &fonts, &texts);
        else wmf_fonts_and_texts(f, &fonts, &texts);
        ASSERT_EQ(texts.size(), 6u);
        // the graph's font (made at the start and at the text change), then
        // one per run, then the graph's font again
        ASSERT_EQ(fonts.size(), 9u);
        fonts.erase(fonts.begin());
        const meta_font& base = fonts[0];
        EXPECT_LT(base.height, 0);
        EXPECT_EQ(base.weight, 400);
        const int small = (int)(0.583 * base.height);
        const struct {
            const char* chars;
            int height, weight;
            bool italic;
        } want[] = {{"a", base.height, 400, false}, {"B", base.height, 700, false},
                    {"I", base.height, 400, true},  {"2", small, 400, false},
                    {"3", small, 400, false},       {"s", base.height, 400, false}};
        for (int i = 0; i < 6; i++) {
            SCOPED_TRACE(want[i].chars);
            EXPECT_EQ(texts[i].chars, want[i].chars);
            EXPECT_EQ(fonts[i + 1].height, want[i].height);
            EXPECT_EQ(fonts[i + 1].weight, want[i].weight);
            EXPECT_EQ(fonts[i + 1].italic, want[i].italic);
        }
        EXPECT_EQ(fonts[6].face, "Times New Roman");  // qvSerif: the serif face of the settings
        EXPECT_EQ(fonts[7].height, base.height);
        EXPECT_EQ(fonts[7].weight, 400);
        EXPECT_FALSE(fonts[7].italic);
        // along the baseline from left to right; the superscript above it, the subscript below
        for (int i = 1; i < 6; i++) EXPECT_GT(texts[i].x, texts[i - 1].x);
        EXPECT_EQ(texts[1].y, texts[0].y);
        EXPECT_LT(texts[3].y, texts[0].y);
        EXPECT_GT(texts[4].y, texts[0].y);
    }
}

// Right alignment is taken into the runs' positions: the runs are drawn left
// aligned, ending at the reference point.
TEST(GrMetafile, AlignedMarkedUpTextEndsAtItsPoint)
{
    std::vector<meta_text> left, right;
    for (const int align : {0, 2}) {
        graph g(4, 4);
        gr_set_double(g.c, GS_TEXTSIZE, 20);
        gr_set_byte(g.c, GS_TEXTHALIGN, align);
        gr_set_byte(g.c, GS_TEXTVALIGN, 2);
        gr_text_change(g.c);
        gr_text(g.c, 16000, 16000, "ab{bf:cd}", true);
        gr_end(g.c);
        std::vector<unsigned char> f;
        ASSERT_EQ(gr_metafile_bytes(g.c, false, &f), 0);
        std::vector<meta_font> fonts;
        wmf_fonts_and_texts(f, &fonts, align ? &right : &left);
    }
    ASSERT_EQ(left.size(), 2u);
    ASSERT_EQ(right.size(), 2u);
    const int width = left[1].x - left[0].x;  // the advance of "ab"
    EXPECT_GT(width, 0);
    EXPECT_NEAR(left[0].x, 4 * 2540 / 2, 1);  // the middle of a 4-inch page in 2540ths
    EXPECT_LT(right[1].x, left[0].x);
    EXPECT_EQ(right[1].x - right[0].x, width);
}

// The metafile record lives in its own preference section "gwmf" and comes
// back on the next start; the clipboard copy is an enhanced metafile by default.
TEST(GrMetafilePrefs, RecordPersistsInItsSection)
{
    char tmpl[] = "/tmp/grwmfXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    setenv("XDG_CONFIG_HOME", tmpl, 1);
    pref_reload();
    tr_defaults_all();
    gr_export_prefs_load();
    tr_meta_settings* m = tr_meta();
    EXPECT_EQ(m->resx, 300);
    EXPECT_EQ(m->copyasemf, 1);
    EXPECT_EQ(m->usegphsize, 1);
    m->resx = 150;
    m->resy = 75;
    m->xsize = 3;
    m->copyasemf = 0;
    m->scheme = TR_GSCHEME_WHITEBG;
    ASSERT_TRUE(gr_export_prefs_save());
    char buf[64];
    ASSERT_TRUE(gui_pref_get(sizeof buf, "gwmf", "resy", nullptr, buf));
    EXPECT_STREQ(buf, "75");
    tr_defaults_all();
    EXPECT_EQ(m->resx, 300);
    pref_reload();
    gr_export_prefs_load();
    EXPECT_EQ(m->resx, 150);
    EXPECT_EQ(m->resy, 75);
    EXPECT_EQ(m->xsize, 3.0);
    EXPECT_EQ(m->copyasemf, 0);
    EXPECT_EQ(m->scheme, TR_GSCHEME_WHITEBG);
    // the printer record is untouched by it
    EXPECT_EQ(tr_graph_of(tr_translator_table("Graph2prn"))->xsize, 6.0);
    unsetenv("XDG_CONFIG_HOME");
    pref_reload();
    tr_defaults_all();
    EXPECT_EQ(system((std::string("rm -rf '") + tmpl + "'").c_str()), 0);
}

// The metafile export reads the stored record (its resolution, size and
// magnification) unless a run has set its own; margins and the logo stay
// off for metafiles whatever the source says.
TEST(GrMetafile, ExportReadsTheRecordOrTheRunsOptions)
{
    tr_defaults_all();
    g_gr_hooks.export_options_for = gr_export_options_of;
    graph g(5.5, 4);
    draw_sample(g.c);
    auto window_ext = [&](int* w, int* h) {
        std::vector<unsigned char> f;
        ASSERT_EQ(gr_metafile_bytes(g.c, true, &f), 0);
        for (size_t at = 0; at + 8 <= f.size(); at += le32(&f[at + 4]))
            if (le32(&f[at]) == 9) {
                *w = (int32_t)le32(&f[at + 8]);
                *h = (int32_t)le32(&f[at + 12]);
            }
    };
    int w = 0, h = 0;
    window_ext(&w, &h);
    EXPECT_EQ(w, 1650);
    EXPECT_EQ(h, 1200);
    tr_meta_settings* m = tr_meta();
    m->resx = 100;
    m->resy = 50;
    window_ext(&w, &h);
    EXPECT_EQ(w, 550);
    EXPECT_EQ(h, 200);
    m->usegphsize = 0;
    m->xsize = 2;
    m->ysize = 1;
    m->mag = 200;
    window_ext(&w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 100);
    // a run's own record wins while it lasts; margins and logo are dropped
    tr_meta_settings run = *m;
    run.resx = run.resy = 10;
    gr_option_source o = gr_options_from_meta(&run);
    o.lmargin = o.tmargin = 1;
    o.prlogo = 1;
    gr_export_run_begin(&o);
    g.c->metafile = 1;
    gr_load_scheme(g.c);
    EXPECT_EQ(g.c->dev.resx, 10);
    EXPECT_EQ(g.c->dev.lmargin, 0.0);
    EXPECT_EQ(g.c->dev.prlogo, 0);
    EXPECT_EQ(g.c->dev.thick, 1);
    g.c->metafile = 0;
    window_ext(&w, &h);
    gr_export_run_end();
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    window_ext(&w, &h);
    EXPECT_EQ(w, 400);
    g_gr_hooks.export_options_for = nullptr;
    tr_defaults_all();
    gr_load_scheme(g.c);
}
