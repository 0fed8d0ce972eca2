// Star charts of the old-style graphs: rescaling, ray angles, layout, one
// star and the key.
#include "graphics/render/oldgraph/g7_star.h"

#include <cmath>
#include <cstdio>

#include "graphics/render/oldgraph/gr_graph7.h"

namespace {

// Draws star charts by turning scaled values into grid positions along rays from a centre. The
// rescaling yields a scale and offset per variable and the angle step fills sin and cos in the
// shared state; both are needed before an observation is drawn. The transform is recomputed from
// the region at each draw, so one state serves stars of different sizes.
constexpr double STAR_PI = 3.14159265358979323846;
constexpr int STAR_CIRCLE = 1;   // symbol code of the large circle

// The image of a value along ray i of the transform.
int32_t star_row(double by, double ay, double v, double c) { return g7_grid_trunc(by + ay * v * c); }
int32_t star_col(double bx, double ax, double v, double s) { return g7_grid_trunc(bx + ax * v * s); }

}  // namespace

void g7_star_rescale(double lo, double hi, double* scale, double* offset)
{
    const double d = hi - lo;
    // A sample from 10 to 30 gets scale 0.05 and offset -0.5, so 20 lands on 0.5; a constant 5
    // gets scale 0.2 and lands on 1 without dividing by the zero extent.
    if (d > 0) {
        *scale = 1 / d;
        *offset = -lo / d;
        return;
    }
    *scale = lo != 0 ? 1 / lo : 0;
    *offset = 0;
}

void g7_star_angles(g7_star_state* s)
{
    const int n = s->nvars;
    // Sharing a full turn between two rays would put them on one straight line; the quarter turn
    // points them up and right, which fits the 0..1 range of g7_star_transform.
    const double step = n == 2 ? STAR_PI / 2 : 2 * STAR_PI / n;
    double angle = 0;
    for (int i = 0; i < n; i++) {
        s->sin[i] = std::sin(angle);
        s->cos[i] = std::cos(angle);
        angle += step;
    }
}

void g7_star_layout(g7_layout* layout, g7_star_state* s, const g7_region* region, int textsize)
{
    g7_layout_init(layout);
    for (int side = 0; side < G7_SIDES; side++)
        for (int j = 0; j < 2; j++)
            if (s->titles.text[g7_title_index(side, j)][0]) layout->used[side][j] = 1;
    // The used flags must be set before this call, which works out the strips from them.
    g7_layout_compute(region, layout, textsize);

    g7_region plot = layout->plot;
    plot.c0 = layout->inner.c0;
    plot.c1 = layout->inner.c1;
    const int32_t kw = g7_round(33 * ((int64_t)plot.c1 - plot.c0), 100);

    s->key_area = plot;
    s->key_area.c0 = plot.c1 - kw;
    s->key_area.th = g7_round(70 * (int64_t)plot.th, 100);
    s->key_area.tw = g7_round(70 * (int64_t)plot.tw, 100);

    s->star_area = plot;
    s->star_area.c1 = plot.c1 - kw;
    // A gap of 1/25 keeps stars off the key: columns 0 to 10000 give kw 3300, a key from 6700 and
    // stars up to 6432.
    s->star_area.c1 -= (s->star_area.c1 - s->star_area.c0) / 25;
}

void g7_star_transform(const g7_region* region, int nvars, g7_region* inset, double* ay,
                       double* by, double* ax, double* bx)
{
    *inset = *region;
    const int32_t d = g7_round(2 * ((int64_t)region->c1 - region->c0), 100);
    inset->r0 += d;
    inset->c0 += d;
    inset->r1 -= d;
    inset->c1 -= d;
    // With lo = -1 the origin is the middle of the inset, with lo = 0 its bottom left corner. ay
    // is negative because rows grow downwards: inset rows 0 to 1000 and lo = -1 give ay -500 and
    // by 500, so value 1 is row 0.
    const double lo = nvars == 2 ? 0 : -1;
    *ay = (double)(inset->r1 - inset->r0) / (lo - 1);
    *by = inset->r1 - lo * *ay;
    *ax = (double)(inset->c1 - inset->c0) / (1 - lo);
    *bx = inset->c0 - lo * *ax;
}

void g7_star_draw(const g7_region* region, const g7_star_state* s, int key)
{
    g7_region inset;
    double ay, by, ax, bx;
    g7_star_transform(region, s->nvars, &inset, &ay, &by, &ax, &bx);
    const int n = s->nvars;
    const int32_t r = g7_grid_trunc(by), c = g7_grid_trunc(bx);
    gr_graph7_pen(s->pen);
    for (int i = 0; i < n; i++) {
        // The last ray joins back to the first, closing the outline.
        const int j = i + 1 < n ? i + 1 : 0;
        const int32_t ri = star_row(by, ay, s->values[i], s->cos[i]);
        const int32_t ci = star_col(bx, ax, s->values[i], s->sin[i]);
        const int32_t rj = star_row(by, ay, s->values[j], s->cos[j]);
        const int32_t cj = star_col(bx, ax, s->values[j], s->sin[j]);
        gr_graph7_line(r, c, ri, ci);
        gr_graph7_line(ri, ci, rj, cj);
    }
    if (key && n > 2) {
        gr_graph7_pen(1);
        gr_graph7_marker(r, c, g7_grid_trunc(ax), STAR_CIRCLE);
    }
}

void g7_star_draw_obs(g7_star_state* s, const g7_region* region)
{
    // Scaling happens in place, so raw values must be loaded again before each call.
    for (int i = 0; i < s->nvars; i++) s->values[i] = s->values[i] * s->scale[i] + s->offset[i];
    g7_star_draw(region, s, 0);
}

void g7_star_key(g7_star_state* s, const char (*labels)[G7_STAR_LABEL_CHARS + 1])
{
    g7_region& key = s->key_area;
    const int32_t h = key.th;
    for (int i = 0; i < s->nvars; i++) s->values[i] = 0;
    for (int i = 0; i < s->nvars; i++) {
        // Each entry uses half a text height of gap and 4/3 of one for its band: h = 300 moves
        // key.r0 down by 150 + 400.
        key.r0 += h / 2;
        g7_region band = key;
        band.r1 = key.r0 + g7_round(4 * (int64_t)h, 3);
        key.r0 = band.r1;
        g7_region ray = band;
        ray.c1 = band.c0 + G7_STAR_KEY_COLS;
        // The other values stay 0 and collapse onto the centre, so one ray shows.
        s->values[i] = 1;
        g7_star_draw(&ray, s, 1);
        s->values[i] = 0;
        char text[G7_STAR_LABEL_CHARS + 2];
        std::snprintf(text, sizeof text, " %s", labels[i]);
        gr_graph7_pen(1);
        g_graph7.text_height = band.th;
        g_graph7.text_width = band.tw;
        gr_graph7_text(-1, text, band.r1 - g7_round(215 * (int64_t)band.th, 1000),
                       band.c0 + G7_STAR_KEY_COLS, 0);
    }
}
