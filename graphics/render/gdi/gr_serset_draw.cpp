// Serset plots on the raster. Markers go through the screen's marker
// operation; on a raster target a marker shape is drawn once into a scratch
// raster and then stamped as a cached mask of pixel runs, which gives the same
// pixels as drawing every marker and keeps a million markers fast. Every
// marker of one plot has the pen's colour, so the plot's pixels are the union
// of its markers: a marker whose centre pixel already got the same mask is
// skipped.
#include "graphics/render/gdi/gr_serset_draw.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

struct mask_run {
    int dy, dx0, dx1;                  // row and first and last column, relative to the centre
};

struct marker_mask {
    int size;                          // marker size, device units
    std::vector<mask_run> runs;        // the marker's pixels as runs along rows
};

enum { SEEN_MAX_PIXELS = 1 << 22 };    // rasters up to this size remember stamped centres

struct serset_draw {
    graph_device_context* c;           // the context drawn on
    bool stamp;                        // a raster target: masks may be stamped
    uint32_t rgb;                      // pen colour of the plot
    std::vector<marker_mask> masks;    // masks made so far, by size
    gr_raster scratch;                 // where masks are drawn; made on first use
    std::vector<uint16_t> seen;        // per centre pixel: 1 + the mask last stamped there
};

// Symbols whose pixels depend only on the centre pixel (the others place
// corners through the device transform and are drawn one by one).
bool centred_symbol(int sym)
{
    return sym <= 8 || sym == 10 || sym == 12 || sym == 18;
}

// Half the side of a box that holds a marker of size z with the pen's width.
int mask_reach(graph_device_context* c, int size)
{
    const int r = gr_device_to_window_dx(c, size < 0 ? -size : size);
    return 2 * r + 2 * gr_screen_pen_width(c) + 4;
}

// The mask of a marker at (x, y) drawn on the scratch raster; false when the
// box around it leaves the raster (the marker is then drawn directly).
bool make_mask(serset_draw* d, int x, int y, int size, marker_mask* out)
{
    graph_device_context* c = d->c;
    const int px = gr_device_to_window_x(c, x), py = gr_device_to_window_y(c, y);
    const int reach = mask_reach(c, size);
    if (px - reach < 0 || py - reach < 0 || px + reach >= c->back->w || py + reach >= c->back->h)
        return false;
    const uint32_t blank = d->rgb ^ 0xFFFFFF;
    if (d->scratch.w != c->back->w || d->scratch.h != c->back->h)
        gr_raster_init(&d->scratch, c->back->w, c->back->h, (int)(blank >> 16) & 0xFF,
                       (int)(blank >> 8) & 0xFF, (int)blank & 0xFF);
    gr_raster* back = c->back;
    c->back = &d->scratch;
    gr_render_marker(c, x, y, c->st.symbol, size);
    c->back = back;
    out->size = size;
    for (int j = -reach; j <= reach; j++)
        for (int i = -reach; i <= reach; i++) {
            if (gr_raster_get(&d->scratch, px + i, py + j) != d->rgb) continue;
            gr_raster_set(&d->scratch, px + i, py + j, blank);
            if (!out->runs.empty() && out->runs.back().dy == j && out->runs.back().dx1 == i - 1)
                out->runs.back().dx1 = i;
            else
                out->runs.push_back({j, i, i});
        }
    return true;
}

void op_marker(void* data, int x, int y, int size)
{
    auto* d = (serset_draw*)data;
    graph_device_context* c = d->c;
    if (!d->stamp) {
        gr_render_marker(c, x, y, c->st.symbol, size);
        return;
    }
    size_t which = d->masks.size();
    for (size_t k = 0; k < d->masks.size(); k++)
        if (d->masks[k].size == size) which = k;
    const int px = gr_device_to_window_x(c, x), py = gr_device_to_window_y(c, y);
    const bool inside = px >= 0 && py >= 0 && px < c->back->w && py < c->back->h;
    const size_t at = inside ? (size_t)py * (size_t)c->back->w + (size_t)px : 0;
    if (inside && which < d->masks.size() && !d->seen.empty() && d->seen[at] == which + 1) return;
    if (which == d->masks.size()) {
        marker_mask fresh;
        if (d->masks.size() >= 0xFFFE || !make_mask(d, x, y, size, &fresh)) {
            gr_render_marker(c, x, y, c->st.symbol, size);
            return;
        }
        d->masks.push_back(std::move(fresh));
    }
    const marker_mask& m = d->masks[which];
    for (const mask_run& r : m.runs)
        gr_raster_fill_rect(c->back, px + r.dx0, py + r.dy, px + r.dx1 + 1, py + r.dy + 1, d->rgb);
    if (inside && !d->seen.empty()) d->seen[at] = (uint16_t)(which + 1);
}

void op_moveto(void* data, int x, int y) { gr_render_move(((serset_draw*)data)->c, x, y); }
void op_lineto(void* data, int x, int y) { gr_render_line(((serset_draw*)data)->c, x, y); }
void op_text(void* data, int x, int y, const char* text, bool ext)
{
    gr_render_text(((serset_draw*)data)->c, x, y, text, ext);
}

}  // namespace

void gr_serset_draw(graph_device_context* c)
{
    if (!c->back) return;
    serset_draw d;
    d.c = c;
    d.rgb = gr_screen_pen_rgb(c);
    d.stamp = !c->metafile && centred_symbol(c->st.symbol);
    d.scratch.w = d.scratch.h = 0;
    const size_t pixels = (size_t)c->back->w * (size_t)c->back->h;
    if (d.stamp && pixels <= SEEN_MAX_PIXELS) d.seen.assign(pixels, 0);
    const gr_serset_ops ops = {&d, op_marker, op_moveto, op_lineto, op_text};
    gr_serset_walk(c, &ops);
}
