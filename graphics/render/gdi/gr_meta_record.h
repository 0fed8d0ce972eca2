// What the WMF and EMF writers share: a little-endian record buffer, the
// object slots of a metafile, and where a graph text goes on the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_backend.h"
#include "graphics/render/gdi/gr_text.h"

struct gr_meta_buf {
    std::vector<unsigned char> b;  // the bytes written so far
    void u8(unsigned v) { b.push_back((unsigned char)v); }
    void u16(unsigned v) { u8(v & 0xFF); u8((v >> 8) & 0xFF); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void i16(int v) { u16((unsigned)(int16_t)v); }
    void i32(int32_t v) { u32((uint32_t)v); }
    void f32(float v);
    void put16(size_t at, unsigned v);
    void put32(size_t at, uint32_t v);
};

// Metafile object slots: the lowest free index is taken, as players do.
struct gr_meta_slots {
    std::vector<bool> used;  // index in use
    int take();
    void release(int i);
    int count() const { return (int)used.size(); }
};

// A graph text placed for a metafile: the text's bytes (markup taken out),
// its reference pixel and the text-alignment flags (TA_*).
struct gr_meta_text {
    std::string bytes;        // Windows-1252 characters
    int x, y;                 // pixels
    unsigned align;           // TA_LEFT/CENTER/RIGHT | TA_TOP/BASELINE/BOTTOM
};
// Places a text at device point (x, y) with the context's text state and
// stores its box in device units.
void gr_meta_place_text(graph_device_context* c, int x, int y, const char* text, bool ext,
                        gr_meta_text* out, int32_t box[4]);
// The runs of a marked-up text placed at device point (x, y) for a writer
// that draws each run with its own font: false (nothing placed) for plain
// text or markup without runs. align gets the vertical text-alignment flags
// the runs are drawn with (left aligned); the box is stored in device units.
bool gr_meta_place_runs(graph_device_context* c, int x, int y, const char* text, bool ext,
                        std::vector<gr_text_run_place>* runs, unsigned* align, int32_t box[4]);
// Draws a graph text through a writer's two operations: marked-up text as
// runs, each after make_font(face, height, weight, italic), then
// make_font(nullptr, ...) for the graph's own font again; other text as one
// string. text_out(x, y, align, bytes) draws at a pixel point. Stores the box.
template <class MakeFont, class TextOut>
void gr_meta_draw_text(graph_device_context* c, int x, int y, const char* text, bool ext,
                       gr_text_box* box, MakeFont make_font, TextOut text_out)
{
    int32_t b[4];
    std::vector<gr_text_run_place> runs;
    unsigned align = 0;
    if (gr_meta_place_runs(c, x, y, text, ext, &runs, &align, b)) {
        for (const gr_text_run_place& r : runs) {
            if (r.chars.empty()) continue;
            make_font(r.face.c_str(), r.height, r.bold ? 700 : 400, r.italic);
            text_out(r.x, r.y, align, r.chars);
        }
        make_font(nullptr, 0, 400, false);
    } else {
        gr_meta_text t;
        gr_meta_place_text(c, x, y, text, ext, &t, b);
        text_out(t.x, t.y, t.align, t.bytes);
    }
    *box = {b[0], b[1], b[2], b[3]};
}
// A coordinate clamped to 16 bits.
int gr_meta_clamp16(int v);
// Colour 0xRRGGBB as a COLORREF (0x00BBGGRR).
inline uint32_t gr_meta_colorref(uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}
// Same brush (kind, colour and, for patterns, background).
bool gr_meta_same_brush(const gr_brush_spec* a, const gr_brush_spec* b);
// Appends the 8 x 8 one-bit DIB of a pattern brush: colour 0 the fill
// colour, colour 1 the background, rows bottom-up padded to 32 bits.
void gr_meta_dib_pattern(gr_meta_buf* out, const gr_brush_spec* b);
// The radial end points of a pie slice in pixels.
void gr_meta_pie_ends(int cx, int cy, int rad, double a1, double span, int* x1, int* y1, int* x2,
                      int* y2);
// The records of ctx's graph replayed onto a page of w x h pixels: WMF
// (18-byte header first, no placeable header) or EMF. 0 or a return code.
int gr_wmf_records(graph_device_context* c, int w, int h, std::vector<unsigned char>* out);
int gr_emf_records(graph_device_context* c, int w, int h, double width_in, double height_in,
                   std::vector<unsigned char>* out);
