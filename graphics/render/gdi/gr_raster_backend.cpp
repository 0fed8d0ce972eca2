// The raster back end of the renderer: the primitives drawn into an RGB
// raster with the aliased pixel rules of the back buffer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/render/gdi/gr_backend.h"
#include "graphics/render/gdi/gr_screen.h"
#include "kernel/base/poll.h"

namespace {

// Vertices of the polygon an ellipse is drawn as: two a pixel of its radii,
// at most this many (enough that a side of any ellipse of a printable size
// stays within a fraction of a pixel of the curve).
constexpr int ELLIPSE_VERTICES_MAX = 4096;

gr_raster_dc* dc_of(void* d) { return (gr_raster_dc*)d; }

// v within lo..hi (lo when v is not a number).
double held(double v, double lo, double hi) { return !(v > lo) ? lo : v > hi ? hi : v; }

// The pixel holding coordinate v; coordinates far off the picture are held
// within int (a line there is cut to the picture by gr_raster_line).
int pixel_of(double v)
{
    constexpr double FAR = 1 << 30;
    return (int)std::floor(held(v, -FAR, FAR));
}
gr_raster* target_of(void* d) { return *dc_of(d)->target; }

void rb_extents(void*, int, int) {}

void rb_background(void* d, int, int, uint32_t rgb)
{
    gr_raster* r = target_of(d);
    if (r) gr_raster_fill_rect(r, 0, 0, r->w, r->h, rgb);
}

void rb_pen(void* d, uint32_t rgb, int width)
{
    dc_of(d)->pen_rgb = rgb;
    dc_of(d)->pen_w = width;
}

void rb_brush(void* d, const gr_brush_spec* b) { dc_of(d)->brush = *b; }

void rb_font(void*, const gr_font_spec*) {}

void rb_move_to(void* d, int x, int y)
{
    dc_of(d)->cur_x = x;
    dc_of(d)->cur_y = y;
}

void rb_line_to(void* d, int x, int y)
{
    gr_raster_dc* dc = dc_of(d);
    if (gr_raster* r = target_of(d)) gr_raster_line(r, dc->cur_x, dc->cur_y, x, y, dc->pen_w, dc->pen_rgb);
    dc->cur_x = x;
    dc->cur_y = y;
}

void rb_pixel(void* d, int x, int y, uint32_t rgb)
{
    if (gr_raster* r = target_of(d)) gr_raster_set(r, x, y, rgb);
}

void fill(void* d, const gr_rpoint* pts, int n)
{
    gr_raster_dc* dc = dc_of(d);
    gr_raster* r = target_of(d);
    const int k = dc->brush.kind;
    if (!r || k == GR_BRUSH_HOLLOW || k == GR_BRUSH_NONE) return;
    const unsigned char* pattern = k >= 0 && k <= 8 ? gr_shade_patterns[k] : nullptr;
    gr_raster_fill_polygon(r, pts, n, dc->brush.rgb, pattern, dc->brush.bg);
}

void stroke(void* d, const gr_rpoint* pts, int n, bool closed)
{
    gr_raster_dc* dc = dc_of(d);
    gr_raster* r = target_of(d);
    if (!r || n < 2) return;
    // a wide pen over many sides is slow: Break stops it between sides
    for (int i = 0; i + 1 < n + (closed ? 1 : 0); i++) {
        if (dc->pen_w > 1 && poll_step()) return;
        const gr_rpoint& a = pts[i];
        const gr_rpoint& b = pts[(i + 1) % n];
        gr_raster_line(r, pixel_of(a.x), pixel_of(a.y), pixel_of(b.x), pixel_of(b.y), dc->pen_w,
                       dc->pen_rgb);
    }
}

void rb_polygon(void* d, const gr_rpoint* pts, int n, bool f, bool s)
{
    if (f) fill(d, pts, n);
    if (s) stroke(d, pts, n, true);
}

void rb_path(void* d, const gr_rpoint* const* figs, const int* counts, int nfig, bool f, bool closed)
{
    if (f) {
        std::vector<gr_rpoint> all;  // one even-odd region of every figure
        for (int i = 0; i < nfig; i++) {
            if (counts[i] < 2) continue;
            all.insert(all.end(), figs[i], figs[i] + counts[i]);
            all.push_back(figs[i][0]);
        }
        if (nfig == 1 && !all.empty()) all.pop_back();
        fill(d, all.data(), (int)all.size());
    }
    for (int i = 0; i < nfig; i++) stroke(d, figs[i], counts[i], closed);
}

void rb_rectangle(void* d, int l, int t, int r, int b)
{
    const gr_rpoint pts[4] = {{(double)l, (double)t}, {(double)r, (double)t}, {(double)r, (double)b},
                              {(double)l, (double)b}};
    fill(d, pts, 4);
    gr_raster_dc* dc = dc_of(d);
    if (gr_raster* ra = target_of(d)) {
        gr_raster_line(ra, l, t, r - 1, t, dc->pen_w, dc->pen_rgb);
        gr_raster_line(ra, r - 1, t, r - 1, b - 1, dc->pen_w, dc->pen_rgb);
        gr_raster_line(ra, r - 1, b - 1, l, b - 1, dc->pen_w, dc->pen_rgb);
        gr_raster_line(ra, l, b - 1, l, t, dc->pen_w, dc->pen_rgb);
    }
}

// The ellipse as a polygon of enough vertices for its size.
void rb_ellipse(void* d, int l, int t, int r, int b)
{
    std::vector<gr_rpoint> pts;
    const double cx = ((double)l + r) / 2 + 0.5, cy = ((double)t + b) / 2 + 0.5;
    const double rx = ((double)r - l) / 2, ry = ((double)b - t) / 2;
    const int n = (int)held((rx + ry) * 2, 16, ELLIPSE_VERTICES_MAX);
    for (int i = 0; i < n; i++) {
        const double a = 2 * M_PI * i / n;
        pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    fill(d, pts.data(), (int)pts.size());
    stroke(d, pts.data(), (int)pts.size(), true);
}

void rb_pie(void* d, int cx, int cy, int rad, double a1, double span)
{
    std::vector<gr_rpoint> pts;
    pts.push_back({cx + 0.5, cy + 0.5});
    const int n = (int)held(span / 3, 8, ELLIPSE_VERTICES_MAX);
    for (int i = 0; i <= n; i++) {
        const double a = (a1 + span * i / n) * M_PI / 180;
        pts.push_back({cx + 0.5 + rad * std::cos(a), cy + 0.5 - rad * std::sin(a)});
    }
    fill(d, pts.data(), (int)pts.size());
    stroke(d, pts.data(), (int)pts.size(), true);
}

void rb_text(void* d, graph_device_context* c, int x, int y, const char* text, bool ext, uint32_t rgb,
             gr_text_box* box)
{
    gr_text_draw(c, target_of(d), x, y, text, ext, rgb, box, dc_of(d)->text_bk);
}

}  // namespace

const gr_backend_ops gr_raster_backend_ops = {
    rb_extents, rb_background, rb_pen,     rb_brush,     rb_font,    rb_move_to,
    rb_line_to, rb_pixel,      rb_polygon, rb_path,      rb_rectangle, rb_ellipse,
    rb_pie,     rb_text,       nullptr};
