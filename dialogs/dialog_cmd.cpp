// `_dialog` and the built-in *_dlg commands.
#include "dialogs/commands.h"

#include <cstring>
#include <string>

#include "classes/cls_access.h"
#include "dialogs/dlg_launch.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_table.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum { MESSAGE_MAX = 5399, INSTANCE_MAX = 32 };

const char k_bad_name_chars[] = "\\!@#$%^&*()-+=[]{}:;,'\"~<>?/|.";
// Name words run to a blank or comma, so a name with punctuation is refused whole.
const char k_sep_name[] = " ,";

// The dialog or instance name rule: 0, or 198 after " invalid name".
int check_dialog_name(const char* w)
{
    char c = w[0];
    bool ok = strlen(w) <= INSTANCE_MAX && !strpbrk(w, k_bad_name_chars) &&
              ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_');
    return ok ? 0 : rc_invalid_name(w);
}

// The dialog name word, predict/estat/mfx mapped to the estimation's dialog.
int read_dialog_name(std::string* out)
{
    std::string word = tok_next(&g_tok, k_sep_name);
    int rc = check_dialog_name(word.c_str());
    if (rc) return rc;
    std::string mapped;
    if (dlg_estimation_dialog(word.c_str(), &mapped)) {
        if (mapped.empty()) return rc_message(RC_NO_ESTIMATES);
        *out = mapped;
    } else {
        *out = word;
    }
    return 0;
}

int create_or_show(bool show)
{
    std::string dialog, instname;
    int rc = read_dialog_name(&dialog);
    if (rc) return rc;
    bool given = false;
    if (!show) {
        const char* t = tok_next(&g_tok, k_sep_name);
        if (t[0] == ',') {
            tok_unget(&g_tok);
        } else if (t[0]) {
            rc = name_check(t, 1);
            if (rc) return rc;
            instname = t;
            given = true;
        }
    }
    rc = parse_options_rest();
    if (rc) return rc;
    int debug = parse_opt_flag(&g_tok, &g_parse, "debug", 5, 0);
    char name[INSTANCE_MAX + 1] = "";
    parse_opt_text_short(6, "__NAME", &g_tok, &g_parse, name, sizeof name);
    std::string message(MESSAGE_MAX + 1, '\0');
    parse_opt_text_short(9, "__MESSAGE", &g_tok, &g_parse, &message[0], MESSAGE_MAX + 1);
    message.resize(strlen(message.c_str()));
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    if (!given) {
        instname = name[0] ? name : dialog;
        if (instname.size() + 4 >= 33) {
            out_msg_class = OUT_ERROR;
            out_print_text("Dialog name too long\n");
            return RC_SYNTAX;
        }
        instname += "_dlg";
    }
    dlg_resource res;
    res.fname = dialog;
    res.instname = instname;
    rc = dlg_load(&res, debug, 0, 0, message.c_str());
    if (rc || !show) return rc;
    return dlg_show(instname.c_str(), 0, nullptr, 0);
}

int run()
{
    std::string name = tok_next(&g_tok, k_sep_name);
    int rc = check_dialog_name(name.c_str());
    if (rc) return rc;
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return RC_NOT_ALLOWED;
    return dlg_show(name.c_str(), 0, nullptr, 0);
}

cls_node* dialog_object(const char* name) { return cls_follow(cls_find_path(name)); }

int discard()
{
    const char* p = g_tok.pos;
    while (*p == ' ') ++p;
    if (!*p) {
        for (int i = 0; i < dlg_table_count(); ++i) {
            const char* n = dlg_table_name(i);
            if (!dlg_has_window(n)) continue;
            cls_node* obj = dialog_object(n);
            dlg_cancel_close(const_cast<void*>(dlg_member_blob("_dlg_hwnd", obj)), obj);
            cls_drop_global(n, 0);
        }
        dlg_table_clear();
        return 0;
    }
    if (*p == '"') ++p;
    // The whole name is compared: table names have up to 32 characters.
    std::string name;
    while (*p && *p != ' ' && *p != '"') name += *p++;
    if (name.size() > INSTANCE_MAX) name.resize(INSTANCE_MAX);
    for (int i = 0; i < dlg_table_count(); ++i) {
        const char* n = dlg_table_name(i);
        if (name != n || !dlg_has_window(n)) continue;
        cls_node* obj = dialog_object(n);
        dlg_cancel_close(const_cast<void*>(dlg_member_blob("_dlg_hwnd", obj)), obj);
        dlg_table_remove(i);
        return 0;
    }
    return RC_NOT_FOUND;
}

}  // namespace

int dlg_cmd_dialog(int)
{
    std::string sub = tok_next(&g_tok, TOK_SEP_CMD);
    int rc = RC_SYNTAX;
    if (sub == "create") rc = create_or_show(false);
    else if (sub == "show") rc = create_or_show(true);
    else if (sub == "run") rc = run();
    else if (sub == "discard") rc = discard();
    // A dialog program stopped by Break stops the command too.
    return rc ? rc : g_break.pending;
}

int dlg_cmd_named(int arg)
{
    if (tok_next(&g_tok, TOK_SEP_CMD)[0]) return RC_SYNTAX;
    if (gui_batch_mode) {
        rc_message(RC_BATCH_IGNORED);
        return 0;
    }
    static const char* const k_names[] = {nullptr,     "labeldefine_dlg", "search_dlg", "about_dlg",
                                          "do_dlg",    "log_dlg",         "save_dlg",   "use_dlg"};
    if (arg > 0 && arg < (int)(sizeof k_names / sizeof k_names[0])) dlg_named_dialog(k_names[arg]);
    return 0;
}
