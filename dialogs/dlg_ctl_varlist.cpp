// The variable-list control (d_varlist, VARLIST and VARNAME): an edit field
// for variable names inside a combo frame whose drop button opens the
// variable popup, and, for factor-variable and time-series lists, a "..."
// button that opens the internal variable-list dialog.
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_child.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"

namespace {

enum {
    VL_W = 210, VL_H = 20,    // width when left out; the height is always 20
    VL_TEXT_MAX = 2048,       // characters of the text the programs keep
    VL_CHANGE_MAX = 2047,     // characters a change notice stores
    VL_BUTTON_SPACE = 22,     // units kept at the right for the "..." button
    VL_BUTTON_W = 20,         // width of the "..." button
    VL_DROP_W = 17,           // the frame's drop button before the screen factor
};

int button_space(cls_node* c)
{
    return dlg_member_double("fv", c) == 1 || dlg_member_double("ts", c) == 1 ||
                   dlg_member_double("fvanova", c) == 1
               ? VL_BUTTON_SPACE
               : 0;
}

int drop_width() { return (int)(VL_DROP_W * dlg_dpi_scale()); }

// The tooltip of the "..." button; null for none.
const char* button_tip(cls_node* c)
{
    double varname = dlg_member_double("varname", c);
    if (dlg_member_double("fv", c) == 1)
        return dlg_member_double("ts", c) == 1 ? "Create varlist with factor or time-series variables"
                                               : "Create varlist with factor variables";
    if (dlg_member_double("ts", c) == 1) {
        if (varname == 1) return "Create time-series variable";
        if (varname == 0) return "Create varlist with time-series variables";
    }
    return nullptr;
}

// The places of the frame (on the page), of the edit inside the frame and
// of the "..." button (on the page) for a position in units.
struct places {
    dlgw_rect edit, frame, button;
};

places place_for(cls_node* c, const int32_t* p)
{
    int bs = button_space(c);
    double sx = g_dlg_scale_x, sy = g_dlg_scale_y;
    int x = (int)(p[0] * sx), y = (int)(p[1] * sy), h = (int)(VL_H * sy);
    places r;
    r.frame = {x, y, (int)((p[2] - bs) * sx), h};
    r.edit = {3, 3, (int)((p[2] - bs - 7 - drop_width()) * sx), h - 6};
    r.button = {(int)((p[0] + p[2] - VL_BUTTON_W) * sx), y, (int)(VL_BUTTON_W * sx), h};
    return r;
}

void varlist_sync(cls_node* c)
{
    dlg_control_sync_state(c);
    if (dlgw_handle b = dlg_blob_handle("cwnd3", c)) {
        dlgw_enable(b, dlg_member_double("disabled", c) != 1);
        dlgw_show(b, dlg_member_double("hidden", c) != 1);
    }
}

bool popup_serves(dlgw_handle edit)
{
    dlgw_handle frame = dlg_varpopup_frame();
    return frame && dlgw_is_visible(frame) && (dlgw_handle)dlgw_prop(frame, "edit") == edit;
}

intptr_t edit_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    cls_node* c = dlg_window_object(h);
    switch (msg) {
    case DLGW_M_SETFOCUS:
        // While it has the focus the field takes the names chosen in the
        // main window's Variables pane.
        g_dlg_insert_target = {h, dlg_member_double("varname", c) == 1 ? 1 : 0};
        break;
    case DLGW_M_KILLFOCUS:
        dlg_ctl_remember_selection(c, h);
        break;
    case DLGW_M_LBUTTONDOWN:
        if (dlg_control_hooks(h, msg, a, b)) return 1;
        dlgw_enable(h, true);
        dlgw_set_focus(h);
        dlg_ctl_run_member(c, "onclick");
        return dlg_control_pass(h, msg, a, b);
    case DLGW_M_KEYDOWN:
        if (popup_serves(h)) {
            if (a == DLGW_VK_RETURN || a == DLGW_VK_SPACE || a == DLGW_VK_PRIOR || a == DLGW_VK_NEXT ||
                a == DLGW_VK_UP || a == DLGW_VK_DOWN) {
                dlgw_handle list = dlg_varpopup_list();
                dlgw_set_focus(list);
                dlgw_send(list, msg, a, b);
                return 1;
            }
            break;
        }
        if (a == DLGW_VK_TAB && !(b & DLGW_MOD_SHIFT)) {
            if (dlgw_handle button = dlg_blob_handle("cwnd3", c)) {
                dlgw_set_focus(button);
                return 1;
            }
        }
        if (a == DLGW_VK_RETURN) {
            const char* act = dlg_member_string("onreturnkey", c);
            if (act && *act) {
                std::string copy = act;
                if (dlg_ctl_run(c, copy.c_str())) return 1;
            }
            return dlg_control_pass(h, msg, a, b);
        }
        if (a == DLGW_VK_DOWN) {
            dlg_varpopup_open(dlg_blob_handle("cwnd", c));
            return 1;
        }
        break;
    case DLGW_M_CHAR:
        if (popup_serves(h)) {
            if (a == DLGW_VK_TAB || a == DLGW_VK_ESCAPE) {
                dlgw_show(dlg_varpopup_frame(), false);
                return 1;
            }
            if (a == DLGW_VK_RETURN) return 1;
            return dlg_control_pass(h, msg, a, b);
        }
        if (a == DLGW_VK_TAB) return 1;
        break;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// The combo frame: a click in it focuses the field; the notifications of
// the field inside it reach the page as the control's.
intptr_t frame_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_COMMAND)
        return dlgw_send(dlgw_parent(h), msg, (a & 0xFFFF0000) | (unsigned)dlgw_id(h), b);
    if (msg == DLGW_M_LBUTTONDOWN || msg == DLGW_M_NCLBUTTONDOWN || msg == DLGW_M_SETFOCUS) {
        dlgw_handle edit = (dlgw_handle)dlgw_prop(h, "edit");
        if (msg != DLGW_M_SETFOCUS) dlg_click_activate(h);
        if (edit) dlgw_set_focus(edit);
        return 0;
    }
    return dlgw_default_proc(h, msg, a, b);
}

intptr_t button_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// ---- member programs ----

int value_op(int (*op)(uint64_t, int), const char* not_found)
{
    return dlg_ctl_value_edit(op, dlg_blob_handle("cwnd2", dlg_ctl_current()), VL_TEXT_MAX, not_found);
}

int vl_setvalue() { return value_op(dlg_ctl_value_set, "vl_setvalue value not found"); }
int vl_append() { return value_op(dlg_value_append, "vl_append value not found"); }
int vl_prepend() { return value_op(dlg_value_prepend, "vl_prepend value not found"); }
int vl_insert() { return value_op(dlg_value_insert, "vl_insert value not found"); }
int vl_smartinsert() { return value_op(dlg_value_smartinsert, "vl_smartinsert value not found"); }
int vl_setlabel() { return dlg_ctl_set_string("label", dlg_ctl_plain_arg().c_str(), "vl_setlabel label not found"); }

int vl_enable() { return dlg_ctl_set_state("disabled", 0, "enable_curcontrol disabled not found", varlist_sync); }
int vl_disable() { return dlg_ctl_set_state("disabled", 1, "disable_curcontrol disabled not found", varlist_sync); }
int vl_show() { return dlg_ctl_set_state("hidden", 0, "show_curcontrol hidden not found", varlist_sync); }
int vl_hide() { return dlg_ctl_set_state("hidden", 1, "hide_curcontrol hidden not found", varlist_sync); }

int vl_setposition()
{
    int32_t p[4];
    int rc = dlg_ctl_read_position("vl_setposition pos key not found", "vl_setposition pos not found", p);
    if (rc) return rc;
    cls_node* c = dlg_ctl_current();
    places r = place_for(c, p);
    r.edit.h = (int)(14 * g_dlg_scale_y);
    if (dlgw_handle f = dlg_blob_handle("cwnd", c)) {
        dlgw_move(f, r.frame);
        dlgw_handle drop = (dlgw_handle)dlgw_prop(f, "button");
        int dw = drop_width() - 1;
        if (drop) dlgw_move(drop, {r.frame.w - dw - 2, 2, dw, r.frame.h - 4});
    }
    if (dlgw_handle e = dlg_blob_handle("cwnd2", c)) dlgw_move(e, r.edit);
    if (dlgw_handle bt = dlg_blob_handle("cwnd3", c)) dlgw_move(bt, r.button);
    return 0;
}

}  // namespace

bool dlg_varlist_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t p[4];
    if (!dlg_ctl_pos(c, VL_W, VL_H, p)) return false;
    int frame_h = p[3] < VL_H ? VL_H : p[3];
    // The field is one line high; a taller statement gives the frame its
    // height, down to which the variable popup reaches.
    int popup_h = p[3] - VL_H;
    if (popup_h < 0) popup_h = 0;
    places r = place_for(c, p);
    r.frame.h = (int)(frame_h * g_dlg_scale_y);
    std::string text;
    if (const char* v = dlg_member_string("value", c)) text = v;
    if (text.size() > VL_TEXT_MAX) text.resize(VL_TEXT_MAX);

    dlgw_handle frame = dlg_control_make_window(DLGW_COMPOSITE, "varlisthwnd", text.c_str(), r.frame, page, id,
                                                frame_proc, c);
    if (!frame) return false;
    g_dlg_change_echo = 1;
    dlgw_handle edit = dlg_control_make_window(DLGW_EDIT, "Edit", text.c_str(), r.edit, frame, id, dlgw_edit_proc, c);
    g_dlg_change_echo = 0;
    // The frame's drop button opens the variable popup under the frame.
    int dw = drop_width() - 1;
    dlgw_handle drop = edit ? dlg_control_make_window(DLGW_BUTTON, "Button", "", {r.frame.w - dw - 2, 2, dw, r.frame.h - 4},
                                                      frame, id, dlg_dropbutton_proc, c)
                            : 0;
    dlgw_handle button = 0;
    if (drop && button_space(c))
        button = dlg_control_make_window(DLGW_BUTTON, "Button", "...", r.button, page, id, dlgw_button_proc, c);
    bool ok = drop && (!button_space(c) || button);
    if (ok) {
        dlgw_set_text_limit(edit, VL_TEXT_MAX);
        dlgw_set_prop(frame, "edit", (int64_t)edit);
        dlgw_set_prop(frame, "button", (int64_t)drop);
        dlgw_set_prop(frame, "height", popup_h);
        dlgw_set_prop(edit, "combo", (int64_t)frame);
        ok = !dlg_set_handle_member(c, "cwnd", frame) && !dlg_set_handle_member(c, "cwnd2", edit) &&
             !dlg_control_subclass(edit, c, "wndproc", edit_wndproc);
    }
    if (ok && button)
        ok = !dlg_set_handle_member(c, "cwnd3", button) && !dlg_control_subclass(button, c, "wndproc2", button_wndproc);
    if (!ok) {
        dlgw_destroy(frame);
        if (button) dlgw_destroy(button);
        return false;
    }
    dlg_control_finish(c, edit);
    varlist_sync(c);
    if (button)
        if (const char* tip = button_tip(c)) dlg_tooltip_create(button, c, tip);
    return true;
}

void dlg_varlist_notify(cls_node* c, dlgw_handle sender, int code)
{
    if (code == DLGW_N_CHANGE && sender == dlg_blob_handle("cwnd2", c)) dlg_ctl_store_change(c, sender, VL_CHANGE_MAX);
    else if (code == DLGW_N_CLICKED && sender == dlg_blob_handle("cwnd3", c)) dlg_varlist_child(c, nullptr);
}

cls_member_fn dlg_varlist_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"setvalue", vl_setvalue},       {"append", vl_append},   {"prepend", vl_prepend},
        {"insert", vl_insert},           {"smartinsert", vl_smartinsert},
        {"setlabel", vl_setlabel},       {"setposition", vl_setposition},
        {"enable", vl_enable},           {"disable", vl_disable},
        {"show", vl_show},               {"hide", vl_hide},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
