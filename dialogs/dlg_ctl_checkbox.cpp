// The checkbox control (d_checkbox): an on/off button whose value is 1 when
// checked, drawn plain or as the caption of a group frame, running onclickon
// and onclickoff when it is checked and unchecked.
#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"

namespace {

enum {
    CHECK_H = 20,        // units, a height not given and the group-box form's caption
    TEXT_PAD = 22,       // pixels beside the text for the box
    FRAME_ID = 555,      // the group frame's child identifier
    CAPTION_DX = 10, CAPTION_DY = -3,  // the caption's offset on the frame, pixels
};

bool groupbox_form(cls_node* c) { return dlg_member_double("groupbox", c) == 1; }

int text_width(dlgw_handle h, const char* text)
{
    int w = 0, hgt = 0;
    dlg_text_extent(h, text ? text : "", &w, &hgt);
    return w;
}

// disabled applies to the checkbox alone; hidden to the frame too.
void chk_sync_state(cls_node* c)
{
    dlgw_handle box = dlg_blob_handle("cwnd", c), frame = dlg_blob_handle("cwnd2", c);
    bool shown = dlg_member_double("hidden", c) != 1;
    dlgw_enable(box, dlg_member_double("disabled", c) != 1);
    dlgw_show(box, shown);
    if (frame) dlgw_show(frame, shown);
}

void chk_clickon(cls_node* c)
{
    dlgw_set_check(dlg_blob_handle("cwnd", c), DLGW_CHECK_ON);
    dlg_ctl_set_value(c, 1);
    dlg_ctl_run_member_event(c, "onclickon", "chk_msg_clickon");
}

void chk_clickoff(cls_node* c)
{
    dlgw_set_check(dlg_blob_handle("cwnd", c), DLGW_CHECK_OFF);
    dlg_ctl_set_value(c, 0);
    dlg_ctl_run_member_event(c, "onclickoff", "chk_msg_clickoff");
}

// The group frame stays behind the controls it surrounds; a click on it is
// the dialog's.
intptr_t frame_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (msg == DLGW_M_LBUTTONDOWN || msg == DLGW_M_NCLBUTTONDOWN) dlg_click_activate(h);
    dlgw_proc old = (dlgw_proc)(intptr_t)dlgw_prop(h, "wndproc");
    return old ? old(h, msg, a, b) : dlgw_default_proc(h, msg, a, b);
}

// ---- member programs ----

int chk_seton()
{
    cls_node* c = dlg_ctl_current();
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v) return dlg_ctl_missing("chk_seton value not found");
    dlg_ctl_set_value(c, 1);
    if (dlg_blob_handle("cwnd", c)) chk_clickon(c);
    return 0;
}

int chk_setoff()
{
    cls_node* c = dlg_ctl_current();
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v) return dlg_ctl_missing("chk_setoff value not found");
    dlg_ctl_set_value(c, 0);
    if (dlg_blob_handle("cwnd", c)) chk_clickoff(c);
    return 0;
}

int chk_enable() { return dlg_ctl_set_state("disabled", 0, "enable_curcontrol disabled not found", chk_sync_state); }
int chk_disable() { return dlg_ctl_set_state("disabled", 1, "disable_curcontrol disabled not found", chk_sync_state); }
int chk_show() { return dlg_ctl_set_state("hidden", 0, "show_curcontrol hidden not found", chk_sync_state); }
int chk_hide() { return dlg_ctl_set_state("hidden", 1, "hide_curcontrol hidden not found", chk_sync_state); }

int chk_setlabel()
{
    std::string text = dlg_ctl_plain_arg();
    int rc = dlg_ctl_set_string("label", text.c_str(), "chk_setlabel label not found");
    dlgw_handle h = dlg_blob_handle("cwnd", dlg_ctl_current());
    if (rc || !h) return rc;
    dlgw_set_text(h, text.c_str());
    dlgw_rect r = dlgw_rect_of(h);
    dlg_move_window(h, r.x, r.y, text_width(h, text.c_str()) + TEXT_PAD, r.h);
    return 0;
}

int chk_setposition()
{
    int32_t p[4];
    int rc = dlg_ctl_read_position("chk_setposition pos key not found", "chk_setposition pos not found", p);
    cls_node* c = dlg_ctl_current();
    dlgw_handle h = dlg_blob_handle("cwnd", c), frame = dlg_blob_handle("cwnd2", c);
    if (rc || !h) return rc;
    dlgw_rect r = dlg_scale_rect({p[0], p[1], p[2], p[3]});
    if (groupbox_form(c) && frame) {
        dlg_move_window(frame, r.x, r.y, r.w, r.h);
        dlgw_rect cr = dlgw_rect_of(h);
        dlg_move_window(h, r.x + CAPTION_DX, r.y + CAPTION_DY, cr.w, cr.h);
        return 0;
    }
    int w = text_width(h, dlg_member_string("label", c)) + TEXT_PAD;
    dlg_move_window(h, r.x, r.y, w < r.w ? w : r.w, r.h);
    return 0;
}

}  // namespace

bool dlg_checkbox_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, 100, CHECK_H, pos)) return false;
    dlgw_rect r = dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]});
    const char* label = dlg_member_string("label", c);
    if (!label) label = "";
    int tw = 0, th = 0;
    dlgw_text_extent(page, label, &tw, &th);
    dlgw_handle frame = 0, box = 0;
    if (groupbox_form(c)) {
        if (id == DLGW_ID_FIRST_CONTROL) {
            // An empty, invisible first window keeps the dialog's first
            // identifier off the frame.
            dlgw_handle lead = dlgw_create(DLGW_BUTTON, "Button", "", DLGW_S_CHILD, {0, 0, 0, 0}, page, 0, nullptr,
                                           nullptr);
            if (!lead) return false;
        }
        frame = dlg_control_make_window(DLGW_CONTROL, "Button", "", r, page, FRAME_ID, nullptr, c);
        if (!frame) return false;
        dlgw_set_prop(frame, "groupbox", 1);
        int ch = (int)(CHECK_H * g_dlg_scale_y);
        box = dlg_control_make_window(DLGW_BUTTON, "Button", label,
                                      {r.x + CAPTION_DX, r.y + CAPTION_DY, tw + TEXT_PAD, ch}, page, id,
                                      dlgw_button_proc, c);
    } else {
        int w = tw + TEXT_PAD;
        box = dlg_control_make_window(DLGW_BUTTON, "Button", label, {r.x, r.y, w < r.w ? w : r.w, r.h}, page, id,
                                      dlgw_button_proc, c);
    }
    bool ok = box != 0;
    if (ok) dlgw_set_flags(box, DLGW_F_3STATE);
    if (ok) ok = !dlg_set_handle_member(c, "cwnd", box) && !dlg_control_subclass(box, c, "wndproc", nullptr);
    if (ok && frame)
        ok = !dlg_set_handle_member(c, "cwnd2", frame) && !dlg_control_subclass(frame, c, "wndproc2", frame_proc);
    if (!ok) {
        dlgw_destroy(box);
        dlgw_destroy(frame);
        return false;
    }
    const char* tip = dlg_member_string("tooltip", c);
    if (tip && *tip) dlg_tooltip_create(box, c, tip);
    for (const char* m : {"disabled", "hidden"})
        if (dlg_member_double(m, c) != 1) dlg_set_double_member(0, m, c);
    chk_sync_state(c);
    // The window takes the object's state: a value that is not 1 unchecks it,
    // and the matching action runs once.
    if (dlgw_check(box) != DLGW_CHECK_MIXED) {
        if (dlg_member_double("value", c) == 1) chk_clickon(c);
        else chk_clickoff(c);
    }
    return true;
}

void dlg_checkbox_notify(cls_node* c, dlgw_handle sender, int code)
{
    if (code != DLGW_N_CLICKED || sender != dlg_blob_handle("cwnd", c)) return;
    dlg_tooltip_refresh(c, sender);
    // The state before the click decides; the button does not change by itself.
    int state = dlgw_check(sender);
    if (state == DLGW_CHECK_OFF) chk_clickon(c);
    else if (state == DLGW_CHECK_ON) chk_clickoff(c);
}

cls_member_fn dlg_checkbox_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"seton", chk_seton},   {"setoff", chk_setoff}, {"enable", chk_enable},
        {"disable", chk_disable}, {"show", chk_show},   {"hide", chk_hide},
        {"setlabel", chk_setlabel}, {"setposition", chk_setposition},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
