// The SEM Builder's signals to the diagram model: every edit is one hidden
// line `vima: sg__global.signal("id", "name", `"args"', "undo")` queued for
// the interpreter (echoed from SEM debug level 3), and the Save signal runs
// at once. The texts are escaped so that the interpreter expands nothing in
// them; an argument that would end its compound quote early is refused.
#pragma once

#include <set>
#include <string>

#include "graphics/render/device/gr_context.h"

struct sem_view_model;

// Why a line was not built.
enum {
    SEM_SIG_OK = 0,
    SEM_SIG_MULTIPLE = 1,   // the argument holds "<multiple>"
    SEM_SIG_TOO_LONG = 2,   // the line would reach the command-line limit
    SEM_SIG_QUOTE = 3       // a text holds a double quote followed by an apostrophe,
                            // or the identifier, name or undo text a double quote
};

// The command-line limit in force (33 * maxvar + 216).
int sem_line_limit();
// Builds the line of a signal (args trimmed of blanks; trim false keeps them,
// as the Save signal does; check_multiple false skips that test): SEM_SIG_*.
int sem_signal_line(const char* id, const char* name, const char* args, const char* undo,
                    std::string* out, bool trim = true, bool check_multiple = true);
// Queues a signal: SEM_SIG_*. A refused quote shows a message box and sends nothing.
int gui_sem_signal(const char* id, const char* name, const char* args, const char* undo);
// Runs "Save" with the path at once: 0 success; nonzero when nothing was
// saved: 9710 without a record or when no line could be built (a path too
// long, or one the line cannot carry: said in a message box), 1 when the
// interpreter was busy, else the line's return code; 9710 also without the
// diagram model (said once). The diagram's modified
// mark is the model's: a failed save leaves it set.
int gui_sem_save(graph_device_context* rec, const char* path);
// Forgets that the missing model was reported (tests; a new session).
void sem_signal_reset();

// Where lines go (g_sem_hooks.signal_sink, which tests replace): the text and
// whether it is echoed. Default: kern_type_command, while the diagram model
// (the Vima instance sg__global of the SEM library, which Orvex does not ship)
// exists; without it nothing is sent and the notice says once, for the
// session, what is missing.
typedef void (*sem_signal_sink)(const char* line, int visible);
// Where the builder's messages go (g_sem_hooks.signal_alert and
// signal_notice): the refused quote and the diagram that was not saved
// (default: the error box), the missing diagram model (the notice; default:
// the information box).
typedef void (*sem_signal_alert)(const char* text);

// The diagram identifier of a record (its graph name).
const char* sem_diagram_id(const graph_device_context* rec);
// The "AddComposite" kind word of a model tool ("" for another).
const char* sem_composite_word(int tool);

// The builders of the view's signals.
void gui_sem_signal_add(sem_view_model* v, int px, int py, int rx, int ry, int start_node,
                        int end_node);
void gui_sem_signal_add_composite(sem_view_model* v, int x, int y);
void gui_sem_signal_moved_by(sem_view_model* v, double dx, double dy);
void gui_sem_signal_scale(sem_view_model* v, int handle, double ax, double ay, double fx,
                          double fy);
void gui_sem_signal_edit_bezier(sem_view_model* v, const double* px, const double* py);
void gui_sem_signal_move_endpoint(sem_view_model* v, int end, double angle);
void gui_sem_signal_select_id(sem_view_model* v, const char* text);
void gui_sem_signal_selection(sem_view_model* v, const std::set<int>& sel);
// Node placement of "AddObserved"/"AddLatent": the two points (client pixels)
// from the press and release points.
void sem_add_node_points(const sem_view_model* v, int px, int py, int rx, int ry, int* x1,
                         int* y1, int* x2, int* y2);
