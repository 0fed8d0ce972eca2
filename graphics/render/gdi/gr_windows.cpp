// The headless graph-window registry and the device-pixel converters.
#include "graphics/render/gdi/gr_windows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "graphics/editor/ge_frame.h"
#include "graphics/editor/ge_state.h"
#include "graphics/render/device/gr_coord.h"
#include "graphics/render/device/gr_hooks.h"
#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_screen.h"
#include "kernel/base/changes.h"
#include "kernel/system/settings/settings.h"

namespace {

// The registry owns the contexts in windows: gr_context_new adds them and gr_context_free erases
// and deletes them. The static context is kept apart in stat and is never in the list, so loops
// over windows do not meet it.
struct gw_state {
    std::vector<graph_device_context*> windows;  // open windows, creation order
    bool menu_used[GW_MENU_SLOTS] = {};          // Window-menu slots in use
    int32_t activations = 0;                     // activation counter
    graph_device_context* stat = nullptr;        // the static context
    graph_device_context* rerendering = nullptr; // the window re-rendered at its own size
};
gw_state g_gw;

// Takes the lowest free slot, so the first window gets id 5000 and the id of a closed one is used
// again. With all slots taken the id is 0, which means no menu entry.
void menu_add(graph_device_context* c)
{
    if (c->menu_id) return;
    for (int i = 0; i < GW_MENU_SLOTS; i++) {
        if (!g_gw.menu_used[i]) {
            g_gw.menu_used[i] = true;
            c->menu_id = GW_MENU_BASE + i;
            return;
        }
    }
    c->menu_id = 0;
}

void menu_remove(graph_device_context* c)
{
    // An id of 0 is below the base and returns here, so a context that never had a menu entry does
    // not index the slot table.
    if (c->menu_id < GW_MENU_BASE) return;
    g_gw.menu_used[c->menu_id - GW_MENU_BASE] = false;
    c->menu_id = 0;
}

// Gives a zeroed context with its callback and both editors' states set, or null when memory runs
// out. It does not register the context; the callers decide whether it joins the window list.
graph_device_context* alloc_context()
{
    auto* c = new (std::nothrow) graph_device_context;
    if (!c) return nullptr;
    std::memset((void*)c, 0, sizeof *c);
    gr_context_init(c);
    c->default_callback = gr_screen_callback;
    gedi_reset_state(c);
    sedi_reset_state(c);
    return c;
}

}  // namespace

graph_device_context* gr_static_context()
{
    if (!g_gw.stat) {
        g_gw.stat = alloc_context();
        if (g_gw.stat) {
            std::snprintf(g_gw.stat->name, sizeof g_gw.stat->name, "Graph");
            g_gw.stat->number = 0;
        }
    }
    return g_gw.stat;
}

graph_device_context* gr_context_new(int kind)
{
    // With graphics off, every caller shares the static context: only its kind changes, and no
    // number or activation is given out.
    if (!g_set.graphics) {
        graph_device_context* s = gr_static_context();
        if (s) s->kind = (uint8_t)kind;
        return s;
    }
    graph_device_context* c = alloc_context();
    if (!c) return nullptr;
    c->kind = (uint8_t)kind;
    // The number is one above the highest open one: with windows 1 and 3 open the next is 4, and
    // after 3 closes it is 2.
    int highest = 0;
    for (graph_device_context* w : g_gw.windows) highest = std::max(highest, w->number);
    c->number = highest + 1;
    c->activation = ++g_gw.activations;
    g_gw.windows.push_back(c);
    return c;
}

void gr_context_free(graph_device_context* c)
{
    if (!c) return;
    // This hook runs before anything is released, so it still sees the record with its list,
    // buffer and name.
    if (c->has_window && c != g_gw.stat && g_gr_hooks.window_changed)
        g_gr_hooks.window_changed(c, GR_WINDOW_FREED);
    menu_remove(c);
    gr_list_close(&c->list);
    delete c->back;
    c->back = nullptr;
    gr_screen_release(c);
    // The kind must still be 3 here, so this test comes before the reset to 2 below.
    if (c->kind == 3 && c->has_window && c != g_gw.stat && g_gr_hooks.gui_sem_window_closed)
        g_gr_hooks.gui_sem_window_closed(c);
    ge_frame_free(c);
    if (c->has_window && c != g_gw.stat) chg_mark_name(CHG_GRAPH_CLOSED, c->name);
    c->has_window = 0;
    c->kind = 2;
    // The static context has lost its drawing and window state by now, but the record itself stays
    // for the next use.
    if (c == g_gw.stat) return;
    for (size_t i = 0; i < g_gw.windows.size(); i++) {
        if (g_gw.windows[i] == c) {
            g_gw.windows.erase(g_gw.windows.begin() + (long)i);
            break;
        }
    }
    if (gr_current_context == c) gr_current_context = nullptr;
    delete c;
}

void gr_close_all_windows()
{
    while (!g_gw.windows.empty()) gr_context_free(g_gw.windows.back());
    // Clearing g_gw.stat first makes the tests against it in gr_context_free fail, so the record
    // is deleted instead of kept.
    if (graph_device_context* s = g_gw.stat) {
        g_gw.stat = nullptr;  // no longer kept: freed like any other
        gr_context_free(s);
    }
}

// Contexts whose window has not been set up are passed over. Activation values come from a growing
// counter, so the largest belongs to the window used last.
graph_device_context* gr_find_context(int kind)
{
    graph_device_context* best = nullptr;
    for (graph_device_context* c : g_gw.windows) {
        if (!c->has_window) continue;
        if (kind != 1 && c->kind != kind) continue;
        if (!best || c->activation > best->activation) best = c;
    }
    return best;
}

graph_device_context* gr_find_named(const char* name, int kind)
{
    if (!g_set.graphics) {
        graph_device_context* s = gr_static_context();
        if (s && (kind == 1 || kind == s->kind) && std::strcmp(s->name, name) == 0) return s;
        return nullptr;
    }
    // Unlike gr_find_context this does not ask for a window, so a context is found by name before
    // it is shown. The oldest match wins when names repeat.
    for (graph_device_context* c : g_gw.windows)
        if ((kind == 1 || c->kind == kind) && std::strcmp(c->name, name) == 0) return c;
    return nullptr;
}

// Solves w*w + h*h = d*d with h = r*w, then cuts off the fractions. For 600 x 450 the diagonal is
// 750; a 5.5 by 4 inch graph has r = 0.727, which gives 606 x 441.
void gr_window_size_for(int pw, int ph, double width_in, double height_in, int* w, int* h)
{
    const double d = std::sqrt((double)pw * pw + (double)ph * ph);
    const double r = height_in / width_in;
    const double nw = d / std::sqrt(r * r + 1);
    *w = (int)(int16_t)(int)nw;
    *h = (int)(int16_t)(int)(r * nw);
}

void gr_window_title(const char* name, const graph_device_context* c, char* out, int cap)
{
    const char* base = c && c->kind == 3 ? "SEM Builder" : "Graph";
    if (name && name[0])
        std::snprintf(out, (size_t)cap, "%s (%s)", base, name);
    else
        std::snprintf(out, (size_t)cap, "%s", base);
}

void gr_window_setup(graph_device_context* c, bool new_graph)
{
    if (!c || c == g_gw.stat) return;
    // gr_rerender_window has already stored the wanted size, so returning here keeps it and skips
    // the activation, the change marks and the hooks.
    if (new_graph && c == g_gw.rerendering) {
        c->place_show = 1;
        return;  // a re-render keeps the window's size and its place in the order
    }
    if (new_graph) {
        int w, h;
        gr_window_size_for(GW_DEFAULT_W, GW_DEFAULT_H, c->st.width, c->st.height, &w, &h);
        if (w != c->place_w && h != c->place_h) {
            c->place_w = w;
            c->place_h = h;
        }
        c->place_show = 1;
    }
    // The menu id and the opened mark are given once per window; later graphs drawn in the same
    // window pass this by.
    if (!c->has_window) {
        c->has_window = 1;
        menu_add(c);
        chg_mark_name(CHG_GRAPH_OPENED, c->name);
    }
    if (new_graph) {
        c->activation = ++g_gw.activations;
        chg_mark_name(CHG_GRAPH_REDRAWN, c->name);
    }
    // The hooks run last, when size, menu id and activation are already up to date.
    if (g_gr_hooks.window_changed) g_gr_hooks.window_changed(c, GR_WINDOW_SETUP);
    if (c->kind == 3 && g_gr_hooks.gui_sem_open_window) g_gr_hooks.gui_sem_open_window(c);
}

void gr_close_graph(const char* name)
{
    if (!name || std::strcmp(name, "_all") == 0) {
        // The discard hook runs before the windows go, while their contexts still exist.
        if (g_gr_hooks.gui_sem_discard_all) g_gr_hooks.gui_sem_discard_all();
        while (!g_gw.windows.empty()) gr_context_free(g_gw.windows.back());
        return;
    }
    graph_device_context* c = name[0] ? gr_find_named(name, 1) : gr_find_context(1);
    // With graphics off a name can lead to the static context, which is not closed.
    if (!c || c == g_gw.stat) return;
    gr_context_free(c);
}

void gr_rename_graph(const char* old_name, const char* new_name)
{
    if (!old_name || !new_name) return;
    graph_device_context* c = gr_find_named(old_name, 1);
    if (!c) return;
    // A name longer than the field is cut to fit, and the change mark then carries the cut name.
    std::snprintf(c->name, sizeof c->name, "%s", new_name);
    chg_mark_name(CHG_GRAPH_RENAMED, c->name);
}

graph_device_context* gr_windows_foreach(graph_device_context* (*visit)(graph_device_context*,
                                                                         void*),
                                         void* arg)
{
    // visit must not open or free windows, because that changes the list while this loop walks it.
    for (graph_device_context* c : g_gw.windows) {
        graph_device_context* r = visit(c, arg);
        if (r) return r;
    }
    return nullptr;
}

void gr_window_activate(graph_device_context* c)
{
    if (c && c != g_gw.stat) c->activation = ++g_gw.activations;
}

int gr_rerender_window(graph_device_context* c, int w, int h)
{
    // Refused with -1 for a graph that is incomplete, is the one being drawn, or has no window.
    if (!c || !c->graph_complete || c == gr_current_context || !c->has_window) return -1;
    if (w < 1 || h < 1) return -1;
    c->place_w = w;
    c->place_h = h;
    // The former value is put back after the replay, whatever its result, so a nested re-render
    // leaves the outer one marked.
    graph_device_context* outer = g_gw.rerendering;
    g_gw.rerendering = c;
    const int rc = gr_replay(c, nullptr, nullptr);
    g_gw.rerendering = outer;
    return rc;
}

// Device units to pixels: the scaled distance, worked out in 64 bits from a
// coordinate first clamped to the device's range, so that any 32-bit value
// of a record maps without overflow; the pixel is clamped too.
namespace {

// Doubling before the division and adding 1 before halving rounds a positive distance to the
// nearest pixel: v = 500 of extent 1000 over 4 pixels gives (3 + 1) / 2 = 2. The factor pixels - 1
// puts the full extent on the last pixel, and an extent of 0 counts as 1 to avoid dividing by
// zero.
long long scaled_distance(long long v, long long pixels, int extent)
{
    const long long e = extent ? extent : 1;
    return (gr_coord_clamp(v) * (pixels - 1) * 2 / e + 1) / 2;
}

}  // namespace

int gr_device_to_window_x(const graph_device_context* c, int x)
{
    return gr_coord_clamp(c->rect_l + scaled_distance(x, (long long)c->rect_r - c->rect_l, c->st.xextent));
}

// A length, not a position: the left edge of the rectangle is not added.
int gr_device_to_window_dx(const graph_device_context* c, int x)
{
    return gr_coord_clamp(scaled_distance(x, (long long)c->rect_r - c->rect_l, c->st.xextent));
}

int gr_device_to_window_y(const graph_device_context* c, int y)
{
    // Device y grows upward and pixel rows grow downward, so the distance is taken off the bottom
    // edge.
    return gr_coord_clamp(c->rect_b - scaled_distance(y, (long long)c->rect_b - c->rect_t, c->st.yextent));
}

int gr_device_to_window_dy(const graph_device_context* c, int y)
{
    return gr_coord_clamp(scaled_distance(y, (long long)c->rect_b - c->rect_t, c->st.yextent));
}

// The inverse of gr_device_to_window_x without rounding or clamping, so a pixel outside the
// rectangle gives a value below 0 or above the extent.
double gr_window_to_device_x(const graph_device_context* c, int px)
{
    const double W = c->rect_r - c->rect_l;
    return (px - c->rect_l) / (W - 1) * c->st.xextent;
}

double gr_window_to_device(const graph_device_context* c, int py)
{
    const double W = c->rect_r - c->rect_l;
    return (c->rect_b - py) / (W - 1) * c->st.xextent;
}
