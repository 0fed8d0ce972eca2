// Arithmetic every renderer and the drawing primitives share: user-to-device
// transforms, line-pattern strings and the dashed-line walker, the jitter
// generator and the colour-mode conversion.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

// Device coordinate of a user coordinate through the context's transform.
double gr_user_to_device_x(double u, const graph_device_context* ctx);
double gr_user_to_device_y(double u, const graph_device_context* ctx);
// Device length of a user length on the current context (scale only).
double gr_user_to_device_dist(double u);
double gr_user_to_device_ydist(double u);

// Dash pattern of a line-pattern string (l _ - . #); solid for anything else.
void gr_dash_pattern(gr_dash* pattern, const char* text);

// Dashed-line state.
typedef void (*gr_dash_move_fn)(void* data, int x, int y);
typedef void (*gr_dash_line_fn)(void* data, int x1, int y1, int x2, int y2);
struct gr_dash_state {
    double yscale, yoffset, yinv;   // first axis: grid = a * scale + offset
    double xscale, xoffset, xinv;   // second axis
    int32_t last_a, last_b;         // last point in grid units (or the caller's without a pattern)
    int32_t position;               // distance along the pattern at the last point
    int32_t element;                // boundary interval of the last point
    int32_t pen;                    // 0 no point, 1 a start point, 2 drawing
    gr_dash pattern;                // the pattern
    gr_dash_move_fn move;           // null: the gdi user move
    gr_dash_move_fn draw;           // null: the gdi user line-to
    gr_dash_line_fn line;           // null: the gdi user line
    void* data;                     // passed to the callbacks
};
void gr_dash_setup(gr_dash_state* st, int first_full, const gr_dash* pattern, int first_zero,
                   int second_full);
// Continues the dashed line to (a, b), a on the first axis (the renderers pass (y, x)).
void gr_dashed_line_to(gr_dash_state* st, int a, int b);
// Starts a renderer's dashed line at device point (x, y) of a graph whose
// larger extent is extent: the pattern laid on a square grid of that extent,
// the renderer's own callbacks and their data.
void gr_dash_start(gr_dash_state* st, int extent, const gr_dash* pattern, gr_dash_move_fn move,
                   gr_dash_move_fn draw, gr_dash_line_fn line, void* data, int x, int y);

// Displaces a device point within the bounds; state is the generator state.
void gr_jitter(double* y, double x_lo, double x_hi, double y_lo, double y_hi, double amount,
               int32_t* state, double* x);
// A new jitter seed (odd, 10001 to 999999) from the program-wide generator.
int gr_random_pattern();
// Puts the program-wide generator back to its start-up state (tests).
void gr_random_pattern_reset();
// Converts a colour by a printcolor/copycolor mode (0 automatic .. 4 gs3).
void gr_colour_mode(int mode, const graph_device_context* ctx, int* r, int* g, int* b);

// The shade pattern of the vector devices (PostScript, PDF): patterns 0-8
// are densities 0.1-0.9 and 9 solid, all filled; 100 is white, filled; 99 is
// hollow; any other leaves *fill as it was. Returns the density, which scales
// a colour's distance from white.
double gr_shade_density(int pattern, uint8_t* fill);

