// The old-graph drawing interface: old-style graphs (the gph primitives, the
// graph7 drawers and the player of old .gph recordings) draw on a fixed grid
// of 32,000 columns by 23,063 rows with numbered pens. Each operation here
// turns grid positions into device units through the transform set when the
// graph begins and writes ordinary graph records, so old-style graphs are
// kept, replayed and exported like any other graph. Points are (y, x) pairs:
// the row first.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"

constexpr int G7_COLS = 32000;        // grid columns (x 0 at the left)
constexpr int G7_ROWS = 23063;        // grid rows (y 0 at the top)
constexpr int G7_PENS = 10;           // pens 0 (background) to 9
constexpr int G7_TEXT_HEIGHT = 570;   // initial text height, grid units (horizontal text)
constexpr int G7_TEXT_WIDTH = 290;    // initial text width, grid units (vertical text)
constexpr int G7_TEXT_CHARS = 503;    // characters of one text that reach the record

// The old-graph state.
struct gr_graph7_state {
    int32_t pen;          // the last pen selected (1 at start)
    int32_t text_height;  // grid units; sizes horizontal text
    int32_t text_width;   // grid units; sizes vertical text
    uint8_t open;         // 1 from gr_graph7_begin until the graph ends
};
extern gr_graph7_state g_graph7;

// The old-graph pen table: pen 0 is the background, 1-9 the drawing pens.
// Filled from the scheme of the graph-window settings when a graph begins.
extern gr_rgb gph_pen_table[G7_PENS];

// Back to the start-up state (tests).
void gr_graph7_reset();
// The old generator's next integer lo..hi: lo + trunc((hi - lo + 1) u) for
// its next uniform u (jitter and the other random placements of old graphs).
int g7_random_int(int lo, int hi);
// A grid position: the value truncated toward zero, kept inside the 32-bit
// range (a value that is not a number goes to 0).
int32_t g7_grid_trunc(double v);
// Begins an old-style graph of width x height inches (stream version 8, old
// pens, pen 0's colour as the background) with the grid transform: 0, or
// the code of the graph initialisation (909).
int gr_graph7_begin(double width, double height);
// Marks the old graph closed (the graph end calls it).
void gr_graph7_closed();

// Selects pen n: line, shade and text colour from the pen table.
void gr_graph7_pen(int n);
// A solid box in pen 0 between the corners; the current pen is restored.
void gr_graph7_erase_box(int y1, int x1, int y2, int x2);
// The text state of old-graph text: align -1 left, 0 centre, 1 right (other
// values keep the alignment); orientation 0 horizontal at the text height,
// 1 vertical at the text width (others keep angle and size); baseline.
void gr_graph7_text_style(int align, int orientation);
// Text at (y, x): the style above, QMRK entities converted, record 150.
void gr_graph7_text(int align, const char* text, int y, int x, int orientation);
void gr_graph7_line(int y1, int x1, int y2, int x2);
// A box filled with the pattern of shade kind 0-4 (0, 1, 2, 8, 9).
void gr_graph7_box(int kind, int y1, int x1, int y2, int x2);
// A marker of the symbol at (y, x), size in grid units.
void gr_graph7_marker(int y, int x, int size, int symbol);
// A pie slice centred at (y, x); angles in 1/32,767 of a turn.
void gr_graph7_arc(int kind, int y, int x, int radius, int angle1, int angle2);

// The arithmetic behind the operations (also for tests).
// Text size in points of a grid size on a graph height inches high.
double gr_graph7_text_points(int grid_size, double height_inches);
// Degrees of an old-graph angle: (32,767 - a) x 360 / 32,767 + 90.
double gr_graph7_degrees(int angle);
// Shade pattern of a box or arc kind; -1 keeps the current pattern.
int gr_graph7_shade_pattern(int kind);
// The grid transform of a graph of device extents xext by yext.
void gr_graph7_transform(int xext, int yext, double* xalpha, double* xbeta, double* yalpha,
                         double* ybeta);
