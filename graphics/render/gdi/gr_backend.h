// The renderer's drawing back end: the small table of primitives through
// which the graph renderer draws on its target, in target pixels (x right,
// y down). The raster back buffer, the WMF writer and the EMF writer are its
// three back ends; each keeps its own selected pen, brush and font.
#pragma once

#include <cstdint>

#include "graphics/render/gdi/gr_raster.h"
#include "graphics/render/gdi/gr_text.h"

// Brush kinds (besides the patterns 0-8).
enum { GR_BRUSH_NONE = -2, GR_BRUSH_SOLID = -1, GR_BRUSH_HOLLOW = 99 };

// A brush: solid, one of the nine patterns (0 bits the colour, 1 bits the
// background), hollow, or none (fills nothing).
struct gr_brush_spec {
    int kind;             // GR_BRUSH_* or a pattern 0-8
    uint32_t rgb;         // fill colour (packed 0xRRGGBB)
    uint32_t bg;          // background colour of patterns
};

// A font: what the metafile writers record (the raster reads the drawing
// state through the text module).
struct gr_font_spec {
    const char* face;     // face name
    int height;           // pixels, negative: character height
    int angle;            // escapement, tenths of a degree
    uint32_t rgb;         // text colour
    int halign, valign;   // 0 left, 1 centre, 2 right; 0 top, 1 middle, 2 baseline, 3 bottom
};

struct gr_backend_ops {
    // The picture's size in pixels (window extents of a metafile).
    void (*extents)(void* d, int w, int h);
    // Paints the whole picture in the background colour.
    void (*background)(void* d, int w, int h, uint32_t rgb);
    void (*pen)(void* d, uint32_t rgb, int width);
    void (*brush)(void* d, const gr_brush_spec* b);
    void (*font)(void* d, const gr_font_spec* f);
    void (*move_to)(void* d, int x, int y);
    // A line from the current position with the pen; one-pixel lines leave
    // out their last pixel.
    void (*line_to)(void* d, int x, int y);
    void (*pixel)(void* d, int x, int y, uint32_t rgb);
    // A closed polygon, filled with the brush and/or outlined with the pen.
    void (*polygon)(void* d, const gr_rpoint* pts, int n, bool fill, bool stroke);
    // A path of figures: filled as one even-odd region when fill is set,
    // every figure outlined (closed when closed is set).
    void (*path)(void* d, const gr_rpoint* const* figs, const int* counts, int nfig, bool fill,
                 bool closed);
    // Filled and outlined rectangle and ellipse in the pixel box [l, r) x [t, b).
    void (*rectangle)(void* d, int l, int t, int r, int b);
    void (*ellipse)(void* d, int l, int t, int r, int b);
    // Filled and outlined pie slice: centre, radius in pixels, start angle
    // and span (0 to 360) in degrees counter-clockwise from the positive x axis.
    void (*pie)(void* d, int cx, int cy, int rad, double a1, double span);
    // Text at the device point (x, y) with the context's text state; stores
    // its box in device units.
    void (*text)(void* d, graph_device_context* c, int x, int y, const char* text, bool ext,
                 uint32_t rgb, gr_text_box* box);
    // A cubic Bezier from the current position through three pixel points;
    // null when the back end takes Beziers as flattened lines.
    void (*bezier)(void* d, const gr_rpoint* p3);
};

struct gr_backend {
    const gr_backend_ops* ops;  // the primitives
    void* data;                 // the back end's own state
};

// The raster back end over a back-buffer slot (*target may change between
// calls and may be null: then nothing is drawn).
struct gr_raster_dc {
    gr_raster** target;          // the raster drawn into
    uint32_t pen_rgb = 0;        // pen colour
    int pen_w = 1;               // pen width, pixels
    gr_brush_spec brush{GR_BRUSH_HOLLOW, 0, 0xFFFFFF};  // selected brush
    int cur_x = 0, cur_y = 0;    // current position, pixels
    int64_t text_bk = -1;        // opaque text background colour; -1 transparent
};
extern const gr_backend_ops gr_raster_backend_ops;
