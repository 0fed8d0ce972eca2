// The enhanced metafile writer: the renderer's back end that records EMF
// records over a reference device of the page's resolution.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/render/gdi/gr_backend.h"
#include "graphics/render/gdi/gr_meta_record.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_text.h"
#include "platform/cp1252.h"

namespace {

// Turns the renderer's drawing calls into a byte stream of EMF records held in memory.
// gr_emf_records sets up an emf_dc, lets gr_render_to_backend call the emf_ops functions on it,
// then adds the end record and fills in the header. Each eb_ function writes whole records through
// begin_rec and end_rec, which track the open record's start and the record count in the shared
// emf_dc. Pens, brushes and fonts go through one object table: a new object is created and
// selected before the one it replaces is deleted. Pen, brush and text alignment are remembered so
// that unchanged settings write no records.
enum {
    EMR_HEADER = 1, EMR_SETWINDOWEXTEX = 9, EMR_SETWINDOWORGEX = 10, EMR_SETVIEWPORTEXTEX = 11,
    EMR_EOF = 14, EMR_SETPIXELV = 15, EMR_SETMAPMODE = 17, EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19, EMR_SETTEXTALIGN = 22, EMR_SETTEXTCOLOR = 24, EMR_MOVETOEX = 27,
    EMR_SELECTOBJECT = 37, EMR_CREATEPEN = 38, EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40, EMR_ELLIPSE = 42, EMR_RECTANGLE = 43, EMR_PIE = 47, EMR_LINETO = 54,
    EMR_EXTCREATEFONTINDIRECTW = 82, EMR_EXTTEXTOUTW = 84, EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87, EMR_POLYBEZIERTO16 = 88, EMR_POLYPOLYGON16 = 91,
    EMR_CREATEDIBPATTERNBRUSHPT = 94
};
enum { HEADER_BYTES = 108, MM_ANISOTROPIC = 8, TRANSPARENT = 1, ALTERNATE = 1, PS_SOLID = 0,
       PS_NULL = 5, BS_SOLID = 0, BS_NULL = 1 };

// The reference device: a letter page at the metafile's resolution.
struct emf_reference {
    int32_t hres, vres;    // pixels
    int32_t hmm, vmm;      // millimetres
};

// State of one recording. pen, brush and font hold slots rather than metafile handles, with -1
// meaning that none has been created yet; the handle written to a record is the slot plus one,
// because handle 0 stands for the metafile itself.
struct emf_dc {
    gr_meta_buf out;               // header space, then the records
    size_t rec_at = 0;             // start of the open record
    uint32_t records = 0;          // records written (the header included)
    gr_meta_slots slots;           // object table (index = slot + 1)
    int pen = -1, brush = -1, font = -1;
    // pen_rgb and pen_w describe the selected pen only while this is true; brush_valid does the
    // same for brush_spec.
    bool pen_valid = false;
    uint32_t pen_rgb = 0;
    int pen_w = 0;
    bool brush_valid = false;
    gr_brush_spec brush_spec{};
    // Starts at a value that no alignment computed for a text equals, so the first text always
    // writes its SETTEXTALIGN record.
    unsigned text_align = 0xFFFF;
    std::string font_face;      // the selected graph font, put back after styled runs
    int font_height = 0, font_angle = 0;
    emf_reference ref{};           // reference device
    double width_in = 0, height_in = 0;  // picture size, inches
};

emf_dc* dc_of(void* d) { return (emf_dc*)d; }

// Opens a record with a size of 0 that end_rec fills in. There is a single rec_at, so records
// cannot nest: finish one before calling anything that writes another.
void begin_rec(emf_dc* e, uint32_t type)
{
    e->rec_at = e->out.b.size();
    e->out.u32(type);
    e->out.u32(0);
}

// Pads the record to a multiple of 4 bytes, as EMF requires, and counts the padding in its size. A
// text record of 76 fixed bytes and three UTF-16 units is 82 bytes long and is stored as 84. The
// size is patched by offset, not pointer, since the buffer may have moved while growing.
void end_rec(emf_dc* e)
{
    while (e->out.b.size() % 4) e->out.u8(0);
    e->out.put32(e->rec_at + 4, (uint32_t)(e->out.b.size() - e->rec_at));
    e->records++;
}

void rec_ints(emf_dc* e, uint32_t type, std::initializer_list<int32_t> params)
{
    begin_rec(e, type);
    for (int32_t p : params) e->out.i32(p);
    end_rec(e);
}

// Selects the object in slot created and retires the previous one of its kind. The order matters
// because GDI does not delete an object properly while it is selected. The caller takes the new
// slot before the old one is released, so the two never share a handle: with pen and brush in
// slots 0 and 1, the next pen gets slot 2 (handle 3), and only then is handle 1 deleted and slot 0
// free again.
void select_new(emf_dc* e, int* kind_slot, int created)
{
    rec_ints(e, EMR_SELECTOBJECT, {created + 1});
    if (*kind_slot >= 0) {
        rec_ints(e, EMR_DELETEOBJECT, {*kind_slot + 1});
        e->slots.release(*kind_slot);
    }
    *kind_slot = created;
}

void create_pen(emf_dc* e, int style, int width, uint32_t rgb)
{
    const int idx = e->slots.take();
    rec_ints(e, EMR_CREATEPEN, {idx + 1, style, width, 0, (int32_t)gr_meta_colorref(rgb)});
    select_new(e, &e->pen, idx);
}

void create_solid_brush(emf_dc* e, int style, uint32_t rgb)
{
    const int idx = e->slots.take();
    rec_ints(e, EMR_CREATEBRUSHINDIRECT, {idx + 1, style, (int32_t)gr_meta_colorref(rgb), 0});
    select_new(e, &e->brush, idx);
}

// Writes a fixed layout: 8 bytes of type and size plus six 4-byte fields make 32, the bitmap
// header and two colours take 48, and the bits therefore start at 80 and take 8 rows of 4 bytes.
// These numbers must stay in step with what gr_meta_dib_pattern appends.
void create_pattern_brush(emf_dc* e, const gr_brush_spec* b)
{
    const int idx = e->slots.take();
    begin_rec(e, EMR_CREATEDIBPATTERNBRUSHPT);
    e->out.u32(idx + 1);
    e->out.u32(0);    // DIB_RGB_COLORS
    e->out.u32(32);   // the BITMAPINFO right after these fields
    e->out.u32(48);
    e->out.u32(80);   // the bits after it
    e->out.u32(32);
    gr_meta_dib_pattern(&e->out, b);
    end_rec(e);
    select_new(e, &e->brush, idx);
}

// The bounds of points, inclusive, in logical units.
void put_bounds(emf_dc* e, const gr_rpoint* pts, int n)
{
    // The extremes start inverted so that the first point replaces all four; with n of 0 they
    // would be written as they stand, so callers pass at least one point.
    int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
    for (int i = 0; i < n; i++) {
        const int x = (int)std::floor(pts[i].x), y = (int)std::floor(pts[i].y);
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x);
        b = std::max(b, y);
    }
    for (int v : {l, t, r, b}) e->out.i32(v);
}

void put_points16(emf_dc* e, const gr_rpoint* pts, int n)
{
    for (int i = 0; i < n; i++) {
        e->out.i16(gr_meta_clamp16((int)std::floor(pts[i].x)));
        e->out.i16(gr_meta_clamp16((int)std::floor(pts[i].y)));
    }
}

void poly_rec(emf_dc* e, uint32_t type, const gr_rpoint* pts, int n)
{
    begin_rec(e, type);
    put_bounds(e, pts, n);
    e->out.u32((uint32_t)n);
    put_points16(e, pts, n);
    end_rec(e);
}

// Sets up the mapping that all later coordinates rely on: the w x h window is stretched over the
// picture's physical size on the reference device. The anisotropic mode comes first because window
// and viewport extents are ignored in the fixed mapping modes.
void eb_extents(void* d, int w, int h)
{
    emf_dc* e = dc_of(d);
    rec_ints(e, EMR_SETMAPMODE, {MM_ANISOTROPIC});
    rec_ints(e, EMR_SETWINDOWEXTEX, {w, h});
    rec_ints(e, EMR_SETWINDOWORGEX, {0, 0});
    // Inches to millimetres to reference pixels, truncated. A picture 6 inches and 600 pixels wide
    // gives a reference 850 pixels and 216 mm wide, so 6 * 25.4 * 850 / 216 = 599. gr_emf_records
    // repeats this formula for the header bounds, so change both together.
    const int32_t vw = (int32_t)(e->width_in * 25.4 * e->ref.hres / e->ref.hmm);
    const int32_t vh = (int32_t)(e->height_in * 25.4 * e->ref.vres / e->ref.vmm);
    rec_ints(e, EMR_SETVIEWPORTEXTEX, {vw, vh});
    rec_ints(e, EMR_SETBKMODE, {TRANSPARENT});
    rec_ints(e, EMR_SETPOLYFILLMODE, {ALTERNATE});
}

// Fills with a null pen so that no outline shows, one unit beyond the picture on every side so
// that no edge stays unpainted.
void eb_background(void* d, int w, int h, uint32_t rgb)
{
    emf_dc* e = dc_of(d);
    create_pen(e, PS_NULL, 0, 0);
    create_solid_brush(e, BS_SOLID, rgb);
    // The null pen and background brush were selected without going through eb_pen and eb_brush,
    // so the remembered values no longer describe the selection. Without this reset, a request
    // equal to the remembered pen would be skipped and its lines drawn with the null pen.
    e->pen_valid = e->brush_valid = false;
    rec_ints(e, EMR_RECTANGLE, {-1, -1, w + 1, h + 1});
}

void eb_pen(void* d, uint32_t rgb, int width)
{
    emf_dc* e = dc_of(d);
    if (e->pen_valid && e->pen_rgb == rgb && e->pen_w == width) return;
    create_pen(e, PS_SOLID, width, rgb);
    e->pen_valid = true;
    e->pen_rgb = rgb;
    e->pen_w = width;
}

void eb_brush(void* d, const gr_brush_spec* b)
{
    emf_dc* e = dc_of(d);
    // Hollow brushes compare equal whatever their colours, so repeated hollow requests create no
    // new objects.
    if (e->brush_valid && gr_meta_same_brush(&e->brush_spec, b)) return;
    if (b->kind == GR_BRUSH_NONE) return;
    if (b->kind >= 0 && b->kind <= 8) create_pattern_brush(e, b);
    else create_solid_brush(e, b->kind == GR_BRUSH_SOLID ? BS_SOLID : BS_NULL, b->rgb);
    e->brush_valid = true;
    e->brush_spec = *b;
}

// Creates and selects a font without touching font_face, font_height or font_angle, which lets
// eb_text switch fonts for styled runs and still find the graph's own font afterwards.
void create_font(emf_dc* e, const char* face_name, int height, int angle, int weight, bool italic)
{
    const int idx = e->slots.take();
    begin_rec(e, EMR_EXTCREATEFONTINDIRECTW);
    e->out.u32(idx + 1);
    e->out.i32(height);
    e->out.i32(0);          // width
    e->out.i32(angle);      // escapement
    e->out.i32(angle);      // orientation
    e->out.i32(weight);
    // italic, underline, strike-out, charset, precisions, quality, pitch (as the WMF font)
    for (int v : {italic ? 1 : 0, 0, 0, 1, 0, 0, 1, 0}) e->out.u8(v);
    // Copies at most 31 characters so that the last unit stays 0 as terminator. All 32 units are
    // written whatever the name's length, which keeps the structure at its fixed size.
    unsigned short face[32] = {};
    for (int i = 0; i < 31 && face_name[i]; i++)
        face[i] = (unsigned short)cp1252_to_unicode((unsigned char)face_name[i]);
    for (unsigned short ch : face) e->out.u16(ch);
    end_rec(e);
    select_new(e, &e->font, idx);
}

void eb_font(void* d, const gr_font_spec* f)
{
    emf_dc* e = dc_of(d);
    // Kept as a copy because eb_text may need to create this font again after a run in another
    // face; the angle is also used for every styled run.
    e->font_face = f->face;
    e->font_height = f->height;
    e->font_angle = f->angle;
    create_font(e, f->face, f->height, f->angle, 400, false);
    rec_ints(e, EMR_SETTEXTCOLOR, {(int32_t)gr_meta_colorref(f->rgb)});
}

void eb_move_to(void* d, int x, int y) { rec_ints(dc_of(d), EMR_MOVETOEX, {x, y}); }
void eb_line_to(void* d, int x, int y) { rec_ints(dc_of(d), EMR_LINETO, {x, y}); }
void eb_pixel(void* d, int x, int y, uint32_t rgb)
{
    rec_ints(dc_of(d), EMR_SETPIXELV, {x, y, (int32_t)gr_meta_colorref(rgb)});
}

void eb_polygon(void* d, const gr_rpoint* pts, int n, bool fill, bool)
{
    // Fewer than two points make no line, so nothing is recorded.
    if (n < 2) return;
    poly_rec(dc_of(d), fill ? EMR_POLYGON16 : EMR_POLYLINE16, pts, n);
}

void eb_path(void* d, const gr_rpoint* const* figs, const int* counts, int nfig, bool fill, bool closed)
{
    emf_dc* e = dc_of(d);
    // All figures go into one record so that the ALTERNATE fill mode set in eb_extents works
    // across them: a figure inside another becomes a hole. Separate polygons would each be filled
    // solid.
    if (fill && closed) {
        std::vector<gr_rpoint> all;
        std::vector<uint32_t> sizes;
        for (int i = 0; i < nfig; i++) {
            // The same test guards both the points and the sizes, so the sizes always add up to
            // the number of points written.
            if (counts[i] < 2) continue;
            all.insert(all.end(), figs[i], figs[i] + counts[i]);
            sizes.push_back((uint32_t)counts[i]);
        }
        if (sizes.empty()) return;
        begin_rec(e, EMR_POLYPOLYGON16);
        put_bounds(e, all.data(), (int)all.size());
        e->out.u32((uint32_t)sizes.size());
        e->out.u32((uint32_t)all.size());
        for (uint32_t n : sizes) e->out.u32(n);
        put_points16(e, all.data(), (int)all.size());
        end_rec(e);
        return;
    }
    for (int i = 0; i < nfig; i++)
        if (counts[i] >= 2) poly_rec(e, EMR_POLYLINE16, figs[i], counts[i]);
}

void eb_rectangle(void* d, int l, int t, int r, int b) { rec_ints(dc_of(d), EMR_RECTANGLE, {l, t, r, b}); }
void eb_ellipse(void* d, int l, int t, int r, int b) { rec_ints(dc_of(d), EMR_ELLIPSE, {l, t, r, b}); }

void eb_pie(void* d, int cx, int cy, int rad, double a1, double span)
{
    int x1, y1, x2, y2;
    // The record takes the circle's bounding box followed by two points that mark the directions
    // where the arc starts and ends.
    gr_meta_pie_ends(cx, cy, rad, a1, span, &x1, &y1, &x2, &y2);
    rec_ints(dc_of(d), EMR_PIE, {cx - rad, cy - rad, cx + rad, cy + rad, x1, y1, x2, y2});
}

void text_out(emf_dc* e, int x, int y, unsigned align, const std::string& bytes)
{
    if (bytes.empty()) return;
    if (align != e->text_align) {
        rec_ints(e, EMR_SETTEXTALIGN, {(int32_t)align});
        e->text_align = align;
    }
    // The string in UTF-16: a UTF-8 letter as its code point (two units beyond
    // the first plane), any other byte as its Windows-1252 character.
    std::vector<uint16_t> units;
    // Advances by the number of bytes that cp1252_text_char reports as used, so the loop needs
    // that number to be at least 1.
    for (size_t i = 0; i < bytes.size();) {
        uint32_t cp;
        i += (size_t)cp1252_text_char(bytes.data() + i, bytes.size() - i, &cp);
        if (cp >= 0x10000) {
            // Splits the code point into a surrogate pair. For 0x1F600 the remainder is 0xF600;
            // its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
            units.push_back((uint16_t)(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back((uint16_t)(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            units.push_back((uint16_t)cp);
        }
    }
    // Counts UTF-16 units, not characters or input bytes, so a surrogate pair counts as two.
    const uint32_t n = (uint32_t)units.size();
    begin_rec(e, EMR_EXTTEXTOUTW);
    for (int v : {0, 0, -1, -1}) e->out.i32(v);  // bounds not computed
    e->out.u32(1);                               // GM_COMPATIBLE
    e->out.f32(0);
    e->out.f32(0);
    e->out.i32(x);
    e->out.i32(y);
    e->out.u32(n);
    e->out.u32(76);                              // the string follows the fixed part
    e->out.u32(0);                               // no options
    for (int v : {0, 0, -1, -1}) e->out.i32(v);  // no clipping rectangle
    e->out.u32(0);                               // no spacing array
    for (uint16_t u : units) e->out.u16(u);
    end_rec(e);
}

void eb_text(void* d, graph_device_context* c, int x, int y, const char* text, bool ext, uint32_t,
             gr_text_box* box)
{
    emf_dc* e = dc_of(d);
    // A null face is gr_meta_draw_text's signal that the styled runs are done; the graph font is
    // then created anew, since its object was deleted when the first run's font replaced it.
    auto font = [e](const char* face, int height, int weight, bool italic) {
        if (face) create_font(e, face, height, e->font_angle, weight, italic);
        else create_font(e, e->font_face.c_str(), e->font_height, e->font_angle, 400, false);
    };
    auto out = [e](int px, int py, unsigned align, const std::string& bytes) {
        text_out(e, px, py, align, bytes);
    };
    gr_meta_draw_text(c, x, y, text, ext, box, font, out);
}

void eb_bezier(void* d, const gr_rpoint* p3)
{
    // The record holds just the three new points; the curve starts at the current position, so an
    // eb_move_to or an earlier curve must come first.
    poly_rec(dc_of(d), EMR_POLYBEZIERTO16, p3, 3);
}

// Filled by position, so the order must match the members of gr_backend_ops exactly.
const gr_backend_ops emf_ops = {eb_extents, eb_background, eb_pen,   eb_brush,   eb_font,
                                eb_move_to, eb_line_to,    eb_pixel, eb_polygon, eb_path,
                                eb_rectangle, eb_ellipse,  eb_pie,   eb_text,    eb_bezier};

}  // namespace

// Records the graph and hands the finished bytes over in *out, which stays untouched when
// rendering fails. The header is written last because it needs the total size, the record count
// and the number of handles.
int gr_emf_records(graph_device_context* c, int w, int h, double width_in, double height_in,
                   std::vector<unsigned char>* out)
{
    emf_dc e;
    // a letter page at the picture's own resolution
    const double dpi_x = width_in > 0 ? w / width_in : 96, dpi_y = height_in > 0 ? h / height_in : 96;
    // 216 x 279 mm is the letter page of 8.5 x 11 inches. Scaling its pixels by the picture's own
    // resolution makes one recorded unit about one reference pixel.
    e.ref = {(int32_t)(8.5 * dpi_x), (int32_t)(11 * dpi_y), 216, 279};
    e.width_in = width_in;
    e.height_in = height_in;
    // Reserves the header's place so that record offsets are final from the start; records begins
    // at 1 to count it.
    e.out.b.assign(HEADER_BYTES, 0);
    e.records = 1;
    const gr_backend be{&emf_ops, &e};
    const int rc = gr_render_to_backend(c, &be, w, h);
    if (rc) return rc;
    begin_rec(&e, EMR_EOF);
    e.out.u32(0);   // palette entries
    e.out.u32(16);  // their offset
    e.out.u32(20);  // this record's size
    end_rec(&e);
    gr_meta_buf hd;
    hd.u32(EMR_HEADER);
    hd.u32(HEADER_BYTES);
    const int32_t vw = (int32_t)(width_in * 25.4 * e.ref.hres / e.ref.hmm);
    const int32_t vh = (int32_t)(height_in * 25.4 * e.ref.vres / e.ref.vmm);
    // Inclusive, hence the minus 1: a viewport 599 pixels wide has bounds 0 to 598.
    for (int32_t v : {0, 0, vw - 1, vh - 1}) hd.i32(v);                  // bounds, device pixels
    for (int32_t v : {0, 0, (int32_t)(width_in * 2540), (int32_t)(height_in * 2540)})
        hd.i32(v);                                                        // frame, 0.01 mm
    hd.u32(0x464D4520);                                                   // " EMF"
    hd.u32(0x00010000);
    hd.u32((uint32_t)e.out.b.size());
    hd.u32(e.records);
    // The slot list never shrinks, so its length is the highest number of slots needed at once;
    // the extra one is the reserved handle 0.
    hd.u16((unsigned)e.slots.count() + 1);
    hd.u16(0);
    hd.u32(0);  // no description
    hd.u32(0);
    hd.u32(0);  // no palette
    hd.i32(e.ref.hres);
    hd.i32(e.ref.vres);
    hd.i32(e.ref.hmm);
    hd.i32(e.ref.vmm);
    hd.u32(0);  // no pixel format
    hd.u32(0);
    hd.u32(0);  // not OpenGL
    hd.i32(e.ref.hmm * 1000);
    hd.i32(e.ref.vmm * 1000);
    // Copies exactly HEADER_BYTES, so the fields appended to hd must add up to 108 bytes.
    std::memcpy(e.out.b.data(), hd.b.data(), HEADER_BYTES);
    *out = std::move(e.out.b);
    return 0;
}
