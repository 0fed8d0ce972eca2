// The standard buttons, their command targets, the saved state of a box and
// its child boxes.
#include "dialogs/dlg_buttons.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "classes/cls_access.h"
#include "classes/cls_class.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_program.h"
#include "dialogs/dlg_snapshot.h"
#include "dialogs/dlg_submit.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/frontend.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    MSGBOX_ERROR = 0,
    ACTION_MAX = 169,        // characters of a follow-up action dispatched in the parent
    KEEP_NAME_MAX = 32,      // kept names of a box being reset
    KEEP_ACTION_MAX = 178,   // kept actions of a box being reset
    KEEP_TITLE_MAX = 5399    // kept title of a child box being reset
};

const char* const k_button_member[] = {nullptr,          "_dlg_btnok",    "_dlg_btncancel",
                                       "_dlg_btnsubmit", "_dlg_btnreset", "_dlg_btnhelp",
                                       "_dlg_btncopy"};

enum { T_NONE, T_ORVEX, T_ORVEX_HIDDEN, T_CMDWIN, T_CLIPBOARD, T_PARENT, T_VARLIST, T_DIALOG };

cls_node* button_of(cls_node* resource, int kind)
{
    const char* name = dlg_member_string(k_button_member[kind], resource);
    if (!name || !name[0]) return nullptr;
    return cls_follow(cls_member_node(resource, name));
}

// The target of a button: orvex, orvex hidden, or one word alone.
int read_target(const char* text)
{
    static const struct {
        const char* word;
        int target;
    } k_words[] = {{"cmdwin", T_CMDWIN},   {"clipboard", T_CLIPBOARD}, {"_parent", T_PARENT},
                   {"varlist", T_VARLIST}, {"dialog", T_DIALOG}};
    tok_state t;
    tok_begin(&t, text);
    char first[TOK_MAX + 1];
    snprintf(first, sizeof first, "%s", tok_next(&t, PARSE_SEP_STD));
    const char* second = tok_next(&t, PARSE_SEP_STD);
    if (!strcmp(first, "orvex")) {
        if (!second[0]) return T_ORVEX;
        if (strcmp(second, "hidden") != 0) return T_NONE;
        return tok_next(&t, PARSE_SEP_STD)[0] ? T_NONE : T_ORVEX_HIDDEN;
    }
    if (second[0]) return T_NONE;
    for (const auto& w : k_words)
        if (!strcmp(first, w.word)) return w.target;
    return T_NONE;
}

// A failed delivery keeps the box open: no closing state applies.
int failed(cls_node* resource, int rc)
{
    dlg_set_string_member("", "_dlg_CLSTODO", resource);
    return rc;
}

// The _parent target: the command goes into the parent's STRING property
// that the child's exit string names, then the parent's follow-up action runs.
// A parent without that property is told in the Results and nothing more
// happens: the processing fails, so the child stays open for the user to
// correct and no closing state applies.
int deliver_to_parent(cls_node* resource, int kind, const char* cmd)
{
    const char* parent = dlg_member_string("_parent", resource);
    const char* exit = dlg_member_string("_dlg_cmdExitString", resource);
    std::string path = std::string(parent ? parent : "") + "." + (exit ? exit : "") + ".value";
    cls_node* value = cls_follow(cls_find_path(path.c_str()));
    if (!value || cls_type(value) != CLS_T_STRING) {
        uint8_t saved = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_print_text(exit ? exit : "");
        out_print_text(" does not exist in parent");
        out_newline();
        out_msg_class = saved;
        return failed(resource, RC_NOT_FOUND);
    }
    int rc = cls_set_string(value, cmd);
    if (rc) return failed(resource, rc);
    const char* action = kind == DLG_KIND_OK       ? dlg_member_string("_dlg_cmdOkAction", resource)
                         : kind == DLG_KIND_SUBMIT ? dlg_member_string("_dlg_cmdSubmitAction", resource)
                                                   : nullptr;
    if (!action || !action[0]) return 0;
    cls_node* parent_resource = cls_follow(cls_find_path(parent));
    if (!parent_resource) {
        if (g_set.debug) {
            out_msg_class = OUT_ERROR;
            out_print_text("process_btn cannot get parent key");
            out_newline();
        }
        return RC_NOT_FOUND;
    }
    char text[ACTION_MAX + 1];
    snprintf(text, sizeof text, "%s", action);
    dlg_dispatch_action(parent_resource, text);
    return 0;
}

// The modal state of a modal box ends with its processing.
void end_modal(cls_node* resource)
{
    if (dlg_member_double("_dlg_modal", resource) != 1) return;
    dlgw_handle owner = dlg_blob_handle("_dlg_parenthwnd", resource);
    bool ge = false, sem = false;
    if (owner) {
        dlgw_prop(owner, "grapheditor", &ge);
        dlgw_prop(owner, "sembuilder", &sem);
    }
    if (ge && dlg_editor_debug_level(0) == 0) return;
    if (sem && dlg_editor_debug_level(1) != 0) return;
    gui_frame_set_modal(nullptr, 0);
}

void close_box(cls_node* resource)
{
    dlgw_handle box = dlg_blob_handle("_dlg_hwnd", resource);
    if (box) dlgw_send(box, DLGW_M_CLOSE, 0, 0);
}

void set_todo(cls_node* resource, const char* what)
{
    dlg_set_string_member(what, "_dlg_CLSTODO", resource);
}

// Every dynamic and instance member of obj that is an instance, in order.
template <class F>
void each_member(cls_node* obj, F f)
{
    obj = cls_follow(obj);
    if (!obj || cls_type(obj) != CLS_T_INSTANCE) return;
    const cls_instance* in = (const cls_instance*)cls_value(obj);
    for (int pass = 0; pass < 2; ++pass) {
        int n = pass ? in->n_dyn : in->n_inst;
        cls_node* arr = pass ? in->dyn_arr : in->inst_arr;
        for (int i = 0; i < n; ++i) {
            cls_node* m = cls_follow(cls_array_element(arr, i));
            if (m && cls_type(m) == CLS_T_INSTANCE && !f(m)) return;
        }
    }
}

bool is_class(cls_node* obj, const char* name)
{
    char cn[CLS_NAME_MAX + 1] = "";
    cls_instance_classname(obj, cn);
    return !strcmp(cn, name);
}

// The resource of a child link, or null when it names none.
cls_node* child_resource(cls_node* link, std::string* name)
{
    if (!is_class(link, "d_child")) return nullptr;
    const char* n = dlg_member_string("_dlg_rsrcname", link);
    if (!n || !n[0]) return nullptr;
    if (name) *name = n;
    return cls_follow(cls_find_path(n));
}

void child_attention(cls_node* child)
{
    std::string text;
    const char* title = child ? dlg_box_title(child) : nullptr;
    if (child) text = std::string("The \"") + (title ? title : "") + "\" dialog requires your attention.";
    else text = "A dialog requires your attention.";
    cls_node* ok = child ? button_of(child, DLG_KIND_OK) : nullptr;
    const char* label = ok ? dlg_member_string("label", ok) : nullptr;
    if (label && label[0])
        text += std::string("\nEither press \"") + label + "\" on that dialog or close it before proceeding.";
    else
        text += "\nYou must close that dialog before you can proceed.";
    gui_message_box(MSGBOX_ERROR, text.c_str(), 0);
    if (dlgw_handle h = child ? dlg_blob_handle("_dlg_hwnd", child) : 0) dlgw_bring_to_top(h);
}

// The window that owns the box hears that the box queued its command.
void tell_owner_queued(cls_node* resource)
{
    if (!g_dlgw_hooks.command_queued) return;
    if (const dlgw_handle owner = dlg_blob_handle("_dlg_parenthwnd", resource)) g_dlgw_hooks.command_queued(owner);
}

}  // namespace

bool dlg_dispatch_action(cls_node* resource, const char* text)
{
    // A ctrlinfo that names only the box (quiet: a box has no control).
    ctrlinfo ci;
    dlg_ctrlinfo_init(&ci);
    ci.resource = resource;
    dlg_control_info(&ci, 1);
    return dlg_handle_message(&ci, text);
}

void dlg_copy_to_clipboard(const char* text)
{
    if (!gui_clipboard_set_text(text))
        gui_message_box(MSGBOX_ERROR,
                        "The clipboard will not accept\nthe amount of data you are trying to copy",
                        0);
}

int dlg_process_button(cls_node* resource, int kind)
{
    resource = cls_follow(resource);
    cls_node* btn = resource ? button_of(resource, kind) : nullptr;
    if (!btn) return 0;
    const char* uaction = dlg_member_string("uaction", btn);
    if (!uaction || !name_valid(uaction)) return 0;
    const char* target_text = dlg_member_string("target", btn);
    if (!target_text) return 0;
    int target = read_target(target_text);
    if (target == T_NONE) return 0;
    char program_name[NAME_MAX_LEN + 1];
    snprintf(program_name, sizeof program_name, "%s", uaction);
    char cmd[DLG_PROG_BUF];
    char errname[DLG_PROG_NAME];
    cls_node* program = cls_follow(cls_member_node(resource, program_name));
    int rc = dlg_submit_command(cmd, DLG_PROG_BUF, program, resource, 1, errname, 1);
    if (rc) return failed(resource, rc);
    if (!g_set.guixeqcmd) {
        // The command is kept in $S_GUICMD instead of being delivered.
        std::string line = std::string("global S_GUICMD `\"") + cmd + "\"'";
        gui_queue_push_line(line.c_str(), 0);
        return 0;
    }
    switch (target) {
    case T_ORVEX:
        gui_queue_push_line(cmd, 0);
        tell_owner_queued(resource);
        break;
    case T_ORVEX_HIDDEN:
        gui_queue_push_line(cmd, dlg_editors_echo() ? 0 : 1);
        tell_owner_queued(resource);
        break;
    case T_CMDWIN:
        // The Command window holds the command and nothing runs. The console
        // has no Command window to fill: the text queued for its line would
        // run into the next line the user types or a pipe gives.
        if (g_gui_frontend->cmdwin_replace_text) gui_cmdwin_replace_text(cmd);
        break;
    case T_CLIPBOARD: dlg_copy_to_clipboard(cmd); break;
    case T_PARENT: return deliver_to_parent(resource, kind, cmd);
    case T_VARLIST:
        if (dlgw_handle h = dlg_blob_handle("_dlg_vl_target", resource)) dlgw_set_text(h, cmd, 0);
        break;
    case T_DIALOG: break;  // built and checked only
    }
    return 0;
}

bool dlg_resource_button_clicked(cls_node* resource, cls_node* button)
{
    resource = cls_follow(resource);
    button = cls_follow(button);
    if (!resource || !button) return false;
    for (int kind = DLG_KIND_OK; kind <= DLG_KIND_COPY; ++kind) {
        if (button_of(resource, kind) != button) continue;
        switch (kind) {
        case DLG_KIND_OK: {
            // An OK under way ignores a second click.
            const char* todo = dlg_member_string("_dlg_CLSTODO", resource);
            if (todo && !strcmp(todo, "_dlg_btnok")) return false;
            dlg_ok_pressed(resource);
            break;
        }
        case DLG_KIND_CANCEL: dlg_cancel_pressed(resource); break;
        case DLG_KIND_SUBMIT: dlg_submit_pressed(resource); break;
        case DLG_KIND_RESET: dlg_reset_pressed(resource); break;
        case DLG_KIND_HELP: dlg_help_pressed(resource); break;
        case DLG_KIND_COPY: dlg_process_button(resource, DLG_KIND_COPY); break;
        }
        return true;
    }
    return false;
}

bool dlg_button_clicked(uint64_t window, cls_node* button)
{
    return dlg_resource_button_clicked(dlg_window_object(dlgw_parent(window)), button);
}

int dlg_ok_pressed(cls_node* resource)
{
    resource = cls_follow(resource);
    if (!resource) return 0;
    cls_node* child = nullptr;
    if (dlg_find_open_child(resource, &child)) {
        child_attention(child);
        return 0;
    }
    set_todo(resource, "_dlg_btnok");
    int rc = dlg_process_button(resource, DLG_KIND_OK);
    if (rc) return rc;
    end_modal(resource);
    dlgw_handle owner = dlg_blob_handle("_dlg_parenthwnd", resource);
    close_box(resource);
    if (owner) dlgw_bring_to_top(owner);
    return 0;
}

int dlg_cancel_pressed(cls_node* resource)
{
    resource = cls_follow(resource);
    if (!resource) return 0;
    dlg_close_children(resource, 0);
    set_todo(resource, "_dlg_btncancel");
    int rc = dlg_process_button(resource, DLG_KIND_CANCEL);
    if (rc) return rc;
    end_modal(resource);
    close_box(resource);
    return 0;
}

void dlg_renew_saved_state(cls_node* resource)
{
    resource = cls_follow(resource);
    const char* bck = dlg_member_string("_dlg_CLSBCK", resource);
    if (!bck || !bck[0] || !cls_find_path(bck) || !cls_member_node(resource, "_dlg_CLSRNAME")) return;
    std::string name = bck;
    cls_drop_global(name.c_str(), 0);
    dlg_clone_object(resource, nullptr, name.c_str());
}

int dlg_submit_pressed(cls_node* resource)
{
    resource = cls_follow(resource);
    if (!resource) return 0;
    int rc = dlg_process_button(resource, DLG_KIND_SUBMIT);
    dlg_renew_saved_state(resource);
    return rc;
}

void dlg_help_pressed(cls_node* resource)
{
    cls_node* btn = button_of(cls_follow(resource), DLG_KIND_HELP);
    const char* uaction = btn ? dlg_member_string("uaction", btn) : nullptr;
    if (!uaction) return;
    std::string action = std::string("view ") + uaction;
    dlg_dispatch_action(cls_follow(resource), action.c_str());
}

void dlg_reset_pressed(cls_node* resource)
{
    resource = cls_follow(resource);
    const char* rname = dlg_member_string("_dlg_rsrcname", resource);
    const char* fname = dlg_member_string("_dlg_rsrcfname", resource);
    if (!rname || !fname) return;
    if (dlg_member_double("_dlg_asynchronous", resource) == 0 && g_busy.busy) {
        gui_message_box(MSGBOX_ERROR,
                        "This dialog cannot be (R) reset while Orvex is busy.\n"
                        "Please try again when Orvex has finished processing the current command.",
                        0);
        return;
    }
    auto kept = [&](const char* member, size_t max) {
        const char* s = dlg_member_string(member, resource);
        std::string v = s ? s : "";
        if (v.size() > max) v.resize(max);
        return v;
    };
    std::string name = rname, file = fname;
    bool is_child = dlg_member_double("_dlg_isChild", resource) == 1;
    bool vl_child = dlg_member_double("_dlg_isVLChild", resource) == 1;
    bool modal = dlg_member_double("_dlg_modal", resource) == 1;
    std::string exit = kept("_dlg_cmdExitString", KEEP_NAME_MAX);
    std::string ok_action = kept("_dlg_cmdOkAction", KEEP_ACTION_MAX);
    std::string submit_action = kept("_dlg_cmdSubmitAction", KEEP_ACTION_MAX);
    std::string parent = kept("_parent", KEEP_NAME_MAX);
    std::string base_parent = kept("_dlg_baseParent", KEEP_NAME_MAX);
    bool has_submit = button_of(resource, DLG_KIND_SUBMIT) != nullptr;
    bool has_copy = button_of(resource, DLG_KIND_COPY) != nullptr;
    const char* t = is_child ? dlg_box_title(resource) : nullptr;
    std::string title = t ? t : "";
    if (title.size() > KEEP_TITLE_MAX) title.resize(KEEP_TITLE_MAX);
    dlgw_handle vl_target = vl_child ? dlg_blob_handle("_dlg_vl_target", resource) : 0;

    dlg_close_children(resource, 1);
    // The persistent members wait in a temporary object while the box is read again.
    std::string temp;
    if (!dlg_free_snapshot_name(&temp)) return;
    cls_node* keep = nullptr;
    if (cls_find_or_create(&keep, temp.c_str(), "d_resource")) return;
    dlg_copy_member_state(resource, keep, "d_persistent");
    end_modal(resource);
    close_box(resource);
    cls_drop_global(name.c_str(), 0);

    dlg_resource res;
    res.fname = file;
    res.instname = name;
    res.allow_submit = has_submit;
    res.allow_copy = has_copy;
    res.vl_child = vl_child;
    cls_node* fresh = nullptr;
    if (dlg_load(&res, 0, 0, is_child ? 1 : 0, "") == 0) fresh = cls_follow(cls_find_path(name.c_str()));
    if (!fresh) {
        cls_drop_global(temp.c_str(), 0);
        return;
    }
    if (modal) dlg_set_double_member(1, "_dlg_modal", fresh);
    dlg_set_string_member(exit.c_str(), "_dlg_cmdExitString", fresh);
    dlg_set_string_member(ok_action.c_str(), "_dlg_cmdOkAction", fresh);
    dlg_set_string_member(submit_action.c_str(), "_dlg_cmdSubmitAction", fresh);
    dlg_set_string_member(parent.c_str(), "_parent", fresh);
    dlg_set_string_member(base_parent.c_str(), "_dlg_baseParent", fresh);
    if (is_child && !title.empty()) dlg_set_box_title(fresh, title.c_str());
    if (vl_target) {
        cls_node* m = cls_follow(cls_member_node(fresh, "_dlg_vl_target"));
        if (m && cls_type(m) == CLS_T_BLOB) cls_set_blob(m, &vl_target, (int)sizeof vl_target);
        else if (!m) cls_add_blob_member(fresh, "_dlg_vl_target", &vl_target, (int)sizeof vl_target);
    }
    dlg_copy_member_state(cls_find_path(temp.c_str()), fresh, "d_persistent");
    cls_drop_global(temp.c_str(), 0);
    dlg_show(name.c_str(), 1, nullptr, 0);
}

void dlg_close_children(cls_node* resource, int drop)
{
    std::vector<std::string> names;
    each_member(resource, [&](cls_node* m) {
        std::string n;
        if (child_resource(m, &n)) names.push_back(n);
        return true;
    });
    for (const std::string& n : names) {
        cls_node* child = cls_follow(cls_find_path(n.c_str()));
        if (!child) continue;
        dlg_close_children(child, drop);
        if (!drop) {
            set_todo(child, "_dlg_btncancel");
            if (dlg_process_button(child, DLG_KIND_CANCEL)) return;
        }
        close_box(child);
        if (drop) cls_drop_global(n.c_str(), 0);
    }
}

bool dlg_find_open_child(cls_node* resource, cls_node** child)
{
    *child = nullptr;
    each_member(resource, [&](cls_node* m) {
        cls_node* c = child_resource(m, nullptr);
        if (c && dlg_blob_handle("_dlg_hwnd", c)) {
            *child = c;
            return false;
        }
        return true;
    });
    return *child != nullptr;
}

namespace {

// The values of saved (a copy of a box, or of one of its objects) written back
// into the live object: declared doubles and strings, vector values, and the
// same for every member object, except the persistent ones and the child
// links, whose latest values stay.
void restore_values(cls_node* saved, cls_node* live)
{
    saved = cls_follow(saved);
    live = cls_follow(live);
    if (!saved || !live || cls_type(saved) != CLS_T_INSTANCE || cls_type(live) != CLS_T_INSTANCE) return;
    const cls_instance* s = (const cls_instance*)cls_value(saved);
    const cls_instance* d = (const cls_instance*)cls_value(live);
    for (int i = 0; i < s->n_inst && i < d->n_inst; ++i) {
        cls_node* se = cls_follow(cls_array_element(s->inst_arr, i));
        cls_node* de = cls_follow(cls_array_element(d->inst_arr, i));
        if (!se || !de || cls_type(se) != cls_type(de)) continue;
        if (cls_type(de) == CLS_T_DOUBLE) cls_set_double(de, cls_get_double(se));
        else if (cls_type(de) == CLS_T_STRING) cls_set_string(de, cls_get_string(se));
    }
    dlg_svector_copy_values(saved, live);
    for (int i = 0; i < s->n_dyn; ++i) {
        cls_node* key = cls_array_element(s->dyn_arr, i);
        char name[CLS_NAME_MAX + 1];
        cls_copy_name(key, name);
        cls_node* m = cls_follow(key);
        if (!m || cls_type(m) != CLS_T_INSTANCE) continue;
        if (cls_is_of_class(m, "d_persistent") == 1 || cls_is_of_class(m, "d_child") == 1) continue;
        restore_values(m, cls_member_node(live, name));
    }
}

}  // namespace

// The box's object stays the dialog's object: on OK it holds the final
// state already, on Cancel the saved values are written back into it, so the
// members a copy does not carry (names, texts, programs) are kept.
void dlg_closing_state(cls_node* resource)
{
    resource = cls_follow(resource);
    if (!resource) return;
    const char* todo = dlg_member_string("_dlg_CLSTODO", resource);
    const char* b = dlg_member_string("_dlg_CLSBCK", resource);
    std::string bck = b ? b : "";
    cls_node* saved = bck.empty() ? nullptr : cls_follow(cls_find_path(bck.c_str()));
    bool ok = todo && !strcmp(todo, "_dlg_btnok");
    bool cancel = !todo || !strcmp(todo, "_dlg_btncancel");
    if (saved && (ok || cancel)) {
        if (cancel && cls_member_node(resource, "_dlg_CLSRNAME")) restore_values(saved, resource);
        cls_drop_global(bck.c_str(), 0);
    }
}
