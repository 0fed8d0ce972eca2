// The RGB raster's drawing operations.
#include "graphics/render/gdi/gr_raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Creates a raster and draws rectangles, discs, lines and polygons into it without antialiasing.
// Shapes are clipped to the picture first, then written pixel by pixel through gr_raster_set,
// which checks bounds again. Wide lines are built from the polygon and disc fills, which paint a
// pixel when its centre, at +0.5, lies inside the shape. Negative sizes become 0, giving an empty
// raster on which drawing has no effect.
void gr_raster_init(gr_raster* r, int w, int h, int red, int green, int blue)
{
    r->w = w < 0 ? 0 : w;
    r->h = h < 0 ? 0 : h;
    r->px.assign((size_t)r->w * r->h * 3, 0);
    const unsigned char c[3] = {(unsigned char)red, (unsigned char)green, (unsigned char)blue};
    for (size_t i = 0; i < r->px.size(); i += 3) {
        r->px[i] = c[0];
        r->px[i + 1] = c[1];
        r->px[i + 2] = c[2];
    }
}

void gr_raster_set(gr_raster* r, int x, int y, uint32_t rgb)
{
    // The line walk relies on this test, since it may step through points outside the picture.
    if (x < 0 || y < 0 || x >= r->w || y >= r->h) return;
    unsigned char* p = &r->px[((size_t)y * r->w + x) * 3];
    p[0] = (unsigned char)(rgb >> 16);
    p[1] = (unsigned char)(rgb >> 8);
    p[2] = (unsigned char)rgb;
}

uint32_t gr_raster_get(const gr_raster* r, int x, int y)
{
    // Outside the picture the result is 0, which a caller cannot tell from a black pixel.
    if (x < 0 || y < 0 || x >= r->w || y >= r->h) return 0;
    const unsigned char* p = &r->px[((size_t)y * r->w + x) * 3];
    return gr_rgb_pack(p[0], p[1], p[2]);
}

void gr_raster_fill_rect(gr_raster* r, int x1, int y1, int x2, int y2, uint32_t rgb)
{
    // After clamping, an inverted or wholly outside rectangle leaves an empty range, so nothing is
    // drawn.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, r->w);
    y2 = std::min(y2, r->h);
    for (int y = y1; y < y2; y++)
        for (int x = x1; x < x2; x++) gr_raster_set(r, x, y, rgb);
}

void gr_raster_fill_disc(gr_raster* r, double cx, double cy, double diameter, uint32_t rgb)
{
    const double rad = diameter / 2;
    // The comparisons are written negated so that a radius or cy that is not a number also returns
    // here, before any conversion to int.
    if (!(rad > 0) || !(cy + rad >= 0 && cy - rad < r->h)) return;
    const int y0 = (int)std::max(0.0, std::floor(cy - rad));
    const int y1 = (int)std::min(r->h - 1.0, std::ceil(cy + rad));
    for (int y = y0; y <= y1; y++) {
        const double dy = y + 0.5 - cy;
        const double q = rad * rad - dy * dy;
        if (q < 0) continue;
        const double half = std::sqrt(q);
        // First and last pixel whose centre is within the chord. With cx = cy = 5 and diameter 4,
        // row 4 has half = 1.94, so fa = 3 and fb = 6.
        const double fa = std::ceil(cx - half - 0.5), fb = std::floor(cx + half - 0.5);
        if (!(fb >= 0 && fa < r->w)) continue;
        const int xa = (int)std::max(0.0, fa), xb = (int)std::min(r->w - 1.0, fb);
        for (int x = xa; x <= xb; x++) gr_raster_set(r, x, y, rgb);
    }
}

void gr_raster_line(gr_raster* r, int x1, int y1, int x2, int y2, int width, uint32_t rgb)
{
    if (width <= 1) {
        // A line reaching far outside the picture is first cut to a margin
        // around it, so the walk below takes at most a few picture-widths of
        // steps (and its error terms stay within int); lines of ordinary
        // length are walked exactly as given.
        const long long span = 4LL * (r->w + r->h) + 16;
        // Differences are taken in 64 bits because two int coordinates can lie further apart than
        // int holds. For a 100 x 50 picture span is 616, and the cut box extends 154 pixels beyond
        // each side.
        if (std::llabs((long long)x2 - x1) > span || std::llabs((long long)y2 - y1) > span) {
            const double lo_x = -span / 4.0, hi_x = r->w + span / 4.0;
            const double lo_y = -span / 4.0, hi_y = r->h + span / 4.0;
            const double fx = x1, fy = y1, ddx = (double)x2 - x1, ddy = (double)y2 - y1;
            double t0 = 0, t1 = 1;
            // Parametric clipping against left, right, top and bottom: negative p enters the box
            // and raises t0, positive p leaves it and lowers t1. With that picture, a horizontal
            // line from x = 0 to 10000 gets t1 = 254 / 10000 and ends at x = 254.
            const double p[4] = {-ddx, ddx, -ddy, ddy};
            const double q[4] = {fx - lo_x, hi_x - fx, fy - lo_y, hi_y - fy};
            for (int i = 0; i < 4; i++) {
                // The line is parallel to this side: it is either wholly outside or not limited by
                // it, and dividing by p must be avoided.
                if (p[i] == 0) {
                    if (q[i] < 0) return;
                    continue;
                }
                const double t = q[i] / p[i];
                if (p[i] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
            }
            if (t0 > t1) return;
            const int nx1 = (int)std::lround(fx + t0 * ddx), ny1 = (int)std::lround(fy + t0 * ddy);
            const int nx2 = (int)std::lround(fx + t1 * ddx), ny2 = (int)std::lround(fy + t1 * ddy);
            x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
        }
        // Bresenham, last pixel left out
        int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
        int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
        int err = dx + dy;
        int x = x1, y = y1;
        // Leaving out the end lets joined segments draw their common point once; a line of zero
        // length draws nothing. From (0,0) to (4,2) the pixels are (0,0), (1,1), (2,1) and (3,2).
        while (!(x == x2 && y == y2)) {
            gr_raster_set(r, x, y, rgb);
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return;
    }
    // A wide line: the stroke as a polygon with round caps, drawn only when
    // it can reach the picture.
    width = std::min(width, (int)GR_PEN_MAX_PIXELS);
    const int reach = width / 2 + 1;
    if (std::max(x1, x2) < -reach || std::min(x1, x2) >= r->w + reach ||
        std::max(y1, y2) < -reach || std::min(y1, y2) >= r->h + reach)
        return;
    const double len = std::hypot((double)x2 - x1, (double)y2 - y1);
    const double hw = width / 2.0;
    // A zero length has no direction to divide by, so the body is skipped and the two caps draw a
    // dot.
    if (len > 0) {
        // The normal scaled to half the width. A line from (0,0) to (10,0) of width 4 gives ny =
        // 2, so the body spans y from -1.5 to 2.5.
        const double nx = -((double)y2 - y1) / len * hw, ny = ((double)x2 - x1) / len * hw;
        const gr_rpoint q[4] = {{x1 + 0.5 + nx, y1 + 0.5 + ny},
                                {x2 + 0.5 + nx, y2 + 0.5 + ny},
                                {x2 + 0.5 - nx, y2 + 0.5 - ny},
                                {x1 + 0.5 - nx, y1 + 0.5 - ny}};
        gr_raster_fill_polygon(r, q, 4, rgb, nullptr, 0);
    }
    gr_raster_fill_disc(r, x1 + 0.5, y1 + 0.5, width, rgb);
    gr_raster_fill_disc(r, x2 + 0.5, y2 + 0.5, width, rgb);
}

void gr_raster_fill_polygon(gr_raster* r, const gr_rpoint* pts, int n, uint32_t rgb,
                            const unsigned char* pattern, uint32_t background)
{
    if (n < 3) return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (int i = 1; i < n; i++) {
        ymin = std::min(ymin, pts[i].y);
        ymax = std::max(ymax, pts[i].y);
    }
    if (!(ymax >= 0 && ymin < r->h)) return;  // off the picture, or not a number
    const int ya = (int)std::max(0.0, std::floor(ymin));
    const int yb = (int)std::min(r->h - 1.0, std::ceil(ymax));
    std::vector<double> xs;
    for (int y = ya; y <= yb; y++) {
        const double sy = y + 0.5;
        xs.clear();
        for (int i = 0; i < n; i++) {
            const gr_rpoint& a = pts[i];
            const gr_rpoint& b = pts[(i + 1) % n];
            // Each edge includes its upper end and excludes its lower one, so a vertex on the scan
            // line is not counted twice where the outline passes through it. Horizontal edges
            // never match, which keeps the division below from being by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy))
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t k = 0; k + 1 < xs.size(); k += 2) {
            // The right end is exclusive, so shapes sharing an edge do not both paint its pixels:
            // crossings 2.5 and 6.5 fill 2 to 5, and a neighbour starting at 6.5 begins at 6.
            const double fa = std::ceil(xs[k] - 0.5), fb = std::ceil(xs[k + 1] - 0.5) - 1;
            if (!(fb >= 0 && fa < r->w)) continue;
            const int xa = (int)std::max(0.0, fa), xb = (int)std::min(r->w - 1.0, fb);
            for (int x = xa; x <= xb; x++) {
                // The pattern is indexed by picture coordinates, not the polygon's, so it runs on
                // unbroken across adjacent shapes. The high bit of a byte is the leftmost pixel.
                const bool bg = pattern && ((pattern[y & 7] >> (7 - (x & 7))) & 1);
                gr_raster_set(r, x, y, bg ? background : rgb);
            }
        }
    }
}
