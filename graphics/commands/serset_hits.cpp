// Hit tests on the current serset: points in a box, distance to the plotted
// line, and point-in-area by counting edge crossings below the point.
#include "graphics/commands/serset_hits.h"

#include <cmath>
#include <vector>

#include "graphics/commands/serset.h"
#include "kernel/base/missing.h"

namespace {

constexpr double M = MISSING_DOT;

double log_or_missing(double x)
{
    return x < M && x > 0 ? std::log(x) : M;
}

double coord(int64_t i, int var, bool logs)
{
    double v = ser_value(i, var);
    if (logs) v = log_or_missing(v);
    return v;
}

double point_a(double pa, ser_hit_axes ax)
{
    return ax.loga ? log_or_missing(pa) : pa;
}

double point_b(double pb, ser_hit_axes ax)
{
    return ax.logb ? log_or_missing(pb) : pb;
}

// Distance from (gp, hp) to the segment (g1, h1)-(g2, h2); . when a corner is
// missing or the foot of the perpendicular is off the segment.
double segment_distance(double g1, double h1, double g2, double h2, double gp, double hp)
{
    if (g1 >= M || h1 >= M || g2 >= M || h2 >= M) return M;
    double dg = g2 - g1, dh = h2 - h1;
    double L = dg * dg + dh * dh;
    double t = L == 0 ? 0 : (dg * (gp - g1) + dh * (hp - h1)) / L;
    if (t < 0 || t > 1) return M;
    double eg = gp - g1 - t * dg, eh = hp - h1 - t * dh;
    return std::sqrt(eg * eg + eh * eh);
}

bool near(double d, double tol)
{
    return d < M && d < tol;
}

// One polygon's crossing count: edges flip the inside flag.
struct crossing {
    double pa, pb;
    bool inside = false;
    void edge(double g1, double h1, double g2, double h2)
    {
        if (!((g1 < pa && pa < g2) || (g2 < pa && pa < g1))) return;
        double h = h1 + (h2 - h1) * (pa - g1) / (g2 - g1);
        if (h < pb) inside = !inside;
    }
};

// One observation of an area test: up to two points.
struct area_obs {
    double g1, h1, g2, h2;
    bool complete;
};

// Walks the runs of complete observations; close(run) adds the closing edges.
template <class Get, class Close>
int area_walk(double pa, double pb, bool skipmiss, bool two_lines, Get get, Close close)
{
    int64_t n = ser_nobs();
    int64_t i = 0;
    while (i < n) {
        std::vector<area_obs> run;
        while (i < n) {
            area_obs o = get(i);
            if (o.complete) break;
            i++;
        }
        for (; i < n; i++) {
            area_obs o = get(i);
            if (!o.complete) {
                if (skipmiss) continue;
                break;
            }
            run.push_back(o);
        }
        if (run.empty()) break;
        crossing c{pa, pb};
        for (size_t r = 1; r < run.size(); r++) {
            c.edge(run[r - 1].g1, run[r - 1].h1, run[r].g1, run[r].h1);
            if (two_lines) c.edge(run[r - 1].g2, run[r - 1].h2, run[r].g2, run[r].h2);
        }
        close(c, run);
        if (c.inside) return 1;
    }
    return 0;
}

// Closes a run between two lines: across at its last observation, back at its first.
void close_two_lines(crossing& c, const std::vector<area_obs>& run)
{
    const area_obs& f = run.front();
    const area_obs& l = run.back();
    c.edge(l.g1, l.h1, l.g2, l.h2);
    c.edge(f.g2, f.h2, f.g1, f.h1);
}

bool complete(double a, double b)
{
    return a < M && b < M;
}

}  // namespace

int ser_hit_onpoints(int a, int b, double pa, double pb, double wa, double wb, ser_hit_axes ax)
{
    wa /= 2;
    wb /= 2;
    pa = point_a(pa, ax);
    pb = point_b(pb, ax);
    for (int64_t i = 0; i < ser_nobs(); i++) {
        double v = coord(i, b, ax.logb);
        if (v >= M || !(pb - wb <= v && v <= pb + wb)) continue;
        double u = coord(i, a, ax.loga);
        if (u < M && pa - wa <= u && u <= pa + wa) return (int)i + 1;
    }
    return 0;
}

int ser_hit_onlines(int a, int b, double pa, double pb, double tol, double scale, bool skipmiss,
                    ser_hit_axes ax, int mode)
{
    tol /= 2;
    pa = point_a(pa, ax);
    pa = pa < M ? pa * scale : M;
    pb = point_b(pb, ax);
    int64_t n = ser_nobs();
    if (n < 2) return 0;
    auto scaled = [&](int64_t i) {
        double u = coord(i, a, ax.loga);
        return u < M ? u * scale : M;
    };
    double pu = scaled(0), pv = coord(0, b, ax.logb);
    for (int64_t i = 1; i < n; i++) {
        double u = scaled(i), v = coord(i, b, ax.logb);
        bool hit = false;
        switch (mode) {
        case 1: hit = near(segment_distance(pu, pv, u, v, pa, pb), tol); break;
        case 2:
            hit = near(segment_distance(pu, pv, pu, v, pa, pb), tol) ||
                  near(segment_distance(pu, v, u, v, pa, pb), tol);
            break;
        case 3:
            hit = near(segment_distance(pu, pv, u, pv, pa, pb), tol) ||
                  near(segment_distance(u, pv, u, v, pa, pb), tol);
            break;
        default: break;
        }
        if (hit) return 1;
        if (skipmiss && (u >= M || v >= M)) continue;
        pu = u;
        pv = v;
    }
    return 0;
}

int ser_hit_onpclines(int a1, int b1, int a2, int b2, double pa, double pb, double tol, double scale,
                      ser_hit_axes ax)
{
    tol /= 2;
    pa = point_a(pa, ax);
    pa = pa < M ? pa * scale : M;
    pb = point_b(pb, ax);
    for (int64_t i = 0; i < ser_nobs(); i++) {
        double g1 = coord(i, a1, ax.loga), g2 = coord(i, a2, ax.loga);
        g1 = g1 < M ? g1 * scale : M;
        g2 = g2 < M ? g2 * scale : M;
        double d = segment_distance(g1, coord(i, b1, ax.logb), g2, coord(i, b2, ax.logb), pa, pb);
        if (near(d, tol)) return (int)i + 1;
    }
    return 0;
}

int ser_hit_inarea(int a, int b, double pa, double pb, double base, bool skipmiss, ser_hit_axes ax)
{
    pa = point_a(pa, ax);
    pb = point_b(pb, ax);
    auto get = [&](int64_t i) {
        double u = coord(i, a, ax.loga), v = coord(i, b, ax.logb);
        return area_obs{u, v, M, M, complete(u, v)};
    };
    auto close = [&](crossing& c, const std::vector<area_obs>& run) {
        const area_obs& f = run.front();
        const area_obs& l = run.back();
        if (base < M) {
            c.edge(l.g1, l.h1, base, l.h1);
            c.edge(base, f.h1, f.g1, f.h1);
        } else {
            c.edge(l.g1, l.h1, f.g1, f.h1);
        }
    };
    return area_walk(pa, pb, skipmiss, false, get, close);
}

int ser_hit_inrarea(int a1, int a2, int b, double pa, double pb, bool skipmiss, ser_hit_axes ax)
{
    pa = point_a(pa, ax);
    pb = point_b(pb, ax);
    auto get = [&](int64_t i) {
        double u1 = coord(i, a1, ax.loga), u2 = coord(i, a2, ax.loga), v = coord(i, b, ax.logb);
        return area_obs{u1, v, u2, v, complete(u1, v) && u2 < M};
    };
    return area_walk(pa, pb, skipmiss, true, get, close_two_lines);
}

int ser_hit_inpolyarea(int a1, int b1, int a2, int b2, double pa, double pb, bool skipmiss,
                       ser_hit_axes ax)
{
    pa = point_a(pa, ax);
    pb = point_b(pb, ax);
    auto get = [&](int64_t i) {
        double g1 = coord(i, a1, ax.loga), h1 = coord(i, b1, ax.logb);
        double g2 = coord(i, a2, ax.loga), h2 = coord(i, b2, ax.logb);
        return area_obs{g1, h1, g2, h2, complete(g1, h1) && complete(g2, h2)};
    };
    return area_walk(pa, pb, skipmiss, true, get, close_two_lines);
}
