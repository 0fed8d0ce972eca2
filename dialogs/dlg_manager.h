// Services of the dialog manager that the dialog engine uses: member helpers
// of dialog objects, the window creation and closing, the program runner the
// dispatcher starts, and the window records the run-time core reads. The
// dispatcher and ctrlinfo are in dlg_core.h.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"
#include "dialogs/dlg_core.h"

// The member name of obj when it is an instance of class_name (4015 when of
// another class); otherwise a new member holding a new instance of it.
int dlg_member_instance(const char* name, cls_node* obj, const char* class_name, cls_node** out);
// Replaces the string of an existing member, or adds a string member.
int dlg_set_string_member(const char* text, const char* name, cls_node* obj);
// Replaces the value of an existing double member (4005 when it is not a
// double), or adds a double member.
int dlg_set_double_member(double value, const char* name, cls_node* obj);
// The double of a member (missing when absent or not a double).
double dlg_member_double(const char* name, cls_node* obj);
// The blob of a member, or null when absent.
const void* dlg_member_blob(const char* name, cls_node* obj);
// The string of a member, or null when absent or not a string.
const char* dlg_member_string(const char* name, cls_node* obj);
// The type code of a dialog object from its class name; 0 for none.
int dlg_control_type(cls_node* obj);
// Creates the dialog box window of a resource owned by parent (a window
// handle, or null) through the window layer; extra forces centring on the
// owner. Nonzero when a window was made. Without a windowed front end the
// windows are headless.
int dlg_create_window(cls_node* obj, void* parent, int extra);
// Closes a dialog window as its Cancel button would: the box is destroyed
// with _dlg_CLSTODO naming the Cancel button (window: unused, the box is the
// object's _dlg_hwnd).
void dlg_cancel_close(void* window, cls_node* obj);
// The standard-button processing the box windows call: a click on a
// standard button (true when handled), the OK and Cancel processing of a box,
// and the closing state when a box window is destroyed.
bool dlg_button_clicked(uint64_t window, cls_node* button);
int dlg_ok_pressed(cls_node* resource);
int dlg_cancel_pressed(cls_node* resource);
void dlg_closing_state(cls_node* resource);
// Runs a dialog program (an array of lines) for resource into cmd (capacity
// cap), stopping at the first failing statement when stop is set; errname
// (DLG_OBJNAME_CAP bytes) receives the name of the object that caused an
// error, and report shows the required-field message. The program's code.
int dlg_submit_command(char* cmd, int cap, cls_node* program, cls_node* resource, int stop,
                       char* errname, int report);

// The window layer's records as the run-time core reads them: the object in
// a window's user-data word, its parent window and its child identifier (0
// for none); a window's text and its edit selection (scrolled into view).
cls_node* dlg_window_object(uint64_t hwnd);
uint64_t dlg_window_parent(uint64_t hwnd);
int dlg_window_id(uint64_t hwnd);
void dlg_window_set_text(uint64_t hwnd, const char* text);
void dlg_window_set_selection(uint64_t hwnd, int start, int end);
