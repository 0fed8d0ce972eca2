// The button control (d_button): a push button that runs its onpush action
// when clicked. Its push handler serves the hyperlink too.
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"

namespace {

// Makes the button window at its scaled position, ties it to the object through cwnd and the
// window procedure, and turns a click into a run of onpush.
enum { BUTTON_W = 80, BUTTON_H = 20 };

int btn_setlabel()
{
    std::string text = dlg_ctl_plain_arg();
    int rc = dlg_ctl_set_string("label", text.c_str(), "btn_setlabel label not found");
    if (rc) return rc;
    // The label member is already stored here, so with no window the text is still kept, and
    // dlg_button_create reads it when it makes one.
    dlgw_handle h = dlg_blob_handle("cwnd", dlg_ctl_current());
    if (h) dlgw_set_text(h, text.c_str());
    return 0;
}

}  // namespace

bool dlg_button_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t pos[4];
    if (!dlg_ctl_pos(c, BUTTON_W, BUTTON_H, pos)) return false;
    const char* label = dlg_member_string("label", c);
    dlgw_handle h = dlg_control_make_window(DLGW_BUTTON, "Button", label ? label : "",
                                            dlg_scale_rect({pos[0], pos[1], pos[2], pos[3]}), page, id,
                                            dlgw_button_proc, c);
    if (!h) return false;
    // Both links must succeed. If either fails the window is destroyed, so no button without its
    // object is left on the page.
    if (dlg_set_handle_member(c, "cwnd", h) || dlg_control_subclass(h, c, "wndproc", nullptr)) {
        dlgw_destroy(h);
        return false;
    }
    dlg_control_finish(c, h);
    return true;
}

bool dlg_button_push(cls_node* c) { return dlg_ctl_run_member(c, "onpush"); }

void dlg_button_notify(cls_node* c, dlgw_handle, int code)
{
    // Other notification codes are ignored, and the result of onpush is dropped.
    if (code == DLGW_N_CLICKED) dlg_button_push(c);
}

cls_member_fn dlg_button_methods(const char* program)
{
    static const dlg_ctl_method k[] = {{"setlabel", btn_setlabel}};
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}
