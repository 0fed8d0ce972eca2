// The standard buttons of a dialog box: OK, Cancel, Submit, Reset, Help and
// Copy build the command with the PROGRAM the button names and deliver it to
// the button's target; the saved state of a box (the copy that Cancel returns
// to), the closing of child boxes and the closing state when a box window is
// destroyed.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"

// Button kinds of the processing routine.
enum { DLG_KIND_OK = 1, DLG_KIND_CANCEL = 2, DLG_KIND_SUBMIT = 3, DLG_KIND_RESET = 4,
       DLG_KIND_HELP = 5, DLG_KIND_COPY = 6 };

// Builds the command of button kind of resource and delivers it: 0 or the
// program's code.
int dlg_process_button(cls_node* resource, int kind);
// A click on the standard-button window of button: true when handled.
bool dlg_button_clicked(uint64_t window, cls_node* button);
// The same when the box's resource is known.
bool dlg_resource_button_clicked(cls_node* resource, cls_node* button);
// The processing of each button.
int dlg_ok_pressed(cls_node* resource);
int dlg_cancel_pressed(cls_node* resource);
int dlg_submit_pressed(cls_node* resource);
void dlg_reset_pressed(cls_node* resource);
void dlg_help_pressed(cls_node* resource);
// Puts text on the clipboard; the message box when it does not accept it.
void dlg_copy_to_clipboard(const char* text);
// Closes the open child boxes of resource (their objects dropped with drop).
void dlg_close_children(cls_node* resource, int drop);
// True and *child when one of resource's child boxes is open.
bool dlg_find_open_child(cls_node* resource, cls_node** child);
// The closing state step, when a box window is destroyed.
void dlg_closing_state(cls_node* resource);
// Makes the current state of resource its saved state again (Submit and SaveState).
void dlg_renew_saved_state(cls_node* resource);
// Dispatches an action text in the frame of resource: true when it ran and succeeded.
bool dlg_dispatch_action(cls_node* resource, const char* text);
