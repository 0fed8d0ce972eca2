// Serset plots on the raster. Markers go through the screen's marker
// operation; on a raster target a marker shape is drawn once into a scratch
// raster and then stamped as a cached mask of pixel runs in the pen's and the
// brush's colours, which gives the same pixels as drawing every marker and
// keeps a million markers fast. Pattern brushes depend on where a marker
// falls, so their markers are drawn one by one. When a plot's markers have
// one colour (hollow, or filled in the pen's colour) the plot's pixels are
// the union of its markers: a marker whose centre pixel already got the same
// mask is skipped.
#include "graphics/render/gdi/gr_serset_draw.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/gdi/gr_backend.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

struct mask_run {
    int dy, dx0, dx1;                  // row and first and last column, relative to the centre
    bool fill;                         // in the brush's colour, else the pen's
};

struct marker_mask {
    int size;                          // marker size, device units
    std::vector<mask_run> runs;        // the marker's pixels as runs along rows
};

enum { SEEN_MAX_PIXELS = 1 << 22 };    // rasters up to this size remember stamped centres

struct serset_draw {
    graph_device_context* c;           // the context drawn on
    bool stamp;                        // a raster target: masks may be stamped
    bool one_colour;                   // every marker pixel has the pen's colour
    uint32_t rgb;                      // pen colour of the plot
    uint32_t fill_rgb;                 // colour of a solid brush
    uint32_t blank;                    // background of the scratch raster: neither colour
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
    const uint32_t blank = d->blank;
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
            const uint32_t got = gr_raster_get(&d->scratch, px + i, py + j);
            if (got == blank) continue;
            const bool fill = got != d->rgb;
            gr_raster_set(&d->scratch, px + i, py + j, blank);
            if (!out->runs.empty() && out->runs.back().dy == j && out->runs.back().dx1 == i - 1 &&
                out->runs.back().fill == fill)
                out->runs.back().dx1 = i;
            else
                out->runs.push_back({j, i, i, fill});
        }
    return true;
}

void op_marker(void* data, int x, int y, int size)
{
    auto* d = (serset_draw*)data;
    graph_device_context* c = d->c;
    gr_screen_progress(c);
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
        gr_raster_fill_rect(c->back, px + r.dx0, py + r.dy, px + r.dx1 + 1, py + r.dy + 1,
                            r.fill ? d->fill_rgb : d->rgb);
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
    const int brush = gr_screen_brush(c, &d.fill_rgb);
    const bool unfilled = brush == GR_BRUSH_HOLLOW || brush == GR_BRUSH_NONE;
    d.stamp = !c->metafile && centred_symbol(c->st.symbol) && (unfilled || brush == GR_BRUSH_SOLID);
    d.one_colour = unfilled || d.fill_rgb == d.rgb;
    // a scratch background that is neither the pen's nor the brush's colour
    for (uint32_t k : {0xFFFFFFu, 0x000000u, 0xFF0000u}) {
        d.blank = k;
        if (k != d.rgb && (unfilled || k != d.fill_rgb)) break;
    }
    d.scratch.w = d.scratch.h = 0;
    const size_t pixels = (size_t)c->back->w * (size_t)c->back->h;
    if (d.stamp && d.one_colour && pixels <= SEEN_MAX_PIXELS) d.seen.assign(pixels, 0);
    const gr_serset_ops ops = {&d, op_marker, op_moveto, op_lineto, op_text};
    gr_serset_walk(c, &ops);
}
