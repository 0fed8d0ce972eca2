// Services of the dialog manager that the dialog engine uses, in their least
// form: member helpers of dialog objects, the window creation that makes no
// window, and the event entry that handles nothing yet. The dialog manager
// proper (windows, the dialog program interpreter) replaces the last three.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"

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
// Runs a control's or dialog's event program; nonzero when handled. Until the
// dialog program interpreter exists nothing is handled.
int dlg_handle_message(cls_node* dialog, cls_node* control, const char* program);
