// The file-browse and expression controls (d_browse, d_exp): an edit field
// with a push button at its right end. The browse button opens the file or
// folder chooser of the window layer's back end and writes the choice into
// the field, each path quoted so that the command the dialog builds names
// exactly the files chosen; the expression button opens the Expression
// builder on the field.
#include <algorithm>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "dialogs/dlg_control_values.h"
#include "dialogs/dlg_ctl.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_resource.h"
#include "dialogs/expbuilder_window.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_varpopup.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/missing.h"

dlg_browse_state g_dlg_browse;

namespace {

enum {
    EB_W = 100, EB_H = 20,     // size when the statement leaves it out
    EB_BUTTON_W = 80,          // button width when buttonwidth is missing
    BROWSE_TEXT_MAX = 499,     // characters the browse programs keep
    EXP_TEXT_MAX = 2064,       // characters the expression programs keep
    EB_CHANGE_MAX = 498,       // characters the change handler reads back
    BROWSE_FILES_MAX = 100,    // files one choice may return
};

const char k_default_filter[] =
    "All Files (*.*)|*.*|Orvex Data (*.dta)|*.dta|Orvex Do-File (*.do)|*.do|"
    "Orvex Ado-File (*.ado)|*.ado|Text Files (*.txt)|*.txt";

int text_max(cls_node* c) { return dlg_control_type(c) == DLG_EXP ? EXP_TEXT_MAX : BROWSE_TEXT_MAX; }

int button_width(cls_node* c)
{
    double bw = dlg_member_double("buttonwidth", c);
    return is_missing(bw) ? EB_BUTTON_W : (int)bw;
}

// The edit at (x, y, width - button - 1, height), the button at the right end.
void rects_for(const int32_t* p, int bw, dlgw_rect* edit, dlgw_rect* button)
{
    *edit = dlg_scale_rect({p[0], p[1], p[2] - bw - 1, p[3]});
    *button = dlg_scale_rect({p[0] + p[2] - bw, p[1], bw, p[3]});
}

void refuse(const char* text) { gui_message_box_ask(text, "Orvex", GUI_BTN_OK, GUI_ICON_WARNING); }

// Tab and Shift+Tab in either window take the page's focus order.
// Tab inside the pair: Shift+Tab on the button goes back to its own field.
bool tab_within(int msg, intptr_t a, intptr_t b, bool shift)
{
    return msg == DLGW_M_KEYDOWN && a == DLGW_VK_TAB && !(b & DLGW_MOD_CTRL) && ((b & DLGW_MOD_SHIFT) != 0) == shift;
}

intptr_t button_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    if (tab_within(msg, a, b, true)) {
        dlgw_set_focus(dlg_blob_handle("cwnd2", dlg_window_object(h)));
        return 1;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

intptr_t edit_wndproc(dlgw_handle h, int msg, intptr_t a, intptr_t b)
{
    cls_node* c = dlg_window_object(h);
    switch (msg) {
    case DLGW_M_SETFOCUS:
        // An expression field takes what the main window inserts.
        if (dlg_control_type(c) == DLG_EXP) g_dlg_insert_target = {h, 0};
        break;
    case DLGW_M_KILLFOCUS:
        dlg_ctl_remember_selection(c, h);
        break;
    case DLGW_M_LBUTTONDOWN:
        if (dlg_control_hooks(h, msg, a, b)) return 1;
        dlgw_enable(h, true);
        return dlg_control_pass(h, msg, a, b);
    case DLGW_M_KEYDOWN:
        // Tab in the field goes on to its own button.
        if (tab_within(msg, a, b, false)) {
            dlgw_set_focus(dlg_blob_handle("cwnd", c));
            return 1;
        }
        break;
    case DLGW_M_CHAR:
        if (a == DLGW_VK_TAB) return 1;
        break;
    }
    if (dlg_control_hooks(h, msg, a, b)) return 1;
    return dlg_control_pass(h, msg, a, b);
}

std::string directory_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The chooser behind the button: the files or the folder chosen, or false
// when it was cancelled.
bool run_chooser(cls_node* c, dlgw_handle owner, std::vector<std::string>* chosen)
{
    const char* filter = dlg_member_string("filter", c);
    const char* defext = dlg_member_string("defext", c);
    const char* title = dlg_member_string("dialogtitle", c);
    bool directory = dlg_member_double("directory", c) == 1;
    dlgw_file_request req;
    req.owner = owner;
    req.save = dlg_member_double("save", c) == 1;
    req.multiselect = dlg_member_double("multiselect", c) == 1;
    req.directory = directory;
    req.title = directory ? "Select Directory" : title ? title : "";
    req.filter = filter && *filter ? filter : k_default_filter;
    req.defext = defext && *defext ? defext : ".txt";
    // The chooser opens where the last choice was made; the program's
    // working directory is left as it is.
    req.start_dir = g_dlg_browse.last[0] ? g_dlg_browse.last : g_dlg_browse.dir;
    req.max_files = BROWSE_FILES_MAX;
    if (!g_dlgw_hooks.choose_files || !g_dlgw_hooks.choose_files(&req, chosen) || chosen->empty()) return false;
    if (chosen->size() > BROWSE_FILES_MAX) chosen->resize(BROWSE_FILES_MAX);
    return true;
}

void remember(char* field, const std::string& text)
{
    size_t n = std::min(text.size(), (size_t)DLG_BROWSE_PATH_MAX);
    text.copy(field, n);
    field[n] = 0;
}

// A choice becomes the field's text: one file as the chooser gave it, the
// files of a multiselect choice each quoted, separated by one blank.
void browse_choose(cls_node* c, dlgw_handle owner)
{
    std::vector<std::string> chosen;
    if (!run_chooser(c, owner, &chosen)) return;
    bool several = dlg_member_double("multiselect", c) == 1 && dlg_member_double("directory", c) != 1;
    std::string result;
    for (const std::string& path : chosen) {
        // A line break in the name would split the box's command.
        if (gui_quote_check(path) == GUI_QUOTE_CONTROL) {
            refuse(gui_quote_refusal_text(path, "file name").c_str());
            return;
        }
        if (!several) {
            result = path;
            break;
        }
        if (gui_quote_check(path) != GUI_QUOTE_OK) {
            refuse(gui_quote_refusal_text(path, ("file name \"" + path + "\"").c_str()).c_str());
            return;
        }
        if (!result.empty()) result += ' ';
        result += gui_quote_file_name(path);
    }
    if (result.size() > BROWSE_TEXT_MAX) {
        refuse("The chosen path is longer than the field can hold (499 characters); it was not taken.");
        return;
    }
    dlg_browse_setpath(c, result.c_str());
    remember(g_dlg_browse.last, several && chosen.size() > 1 ? directory_of(chosen[0]) : chosen[0]);
    remember(g_dlg_browse.dir, dlg_member_double("directory", c) == 1 ? chosen[0] : directory_of(chosen[0]));
}

// The expression button: the builder works on the field; once it has
// closed (OK or Cancel), onchange runs, unless the box went meanwhile.
void expression_build(cls_node* c, dlgw_handle button)
{
    if (dlg_expbuilder_open(c, 0) && dlgw_exists(button)) dlg_ctl_run_member(c, "onchange");
}

// ---- member programs ----

int value_op(int (*op)(uint64_t, int), const char* not_found)
{
    cls_node* c = dlg_ctl_current();
    return dlg_ctl_value_edit(op, dlg_blob_handle("cwnd2", c), text_max(c), not_found);
}

int eb_setvalue() { return value_op(dlg_ctl_value_set, "editbutton_setvalue value not found"); }
int eb_append() { return value_op(dlg_value_append, "editbutton_append value not found"); }
int eb_prepend() { return value_op(dlg_value_prepend, "editbutton_prepend value not found"); }
int eb_insert() { return value_op(dlg_value_insert, "editbutton_insert value not found"); }
int eb_smartinsert() { return value_op(dlg_value_smartinsert, "editbutton_smartinsert value not found"); }

int eb_setlabel()
{
    cls_node* c = dlg_ctl_current();
    dlgw_handle button = dlg_blob_handle("cwnd", c);
    if (!button) return dlg_ctl_missing("editbutton_setlabel cwnd not found");
    std::string text = dlg_ctl_plain_arg();
    int rc = dlg_ctl_set_string("label", text.c_str(), "editbutton_setlabel label not found");
    if (!rc) dlgw_set_text(button, text.c_str());
    return rc;
}

int eb_setposition()
{
    int32_t p[4];
    int rc = dlg_ctl_read_position("editbutton_setposition pos key not found", "editbutton_setposition pos not found", p);
    if (rc) return rc;
    cls_node* c = dlg_ctl_current();
    dlgw_rect edit, button;
    rects_for(p, button_width(c), &edit, &button);
    if (dlgw_handle e = dlg_blob_handle("cwnd2", c)) dlgw_move(e, edit);
    if (dlgw_handle b = dlg_blob_handle("cwnd", c)) dlgw_move(b, button);
    return 0;
}

}  // namespace

int dlg_browse_setpath(cls_node* c, const char* path)
{
    if (!path) return dlg_ctl_missing("browse_setpath path not found");
    dlgw_handle edit = dlg_blob_handle("cwnd2", c);
    if (!edit) return dlg_ctl_missing("browse_setpath edit_win not found");
    cls_node* v = cls_follow(cls_member_node(c, "value"));
    if (!v || cls_type(v) != CLS_T_STRING) return dlg_ctl_missing("browse_setpath value not found");
    // The field's change notice runs the change handler, and with it onchange.
    dlgw_set_text(edit, path);
    return cls_set_string(v, path);
}

bool dlg_browse_create(cls_node* c, int id, dlgw_handle page)
{
    int32_t p[4];
    if (!dlg_ctl_pos(c, EB_W, EB_H, p)) return false;
    dlgw_rect er, br;
    rects_for(p, button_width(c), &er, &br);
    std::string text;
    if (const char* v = dlg_member_string("value", c)) text = v;
    g_dlg_change_echo = 1;
    dlgw_handle edit = dlg_control_make_window(DLGW_EDIT, "Edit", text.c_str(), er, page, id, dlgw_edit_proc, c);
    g_dlg_change_echo = 0;
    if (!edit) return false;
    const char* label = dlg_member_string("label", c);
    dlgw_handle button = dlg_control_make_window(DLGW_BUTTON, "Button", label ? label : "", br, page, id,
                                                 dlgw_button_proc, c);
    if (!button || dlg_set_handle_member(c, "cwnd", button) || dlg_set_handle_member(c, "cwnd2", edit) ||
        dlg_control_subclass(button, c, "wndproc", button_wndproc) ||
        dlg_control_subclass(edit, c, "wndproc2", edit_wndproc)) {
        if (button) dlgw_destroy(button);
        dlgw_destroy(edit);
        return false;
    }
    const char* tip = dlg_member_string("tooltip", c);
    if (tip && *tip) dlg_tooltip_create(edit, c, tip);
    dlg_control_finish(c, button);
    return true;
}

void dlg_browse_notify(cls_node* c, dlgw_handle sender, int code)
{
    if (code == DLGW_N_CHANGE && sender == dlg_blob_handle("cwnd2", c)) dlg_ctl_store_change(c, sender, EB_CHANGE_MAX);
    else if (code == DLGW_N_CLICKED && sender == dlg_blob_handle("cwnd", c) && dlg_control_type(c) == DLG_BROWSE)
        browse_choose(c, sender);
    else if (code == DLGW_N_CLICKED && sender == dlg_blob_handle("cwnd", c) && dlg_control_type(c) == DLG_EXP)
        expression_build(c, sender);
}

cls_member_fn dlg_browse_methods(const char* program)
{
    static const dlg_ctl_method k[] = {
        {"setvalue", eb_setvalue},   {"append", eb_append},     {"prepend", eb_prepend},
        {"insert", eb_insert},       {"smartinsert", eb_smartinsert},
        {"setlabel", eb_setlabel},   {"setposition", eb_setposition},
    };
    return dlg_ctl_find(k, sizeof k / sizeof k[0], program);
}

// The expression control answers the same programs; the limits follow the
// control's type code.
cls_member_fn dlg_exp_methods(const char* program) { return dlg_browse_methods(program); }
