// The radio button control (d_radio): one button of a group of exclusive
// choices with consecutive identifiers, closed when its last button is made;
// the chosen button's value is 1, the others' 0, and each button runs
// onclickon when set on and onclickoff when set off.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"

namespace {

enum { RADIO_H = 20, RADIO_BOX_H = 16, TEXT_PAD = 20, TOP_DROP = 2 };

// The group being created: its first button, the identifier to be checked
// and the first button's window (all empty between groups).
struct radio_group {
    cls_node* first;
    int checked;
    dlgw_handle first_window;
};
radio_group g_radio = {nullptr, 0, 0};

int text_width(dlgw_handle h, const char* text)
{
    int w = 0, hgt = 0;
    dlg_text_extent(h, text ? text : "", &w, &hgt);
    return w;
}

cls_node* first_of(cls_node* c)
{
    const void* b = dlg_member_blob("firstkey", c);
    cls_node* m = cls_follow(cls_member_node(c, "firstkey"));
    if (!b || !m || cls_size(m) < (int)sizeof(cls_node*)) return nullptr;
    cls_node* first;
    memcpy(&first, b, sizeof first);
    return cls_follow(first);
}

int set_firstkey(cls_node* c, cls_node* first)
{
    cls_node* m = cls_follow(cls_member_node(c, "firstkey"));
    if (m && cls_type(m) == CLS_T_BLOB) return cls_set_blob(m, &first, (int)sizeof first);
    if (m) return RC_CLS_TYPE_USAGE;
    return cls_add_blob_member(c, "firstkey", &first, (int)sizeof first);
}

// Every set-check message: the button's value and action follow the state.
intptr_t radio_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    cls_node* c = dlg_window_object(h);
    if (msg == DLGW_M_SETCHECK) {
        intptr_t r = dlg_control_pass(h, msg, a, b);
        dlgw_handle first = (dlgw_handle)dlgw_prop(h, "first");
        if (a == DLGW_CHECK_ON) {
            dlgw_handle last = (dlgw_handle)dlgw_prop(first, "last");
            if (last && last != h && dlgw_exists(last)) dlg_ctl_set_value(dlg_window_object(last), 0);
            dlgw_set_prop(first, "last", (int64_t)h);
            dlg_ctl_set_value(c, 1);
            dlg_ctl_run_member_event(c, "onclickon", "rad_msg_clickon");
        } else if (a == DLGW_CHECK_OFF) {
            dlg_ctl_set_value(c, 0);
            dlg_ctl_run_member_event(c, "onclickoff", "rad_msg_clickoff");
        }
        if (dlgw_exists(h) && dlg_member_double("panebutton", c) == 1) dlgw_set_prop(dlgw_parent(h), "invalid", 1);
        return r;
    }
    if (msg == DLGW_M_KEYDOWN && (a == DLGW_VK_UP || a == DLGW_VK_DOWN)) {
        // Up and Down move within the group only.
        dlgw_handle next = dlgw_child_by_id(dlgw_parent(h), dlgw_id(h) + (a == DLGW_VK_UP ? -1 : 1));
        if (next && dlg_control_type(dlg_window_object(next)) == DLG_RADIO) dlgw_set_focus(next);
        return 1;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

// Checks this button and unchecks the others of its group: 0 or 111.
int check_in_group(cls_node* c, bool value_first)
{
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v) return dlg_ctl_missing("rad_seton value not found");
    if (value_first) dlg_ctl_set_value(c, 1);
    cls_node* first = first_of(c);
    if (!first) return dlg_ctl_missing("rad_seton firstkey not found");
    double lo = dlg_member_double("first", first), hi = dlg_member_double("last", first);
    if (is_missing(lo)) return dlg_ctl_missing("rad_seton first not found");
    if (is_missing(hi)) return dlg_ctl_missing("rad_seton last not found");
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    dlgw_handle page = dlgw_parent(h);
    if (h && page)
        for (int id = (int)lo; id <= (int)hi; ++id) {
            dlgw_handle b = dlgw_child_by_id(page, id);
            if (b && dlg_control_type(dlg_window_object(b)) == DLG_RADIO)
                dlgw_set_check(b, id == dlgw_id(h) ? DLGW_CHECK_ON : DLGW_CHECK_OFF);
        }
    dlg_ctl_set_value(c, 1);
    return 0;
}

int rad_seton() { return check_in_group(dlg_ctl_current(), true); }

int rad_setlabel()
{
    std::string text = dlg_ctl_plain_arg();
    int rc = dlg_ctl_set_string("label", text.c_str(), "rad_setlabel label not found");
    dlgw_handle h = dlg_blob_handle("cwnd", dlg_ctl_current());
    if (rc || !h) return rc;
    dlgw_rect r = dlgw_rect_of(h);
    dlg_move_window(h, r.x, r.y, text_width(h, text.c_str()) + TEXT_PAD, r.h);
    dlgw_set_text(h, text.c_str());
    return 0;
}

int rad_setposition()
{
    int32_t p[4];
    int rc = dlg_ctl_read_position("ctl_setposition pos key not found", "ctl_setposition pos not found", p);
    cls_node* c = dlg_ctl_current();
    dlgw_handle h = dlg_blob_handle("cwnd", c);
    if (rc || !h) return rc;
    // The width: the text's plus the box, at most the given one, in units.
    int w = text_width(h, dlg_member_string("label", c)) + TEXT_PAD;
    if (w > p[2]) w = p[2];
    dlg_move_window_scaled(h, p[0], p[1], w, p[3]);
    return 0;
}

}  // namespace

void dlg_radio_reset_group() { g_radio = {nullptr, 0, 0}; }

bool dlg_radio_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, 100, RADIO_H, pos)) return false;
    double loc = dlg_member_double("loc", c);
    if (is_missing(loc)) return false;
    if (loc == 1) {
        if (g_radio.first) return false;
        if (set_firstkey(c, c) || dlg_set_double_member(id, "first", c)) return false;
        g_radio = {c, id, 0};
    } else {
        if (!g_radio.first) return false;
        // A group whose first button's box is gone has no first button to
        // name; its later buttons fail.
        if (!dlgw_exists(g_radio.first_window) || dlg_window_object(g_radio.first_window) != g_radio.first)
            return false;
        cls_node* first = g_radio.first;
        if (set_firstkey(c, first)) return false;
        if (dlg_member_double("value", c) == 1) g_radio.checked = id;
        if (loc == 3 && dlg_set_double_member(id, "last", first)) return false;
    }
    dlgw_rect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
    const char* label = dlg_member_string("label", c);
    bool pane = dlg_member_double("panebutton", c) == 1;
    if (!pane) {
        int w = text_width(page, label) + TEXT_PAD;
        if (w < r.w) r.w = w;
        r.h = (int)(RADIO_BOX_H * g_dlg_scale_y);
    }
    r.y += TOP_DROP;
    dlgw_handle h = dlg_control_make_window(DLGW_BUTTON, "Button", label ? label : "", r, page, id,
                                            dlgw_button_proc, c);
    if (!h) return false;
    if (pane) dlgw_set_flags(h, DLGW_F_OWNERDRAW);
    if (loc == 1) g_radio.first_window = h;
    dlgw_set_prop(h, "first", (int64_t)g_radio.first_window);
    if (dlg_set_handle_member(c, "cwnd", h) || dlg_control_subclass(h, c, "wndproc", radio_proc)) {
        dlgw_destroy(h);
        return false;
    }
    const char* tip = dlg_member_string("tooltip", c);
    if (tip && *tip) dlg_tooltip_create(h, c, tip);
    if (loc == 3) {
        double lo = dlg_member_double("first", g_radio.first);
        if (is_missing(lo)) {
            dlgw_destroy(h);
            return false;
        }
        int checked = g_radio.checked;
        dlg_radio_reset_group();
        for (int i = (int)lo; i <= id; ++i) dlgw_set_check(dlgw_child_by_id(page, i), i == checked);
    }
    for (const char* m : {"disabled", "hidden"})
        if (dlg_member_double(m, c) != 1) dlg_set_double_member(0, m, c);
    dlg_control_sync_state(c);
    return true;
}

void dlg_radio_notify(cls_node* c, dlgw_handle, int code)
{
    if (code == DLGW_N_CLICKED) check_in_group(c, false);
}

cls_member_fn dlg_radio_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"seton", rad_seton}, {"setlabel", rad_setlabel}, {"setposition", rad_setposition}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
