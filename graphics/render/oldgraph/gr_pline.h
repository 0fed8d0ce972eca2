// Patterned polylines on the old-graph grid: a line pattern text of the
// characters "#", "-", ".", "_" and "l" laid along a polyline of grid points
// (rows first), its dashes drawn as old-graph lines. The pattern runs on
// through the corners of the polyline; a lone "l", an empty pattern or one
// with any other character is solid.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_transform.h"

constexpr int G7_PATTERN_SCALE = 31988;  // rows of the grid the pattern's length unit spans

// One patterned polyline being drawn.
struct gr_pline {
    gr_dash_state walk;  // the dashed-line walker on the pattern grid
    int32_t y, x;        // the point a solid line continues from
};

// Starts a polyline of the pattern at (y, x); nothing is drawn yet.
void gr_pline_begin(gr_pline* p, const char* pattern, int y, int x);
// Extends the polyline to (y, x), drawing what the pattern puts on the way.
void gr_pline_to(gr_pline* p, int y, int x);
// One patterned line from (y1, x1) to (y2, x2).
void gr_pline_line(const char* pattern, int y1, int x1, int y2, int x2);
