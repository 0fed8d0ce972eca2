// Running and submitting dialog commands.
#include "dialogs/dlg_submit.h"

#include <cstdio>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_core.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlg_window.h"
#include "graphics/editor/ge_state.h"
#include "kernel/base/busy.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"


namespace {

enum {
    TITLE_MAX = 129,           // characters of a box or tab title in the message
    VERSION_NEW_ORVEX = 1000,  // dialogs from this VERSION on use the new orvex statement
    MSGBOX_ERROR = 0           // kind of an error message box
};

const char k_busy_text[] =
    "Orvex is busy and cannot perform the action you requested.\n"
    "Wait until Orvex has completed the current command\n"
    "and make sure all \"more\" conditions have been cleared.";

void print_always(const char* a, const char* b, const char* c)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_text(a);
    out_print_text(b);
    out_print_text(c);
    out_newline();
    out_msg_class = saved;
}

void add(char* out, size_t cap, const char* text)
{
    size_t n = strlen(out);
    if (n + 1 < cap) snprintf(out + n, cap - n, "%s", text);
}

// A title cut to TITLE_MAX characters, in double quotes.
void add_title(char* out, size_t cap, const char* title)
{
    char t[TITLE_MAX + 3];
    snprintf(t, sizeof t, "\"%.*s\"", TITLE_MAX, title);
    add(out, cap, t);
}

// Empties both buffers after a command ran, so the program goes on building a new one.
void reset_buffers(dlg_prog_ctx* ctx)
{
    ctx->cmd[0] = ctx->opts[0] = '\0';
    ctx->cmd_len = ctx->opt_len = 0;
    ctx->xi = ctx->allowxi = 0;
    ctx->cur = ctx->cmd;
    ctx->len = &ctx->cmd_len;
}

void complete_trimmed(dlg_prog_ctx* ctx)
{
    dlg_prog_complete(ctx);
    while (ctx->cmd_len > 0 && ctx->cmd[ctx->cmd_len - 1] == ' ') ctx->cmd[--ctx->cmd_len] = '\0';
}

// The visible delivery: the command runs as if typed into the Command window.
// Without a Command window it goes straight into the type-ahead ring.
void run_visible(const char* cmd) { gui_queue_push_line(cmd, 0); }

int busy_refusal()
{
    gui_message_box(MSGBOX_ERROR, k_busy_text, 0);
    return DLG_RC_PROG_BUSY;
}

int old_orvex(dlg_prog_ctx* ctx)
{
    char word[TOK_MAX + 1];
    snprintf(word, sizeof word, "%s", tok_next(&ctx->tok, DLG_PROG_SEPS));
    if (word[0] && tok_next(&ctx->tok, DLG_PROG_SEPS)[0]) {
        dlg_prog_debug("program syntax error");
        return DLG_RC_SYNTAX;
    }
    bool hidden = !strcmp(word, "hidden");
    complete_trimmed(ctx);
    if (hidden) {
        if (g_busy.busy) return busy_refusal();
        ctx->last_cmd_rc = g_dlg_hooks.exec_text ? g_dlg_hooks.exec_text(ctx->cmd) : RC_UNRECOGNIZED;
    } else {
        run_visible(ctx->cmd);
    }
    reset_buffers(ctx);
    return 0;
}

}  // namespace

int dlg_editor_debug_level(int sem)
{
    return sem ? g_ge.sem_debug : g_ge.debug;
}

bool dlg_editors_echo()
{
    int ge = dlg_editor_debug_level(0), sem = dlg_editor_debug_level(1);
    return ge == 3 || ge == 4 || sem == 3 || sem == 4;
}

void dlg_required_text(cls_node* resource, const char* errname, bool box_disabled, char* out,
                       size_t cap)
{
    out[0] = '\0';
    const char* sep = "\n";
    if (box_disabled) {
        const char* title = dlg_box_title(resource);
        add(out, cap, "An error exists on");
        if (title && title[0]) {
            add(out, cap, " the ");
            add_title(out, cap, title);
        } else {
            add(out, cap, " another");
        }
        add(out, cap, " dialog.");
        add(out, cap, sep);
        add(out, cap, "Return to that dialog and resolve the issue before proceeding.\n\nDetails:  ");
        sep = " ";
    }
    char tab[DLG_OBJNAME_CAP];
    const char* label = dlg_control_error_label(errname, resource, tab);
    cls_node* tabs = cls_follow(cls_member_node(resource, "_dlg_tablist"));
    int ntabs = tabs && cls_type(tabs) == CLS_T_ARRAY ? cls_array_maxdex(tabs) + 1 : 0;
    if (label[0]) {
        if (tab[0] && ntabs != 1) {
            add(out, cap, "On the ");
            add_title(out, cap, tab);
            add(out, cap, " tab,");
        }
        add(out, cap, sep);
        add(out, cap, "\"");
        add(out, cap, label);
        add(out, cap, "\" must be filled in.");
    } else if (tab[0]) {
        out[0] = '\0';
        add(out, cap, "On the ");
        add_title(out, cap, tab);
        add(out, cap, " tab,");
        add(out, cap, sep);
        add(out, cap, "a required field is not filled in");
    } else {
        snprintf(out, cap, "A required field is not filled in");
    }
}

int dlg_submit_command(char* cmd, int cap, cls_node* program, cls_node* resource, int stop,
                       char* errname, int report)
{
    // The wrapper may be entered while another line is being read.
    tok_state saved;
    tok_save(&g_tok, &saved);
    dlg_chain_enter();
    int rc = dlg_prog_interpret(cmd, cap, program, resource, stop, errname);
    dlg_chain_leave();
    tok_restore(&g_tok, &saved);
    if (rc && g_set.debug) {
        uint8_t cls = out_msg_class;
        out_msg_class = OUT_ERROR;
        out_printf("error %d\n", rc);
        out_print_text("cmd was |");
        out_print_text(cmd);
        out_print_text("|");
        out_newline();
        out_msg_class = cls;
    }
    if (!report || rc != DLG_RC_REQUIRED) return rc;
    dlgw_handle box = dlg_blob_handle("_dlg_hwnd", cls_follow(resource));
    bool disabled = dlgw_exists(box) && !dlgw_is_enabled(box);
    char text[4 * DLG_PROG_NAME + 400];
    dlg_required_text(cls_follow(resource), errname, disabled, text, sizeof text);
    gui_message_box(MSGBOX_ERROR, text, 0);
    return rc;
}

int dlg_prog_orvex(dlg_prog_ctx* ctx)
{
    if (!cls_member_node(ctx->resource, "_dlg_version")) {
        dlg_prog_debug("c_orvex did not get version key");
        return RC_NOT_FOUND;
    }
    if (dlg_member_double("_dlg_version", ctx->resource) < (double)VERSION_NEW_ORVEX)
        return old_orvex(ctx);
    bool hidden = false, queue = false;
    const char* w = tok_next(&ctx->tok, DLG_PROG_SEPS);
    if (w[0]) {
        if (strcmp(w, "hidden") != 0) {
            print_always("orvex; ", w, " invalid modifier");
            return DLG_RC_SYNTAX;
        }
        hidden = true;
        w = tok_next(&ctx->tok, DLG_PROG_SEPS);
        if (w[0]) {
            if (strcmp(w, "queue") != 0 && strcmp(w, "immediate") != 0) {
                print_always("orvex hidden; ", w, " invalid modifier");
                return DLG_RC_SYNTAX;
            }
            queue = w[0] == 'q';
            w = tok_next(&ctx->tok, DLG_PROG_SEPS);
            if (w[0]) {
                print_always("orvex hidden; ", w, " invalid modifier");
                return DLG_RC_SYNTAX;
            }
        }
    }
    complete_trimmed(ctx);
    if (hidden) {
        bool echo = dlg_editors_echo();
        if (queue) {
            gui_queue_push_line(ctx->cmd, echo ? 0 : 1);
        } else {
            int rc = 0;
            if (!g_dlg_hooks.run_command_now || !g_dlg_hooks.run_command_now(ctx->cmd, &rc, echo ? 1 : 0))
                return busy_refusal();
            ctx->last_cmd_rc = rc;
        }
    } else {
        run_visible(ctx->cmd);
    }
    reset_buffers(ctx);
    return 0;
}
