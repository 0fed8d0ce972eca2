// The screen renderer: draws decoded graph records into a window's
// off-screen raster (the back buffer), with the device rules of pens,
// brushes, patterns, markers, texts, pies and paths.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

// The device callback of every window context (data: the context).
bool gr_screen_callback(void* data, int code);
// Sets the drawing rectangle and back buffer before a graph (begin record).
void gr_screen_begin(graph_device_context* ctx);
// Finishes a screen graph (graph-complete flag).
void gr_screen_end(graph_device_context* ctx);
// Highlight modes: the colours in which the SEM Builder redraws objects.
enum {
    GR_HIGHLIGHT_NONE = 0,      // the graph's own colours
    GR_HIGHLIGHT_ERASE = 1,     // white pens, brushes (pattern 0) and texts
    GR_HIGHLIGHT_SELECTED = 2,  // blue (79, 128, 255) outlines of one pixel, hollow fills
    GR_HIGHLIGHT_GREEN = 3,     // green (0, 255, 0) outlines of one pixel, hollow fills
    GR_HIGHLIGHT_HOVER = 4      // as selected
};
// Sets the highlight mode of a context (other values: none); it applies from
// the next pen, brush and font built. The SEM Builder sets it around the
// redrawing of selected, hovered or erased objects.
void gr_screen_set_highlight(graph_device_context* ctx, int mode);
// Releases the renderer's own state of a context.
void gr_screen_release(graph_device_context* ctx);
// Height of the current font in device y units.
int gr_gdi_text_height(graph_device_context* ctx);
// The nine 8 x 8 shading patterns (rows from the top, 1 bits the background).
extern const unsigned char gr_shade_patterns[9][8];
// Renders into a raster of w x h pixels by replaying ctx's display list
// (fill: the whole raster, else the graph's aspect at the top left): 0 or a
// return code after its message.
struct gr_raster;
int gr_render_to_raster(graph_device_context* ctx, int w, int h, bool fill, gr_raster* out);
// A context that replays an outside graph file from the open descriptor fd
// with the screen renderer (null when the file cannot be read), and its end;
// the descriptor stays its owner's.
graph_device_context* gr_gph_context(int fd);
void gr_gph_context_free(graph_device_context* ctx);
// The screen's pen colour and width, for the serset plots.
uint32_t gr_screen_pen_rgb(graph_device_context* ctx);
int gr_screen_pen_width(graph_device_context* ctx);
// The screen's current brush: its kind (GR_BRUSH_* of gr_backend.h or a
// pattern 0-8) and its colour into rgb.
int gr_screen_brush(graph_device_context* ctx, uint32_t* rgb);
// Replays ctx's display list through another back end (a metafile writer)
// onto a page of w x h pixels; the window's rectangle and back end are kept.
struct gr_backend;
int gr_render_to_backend(graph_device_context* ctx, const gr_backend* be, int w, int h);
// The renderer's drawing operations in device units, through the context's
// current back end (raster or metafile), for whole-series plots: a marker of
// a symbol and size, a move, a (dash-aware) line from the current position,
// plain or marked-up text (its box in the current record).
void gr_render_marker(graph_device_context* ctx, int x, int y, int symbol, int size);
// One primitive of a whole-series plot drawn (a marker, however it was
// drawn): counted for the window's progressive copy.
void gr_screen_progress(graph_device_context* ctx);
void gr_render_move(graph_device_context* ctx, int x, int y);
void gr_render_line(graph_device_context* ctx, int x, int y);
void gr_render_text(graph_device_context* ctx, int x, int y, const char* text, bool ext);
// A SEM Builder window's canvas: the next replays draw onto a canvas of
// w x h pixels (its back buffer that size) instead of the window's own size;
// 0 x 0 gives the window's size back.
void gr_screen_set_canvas(graph_device_context* ctx, int w, int h);
// Draws one object of the display list alone (from its objectbgn record at
// offset to its objectend) with the drawing state it began with, in a
// highlight mode, into a raster whose pixel (0, 0) is the window pixel
// (dx, dy): 0, or -1 when the list cannot be read back there. The window's
// rectangle, state and back buffer are kept.
struct gr_raster;
int gr_screen_draw_object(graph_device_context* ctx, int32_t offset, const gr_draw_state* state,
                          int mode, gr_raster* into, int dx, int dy);
// The four points of an object's first Bezier (start, the two control
// points, end) in window pixels, read from the display list without drawing:
// 0, or -1 when the object has none or the list cannot be read back there.
struct gr_sem_object;
int gr_screen_object_bezier(graph_device_context* ctx, const gr_sem_object* obj, int32_t px[8]);
