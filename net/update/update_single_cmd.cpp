// The older single-component forms of update (ado, documentation,
// utilities, executable), which work only while update_oride is on: each
// checks and downloads its one component with detailed messages and then,
// with Break held back and the target directory locked, installs it.
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "net/packages/package.h"
#include "net/update/update_cmd.h"
#include "net/update/update_component.h"
#include "net/update/update_exe.h"
#include "net/update/update_site.h"

namespace {

enum { CLASS_MAX = 11 };

struct single_opts {
    char from[TOK_ARG_BYTES] = "";
    char into[TOK_ARG_BYTES] = "";
    char cls[TOK_ARG_BYTES] = "";
    char name[TOK_ARG_BYTES] = "";
    bool lettered = false, force = false, justme = false;
};

// The options each form takes; the others fail through the standard check.
int parse(const std::string& word, single_opts* o)
{
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    parse_opt_text_short(4, "from", &g_tok, &g_parse, o->from, sizeof o->from);
    parse_opt_text_short(4, "into", &g_tok, &g_parse, o->into, sizeof o->into);
    o->force = parse_opt_flag(&g_tok, &g_parse, "force", 5, 0) == 1;
    if (word == "ado") o->lettered = parse_opt_flag(&g_tok, &g_parse, "lettered", 1, 0) == 1;
    if (word == "utilities" || word == "executable")
        parse_opt_text_short(5, "class", &g_tok, &g_parse, o->cls, sizeof o->cls);
    if (word == "executable") {
        o->justme = parse_opt_flag(&g_tok, &g_parse, "justme", 4, 0) == 1;
        parse_opt_text_short(4, "name", &g_tok, &g_parse, o->name, sizeof o->name);
        if (o->name[0]) o->justme = true;
    }
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if (strlen(o->cls) > CLASS_MAX) {
        out_msg_class = OUT_ERROR;
        out_printf("class(%s) invalid\n", o->cls);
        return rc_message(RC_SYNTAX);
    }
    return 0;
}

std::string absolute(const char* dir)
{
    char buf[PATH_BYTES];
    snprintf(buf, sizeof buf, "%s", dir);
    path_absolute(buf);
    return buf;
}

}  // namespace

int upd_single_component(const std::string& word)
{
    single_opts o;
    int rc = parse(word, &o);
    if (rc) return rc;
    std::string site;
    if ((rc = upd_site_option(o.from, &site)) != 0) return rc;
    const char* orvex_dir = path_sysdir_get("ORVEX");
    const std::string orvex = orvex_dir ? orvex_dir : "";
    const std::string tmp = net_join(orvex, ".tmp");
    if ((rc = upd_dir_ensure(tmp)) != 0) return rc;

    bool needed = false;
    int allowed;
    if (word == "executable") {
        upd_exe_job job;
        job.detail = true;
        job.justme = o.justme;
        job.force = o.force;
        job.site = site;
        job.target = o.into[0] ? absolute(o.into) : orvex;
        job.tmp_root = tmp;
        job.cls = o.cls;
        job.name = o.name;
        if ((rc = upd_exe_check(job, false, &needed)) != 0) return rc;
        allowed = kern_set_break_enabled(0);
        if ((rc = path_lock_dir(job.target.c_str(), 0)) == 0) {
            rc = upd_exe_install(job);
            path_unlock_dir(job.target.c_str());
        }
        kern_set_break_enabled(allowed);
        if (rc) return rc;
        // A batch job is never started again; it ends as update all's does.
        if (!gui_batch_mode && needed) {
            upd_relaunch(false);
            return 0;
        }
    } else {
        upd_component_job job;
        job.kind = word == "ado" ? UPD_ADO : word == "utilities" ? UPD_UTILITIES : UPD_DOCS;
        job.detail = true;
        job.site = site;
        job.target = o.into[0] ? absolute(o.into) : upd_component_target(job.kind);
        job.tmp_root = tmp;
        job.force = o.force;
        job.lettered = job.kind == UPD_ADO && (o.lettered || !o.into[0]);
        job.cls = o.cls;
        if ((rc = upd_component_check(job, false, &needed)) != 0) return rc;
        allowed = kern_set_break_enabled(0);
        if ((rc = path_lock_dir(job.target.c_str(), 1)) == 0) {
            rc = upd_component_install(job);
            path_unlock_dir(job.target.c_str());
        }
        kern_set_break_enabled(allowed);
        if (rc) return rc;
    }
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("The update has completed.  You should restart Orvex now.\n");
    return 0;
}
