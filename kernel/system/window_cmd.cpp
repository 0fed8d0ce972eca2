// The window command and its relatives: window (stopbox, control, dialog,
// fopen, fsave, menu, manage, push), subwin, printgr, wmenu, sysmenu, wdlg,
// wdctl and wdupdate.
//
// The handlers read and check their arguments here and reach the windows only
// through the front end's table. In batch mode every form except `window push`
// prints the message of 8002 and gives 8002; a front end without windows (the
// console) leaves the entries null, and the command prints the note of 8001
// and gives 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/base_hooks.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/names.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/base/version.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/commands.h"

namespace {

// The window family splits its words at blanks only, so that signs stay with
// numbers and names keep their dots; a double-quoted text is one token.
const char kWinSeps[] = " ";

enum {
    WIN_LINE_MAX = 501,      // longest stopbox line kept
    WIN_LAYOUT_DEFAULT = 299,
    WIN_LAYOUT_COMBINED = 300,
    WIN_LAYOUT_MAXIMIZED = 301,
    WIN_LAYOUT_COMPACT = 302
};

// The next word of the line; a double-quoted token keeps its leading marker.
const char* win_next()
{
    return tok_next(&g_tok, kWinSeps);
}

// A token without its leading quote marker.
const char* win_text(const char* token)
{
    return token[0] == '"' ? token + 1 : token;
}

// 1 when word abbreviates name to at least min characters (min 0: the whole word).
int win_is(const char* word, const char* name, int min)
{
    if (min == 0) return strcmp(word, name) == 0;
    return name_abbrev_match(word, name, min);
}

// The rest of the line after the words read so far (the pushed-back word
// first), blanks skipped; the line is used up.
std::string win_rest()
{
    std::string line;
    if (g_tok.pushed) {
        line = g_tok.token[0] == '"' ? std::string("\"") + (g_tok.token + 1) + "\""
                                     : std::string(g_tok.token);
        line += " ";
        g_tok.pushed = 0;
    }
    if (g_tok.pos) {
        line += g_tok.pos;
        g_tok.pos += strlen(g_tok.pos);
    }
    size_t skip = line.find_first_not_of(' ');
    line.erase(0, skip == std::string::npos ? line.size() : skip);
    return line;
}

int win_batch_refused()
{
    if (!gui_batch_mode) return 0;
    rc_message(RC_BATCH_IGNORED);
    return RC_BATCH_IGNORED;
}

// What a command that needs a window does without one.
int win_no_window()
{
    rc_message(RC_IRRELEVANT);
    return 0;
}

// A word after the arguments: "%s not allowed" (101); nothing: 0.
int win_end()
{
    const char* w = win_next();
    return w[0] ? rc_not_allowed(win_text(w)) : 0;
}

// Reads an integer token: 0; a missing one 198; any other token 101.
int win_int(int* out)
{
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (w[0] == '"' || parse_is_integer(w) != NUM_SHAPE_OK) return rc_not_allowed(win_text(w));
    *out = atoi(w);
    return 0;
}

// ---- window stopbox ----

struct stopbox_kind {
    const char* word;  // kind word
    int min;           // minimum abbreviation
    int icon;          // GUI_ICON_*
    int buttons;       // GUI_BTN_* mask
    int always_one;    // 1: the code is 1 whatever is pressed
};
const stopbox_kind kStopKinds[] = {
    {"cont", 1, GUI_ICON_INFO, GUI_BTN_OK, 0},
    {"note", 1, GUI_ICON_INFO, GUI_BTN_OK, 0},
    {"rusure", 1, GUI_ICON_QUESTION, GUI_BTN_YES | GUI_BTN_NO, 0},
    {"abort", 2, GUI_ICON_ERROR, GUI_BTN_OK, 1},
    {"stop", 2, GUI_ICON_ERROR, GUI_BTN_OK, 1},
    {"again", 2, GUI_ICON_QUESTION, GUI_BTN_YES | GUI_BTN_NO, 0},
};

int win_stopbox()
{
    if (int rc = win_batch_refused()) return rc;
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    const stopbox_kind* kind = nullptr;
    for (const stopbox_kind& k : kStopKinds)
        if (win_is(w, k.word, k.min)) {
            kind = &k;
            break;
        }
    if (!kind) return rc_not_allowed(win_text(w));

    std::string lines[4];
    for (std::string& line : lines) {
        const char* t = win_text(win_next());
        line = t;
        if (line.size() > WIN_LINE_MAX) {
            line.resize(WIN_LINE_MAX);
            out_msg_class = OUT_ERROR;
            out_print_text("Warning: Message text exceeded maximum length");
            out_newline();
            out_msg_class = OUT_RESULT;
        }
    }
    g_tok.pos += strlen(g_tok.pos);  // tokens after the fourth are ignored

    // An empty line ends the text there.
    std::string text = lines[0];
    for (int i = 1; i < 4 && !lines[i].empty(); i++) text += "\n" + lines[i];

    gui_task task{};
    task.title = "Orvex";
    task.content = text.c_str();
    task.buttons = kind->buttons;
    task.icon = kind->icon;
    int answer = gui_task_dialog(&task);
    if (kind->always_one) return 1;
    if (kind->buttons & GUI_BTN_YES) return answer == GUI_ID_YES ? 0 : 1;
    return 0;
}

// ---- window manage, subwin, printgr ----

int win_send(gui_window_request* req)
{
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->window_manage) return win_no_window();
    return fe->window_manage(req);
}

// close, forward and print: an optional window name, then the end.
int win_named(gui_window_request* req, std::string* name)
{
    const char* w = win_next();
    if (w[0]) {
        *name = win_text(w);
        req->name = name->c_str();
        if (int rc = win_end()) return rc;
    }
    return win_send(req);
}

int win_manage_close(gui_window_request* req)
{
    std::string name;
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (win_is(w, "graph", 0)) {
        req->kind = GUI_WK_GRAPH;
    } else if (win_is(w, "log", 0) || win_is(w, "help", 0) || win_is(w, "viewer", 0)) {
        req->kind = GUI_WK_VIEWER;
    } else {
        if (win_is(w, "review", 0)) req->kind = GUI_WK_REVIEW;
        else if (win_is(w, "variables", 0)) req->kind = GUI_WK_VARIABLES;
        else if (win_is(w, "doeditor", 0)) req->kind = GUI_WK_DOEDITOR;
        else return rc_not_allowed(win_text(w));
        if (int rc = win_end()) return rc;
        return win_send(req);
    }
    return win_named(req, &name);
}

int win_manage_rename(gui_window_request* req)
{
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (!win_is(w, "graph", 0)) return rc_not_allowed(win_text(w));
    req->kind = GUI_WK_GRAPH;
    std::string oldname = win_text(win_next());
    if (oldname.empty()) return rc_required("current graph name");
    std::string newname = win_text(win_next());
    if (newname.empty()) return rc_required("new graph name");
    if (int rc = win_end()) return rc;
    req->name = oldname.c_str();
    req->name2 = newname.c_str();
    return win_send(req);
}

int win_manage_forward(gui_window_request* req)
{
    std::string name;
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (win_is(w, "results", 7)) req->kind = GUI_WK_RESULTS;
    else if (win_is(w, "graph", 0)) {
        req->kind = GUI_WK_GRAPH;
        return win_named(req, &name);
    } else if (win_is(w, "command", 7)) {
        return win_end();  // the Command window needs nothing
    } else if (win_is(w, "review", 6)) req->kind = GUI_WK_REVIEW;
    else if (win_is(w, "variables", 8)) req->kind = GUI_WK_VARIABLES;
    else if (win_is(w, "log", 0) || win_is(w, "help", 0) || win_is(w, "viewer", 0)) {
        req->kind = GUI_WK_VIEWER;
        return win_named(req, &name);
    } else if (win_is(w, "dialog", 6)) req->kind = GUI_WK_DIALOG;
    else if (win_is(w, "doeditor", 8)) req->kind = GUI_WK_DOEDITOR;
    else return rc_not_allowed(win_text(w));
    if (int rc = win_end()) return rc;
    return win_send(req);
}

int win_manage_maintitle(gui_window_request* req)
{
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (w[0] != '"' && strcmp(w, "reset") == 0) {
        if (int rc = win_end()) return rc;
        req->text = nullptr;
        return win_send(req);
    }
    std::string text = win_text(w);
    if (text.empty()) return rc_message(RC_SYNTAX);
    if (int rc = win_end()) return rc;
    req->text = text.c_str();
    return win_send(req);
}

int win_manage_prefs(gui_window_request* req)
{
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (win_is(w, "load", 4) || win_is(w, "save", 4)) {
        req->action = w[0] == 'l' ? GUI_WM_PREFS_LOAD : GUI_WM_PREFS_SAVE;
        std::string name = win_text(win_next());
        if (name.empty()) return rc_message(RC_SYNTAX);
        if (int rc = win_end()) return rc;
        req->name = name.c_str();
        return win_send(req);
    }
    req->action = GUI_WM_LAYOUT;
    if (win_is(w, "default", 7) || win_is(w, "widescreen", 10)) req->layout = WIN_LAYOUT_DEFAULT;
    else if (win_is(w, "combined", 8)) req->layout = WIN_LAYOUT_COMBINED;
    else if (win_is(w, "compact", 7)) req->layout = WIN_LAYOUT_COMPACT;
    else if (win_is(w, "maximized", 9)) req->layout = WIN_LAYOUT_MAXIMIZED;
    else return rc_not_allowed(win_text(w));
    if (int rc = win_end()) return rc;
    return win_send(req);
}

int win_manage_print(gui_window_request* req)
{
    std::string name;
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (win_is(w, "graph", 5)) req->kind = GUI_WK_GRAPH;
    else if (win_is(w, "viewer", 4) || (win_is(w, "log", 0) && kern_version <= 600))
        req->kind = GUI_WK_VIEWER;
    else return rc_not_allowed(win_text(w));
    return win_named(req, &name);
}

// position kind x y [w h], size kind w h, plotarea graph w h.
int win_manage_place(gui_window_request* req)
{
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    if (req->action == GUI_WM_PLOTAREA) {
        if (!win_is(w, "graph", 5)) return rc_not_allowed(win_text(w));
        req->kind = GUI_WK_GRAPH;
    } else if (win_is(w, "graph", 5)) req->kind = GUI_WK_GRAPH;
    else if (win_is(w, "results", 5)) req->kind = GUI_WK_RESULTS;
    else if (win_is(w, "viewer", 5) || win_is(w, "help", 4)) req->kind = GUI_WK_VIEWER;
    else return rc_not_allowed(win_text(w));
    if (req->action == GUI_WM_POSITION) {
        if (int rc = win_int(&req->x)) return rc;
        if (int rc = win_int(&req->y)) return rc;
        // A width must come with a height.
        const char* more = win_next();
        if (more[0]) {
            tok_unget(&g_tok);
            if (int rc = win_int(&req->w)) return rc;
            if (int rc = win_int(&req->h)) return rc;
        }
    } else {
        if (int rc = win_int(&req->w)) return rc;
        if (int rc = win_int(&req->h)) return rc;
    }
    if (int rc = win_end()) return rc;
    return win_send(req);
}

int win_manage()
{
    if (int rc = win_batch_refused()) return rc;
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    gui_window_request req{};
    req.x = req.y = req.w = req.h = -1;
    if (win_is(w, "close", 0)) {
        req.action = GUI_WM_CLOSE;
        return win_manage_close(&req);
    }
    if (win_is(w, "rename", 0)) {
        req.action = GUI_WM_RENAME;
        return win_manage_rename(&req);
    }
    if (win_is(w, "forward", 7)) {
        req.action = GUI_WM_FORWARD;
        return win_manage_forward(&req);
    }
    if (win_is(w, "minimize", 8) || win_is(w, "restore", 7)) {
        req.action = w[0] == 'm' ? GUI_WM_MINIMIZE : GUI_WM_RESTORE;
        if (int rc = win_end()) return rc;
        return win_send(&req);
    }
    if (win_is(w, "maintitle", 0)) {
        req.action = GUI_WM_MAINTITLE;
        return win_manage_maintitle(&req);
    }
    if (win_is(w, "update", 6)) {
        const char* what = win_next();
        if (!what[0]) return rc_message(RC_SYNTAX);
        if (!win_is(what, "variable", 8)) return rc_not_allowed(win_text(what));
        if (int rc = win_end()) return rc;
        req.action = GUI_WM_UPDATE_VARIABLES;
        return win_send(&req);
    }
    if (win_is(w, "prefs", 5)) return win_manage_prefs(&req);
    if (win_is(w, "print", 5)) {
        req.action = GUI_WM_PRINT;
        return win_manage_print(&req);
    }
    if (win_is(w, "position", 5) || win_is(w, "size", 4) || win_is(w, "plotarea", 4)) {
        req.action = w[1] == 'o' ? GUI_WM_POSITION : w[0] == 's' ? GUI_WM_SIZE : GUI_WM_PLOTAREA;
        return win_manage_place(&req);
    }
    if (win_is(w, "associate", 9)) {
        req.action = GUI_WM_ASSOCIATE;
        return win_send(&req);
    }
    if (win_is(w, "docklabel", 0)) {
        out_msg_class = OUT_TEXT;
        out_print_text("(-window manage docklabel- irrelevant in this version of Orvex)");
        out_newline();
        out_msg_class = OUT_RESULT;
        return 0;
    }
    return rc_not_allowed(win_text(w));
}

// ---- the forms that the front end reads itself ----

// Hands the rest of the line to a front-end entry (null: no windows).
int win_forward(int (*entry)(const char*))
{
    if (int rc = win_batch_refused()) return rc;
    std::string args = win_rest();
    if (!entry) return win_no_window();
    return entry(args.c_str());
}

int win_file(int save)
{
    if (int rc = win_batch_refused()) return rc;
    std::string args = win_rest();
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->window_file) return win_no_window();
    return fe->window_file(save, args.c_str());
}

int win_push()
{
    const char* p = g_tok.pos ? g_tok.pos : "";
    while (*p == ' ') p++;
    if (*p && g_base_hooks.interp_review_add) g_base_hooks.interp_review_add(p);
    g_tok.pos += strlen(g_tok.pos ? g_tok.pos : "");
    return 0;
}

}  // namespace

int sys_cmd_window(int arg)
{
    (void)arg;
    const char* w = win_next();
    if (!w[0]) return rc_message(RC_SYNTAX);
    const gui_frontend* fe = gui_frontend_current();
    if (win_is(w, "stopbox", 4)) return win_stopbox();
    if (win_is(w, "control", 1)) return win_forward(fe->window_control);
    if (win_is(w, "dialog", 1)) return win_forward(fe->window_dialog);
    if (win_is(w, "fopen", 2)) return win_file(0);
    if (win_is(w, "fsave", 2)) return win_file(1);
    if (win_is(w, "menu", 1)) return win_forward(fe->window_menu);
    if (win_is(w, "manage", 3)) return win_manage();
    if (win_is(w, "push", 4)) return win_push();
    return rc_not_allowed(win_text(w));
}

int sys_cmd_subwin(int arg)
{
    (void)arg;
    return win_manage();
}

int sys_cmd_printgr(int arg)
{
    (void)arg;
    if (int rc = win_batch_refused()) return rc;
    gui_window_request req{};
    req.action = GUI_WM_PRINTGR;
    req.kind = GUI_WK_GRAPH;
    req.x = req.y = req.w = req.h = -1;
    win_rest();
    const gui_frontend* fe = gui_frontend_current();
    // Without a graph window there is nothing to print.
    if (!fe->window_manage) return 0;
    fe->window_manage(&req);
    return 0;
}

int sys_cmd_wmenu(int arg)
{
    (void)arg;
    return win_forward(gui_frontend_current()->window_menu);
}

int sys_cmd_sysmenu(int arg)
{
    (void)arg;
    if (int rc = win_batch_refused()) return rc;
    if (int rc = win_end()) return rc;
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->window_sysmenu) return win_no_window();
    return fe->window_sysmenu();
}

int sys_cmd_wdlg(int arg)
{
    (void)arg;
    return win_forward(gui_frontend_current()->window_dialog);
}

int sys_cmd_wdctl(int arg)
{
    (void)arg;
    return win_forward(gui_frontend_current()->window_control);
}

int sys_cmd_wdupdate(int arg)
{
    (void)arg;
    if (int rc = win_batch_refused()) return rc;
    if (int rc = win_end()) return rc;
    const gui_frontend* fe = gui_frontend_current();
    if (!fe->window_dialog) {
        // Without windows there is never a dialog on the screen.
        out_msg_class = OUT_INPUT;
        out_print_text("There is no dialog to update.");
        out_newline();
        out_msg_class = OUT_RESULT;
        return 651;
    }
    return fe->window_dialog("update");
}
