// The drawn objects of a SEM Builder window: while the screen renderer draws
// a graph into a SEM Builder window, every objectbgn ... objectend bracket
// becomes a record of where the object starts in the display list and which
// pixels it covers, handed to the SEM Builder so that it can hit-test and
// redraw each object alone.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

// A pixel rectangle; empty until something is added.
struct gr_pixel_rect {
    int32_t l, t, r, b;  // inclusive pixel bounds
    uint8_t empty;       // 1: nothing added yet
};

struct gr_sem_object {
    int32_t offset;            // display-list offset of the objectbgn record
    gr_draw_state state;       // the drawing state when the object began
    gr_pixel_rect extent;      // pixels the object's items cover
    gr_pixel_rect outer;       // the same boxes grown by max(1, pen width)
    int32_t seg[4];            // the first line, rectangle or Bezier: its end points (pixels)
    uint8_t seg_set;           // 1 once seg holds them
    int32_t id;                // object id, numbered from 0 in each graph
    int32_t kind, first, second;  // the objectbgn record's arguments
};

// Adds the pixel box [l, r] x [t, b] (any order) to a rectangle.
void gr_pixel_rect_add(gr_pixel_rect* rect, int l, int t, int r, int b);
