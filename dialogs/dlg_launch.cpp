// Loading and showing dialogs.
#include "dialogs/dlg_launch.h"

#include <cstdint>
#include <cstring>

#include "classes/cls_access.h"
#include "dialogs/dlg_dump.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/dlg_instantiate.h"
#include "dialogs/dlg_manager.h"
#include "dialogs/dlg_parse.h"
#include "dialogs/dlg_snapshot.h"
#include "dialogs/dlg_table.h"
#include "dialogs/dlg_values.h"
#include "dialogs/window/dlg_boxwin.h"
#include "dialogs/window/dlg_ctlwin.h"
#include "dialogs/window/dlgw_hooks.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_hooks.h"
#include "kernel/base/busy.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"

namespace {

// e(cmd) values whose predict dialog is named by this table.
const struct { const char* cmd; const char* dialog; } k_predict[] = {
    {"cnsreg", "cnsreg_p"},       {"eivreg", "cnsreg_p"},   {"svyintreg", "svyintreg_p"},
    {"xtintreg", "xttobit_p"},    {"xttobit", "xttobit_p"}, {"svymlogit", "svymlogit_p"},
    {"sqreg", "sqreg_p"},
};

std::string cut32(std::string s)
{
    if (s.size() > 32) s.resize(32);
    return s;
}

}  // namespace

bool dlg_estimation_dialog(const char* word, std::string* out)
{
    out->clear();
    std::string cmd = dlg_result_text('e', "cmd");
    if (!strcmp(word, "predict")) {
        for (const auto& p : k_predict)
            if (cmd == p.cmd) {
                *out = p.dialog;
                return true;
            }
        *out = cut32(dlg_result_text('e', "predict"));
        return true;
    }
    if (!strcmp(word, "estat") || !strcmp(word, "mfx")) {
        if (cmd.empty()) return true;
        std::string v = dlg_result_text('e', !strcmp(word, "estat") ? "estat_cmd" : "mfx_dlg");
        *out = cut32(v.empty() ? word : v);
        return true;
    }
    return false;
}

int dlg_load(dlg_resource* res, int dump, int refuse_when_busy, int child, const char* message)
{
    const uint8_t was_busy = g_busy.busy;
    g_busy.busy = 1;
    std::string fname = res->fname, instname = res->instname;
    dlg_load_request_reset(res);
    res->child = (uint8_t)child;
    int rc = dlg_parse_file(res);
    if (rc) {
        g_busy.busy = was_busy;
        return rc;
    }
    if (res->synchronous_only && refuse_when_busy && was_busy) {
        dlg_release_resource(res);
        g_busy.busy = was_busy;
        return DLG_RC_BUSY;
    }
    if (dump) dlg_dump_resource(res);
    rc = dlg_instantiate(res, refuse_when_busy, message);
    if (rc) cls_drop_global(instname.c_str(), 0);
    else dlg_table_add(instname.c_str());
    dlg_release_resource(res);
    g_busy.busy = was_busy;
    return rc;
}

int dlg_show(const char* instname, int reset, void* parent, int extra)
{
    cls_ref ref = {};
    cls_lookup_path(instname, &ref);
    cls_node* obj = cls_follow(ref.node);
    if (!obj || (ref.rest && *ref.rest) || cls_type(obj) != CLS_T_INSTANCE) return RC_NOT_FOUND;
    // A dialog on the screen is only brought to the front.
    dlgw_handle box = dlg_blob_handle("_dlg_hwnd", obj);
    if (dlgw_exists(box)) {
        dlg_activate_window(box);
        return 0;
    }
    int rc = dlg_set_string_member(instname, "_dlg_CLSRNAME", obj);
    if (!rc) rc = dlg_set_double_member(reset ? 1 : 0, "_dlg_reset", obj);
    // A box shown anew is idle: the button that closed it last is forgotten.
    if (!rc && cls_member_node(obj, "_dlg_CLSTODO")) rc = dlg_set_string_member("", "_dlg_CLSTODO", obj);
    if (rc) return rc;
    if (!dlg_create_window(obj, parent, extra)) {
        dlg_table_remove_name(instname);
        return 0;
    }
    // The saved state that Cancel returns to, renewed by Submit and SaveState.
    std::string saved;
    if (dlg_free_snapshot_name(&saved) && dlg_clone_object(obj, nullptr, saved.c_str()))
        rc = dlg_set_string_member(saved.c_str(), "_dlg_CLSBCK", obj);
    return rc;
}

int dlg_launch(const char* instname, const char* dlgname, const char* message, void* parent,
               int extra)
{
    std::string dialog, base;
    if (dlg_estimation_dialog(dlgname, &dialog)) {
        if (dialog.empty()) {
            gui_message_box(0, "This operation requires that you previously performed an estimation.", 0);
            return RC_NO_ESTIMATES;
        }
        base = dialog;
    } else {
        dialog = dlgname;
        base = instname && *instname ? instname : dlgname;
    }
    if (base.size() + 4 >= 33) {
        out_msg_class = OUT_ERROR;
        out_print_text("Dialog name too long\n");
        return RC_SYNTAX;
    }
    dlg_resource res;
    res.fname = dialog;
    res.instname = base + "_dlg";
    std::string inst = res.instname;
    int rc = dlg_load(&res, 0, 1, 0, message);
    if (rc == DLG_RC_BUSY) {
        gui_message_box(0,
                        "The dialog you have requested cannot be used while Orvex is busy.\n"
                        "Please try again when Orvex has finished processing the current command.",
                        0);
        return 0;
    }
    if (rc) return rc;
    // Without an owner the box takes the tool window in front, if any.
    if (!parent && g_dlgw_hooks.foreground_owner)
        parent = (void*)(uintptr_t)g_dlgw_hooks.foreground_owner();
    return dlg_show(inst.c_str(), 0, parent, extra);
}

int dlg_launch_reported(const char* instname, const char* dlgname, const char* message, void* parent,
                        int extra)
{
    const int rc = dlg_launch(instname, dlgname, message, parent, extra);
    return rc ? dlg_invoke_error(dlgname, rc) : 0;
}

namespace {

// The main window's command identifiers of its own dialogs.
enum { DLG_MAIN_LOG = 79, DLG_MAIN_DO = 143, DLG_MAIN_ABOUT = 146, DLG_MAIN_USE = 160, DLG_MAIN_SAVE_AS = 162 };

struct main_window_dialog {
    const char* name;  // the built-in dialog's name
    int command;       // the main window's command that opens it
};
const main_window_dialog k_main_window_dialogs[] = {{"about_dlg", DLG_MAIN_ABOUT}, {"do_dlg", DLG_MAIN_DO},
                                                    {"log_dlg", DLG_MAIN_LOG},     {"save_dlg", DLG_MAIN_SAVE_AS},
                                                    {"use_dlg", DLG_MAIN_USE}};

}  // namespace

int dlg_named_dialog(const char* name)
{
    static const char* const k_names[] = {"about_dlg",        "do_dlg",           "search_dlg",
                                          "labeldefine_dlg",  "label_manage_dlg", "import_haver_dlg",
                                          "import_excel_dlg", "log_dlg",          "save_dlg",
                                          "use_dlg"};
    for (const char* n : k_names) {
        if (strcmp(n, name)) continue;
        // The value-label manager is the Variables Manager's; a front end
        // without it (the console) opens nothing.
        const bool labels = !strcmp(name, "labeldefine_dlg") || !strcmp(name, "label_manage_dlg");
        if (labels && !gui_batch_mode && g_gui_hooks.vlabel_manager_open) g_gui_hooks.vlabel_manager_open();
        // The keyword search is the Viewer's.
        const bool search = !strcmp(name, "search_dlg");
        if (search && !gui_batch_mode && g_gui_hooks.keyword_search_open) g_gui_hooks.keyword_search_open();
        // The Import Excel dialog is the windowed front end's.
        const bool excel = !strcmp(name, "import_excel_dlg");
        if (excel && !gui_batch_mode && g_gui_hooks.open_import_excel) g_gui_hooks.open_import_excel();
        // So is the Haver import dialog.
        const bool haver = !strcmp(name, "import_haver_dlg");
        if (haver && !gui_batch_mode && g_gui_hooks.open_import_haver) g_gui_hooks.open_import_haver();
        // The others are commands of the main window's menus. A log is
        // begun with the interpreter counted idle meanwhile, as when the
        // menu begins it.
        for (const main_window_dialog& m : k_main_window_dialogs) {
            if (strcmp(m.name, name) || gui_batch_mode || !g_dlg_hooks.main_command) continue;
            const uint8_t busy = g_busy.busy;
            if (m.command == DLG_MAIN_LOG) g_busy.busy = 0;
            g_dlg_hooks.main_command(m.command);
            g_busy.busy = busy;
        }
        return 0;
    }
    return 1;
}
