// The run-time core of a live dialog: the record that names a control with
// its page and its box (ctrlinfo) and its resolution from any one object or
// window, the dialog object predicates and member readers, and the action
// dispatcher with its nesting guards. Window handles are the window layer's
// 8-byte handles; 0 is no window.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"

enum {
    DLG_ACTION_MAX = 4095,     // characters of an action text the dispatcher keeps
    DLG_DEPTH_MAX = 21,        // nesting of scripts, event programs and program calls
    DLG_EVENT_LEVELS = 2,      // active levels of one check box or radio button event
    DLG_CMD_CAP = 5000,        // command buffer of a dialog program
    DLG_OBJNAME_CAP = 170,     // object-name buffers (169 characters)
    DLG_RC_NESTED = 9996,      // a program call nested too deeply
    DLG_RC_NO_PROGRAM = 9016   // a called program is no member of its object
};

// A control together with its page and its dialog box; fields a caller does
// not know stay empty (null or 0) until dlg_control_info derives them.
struct ctrlinfo {
    cls_node* control;       // the control object
    cls_node* dialog;        // the dialog object of its page
    cls_node* resource;      // the resource object (the dialog box)
    uint64_t control_hwnd;   // the control's main window
    uint64_t dialog_hwnd;    // the page window
    uint64_t resource_hwnd;  // the resource window
    int32_t type;            // the control's type code
    int32_t id;              // the control window's child identifier
};

// Sets every field of ci to its fresh (empty) state.
void dlg_ctrlinfo_init(ctrlinfo* ci);
// Fills the empty fields of ci that can be derived; an incomplete result is
// reported in a message box unless quiet.
void dlg_control_info(ctrlinfo* ci, int quiet);

// True for an instance whose class name is exactly d_dialog / d_rsrcbtn.
bool dlg_is_dialog(cls_node* node);
bool dlg_is_rsrcbtn(cls_node* node);
// The box title: the string label of the resource's first d_dialog member
// (null when there is none); the setter adds the label when absent.
const char* dlg_box_title(cls_node* resource);
int dlg_set_box_title(cls_node* resource, const char* text);
// A window handle held in a blob member (0 when absent or too short).
uint64_t dlg_member_hwnd(const char* name, cls_node* obj);
// The error text, else the label, of the control named by path relative to
// resource; tab (DLG_OBJNAME_CAP bytes, may be null) receives the tabtitle of
// the path's dialog part. "" when the control is not found.
const char* dlg_control_error_label(const char* path, cls_node* resource, char* tab);

// Dispatches an action text (action, gaction, script, view, program, or a
// gaction written without its verb) in the frame of ci; true when it ran and
// succeeded.
bool dlg_handle_message(ctrlinfo* ci, const char* action);
// The same behind the event guard of controls that count their events
// (msgcount): a third nested level is refused (and counts as handled).
bool dlg_handle_event(ctrlinfo* ci, const char* action, const char* event);
// Runs the PROGRAM member name of object in assembly mode into cmd (at least
// DLG_CMD_CAP bytes); aux (DLG_OBJNAME_CAP bytes) is emptied and may receive
// the name of the object that caused an error. 0 or a code.
int dlg_call_program(const char* name, cls_node* object, char* cmd, char* aux);
// Nesting depth of scripts, event programs and program calls (0 at rest);
// the program interpreter raises it around the programs it starts.
extern int32_t g_dlg_depth;

// A chain of scripts and programs, from the outermost dispatch or submission
// down: a level refused at the depth limit, or Break, ends every level of it
// at once with that code instead of returning to callers that make their
// next call (k calls per level would otherwise make k^21 calls).
struct dlg_chain_state {
    int32_t entries;  // dispatches and submissions running, outermost first
    int32_t end_rc;   // the code that ends the chain (DLG_RC_NESTED or Break), 0 while it runs on
};
extern dlg_chain_state g_dlg_chain;
// Enter and leave one dispatch or submission; the outermost clears the code.
void dlg_chain_enter();
void dlg_chain_leave();
// Ends the running chain with rc (the first code stays); nothing outside a chain.
void dlg_chain_end(int rc);
// One step of a chain's loop: polls for Break and ends the chain on it; the
// code that ends the chain, 0 while it runs on.
int dlg_chain_poll();
// Prints a diagnostic line in the error class while debug is on.
void dlg_debug_line(const char* text);
