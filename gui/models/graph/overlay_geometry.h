// What the Graph Editor draws over a graph in edit mode, as a list of pen
// strokes in client pixels, free of any toolkit: the selection outline and
// end squares, the marks on a selected plot's observations, the grid of the
// grid-edit tool with its cell highlight, and the drag and line previews.
// The Qt view paints the list with QPainter; tests read it.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/render/device/gr_context.h"
#include "gui/models/graph/editor_mouse.h"

enum {
    OV_LINE = 0,  // a line from (x0, y0) to (x1, y1)
    OV_RECT,      // an outline through the four corners, no fill
    OV_FILL       // a filled rectangle (x0, y0) to (x1, y1), exclusive
};

enum : uint32_t {
    OV_RED = 0xFF0000,   // the overlay's pens, 0xRRGGBB
    OV_PINK = 0xFFA5A5   // the grid lines
};

struct ov_prim {
    int kind;          // OV_LINE, OV_RECT, OV_FILL
    int x0, y0, x1, y1;  // client pixels
    int width;         // pen width, pixels
    uint32_t rgb;      // colour 0xRRGGBB
};

// The observations of a plot's serset, read through these entries; tests
// give their own data.
struct ov_data {
    bool (*open)(int serset);        // make the serset current
    int (*nobs)();                   // its observations (-1 when none is loaded)
    double (*value)(int64_t obs, int var);  // a value; missing is the missing code
};
extern ov_data g_ov_data;
void ov_data_reset();

// The grid lines of the graph being re-arranged, in client pixels.
struct ov_grid {
    std::vector<int> rows;  // window y of each row line
    std::vector<int> cols;  // window x of each column line
};

// What one paint draws.
struct ov_paint {
    std::vector<ov_prim> prims;  // in drawing order
    std::vector<int64_t> marked;  // observations that received marks (tests)
};

// Loads ._Gr_Global.grid_rowpos and grid_colpos into the grid (a missing
// row array keeps both lists, a missing column array keeps the columns).
void ov_grid_load(const graph_device_context* w, ov_grid* g);

// The selection overlay of a paint in edit mode (the grid for the grid tool).
void ov_selection(const graph_device_context* w, ov_grid* g, ov_paint* out);
// The plot highlight (with or without its enclosing rectangle) and the
// marker-label highlight.
void ov_plot_highlight(const graph_device_context* w, bool with_rect, ov_paint* out);
void ov_mlabel_highlight(const graph_device_context* w, ov_paint* out);
// The grid lines and the selection rectangle of the grid tool; false when
// a list is empty (nothing drawn).
bool ov_grid_draw(const graph_device_context* w, const ov_grid* g, ov_paint* out);

// The part of a grid cell highlighted for the pointer p.
enum { OV_CELL_WHOLE = 0, OV_CELL_BOTTOM, OV_CELL_TOP, OV_CELL_LEFT, OV_CELL_RIGHT };
struct ov_cell {
    int left, top, right, bottom;  // the cell around p
    int part;                      // OV_CELL_*
};
// The cell around p and the part to highlight; false for an empty list.
bool ov_grid_cell(const ov_grid* g, ge_point p, ov_cell* cell);
// The overlays of the paint types (GE_OVERLAY_CELL, _DRAG, _LINE).
void ov_cell_highlight(const graph_device_context* w, ov_grid* g, ge_point p, ov_paint* out);
void ov_drag_preview(const graph_device_context* w, const ge_view_state* v, ov_paint* out);
void ov_line_preview(const ge_view_state* v, ov_paint* out);
// Everything one paint of a view draws: the selection overlay, then the
// overlay of the view's paint type. Nothing outside edit mode.
void ov_compose(const graph_device_context* w, const ge_view_state* v, int editing, ov_grid* g,
                ov_paint* out);
