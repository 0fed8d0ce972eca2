// The update command: the status report, update query and update from, the
// check for an update that was not completed, and the deprecated
// subcommands. Links run commands in the Results window and are Viewer
// links of kind update in a Viewer.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "kernel/system/files/tempnames.h"
#include "net/commands.h"
#include "net/edition.h"
#include "net/packages/package.h"
#include "net/update.h"
#include "net/update/update_cmd.h"
#include "net/update/update_site.h"

namespace {

// UPD_REQUEST_MAX is the number of characters kept of a Viewer request; UPD_COMMENT_LINE is the
// line length handed to net_text_lines for the maker's comment.
enum { UPD_REQUEST_MAX = 503, UPD_COMMENT_LINE = 80 };

// Stands in for both the date and the availability while no check date is recorded.
const char NOT_CHECKED[] = "not checked";

// Handed down to each helper whose links, frames or stored results differ between the two kinds of
// window.
struct upd_run {
    bool viewer = false;  // the output goes to a Viewer
};

void rule()
{
    out_print_qmrk("{.-}\n");
}

}  // namespace

// The same frame as title_frame, for callers outside this file that have only the viewer flag,
// such as update all. It prints nothing in the Results window.
void upd_title_frame(bool viewer, const std::string& title)
{
    if (!viewer) return;
    rule();
    out_qmrkf("{hilite:%s}\n", title.c_str());
    rule();
}

namespace {

void title_frame(const upd_run& u, const std::string& title)
{
    if (!u.viewer) return;
    rule();
    out_qmrkf("{hilite:%s}\n", title.c_str());
    rule();
}

// An action link: a command in the Results window, a Viewer link otherwise.
std::string action(const upd_run& u, const char* command, const char* text)
{
    // With the command "update all" and the text "Go" this gives "{orvex update all:Go}" in the
    // Results window and "{update all:Go}" in a Viewer.
    return std::string("{") + (u.viewer ? "" : "orvex ") + command + ":" + text + "}";
}

// A level whose date value is not above 0 is stored as missing, so that r() never shows a zero or
// negative day as if it were a date.
double day_or_missing(const std::string& level)
{
    double d = upd_date_value(level);
    return d > 0 ? d : MISSING_DOT;
}

// The four installed levels.
struct levels {
    // The level of the executable is a constant built into the program; the other three are read
    // from the installation by installed_levels.
    std::string ado, docs, utilities, exe = NET_EXE_LEVEL;
    std::string dir_docs, dir_utilities;
};

levels installed_levels()
{
    levels l;
    char buf[64];
    // upd_installed_level returns buf itself. The assignment copies the text into the string, so
    // the levels stay valid after buf is gone.
    l.ado = upd_installed_level(buf);
    l.docs = upd_installed_docs(&l.dir_docs);
    l.utilities = upd_installed_utilities(&l.dir_utilities);
    return l;
}

void set_installed_results(const levels& l, bool with_class)
{
    res_set_r_scalar(day_or_missing(l.exe), "inst_exe", RES_VISIBLE);
    res_set_r_scalar(day_or_missing(l.ado), "inst_ado", RES_VISIBLE);
    res_set_r_scalar(day_or_missing(l.utilities), "inst_utilities", RES_VISIBLE);
    res_set_r_scalar(day_or_missing(l.docs), "inst_docs", RES_VISIBLE);
    res_set_r_macro("dir_docs", l.dir_docs.c_str(), RES_VISIBLE);
    res_set_r_macro("dir_utilities", l.dir_utilities.c_str(), RES_VISIBLE);
    // Either directory may come back null; the result is then stored as empty text, since the
    // macro needs a string.
    const char* updates = path_sysdir_get("UPDATES");
    const char* orvex = path_sysdir_get("ORVEX");
    res_set_r_macro("dir_ado", updates ? updates : "", RES_VISIBLE);
    res_set_r_macro("dir_exe", orvex ? orvex : "", RES_VISIBLE);
    res_set_r_macro("name_exe", NET_EXE_NAME, RES_VISIBLE);
    if (with_class) {
        res_set_r_macro("class_exe", NET_PLATFORM_CLASS, RES_VISIBLE);
        res_set_r_macro("genclass_exe", NET_PLATFORM_GENERIC, RES_VISIBLE);
    }
}

// The update is incomplete when the ado files are older than the other
// installed components, or when they are current but another component is
// older than what the site last offered: 2100 after the message.
int incomplete_check(const upd_run& u)
{
    const levels l = installed_levels();
    // All levels are compared as day values, never as text. With ado at day 100 and docs at day
    // 120, A < D holds and the update counts as incomplete.
    const double A = upd_date_value(l.ado), D = upd_date_value(l.docs), U = upd_date_value(l.utilities),
                 E = upd_date_value(l.exe);
    const double src_ado = upd_date_value(upd_pref("adosourcedate", "(none)"));
    const double src_docs = upd_date_value(upd_pref("docsourcedate", "(none)"));
    const double src_util = upd_date_value(upd_pref("utilsourcedate", "(none)"));
    const double src_exe = upd_date_value(upd_pref("xeqsourcedate", "(none)"));
    bool incomplete = A < E || A < U || A < D;
    // Asked only when the ado files have reached the level last offered. With ado 120 against 120
    // and docs 100 against 110 the update is incomplete. With ado 110 against 120 the site simply
    // has something newer, and the lag of the others is not reported here.
    if (!incomplete && A >= src_ado && (D < src_docs || U < src_util || E < src_exe)) incomplete = true;
    if (!incomplete) return 0;
    out_newline();
    out_print_qmrk("{error:An update to Orvex was not completed properly.}\n");
    out_print_qmrk(("{error:You should " + action(u, "update all", "update all") + " to bring Orvex up to date.}\n\n")
                       .c_str());
    return 2100;
}

// The maker's comment of a query; every failure is ignored.
void comment(bool update_available)
{
    // Without a location for the update files there is nowhere to read a comment from.
    if (g_upd.location.empty()) return;
    std::string path = net_join(g_upd.location, update_available ? "update.msg" : "noupdate.msg");
    std::string bytes;
    uint8_t saved = out_msg_class;
    // A missing comment is no error: nothing of the failure is shown.
    output_context* ctx = out_current_ctx;
    out_current_ctx = nullptr;
    int rc = net_fetch_text(path, &bytes, 1);
    // Context and message class are put back before the return code is looked at, so that output
    // resumes after a failed fetch too.
    out_current_ctx = ctx;
    out_msg_class = saved;
    if (rc) return;
    out_newline();
    out_print_text("Comment\n");
    for (const std::string& line : net_text_lines(bytes, UPD_COMMENT_LINE))
        out_print_qmrk(("    " + line + "\n").c_str());
}

// Reports from recorded preferences and the installed level, without contacting the site itself.
// With query set it adds the maker's comment and may state that all files are up to date. Returns
// 0, or 2100 from incomplete_check, in which case the possible actions are not listed.
int status_report(const upd_run& u, bool query)
{
    out_msg_class = OUT_TEXT;
    const std::string last = upd_pref("update_query_date", "");
    const std::string source = upd_pref("adosourcedate", "(none)");
    char buf[64];
    const std::string inst = upd_installed_level(buf);
    // Only the ado level decides whether an update is available; the other components matter in
    // incomplete_check alone.
    const bool newer = upd_date_value(inst) < upd_date_value(source);
    out_newline();
    out_print_text("Update status\n");
    if (!last.empty()) {
        out_qmrkf("    Last check for updates:  {hilite:%s}\n", last.c_str());
        out_print_text("    New update available:    ");
        if (newer) {
            out_qmrkf("{hilite:%s}", source.c_str());
            // The link needs the location of the update files. Without it the date still appears,
            // but no link.
            if (!g_upd.location.empty())
                out_qmrkf("  {view \"%s\":(what's new)}", net_join(net_join(g_upd.location, "ado"), "whatsnew.qvhlp").c_str());
        } else {
            out_qmrkf("{hilite:none}         (as of %s)", last.c_str());
        }
        out_newline();
    } else {
        out_qmrkf("    Last check for updates:  {hilite:%s}\n", NOT_CHECKED);
        out_qmrkf("    New update available:    {hilite:%s}\n", NOT_CHECKED);
    }
    out_qmrkf("    Current update level:    {hilite:%s}", inst.c_str());
    if (upd_date_value(inst) > 0) out_print_qmrk("  {help whatsnew:(what's new)}");
    out_newline();
    if (query) comment(newer);
    // Comes before the list of actions because its message already names the one action to take.
    int rc = incomplete_check(u);
    if (rc) return rc;
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("Possible actions\n\n    ");
    // A newer level offers the installation whether or not a query was made. Otherwise a query
    // ends with nothing to do, and a plain status, which has not asked the site, offers the query.
    if (newer) {
        out_print_qmrk(action(u, "update all", "Install available updates").c_str());
        if (!u.viewer) out_print_text("             (or type -update all-)");
    } else if (query) {
        out_print_text("Do nothing; all files are up to date.");
    } else {
        out_print_qmrk(action(u, "update query", "Check for available updates").c_str());
        if (!u.viewer) out_print_text("           (or type -update query-)");
    }
    out_newline();
    return 0;
}

}  // namespace

// An address in from() takes precedence over the current site. With neither, the error is printed
// here and RC_SYNTAX returned, so callers just pass the code on.
int upd_site_option(const char* from, std::string* site)
{
    if (from[0]) return upd_resolve_site(from, site);
    *site = upd_current_site();
    if (site->empty()) {
        out_msg_class = OUT_ERROR;
        out_print_text("address of the update server is not set\n");
        return RC_SYNTAX;
    }
    return 0;
}

int upd_status_report(bool viewer, bool query)
{
    upd_run u;
    u.viewer = viewer;
    return status_report(u, query);
}

// Both callers here contact the site first, so the available levels belong to that site. Stored
// results are replaced only for the Results window; a query in a Viewer leaves r() as it was.
int upd_query_report(bool viewer, bool with_class)
{
    upd_run u;
    u.viewer = viewer;
    const levels l = installed_levels();
    const std::string avbl_ado = upd_available_ado();
    const std::string avbl_docs = upd_available_docs();
    const std::string avbl_util = upd_available_utilities(NET_PLATFORM_CLASS);
    const std::string avbl_exe = upd_available_exe(NET_PLATFORM_CLASS);
    if (!u.viewer) {
        res_clear_r_all();
        set_installed_results(l, with_class);
        res_set_r_scalar(day_or_missing(avbl_exe), "avbl_exe", RES_VISIBLE);
        res_set_r_scalar(day_or_missing(avbl_ado), "avbl_ado", RES_VISIBLE);
        res_set_r_scalar(day_or_missing(avbl_util), "avbl_utilities", RES_VISIBLE);
        res_set_r_scalar(day_or_missing(avbl_docs), "avbl_docs", RES_VISIBLE);
    }
    // Recorded before the report, which reads this date back as the last check. In the other order
    // the report would show the previous check, or "not checked" the first time.
    upd_pref_set("update_query_date", upd_today());
    int rc = status_report(u, true);
    // An error of the report comes first; otherwise a pending Break becomes the return code.
    return rc ? rc : g_break.pending;
}

namespace {

// Shows what is already recorded, without asking the site. Options are checked before r() is
// cleared or anything is printed.
int update_status(const upd_run& u)
{
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    const bool with_class = parse_opt_flag(&g_tok, &g_parse, "class", 1, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    if (!u.viewer) {
        res_clear_r_all();
        set_installed_results(installed_levels(), with_class);
    }
    title_frame(u, "update");
    rc = status_report(u, false);
    // Closes the frame even when the report ended with 2100.
    if (u.viewer) rule();
    return rc;
}

int update_query(const upd_run& u)
{
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    const bool with_class = parse_opt_flag(&g_tok, &g_parse, "class", 1, 0) == 1;
    char from[TOK_ARG_BYTES] = "";
    parse_opt_text_short(4, "from", &g_tok, &g_parse, from, sizeof from);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    std::string site;
    if ((rc = upd_site_option(from, &site)) != 0) return rc;
    title_frame(u, "update query");
    // The title is already out here, so a failed contact leaves the frame's heading without its
    // closing rule; the return code tells the caller.
    if ((rc = contact_update_site(site, false)) != 0) return rc;
    rc = upd_query_report(u.viewer, with_class);
    if (u.viewer) rule();
    return rc;
}

// The site word of update from: up to a blank or a delimiter.
int update_from(const upd_run& u)
{
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    const char* start = p;
    while (*p && !strchr(" \"'`;,<>()=[]{}|", *p)) p++;
    std::string word(start, p);
    while (*p == ' ') p++;
    // Nothing but blanks may follow the site. In "from mysite, class" the word ends at the comma,
    // which is still there after the blanks are skipped, so the command is a syntax error.
    if (word.empty() || *p) return rc_message(RC_SYNTAX);
    std::string site;
    int rc = upd_resolve_site(word, &site);
    if (rc) return rc;
    // Contacted before the title is shown, so a site that fails leaves no frame.
    if ((rc = contact_update_site(site, false)) != 0) return rc;
    title_frame(u, "update from " + site);
    rc = upd_query_report(u.viewer, false);
    if (u.viewer) rule();
    return rc;
}

// Returns 0, so a do-file that still uses the old form goes on running, although nothing is
// updated.
int deprecated(const char* word)
{
    out_msg_class = OUT_TEXT;
    out_newline();
    out_qmrkf("{reset}{hi:update %s} has been deprecated. Use {hi:update all} instead.\n", word);
    out_newline();
    return 0;
}

// The subcommand ends at a blank or comma, and the token position is left there for the handler:
// "query, class" gives "query" with the options still to be parsed. An empty word, as in "update,
// class", is the status report.
int update_dispatch(const upd_run& u)
{
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    const char* start = p;
    while (*p && *p != ' ' && *p != ',') p++;
    const std::string sub(start, p);
    g_tok.pos = p;
    const size_t n = sub.size();
    if (sub.empty()) return update_status(u);
    // Accepts each abbreviation from "q" to "query": "qu" compares two letters and matches, while
    // "quit" differs at the third.
    if (n >= 1 && n <= 5 && strncmp("query", sub.c_str(), n) == 0) return update_query(u);
    if (sub == "from") return update_from(u);
    if (sub == "all") return upd_all(u.viewer);
    // The single-component forms work only under the update override.
    if (sub == "ado" || sub == "utilities" || sub == "executable")
        return g_set.regress ? upd_single_component(sub) : deprecated(sub.c_str());
    // From "doc" up to all 13 letters, and only under the override; otherwise control falls
    // through to the syntax error at the end.
    if (n >= 3 && n <= 13 && strncmp("documentation", sub.c_str(), n) == 0 && g_set.regress)
        return upd_single_component("documentation");
    if (sub == "swap") {
        out_msg_class = OUT_TEXT;
        out_newline();
        out_print_qmrk("{reset}{hi:update swap} has been deprecated because the operation is no longer necessary.\n");
        out_newline();
        return 0;
    }
    // update documentation without the override is refused as well.
    return u.viewer ? RC_SYNTAX : rc_message(RC_SYNTAX);
}

}  // namespace

int net_cmd_update(int arg)
{
    (void)arg;
    // The counter marks where this command's temporary files begin; those numbered from here on
    // are erased after the dispatch, whether it succeeded or not.
    const int32_t first_temp = g_tempname.file_counter;
    output_context* ctx = out_current_ctx;
    const uint8_t more = ctx ? ctx->more_on : 0;
    // The pause between screens is off while the command runs. The pointer is kept so that the
    // setting goes back to the same context, and a null context is left alone.
    if (ctx) ctx->more_on = 0;
    upd_run u;
    int rc = update_dispatch(u);
    if (ctx) ctx->more_on = more;
    file_erase_tempfiles(first_temp);
    if (out_current_ctx && out_msg_class >= out_threshold) {
        out_ensure_qmrk();
        out_flush_if_visible();
    }
    return rc;
}

// Runs the text after "update" from a Viewer link through the same dispatch as the command. The
// text is cut to 503 characters, and the return code is both shown in the Viewer and returned.
int upd_viewer_request(const char* request)
{
    const int32_t first_temp = g_tempname.file_counter;
    std::string text = std::string(request).substr(0, UPD_REQUEST_MAX);
    tok_state saved;
    // The handlers parse from the global token state, which may belong to a command in progress.
    // It is saved, pointed at the request and restored after the dispatch, while the local text
    // still exists.
    tok_save(&g_tok, &saved);
    tok_begin(&g_tok, text.c_str());
    uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_TEXT;
    upd_run u;
    u.viewer = true;
    int rc = update_dispatch(u);
    tok_restore(&g_tok, &saved);
    file_erase_tempfiles(first_temp);
    // Set again because a handler may have left another class, as upd_site_option does with
    // OUT_ERROR.
    out_msg_class = OUT_TEXT;
    // A failure appears as "r(2100);", for example, followed by a rule. The link back is printed
    // in either case, so the reader can always leave the page.
    if (rc) {
        out_newline();
        out_printf("r(%d);\n", rc);
        rule();
    }
    out_print_qmrk("({back:click here to return to the previous screen})\n");
    out_msg_class = saved_class;
    return rc;
}
