// Plane geometry helpers for connectors between boxes and ellipses.
#include "graphics/render/geometry/gr_geo.h"

#include <algorithm>
#include <cmath>

#include "kernel/base/missing.h"

namespace {

// Builds connector geometry on two shared pieces: line_of turns two points into slope and
// intercept, and "." stands both for a missing result and for the slope of a vertical line. The
// box ray picks one side and hands it to the line intersection. The ellipse segment solves for the
// whole line about the origin, shifts the crossings back and then keeps those within the segment.
// No state is kept between calls.
constexpr double GEO_PI = 3.141592653589793;
const gr_point GEO_NONE = {MISSING_DOT, MISSING_DOT};

bool miss(double x) { return is_missing(x) || std::isnan(x); }
bool miss(gr_point p) { return miss(p.x) || miss(p.y); }
double atan2_m(double y, double x) { return miss(y) || miss(x) ? MISSING_DOT : std::atan2(y, x); }
gr_point sub(gr_point a, gr_point b) { return {a.x - b.x, a.y - b.y}; }

// Slope and intercept of the line through a and b; a vertical line has
// slope "." and its x as intercept.
void line_of(gr_point a, gr_point b, double* g, double* k)
{
    // Two equal points also land in the vertical case, as the line x = a.x.
    if (a.x != b.x) {
        *g = (b.y - a.y) / (b.x - a.x);
        *k = a.y - a.x * *g;
    } else {
        *g = MISSING_DOT;
        *k = a.x;
    }
}

}  // namespace

// Turns p clockwise for a positive a, since a is subtracted: (0, 1) with a = pi/2 gives (1, 0).
// That lets the relative angle bring u onto the x axis. A missing angle leaves p as it is.
gr_point gr_geo_rotate(gr_point p, double a)
{
    if (a == 0) return p;
    double r = std::sqrt(p.x * p.x + p.y * p.y);
    if (r == 0) return p;
    double t = atan2_m(p.y, p.x);
    if (miss(t) || miss(a)) return p;
    return {r * std::cos(t - a), r * std::sin(t - a)};
}

// Turning v back by the direction of u leaves the angle from u to v, between -pi and pi: u = (1,
// 0), v = (0, 1) gives pi/2.
double gr_geo_relative_angle(gr_point u, gr_point v)
{
    if (miss(u) || miss(v)) return MISSING_DOT;
    gr_point r = gr_geo_rotate(v, atan2_m(u.y, u.x));
    return miss(r) ? MISSING_DOT : atan2_m(r.y, r.x);
}

gr_point gr_geo_line_intersect(gr_point p1, gr_point p2, gr_point p3, gr_point p4, double* angle)
{
    *angle = MISSING_DOT;
    if (miss(p1) || miss(p2) || miss(p3) || miss(p4)) return GEO_NONE;
    double g1, k1, g2, k2;
    line_of(p1, p2, &g1, &k1);
    line_of(p3, p4, &g2, &k2);
    bool v1 = miss(g1), v2 = miss(g2);
    gr_point i;
    if (!v1 && !v2) {
        if (g1 != g2) {
            // Setting k1 + g1*x equal to k2 + g2*x: y = x and y = 2 - x give (0 - 2) / (-1 - 1) =
            // 1, so (1, 1).
            i.x = (k1 - k2) / (g2 - g1);
            i.y = k1 + g1 * i.x;
        } else if (k1 != k2) {
            return GEO_NONE;
        } else {
            // The lines coincide, so one shared point stands for all: here where they cross the y
            // axis, below for vertical lines the point with y = 0.
            i = {0, k1};
        }
    } else if (v1 && !v2) {
        i = {k1, k2 + k1 * g2};
    } else if (!v1) {
        i = {k2, k1 + g1 * k2};
    } else if (k1 == k2) {
        i = {k1, 0};
    } else {
        return GEO_NONE;
    }
    *angle = gr_geo_relative_angle(sub(p1, i), sub(p3, i));
    return i;
}

gr_point gr_geo_box_ray(gr_point c1, gr_point c2, gr_point p, double* angle)
{
    *angle = MISSING_DOT;
    if (miss(c1) || miss(c2) || miss(p)) return GEO_NONE;
    double x0 = std::min(c1.x, c2.x), x1 = std::max(c1.x, c2.x);
    double y0 = std::min(c1.y, c2.y), y1 = std::max(c1.y, c2.y);
    gr_point c = {(x0 + x1) / 2, (y0 + y1) / 2};
    // e is the direction of the upper right corner from the centre. The four corners lie at e, pi
    // - e, pi + e and 2pi - e, and they divide the directions among the sides.
    double e = atan2_m(y1 - c.y, x1 - c.x);
    if (miss(e) || e < 0 || e > GEO_PI / 2) return GEO_NONE;
    double h = atan2_m(p.y - c.y, p.x - c.x);
    // The side tests need h from 0 up to 2pi, while atan2 gives negative angles below the centre.
    if (h < 0) h += 2 * GEO_PI;
    gr_point a, b;
    // The right side takes two ranges because it straddles angle 0. The full line through p and c
    // also meets the opposite side's line, so the side must be chosen by direction first. Box (0,
    // 0)-(4, 2) with p = (6, 1): h = 0, right side, result (4, 1).
    if (h < e || h >= 2 * GEO_PI - e)
        a = {x1, y0}, b = {x1, y1};
    else if (h < GEO_PI - e)
        a = {x0, y1}, b = {x1, y1};
    else if (h < GEO_PI + e)
        a = {x0, y0}, b = {x0, y1};
    else
        a = {x0, y0}, b = {x1, y0};
    double unused;
    gr_point r = gr_geo_line_intersect(a, b, p, c, &unused);
    *angle = h;
    return r;
}

gr_point gr_geo_ellipse_ray(gr_point c1, gr_point c2, gr_point p, double* angle)
{
    *angle = MISSING_DOT;
    if (miss(c1) || miss(c2) || miss(p)) return GEO_NONE;
    double rx = std::fabs(c2.x - c1.x) / 2, ry = std::fabs(c2.y - c1.y) / 2;
    if (rx == 0 || ry == 0) return GEO_NONE;
    gr_point c = {(c1.x + c2.x) / 2, (c1.y + c2.y) / 2};
    double w = atan2_m(p.y - c.y, p.x - c.x);
    gr_point r;
    // The slope would divide by zero here. A p at the centre itself yields the bottom point with
    // angle 0.
    if (p.x == c.x) {
        r = {c.x, p.y > c.y ? c.y + ry : c.y - ry};
    } else {
        double g = (p.y - c.y) / (p.x - c.x);
        double dx = std::sqrt(1 / (g * g / (ry * ry) + 1 / (rx * rx))), dy = g * dx;
        // The root dx is positive, so (dx, dy) points into the right half. For a p on the left its
        // angle differs from w by pi, and the opposite point is taken.
        if (std::fabs(atan2_m(dy, dx) - w) > GEO_PI / 2)
            r = {c.x - dx, c.y - dy};
        else
            r = {c.x + dx, c.y + dy};
    }
    *angle = w < 0 ? w + 2 * GEO_PI : w;
    return r;
}

// Expects q to lie on the line through s0 and s1 already: unless the segment is vertical only x is
// compared, so y tells nothing about distance from the line. Both ends count as on it.
bool gr_geo_on_segment(gr_point s0, gr_point s1, gr_point q)
{
    if ((q.x == s0.x && q.y == s0.y) || (q.x == s1.x && q.y == s1.y)) return true;
    if ((q.x > s0.x && q.x < s1.x) || (q.x < s0.x && q.x > s1.x)) return true;
    return s0.x == s1.x && ((q.y > s0.y && q.y < s1.y) || (q.y < s0.y && q.y > s1.y));
}

// Returns how many of the two points are on the segment; first names the one to use, 1 or 2, or 0
// for none. With both on it, i1 comes first if it lies between s0 and i2.
int gr_geo_segment_hits(gr_point s0, gr_point s1, gr_point i1, gr_point i2, int* first)
{
    bool h1 = gr_geo_on_segment(s0, s1, i1), h2 = gr_geo_on_segment(s0, s1, i2);
    *first = 0;
    if (!h1 && !h2) return 0;
    if (h1 != h2) {
        *first = h1 ? 1 : 2;
        return 1;
    }
    *first = gr_geo_on_segment(s0, i2, i1) ? 1 : 2;
    return 2;
}

// Returns the number of crossings, or -1 for a zero radius; a and b are written only for 1 or 2. A
// missing g means the vertical line x = k.
int gr_geo_ellipse_line_origin(double rx, double ry, double g, double k, gr_point* a, gr_point* b)
{
    if (rx * rx == 0 || ry * ry == 0) return -1;
    if (miss(g)) {
        double f = 1 - k * k / (rx * rx);
        if (f < 0) return 0;
        if (f == 0) {
            *a = *b = {k, 0};
            return 1;
        }
        *a = {k, ry * std::sqrt(f)};
        *b = {k, -ry * std::sqrt(f)};
        return 2;
    }
    // Putting y = g*x + k into the ellipse equation gives A*x*x + B*x + C = 0. With rx = 2, ry =
    // 1, g = k = 0: A = 0.25, B = 0, C = -1, so x is 2 and -2. A is positive, hence a is the
    // right-hand crossing.
    double A = g * g / (ry * ry) + 1 / (rx * rx), B = 2 * g * k / (ry * ry), C = k * k / (ry * ry) - 1;
    double disc = B * B - 4 * A * C;
    if (disc < 0) return 0;
    double r = std::sqrt(disc);
    if (r == 0) {
        double x = -0.5 * B / A;
        *a = *b = {x, k + g * x};
        return 1;
    }
    double x1 = 0.5 * (r - B) / A, x2 = -0.5 * (r + B) / A;
    *a = {x1, k + g * x1};
    *b = {x2, k + g * x2};
    return 2;
}

int gr_geo_ellipse_line_at(double rx, double ry, gr_point centre, double g, double k, gr_point* a, gr_point* b)
{
    *a = *b = centre;
    // Moves the line into the ellipse's own frame; the slope stays, the intercept changes. Centre
    // (2, 3) and y = x + 1 give 2 + 1 - 3 = 0.
    double k2 = miss(g) ? k - centre.x : g * centre.x + k - centre.y;
    gr_point u = centre, v = centre;
    int n = gr_geo_ellipse_line_origin(rx, ry, g, k2, &u, &v);
    if (n > 0) {
        *a = {u.x + centre.x, u.y + centre.y};
        *b = {v.x + centre.x, v.y + centre.y};
    }
    return n;
}

int gr_geo_ellipse_segment(gr_point c1, gr_point c2, gr_point s0, gr_point s1, gr_point* a, gr_point* b)
{
    *a = *b = GEO_NONE;
    if (miss(c1) || miss(c2) || miss(s0) || miss(s1)) return 0;
    double g, k;
    line_of(s0, s1, &g, &k);
    double x0 = std::min(c1.x, c2.x), x1 = std::max(c1.x, c2.x);
    double y0 = std::min(c1.y, c2.y), y1 = std::max(c1.y, c2.y);
    gr_point centre = {(x0 + x1) / 2, (y0 + y1) / 2};
    gr_point p, q;
    int n = gr_geo_ellipse_line_at((x1 - x0) / 2, (y1 - y0) / 2, centre, g, k, &p, &q);
    if (n == 0) return 0;
    if (n == 1) {
        if (gr_geo_on_segment(s0, s1, p)) *a = p;
        return 1;
    }
    int first;
    int hits = gr_geo_segment_hits(s0, s1, p, q, &first);
    // Puts the hit nearest s0 into a. Ellipse (-2, -1)-(2, 1) with segment (-5, 0)-(5, 0) solves
    // to (2, 0), (-2, 0) and is swapped. With a single hit, b is the line's other crossing,
    // outside the segment.
    if (hits && first == 2) std::swap(p, q);
    *a = p;
    *b = q;
    return hits;
}
