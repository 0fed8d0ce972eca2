// The run-time core: ctrlinfo resolution, the dialog object predicates and
// member readers, and the action dispatcher with its nesting guards.
//
// The dispatcher runs while commands pump window messages, so it can be
// entered again from inside its own action: it keeps its working text and
// command buffers on the stack, saves and restores the interpreter's
// tokenizer and busy flag, and bounds the nesting of scripts and programs
// with one shared counter.
#include "dialogs/dlg_core.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "classes/cls_member.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/dlg_manager.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

// Turns an action string from a dialog control into work. dlg_handle_event guards a control
// against re-entry and passes the string to dlg_handle_message, whose first word picks a member
// call, a script, a Viewer request or a program. A script feeds its lines back into
// dlg_handle_message, so one action can become a tree of dispatches. That tree shares g_dlg_chain:
// a nonzero end code stops what is left until the outermost dispatch leaves. The ctrlinfo supplies
// the control and resource the actions run on, so it should be resolved first with
// dlg_control_info.
int32_t g_dlg_depth = 0;
// entries counts the dispatches now in progress, and end_rc is the code that ended the chain, or 0
// while it may go on.
dlg_chain_state g_dlg_chain = {0, 0};

namespace {

enum { MSGBOX_ERROR = 0 };

// The message class is a global and keeps this value after the line is printed, so later output
// that needs another class must set its own.
void print_line(int cls, const char* a, const char* b = nullptr, const char* c = nullptr)
{
    out_msg_class = (uint8_t)cls;
    out_print_text(a);
    if (b) out_print_text(b);
    if (c) out_print_text(c);
    out_newline();
}

bool exact_class(cls_node* node, const char* class_name)
{
    cls_node* n = cls_follow(node);
    if (!n || cls_type(n) != CLS_T_INSTANCE) return false;
    // Room for the longest class name and its terminator. The buffer starts as an empty string,
    // which matches neither of the class names asked for below.
    char cn[CLS_NAME_MAX + 1] = "";
    cls_instance_classname(n, cn);
    return strcmp(cn, class_name) == 0;
}

// Enters and leaves a dispatch however it ends.
struct chain_guard {
    chain_guard() { dlg_chain_enter(); }
    ~chain_guard() { dlg_chain_leave(); }
};

// The object a blob member points at (a key node followed to its object).
cls_node* member_object(const char* name, cls_node* obj)
{
    cls_node* m = cls_follow(cls_member_node(obj, name));
    // The size test comes before the copy: a blob shorter than a pointer would be read past its
    // end.
    if (!m || cls_type(m) != CLS_T_BLOB || cls_size(m) < (int)sizeof(cls_node*)) return nullptr;
    cls_node* target;
    // The bytes are copied into a pointer variable, so nothing is assumed about the alignment of
    // the blob's storage.
    memcpy(&target, cls_get_blob(m), sizeof target);
    return cls_follow(target);
}

// Restores the tokenizer and (where asked) the busy flag however the
// dispatch ends.
struct interp_guard {
    tok_state tok;
    interp_guard() { tok_save(&g_tok, &tok); }
    ~interp_guard() { tok_restore(&g_tok, &tok); }
};

// A member-program call with obj as the current object; the runner skips
// leading dots and blanks. The busy flag is left as it was before.
bool run_member_call(const char* rest, cls_node* obj)
{
    // An action whose control or resource could not be resolved ends here as a plain failure.
    if (!obj) return false;
    while (*rest == ' ' || *rest == '.') ++rest;
    uint8_t busy = g_busy.busy;
    int rc = cls_run_on_object(rest, obj);
    g_busy.busy = busy;
    return rc == 0;
}

// The member name of the resource that the next token names, when it is the
// only token left and the member exists.
cls_node* single_member(cls_node* resource, int type)
{
    char name[TOK_MAX + 1];
    // The name goes into a local buffer before the tokenizer is asked for the following token.
    snprintf(name, sizeof name, "%s", tok_next(&g_tok, PARSE_SEP_STD));
    // "script a" passes; "script" alone and "script a b" both give null, and the caller then fails
    // without running anything.
    if (!name[0] || tok_next(&g_tok, PARSE_SEP_STD)[0]) return nullptr;
    cls_node* m = cls_follow(cls_member_node(cls_follow(resource), name));
    return m && cls_type(m) == type ? m : nullptr;
}

// A script or program refused at the depth limit ends its whole chain.
bool refuse_nested()
{
    dlg_chain_end(DLG_RC_NESTED);
    return false;
}

bool run_script(ctrlinfo* ci)
{
    // The depth is tested before the name is looked up, so at the limit even a misspelled script
    // ends the chain instead of just failing.
    if (g_dlg_depth >= DLG_DEPTH_MAX) return refuse_nested();
    cls_node* script = single_member(ci->resource, CLS_T_ARRAY);
    if (!script) return false;
    ++g_dlg_depth;
    // The highest index is read once, so lines the script appends to its own array while running
    // are not reached. An empty array has a highest index below 0 and runs nothing.
    int top = cls_array_maxdex(script);
    // Polling before each line lets a break, or a refusal deeper in the nesting, stop the script
    // before its next line starts.
    for (int i = 0; i <= top && !dlg_chain_poll(); ++i) {
        cls_node* line = cls_follow(cls_array_element(script, i));
        // Elements that are not strings are skipped. The line's result is ignored, so a failed
        // line does not stop the script; ending the chain does.
        if (line && cls_type(line) == CLS_T_STRING) dlg_handle_message(ci, cls_get_string(line));
    }
    --g_dlg_depth;
    // True means the chain is still alive, not that each line succeeded.
    return g_dlg_chain.end_rc == 0;
}

bool run_program(ctrlinfo* ci)
{
    if (g_dlg_depth >= DLG_DEPTH_MAX) return refuse_nested();
    cls_node* program = single_member(ci->resource, CLS_T_ARRAY);
    if (!program) return false;
    char cmd[DLG_CMD_CAP];
    char errname[DLG_OBJNAME_CAP];
    // Both start empty, so the test on cmd below finds nothing to send if the program wrote no
    // command.
    cmd[0] = errname[0] = 0;
    // The count is raised only around the submission, so scripts and programs started from inside
    // it are measured against the same limit.
    ++g_dlg_depth;
    int rc = dlg_submit_command(cmd, DLG_CMD_CAP, program, cls_follow(ci->resource), 1, errname, 1);
    --g_dlg_depth;
    // The command the program assembled runs as if the user had typed it,
    // as the OK button's does; a program that failed sends nothing.
    if (rc == 0 && cmd[0]) gui_queue_push_line(cmd, 0);
    return g_dlg_chain.end_rc == 0;
}

bool run_view(const char* rest)
{
    while (*rest == ' ') ++rest;
    if (!g_dlg_hooks.view_request) return false;
    return g_dlg_hooks.view_request(rest) != 0;
}

}  // namespace

void dlg_debug_line(const char* text)
{
    if (g_set.debug) print_line(OUT_ERROR, text);
}

void dlg_chain_enter()
{
    // Only the step from 0 to 1 clears the code. A nested entry leaves it alone, so an end set
    // deeper down stays visible to the outer script loops.
    if (g_dlg_chain.entries++ == 0) g_dlg_chain.end_rc = 0;
}

void dlg_chain_leave()
{
    // Clearing at the outermost leave is essential: dlg_handle_message tests end_rc before it
    // enters a chain, so a code left behind would refuse later actions. The first test keeps an
    // unmatched leave from driving the count below 0.
    if (g_dlg_chain.entries > 0 && --g_dlg_chain.entries == 0) g_dlg_chain.end_rc = 0;
}

void dlg_chain_end(int rc)
{
    // The first code wins, so a later end cannot replace the original reason. Outside a chain the
    // call does nothing, since no leave would follow to clear the code.
    if (g_dlg_chain.entries > 0 && g_dlg_chain.end_rc == 0) g_dlg_chain.end_rc = rc;
}

int dlg_chain_poll()
{
    // A chain that has already ended is not polled again. When the poll reports a break, its
    // pending code becomes the chain's end code.
    if (!g_dlg_chain.end_rc && poll_step()) dlg_chain_end(g_break.pending);
    return g_dlg_chain.end_rc;
}

// Zero in a field means "not known yet" to dlg_control_info, so callers clear the structure, set
// what they know and let that function find the rest.
void dlg_ctrlinfo_init(ctrlinfo* ci) { memset(ci, 0, sizeof *ci); }

uint64_t dlg_member_hwnd(const char* name, cls_node* obj)
{
    cls_node* m = cls_follow(cls_member_node(cls_follow(obj), name));
    if (!m || cls_type(m) != CLS_T_BLOB) return 0;
    uint64_t h = 0;
    int n = cls_size(m);
    // At most 8 bytes are copied. A 4-byte blob leaves the other 4 bytes of h at zero, and a
    // longer one is read for its first 8 bytes.
    memcpy(&h, cls_get_blob(m), n < (int)sizeof h ? (size_t)n : sizeof h);
    return h;
}

// Fills only the fields that are still zero, working outward from control to dialog to resource.
// The order matters because each step uses what earlier ones found: given just control_hwnd, it
// gets the control object, then the parent window and its dialog object, then that window's parent
// and the resource.
void dlg_control_info(ctrlinfo* ci, int quiet)
{
    if (!ci->control && ci->control_hwnd) ci->control = dlg_window_object(ci->control_hwnd);
    if (!ci->control_hwnd && ci->control) ci->control_hwnd = dlg_member_hwnd("cwnd", ci->control);
    if (!ci->dialog_hwnd && ci->control_hwnd) ci->dialog_hwnd = dlg_window_parent(ci->control_hwnd);
    if (!ci->dialog && ci->dialog_hwnd) ci->dialog = dlg_window_object(ci->dialog_hwnd);
    if (!ci->resource_hwnd && ci->dialog_hwnd) ci->resource_hwnd = dlg_window_parent(ci->dialog_hwnd);
    if (!ci->resource && ci->resource_hwnd) ci->resource = dlg_window_object(ci->resource_hwnd);
    if (!ci->resource_hwnd && ci->resource) ci->resource_hwnd = dlg_member_hwnd("_dlg_hwnd", ci->resource);
    // Without a usable resource window, the tab's own blob gives the resource; make_dialog stored
    // that pointer when the dialog was built.
    if (!ci->resource && ci->dialog) ci->resource = member_object("_dlg_resource", cls_follow(ci->dialog));
    if (!ci->dialog_hwnd && ci->dialog) ci->dialog_hwnd = dlg_member_hwnd("_dlg_dwnd", ci->dialog);
    if (!ci->type && ci->control) ci->type = dlg_control_type(ci->control);
    if (!ci->id && ci->control_hwnd) ci->id = dlg_window_id(ci->control_hwnd);
    // The type and the id are not part of the test, so a zero in either does not raise the
    // message. With quiet set, whatever was found stays in the structure and the caller must check
    // it.
    bool complete = ci->control && ci->dialog && ci->resource && ci->control_hwnd &&
                    ci->dialog_hwnd && ci->resource_hwnd;
    if (complete || quiet) return;
    char text[256];
    snprintf(text, sizeof text, "ctrlinfo couldn't fully resolve!\ncck=%lx dck=%lx rck=%lx hc=%lx hp=%lx hr=%lx",
             (unsigned long)(uintptr_t)ci->control, (unsigned long)(uintptr_t)ci->dialog,
             (unsigned long)(uintptr_t)ci->resource, (unsigned long)ci->control_hwnd,
             (unsigned long)ci->dialog_hwnd, (unsigned long)ci->resource_hwnd);
    gui_message_box(MSGBOX_ERROR, text, 0);
}

bool dlg_is_dialog(cls_node* node) { return exact_class(node, "d_dialog"); }
bool dlg_is_rsrcbtn(cls_node* node) { return exact_class(node, "d_rsrcbtn"); }

namespace {

// The resource's first member (in member order) that is a d_dialog.
cls_node* first_dialog(cls_node* resource)
{
    cls_node* r = cls_follow(resource);
    if (!r || cls_type(r) != CLS_T_INSTANCE) return nullptr;
    const cls_instance* in = (const cls_instance*)cls_value(r);
    // The instance's own members are searched before those added dynamically, so a d_dialog in the
    // first array wins over one in the second.
    for (int i = 0; i < in->n_inst; ++i) {
        cls_node* m = cls_follow(cls_array_element(in->inst_arr, i));
        if (dlg_is_dialog(m)) return m;
    }
    for (int i = 0; i < in->n_dyn; ++i) {
        cls_node* m = cls_follow(cls_array_element(in->dyn_arr, i));
        if (dlg_is_dialog(m)) return m;
    }
    return nullptr;
}

}  // namespace

// The box title is the label of the first dialog, where make_dialog stored the dialog's title.
// Null means the resource has no dialog or is not an instance.
const char* dlg_box_title(cls_node* resource)
{
    cls_node* page = first_dialog(resource);
    return page ? dlg_member_string("label", page) : nullptr;
}

int dlg_set_box_title(cls_node* resource, const char* text)
{
    cls_node* page = first_dialog(resource);
    // Without a dialog the result is 0, the same code a successful change gives, and nothing is
    // set.
    return page ? dlg_set_string_member(text, "label", page) : 0;
}

// Finds the text that names a control in an error message: its error member if that is not empty,
// else its label, else an empty string. When tab is given it must have room for DLG_OBJNAME_CAP
// characters and receives the title of the tab.
const char* dlg_control_error_label(const char* path, cls_node* resource, char* tab)
{
    char p[DLG_OBJNAME_CAP];
    // The path is copied because the dot in it is overwritten for a moment below.
    snprintf(p, sizeof p, "%s", path ? path : "");
    if (tab) tab[0] = 0;
    cls_node* r = cls_follow(resource);
    if (!r) return "";
    char* dot = strchr(p, '.');
    if (dot && tab) {
        *dot = 0;
        // For "main.x1" the string now reads "main", which names the tab. The dot is put back
        // afterwards because the control lookup needs the whole path.
        const char* t = dlg_member_string("tabtitle", cls_follow(cls_member_node(r, p)));
        if (t) snprintf(tab, DLG_OBJNAME_CAP, "%s", t);
        *dot = '.';
    }
    cls_node* control = cls_follow(cls_find_relative(r, p));
    if (!control) return "";
    const char* error = dlg_member_string("error", control);
    if (error && error[0]) return error;
    const char* label = dlg_member_string("label", control);
    return label ? label : "";
}

bool dlg_handle_message(ctrlinfo* ci, const char* action)
{
    if (!action) return false;
    while (*action == ' ') ++action;
    char text[DLG_ACTION_MAX + 1];
    // Text beyond DLG_ACTION_MAX characters is cut off, and the buffer has one more byte for the
    // terminator.
    size_t n = strnlen(action, DLG_ACTION_MAX);
    memcpy(text, action, n);
    text[n] = 0;
    if (!text[0]) return false;
    // Nothing more runs in a chain that has ended.
    if (g_dlg_chain.end_rc) return false;
    // Entered after the early returns, so each counted entry is a real dispatch. It outlives the
    // inner block, so the tokenizer is restored before the chain is left.
    chain_guard chain;
    if (g_set.debug) {
        out_msg_class = OUT_TEXT;
        out_print_text("handle_message { : ");
        out_print_text(text);
        out_newline();
    }
    bool result = false;
    {
        // Must come before tok_begin, which points the shared tokenizer at this call's text. A
        // script line that dispatches again would otherwise leave the outer action parsing the
        // wrong string.
        interp_guard guard;
        tok_begin(&g_tok, text);
        const char* verb = tok_next(&g_tok, PARSE_SEP_STD);
        // A lone dot is an action that does nothing, and it reports false.
        if (!strcmp(verb, ".")) {
            result = false;
        } else if (!strcmp(verb, "action")) {
            result = run_member_call(g_tok.pos, cls_follow(ci->control));
        } else if (!strcmp(verb, "gaction")) {
            // The tokenizer's position is just after the verb, so "gaction main.x1.disable" hands
            // over "main.x1.disable" with the resource as current object.
            result = run_member_call(g_tok.pos, cls_follow(ci->resource));
        } else if (!strcmp(verb, "script")) {
            result = run_script(ci);
        } else if (!strcmp(verb, "view")) {
            result = run_view(g_tok.pos);
        } else if (!strcmp(verb, "program")) {
            result = run_program(ci);
        } else {
            // No verb matched, so the first word belongs to the call: "main.x1.disable" runs whole
            // on the resource, as if gaction stood before it.
            result = run_member_call(text, cls_follow(ci->resource));
        }
    }
    if (g_set.debug) {
        // Set again because the action may have printed under another class.
        out_msg_class = OUT_TEXT;
        out_print_text("} end handle_message");
        out_newline();
    }
    return result;
}

bool dlg_handle_event(ctrlinfo* ci, const char* action, const char* event)
{
    cls_node* control = cls_follow(ci->control);
    cls_node* count = cls_follow(cls_member_node(control, "msgcount"));
    // Only a control with a numeric msgcount is counted. make_control gives one to checkboxes and
    // radio buttons; other controls go straight to the dispatcher.
    if (!count || cls_type(count) != CLS_T_DOUBLE) return dlg_handle_message(ci, action);
    double n = cls_get_double(count);
    // With msgcount at DLG_EVENT_LEVELS - 1 the event still runs; at DLG_EVENT_LEVELS it is
    // dropped, and the caller is told true although no action ran.
    if (n + 1 > (double)DLG_EVENT_LEVELS) {
        if (g_set.debug) {
            const char* label = dlg_member_string("label", control);
            print_line(OUT_ERROR, "possible endless loop prevented in ", label ? label : "");
        }
        return true;
    }
    if (g_set.debug) print_line(OUT_TEXT, "event ", event ? event : "");
    // Raised before the dispatch, so an action that fires the same control's event again meets the
    // higher count.
    cls_set_double(count, n + 1);
    // The control is used again after the action, which may itself change or drop dialog objects,
    // so it is held until this function returns.
    cls_hold hold(control);
    bool result = dlg_handle_message(ci, action);
    // Looked up afresh because the action may have removed or replaced the member, which would
    // make the earlier pointer stale.
    count = cls_follow(cls_member_node(control, "msgcount"));
    if (count && cls_type(count) == CLS_T_DOUBLE) {
        double left = cls_get_double(count) - 1;
        // If the action reset the count to 0, subtracting would give -1, so it is kept at 0.
        cls_set_double(count, left > 0 ? left : 0);
    }
    return result;
}

int dlg_call_program(const char* name, cls_node* object, char* cmd, char* aux)
{
    // Emptied before any return, so the caller can read aux after a failure. cmd is not touched on
    // the two early returns and must have room for DLG_CMD_CAP characters.
    aux[0] = 0;
    // The same limit as in run_script and run_program, since for whole numbers this equals depth
    // >= DLG_DEPTH_MAX.
    if (g_dlg_depth > DLG_DEPTH_MAX - 1) {
        dlg_debug_line("program nested too deeply");
        // Ends the surrounding chain if there is one; outside a chain only the return code carries
        // the refusal.
        dlg_chain_end(DLG_RC_NESTED);
        return DLG_RC_NESTED;
    }
    cls_node* program = cls_follow(cls_member_node(cls_follow(object), name));
    if (!program) {
        if (g_set.debug) print_line(OUT_ERROR, "program ", name, " not found");
        return DLG_RC_NO_PROGRAM;
    }
    ++g_dlg_depth;
    int rc = dlg_submit_command(cmd, DLG_CMD_CAP, program, cls_follow(object), 1, aux, 0);
    --g_dlg_depth;
    return rc;
}
