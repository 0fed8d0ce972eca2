// The Windows metafile writer: the renderer's back end that records WMF
// records, and the file with its placeable header.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "graphics/render/gdi/gr_backend.h"
#include "graphics/render/gdi/gr_meta_record.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_screen.h"
#include "kernel/base/rc.h"
#include "kernel/system/files/files.h"
#include "platform/cp1252.h"
#include "platform/fs.h"

namespace {

// Record functions.
enum {
    META_EOF = 0x0000, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103,
    META_SETPOLYFILLMODE = 0x0106, META_SETTEXTALIGN = 0x012E, META_SELECTOBJECT = 0x012D,
    META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0, META_SETTEXTCOLOR = 0x0209,
    META_SETWINDOWORG = 0x020B, META_SETWINDOWEXT = 0x020C, META_LINETO = 0x0213,
    META_MOVETO = 0x0214, META_CREATEPENINDIRECT = 0x02FA, META_CREATEFONTINDIRECT = 0x02FB,
    META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324, META_POLYLINE = 0x0325,
    META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F,
    META_PIE = 0x081A, META_POLYPOLYGON = 0x0538, META_EXTTEXTOUT = 0x0A32
};
enum { MM_ANISOTROPIC = 8, TRANSPARENT = 1, ALTERNATE = 1, PS_SOLID = 0, PS_NULL = 5,
       BS_SOLID = 0, BS_NULL = 1, BS_DIBPATTERNPT = 6 };

// State of one recording. The pen and brush fields remember what the metafile has selected, so an
// unchanged pen or brush writes no records. A slot of -1 means nothing of that kind has been
// created yet.
struct wmf_dc {
    gr_meta_buf out;            // the records, after an 18-byte header
    size_t rec_at = 0;          // start of the open record
    uint32_t max_words = 0;     // largest record, in 16-bit words
    gr_meta_slots slots;        // object table
    int pen = -1, brush = -1, font = -1;  // selected objects' slots
    bool pen_valid = false;     // pen_rgb/pen_w describe the selected pen
    uint32_t pen_rgb = 0;
    int pen_w = 0;
    bool brush_valid = false;   // brush describes the selected brush
    gr_brush_spec brush_spec{};
    unsigned text_align = 0xFFFF;  // last text alignment set
    std::string font_face;      // the selected graph font, put back after styled runs
    int font_height = 0, font_angle = 0;
};

wmf_dc* dc_of(void* d) { return (wmf_dc*)d; }

// Opens a record with a size of 0 that end_rec fills in. Only one record can be open at a time,
// since rec_at holds a single start.
void begin_rec(wmf_dc* w, unsigned func)
{
    w->rec_at = w->out.b.size();
    w->out.u32(0);
    w->out.u16(func);
}

void end_rec(wmf_dc* w)
{
    // The size counts 16-bit words and includes the size field and the function, so a record
    // without parameters is 3 words. The bytes written must be even in number, or half a word
    // would be lost.
    const uint32_t words = (uint32_t)((w->out.b.size() - w->rec_at) / 2);
    w->out.put32(w->rec_at, words);
    // The largest size goes into the file header at the end.
    if (words > w->max_words) w->max_words = words;
}

// Parameters are written in the order given. WMF stores them in reverse of the GDI call, so
// callers pass y before x and bottom before left.
void rec_words(wmf_dc* w, unsigned func, std::initializer_list<int> params)
{
    begin_rec(w, func);
    for (int p : params) w->out.i16(p);
    end_rec(w);
}

// Selects a newly created object into its kind's slot and deletes the old one.
void select_new(wmf_dc* w, int* kind_slot, int created)
{
    // The new object is selected before the old one is deleted, because an object must not be
    // deleted while it is in use.
    rec_words(w, META_SELECTOBJECT, {created});
    if (*kind_slot >= 0) {
        rec_words(w, META_DELETEOBJECT, {*kind_slot});
        // A player numbers objects by the lowest free entry of its table, so slots must be taken
        // and released in step with the create and delete records.
        w->slots.release(*kind_slot);
    }
    *kind_slot = created;
}

void create_pen(wmf_dc* w, int style, int width, uint32_t rgb)
{
    const int idx = w->slots.take();
    begin_rec(w, META_CREATEPENINDIRECT);
    w->out.u16(style);
    w->out.i16(width);
    // The width is stored as a point, whose y part is not used.
    w->out.i16(0);
    w->out.u32(gr_meta_colorref(rgb));
    end_rec(w);
    select_new(w, &w->pen, idx);
}

void create_solid_brush(wmf_dc* w, int style, uint32_t rgb)
{
    const int idx = w->slots.take();
    begin_rec(w, META_CREATEBRUSHINDIRECT);
    w->out.u16(style);
    w->out.u32(gr_meta_colorref(rgb));
    // The hatch field, which the solid and null styles used here do not need.
    w->out.u16(0);
    end_rec(w);
    select_new(w, &w->brush, idx);
}

// A pattern brush: an 8 x 8 one-bit DIB whose colour 0 is the fill colour
// and colour 1 the background, rows stored bottom-up and padded to 32 bits.
void create_pattern_brush(wmf_dc* w, const gr_brush_spec* b)
{
    const int idx = w->slots.take();
    begin_rec(w, META_DIBCREATEPATTERNBRUSH);
    w->out.u16(BS_DIBPATTERNPT);
    w->out.u16(0);  // DIB_RGB_COLORS
    gr_meta_dib_pattern(&w->out, b);
    end_rec(w);
    select_new(w, &w->brush, idx);
}

void wb_extents(void* d, int wd, int ht)
{
    wmf_dc* w = dc_of(d);
    // The anisotropic mode lets a player stretch the picture to its target; the window extent then
    // sets the coordinate range that all later records use.
    rec_words(w, META_SETMAPMODE, {MM_ANISOTROPIC});
    rec_words(w, META_SETWINDOWORG, {0, 0});
    rec_words(w, META_SETWINDOWEXT, {gr_meta_clamp16(ht), gr_meta_clamp16(wd)});
    rec_words(w, META_SETBKMODE, {TRANSPARENT});
    rec_words(w, META_SETPOLYFILLMODE, {ALTERNATE});
}

void wb_background(void* d, int wd, int ht, uint32_t rgb)
{
    wmf_dc* w = dc_of(d);
    create_pen(w, PS_NULL, 0, 0);
    create_solid_brush(w, BS_SOLID, rgb);
    // The null pen and background brush are not what the cached fields describe, so the next
    // wb_pen and wb_brush must create their objects even when their values match the cache.
    w->pen_valid = w->brush_valid = false;
    // The box reaches one unit past each edge, so that the fill covers the whole picture without
    // an outline: 100 x 50 gives corners (-1, -1) and (101, 51).
    rec_words(w, META_RECTANGLE, {gr_meta_clamp16(ht + 1), gr_meta_clamp16(wd + 1), -1, -1});
}

void wb_pen(void* d, uint32_t rgb, int width)
{
    wmf_dc* w = dc_of(d);
    // Both colour and width must match; otherwise a new pen replaces the selected one.
    if (w->pen_valid && w->pen_rgb == rgb && w->pen_w == width) return;
    create_pen(w, PS_SOLID, width, rgb);
    w->pen_valid = true;
    w->pen_rgb = rgb;
    w->pen_w = width;
}

void wb_brush(void* d, const gr_brush_spec* b)
{
    wmf_dc* w = dc_of(d);
    if (w->brush_valid && gr_meta_same_brush(&w->brush_spec, b)) return;
    // The cache is left alone too, so it goes on describing the brush that is still selected.
    if (b->kind == GR_BRUSH_NONE) return;  // no new brush: the old one stays
    // Kinds 0 to 8 are patterns. Of the others GR_BRUSH_SOLID fills with its colour, and the rest
    // select a null brush, which leaves shapes unfilled.
    if (b->kind >= 0 && b->kind <= 8) create_pattern_brush(w, b);
    else create_solid_brush(w, b->kind == GR_BRUSH_SOLID ? BS_SOLID : BS_NULL, b->rgb);
    w->brush_valid = true;
    w->brush_spec = *b;
}

// Writes the font record field by field in the fixed LOGFONT order, so no field may be moved or
// dropped. With its 32-byte face name the record comes to 56 bytes, or 28 words.
void create_font(wmf_dc* w, const char* face_name, int height, int angle, int weight, bool italic)
{
    const int idx = w->slots.take();
    begin_rec(w, META_CREATEFONTINDIRECT);
    w->out.i16(gr_meta_clamp16(height));
    w->out.i16(0);          // width
    w->out.i16(angle);      // escapement
    w->out.i16(angle);      // orientation
    w->out.i16(weight);
    w->out.u8(italic ? 1 : 0);
    w->out.u8(0);           // underline
    w->out.u8(0);           // strike-out
    w->out.u8(1);           // DEFAULT_CHARSET
    w->out.u8(0);           // OUT_DEFAULT_PRECIS
    w->out.u8(0);           // CLIP_DEFAULT_PRECIS
    w->out.u8(1);           // DRAFT_QUALITY
    w->out.u8(0);           // DEFAULT_PITCH
    char face[32] = {};
    // A long name is cut to 31 bytes, which keeps the closing zero inside the field; the rest of
    // the field is already zero.
    std::snprintf(face, sizeof face, "%s", face_name);
    for (char ch : face) w->out.u8((unsigned char)ch);
    end_rec(w);
    select_new(w, &w->font, idx);
}

void wb_font(void* d, const gr_font_spec* f)
{
    wmf_dc* w = dc_of(d);
    // Kept so that wb_text can return to this font after a styled run has selected another.
    w->font_face = f->face;
    w->font_height = f->height;
    w->font_angle = f->angle;
    create_font(w, f->face, f->height, f->angle, 400, false);
    // The text colour is set only here and holds for all text that follows, styled runs included.
    begin_rec(w, META_SETTEXTCOLOR);
    w->out.u32(gr_meta_colorref(f->rgb));
    end_rec(w);
}

void wb_move_to(void* d, int x, int y)
{
    rec_words(dc_of(d), META_MOVETO, {gr_meta_clamp16(y), gr_meta_clamp16(x)});
}

void wb_line_to(void* d, int x, int y)
{
    rec_words(dc_of(d), META_LINETO, {gr_meta_clamp16(y), gr_meta_clamp16(x)});
}

void wb_pixel(void* d, int x, int y, uint32_t rgb)
{
    wmf_dc* w = dc_of(d);
    begin_rec(w, META_SETPIXEL);
    // The colour comes first, then y and x, again the reverse of the call's order.
    w->out.u32(gr_meta_colorref(rgb));
    w->out.i16(gr_meta_clamp16(y));
    w->out.i16(gr_meta_clamp16(x));
    end_rec(w);
}

void put_points(wmf_dc* w, const gr_rpoint* pts, int n)
{
    for (int i = 0; i < n; i++) {
        // Rounding down treats both sides of zero alike: 0.5 becomes 0 and -0.5 becomes -1, where
        // a plain cast would give 0 for both. Points are stored x first, unlike the parameters of
        // other records.
        w->out.i16(gr_meta_clamp16((int)std::floor(pts[i].x)));
        w->out.i16(gr_meta_clamp16((int)std::floor(pts[i].y)));
    }
}

void poly_rec(wmf_dc* w, unsigned func, const gr_rpoint* pts, int n)
{
    begin_rec(w, func);
    w->out.i16(n);
    put_points(w, pts, n);
    end_rec(w);
}

// A filled shape goes out as a polygon, which the player closes and fills with the selected brush.
// Otherwise the points are joined as they stand, with no line added from the last to the first.
// Fewer than two points draw nothing.
void wb_polygon(void* d, const gr_rpoint* pts, int n, bool fill, bool)
{
    wmf_dc* w = dc_of(d);
    if (n < 2) return;
    if (fill) poly_rec(w, META_POLYGON, pts, n);
    else poly_rec(w, META_POLYLINE, pts, n);
}

void wb_path(void* d, const gr_rpoint* const* figs, const int* counts, int nfig, bool fill, bool closed)
{
    wmf_dc* w = dc_of(d);
    // Filled figures share one record so that the alternate fill mode set in wb_extents sees them
    // together and leaves a figure inside another as a hole.
    if (fill && closed) {
        int used = 0;
        // Figures of fewer than two points are left out, and the loops for the counts and the
        // points must use the same test, or the record would not add up. Counts 5, 1 and 4 give 2
        // figures, the counts 5 and 4, and 9 points.
        for (int i = 0; i < nfig; i++) used += counts[i] >= 2;
        if (!used) return;
        begin_rec(w, META_POLYPOLYGON);
        w->out.i16(used);
        for (int i = 0; i < nfig; i++)
            if (counts[i] >= 2) w->out.i16(counts[i]);
        for (int i = 0; i < nfig; i++)
            if (counts[i] >= 2) put_points(w, figs[i], counts[i]);
        end_rec(w);
        return;
    }
    // Each figure becomes a line of its own, so no stroke joins one to the next.
    for (int i = 0; i < nfig; i++)
        if (counts[i] >= 2) poly_rec(w, META_POLYLINE, figs[i], counts[i]);
}

void box_rec(wmf_dc* w, unsigned func, int l, int t, int r, int b)
{
    rec_words(w, func, {gr_meta_clamp16(b), gr_meta_clamp16(r), gr_meta_clamp16(t), gr_meta_clamp16(l)});
}

void wb_rectangle(void* d, int l, int t, int r, int b) { box_rec(dc_of(d), META_RECTANGLE, l, t, r, b); }
void wb_ellipse(void* d, int l, int t, int r, int b) { box_rec(dc_of(d), META_ELLIPSE, l, t, r, b); }

// The bounding box comes from the centre and radius, while the two end points only give the
// directions in which the slice is cut.
void wb_pie(void* d, int cx, int cy, int rad, double a1, double span)
{
    int x1, y1, x2, y2;
    gr_meta_pie_ends(cx, cy, rad, a1, span, &x1, &y1, &x2, &y2);
    rec_words(dc_of(d), META_PIE,
              {gr_meta_clamp16(y2), gr_meta_clamp16(x2), gr_meta_clamp16(y1), gr_meta_clamp16(x1),
               gr_meta_clamp16(cy + rad), gr_meta_clamp16(cx + rad), gr_meta_clamp16(cy - rad),
               gr_meta_clamp16(cx - rad)});
}

void text_out(wmf_dc* w, int x, int y, unsigned align, const std::string& text)
{
    // The metafile's text is 8-bit: a UTF-8 letter as its Windows-1252 byte.
    const std::string bytes = cp1252_text_to_8bit(text.data(), text.size(), '?');
    // Returning before the alignment test keeps an empty text from writing any record.
    if (bytes.empty()) return;
    // The starting value 0xFFFF is meant to match no real alignment, so the first text writes its
    // own.
    if (align != w->text_align) {
        rec_words(w, META_SETTEXTALIGN, {(int)align});
        w->text_align = align;
    }
    begin_rec(w, META_EXTTEXTOUT);
    w->out.i16(gr_meta_clamp16(y));
    w->out.i16(gr_meta_clamp16(x));
    w->out.i16((int)bytes.size());
    w->out.u16(0);  // no options, no rectangle
    for (char ch : bytes) w->out.u8((unsigned char)ch);
    // Records are made of whole words, so an odd text gets a zero byte that its stored length does
    // not count: 5 letters take 6 bytes, and the record is 20 bytes or 10 words.
    if (bytes.size() & 1) w->out.u8(0);
    end_rec(w);
}

// The colour argument is not used, since wb_font has already recorded it. gr_meta_draw_text takes
// the text and works through the two callbacks for fonts and output.
void wb_text(void* d, graph_device_context* c, int x, int y, const char* text, bool ext, uint32_t,
             gr_text_box* box)
{
    wmf_dc* w = dc_of(d);
    // A null face puts back the graph font saved by wb_font. Styled runs bring their own face,
    // height and weight but keep the saved angle, so they stay on the same rotated baseline.
    auto font = [w](const char* face, int height, int weight, bool italic) {
        if (face) create_font(w, face, height, w->font_angle, weight, italic);
        else create_font(w, w->font_face.c_str(), w->font_height, w->font_angle, 400, false);
    };
    auto out = [w](int px, int py, unsigned align, const std::string& bytes) {
        text_out(w, px, py, align, bytes);
    };
    gr_meta_draw_text(c, x, y, text, ext, box, font, out);
}

// The entries are matched by position, so their order must follow the members of gr_backend_ops.
const gr_backend_ops wmf_ops = {wb_extents, wb_background, wb_pen,   wb_brush,     wb_font,
                                wb_move_to, wb_line_to,    wb_pixel, wb_polygon,   wb_path,
                                wb_rectangle, wb_ellipse,  wb_pie,   wb_text,      nullptr};

}  // namespace

// Builds the 22 bytes that go before the metafile's own header. The sizes are cut to whole units:
// 5.5 inches at 2540 units per inch give 13970.
void gr_wmf_placeable_header(double width_in, double height_in, int units, unsigned char out[22])
{
    gr_meta_buf h;
    h.u32(0x9AC6CDD7u);
    h.u16(0);                                  // handle
    h.i16(0);                                  // left
    h.i16(0);                                  // top
    h.i16((int)(width_in * units));            // right, 2540ths of an inch
    h.i16((int)(height_in * units));           // bottom
    h.u16((unsigned)units);                    // units per inch: the extents' unit
    h.u32(0);                                  // reserved
    unsigned sum = 0;
    // The checksum is the XOR of the ten 16-bit words before it, read low byte first, so it must
    // be worked out after all other fields are in place.
    for (int i = 0; i < 20; i += 2) sum ^= (unsigned)(h.b[i] | (h.b[i + 1] << 8));
    h.u16(sum);
    std::memcpy(out, h.b.data(), 22);
}

int gr_wmf_records(graph_device_context* c, int w, int h, std::vector<unsigned char>* out)
{
    wmf_dc dc;
    // The header's 18 bytes are held free at the front because its totals are known only after the
    // last record.
    dc.out.b.assign(18, 0);
    const gr_backend be{&wmf_ops, &dc};
    const int rc = gr_render_to_backend(c, &be, w, h);
    // On an error the caller's vector is left as it was.
    if (rc) return rc;
    // The closing record has to come before the totals are filled in, since the file size includes
    // it.
    rec_words(&dc, META_EOF, {});
    gr_meta_buf& o = dc.out;
    o.put16(0, 1);        // memory metafile
    o.put16(2, 9);        // header words
    o.put16(4, 0x0300);   // version
    // The size is in words and covers the header: with only the closing record it would be (18 +
    // 6) / 2 = 12.
    o.put32(6, (uint32_t)(o.b.size() / 2));
    o.put16(10, (unsigned)dc.slots.count());
    o.put32(12, dc.max_words);
    o.put16(16, 0);
    *out = std::move(o.b);
    return 0;
}
