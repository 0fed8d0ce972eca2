// The metafile writers' shared pieces.
#include "graphics/render/gdi/gr_meta_record.h"

#include <cmath>
#include <cstring>

#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_text.h"
#include "graphics/render/gdi/gr_text_markup.h"
#include "graphics/render/gdi/gr_windows.h"

// Supplies the byte-level and geometric pieces from which the metafile writers build their
// records. The buffer functions append or patch little-endian values, and the slot functions hand
// out object indices and take them back for reuse. The text functions turn a device point and the
// context's text state into window pixels, alignment flags and a box, either for one plain string
// or for separately styled runs. The rest compares brushes, writes pattern bitmaps and finds the
// end points of pie slices.
void gr_meta_buf::f32(float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
}

void gr_meta_buf::put16(size_t at, unsigned v)
{
    b[at] = (unsigned char)(v & 0xFF);
    b[at + 1] = (unsigned char)((v >> 8) & 0xFF);
}

void gr_meta_buf::put32(size_t at, uint32_t v)
{
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
}

// Reuses the lowest released index before growing the table. With 0 and 2 in use and 1 released,
// the next call returns 1.
int gr_meta_slots::take()
{
    for (size_t i = 0; i < used.size(); i++)
        if (!used[i]) {
            used[i] = true;
            return (int)i;
        }
    used.push_back(true);
    return (int)used.size() - 1;
}

void gr_meta_slots::release(int i)
{
    if (i >= 0 && i < (int)used.size()) used[i] = false;
}

int gr_meta_clamp16(int v) { return v < -32768 ? -32768 : v > 32767 ? 32767 : v; }

void gr_meta_place_text(graph_device_context* c, int x, int y, const char* text, bool ext,
                        gr_meta_text* out, int32_t box[4])
{
    gr_text_box b{};
    // Only the box is used from this call. It must come before x and y are shifted for middle
    // alignment, since the box belongs to the original point.
    gr_text_draw(c, nullptr, x, y, text, ext, 0, &b);
    box[0] = b.x0;
    box[1] = b.y0;
    box[2] = b.x1;
    box[3] = b.y1;
    // marked-up text: its characters, entities resolved, without the styles
    std::vector<gr_text_run> runs;
    if (ext && gr_text_markup_runs(text, &runs)) {
        out->bytes.clear();
        for (const gr_text_run& r : runs) out->bytes += r.chars;
    } else {
        out->bytes = text;
    }
    enum { TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24 };
    unsigned a = c->st.texthalign == 1 ? TA_CENTER : c->st.texthalign == 2 ? TA_RIGHT : TA_LEFT;
    switch (c->st.textvalign) {
    case 1: {  // middle: the top moved up by half the text height along the text's vertical
        // textangle is in tenths of a degree, and y still grows upwards here, before the
        // conversion to window pixels. With a height of 20, the point (100, 100) moves to (100,
        // 110) at angle 0 and to (90, 100) at 900.
        const double h = gr_text_height(c), ang = c->st.textangle / 10.0 * M_PI / 180;
        x = (int)std::floor(x - std::sin(ang) * h * 0.5 + 0.5);
        y = (int)std::floor(y + std::cos(ang) * h * 0.5 + 0.5);
        a |= TA_TOP;
        break;
    }
    case 2: a |= TA_BASELINE; break;
    case 3: a |= TA_BOTTOM; break;
    default: a |= TA_TOP; break;
    }
    out->x = gr_device_to_window_x(c, x);
    out->y = gr_device_to_window_y(c, y);
    out->align = a;
}

bool gr_meta_place_runs(graph_device_context* c, int x, int y, const char* text, bool ext,
                        std::vector<gr_text_run_place>* out, unsigned* align, int32_t box[4])
{
    std::vector<gr_text_run> runs;
    // Returns before out, align or box is written, so the caller can fall back to
    // gr_meta_place_text.
    if (!ext || !gr_text_markup_runs(text, &runs) || runs.empty()) return false;
    gr_text_box b{};
    gr_text_markup_place(c, x, y, runs, out, &b);
    box[0] = b.x0;
    box[1] = b.y0;
    box[2] = b.x1;
    box[3] = b.y1;
    enum { TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24 };
    const int va = c->st.textvalign;
    *align = va == 2 ? TA_BASELINE : va == 3 ? TA_BOTTOM : TA_TOP;
    return true;
}

bool gr_meta_same_brush(const gr_brush_spec* a, const gr_brush_spec* b)
{
    if (a->kind != b->kind) return false;
    if (a->kind == GR_BRUSH_HOLLOW || a->kind == GR_BRUSH_NONE) return true;
    // Solid brushes have a negative kind and ignore bg; for patterns it must match too.
    return a->rgb == b->rgb && (a->kind < 0 || a->bg == b->bg);
}

// Appends 40 + 8 + 32 = 80 bytes. b->kind indexes the pattern table directly, so it must be a
// pattern number, not one of the GR_BRUSH_ values.
void gr_meta_dib_pattern(gr_meta_buf* out, const gr_brush_spec* b)
{
    out->u32(40);  // BITMAPINFOHEADER
    out->i32(8);
    out->i32(8);
    out->u16(1);
    out->u16(1);
    out->u32(0);   // BI_RGB
    out->u32(32);
    out->u32(0);
    out->u32(0);
    out->u32(2);
    out->u32(0);
    for (uint32_t rgb : {b->rgb, b->bg}) {  // RGBQUADs: blue, green, red, 0
        out->u8(rgb & 0xFF);
        out->u8((rgb >> 8) & 0xFF);
        out->u8((rgb >> 16) & 0xFF);
        out->u8(0);
    }
    // A positive height means that the bottom row is stored first. Each row is one byte of pixels
    // and three bytes of padding.
    for (int row = 7; row >= 0; row--) {
        out->u8(gr_shade_patterns[b->kind][row]);
        out->u8(0);
        out->u8(0);
        out->u8(0);
    }
}

// The sine is subtracted because pixel y grows downwards. Centre (100, 100), radius 50, start 0
// and span 90 give (150, 100) and (100, 50). A span of 360 gives the same point twice, which GDI
// draws as a whole ellipse.
void gr_meta_pie_ends(int cx, int cy, int rad, double a1, double span, int* x1, int* y1, int* x2,
                      int* y2)
{
    const double s = a1 * M_PI / 180, e = (a1 + span) * M_PI / 180;
    *x1 = cx + (int)std::floor(rad * std::cos(s) + 0.5);
    *y1 = cy - (int)std::floor(rad * std::sin(s) + 0.5);
    *x2 = cx + (int)std::floor(rad * std::cos(e) + 0.5);
    *y2 = cy - (int)std::floor(rad * std::sin(e) + 0.5);
}
