// Serset plots on the raster. Markers go through the screen's marker
// operation; on a raster target a marker shape is drawn once into a scratch
// raster and then stamped as a cached mask of pixels, which gives the same
// pixels as drawing every marker and keeps a million markers fast.
#include "graphics/render/gdi/gr_serset_draw.h"

#include <algorithm>
#include <vector>

#include "graphics/render/device/gr_serset_walk.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "graphics/render/gdi/gr_windows.h"

namespace {

struct marker_mask {
    int size;                          // marker size, device units
    std::vector<int> dx, dy;           // pixels relative to the marker's centre pixel
};

struct serset_draw {
    graph_device_context* c;           // the context drawn on
    bool stamp;                        // a raster target: masks may be stamped
    uint32_t rgb;                      // pen colour of the plot
    std::vector<marker_mask> masks;    // masks made so far, by size
    gr_raster scratch;                 // where masks are drawn; made on first use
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
    gr_screen_marker(c, x, y, size);
    c->back = back;
    out->size = size;
    for (int j = -reach; j <= reach; j++)
        for (int i = -reach; i <= reach; i++) {
            if (gr_raster_get(&d->scratch, px + i, py + j) != d->rgb) continue;
            out->dx.push_back(i);
            out->dy.push_back(j);
            gr_raster_set(&d->scratch, px + i, py + j, blank);
        }
    return true;
}

void op_marker(void* data, int x, int y, int size)
{
    auto* d = (serset_draw*)data;
    graph_device_context* c = d->c;
    if (!d->stamp) {
        gr_screen_marker(c, x, y, size);
        return;
    }
    const marker_mask* m = nullptr;
    for (const marker_mask& k : d->masks)
        if (k.size == size) m = &k;
    if (!m) {
        marker_mask fresh;
        if (!make_mask(d, x, y, size, &fresh)) {
            gr_screen_marker(c, x, y, size);
            return;
        }
        d->masks.push_back(std::move(fresh));
        m = &d->masks.back();
    }
    const int px = gr_device_to_window_x(c, x), py = gr_device_to_window_y(c, y);
    const size_t n = m->dx.size();
    for (size_t i = 0; i < n; i++) gr_raster_set(c->back, px + m->dx[i], py + m->dy[i], d->rgb);
}

void op_moveto(void* data, int x, int y) { gr_screen_moveto(((serset_draw*)data)->c, x, y); }
void op_lineto(void* data, int x, int y) { gr_screen_lineto(((serset_draw*)data)->c, x, y); }
void op_text(void* data, int x, int y, const char* text, bool ext)
{
    gr_screen_text(((serset_draw*)data)->c, x, y, text, ext);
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
    const gr_serset_ops ops = {&d, op_marker, op_moveto, op_lineto, op_text};
    gr_serset_walk(c, &ops);
}
