// The combo box control (d_combobox): a simple combo box (an edit field over
// a list that stays open), a drop-down combo box and a drop-down list. Its
// value is the edited text or the chosen item, turned into the item's value
// where a values list exists; in append mode a chosen item is added to the
// text instead of replacing it.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_lists.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"

namespace {

// Keeps three things in step: the object's value member, the items of the combo window (cwnd) and
// the text of its edit field (cwnd2), which the drop-down list form does not have. Creation makes
// the windows, fills the items from the contents list and then shows or selects the starting
// value. User actions arrive through dlg_combobox_notify and texts set into the field through
// combo_edit_proc, and both lead to combo_setvalue or combo_selchange, which write value and may
// run an action. Because showing a text writes value again, a program that needs an exact value
// stores it once more afterwards. Window properties such as replace, nested and visible carry
// state from one message to the next.
enum {
    COMBO_TEXT_MAX = 2063,  // characters of a text the combo box selects or reads
    COMBO_VALUE_MAX = 2064, // characters of a value that append and the edits build
    COMBO_W = 100, COMBO_DROP_H = 100, COMBO_SIMPLE_H = 20,
    DROPPED_PAD = 30,       // pixels beside the longest item of an open list
    RC_NOT_STRING = 4010,
};

// SIMPLE and DROPDOWN have an edit field, DROPLIST has none; much of the branching below turns on
// that difference.
enum form { SIMPLE, DROPDOWN, DROPLIST };

// The form is read from the members at each call. dropdown wins when both members are 1, and with
// neither the form is SIMPLE.
form form_of(cls_node* c)
{
    if (dlg_member_double("dropdown", c) == 1) return DROPDOWN;
    if (dlg_member_double("dropdownlist", c) == 1) return DROPLIST;
    return SIMPLE;
}

bool append_mode(cls_node* c) { return dlg_member_double("appendtxt", c) == 1; }

// Builds a new ctrlinfo for the one control on each call, so the list names and the resource are
// looked up as they stand now. The structure must be initialised before control is set.
ctrlinfo info_of(cls_node* c)
{
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.control = c;
    dlg_control_info(&ci, 1);
    return ci;
}

// A string of n characters or fewer comes back unchanged; a longer one loses its end.
std::string cut(std::string s, size_t n)
{
    if (s.size() > n) s.resize(n);
    return s;
}

// The value that a shown text stands for (the text when there is none).
std::string value_of_text(cls_node* c, const std::string& text)
{
    char buf[DLG_TEXT_CAP];
    // The conversion rewrites the buffer in place, so it works on a copy; a text longer than
    // DLG_TEXT_CAP - 1 is cut here.
    snprintf(buf, sizeof buf, "%s", text.c_str());
    ctrlinfo ci = info_of(c);
    dlg_contents_to_value(&ci, buf);
    return buf;
}

// Gives no message when value is missing or is not a string, only RC_NOT_FOUND. Several callers
// ignore that result.
int set_value_member(cls_node* c, const std::string& text)
{
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v || cls_type(v) != CLS_T_STRING) return RC_NOT_FOUND;
    return cls_set_string(v, text.c_str());
}

// The value from the window (combobox_setvalue); with action set a drop-down
// combo box runs onselchange.
int combo_setvalue(cls_node* c, bool action)
{
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v) return dlg_ctl_missing("combobox_setvalue value not found");
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    form f = form_of(c);
    // These cases read the text the window shows. A drop-down list outside append mode goes by the
    // index of its selected item instead.
    if (f != DROPLIST || append_mode(c)) {
        std::string text = cut(dlgw_combo_text(h), COMBO_TEXT_MAX);
        // A drop-down list in append mode stores the shown text as it is; the two forms with an
        // edit field turn it into the item's value.
        if (f != DROPLIST) text = value_of_text(c, text);
        set_value_member(c, text);
        // The simple form does not run onselchange from here, even with action set.
        if (f == DROPDOWN && action) dlg_ctl_run_member(c, "onselchange");
        return 0;
    }
    ctrlinfo ci = info_of(c);
    const char* item = nullptr;
    // With no usable item the value member keeps what it had.
    if (index2value(&ci, dlgw_item_cursel(h), &item) || !item) return dlg_ctl_missing("combobox_setvalue error 5");
    set_value_member(c, value_of_text(c, item));
    return 0;
}

// Sets the edit field's text as a program does, bypassing the append rule
// when replace is set.
void field_show(cls_node* c, const char* text, bool replace)
{
    dlgw_handle h = dlg_blob_handle("cwnd", c), edit = dlg_blob_handle("cwnd2", c);
    if (!edit) return;
    // The mark makes combo_edit_proc take its replacing branch even in append mode.
    if (replace) dlgw_set_prop(edit, "replace", 1);
    dlgw_combo_set_text(h, text);
    // The edit procedure clears the mark when it uses it. Clearing it here as well keeps an unused
    // mark from reaching the next text set into the field.
    dlgw_set_prop(edit, "replace", 0);
}

// The selection changed (combobox_selchange): the action's result.
bool combo_selchange(cls_node* c)
{
    bool append = append_mode(c);
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    // Outside append mode value is read from the window at once. In append mode an unmarked text
    // goes to the field, so the append branch of combo_edit_proc builds the new text and stores
    // it.
    if (!append) combo_setvalue(c, false);
    else field_show(c, "", false);
    ctrlinfo ci = info_of(c);
    int index = dlgw_item_cursel(h);
    std::string action;
    const char* listname = dlg_member_string("onselchangelist", c);
    // A named onselchangelist gives each item its own action. If the name is absent, empty or
    // finds no list, the single onselchange action is used.
    cls_node* list = listname && *listname ? dlg_find_list(listname, ci.resource) : nullptr;
    if (list) {
        if (index < 0) return true;
        int top = cls_array_maxdex(list);
        // An index past the end uses the last action: with elements 0 to 2, item 5 runs element 2.
        // Items added by combo_additem can lie beyond the list in this way.
        cls_node* e = cls_follow(cls_array_element(list, index > top ? top : index));
        // An element that is not a string falls back to onselchange.
        if (e && cls_type(e) == CLS_T_STRING) action = cls_get_string(e);
        else if (const char* s = dlg_member_string("onselchange", c)) action = s;
    } else if (const char* s = dlg_member_string("onselchange", c)) {
        action = s;
    }
    // Without an action this counts as success, and value stays as the step above left it.
    if (action.empty()) return true;
    const char* item = nullptr;
    // The item's value is stored before the action runs, so the action can read it from value.
    // Append mode stores it too but runs no action.
    if (!index2value(&ci, index, &item) && item) set_value_member(c, item);
    if (append) return true;
    return dlg_ctl_run(c, action.c_str());
}

// Selects or shows a text (combobox_select_value).
int combo_select_value(cls_node* c, const std::string& given, bool creation)
{
    std::string text = cut(given, COMBO_TEXT_MAX);
    dlgw_handle h = dlg_blob_handle("cwnd", c), edit = dlg_blob_handle("cwnd2", c);
    form f = form_of(c);
    int index = -1;
    // A drop-down combo box being created skips the search, so index stays -1 and its starting
    // text is only shown.
    if (f == DROPLIST || (f == DROPDOWN && !creation)) {
        char buf[DLG_TEXT_CAP];
        snprintf(buf, sizeof buf, "%s", text.c_str());
        ctrlinfo ci = info_of(c);
        index = dlg_value_to_contents(&ci, buf);
        // A drop-down list cannot show free text, so a value that matches nothing selects the
        // first item.
        if (f == DROPLIST && index < 0) index = 0;
    }
    if (edit) {
        // A text that matches no item must not leave the earlier item selected.
        if (index < 0 && !creation) dlgw_item_select(h, -1);
        // In append mode the field is told to replace, so a value set by a program does not join
        // the text already there.
        field_show(c, text.c_str(), append_mode(c));
    }
    // Free text in a drop-down combo box ends here: the edit procedure has taken it into value,
    // and combo_selchange is not called.
    if (f == DROPDOWN && index < 0) return 0;
    if (f == DROPLIST || (f == DROPDOWN && index >= 0)) dlgw_item_select(h, index);
    // The item must be selected before this, because a drop-down list reads its value from the
    // selected index. During creation only the simple and drop-down list forms get this far, so
    // their selection action can already run then.
    combo_setvalue(c, false);
    combo_selchange(c);
    return 0;
}

// Every element of the contents list becomes an item.
void combo_fill(cls_node* c)
{
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    ctrlinfo ci = info_of(c);
    cls_node* list = dlg_find_list(dlg_member_string("contents", c), ci.resource);
    if (!list) return;
    int top = cls_array_maxdex(list);
    for (int i = 0; i <= top; ++i) {
        cls_node* e = cls_follow(cls_array_element(list, i));
        // An element that is missing or not a string still adds an empty item. Skipping it would
        // shift the later items against the list, and combo_selchange uses the item index to pick
        // from onselchangelist.
        if (dlgw_item_add(h, e && cls_type(e) == CLS_T_STRING ? cls_get_string(e) : "") < 0) {
            out_msg_class = OUT_ERROR;
            out_print_text("Error in adding the string to ComboBox control");
            out_newline();
            return;
        }
    }
}

// The edit field of the simple and drop-down forms: a text set into it
// updates the value, and in append mode is added to the text already there.
intptr_t combo_edit_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    cls_node* c = dlg_window_object(h);
    switch (msg) {
    case DLGW_M_SETTEXT: {
        // The text comes from the append branch below, so it goes straight on to the window.
        // Without this test it would be appended again, without end.
        if (dlgw_prop(h, "nested")) break;
        std::string now = dlgw_text(h);
        if (!append_mode(c) || dlgw_prop(h, "replace")) {
            dlgw_set_prop(h, "replace", 0);
            // The window must hold the new text before combo_setvalue reads it back.
            intptr_t r = dlg_control_pass(h, msg, a, b);
            combo_setvalue(c, false);
            return r;
        }
        std::string old = a ? (const char*)a : "";
        std::string add = value_of_text(c, now);
        std::string result = now;
        if (add != old) {
            result = old;
            if (!old.empty() && old.back() != ' ') result += ' ';
            result += add;
        }
        result = cut(result, COMBO_VALUE_MAX);
        dlgw_set_prop(h, "nested", 1);
        dlgw_set_text(h, result.c_str());
        dlgw_set_prop(h, "nested", 0);
        dlgw_handle combo = dlg_blob_handle("cwnd", c);
        // Reports the joined text to the parent as an edit, with the identifier in the low 16 bits
        // and the code in the high ones: identifier 7 with a code of 5 would give 0x50007.
        // dlg_combobox_notify answers this code with action set, so a drop-down combo box runs
        // onselchange.
        dlgw_send(dlgw_parent(combo), DLGW_M_COMMAND,
                  (intptr_t)((unsigned)dlgw_id(combo) | ((unsigned)DLGW_N_EDITCHANGE << 16)), (intptr_t)combo);
        combo_setvalue(c, false);
        return 0;
    }
    case DLGW_M_SETFOCUS:
    case DLGW_M_KILLFOCUS:
    case DLGW_M_KEYDOWN:
    case DLGW_M_LBUTTONDOWN: {
        // Runs before the message is passed on, while the selection is still the one the message
        // found.
        dlg_ctl_remember_selection(c, h);
        // Enter and Escape close an open list, and are not the dialog's.
        dlgw_handle combo = dlg_blob_handle("cwnd", c);
        // The open list belongs to the combo window, so the key is sent there. Returning at once
        // keeps it from the hooks below, which would otherwise see it too.
        if (msg == DLGW_M_KEYDOWN && (a == DLGW_VK_RETURN || a == DLGW_VK_ESCAPE) && dlgw_combo_dropped(combo)) {
            dlgw_send(combo, DLGW_M_KEYDOWN, a, b);
            dlgw_set_prop(h, "visible", 1);
            return 0;  // the character that follows is swallowed
        }
        break;
    }
    case DLGW_M_CHAR:
        // The Tab character is swallowed, so it does not enter the text.
        if (a == DLGW_VK_TAB) return 1;
        // visible marks that the key before this closed the list. It is cleared on use, so the
        // next Enter or Escape is handled normally.
        if ((a == DLGW_VK_RETURN || a == DLGW_VK_ESCAPE) && dlgw_prop(h, "visible")) {
            dlgw_set_prop(h, "visible", 0);
            return 1;
        }
        break;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

intptr_t combo_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    // Enter and Escape that close the open list mark the character that
    // follows, which is swallowed.
    if (msg == DLGW_M_KEYDOWN && (a == DLGW_VK_RETURN || a == DLGW_VK_ESCAPE) && dlgw_combo_dropped(h)) {
        dlgw_set_prop(h, "visible", 1);
        dlg_control_pass(h, msg, a, b);
        return 0;
    }
    if (msg == DLGW_M_CHAR && (a == DLGW_VK_RETURN || a == DLGW_VK_ESCAPE) && dlgw_prop(h, "visible")) {
        dlgw_set_prop(h, "visible", 0);
        return 1;
    }
    if (msg == DLGW_M_CHAR && a == DLGW_VK_TAB) return 1;
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// ---- member programs ----

dlgw_handle window_of(cls_node* c) { return dlg_blob_handle("cwnd", c); }

// Works on the window: without one it returns 0 and leaves value unchanged. With one, a selection
// action may run, as after a user's choice.
int combo_setvalue_program()
{
    cls_node* c = dlg_ctl_current();
    char text[DLG_TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    if (!cls_member_node(c, "value")) return dlg_ctl_missing("combobox_setvalue_external value not found");
    if (!window_of(c)) return 0;
    return combo_select_value(c, text, false);
}

// Adds the item to the window only. The contents list is untouched, so combo_repopulate drops the
// item again.
int combo_additem()
{
    cls_node* c = dlg_ctl_current();
    std::string text = dlg_ctl_plain_arg();
    dlgw_handle h = window_of(c);
    if (!h) return dlg_ctl_missing("combobox_additem cwnd not found");
    int r = dlgw_item_add(h, text.c_str());
    if (r < 0) {
        out_msg_class = OUT_ERROR;
        out_print_text(r == DLGW_ITEM_ERRSPACE ? "Insufficient memory to add string to ComboBox control"
                                               : "Error in adding the string to ComboBox control");
        out_newline();
        return RC_NOT_FOUND;
    }
    return 0;
}

// Removes one item from the window only; combo_repopulate brings it back if the contents list
// still has it.
int combo_delitem()
{
    cls_node* c = dlg_ctl_current();
    std::string text = dlg_ctl_plain_arg();
    dlgw_handle h = window_of(c);
    if (!h) return dlg_ctl_missing("combobox_delitem cwnd not found");
    int i = dlgw_item_find(h, 0, text.c_str(), false);
    if (i < 0) return dlg_ctl_missing("combobox_delitem combobox empty");
    dlgw_item_delete(h, i);
    return 0;
}

// Without a window this is only a debug line and success, and value keeps its text.
int clear_list(cls_node* c)
{
    if (!cls_member_node(c, "value")) return dlg_ctl_missing("combobox_clearall value not found");
    dlgw_handle h = window_of(c);
    if (!h) {
        dlg_debug_line("combobox_clearall cwnd not found");
        return 0;
    }
    dlgw_item_clear(h);
    // The replace mark is needed here: in append mode an unmarked empty text would leave the old
    // one in the field.
    field_show(c, "", true);
    return set_value_member(c, "");
}

int combo_clearlist() { return clear_list(dlg_ctl_current()); }

// Stores one argument under two members. If the second cannot be set, the first keeps the new
// name. The items shown do not change until combo_repopulate runs.
int set_list_names(const char* m1, const char* m2, const char* nf1, const char* nf2)
{
    char text[DLG_TEXT_CAP];
    dlg_text_argument(text, sizeof text);
    int rc = dlg_ctl_set_string(m1, text, nf1);
    if (!rc) rc = dlg_ctl_set_string(m2, text, nf2);
    return rc;
}

int combo_setcontentslist()
{
    return set_list_names("contents", "contents_spec", "combobox_setcontentslist key1 not found",
                          "combobox_setcontentslist key2 not found");
}

int combo_setvalueslist()
{
    return set_list_names("values", "values_spec", "combobox_setvalueslist key1 not found",
                          "combobox_setvalueslist key2 not found");
}

int combo_repopulate()
{
    cls_node* c = dlg_ctl_current();
    if (!window_of(c)) return dlg_ctl_missing("combobox_repop cwnd not found");
    bool keep = form_of(c) != DROPLIST;
    std::string kept;
    if (keep)
        if (const char* v = dlg_member_string("value", c)) kept = cut(v, DLG_STRING_MAX);
    // The text is copied first because clear_list empties value. A drop-down list keeps nothing
    // and ends with an empty value and no item chosen by this program.
    ctrlinfo ci = info_of(c);
    const char* cs = dlg_member_string("contents_spec", c);
    const char* vs = dlg_member_string("values_spec", c);
    std::string cname = dlg_member_string("contents", c) ? dlg_member_string("contents", c) : "";
    std::string vname = dlg_member_string("values", c) ? dlg_member_string("values", c) : "";
    int rc = dlg_list_refill(cs ? cs : "", vs ? vs : "", ci.resource, cname.c_str(), vname.c_str());
    // A failed refill returns before the window is touched, so the old items and value stay.
    if (rc) return rc;
    clear_list(c);
    combo_fill(c);
    if (keep) {
        set_value_member(c, kept);
        field_show(c, kept.c_str(), true);
        // Showing the text makes the edit procedure write value from the window, possibly turned
        // into an item's value. This puts the kept text back exactly.
        set_value_member(c, kept);
    }
    return 0;
}

// Repeats the selection change for the item selected now. A failing action gives RC_SYNTAX; having
// no window or no action is success.
int combo_forceselchange()
{
    cls_node* c = dlg_ctl_current();
    if (!window_of(c)) return 0;
    return combo_selchange(c) ? 0 : RC_SYNTAX;
}

int combo_append()
{
    cls_node* c = dlg_ctl_current();
    if (form_of(c) == DROPLIST) return 0;
    std::string arg = dlg_ctl_plain_arg();
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v) return dlg_ctl_missing("combobox_append value not found");
    if (cls_type(v) != CLS_T_STRING) return RC_NOT_STRING;
    // The joined text is cut at 2064 characters: a value of 2060 with an argument of 10 keeps only
    // the first 4 of the argument.
    std::string text = cut(std::string(cls_get_string(v)) + arg, COMBO_VALUE_MAX);
    int rc = cls_set_string(v, text.c_str());
    if (!rc) {
        field_show(c, text.c_str(), true);
        // field_show has made the edit procedure store its own reading, cut to 2063 characters and
        // converted, so the full text is stored again.
        cls_set_string(v, text.c_str());
    }
    return rc;
}

// prepend, insert and smartinsert on the edit field: the field shows the
// result as the program's, not as a user's edit.
int combo_edit_op(int (*op)(uint64_t, int), const char* not_found)
{
    cls_node* c = dlg_ctl_current();
    if (form_of(c) == DROPLIST) return 0;
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v || cls_type(v) != CLS_T_STRING) return dlg_ctl_missing(not_found);
    dlgw_handle h = window_of(c), edit = dlg_blob_handle("cwnd2", c);
    if (edit) {
        // In append mode an unmarked text would be joined to what the field shows; the mark lets
        // the text that op sets replace it.
        dlgw_set_prop(edit, "replace", 1);
        dlgw_set_prop(h, "setting", 1);
    }
    int rc = op(edit, COMBO_VALUE_MAX);
    std::string text = cls_get_string(v);
    if (edit) {
        dlgw_set_prop(edit, "replace", 0);
        dlgw_set_prop(h, "setting", 0);
        cls_set_string(v, text.c_str());
    }
    g_dlg_change_echo = 0;
    return rc;
}

int combo_prepend() { return combo_edit_op(dlg_value_prepend, "combo_prepend value not found"); }
int combo_insert() { return combo_edit_op(dlg_value_insert, "combo_insert value not found"); }
int combo_smartinsert() { return combo_edit_op(dlg_value_smartinsert, "combo_smartinsert value not found"); }

// Only the member changes; the window is not given the text.
int combo_setlabel()
{
    return dlg_ctl_set_string("label", dlg_ctl_plain_arg().c_str(), "edit_setlabel label not found");
}

int combo_setposition()
{
    int32_t p[4];
    int rc = dlg_ctl_read_position("combobox_setposition pos key not found", "combobox_setposition pos not found", p);
    // The window is moved only after the position was read without error.
    if (!rc) dlg_control_place(dlg_ctl_current());
    return rc;
}

}  // namespace

bool dlg_combobox_create(cls_node* c, int id, dlgw_handle page)
{
    form f = form_of(c);
    int32_t pos[4];
    if (!dlg_ctl_pos(c, COMBO_W, f == SIMPLE ? COMBO_SIMPLE_H : COMBO_DROP_H, pos)) return false;
    dlgw_rect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
    const char* value = dlg_member_string("value", c);
    dlgw_handle h = dlg_control_make_window(DLGW_CONTROL, "ComboBox", value ? value : "", r, page, id,
                                            dlgw_combo_proc, c);
    if (!h) return false;
    dlgw_set_flags(h, f == DROPDOWN ? DLGW_F_DROPDOWN : f == DROPLIST ? DLGW_F_DROPLIST : 0);
    dlgw_handle edit = 0;
    bool ok = !dlg_set_handle_member(c, "cwnd", h) && !dlg_control_subclass(h, c, "wndproc", combo_wndproc);
    if (ok && f != DROPLIST) {
        // The field is one scaled line high but never taller than the combo box: at a scale of 1.5
        // it is 30 pixels, or r.h if that is less.
        int eh = (int)(COMBO_SIMPLE_H * g_dlg_scale_y);
        // The field is a child of the combo window and has the same identifier.
        edit = dlg_control_make_window(DLGW_EDIT, "Edit", "", {0, 0, r.w, eh < r.h ? eh : r.h}, h, id,
                                       dlgw_edit_proc, c);
        ok = edit && !dlg_set_handle_member(c, "cwnd2", edit) &&
             !dlg_control_subclass(edit, c, "wndproc2", combo_edit_proc);
        if (ok) dlgw_set_prop(h, "edit", (int64_t)edit);
    }
    if (!ok) {
        dlgw_destroy(h);
        // The handle is stale once the window is gone. Setting it to 0 makes the programs that
        // test cwnd see that there is no window.
        dlg_set_handle_member(c, "cwnd", 0);
        return false;
    }
    // The items must exist before a value is selected, since selecting goes by item index.
    combo_fill(c);
    if (value) combo_select_value(c, value, true);
    if (f != SIMPLE) {
        const char* longest = dlg_longest_content(h);
        int w = 0, th = 0;
        dlg_text_extent(h, longest ? longest : "", &w, &th);
        // Lets the open list be wider than the control: a longest item of 150 pixels gives 180.
        dlgw_set_prop(h, "droppedwidth", w + DROPPED_PAD);
    }
    dlg_control_finish(c, h);
    return true;
}

void dlg_combobox_notify(cls_node* c, dlgw_handle sender, int code)
{
    // The edit field shares the control's identifier, so the sender must be compared to keep its
    // own notifications out.
    if (sender != dlg_blob_handle("cwnd", c)) return;
    if (code == DLGW_N_SELCHANGE) combo_selchange(c);
    else if (code == DLGW_N_EDITCHANGE) combo_setvalue(c, true);
}

cls_member_fn dlg_combobox_methods(const char* program)
{
    // setvalue leads to combo_setvalue_program, which takes a text from the caller; combo_setvalue
    // goes the other way, from window to member.
    static const dlg_ctl_method k[] = {
        {"setvalue", combo_setvalue_program}, {"additem", combo_additem},
        {"delitem", combo_delitem},           {"clearlist", combo_clearlist},
        {"setcontentslist", combo_setcontentslist}, {"setvalueslist", combo_setvalueslist},
        {"repopulate", combo_repopulate},     {"forceselchange", combo_forceselchange},
        {"append", combo_append},             {"prepend", combo_prepend},
        {"insert", combo_insert},             {"smartinsert", combo_smartinsert},
        {"setlabel", combo_setlabel},         {"setposition", combo_setposition},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
