// The headless graph-window registry: every graph window and SEM Builder
// window of the console program is a record here holding its device context,
// name, kind, window number, Window-menu id, placement and off-screen back
// buffer. The windowed front end later shows the same records.
#pragma once

#include "graphics/render/device/gr_context.h"

enum {
    GW_MENU_SLOTS = 1000,      // Window-menu ids 5000 + slot
    GW_MENU_BASE = 5000,
    GW_DEFAULT_W = 600,        // default placement when the preferences hold none
    GW_DEFAULT_H = 450,
    GW_PIXELS_PER_INCH = 96
};

// A new context of the kind (2 graph, 3 SEM Builder), numbered and unnamed.
graph_device_context* gr_context_new(int kind);
// Frees a context and its window (the static context is kept).
void gr_context_free(graph_device_context* ctx);
// Frees every graph window and the static context (at exit).
void gr_close_all_windows();
// The static context used while graphics are off.
graph_device_context* gr_static_context();
// The most recently activated window's context (kind 1: any); null when none.
graph_device_context* gr_find_context(int kind);
// The context of a graph by name (byte comparison) and kind (1: any).
graph_device_context* gr_find_named(const char* name, int kind);
// Shows a graph's window, creating it (and its back buffer) when needed.
void gr_window_setup(graph_device_context* ctx, bool new_graph);
// Closes a graph window: null or "_all" every window, "" the current one.
void gr_close_graph(const char* name);
// Renames a graph.
void gr_rename_graph(const char* old_name, const char* new_name);
// "Graph" or "SEM Builder", then " (name)" for a named graph.
void gr_window_title(const char* name, const graph_device_context* ctx, char* out, int cap);
// The window size of a graph from a placement (diagonal kept, graph's aspect).
void gr_window_size_for(int place_w, int place_h, double width_in, double height_in, int* w,
                        int* h);
// Visits every window's context (kind 1 any); the first non-null result.
graph_device_context* gr_windows_foreach(graph_device_context* (*visit)(graph_device_context*,
                                                                         void*),
                                         void* arg);
// Makes the window the most recently activated one (the current graph).
void gr_window_activate(graph_device_context* ctx);
// Re-renders a complete graph into a back buffer made anew for a window of
// w x h pixels: the placement takes the size, and the replay neither makes
// the window current nor resets its size. 0, -1 when the graph is not
// complete or is being drawn, or the replay's return code.
int gr_rerender_window(graph_device_context* ctx, int w, int h);

// Device units to window pixels and back (drawing rectangle of the context).
int gr_device_to_window_x(const graph_device_context* c, int x);
int gr_device_to_window_dx(const graph_device_context* c, int x);
int gr_device_to_window_y(const graph_device_context* c, int y);
int gr_device_to_window_dy(const graph_device_context* c, int y);
double gr_window_to_device_x(const graph_device_context* c, int px);
double gr_window_to_device(const graph_device_context* c, int py);
