// The SEM Builder's diagram view without a toolkit: the objects of the
// current picture (one per objectbgn ... objectend the screen renderer
// reports), the selection, the selection box with its eight handles, the
// hit tests that draw objects alone into a small raster, and the registry
// that finds the view model of a SEM window's record.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"
#include "graphics/render/gdi/gr_sem_object.h"
#include "gui/models/sem/sem_interact_state.h"
#include "gui/models/sem/sem_zoom.h"

// Object kinds of objectbgn.
enum { SEM_OBJ_COMPOUND = 0, SEM_OBJ_LINE = 1, SEM_OBJ_CURVE = 2, SEM_OBJ_RECT = 3,
       SEM_OBJ_OVAL = 4, SEM_OBJ_TEXT = 5 };

// Tools (the frame's Tools bar sets sem_view_model::tool).
enum {
    SEM_TOOL_POINTER = 100, SEM_TOOL_ZOOM = 101, SEM_TOOL_MOVE = 102, SEM_TOOL_OBSERVED = 103,
    SEM_TOOL_LATENT = 104, SEM_TOOL_PATH = 105, SEM_TOOL_COV = 106, SEM_TOOL_MEASUREMENT = 107,
    SEM_TOOL_OBSERVED_SET = 108, SEM_TOOL_LATENT_SET = 109, SEM_TOOL_REGRESSION = 110,
    SEM_TOOL_MVREG = 111, SEM_TOOL_SIMULTANEOUS = 112, SEM_TOOL_TEXT = 113
};

// The view model of one SEM Builder window.
struct sem_view_model {
    graph_device_context* rec;       // the window's record (the device layer owns it)
    sem_canvas canvas;               // canvas rectangle, zoom, grid, scroll positions
    std::vector<gr_sem_object> objects;  // objects of the current picture, in drawing order
    std::set<int> selection;         // selected object numbers (mirrored into the editor frame)
    sem_rect sel_rect;               // union of the selected nodes' boxes; empty: l >= r
    int tool;                        // SEM_TOOL_*
    bool rebuild;                    // the next paint replays the whole display list
    int invalidations;               // repaints asked for (the view repaints on each)
    sem_interaction ia;              // press-to-release state of the mouse
};

// Whether the selection box shows its eight handles: the record's resize
// flag, which the diagram model sets with `_sedi resize`.
inline bool sem_handles_shown(const sem_view_model* v) { return v->rec && v->rec->sem_resize; }

// Makes the model of a record (registered, so gui_sem_model_of finds it) and
// frees it (unregistered).
sem_view_model* gui_sem_model_new(graph_device_context* rec);
void gui_sem_model_free(sem_view_model* v);
// The model showing a record, or null.
sem_view_model* gui_sem_model_of(const graph_device_context* rec);
// The object hook of the screen renderer: appends to the model of the record.
void gui_sem_add_object(graph_device_context* rec, const gr_sem_object* obj);
// Empties the object list (at the begin of every replay).
void gui_sem_clear_objects(sem_view_model* v);

// Object by number, or null. A node is any object that is no line or curve.
const gr_sem_object* gui_sem_object(const sem_view_model* v, int number);
bool sem_is_node(const gr_sem_object* o);
bool sem_is_connection(const gr_sem_object* o);
// The single selected object (exactly one selected, list not empty), or null.
const gr_sem_object* gui_sem_single_selected(const sem_view_model* v);
// Replaces the selection (the selection rectangle is emptied; repaint asked).
void gui_sem_set_selection(sem_view_model* v, const std::set<int>& sel);
// Clears the selection; tell: send "Selected" with an empty argument first
// when something was selected.
void gui_sem_deselect(sem_view_model* v, bool tell);
bool gui_sem_many_nodes_selected(const sem_view_model* v);
// Takes the selection the model set with `_sedi selected` (the editor
// frame's selection) when it differs from the view's: true when it did.
bool sem_selection_from_frame(sem_view_model* v);
// The selection box of the selected nodes (canvas-relative boxes moved into
// client coordinates), stored into v->sel_rect.
void sem_update_selection_rect(sem_view_model* v);

// An object's box in client pixels (the renderer's pixels are canvas pixels).
sem_rect sem_object_box(const sem_view_model* v, const gr_sem_object* o);

// Hit test: the numbers of the objects a client rectangle hits, ascending. A
// rectangle without area is widened by a pixel on each side and takes only
// the topmost hit.
std::set<int> gui_sem_objects_in_rect(sem_view_model* v, sem_rect r);
// The topmost object under a client point, or -1.
int gui_sem_object_at(sem_view_model* v, int x, int y);

// The eight handle squares of a selection box (1 top left ... 8 bottom right).
sem_rect sem_handle_square(const sem_rect& box, int handle);
// The handle whose square holds the point (1-8), 0 for none or an empty box.
int sem_handle_at(const sem_rect& box, int x, int y);
// The point of the single selected connection under (x, y): 0 start, 1 first
// control point or end of a line, 3 end of a curve; -1 none.
int sem_connection_point_at(const sem_view_model* v, int x, int y);
// A connection's points in client pixels: 2 for a line, 4 for a curve (its
// start, two control points and end; 2, its ends, when they cannot be read).
int sem_connection_points(const sem_view_model* v, const gr_sem_object* o, int* xs, int* ys);
