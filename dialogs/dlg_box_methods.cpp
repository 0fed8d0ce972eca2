// Member programs of dialog boxes and their pages. Each works on the current
// object of the class system and reads its arguments from the call's
// argument text; a program that finds no window changes what it can.
#include "dialogs/dlg_box_methods.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_buttons.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_methods.h"
#include "dialogs/dlg_program.h"
#include "dialogs/dlg_submit.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

cls_node* current() { return cls_follow(g_cls.ctx_object); }

int debug_fail(const char* text, int rc)
{
    if (g_set.debug) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_print_text(text);
        out_newline();
        out_msg_class = saved;
    }
    return rc;
}

// The first argument word (general delimiter set), a quoted text without its quote.
void first_argument(char* out, size_t cap)
{
    tok_state t;
    tok_begin(&t, cls_native_args());
    const char* w = tok_next(&t, PARSE_SEP_STD);
    snprintf(out, cap, "%s", w[0] == '"' ? w + 1 : w);
}

// The resource a page belongs to (its _dlg_resource reference), or null.
cls_node* page_resource(cls_node* page)
{
    cls_node* m = cls_follow(cls_member_node(page, "_dlg_resource"));
    if (!m || cls_type(m) != CLS_T_BLOB || cls_size(m) < (int)sizeof(cls_node*)) return nullptr;
    cls_node* r;
    memcpy(&r, cls_get_blob(m), sizeof r);
    return cls_follow(r);
}

int box_execute()
{
    cls_node* box = current();
    if (!dlg_blob_handle("_dlg_hwnd", box))
        return debug_fail("dlg_execute handle for resource not found", RC_NOT_FOUND);
    char action[TOK_MAX + 1];
    first_argument(action, sizeof action);
    dlg_dispatch_action(box, action);
    return 0;
}

// Ok, Cancel and Reset click their button, so the button's processing follows.
int click_button(const char* member, const char* who)
{
    char text[64];
    cls_node* box = current();
    dlgw_handle hwnd = dlg_blob_handle("_dlg_hwnd", box);
    if (!hwnd) {
        snprintf(text, sizeof text, "%s handle for resource not found", who);
        return debug_fail(text, RC_NOT_FOUND);
    }
    const char* name = dlg_member_string(member, box);
    cls_node* btn = name && name[0] ? cls_follow(cls_member_node(box, name)) : nullptr;
    dlgw_handle cwnd = btn ? dlg_blob_handle("cwnd", btn) : 0;
    if (!cwnd) {
        snprintf(text, sizeof text, "%s handle for button not found", who);
        return debug_fail(text, RC_NOT_FOUND);
    }
    dlgw_click(cwnd, 1, 1);
    return 0;
}

int box_ok() { return click_button("_dlg_btnok", "dlg_ok"); }
int box_cancel() { return click_button("_dlg_btncancel", "dlg_cancel"); }
int box_reset() { return click_button("_dlg_btnreset", "dlg_reset"); }

int no_box_window()
{
    return debug_fail("dlg_submit handle for resource not found", RC_NOT_FOUND);
}

int box_submit()
{
    cls_node* box = current();
    if (!dlg_blob_handle("_dlg_hwnd", box)) return no_box_window();
    dlg_process_button(box, DLG_KIND_SUBMIT);
    return 0;
}

// The command the Submit button would run, or "" when it cannot be built.
void submit_command(cls_node* box, char* cmd)
{
    cmd[0] = '\0';
    const char* name = dlg_member_string("_dlg_btnsubmit", box);
    cls_node* btn = name && name[0] ? cls_follow(cls_member_node(box, name)) : nullptr;
    const char* uaction = btn ? dlg_member_string("uaction", btn) : nullptr;
    if (!uaction || !name_valid(uaction)) return;
    char errname[DLG_PROG_NAME];
    cls_node* program = cls_follow(cls_member_node(box, uaction));
    if (dlg_submit_command(cmd, DLG_PROG_BUF, program, box, 1, errname, 0)) cmd[0] = '\0';
}

int box_getsubmit()
{
    cls_node* box = current();
    if (!dlg_blob_handle("_dlg_hwnd", box)) return no_box_window();
    char cmd[DLG_PROG_BUF];
    submit_command(box, cmd);
    char prop[TOK_MAX + 1];
    first_argument(prop, sizeof prop);
    if (!prop[0]) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_RESULT;
        out_print_text(cmd);
        out_newline();
        out_msg_class = saved;
        return 0;
    }
    cls_node* p = cls_follow(cls_member_node(box, prop));
    if (!p || cls_type(p) != CLS_T_INSTANCE || cls_is_of_class(p, "d_string") != 1)
        return debug_fail("STRING property not found", RC_NOT_FOUND);
    cls_node* value = cls_follow(cls_member_node(p, "value"));
    if (!value || cls_type(value) != CLS_T_STRING)
        return debug_fail("dlg_submit value key not found", RC_NOT_FOUND);
    return cls_set_string(value, cmd);
}

int box_savestate()
{
    cls_node* box = current();
    if (!dlg_blob_handle("_dlg_hwnd", box)) return no_box_window();
    dlg_renew_saved_state(box);
    return 0;
}

int box_settitle()
{
    cls_node* obj = current();
    char title[TOK_MAX + 1];
    first_argument(title, sizeof title);
    if (!cls_member_node(obj, "tabtitle")) {
        if (!dlg_member_string("_dlg_rsrcname", obj))
            return debug_fail("dlg_settitle rsrcname not found", RC_NOT_FOUND);
        int rc = dlg_set_box_title(obj, title);
        if (rc) return rc;
        if (dlgw_handle box = dlg_blob_handle("_dlg_hwnd", obj)) dlgw_set_text(box, title, 0);
        return 0;
    }
    cls_node* label = cls_follow(cls_member_node(obj, "label"));
    if (!label || cls_type(label) != CLS_T_STRING)
        return debug_fail("dlg_settitle label not found", RC_NOT_FOUND);
    int rc = cls_set_string(label, title);
    if (rc) return rc;
    if (dlgw_handle page = dlg_blob_handle("_dlg_dwnd", obj)) dlgw_set_text(dlgw_parent(page), title, 0);
    return 0;
}

// The text of item index of a tab control.
void set_tab_text(dlgw_handle tab, int index, const char* text)
{
    dlgw_window* w = dlgw_get(tab);
    if (w && index < (int)w->tabs.size()) w->tabs[(size_t)index].text = text;
}

int box_settabtitle()
{
    cls_node* page = current();
    cls_node* tabtitle = cls_follow(cls_member_node(page, "tabtitle"));
    if (!tabtitle || cls_type(tabtitle) != CLS_T_STRING)
        return debug_fail("dlg_settabtitle tabtitle not found", RC_NOT_FOUND);
    char text[TOK_MAX + 1];
    first_argument(text, sizeof text);
    int rc = cls_set_string(tabtitle, text);
    if (rc || !dlg_blob_handle("_dlg_dwnd", page)) return rc;
    cls_node* resource = page_resource(page);
    if (!resource || !cls_member_node(resource, "_dlg_thwnd"))
        return debug_fail("dlg_settabtitle thwnd key not found", 0);
    dlgw_handle tab = dlg_blob_handle("_dlg_thwnd", resource);
    if (!tab) return debug_fail("dlg_settabtitle thwnd not found", 0);
    double index = dlg_member_double("tabindex", page);
    set_tab_text(tab, index >= 0 && index < 1e6 ? (int)index : 0, text);
    return 0;
}

int box_setactive()
{
    cls_node* page = current();
    if (!dlg_blob_handle("_dlg_dwnd", page)) return debug_fail("dlg_tab_setactive dwnd key not found", 0);
    double index = dlg_member_double("tabindex", page);
    dlg_activate_tab(index >= 0 && index < 1e6 ? (int)index : 0, page_resource(page));
    return 0;
}

struct method {
    const char* name;
    cls_member_fn fn;
};

}  // namespace

cls_member_fn dlg_box_methods(const char* program)
{
    static const method k[] = {
        {"Execute", box_execute},         {"Ok", box_ok},
        {"Cancel", box_cancel},           {"Reset", box_reset},
        {"Submit", box_submit},           {"GetSubmit", box_getsubmit},
        {"SaveState", box_savestate},     {"settitle", box_settitle},
        {"settabtitle", box_settabtitle}, {"setactive", box_setactive},
    };
    for (const method& m : k)
        if (!strcmp(m.name, program)) return m.fn;
    // new, destructor and create.
    return dlg_dialog_methods(program);
}
