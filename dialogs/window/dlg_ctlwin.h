// Control windows of dialog boxes: the handles kept in blob members, focus
// memory, keyboard navigation (Tab, Shift+Tab, Ctrl+Tab, Enter, Escape), tab
// switching, tooltips, geometry and the screen scale, and the window half of
// the control base: how a control's windows are made, what their hooks do and
// where their notifications go.
#pragma once

#include <cstdint>

#include "classes/cls_node.h"
#include "dialogs/window/dlg_window.h"

// ---- handles in members ----
// The handle held in a blob member (its first 8 bytes), 0 when absent.
dlgw_handle dlg_blob_handle(const char* member, cls_node* obj);
// Stores a handle in a blob member, adding it when absent; 0 or a code.
int dlg_set_handle_member(cls_node* obj, const char* member, dlgw_handle h);
// The object in a window's user-data word.
cls_node* dlg_window_object(dlgw_handle h);
// What the run-time core reads and writes of a window: its parent (0 for a
// top-level window), its child identifier, its text and its selection.
dlgw_handle dlg_window_parent(dlgw_handle h);
int dlg_window_id(dlgw_handle h);
void dlg_window_set_text(dlgw_handle h, const char* text);
void dlg_window_set_selection(dlgw_handle h, int start, int end);

// The objects and windows of a control window: what can be found by walking
// user-data words, parents and the handle members.
struct dlg_winctx {
    cls_node* control;   // the control object (null for a page, box or button)
    cls_node* dialog;    // the page's dialog object
    cls_node* resource;  // the resource object
    dlgw_handle control_hwnd, dialog_hwnd, resource_hwnd;  // their windows
};
// From any window of a box (control, page, standard button, the box).
dlg_winctx dlg_winctx_of(dlgw_handle h);

// ---- screen scale ----
// The horizontal and vertical factors: pixels per inch / 96, at least 1.
double dlg_dpi_scale();
double dlg_dpi_scale_y();
// The factors in force, set each time a box window is created.
extern double g_dlg_scale_x, g_dlg_scale_y;
// Scales x and width by the horizontal factor and y and height by the vertical one (truncated).
dlgw_rect dlg_scale_rect(dlgw_rect r);

// ---- window-procedure services ----
// A control window got the focus: it becomes its dialog's _dlg_lastfocused.
void dlg_note_focus(dlgw_handle h);
// A click in a control window: the box comes to the top and gets the focus,
// unless it is already the topmost window; true when it did so.
bool dlg_click_activate(dlgw_handle h);
// A key down in a control window (modifiers from dlgw_key_mods): true when consumed.
bool dlg_key_navigate(int vk, dlgw_handle h);
// Enter (Shift+Enter: Submit) and Escape typed in a control of the box
// (found from the control when box is 0): true when a button was pressed.
bool dlg_key_default_button(int ch, dlgw_handle box, cls_node* control);
// When other's parent, grandparent and great-grandparent are not the
// control's box, the box's caption is drawn inactive: true.
bool dlg_deactivate_if_outside(dlgw_handle h, dlgw_handle other);
// Brings a window to the top and gives it the focus.
void dlg_activate_window(dlgw_handle h);

// The items a dialog edit prepares in a menu before it opens.
struct dlg_menu_items {
    bool main_edit = false;  // the menu is the main window's Edit menu
    bool copy = false;       // Copy (147) enabled
    bool paste = false;      // Paste (148) enabled
};
// The edit field that the main window's Edit menu acts on: the focused edit
// window of the visible box on top; 0 when there is none.
dlgw_handle dlg_edit_menu_target();
// For the main window's Edit menu: Copy is enabled when the edit has a
// non-empty selection, Paste when the clipboard holds text; another menu is
// left as it is.
void dlg_edit_menu_init(dlgw_handle edit, dlg_menu_items* menu);

// ---- focus traversal and tabs ----
// The next (previous) focus target after control among the page's and the
// box's members; nothing when there is none.
void dlg_focus_next(cls_node* dialog, cls_node* resource, cls_node* control);
void dlg_focus_prev(cls_node* dialog, cls_node* resource, cls_node* control);
// The first focus target of a page (its first tab stop, else the first button).
void dlg_focus_first(cls_node* dialog, cls_node* resource);
void dlg_next_tab(cls_node* resource);
void dlg_prev_tab(cls_node* resource);
// Selects tab index: its page is shown on top and focused; _dlg_activetab set.
void dlg_activate_tab(int index, cls_node* resource);
dlgw_handle dlg_getResourceTabCtrl(cls_node* resource);
dlgw_handle dlg_getDWND_AtTabIndex(cls_node* resource, int index);
// The Tab keys for a page window as current (the tab control and the standard
// buttons use them): true when consumed.
bool dlg_tab_keys(int vk, int mods, cls_node* resource, cls_node* dialog, cls_node* control);

// ---- tooltips ----
enum { DLG_TOOLTIP_MAX = 1023 };  // longest tooltip text kept; longer ones are cut
void dlg_tooltip_create(dlgw_handle h, cls_node* control, const char* text);
void dlg_tooltip_set(const char* text, dlgw_handle h, cls_node* control);
void dlg_tooltip_refresh(cls_node* control, dlgw_handle h);

// ---- geometry ----
// Reads x y [w h] from the text ("." keeps) into the pos blob (4 integers) and
// the outputs: 0, 198 or 101; the blob is unchanged on failure.
int dlg_setposition_args(const char* args, int32_t* pos, int* x, int* y, int* w, int* h);
void dlg_move_window(dlgw_handle h, int x, int y, int w, int hgt);
void dlg_move_window_scaled(dlgw_handle h, int x, int y, int w, int hgt);
void dlg_set_gui_font(dlgw_handle h);
void dlg_text_extent(dlgw_handle h, const char* text, int* w, int* hgt);
// The xloc, yloc of an object's _dlg_POSITION (added as a d_position when
// absent); reading gives 111 when absent.
int dlg_set_position(cls_node* obj, double x, double y);
int dlg_get_position(cls_node* obj, double* x, double* y);

// ---- the control base's windows ----
// Creates the windows of a control that no class of dialogs/dlg_ctl.h makes
// (colour, variable list, spinner, browse, expression) on its page:
// scaled position, default font, tooltip, the object in the user-data word,
// the hooks in place, cwnd (and cwnd2), disabled and hidden applied; true on
// success (a failure destroys what was made).
bool dlg_control_windows(cls_node* control, int id, dlgw_handle page);
// The pieces of that creation for a control class's own create routine: one
// window (a child of parent with the object in its user-data word, the
// default GUI font, shown); its subclassing by proc (null: the common hooks
// alone), the replaced procedure kept in member and in the window's
// "wndproc" property (0 or a code); and the last steps: the tooltip, and
// disabled and hidden applied (a value other than 1 becomes 0).
dlgw_handle dlg_control_make_window(int kind, const char* cls, const char* text, dlgw_rect r, dlgw_handle parent,
                                    int id, dlgw_proc proc, cls_node* control);
int dlg_control_subclass(dlgw_handle h, cls_node* control, const char* member, dlgw_proc proc);
void dlg_control_finish(cls_node* control, dlgw_handle main);
// What every control window's procedure does first: the focus is noted, a
// click activates the box, Tab and the page keys navigate, Enter and Escape
// press the default buttons; true when the message was taken (or the window
// went). dlg_control_pass hands a message to the procedure replaced.
bool dlg_control_hooks(dlgw_handle h, int msg, intptr_t a, intptr_t b);
intptr_t dlg_control_pass(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// Applies a control's disabled and hidden members to its windows.
void dlg_control_sync_state(cls_node* control);
// Moves a control's windows to its pos blob, scaled.
void dlg_control_place(cls_node* control);
// Gives the focus to the control's cwnd.
void dlg_control_focus(cls_node* control);
// The notification of a control window that reached its page (the routing
// table): the handler of the control's class (dialogs/dlg_ctl.h), else the
// edit changes of the other classes. A change notification while the change
// echo flag (dlg_control_values.h) is set only clears the flag.
void dlg_route_notification(dlgw_handle sender, int id, int code);
