// Mouse and keyboard interaction of a SEM Builder view without a toolkit:
// the press, move, release, double click, leave, auto-scroll and arrow-key
// handling that turns what the user does into selection changes and signals,
// and the geometry they use (limited moves, scaled rectangles, attachment
// and snapped points of connections).
#pragma once

#include "gui/models/sem/sem_hit.h"

// Cursors the view shows.
enum {
    SEM_CURSOR_ARROW = 0, SEM_CURSOR_CROSS = 1, SEM_CURSOR_IBEAM = 2, SEM_CURSOR_MOVE = 3,
    SEM_CURSOR_SIZE_NWSE = 4, SEM_CURSOR_SIZE_NS = 5, SEM_CURSOR_SIZE_NESW = 6,
    SEM_CURSOR_SIZE_WE = 7, SEM_CURSOR_CONNECTION = 8
};
enum { SEM_DRAG_THRESHOLD = 7 };  // a drag must pass this many pixels to move
enum { SEM_KEY_LEFT = 1, SEM_KEY_RIGHT = 2, SEM_KEY_UP = 3, SEM_KEY_DOWN = 4 };

// The handlers; points are client pixels. Each does nothing without a record.
void gui_sem_press(sem_view_model* v, int x, int y, bool shift, bool control);
void gui_sem_move(sem_view_model* v, int x, int y, bool shift, bool control, bool button);
void gui_sem_release(sem_view_model* v, int x, int y, bool shift, bool control);
void gui_sem_double_click(sem_view_model* v);
void gui_sem_leave(sem_view_model* v);
// Arrow keys: true when the key moved the selection.
bool gui_sem_key(sem_view_model* v, int key, bool shift, bool control);
// After a mouse move with the button down: the line scrolls the auto-scroll
// makes when the raw point is outside the client area; true when it scrolled.
bool gui_sem_autoscroll(sem_view_model* v, int raw_x, int raw_y);
// The cursor for a point with the button up.
int gui_sem_cursor_at(sem_view_model* v, int x, int y);

// The text dialog opens through g_sem_hooks.open_text_dialog (the windowed
// front end sets it; null: nothing).

// Geometry.
void sem_into_canvas(const sem_view_model* v, int* x, int* y);
// The pointer limited so that the selection rectangle moved by the
// displacement from the press point stays on the canvas.
void sem_limited_move(const sem_view_model* v, int* x, int* y);
// Makes a point horizontal or vertical with respect to (px, py).
void sem_hv(int px, int py, int* x, int* y);
// The selection rectangle scaled by a handle (0: about the centre).
sem_rect sem_scaled_rect(const sem_rect& r, int dx, int dy, int handle, bool shift);
// The anchor of a handle: its name and point.
const char* sem_anchor_name(int handle);
void sem_anchor_point(const sem_rect& r, int handle, double* x, double* y);
// Where the ray from a node's centre toward (x, y) leaves the node (rectangle
// or oval): false for another kind. angle: degrees 0 up to 360, clockwise on screen.
bool sem_attachment_point(const sem_view_model* v, int node, int x, int y, int* ax, int* ay,
                          double* angle);
