// The control classes with windows of their own: per type code the routine
// that creates a control's windows when its page is made and the handler of
// the notifications those windows send; the member-program table of every
// such class; and the pieces the classes share (arguments, the common member
// programs, running a control's actions).
#pragma once

#include <cstdint>
#include <string>

#include "classes/cls_member.h"
#include "classes/cls_node.h"
#include "dialogs/window/dlg_window.h"

struct dlg_ctl_ops {
    // Makes the windows of control on page with child identifier id: true on
    // success (a failure leaves no window behind).
    bool (*create)(cls_node* control, int id, dlgw_handle page);
    // A notification (DLGW_N_*) of one of the control's windows reached its page.
    void (*notify)(cls_node* control, dlgw_handle sender, int code);
};
// The class of a type code, or null when the generic control windows serve it.
const dlg_ctl_ops* dlg_ctl_ops_of(int type);

// Member-program tables, one per control class (each also answers for the
// programs of d_control).
cls_member_fn dlg_edit_methods(const char* program);
cls_member_fn dlg_button_methods(const char* program);
cls_member_fn dlg_checkbox_methods(const char* program);
cls_member_fn dlg_radio_methods(const char* program);
cls_member_fn dlg_combobox_methods(const char* program);
cls_member_fn dlg_listbox_methods(const char* program);
cls_member_fn dlg_frame_methods(const char* program);
cls_member_fn dlg_groupbox_methods(const char* program);
cls_member_fn dlg_text_methods(const char* program);
cls_member_fn dlg_textbox_methods(const char* program);
cls_member_fn dlg_hyperlink_methods(const char* program);

// The create and notify routines of each class.
bool dlg_edit_create(cls_node* control, int id, dlgw_handle page);
void dlg_edit_notify(cls_node* control, dlgw_handle sender, int code);
bool dlg_button_create(cls_node* control, int id, dlgw_handle page);
void dlg_button_notify(cls_node* control, dlgw_handle sender, int code);
bool dlg_checkbox_create(cls_node* control, int id, dlgw_handle page);
void dlg_checkbox_notify(cls_node* control, dlgw_handle sender, int code);
bool dlg_radio_create(cls_node* control, int id, dlgw_handle page);
void dlg_radio_notify(cls_node* control, dlgw_handle sender, int code);
bool dlg_combobox_create(cls_node* control, int id, dlgw_handle page);
void dlg_combobox_notify(cls_node* control, dlgw_handle sender, int code);
bool dlg_listbox_create(cls_node* control, int id, dlgw_handle page);
void dlg_listbox_notify(cls_node* control, dlgw_handle sender, int code);
bool dlg_static_create(cls_node* control, int id, dlgw_handle page);
void dlg_static_notify(cls_node* control, dlgw_handle sender, int code);
// The spinner, colour, variable-list, file-browse and expression controls.
cls_member_fn dlg_spinner_methods(const char* program);
bool dlg_spinner_create(cls_node* control, int id, dlgw_handle page);
void dlg_spinner_notify(cls_node* control, dlgw_handle sender, int code);
cls_member_fn dlg_color_methods(const char* program);
bool dlg_color_create(cls_node* control, int id, dlgw_handle page);
void dlg_color_notify(cls_node* control, dlgw_handle sender, int code);
cls_member_fn dlg_varlist_methods(const char* program);
bool dlg_varlist_create(cls_node* control, int id, dlgw_handle page);
void dlg_varlist_notify(cls_node* control, dlgw_handle sender, int code);
cls_member_fn dlg_browse_methods(const char* program);
cls_member_fn dlg_exp_methods(const char* program);
bool dlg_browse_create(cls_node* control, int id, dlgw_handle page);
void dlg_browse_notify(cls_node* control, dlgw_handle sender, int code);
// Puts a chosen path into a browse control's field (whose change notice runs
// the change handler) and its value: 0 or 111.
int dlg_browse_setpath(cls_node* control, const char* path);
// What the file choosers of all browse controls share.
enum { DLG_BROWSE_PATH_MAX = 499 };
struct dlg_browse_state {
    char dir[DLG_BROWSE_PATH_MAX + 1];   // the folder of the last choice
    char last[DLG_BROWSE_PATH_MAX + 1];  // the last chosen path, where the next chooser opens
};
extern dlg_browse_state g_dlg_browse;
// Reads a colour text "r g b" (its first 11 characters, three integers
// 0-255 written in digits and separated by single blanks): true when valid.
bool dlg_color_parse(const char* text, int rgb[3]);
// The custom colours of the colour chooser, shared by every colour control.
enum { DLG_CUSTOM_COLORS = 16 };
extern uint32_t g_dlg_custom_colors[DLG_CUSTOM_COLORS];
// The push handler of buttons and hyperlinks: onpush runs when present (its
// result; true when there is none).
bool dlg_button_push(cls_node* control);
// The group state of radio buttons being created (tests, kernel reset).
void dlg_radio_reset_group();

// ---- shared pieces (dlg_ctl_common.cpp) ----
// The programs every class above answers alike: new and destructor (nothing),
// enable, disable, show, hide, setfocus and setposition as the control base
// has them, then the programs of d_control; null for any other.
cls_member_fn dlg_ctl_common_methods(const char* program);
// A class's own table of programs: the entry of that name, else the common ones.
struct dlg_ctl_method {
    const char* name;
    cls_member_fn fn;
};
cls_member_fn dlg_ctl_find(const dlg_ctl_method* table, size_t n, const char* program);
enum { DLG_UNITS_NOT_GIVEN = 40000 };  // a width or height the statement left out

// The current object of the running member program.
cls_node* dlg_ctl_current();
// Prints text in the error colour while debug is on and gives 111.
int dlg_ctl_missing(const char* text);
// The next token of the member program's arguments with one opening double
// quote dropped (a quoted string is its whole text).
std::string dlg_ctl_plain_arg();
// The reader form of label arguments: a token that begins with two double
// quotes gives the text after them; any other is read with the value-text
// language from where it starts.
std::string dlg_ctl_reader_arg();
// The text-box form: a quoted token gives its text; any other is read with
// the value-text language.
std::string dlg_ctl_quoted_or_value_arg();
// Sets an existing double member and applies disabled and hidden to the
// control's windows (its class's sync when given): 0 or 111 with not_found.
int dlg_ctl_set_state(const char* member, double v, const char* not_found, void (*sync)(cls_node*) = nullptr);
// Sets an existing string member (111 with not_found otherwise).
int dlg_ctl_set_string(const char* member, const char* text, const char* not_found);
// Reads up to four words x y w h ("." keeps) of the arguments into the
// control's pos blob: 0, 198 (a word that is no integer), 101 (a fifth word)
// or 111 (no pos blob: pos_missing when there is no member, pos_not_blob for
// another type). *out receives the new position.
int dlg_ctl_read_position(const char* pos_missing, const char* pos_not_blob, int32_t out[4]);
// The control's pos (x, y, w, h in units) with the sizes not given replaced
// by dw and dh; false without a pos blob.
bool dlg_ctl_pos(cls_node* control, int dw, int dh, int32_t out[4]);
// Runs an action text in the frame of the control (dlg_handle_message): true
// when it ran and succeeded; an event through the event guard.
bool dlg_ctl_run(cls_node* control, const char* action);
bool dlg_ctl_run_event(cls_node* control, const char* action, const char* label);
// Runs the control's string member event (when present and not empty): the
// action's result, true when there is none.
bool dlg_ctl_run_member(cls_node* control, const char* event);
// The same through the event guard, with the event's label (check boxes and
// radio buttons: onclickon, onclickoff).
void dlg_ctl_run_member_event(cls_node* control, const char* event, const char* label);
// Sets the control's double member value (nothing when it has none).
void dlg_ctl_set_value(cls_node* control, double v);
// An edit window losing the focus: its selection is kept in the control's
// iStart and iEnd, where insert and smartinsert find it.
void dlg_ctl_remember_selection(cls_node* control, dlgw_handle edit);
// An edit window's change notice: its text, cut to max characters, becomes
// the control's value, then the control's onchange runs.
void dlg_ctl_store_change(cls_node* control, dlgw_handle edit, size_t max);
// A value edit (dlg_value_append and its kin, or dlg_ctl_value_set) of the
// current control's text window, at most max characters; 111 with the
// message not_found when the control has no string value. The change the
// program made does not echo as the user's.
int dlg_ctl_value_edit(int (*op)(uint64_t window, int max), dlgw_handle window, int max,
                       const char* not_found);
// dlg_value_set in the argument order of the other value edits.
int dlg_ctl_value_set(uint64_t window, int max);
