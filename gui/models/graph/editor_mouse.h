// The Graph Editor's mouse and keyboard interaction on a graph view in edit
// mode, free of any toolkit: when a click is reported and where, when a drag
// starts (7 pixels), the Shift constraints, the arrow-key moves and the drag
// timer. The Qt view feeds its events in and paints what the state asks for.
#pragma once

#include "graphics/render/device/gr_context.h"

struct ge_point {
    int x, y;  // client pixels, y downwards
};

enum {
    GE_OVERLAY_NONE = 0,  // the selection overlay alone
    GE_OVERLAY_CELL = 1,  // grid-cell highlight at the drag point
    GE_OVERLAY_DRAG = 2,  // drag preview
    GE_OVERLAY_LINE = 3   // line preview of the add-line tool
};

enum {
    GE_SHAPE_ARROW = 0,  // the pointer shapes the view asks for
    GE_SHAPE_MOVE,       // move-all arrows
    GE_SHAPE_WE,         // west-east arrows
    GE_SHAPE_NS,         // north-south arrows
    GE_SHAPE_CROSS,
    GE_SHAPE_IBEAM,
    GE_SHAPE_WAIT
};

enum {
    GE_KEY_LEFT = 1,  // the arrow keys of a keyboard move
    GE_KEY_RIGHT,
    GE_KEY_UP,
    GE_KEY_DOWN
};

enum {
    GE_DRAG_TIMER_ID = 5,     // the Shift-tracking timer
    GE_DRAG_TIMER_MS = 100,
    GE_DRAG_THRESHOLD = 7,    // pixels from the press before a drag starts
    GE_KEY_STEP = 2,          // arrow-key step, pixels
    GE_KEY_STEP_SHIFT = 10
};

// The interaction state of one graph view.
struct ge_view_state {
    ge_point down;        // button-down point
    ge_point current;     // current point (release, keyboard move)
    ge_point drag;        // drag point the previews are drawn at
    int drag_shift;       // Shift was held at the last drag move
    int grabbed;          // grabbed corner: 0 none, 1 first, 2 second extent corner
    int down_inside;      // the press was inside the client area
    int button_down;      // between such a press and its release
    int click_in_sel;     // the press was inside the selection; reported later
    int constrained;      // Shift was held (drag timer's remembered state)
    int captured;         // the view holds the mouse capture
    int drag_timer;       // running Shift-tracking timer id, 0 none
    int overlay;          // overlay type of the next paint (GE_OVERLAY_*)
    int cursor;           // pointer shape asked for (GE_SHAPE_*)
    int repaints;         // repaints asked for
};

void ge_view_reset(ge_view_state* v);

// Shift constraint of p against the anchor: four-way keeps p on the
// anchor's horizontal or vertical; eight-way also allows the diagonals.
void ge_constrain(ge_point* p, ge_point anchor, bool eight_way);
// The selection extent's box in client pixels (left <= right, top <= bottom).
void ge_selection_box(const graph_device_context* w, int* l, int* t, int* r, int* b);
// Whether p lies on the segment (pixel rule of the hover and hit tests).
bool ge_on_segment(ge_point p, ge_point a, ge_point b);
// A pointer position limited to the client area (and, when a whole object
// is being moved, so that the moved selection stays inside).
ge_point ge_limit_point(const ge_view_state* v, const graph_device_context* w, ge_point p);

// The events. editing: the frame is in edit mode. shift: Shift is held.
void ge_mouse_down(ge_view_state* v, graph_device_context* w, int editing, ge_point p, int shift);
void ge_mouse_move(ge_view_state* v, graph_device_context* w, int editing, ge_point p, int shift);
void ge_mouse_up(ge_view_state* v, graph_device_context* w, int editing, ge_point p, int shift);
// The capture was taken away before the release.
void ge_capture_lost(ge_view_state* v, graph_device_context* w, ge_point p);
void ge_double_click(ge_view_state* v, graph_device_context* w, int editing);
// An arrow key pressed (true when the selection is draggable and it moved)
// and released.
bool ge_key_move(ge_view_state* v, graph_device_context* w, int key, int shift);
bool ge_key_release(ge_view_state* v, graph_device_context* w);
// The drag timer's tick: when Shift changed since the last tick, a move at
// the pointer p is simulated; true then.
bool ge_drag_timer_tick(ge_view_state* v, graph_device_context* w, int editing, ge_point p,
                        int shift);
// Pointer shape of a tool mode over the view (arrow outside edit mode).
int ge_tool_cursor(int mode, int editing);
