// The stroke font: a built-in vector font in which every character is a few
// straight strokes. It draws nothing itself: each move and line step goes,
// in device units, to a callback of the renderer (code 50 with the point in
// the current record's first point, 49 with it in the second point).
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

enum {
    GR_STROKE_FIRST = 32,    // characters with glyphs: 32 to 130
    GR_STROKE_LAST = 130,
    GR_STROKE_PEN_UP = 255,  // (255, 255): the next point starts a stroke
    GR_STROKE_BASELINE = 200 // glyph y of the baseline (y grows downwards)
};

// The font state (one for the program).
struct gr_stroke_state {
    int32_t k;               // device units per 255 glyph units, vertically
    int32_t old_width;       // old-graph character width W (old-graph units per 255)
    int32_t angle;           // tenths of a degree
    uint8_t halign, valign;  // 0 left, 1 centre, 2 right; 0 top, 1 middle, 2 baseline, 3 bottom
    double hscale;           // horizontal factor of k (29/57; the logo uses 1.125)
};
extern gr_stroke_state g_stroke;

// The default state (k 50, W 290, angle 0, left and top, 29/57).
void gr_stroke_reset();
// The glyph of a character: its advance width (0-255) and its points
// (pairs, pen-up pairs included); characters outside 32-130 are the blank.
void gr_stroke_glyph(unsigned char ch, int* width, const unsigned char** pts, int* npts);
// Sets the font for a text on the context: k from the text size in points
// and the graph's y extent and height, the angle and the alignments.
void gr_stroke_setup(graph_device_context* ctx, int angle, int halign, int valign, double size);
// The gap added after every character, device units, for a graph x extent.
int gr_stroke_gap(int xextent);
// Draws length characters of text at device point (x, y): true when a
// character with strokes was drawn.
bool gr_stroke_text(int length, graph_device_context* ctx, int x, int y, const char* text,
                    void* data, gr_device_callback callback);
// Draws a text with the stroke font on a device that is not the screen: every
// stroke reaches callback as an ordinary move (code 50) or line (49) record,
// so the device draws it with its own line operations. ext: marked-up text,
// drawn as the plain characters the output engine renders from it. The
// context's current record is as it was afterwards.
void gr_stroke_device_text(graph_device_context* ctx, int x, int y, const char* text, bool ext,
                           void* data, gr_device_callback callback);
// Width of length characters of text as gr_stroke_text sets them (glyph
// widths and gaps), device units.
long gr_stroke_text_extent(const graph_device_context* ctx, const char* text, int length);
// Width of a text in old-graph units.
int gr_stroke_text_width(const char* text);
