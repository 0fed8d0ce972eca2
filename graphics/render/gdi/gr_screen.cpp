// The screen renderer over the raster back buffer.
#include "graphics/render/gdi/gr_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_serset_draw.h"
#include "graphics/render/gdi/gr_text.h"
#include "graphics/render/gdi/gr_windows.h"
#include "kernel/system/settings.h"

const unsigned char gr_shade_patterns[9][8] = {
    {0x7F, 0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF}, {0x7F, 0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF},
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF}, {0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE},
    {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F}, {0xBE, 0xDD, 0xEB, 0xF7, 0xEB, 0xDD, 0xBE, 0x7F},
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0xAA, 0xDD, 0xAA, 0x77, 0xAA, 0xDD, 0xAA, 0x77}};

enum { BRUSH_NONE = -2, BRUSH_SOLID = -1, BRUSH_HOLLOW = 99 };

struct gr_screen_state {
    uint32_t pen_rgb = 0;        // pen colour
    int pen_w = 1;               // pen width, pixels
    gr_dash dash{};              // dash pattern of the pen
    uint32_t fill_rgb = 0;       // fill colour
    int brush = BRUSH_HOLLOW;    // BRUSH_SOLID, a pattern 0-8, BRUSH_HOLLOW
    uint32_t bg = 0xFFFFFF;      // background colour
    uint32_t text_rgb = 0;       // text colour
    int cur_x = 0, cur_y = 0;    // current position, device units
    bool in_path = false;        // collecting a polygon or a path
    std::vector<std::vector<gr_rpoint>> figures;  // figures of the open path
    gr_dash_state dstate{};      // the dashed-line walker
    // an export target instead of the window
    bool target_set = false;     // render into a given size
    int target_w = 0, target_h = 0;
    bool target_fill = false;    // fill the whole target
};

namespace {

gr_screen_state* screen_of(graph_device_context* c)
{
    if (!c->screen) c->screen = new (std::nothrow) gr_screen_state;
    return c->screen;
}

int px_x(graph_device_context* c, int x) { return gr_device_to_window_x(c, x); }
int px_y(graph_device_context* c, int y) { return gr_device_to_window_y(c, y); }

// The pen colour of a pen number and a colour (the old-graph pens when set).
uint32_t pen_colour(graph_device_context* c, int pen, gr_rgb col)
{
    if (c->st.oldpens && pen >= 0 && pen < 10) col = c->dev.pens[pen];
    int r = col.r, g = col.g, b = col.b;
    if (c->printing) gr_colour_mode(g_set.printcolor, c, &r, &g, &b);
    return gr_rgb_pack(r, g, b);
}

double pen_width(graph_device_context* c, int pen, double width)
{
    if (c->st.oldpens && pen >= 0 && pen < 10) return c->dev.thickness[pen];
    const double W = c->rect_r - c->rect_l;
    const double X = c->st.xextent ? c->st.xextent : 1;
    return width * (W - 1) / X;
}

void raw_line(graph_device_context* c, int x1, int y1, int x2, int y2)
{
    gr_screen_state* s = c->screen;
    if (!c->back) return;
    gr_raster_line(c->back, px_x(c, x1), px_y(c, y1), px_x(c, x2), px_y(c, y2), s->pen_w, s->pen_rgb);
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
    if (s->dash.count > 0) {
        const int e = larger_extent(c);
        gr_dash_setup(&s->dstate, e, &s->dash, 0, e);
        s->dstate.move = dash_move_cb;
        s->dstate.draw = dash_draw_cb;
        s->dstate.line = dash_line_cb;
        s->dstate.data = c;
        gr_dashed_line_to(&s->dstate, y, x);
    }
}

void line_to(graph_device_context* c, int x, int y)
{
    gr_screen_state* s = c->screen;
    if (s->in_path) {
        if (s->figures.empty()) s->figures.emplace_back();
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

const unsigned char* brush_pattern(const gr_screen_state* s)
{
    return s->brush >= 0 && s->brush <= 8 ? gr_shade_patterns[s->brush] : nullptr;
}

void fill_poly(graph_device_context* c, const std::vector<gr_rpoint>& pts)
{
    gr_screen_state* s = c->screen;
    if (!c->back || s->brush == BRUSH_HOLLOW || s->brush == BRUSH_NONE) return;
    gr_raster_fill_polygon(c->back, pts.data(), (int)pts.size(), s->fill_rgb, brush_pattern(s), s->bg);
}

void stroke_poly(graph_device_context* c, const std::vector<gr_rpoint>& pts, bool closed)
{
    gr_screen_state* s = c->screen;
    if (!c->back || pts.size() < 2) return;
    const size_t n = pts.size();
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); i++) {
        const gr_rpoint& a = pts[i];
        const gr_rpoint& b = pts[(i + 1) % n];
        gr_raster_line(c->back, (int)std::floor(a.x), (int)std::floor(a.y), (int)std::floor(b.x),
                       (int)std::floor(b.y), s->pen_w, s->pen_rgb);
    }
}

// A filled and outlined pixel box [l, r] x [t, b].
void box(graph_device_context* c, int l, int t, int r, int b, bool ellipse)
{
    std::vector<gr_rpoint> pts;
    if (ellipse) {
        const double cx = (l + r) / 2.0 + 0.5, cy = (t + b) / 2.0 + 0.5;
        const double rx = (r - l) / 2.0, ry = (b - t) / 2.0;
        const int n = std::max(16, (int)(rx + ry) * 2);
        for (int i = 0; i < n; i++) {
            const double a = 2 * M_PI * i / n;
            pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
    } else {
        pts = {{(double)l, (double)t}, {(double)r, (double)t}, {(double)r, (double)b}, {(double)l, (double)b}};
    }
    fill_poly(c, pts);
    if (!ellipse) {
        gr_screen_state* s = c->screen;
        if (c->back) {
            gr_raster_line(c->back, l, t, r - 1, t, s->pen_w, s->pen_rgb);
            gr_raster_line(c->back, r - 1, t, r - 1, b - 1, s->pen_w, s->pen_rgb);
            gr_raster_line(c->back, r - 1, b - 1, l, b - 1, s->pen_w, s->pen_rgb);
            gr_raster_line(c->back, l, b - 1, l, t, s->pen_w, s->pen_rgb);
        }
    } else {
        stroke_poly(c, pts, true);
    }
}

void rect_record(graph_device_context* c, bool ellipse)
{
    const gr_record& r = c->rec;
    int l = px_x(c, std::min(r.x1, r.x2)), rr = px_x(c, std::max(r.x1, r.x2));
    int t = px_y(c, std::max(r.y1, r.y2)), b = px_y(c, std::min(r.y1, r.y2));
    if (rr == l) rr = l + 1;
    if (b == t) t = b - 1;
    box(c, l, t, rr, b, ellipse);
}

int scaled(int z, int pct) { return (z * pct * 2 / 100 + 1) / 2; }
int dround(double v) { return (int)std::floor(v + 0.5); }

void marker(graph_device_context* c, int x, int y, int sym, int z)
{
    gr_screen_state* s = c->screen;
    if (!c->back || sym > 18) return;
    if (sym >= 4 && sym <= 7) z = z * 2 / 3;
    if (sym >= 1 && sym <= 7) z = scaled(z, c->dev.symmag_all);
    if (sym == 8) z = dround(z * M_SQRT2);
    const int W = c->rect_r - c->rect_l, X = c->st.xextent ? c->st.xextent : 1;
    const int r = (int)(((long long)z * (W - 1) * 2 / X + 1) / 2);
    const int px = px_x(c, x), py = px_y(c, y);
    const uint32_t saved_fill = s->fill_rgb;
    const int saved_brush = s->brush;
    s->fill_rgb = s->pen_rgb;
    s->brush = BRUSH_SOLID;
    if (r < 1 || sym == 0) {
        gr_raster_set(c->back, px, py, s->pen_rgb);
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
            fill_poly(c, pts);
            break;
        case 5: case 8: case 12:
            pts = {{px + 0.5, (double)t}, {(double)l, py + 0.5}, {px + 0.5, (double)b}, {(double)rr, py + 0.5}};
            fill_poly(c, pts);
            break;
        case 3:
            pts = {{px + 0.5, (double)t}, {(double)l, (double)b}, {(double)rr, (double)b}};
            fill_poly(c, pts);
            break;
        case 9: case 15: {
            const int up = sym == 15 ? z : (8 * z / 3 + 1) / 2;
            const int down = sym == 15 ? z / 2 : (4 * z / 3 + 1) / 2;
            const int half = sym == 15 ? dround(std::sqrt(3.0) * z / 2) : dround(2 * z / std::sqrt(3.0));
            pts = {{(double)px_x(c, x), (double)px_y(c, y + up)},
                   {(double)px_x(c, x - half), (double)px_y(c, y - down)},
                   {(double)px_x(c, x + half), (double)px_y(c, y - down)}};
            fill_poly(c, pts);
            break;
        }
        case 6: case 10: case 16:
            gr_raster_line(c->back, px, t, px, b + 1, s->pen_w, s->pen_rgb);
            gr_raster_line(c->back, l, py, rr + 1, py, s->pen_w, s->pen_rgb);
            break;
        case 7: case 11: case 17: case 18:
            gr_raster_line(c->back, l, t, rr + 1, b + 1, s->pen_w, s->pen_rgb);
            gr_raster_line(c->back, l, b, rr + 1, t - 1, s->pen_w, s->pen_rgb);
            break;
        default: break;
        }
    }
    s->fill_rgb = saved_fill;
    s->brush = saved_brush;
}

void bezier(graph_device_context* c, double x1, double y1, double x2, double y2, double x3,
            double y3, double x4, double y4)
{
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
    std::vector<gr_rpoint> pts;
    if (std::fabs(span) >= 360) {
        box(c, cx - rad, cy - rad, cx + rad, cy + rad, true);
        return;
    }
    if (std::fabs(span) < 1 && dround(rad * std::cos(r.angle1 * M_PI / 180)) ==
                                   dround(rad * std::cos(r.angle2 * M_PI / 180)) &&
        dround(rad * std::sin(r.angle1 * M_PI / 180)) == dround(rad * std::sin(r.angle2 * M_PI / 180)))
        return;
    while (span < 0) span += 360;
    pts.push_back({cx + 0.5, cy + 0.5});
    const int n = std::max(8, (int)(span / 3));
    for (int i = 0; i <= n; i++) {
        const double a = (r.angle1 + span * i / n) * M_PI / 180;
        pts.push_back({cx + 0.5 + rad * std::cos(a), cy + 0.5 - rad * std::sin(a)});
    }
    fill_poly(c, pts);
    stroke_poly(c, pts, true);
}

void build_pen(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    s->pen_rgb = pen_colour(c, c->st.pen, c->st.linergb);
    s->pen_w = std::max(1, dround(pen_width(c, c->st.pen, c->st.linewidth)));
    s->dash = c->st.linedash;
}

void build_brush(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    const uint32_t col = pen_colour(c, c->st.pen, c->st.shadergb);
    const double lev = c->st.shadelevel < 0 ? 100 : c->st.shadelevel;
    int ch[3] = {(int)(col >> 16) & 0xFF, (int)(col >> 8) & 0xFF, (int)col & 0xFF};
    const int pat = c->st.shadepattern;
    for (int& v : ch) v = dround(v * lev / 100);
    s->fill_rgb = gr_rgb_pack(ch[0], ch[1], ch[2]);
    if (pat <= 8) {
        if (c->printing) {
            int pc[3] = {(int)(col >> 16) & 0xFF, (int)(col >> 8) & 0xFF, (int)col & 0xFF};
            for (int& v : pc) v = dround(255 - (0.1 * pat + 0.1) * (255 - v) * lev / 100);
            s->fill_rgb = gr_rgb_pack(pc[0], pc[1], pc[2]);
            s->brush = BRUSH_SOLID;
        } else {
            s->brush = pat;
        }
    } else if (pat == 9) {
        s->brush = BRUSH_SOLID;
    } else if (pat == 99) {
        s->brush = BRUSH_HOLLOW;
    } else if (pat == 100) {
        s->brush = BRUSH_SOLID;
        s->fill_rgb = s->bg;
    }
}

void draw_text(graph_device_context* c, int x, int y, const char* text, bool ext)
{
    gr_screen_state* s = c->screen;
    gr_text_box boxr{};
    gr_text_draw(c, c->back, x, y, text, ext, s->text_rgb, &boxr);
    c->rec.text_box[0] = boxr.x0;
    c->rec.text_box[1] = boxr.y0;
    c->rec.text_box[2] = boxr.x1;
    c->rec.text_box[3] = boxr.y1;
}

}  // namespace

void gr_screen_begin(graph_device_context* c)
{
    gr_screen_state* s = c->screen;
    c->graph_complete = 0;
    int cw, ch;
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
    int w = cw, h = ch;
    if (!(s->target_set && s->target_fill) && !c->fill_window) {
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
    if (!c->back) c->back = new (std::nothrow) gr_raster;
    if (c->back) gr_raster_init(c->back, s->target_set ? cw : w, s->target_set ? ch : h, 255, 255, 255);
}

void gr_screen_end(graph_device_context* c)
{
    if (c->graph_complete) return;
    c->graph_complete = 1;
}

void gr_screen_release(graph_device_context* c)
{
    delete c->screen;
    c->screen = nullptr;
}

bool gr_screen_callback(void* data, int code)
{
    auto* c = (graph_device_context*)data;
    gr_screen_state* s = screen_of(c);
    if (!s) return code == GR_END;
    const gr_record& r = c->rec;
    const bool drawing = g_set.graphics || s->target_set;
    if (!drawing) {
        if (code == GR_END) {
            c->graph_complete = 1;
            return true;
        }
        return false;
    }
    switch (code) {
    case GR_CODE_START: c->ended = 0; return false;
    case GR_CODE_FINISH:
        if (!c->ended) gr_screen_end(c);
        c->ended = 1;
        return false;
    case GR_BEGIN: {
        gr_screen_begin(c);
        s->bg = pen_colour(c, 0, c->st.background);
        if (c->back) {
            const int w = c->back->w, h = c->back->h;
            gr_raster_fill_rect(c->back, 0, 0, w, h, s->bg);
        }
        s->in_path = false;
        s->figures.clear();
        build_pen(c);
        build_brush(c);
        s->text_rgb = pen_colour(c, c->st.pen, c->st.textrgb);
        return false;
    }
    case GR_END:
        gr_screen_end(c);
        c->ended = 1;
        return true;
    case GR_LINE:
        start_line(c, r.x1, r.y1);
        line_to(c, r.x2, r.y2);
        break;
    case GR_LINETO: line_to(c, r.x2, r.y2); break;
    case GR_RLINETO: line_to(c, s->cur_x + r.x1, s->cur_y + r.y1); break;
    case GR_MOVETO: start_line(c, r.x1, r.y1); break;
    case GR_RMOVETO: start_line(c, s->cur_x + r.x1, s->cur_y + r.y1); break;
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
        if (code == GR_POLYEND) {
            std::vector<gr_rpoint> all;  // one even-odd region of every figure
            for (auto& f : s->figures) {
                if (f.size() < 2) continue;
                all.insert(all.end(), f.begin(), f.end());
                all.push_back(f.front());
            }
            if (s->figures.size() == 1) all.pop_back();
            fill_poly(c, all);
        }
        for (auto& f : s->figures) stroke_poly(c, f, code == GR_POLYEND);
        s->figures.clear();
        break;
    }
    case GR_BEZIER:
        start_line(c, r.x1, r.y1);
        bezier(c, r.x1, r.y1, r.x2, r.y2, r.x3, r.y3, r.x4, r.y4);
        break;
    case GR_CURVETO: case GR_RCURVETO: {
        const int ox = code == GR_RCURVETO ? s->cur_x : 0, oy = code == GR_RCURVETO ? s->cur_y : 0;
        bezier(c, s->cur_x, s->cur_y, r.x2 + ox, r.y2 + oy, r.x3 + ox, r.y3 + oy, r.x4 + ox, r.y4 + oy);
        break;
    }
    case GR_PIESLICE: pie(c); break;
    case GR_POINTCLOUD: case GR_SCATTER: case GR_SCATTERLINE: case GR_SCATTERVALUE:
    case GR_SCATTERLABEL: case GR_SCATTERWEIGHT: case GR_EXTSCATTERVALUE: case GR_EXTSCATTERLABEL:
        gr_serset_draw(c);
        break;
    case GR_STATE:
        if (r.subop == GS_PENCHANGE) build_pen(c);
        else if (r.subop == GS_SHADECHANGE) build_brush(c);
        else if (r.subop == GS_TEXTCHANGE) s->text_rgb = pen_colour(c, c->st.pen, c->st.textrgb);
        break;
    default: break;
    }
    return false;
}

int gr_render_to_raster(graph_device_context* c, int w, int h, bool fill, gr_raster* out)
{
    gr_screen_state* s = screen_of(c);
    if (!s) return 909;
    gr_raster* saved_back = c->back;
    const int sl = c->rect_l, st = c->rect_t, sr = c->rect_r, sb = c->rect_b;
    gr_raster target;
    c->back = &target;
    s->target_set = true;
    s->target_w = w;
    s->target_h = h;
    s->target_fill = fill;
    const int rc = gr_replay(c, nullptr, nullptr);
    s->target_set = false;
    c->back = saved_back;
    c->rect_l = sl;
    c->rect_t = st;
    c->rect_r = sr;
    c->rect_b = sb;
    c->graph_complete = 1;
    if (rc) return rc;
    *out = std::move(target);
    return 0;
}

int gr_gdi_text_height(graph_device_context* c) { return gr_text_height(c); }

// The screen's own operations for the serset plots of gr_serset_draw.cpp.
void gr_screen_marker(graph_device_context* c, int x, int y, int size)
{
    marker(c, x, y, c->st.symbol, size);
}
void gr_screen_moveto(graph_device_context* c, int x, int y) { start_line(c, x, y); }
void gr_screen_lineto(graph_device_context* c, int x, int y) { line_to(c, x, y); }
void gr_screen_text(graph_device_context* c, int x, int y, const char* text, bool ext)
{
    draw_text(c, x, y, text, ext);
}
uint32_t gr_screen_pen_rgb(graph_device_context* c) { return c->screen ? c->screen->pen_rgb : 0; }
int gr_screen_pen_width(graph_device_context* c) { return c->screen ? c->screen->pen_w : 1; }
