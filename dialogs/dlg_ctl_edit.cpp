// The edit control (d_edit): a one-line field whose value follows its text,
// with a length limit, digits-only typing and password display, and the
// actions run on a change, a click and Enter.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/missing.h"

namespace {

enum {
    EDIT_SET_MAX = 512,      // characters setvalue keeps without a max of its own
    EDIT_CHANGE_MAX = 511,   // characters the change handler takes from the field
    EDIT_EDITS_MAX = 512,    // limit of append, prepend, insert and smartinsert
    EDIT_W = 100, EDIT_H = 20,
};

dlgw_handle field_of(cls_node* c) { return dlg_blob_handle("cwnd", c); }

// The text changed in the field: the value follows it and onchange runs.
bool edit_changed(cls_node* c, dlgw_handle field)
{
    std::string text = dlgw_text(field);
    if (text.size() > EDIT_CHANGE_MAX) text.resize(EDIT_CHANGE_MAX);
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (v && cls_type(v) == CLS_T_STRING) cls_set_string(v, text.c_str());
    return dlg_ctl_run_member(c, "onchange");
}

bool is_digit_key(intptr_t ch) { return (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == DLGW_VK_BACK; }

intptr_t edit_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    cls_node* c = dlg_window_object(h);
    switch (msg) {
    case DLGW_M_KILLFOCUS:
        dlg_ctl_remember_selection(c, h);
        break;
    case DLGW_M_LBUTTONDOWN: {
        if (dlg_control_hooks(h, msg, a, b)) return 1;
        // A click enables the field, focuses it and runs onclick.
        dlgw_enable(h, true);
        dlgw_set_focus(h);
        dlg_ctl_run_member(c, "onclick");
        return dlg_control_pass(h, msg, a, b);
    }
    case DLGW_M_KEYDOWN:
        if (a == DLGW_VK_RETURN) {
            const char* act = dlg_member_string("onreturnkey", c);
            if (act && *act) {
                std::string copy = act;
                if (dlg_ctl_run(c, copy.c_str())) return 1;
            }
            return dlg_control_pass(h, msg, a, b);
        }
        break;
    case DLGW_M_CHAR:
        if (a == DLGW_VK_TAB) return 1;
        if (dlg_control_hooks(h, msg, a, b)) return 1;
        if (dlg_member_double("numonly", c) == 1 && !is_digit_key(a)) {
            dlgw_beep();
            return 1;
        }
        return dlg_control_pass(h, msg, a, b);
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// ---- member programs ----

int edit_setvalue()
{
    cls_node* c = dlg_ctl_current();
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v || cls_type(v) != CLS_T_STRING) return dlg_ctl_missing("edit_setvalue value not found");
    double max = dlg_member_double("max", c);
    dlgw_handle field = field_of(c);
    int rc = dlg_value_set(is_missing(max) ? EDIT_SET_MAX : (int)max, field);
    if (rc || !field) return rc;
    // The program's text is shown without an echo; the change runs once here.
    g_dlg_change_echo = 0;
    edit_changed(c, field);
    return 0;
}

int edit_value_op(int (*op)(uint64_t, int), const char* not_found)
{
    return dlg_ctl_value_edit(op, field_of(dlg_ctl_current()), EDIT_EDITS_MAX, not_found);
}

int edit_append() { return edit_value_op(dlg_value_append, "edit_append value not found"); }
int edit_prepend() { return edit_value_op(dlg_value_prepend, "edit_prepend value not found"); }
int edit_insert() { return edit_value_op(dlg_value_insert, "edit_insert value not found"); }
int edit_smartinsert() { return edit_value_op(dlg_value_smartinsert, "edit_smartinsert value not found"); }

int edit_setlabel() { return dlg_ctl_set_string("label", dlg_ctl_plain_arg().c_str(), "edit_setlabel label not found"); }

}  // namespace

bool dlg_edit_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, EDIT_W, EDIT_H, pos)) return false;
    std::string text;
    if (const char* v = dlg_member_string("value", c)) text = v;
    double max = dlg_member_double("max", c);
    if (!is_missing(max) && max >= 0 && text.size() > (size_t)max) text.resize((size_t)max);
    dlgw_handle h = dlg_control_make_window(DLGW_EDIT, "Edit", text.c_str(),
                                            dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]}), page, id,
                                            dlgw_edit_proc, c);
    if (!h) return false;
    int flags = (dlg_member_double("password", c) == 1 ? DLGW_F_PASSWORD : 0) |
                (dlg_member_double("numonly", c) == 1 ? DLGW_F_NUMONLY : 0);
    dlgw_set_flags(h, flags);
    if (dlg_set_handle_member(c, "cwnd", h) || dlg_control_subclass(h, c, "wndproc", edit_wndproc)) {
        dlgw_destroy(h);
        return false;
    }
    if (!is_missing(max) && max >= 0) dlgw_set_text_limit(h, (int)max);
    dlg_control_finish(c, h);
    return true;
}

void dlg_edit_notify(cls_node* c, dlgw_handle sender, int code)
{
    if (code == DLGW_N_CHANGE) edit_changed(c, sender);
}

cls_member_fn dlg_edit_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"setvalue", edit_setvalue},   {"append", edit_append}, {"prepend", edit_prepend},
        {"insert", edit_insert},       {"smartinsert", edit_smartinsert},
        {"setlabel", edit_setlabel},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
