// The screen renderer over the raster back buffer.
#include "graphics/render/gdi/gr_screen.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_markup_line.h"
#include "graphics/render/device/gr_stroke.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_backend.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_sem_object.h"
#include "graphics/render/gdi/gr_serset_draw.h"
#include "graphics/render/gdi/gr_text.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/system/settings/settings.h"
#include "graphics/render/device/gr_hooks.h"

const unsigned char gr_shade_patterns[9][8] = {
    {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, {0xBE, 0xDD, 0xEB, 0xF7, 0xEB, 0xDD, 0xBE, 0x7F},
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77}};

struct gr_screen_state {
    uint32_t pen_rgb = 0;        // pen colour
    int pen_w = 1;               // pen width, pixels
    gr_dash dash{};              // dash pattern of the pen
    gr_brush_spec brush{GR_BRUSH_HOLLOW, 0, 0xFFFFFF};  // fill colour, kind, background
    uint32_t bg = 0xFFFFFF;      // background colour
    uint32_t text_rgb = 0;       // text colour
    int cur_x = 0, cur_y = 0;    // current position, device units
    int be_x = 0, be_y = 0;      // the back end's current position, pixels
    bool in_path = false;        // collecting a polygon or a path
    std::vector<std::vector<gr_rpoint>> figures;  // figures of the open path
    gr_dash_state dstate{};      // the dashed-line walker
    // an export target instead of the window
    bool target_set = false;     // render into a given size
    int target_w = 0, target_h = 0;
    bool target_fill = false;    // fill the whole target
    bool page_set = false;       // drawing through another back end onto a page
    int page_w = 0, page_h = 0;  // its size in pixels
    gr_raster_dc raster;         // the raster back end over the back buffer
    gr_backend be{};             // the back end drawn through
    int highlight = 0;           // GR_HIGHLIGHT_*: colours of selected or erased objects
    bool obj_open = false;       // a SEM Builder object is being drawn
    gr_sem_object obj{};         // its record
    int next_obj_id = 0;         // id of the next object of this graph
    int unreported = 0;          // primitives drawn not yet told to progress_blit
    int canvas_w = 0, canvas_h = 0;  // a SEM Builder window's canvas size; 0: the window's
    bool alone = false;          // one object is being drawn alone: no object records
};

namespace {

gr_screen_state* screen_of(graph_device_context* c)
{
    if (!c->screen) {
        c->screen = new (std::nothrow) gr_screen_state;
        if (c->screen) {
            c->screen->raster.target = &c->back;
            c->screen->be = {&gr_raster_backend_ops, &c->screen->raster};
        }
    }
    return c->screen;
}

// One primitive drawn: the window hears of them GR_PROGRESS_BATCH at a time
// (a graph's end tells the window anyway).
void progress(graph_device_context* c)
{
    if (!g_gr_hooks.progress_blit) return;
    gr_screen_state* s = c->screen;
    if (++s->unreported < GR_PROGRESS_BATCH) return;
    const int n = s->unreported;
    s->unreported = 0;
    g_gr_hooks.progress_blit(c, n);
}

int px_x(graph_device_context* c, int x) { return gr_device_to_window_x(c, x); }
int px_y(graph_device_context* c, int y) { return gr_device_to_window_y(c, y); }

// Adds a drawn item's pixel box to the open object's extents.
void object_add(graph_device_context* c, int l, int t, int r, int b)
{
    gr_screen_state* s = c->screen;
    if (!s->obj_open) return;
    gr_pixel_rect_add(&s->obj.extent, l, t, r, b);
    const int g = std::max(1, s->pen_w);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    gr_pixel_rect_add(&s->obj.outer, l - g, t - g, r + g, b + g);
}

// The first line, rectangle or Bezier of the open object keeps its end points.
void object_segment(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    gr_screen_state* s = c->screen;
    if (!s->obj_open || s->obj.seg_set) return;
    s->obj.seg[0] = x1;
    s->obj.seg[1] = y1;
    s->obj.seg[2] = x2;
    s->obj.seg[3] = y2;
    s->obj.seg_set = 1;
}

void object_segment_dev(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    object_segment(c, px_x(c, x1), px_y(c, y1), px_x(c, x2), px_y(c, y2));
}

// objectbgn: objects are kept for a SEM Builder window's own drawing only,
// never while it redraws in a highlight mode, for a printer, a metafile or
// an export picture, or when the display list cannot be sought back to.
void object_begin(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    if (c->kind != 3 || !c->has_window || s->obj_open || s->highlight != GR_HIGHLIGHT_NONE || s->alone ||
        c->printing || c->metafile || s->page_set || s->target_set ||
        c->list.mode == GL_MODE_UNAVAILABLE || c->list.stream)
        return;
    gr_sem_object& o = s->obj;
    o = gr_sem_object{};
    o.offset = c->list.abs_position - 7;  // the objectbgn record is 7 bytes
    o.state = c->st;
    o.extent.empty = o.outer.empty = 1;
    o.id = s->next_obj_id++;
    o.kind = c->rec.object_kind;
    o.first = c->rec.object_first;
    o.second = c->rec.object_second;
    s->obj_open = true;
}

void object_end(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    const bool was_open = s->obj_open;
    s->obj_open = false;
    if (was_open && s->highlight == GR_HIGHLIGHT_NONE && g_gr_hooks.gui_sem_add_object) g_gr_hooks.gui_sem_add_object(c, &s->obj);
}

// The pen colour of a pen number and a colour (the old-graph pens when set).
uint32_t pen_colour(graph_device_context* c, int pen, gr_rgb col)
{
    if (c->st.oldpens && pen >= 0 && pen < 10) col = c->dev.pens[pen];
    int r = col.r, g = col.g, b = col.b;
    if (c->printing) gr_colour_mode(g_set.printcolor, c, &r, &g, &b);
    else if (c->metafile) gr_colour_mode(g_set.copycolor, c, &r, &g, &b);
    return gr_rgb_pack(r, g, b);
}

double pen_width(graph_device_context* c, int pen, double width)
{
    if (c->st.oldpens && pen >= 0 && pen < 10) return c->dev.thick ? c->dev.thickness[pen] : 1;
    const double W = c->rect_r - c->rect_l;
    const double X = c->st.xextent ? c->st.xextent : 1;
    return width * (W - 1) / X;
}

const gr_backend_ops& ops(graph_device_context* c) { return *c->screen->be.ops; }
void* bdata(graph_device_context* c) { return c->screen->be.data; }

// A pixel line from p to q through the back end.
void px_line(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    gr_screen_state* s = c->screen;
    if (x1 != s->be_x || y1 != s->be_y) ops(c).move_to(bdata(c), x1, y1);
    ops(c).line_to(bdata(c), x2, y2);
    s->be_x = x2;
    s->be_y = y2;
    object_add(c, x1, y1, x2, y2);
}

void raw_line(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    px_line(c, px_x(c, x1), px_y(c, y1), px_x(c, x2), px_y(c, y2));
}

// Callbacks of the dashed walker (device units).
void dash_move_cb(void*, int, int) {}
void dash_draw_cb(void*, int, int) {}
void dash_line_cb(void* data, int x1, int y1, int x2, int y2)
{
    raw_line((graph_device_context*)data, x1, y1, x2, y2);
}

int larger_extent(graph_device_context* c) { return std::max(c->st.xextent, c->st.yextent); }

void start_line(graph_device_context* c, int x, int y)
{
    gr_screen_state* s = c->screen;
    s->cur_x = x;
    s->cur_y = y;
    if (s->in_path) {
        s->figures.emplace_back();
        s->figures.back().push_back({(double)px_x(c, x) + 0.5, (double)px_y(c, y) + 0.5});
        return;
    }
    if (s->dash.count > 0)
        gr_dash_start(&s->dstate, larger_extent(c), &s->dash, dash_move_cb, dash_draw_cb, dash_line_cb, c,
                      x, y);
}

void line_to(graph_device_context* c, int x, int y)
{
    gr_screen_state* s = c->screen;
    if (s->in_path) {
        // a line with no move before it in the path starts its figure at the
        // current position
        if (s->figures.empty()) {
            s->figures.emplace_back();
            s->figures.back().push_back({(double)px_x(c, s->cur_x) + 0.5, (double)px_y(c, s->cur_y) + 0.5});
        }
        s->figures.back().push_back({(double)px_x(c, x) + 0.5, (double)px_y(c, y) + 0.5});
    } else if (s->dash.count > 0) {
        if (s->dstate.pen == 0) start_line(c, s->cur_x, s->cur_y);
        gr_dashed_line_to(&s->dstate, y, x);
    } else {
        raw_line(c, s->cur_x, s->cur_y, x, y);
    }
    s->cur_x = x;
    s->cur_y = y;
}

// The pixel box of points added to the open object.
void object_add_points(graph_device_context* c, const gr_rpoint* p, int n)
{
    for (int i = 0; i < n; i++) object_add(c, (int)std::floor(p[i].x), (int)std::floor(p[i].y),
                                           (int)std::floor(p[i].x), (int)std::floor(p[i].y));
}

// A closed marker shape: filled with the brush and outlined with the pen.
void marker_poly(graph_device_context* c, const std::vector<gr_rpoint>& pts)
{
    object_add_points(c, pts.data(), (int)pts.size());
    ops(c).polygon(bdata(c), pts.data(), (int)pts.size(), true, true);
}

// A filled and outlined pixel box [l, r] x [t, b].
void box(graph_device_context* c, int l, int t, int r, int b, bool ellipse)
{
    object_add(c, l, t, r, b);
    if (ellipse) ops(c).ellipse(bdata(c), l, t, r, b);
    else ops(c).rectangle(bdata(c), l, t, r, b);
}

void rect_record(graph_device_context* c, bool ellipse)
{
    const gr_record& r = c->rec;
    int l = px_x(c, std::min(r.x1, r.x2)), rr = px_x(c, std::max(r.x1, r.x2));
    int t = px_y(c, std::max(r.y1, r.y2)), b = px_y(c, std::min(r.y1, r.y2));
    if (rr == l) rr = l + 1;
    if (b == t) t = b - 1;
    if (!ellipse) object_segment(c, l, t, rr, b);
    box(c, l, t, rr, b, ellipse);
}

// A marker size scaled by a percentage; the size comes from a record.
int scaled(int z, int pct) { return gr_coord_clamp(((int64_t)z * pct * 2 / 100 + 1) / 2); }
// Rounded half up, held to the device range (a crafted record can ask for any size).
int dround(double v) { return gr_coord_round(v); }

void marker(graph_device_context* c, int x, int y, int sym, int z)
{
    gr_screen_state* s = c->screen;
    if (sym > 18) return;
    if (sym >= 4 && sym <= 7) z = z * 2 / 3;
    // the marker size of symbols 1-7 from the device settings (O, S, T, o, d, p, x)
    static const int symmag_of[8] = {-1, 0, 2, 3, 1, 4, 5, 6};
    if (sym >= 1 && sym <= 7) z = scaled(z, c->dev.symmag[symmag_of[sym]]);
    if (sym == 8) z = dround(z * M_SQRT2);
    const int W = c->rect_r - c->rect_l, X = c->st.xextent ? c->st.xextent : 1;
    const int r = (int)(((long long)z * (W - 1) * 2 / X + 1) / 2);
    const int px = px_x(c, x), py = px_y(c, y);
    // closed symbols are filled with the current brush (hollow under pattern
    // 99) and outlined with the pen, as every other fill
    if (r < 1 || sym == 0) {
        ops(c).pixel(bdata(c), px, py, s->pen_rgb);
        object_add(c, px, py, px, py);
    } else {
        int l = px - r, t = py - r, rr = px + r, b = py + r;
        if (sym == 11 || sym == 13 || sym == 14 || sym == 16 || sym == 17) {
            int w = dround(z * M_SQRT2 / 2);
            if (sym == 17) w = dround(w * M_SQRT2 / 2);
            l = px_x(c, x - w);
            t = px_y(c, y + w);
            rr = px_x(c, x + w);
            b = px_y(c, y - w);
        }
        std::vector<gr_rpoint> pts;
        switch (sym) {
        case 1: case 4: case 14: box(c, l, t, rr, b, true); break;
        case 2: case 13:
            pts = {{(double)l, (double)t}, {(double)l, (double)b}, {(double)rr, (double)b}, {(double)rr, (double)t}};
            marker_poly(c, pts);
            break;
        case 5: case 8: case 12:
            pts = {{px + 0.5, (double)t}, {(double)l, py + 0.5}, {px + 0.5, (double)b}, {(double)rr, py + 0.5}};
            marker_poly(c, pts);
            break;
        case 3:
            pts = {{px + 0.5, (double)t}, {(double)l, (double)b}, {(double)rr, (double)b}};
            marker_poly(c, pts);
            break;
        case 9: case 15: {
            const int up = sym == 15 ? z : (8 * z / 3 + 1) / 2;
            const int down = sym == 15 ? z / 2 : (4 * z / 3 + 1) / 2;
            const int half = sym == 15 ? dround(std::sqrt(3.0) * z / 2) : dround(2 * z / std::sqrt(3.0));
            pts = {{(double)px_x(c, x), (double)px_y(c, y + up)},
                   {(double)px_x(c, x - half), (double)px_y(c, y - down)},
                   {(double)px_x(c, x + half), (double)px_y(c, y - down)}};
            marker_poly(c, pts);
            break;
        }
        case 6: case 10: case 16:
            px_line(c, px, t, px, b + 1);
            px_line(c, l, py, rr + 1, py);
            break;
        case 7: case 11: case 17: case 18:
            px_line(c, l, t, rr + 1, b + 1);
            px_line(c, l, b, rr + 1, t - 1);
            break;
        default: break;
        }
    }
}

void bezier(graph_device_context* c, double x1, double y1, double x2, double y2, double x3,
            double y3, double x4, double y4)
{
    gr_screen_state* s = c->screen;
    if (ops(c).bezier && !s->in_path && s->dash.count == 0) {
        // a back end that records Beziers takes the control points
        const int ax = px_x(c, dround(x1)), ay = px_y(c, dround(y1));
        if (ax != s->be_x || ay != s->be_y) ops(c).move_to(bdata(c), ax, ay);
        const gr_rpoint p3[3] = {{(double)px_x(c, dround(x2)), (double)px_y(c, dround(y2))},
                                 {(double)px_x(c, dround(x3)), (double)px_y(c, dround(y3))},
                                 {(double)px_x(c, dround(x4)), (double)px_y(c, dround(y4))}};
        object_add(c, ax, ay, ax, ay);
        object_add_points(c, p3, 3);
        ops(c).bezier(bdata(c), p3);
        s->be_x = (int)p3[2].x;
        s->be_y = (int)p3[2].y;
        s->cur_x = dround(x4);
        s->cur_y = dround(y4);
        return;
    }
    const int n = 32;
    for (int i = 1; i <= n; i++) {
        const double t = (double)i / n, u = 1 - t;
        const double x = u * u * u * x1 + 3 * t * u * u * x2 + 3 * t * t * u * x3 + t * t * t * x4;
        const double y = u * u * u * y1 + 3 * t * u * u * y2 + 3 * t * t * u * y3 + t * t * t * y4;
        line_to(c, dround(x), dround(y));
    }
}

void pie(graph_device_context* c)
{
    const gr_record& r = c->rec;
    const int rad = gr_device_to_window_dx(c, r.size);
    const int cx = px_x(c, r.x1), cy = px_y(c, r.y1);
    double span = r.angle2 - r.angle1;
    if (std::fabs(span) >= 360) {
        box(c, cx - rad, cy - rad, cx + rad, cy + rad, true);
        return;
    }
    if (std::fabs(span) < 1 && dround(rad * std::cos(r.angle1 * M_PI / 180)) ==
                                   dround(rad * std::cos(r.angle2 * M_PI / 180)) &&
        dround(rad * std::sin(r.angle1 * M_PI / 180)) == dround(rad * std::sin(r.angle2 * M_PI / 180)))
        return;
    while (span < 0) span += 360;
    object_add(c, cx - rad, cy - rad, cx + rad, cy + rad);
    ops(c).pie(bdata(c), cx, cy, rad, r.angle1, span);
}

// The colour of a highlight mode (false in mode 0: the graph's own colours).
bool highlight_rgb(const gr_screen_state* s, uint32_t* rgb)
{
    switch (s->highlight) {
    case GR_HIGHLIGHT_ERASE: *rgb = gr_rgb_pack(255, 255, 255); return true;
    case GR_HIGHLIGHT_SELECTED: case GR_HIGHLIGHT_HOVER: *rgb = gr_rgb_pack(79, 128, 255); return true;
    case GR_HIGHLIGHT_GREEN: *rgb = gr_rgb_pack(0, 255, 0); return true;
    default: return false;
    }
}

void build_pen(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    if (!highlight_rgb(s, &s->pen_rgb)) s->pen_rgb = pen_colour(c, c->st.pen, c->st.linergb);
    // the blue and green outlines are one pixel wide; a pen of the file's
    // width is drawn at least one and at most GR_PEN_MAX_PIXELS pixels wide
    const double w = pen_width(c, c->st.pen, c->st.linewidth);
    s->pen_w = s->highlight >= GR_HIGHLIGHT_SELECTED || !(w >= 1) ? 1
               : w > GR_PEN_MAX_PIXELS                           ? (int)GR_PEN_MAX_PIXELS
                                                                 : dround(w);
    s->dash = c->st.linedash;
    ops(c).pen(bdata(c), s->pen_rgb, s->pen_w);
}

void build_brush(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    uint32_t col;
    int pat = c->st.shadepattern;
    if (highlight_rgb(s, &col)) pat = s->highlight == GR_HIGHLIGHT_ERASE ? 0 : 99;  // erase: white pattern 0; else hollow
    else col = pen_colour(c, c->st.pen, c->st.shadergb);
    const double lev = c->st.shadelevel < 0 ? 100 : c->st.shadelevel;
    int ch[3] = {(int)(col >> 16) & 0xFF, (int)(col >> 8) & 0xFF, (int)col & 0xFF};
    for (int& v : ch) v = dround(v * lev / 100);
    s->brush.rgb = gr_rgb_pack(ch[0], ch[1], ch[2]);
    s->brush.bg = s->bg;
    if (pat <= 8) {
        if (c->printing) {
            int pc[3] = {(int)(col >> 16) & 0xFF, (int)(col >> 8) & 0xFF, (int)col & 0xFF};
            for (int& v : pc) v = dround(255 - (0.1 * pat + 0.1) * (255 - v) * lev / 100);
            s->brush.rgb = gr_rgb_pack(pc[0], pc[1], pc[2]);
            s->brush.kind = GR_BRUSH_SOLID;
        } else {
            s->brush.kind = pat;
        }
    } else if (pat == 9) {
        s->brush.kind = GR_BRUSH_SOLID;
    } else if (pat == 99) {
        s->brush.kind = GR_BRUSH_HOLLOW;
    } else if (pat == 100) {
        s->brush.kind = GR_BRUSH_SOLID;
        s->brush.rgb = s->bg;
    }
    ops(c).brush(bdata(c), &s->brush);
}

void build_font(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    if (!highlight_rgb(s, &s->text_rgb)) s->text_rgb = pen_colour(c, c->st.pen, c->st.textrgb);
    // erasing draws text opaque, its cells in the text colour; else transparent
    s->raster.text_bk = s->highlight == GR_HIGHLIGHT_ERASE ? (int64_t)s->text_rgb : -1;
    const int h = gr_text_font_height(c);
    const char* face = c->st.textfont[0] && std::strcmp(c->st.textfont, "default") ? c->st.textfont
                       : c->dev.faces[0][0]                                          ? c->dev.faces[0]
                                                                                     : "Arial";
    if (c->dev.orvexfonts) {  // the stroke font: no font object is made
        gr_stroke_setup(c, c->st.textangle, c->st.texthalign, c->st.textvalign, c->st.textsize);
        return;
    }
    const gr_font_spec f{face, h, c->st.textangle, s->text_rgb, c->st.texthalign, c->st.textvalign};
    ops(c).font(bdata(c), &f);
}

// Stroke-font text goes through the renderer's own move and line records;
// the points drawn make the text's box.
struct stroke_pass {
    graph_device_context* c;    // the context drawn on
    int x0, y0, x1, y1;         // box of the points, device units
    bool any;                   // a point was seen
};

bool stroke_step(void* data, int code)
{
    auto* p = (stroke_pass*)data;
    const gr_record& r = p->c->rec;
    const int x = code == GR_MOVETO ? r.x1 : r.x2, y = code == GR_MOVETO ? r.y1 : r.y2;
    if (!p->any) {
        p->x0 = p->x1 = x;
        p->y0 = p->y1 = y;
        p->any = true;
    }
    p->x0 = std::min(p->x0, x);
    p->x1 = std::max(p->x1, x);
    p->y0 = std::min(p->y0, y);
    p->y1 = std::max(p->y1, y);
    return gr_screen_callback(p->c, code);
}

void draw_stroke_text(graph_device_context* c, int x, int y, const char* text, bool ext, gr_text_box* box)
{
    gr_screen_state* s = c->screen;
    // marked-up text as the output engine renders it, without its styles
    char plain[GR_TEXT_BYTES];
    std::snprintf(plain, sizeof plain, "%s", ext ? gr_markup_plain(text).c_str() : text);
    // the pen in the text colour without dashes while the strokes are drawn
    const uint32_t pen_rgb = s->pen_rgb;
    const gr_dash dash = s->dash;
    const int cx = s->cur_x, cy = s->cur_y;
    gr_record& r = c->rec;
    const int32_t saved[4] = {r.x1, r.y1, r.x2, r.y2};
    s->pen_rgb = s->text_rgb;
    s->dash.count = 0;
    ops(c).pen(bdata(c), s->pen_rgb, s->pen_w);
    stroke_pass pass{c, 0, 0, 0, 0, false};
    gr_stroke_text((int)std::strlen(plain), c, x, y, plain, &pass, stroke_step);
    s->pen_rgb = pen_rgb;
    s->dash = dash;
    ops(c).pen(bdata(c), s->pen_rgb, s->pen_w);
    s->cur_x = cx;
    s->cur_y = cy;
    r.x1 = saved[0];
    r.y1 = saved[1];
    r.x2 = saved[2];
    r.y2 = saved[3];
    if (pass.any) *box = {pass.x0, pass.y0, pass.x1, pass.y1};
    else *box = {x, y, x, y};
}

void draw_text(graph_device_context* c, int x, int y, const char* text, bool ext)
{
    gr_screen_state* s = c->screen;
    gr_text_box boxr{};
    if (c->dev.orvexfonts) draw_stroke_text(c, x, y, text, ext, &boxr);
    else ops(c).text(bdata(c), c, x, y, text, ext, s->text_rgb, &boxr);
    c->rec.text_box[0] = boxr.x0;
    c->rec.text_box[1] = boxr.y0;
    c->rec.text_box[2] = boxr.x1;
    c->rec.text_box[3] = boxr.y1;
    object_add(c, px_x(c, boxr.x0), px_y(c, boxr.y0), px_x(c, boxr.x1), px_y(c, boxr.y1));
}

// The logo under a printed graph: two short rules at the right end of the
// graph's bottom edge and the stroke glyphs 127-130 between them, placed
// with the drawing rectangle moved down by its own height.
void draw_logo(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    const int sl = c->rect_l, st = c->rect_t, sr = c->rect_r, sb = c->rect_b;
    c->rect_t = sb;
    c->rect_b = sb + (sb - st);
    const uint32_t pen_rgb = s->pen_rgb;
    const int pen_w = s->pen_w;
    const gr_dash dash = s->dash;
    s->dash.count = 0;
    if (!c->st.oldpens) {
        int v = c->st.naturally_white == 2 ? 255 : 0, r = v, g = v, b = v;
        gr_colour_mode(g_set.printcolor, c, &r, &g, &b);
        s->pen_rgb = gr_rgb_pack(r, g, b);
        s->pen_w = 1;
        ops(c).pen(bdata(c), s->pen_rgb, s->pen_w);
    }
    const gr_stroke_state saved_font = g_stroke;
    gr_stroke_setup(c, 0, 0, 3, c->st.height * 0.0192 * 72);
    g_stroke.hscale = 1.125;
    static const char glyphs[] = {'\x7F', '\x80', '\x81', '\x80', '\x81', '\x82'};
    const long long X = c->st.xextent, Y = c->st.yextent;
    const long long d = gr_stroke_text_extent(c, glyphs, 6);
    const long long right = (X * 198 / 100 + 1) / 2;
    const long long top = (Y * 2082 / 1000 + 1) / 2, base = (Y * 2026 / 1000 + 1) / 2;
    const long long upper = top - ((top - base) * 24 / 100 + 1) / 2;
    const long long e = ((top - base) * 10 / 100 + 1) / 2;
    raw_line(c, (int)(right - d), (int)upper, (int)right, (int)upper);
    raw_line(c, (int)right, (int)(base - e), (int)(right - d), (int)(base - e));
    gr_record& rec = c->rec;
    const int32_t saved_pts[4] = {rec.x1, rec.y1, rec.x2, rec.y2};
    gr_stroke_text(6, c, (int)(right - d), (int)base, glyphs, c, gr_screen_callback);
    rec.x1 = saved_pts[0];
    rec.y1 = saved_pts[1];
    rec.x2 = saved_pts[2];
    rec.y2 = saved_pts[3];
    g_stroke = saved_font;
    g_stroke.hscale = 29.0 / 57.0;
    c->rect_l = sl;
    c->rect_t = st;
    c->rect_r = sr;
    c->rect_b = sb;
    s->pen_rgb = pen_rgb;
    s->pen_w = pen_w;
    s->dash = dash;
    ops(c).pen(bdata(c), s->pen_rgb, s->pen_w);
}

// End of a graph: the printed page's logo, then the graph is complete.
void end_graph(graph_device_context* c)
{
    if (c->printing && c->dev.prlogo && !c->graph_complete) draw_logo(c);
    gr_screen_end(c);
}

}  // namespace

void gr_screen_set_highlight(graph_device_context* c, int mode)
{
    gr_screen_state* s = screen_of(c);
    if (s) s->highlight = mode >= GR_HIGHLIGHT_NONE && mode <= GR_HIGHLIGHT_HOVER ? mode : GR_HIGHLIGHT_NONE;
}

void gr_screen_begin(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    c->graph_complete = 0;
    int cw, ch;
    if (s->page_set) {  // a metafile page: the rectangle only, no back buffer
        c->rect_l = c->rect_t = 0;
        c->rect_r = s->page_w;
        c->rect_b = s->page_h;
        return;
    }
    if (s->target_set) {
        cw = s->target_w;
        ch = s->target_h;
    } else if (!g_set.graphics || c->kind == 0) {
        c->rect_l = c->rect_t = 0;
        c->rect_r = c->st.xextent;
        c->rect_b = c->st.yextent;
        return;
    } else {
        gr_window_setup(c, true);
        cw = c->place_w;
        ch = c->place_h;
    }
    // a SEM Builder window draws onto a canvas of the size its view laid out
    const bool canvas = !s->target_set && c->kind == 3 && s->canvas_w > 0 && s->canvas_h > 0;
    if (canvas) {
        cw = s->canvas_w;
        ch = s->canvas_h;
    }
    int w = cw, h = ch;
    if (!(s->target_set && s->target_fill) && !c->fill_window && !canvas) {
        const long long wi = (long long)(100 * c->st.width), hi = (long long)(100 * c->st.height);
        if (c->st.width / c->st.height < (double)cw / ch) {
            h = ch;
            w = (int)((1 + 2 * wi * ch / hi) / 2);
        } else {
            w = cw;
            h = (int)((1 + 2 * hi * cw / wi) / 2);
        }
        const double m = c->st.height / c->st.width;
        const double nw = std::sqrt((double)w * w + (double)h * h) / std::sqrt(1 + m * m);
        w = (int)nw;
        h = (int)(nw * m);
        if (s->target_set) {  // an export of a given size keeps it
            w = std::min(w, cw);
            h = std::min(h, ch);
        }
    }
    c->rect_l = c->rect_t = 0;
    c->rect_r = w;
    c->rect_b = h;
    // the picture is the drawing rectangle, for the window as for a picture
    // taken at the window's size: the space the graph leaves in a window of
    // another shape is not part of it
    if (!c->back) c->back = new (std::nothrow) gr_raster;
    if (c->back) gr_raster_init(c->back, w, h, 255, 255, 255);
}

void gr_screen_end(graph_device_context* c)
{
    if (c->graph_complete) return;
    c->graph_complete = 1;
    // the window shows the whole graph once it has been drawn
    if (c->has_window && c->back && c->screen && !c->printing && !c->metafile &&
        !c->screen->page_set && !c->screen->target_set && g_gr_hooks.window_changed)
        g_gr_hooks.window_changed(c, GR_WINDOW_DRAWN);
}

void gr_screen_release(graph_device_context* c)
{
    delete c->screen;
    c->screen = nullptr;
}

namespace {

// Draws one record on the screen renderer; true at the end of the graph.
bool screen_draw_record(graph_device_context* c, gr_screen_state* s, int code)
{
    const gr_record& r = c->rec;
    switch (code) {
    case GR_CODE_START:
        // Every replay starts from the origin, never from where the last
        // one stopped.
        c->ended = 0;
        s->cur_x = s->cur_y = 0;
        return false;
    case GR_CODE_FINISH:
        if (!c->ended) end_graph(c);
        c->ended = 1;
        return false;
    case GR_BEGIN: {
        gr_screen_begin(c);
        s->bg = pen_colour(c, 0, c->st.background);
        ops(c).extents(bdata(c), c->rect_r - c->rect_l, c->rect_b - c->rect_t);
        ops(c).background(bdata(c), c->rect_r - c->rect_l, c->rect_b - c->rect_t, s->bg);
        s->in_path = false;
        s->figures.clear();
        s->cur_x = s->cur_y = 0;
        s->be_x = s->be_y = INT32_MIN;
        s->obj_open = false;
        s->next_obj_id = 0;
        build_pen(c);
        build_brush(c);
        build_font(c);
        return false;
    }
    case GR_END:
        end_graph(c);
        c->ended = 1;
        return true;
    case GR_LINE:
        object_segment_dev(c, r.x1, r.y1, r.x2, r.y2);
        start_line(c, r.x1, r.y1);
        line_to(c, r.x2, r.y2);
        break;
    case GR_LINETO:
        object_segment_dev(c, s->cur_x, s->cur_y, r.x2, r.y2);
        line_to(c, r.x2, r.y2);
        break;
    case GR_RLINETO: {
        const int x = gr_coord_add(s->cur_x, r.x1), y = gr_coord_add(s->cur_y, r.y1);
        object_segment_dev(c, s->cur_x, s->cur_y, x, y);
        line_to(c, x, y);
        break;
    }
    case GR_MOVETO: start_line(c, r.x1, r.y1); break;
    case GR_RMOVETO: start_line(c, gr_coord_add(s->cur_x, r.x1), gr_coord_add(s->cur_y, r.y1)); break;
    case GR_RECTANGLE: rect_record(c, false); break;
    case GR_OVAL: rect_record(c, true); break;
    case GR_POINT: marker(c, r.x1, r.y1, c->st.symbol, c->st.symbolsize); break;
    case GR_CPOINT: marker(c, s->cur_x, s->cur_y, c->st.symbol, c->st.symbolsize); break;
    case GR_SIZEDPOINT: marker(c, r.x1, r.y1, c->st.symbol, r.size); break;
    case GR_TEXT: draw_text(c, r.x1, r.y1, r.text, false); break;
    case GR_EXTTEXT: draw_text(c, r.x1, r.y1, r.text, true); break;
    case GR_CTEXT: draw_text(c, s->cur_x, s->cur_y, r.text, false); break;
    case GR_EXTCTEXT: draw_text(c, s->cur_x, s->cur_y, r.text, true); break;
    case GR_POLYBEGIN: case GR_PATHBEGIN:
        s->in_path = true;
        s->figures.clear();
        break;
    case GR_POLYEND: case GR_PATHEND: {
        s->in_path = false;
        std::vector<const gr_rpoint*> figs;
        std::vector<int> counts;
        for (auto& f : s->figures) {
            object_add_points(c, f.data(), (int)f.size());
            figs.push_back(f.data());
            counts.push_back((int)f.size());
        }
        ops(c).path(bdata(c), figs.data(), counts.data(), (int)figs.size(), code == GR_POLYEND,
                    code == GR_POLYEND);
        s->figures.clear();
        break;
    }
    case GR_BEZIER:
        object_segment_dev(c, r.x1, r.y1, r.x4, r.y4);
        start_line(c, r.x1, r.y1);
        bezier(c, r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
        break;
    case GR_CURVETO: case GR_RCURVETO: {
        const int ox = code == GR_RCURVETO ? s->cur_x : 0, oy = code == GR_RCURVETO ? s->cur_y : 0;
        const int x4 = gr_coord_add(ox, r.x4), y4 = gr_coord_add(oy, r.y4);
        object_segment_dev(c, s->cur_x, s->cur_y, x4, y4);
        bezier(c, s->cur_x, s->cur_y, gr_coord_add(ox, r.x2), gr_coord_add(oy, r.y2), gr_coord_add(ox, r.x3),
               gr_coord_add(oy, r.y3), x4, y4);
        break;
    }
    case GR_PIESLICE: pie(c); break;
    case GR_OBJECTBGN: object_begin(c); break;
    case GR_OBJECTEND: object_end(c); break;
    case GR_POINTCLOUD: case GR_SCATTER: case GR_SCATTERLINE: case GR_SCATTERVALUE:
    case GR_SCATTERLABEL: case GR_SCATTERWEIGHT: case GR_EXTSCATTERVALUE: case GR_EXTSCATTERLABEL:
        gr_serset_draw(c);
        break;
    case GR_STATE:
        if (r.subop == GS_PENCHANGE) build_pen(c);
        else if (r.subop == GS_SHADECHANGE) build_brush(c);
        else if (r.subop == GS_TEXTCHANGE) build_font(c);
        break;
    default: break;
    }
    return false;
}

}  // namespace

bool gr_screen_callback(void* data, int code)
{
    auto* c = (graph_device_context*)data;
    gr_screen_state* s = screen_of(c);
    if (!s) return code == GR_END;
    const bool drawing = g_set.graphics || s->target_set || s->page_set;
    if (!drawing) {
        if (code == GR_END) {
            c->graph_complete = 1;
            return true;
        }
        return false;
    }
    // every drawing record (not the state changes, the start and the end) is
    // offered to the window showing the context for its progressive copy
    if (code > GR_END && code < GR_CODE_START && code != GR_STATE) progress(c);
    // the current point is the renderer's: gdi(xcur), gdi(ycur) and the
    // start of linewitharrow read it from the context
    const bool done = screen_draw_record(c, s, code);
    c->rec.cur_x = s->cur_x;
    c->rec.cur_y = s->cur_y;
    return done;
}

namespace {

// Replays the display list onto another target; the window's drawing
// rectangle is kept and the graph is complete afterwards.
int replay_keeping_rect(graph_device_context* c)
{
    const int sl = c->rect_l, st = c->rect_t, sr = c->rect_r, sb = c->rect_b;
    const int rc = gr_replay(c, nullptr, nullptr);
    c->rect_l = sl;
    c->rect_t = st;
    c->rect_r = sr;
    c->rect_b = sb;
    c->graph_complete = 1;
    return rc;
}

}  // namespace

int gr_render_to_raster(graph_device_context* c, int w, int h, bool fill, gr_raster* out)
{
    gr_screen_state* s = screen_of(c);
    if (!s) return 909;
    gr_raster* saved_back = c->back;
    gr_raster target;
    c->back = &target;
    s->target_set = true;
    s->target_w = w;
    s->target_h = h;
    s->target_fill = fill;
    const int rc = replay_keeping_rect(c);
    s->target_set = false;
    c->back = saved_back;
    if (rc) return rc;
    *out = std::move(target);
    return 0;
}

int gr_render_to_backend(graph_device_context* c, const gr_backend* be, int w, int h)
{
    gr_screen_state* s = screen_of(c);
    if (!s) return 909;
    const gr_backend saved = s->be;
    s->be = *be;
    s->page_set = true;
    s->page_w = w;
    s->page_h = h;
    const int rc = replay_keeping_rect(c);
    s->page_set = false;
    s->be = saved;
    return rc;
}

void gr_render_marker(graph_device_context* c, int x, int y, int symbol, int size)
{
    if (screen_of(c)) marker(c, x, y, symbol, size);
}

void gr_screen_progress(graph_device_context* c)
{
    if (screen_of(c)) progress(c);
}

void gr_render_move(graph_device_context* c, int x, int y)
{
    if (screen_of(c)) start_line(c, x, y);
}

void gr_render_line(graph_device_context* c, int x, int y)
{
    if (!screen_of(c)) return;
    line_to(c, x, y);
    progress(c);
}

void gr_render_text(graph_device_context* c, int x, int y, const char* text, bool ext)
{
    if (screen_of(c)) draw_text(c, x, y, text, ext);
}

int gr_gdi_text_height(graph_device_context* c) { return gr_text_height(c); }

// The pen of the screen, for the serset plots of gr_serset_draw.cpp.
uint32_t gr_screen_pen_rgb(graph_device_context* c) { return c->screen ? c->screen->pen_rgb : 0; }
int gr_screen_pen_width(graph_device_context* c) { return c->screen ? c->screen->pen_w : 1; }
int gr_screen_brush(graph_device_context* c, uint32_t* rgb)
{
    *rgb = c->screen ? c->screen->brush.rgb : 0;
    return c->screen ? c->screen->brush.kind : GR_BRUSH_HOLLOW;
}

graph_device_context* gr_gph_context(int fd)
{
    auto* c = new (std::nothrow) graph_device_context();
    if (!c) return nullptr;
    gr_context_init(c);
    c->kind = 0;
    c->list.stream = 1;
    c->list.fd = fd;
    c->default_callback = gr_screen_callback;
    if (gr_list_attach(&c->list)) {
        delete c;
        return nullptr;
    }
    // the file's own size, for the pages sized before the replay
    gr_read_graph_size(c);
    c->graph_complete = 1;
    return c;
}

void gr_gph_context_free(graph_device_context* c)
{
    gr_screen_release(c);
    delete c->back;
    c->list.fd = -1;  // the descriptor belongs to the caller
    c->list.file_open = 0;
    delete c;
}

void gr_screen_set_canvas(graph_device_context* c, int w, int h)
{
    gr_screen_state* s = screen_of(c);
    if (!s) return;
    s->canvas_w = std::max(0, w);
    s->canvas_h = std::max(0, h);
}

int gr_screen_draw_object(graph_device_context* c, int32_t offset, const gr_draw_state* state,
                          int mode, gr_raster* into, int dx, int dy)
{
    gr_screen_state* s = screen_of(c);
    if (!s) return 909;
    gr_display_list& l = c->list;
    // a list still being written, one that failed, or an outside file is not
    // read back in pieces
    if (l.mode == GL_MODE_UNAVAILABLE || l.stream || (l.mode == GL_MODE_RECORD && !c->graph_complete))
        return -1;
    gr_raster* saved_back = c->back;
    const int sl = c->rect_l, st = c->rect_t, sr = c->rect_r, sb = c->rect_b;
    const gr_draw_state saved_state = c->st;
    const gr_record saved_rec = c->rec;
    const int saved_highlight = s->highlight;
    const gr_device_callback saved_cb = c->callback;
    void* const saved_data = c->callback_data;
    c->back = into;
    c->rect_l = sl - dx;
    c->rect_r = sr - dx;
    c->rect_t = st - dy;
    c->rect_b = sb - dy;
    c->st = *state;
    c->st.call_device = 1;
    c->callback = c->default_callback;
    c->callback_data = c->default_data;
    c->rec.begun = 1;
    gr_screen_set_highlight(c, mode);
    s->alone = true;
    s->in_path = false;
    s->figures.clear();
    s->be_x = s->be_y = INT32_MIN;
    build_pen(c);
    build_brush(c);
    build_font(c);
    int rc = gr_list_seek(&l, 0, offset) < 0 ? -1 : 0;
    while (rc == 0) {
        const int op = gr_list_read_byte(&l);
        if (l.status != GL_OK) break;
        if (gr_decode_record(op, &l, c) != 0 || op == GR_OBJECTEND || l.status != GL_OK) break;
    }
    s->alone = false;
    s->in_path = false;
    s->figures.clear();
    gr_screen_set_highlight(c, saved_highlight);
    c->back = saved_back;
    c->rect_l = sl;
    c->rect_t = st;
    c->rect_r = sr;
    c->rect_b = sb;
    c->st = saved_state;
    c->rec = saved_rec;
    c->callback = saved_cb;
    c->callback_data = saved_data;
    return rc;
}

int gr_screen_object_bezier(graph_device_context* c, const gr_sem_object* obj, int32_t px[8])
{
    gr_display_list& l = c->list;
    if (l.mode == GL_MODE_UNAVAILABLE || l.stream || (l.mode == GL_MODE_RECORD && !c->graph_complete))
        return -1;
    const gr_draw_state saved_state = c->st;
    const gr_record saved_rec = c->rec;
    c->st = obj->state;
    c->st.call_device = 0;  // read, do not draw
    c->rec.begun = 1;
    int found = -1;
    if (gr_list_seek(&l, 0, obj->offset) == 0) {
        for (;;) {
            const int op = gr_list_read_byte(&l);
            if (l.status != GL_OK) break;
            if (gr_decode_record(op, &l, c) != 0 || l.status != GL_OK || op == GR_OBJECTEND) break;
            if (op == GR_BEZIER) {
                const gr_record& r = c->rec;
                const int32_t dev[8] = {r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4};
                for (int i = 0; i < 4; i++) {
                    px[2 * i] = gr_device_to_window_x(c, dev[2 * i]);
                    px[2 * i + 1] = gr_device_to_window_y(c, dev[2 * i + 1]);
                }
                found = 0;
                break;
            }
        }
    }
    c->st = saved_state;
    c->rec = saved_rec;
    return found;
}
