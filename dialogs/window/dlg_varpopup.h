// The variable-list popup of VARLIST and VARNAME controls: the drop button of
// the control window, the one popup frame of the run with its list pane of
// the dataset's variables, and the insertion of a chosen name into the
// control's edit field through the variable-name insertion target.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"
#include "dialogs/window/dlg_window.h"

// Where a variable name double-clicked in the Variables pane (or chosen in
// the popup) goes: an edit field, replacing its text or inserting at its caret.
struct dlg_insert_target {
    dlgw_handle window;  // the edit field, 0 for none
    int replace;         // 1: the name replaces the text; 0: it is inserted
};
extern dlg_insert_target g_dlg_insert_target;
// Inserts a text through the insertion target; nothing without one.
void dlg_insert_varname(const char* text);

enum { DLG_VARLIST_ITEMS_MAX = 32768, DLG_VARLIST_ROWS = 10, DLG_LEAVE_TIMER = 2, DLG_LEAVE_MS = 100 };

// The state of the list pane.
struct dlg_varinfo {
    int top;        // index of the first visible item (0-based)
    int page;       // whole rows that fit in the pane
    int highlight;  // 1-based position of the highlighted item, -1 while hidden
    int inside;     // the mouse is over the list
    int count;      // items
    uint16_t items[DLG_VARLIST_ITEMS_MAX];  // variable numbers (1-based)
};

// The drop button of a variable-list control window: its procedure replaces
// the plain button's. Made by the control window's creation.
intptr_t dlg_dropbutton_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// Opens the popup under a control window: true when it is shown (refused
// without variables with a beep, or while a command runs with a message).
bool dlg_varpopup_open(dlgw_handle control_window);
// The popup frame (made on first use) and its list pane, and the list state.
dlgw_handle dlg_varpopup_frame();
dlgw_handle dlg_varpopup_list();
dlg_varinfo* dlg_varpopup_info();
// A box is going: the popup closes when it serves one of its controls, and
// the insertion target is forgotten when it is one of the box's fields.
void dlg_varpopup_release(dlgw_handle box);
// Destroys the popup (kernel reset and tests).
void dlg_varpopup_reset();
