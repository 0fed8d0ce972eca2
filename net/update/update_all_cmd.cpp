// update all: finds which components of the installation are older than the
// update site's, downloads every one of them into ORVEX/.tmp, and only then,
// with Break held back, installs them in a fixed order that ends with the
// ado files; then the program ends (batch mode, exit) or starts again.
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/gui_poll.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/data/vartab.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "net/edition.h"
#include "net/packages/package.h"
#include "net/update/update_cmd.h"
#include "net/update/update_component.h"
#include "net/update/update_exe.h"
#include "net/update/update_site.h"
#include "platform/fs.h"

namespace {

enum { BOX_ERROR = 1, BOX_QUESTION = 3, ANSWER_YES = 0, EXIT_WAIT_MS = 2000 };

struct all_opts {
    bool force = false, detail = false, nobincheck = false, exit = false, silent = false, justme = false;
    char from[TOK_ARG_BYTES] = "";
};

int parse(all_opts* o)
{
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    o->force = parse_opt_flag(&g_tok, &g_parse, "force", 5, 0) == 1;
    o->detail = parse_opt_flag(&g_tok, &g_parse, "detail", 6, 0) == 1;
    o->nobincheck = parse_opt_flag(&g_tok, &g_parse, "nobincheck", 10, 0) == 1;
    o->exit = parse_opt_flag(&g_tok, &g_parse, "exit", 4, 0) == 1;
    o->silent = parse_opt_flag(&g_tok, &g_parse, "silent", 6, 0) == 1;
    o->justme = parse_opt_flag(&g_tok, &g_parse, "justme", 4, 0) == 1;
    parse_opt_text_short(4, "from", &g_tok, &g_parse, o->from, sizeof o->from);
    return parse_opts_unused(&g_tok, &g_parse);
}

bool ask(const char* question)
{
    return gui_message_box(BOX_QUESTION, question, 0) == ANSWER_YES;
}

// What the run needs, component by component.
struct needs {
    bool exe = false, utilities = false, docs = false, ado = false;
    bool any() const { return exe || utilities || docs || ado; }
};

upd_component_job component(int kind, const all_opts& o, const std::string& site, const std::string& tmp)
{
    upd_component_job j;
    j.kind = kind;
    j.detail = o.detail;
    j.site = site;
    j.target = upd_component_target(kind);
    j.tmp_root = tmp;
    j.force = o.force;
    j.lettered = kind == UPD_ADO;
    return j;
}

// The installation, Break held back by the caller: each target locked for
// its own component only.
int install_all(const needs& n, const upd_exe_job& exe, const upd_component_job* jobs)
{
    int rc = 0;
    if (n.exe) {
        if ((rc = path_lock_dir(exe.target.c_str(), 0)) != 0) return rc;
        rc = upd_exe_install(exe);
        path_unlock_dir(exe.target.c_str());
        if (rc) return rc;
    }
    const bool wanted[] = {n.utilities, n.docs, n.ado};
    const int order[] = {UPD_UTILITIES, UPD_DOCS, UPD_ADO};
    for (int i = 0; i < 3; i++) {
        if (!wanted[i]) continue;
        const upd_component_job& j = jobs[order[i]];
        // A target that does not exist yet is made by its lock.
        if ((rc = path_lock_dir(j.target.c_str(), 1)) != 0) return rc;
        rc = upd_component_install(j);
        path_unlock_dir(j.target.c_str());
        if (rc) return rc;
    }
    return 0;
}

int run(bool viewer)
{
    all_opts o;
    upd_title_frame(viewer, "update all");
    int rc = parse(&o);
    if (rc) return rc;
    if (gui_batch_mode) o.silent = true;
    std::string site;
    if ((rc = upd_site_option(o.from, &site)) != 0) return rc;
    if ((rc = contact_update_site(site, false)) != 0) return rc;
    site = g_upd.site;

    const char* orvex_dir = path_sysdir_get("ORVEX");
    const std::string orvex = orvex_dir ? orvex_dir : "";
    const std::string tmp = net_join(orvex, ".tmp");
    if (o.force && plat_is_dir(tmp.c_str())) upd_remove_tmp(tmp);

    upd_exe_job exe;
    exe.detail = o.detail;
    exe.justme = o.justme;
    exe.force = o.force;
    exe.site = site;
    exe.target = orvex;
    exe.tmp_root = tmp;
    upd_component_job jobs[3] = {component(UPD_ADO, o, site, tmp), component(UPD_DOCS, o, site, tmp),
                                 component(UPD_UTILITIES, o, site, tmp)};

    // What is needed, the site re-read quietly for each; a component whose
    // check fails counts as not needed, except the ado files.
    needs n;
    upd_exe_job quiet_exe = exe;
    quiet_exe.detail = false;
    if (upd_exe_check(quiet_exe, true, &n.exe) != 0) n.exe = false;
    upd_component_job q = jobs[UPD_UTILITIES];
    q.detail = false;
    if (upd_component_check(q, true, &n.utilities) != 0) n.utilities = false;
    q = jobs[UPD_DOCS];
    q.detail = false;
    if (upd_component_check(q, true, &n.docs) != 0) n.docs = false;
    q = jobs[UPD_ADO];
    q.detail = false;
    if ((rc = upd_component_check(q, true, &n.ado)) != 0) return rc;
    upd_pref_set("update_query_date", upd_today());

    if (!n.any()) {
        rc = upd_status_report(viewer, true);
        if (viewer) out_print_qmrk("{.-}\n");
        return rc;
    }

    // Nothing unsaved may be lost, and no other copy of the program may run.
    if (!gui_doedit_close_all() || !gui_sem_close_all()) return 1;
    if (ds_change_counter != 0) {
        gui_message_box(BOX_ERROR,
                        "Changes to your data have not been saved.\nEither save or clear your data before "
                        "proceeding.\n \nAborting update...",
                        0);
        return rc_message(4);
    }
    if (!o.nobincheck && (rc = upd_binary_check(n.exe, o.silent)) != 0) return rc;
    // No program on this system installs with raised rights: a directory
    // this process cannot write fails here with the standard message.
    if ((rc = path_dir_writable(orvex.c_str(), 1)) != 0) return rc;
    if (plat_is_network_fs(orvex.c_str()) && !o.silent &&
        !ask("Attention! Orvex is running from a network share.\n\nOther users who are using Orvex from this "
             "network share may lose work if you continue. It is recommended that you log onto the host machine "
             "and check for existing connections before continuing.\n\nDo you wish to proceed anyway?"))
        return 1;
    if (!o.silent && !ask("An update is available.\n \nOrvex will need to close during the update. Do you wish to "
                          "proceed?"))
        return 1;
    if ((rc = upd_dir_ensure(tmp)) != 0) return rc;
    out_newline();

    // Every download first; the areas keep what completed when one fails.
    if (n.exe) {
        bool again;
        if ((rc = upd_exe_check(exe, false, &again)) != 0) return rc;
    }
    for (int kind : {UPD_UTILITIES, UPD_DOCS, UPD_ADO}) {
        const bool wanted = kind == UPD_UTILITIES ? n.utilities : kind == UPD_DOCS ? n.docs : n.ado;
        bool again;
        if (wanted && (rc = upd_component_check(jobs[kind], false, &again)) != 0) return rc;
    }
    out_newline();
    out_flush_if_visible();

    const int allowed = kern_set_break_enabled(0);
    rc = install_all(n, exe, jobs);
    if (rc) {
        kern_set_break_enabled(allowed);
        return rc;
    }
    upd_remove_tmp(tmp);
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("All files were successfully installed.\n");
    if (viewer) out_print_qmrk("{.-}\n");
    out_flush_if_visible();
    gui_poll();
    upd_pref_set("update_prompt_date", upd_today());
    kern_set_break_enabled(allowed);
    if (o.exit || gui_batch_mode) {
        gui_sleep(EXIT_WAIT_MS);
        gui_queue_push_line("exit", 0);
    } else {
        upd_relaunch(o.silent);
    }
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("The update has completed.  You should restart Orvex now.\n");
    out_flush_if_visible();
    return 0;
}

}  // namespace

int upd_all(bool viewer)
{
    return run(viewer);
}
