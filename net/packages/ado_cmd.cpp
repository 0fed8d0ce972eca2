// The ado command: ado dir, ado describe and ado uninstall over the tracking
// file of an ado directory.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "net/commands.h"
#include "net/packages/site.h"
#include "net/packages/tracking.h"

namespace {

// In ado_dispatch the value 0 stands for a word that is none of these.
enum { ADO_DIR = 1, ADO_DESCRIBE = 2, ADO_UNINSTALL = 3 };

void rule()
{
    out_print_qmrk("{.-}\n");
}

void viewer_heading(const char* text)
{
    rule();
    out_qmrkf("{hilite:%s}\n", text);
    rule();
}

// The criteria words up to the comma: blanks separate them, double quotes
// keep a word whole, and g_tok is left at the comma.
std::vector<std::string> criteria_words()
{
    // Quotes are dropped from the words. A closing quote ends its word even with no blank after
    // it, so "a b"c gives two words, a b and c, and "" gives an empty one.
    std::vector<std::string> words;
    const char* p = g_tok.pos;
    while (*p && *p != ',') {
        while (*p == ' ') p++;
        // Blanks before the comma or the end would otherwise add an empty word to the list.
        if (!*p || *p == ',') break;
        std::string w;
        if (*p == '"') {
            const char* end = strchr(p + 1, '"');
            // Without a closing quote the word takes the rest of the text, commas and options
            // included.
            if (!end) end = p + strlen(p);
            w.assign(p + 1, end);
            p = *end ? end + 1 : end;
        } else {
            while (*p && *p != ' ' && *p != ',') w += *p++;
        }
        words.push_back(w);
    }
    // The callers start the option parser at this position, so they must collect the words first.
    g_tok.pos = p;
    return words;
}

// The directory of from(), or the ado directory: 0 or 198.
int read_directory(const char* from, std::string* dir)
{
    if (!from[0]) {
        *dir = net_ado_dir();
        return 0;
    }
    if (strlen(from) > SITE_NAME_MAX) return rc_message(RC_SYNTAX);
    // The name is tried as a system directory first; only when that gives nothing is it taken as a
    // path.
    const char* sys = path_sysdir_get(from);
    *dir = sys ? sys : from;
    return 0;
}

int ado_list(int which, bool viewer)
{
    std::vector<std::string> words = criteria_words();
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    char find[TOK_ARG_BYTES] = "", from[TOK_ARG_BYTES] = "";
    parse_opt_text_short(1, "find", &g_tok, &g_parse, find, TRACK_FIND_MAX + 1);
    parse_opt_text_short(2, "from", &g_tok, &g_parse, from, sizeof from);
    // Comes after every option has been asked for, since what is still unclaimed here counts as an
    // error.
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    track_criteria c;
    if ((rc = net_track_criteria(words, &c)) != 0) return rc;
    std::string dir;
    if ((rc = read_directory(from, &dir)) != 0) return rc;
    const bool describe = which == ADO_DESCRIBE;
    // A describe gets no heading here; its heading below is printed only when nothing matched.
    if (viewer && !describe) viewer_heading("directory of installed user-written packages");
    if (viewer && find[0]) out_qmrkf("all packages containing \"%s\":\n", find);
    int shown = 0;
    rc = net_track_list(c, dir, find, describe, viewer, &shown);
    if (rc) return rc;
    // Outside the viewer an empty result adds no text here, and the return code is still 0.
    if (shown == 0 && viewer) {
        if (describe) {
            viewer_heading("describe installed package(s)");
            if (c.kind == 3) {
                // The last four characters are cut, so abc.pkg is shown as abc; a name of four
                // characters or fewer is shown whole.
                std::string name = c.name.size() > 4 ? c.name.substr(0, c.name.size() - 4) : c.name;
                out_qmrkf("the package {hilite:%s} is not or is no longer installed\n", name.c_str());
            } else if (c.kind == 0) {
                out_print_text("(none)\n");
            } else {
                out_print_text("this page previously contained a description of a package that\n");
                out_print_text("you recently uninstalled\n");
            }
        } else {
            out_newline();
            out_print_text("(none)\n");
        }
        rule();
    } else if (viewer && !describe) {
        rule();
    }
    return 0;
}

int ado_uninstall(bool viewer)
{
    if (viewer) viewer_heading("uninstall package");
    std::vector<std::string> words = criteria_words();
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    char from[TOK_ARG_BYTES] = "";
    parse_opt_text_short(2, "from", &g_tok, &g_parse, from, sizeof from);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    // Uninstall needs at least one criterion, while ado_list passes an empty list on.
    if (words.empty()) return rc_message(RC_SYNTAX);
    track_criteria c;
    if ((rc = net_track_criteria(words, &c)) != 0) return rc;
    std::string dir;
    if ((rc = read_directory(from, &dir)) != 0) return rc;
    net_package pkg;
    if ((rc = net_track_find_one(c, &pkg, dir)) != 0) return rc;
    uint8_t saved = out_msg_class;
    // The package is shown before it is removed, and a failure here leaves it installed.
    if ((rc = net_show_package(&pkg, 1 | 2 | 8, viewer)) != 0) return rc;
    if ((rc = net_track_remove(pkg, dir)) != 0) return rc;
    out_msg_class = OUT_TEXT;
    out_newline();
    out_print_text("(package uninstalled)\n");
    if (viewer) rule();
    out_msg_class = saved;
    return 0;
}

// Runs the ado request on g_tok. kind: 1 dir and describe, 2 uninstall, 3
// both; without permission uninstall lists instead.
int ado_dispatch(int kind, bool permission, bool viewer)
{
    // A local pointer looks ahead, so with no subcommand word g_tok stays where it was and the
    // criteria or options are read from there.
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    std::string sub;
    if (*p && *p != ',') {
        const char* start = p;
        while (*p && *p != ' ' && *p != ',') p++;
        sub.assign(start, p);
        g_tok.pos = p;
    }
    int which = 0;
    // dir and uninstall must be spelled in full, but any beginning of describe will do: "d"
    // describes, while "di" matches nothing and which stays 0.
    if (sub.empty() || sub == "dir") which = ADO_DIR;
    else if (strncmp("describe", sub.c_str(), sub.size()) == 0 && sub.size() <= 8) which = ADO_DESCRIBE;
    else if (sub == "uninstall") which = ADO_UNINSTALL;
    // The criteria and options after the word stay in g_tok, so the listing uses them. With kind 2
    // alone the fallback to a listing is then refused by the next check.
    if (which == ADO_UNINSTALL && !(permission && (kind & 2))) which = ADO_DIR;
    // In viewer mode only the code is returned; ado_viewer_request prints it as a link.
    if (which == 0 || (which != ADO_UNINSTALL && !(kind & 1))) return viewer ? RC_SYNTAX : rc_message(RC_SYNTAX);
    return which == ADO_UNINSTALL ? ado_uninstall(viewer) : ado_list(which, viewer);
}

}  // namespace

int net_cmd_ado(int arg)
{
    (void)arg;
    return ado_dispatch(3, true, false);
}

int ado_run_request(const char* request, int kind, bool permission, bool viewer)
{
    // The tokenizer state is shared, so it is saved around the request and the command being
    // parsed can go on afterwards.
    tok_state saved;
    tok_save(&g_tok, &saved);
    // This copy has to live until tok_restore, as g_tok reads from it during the whole request.
    std::string text = request;
    tok_begin(&g_tok, text.c_str());
    int rc = ado_dispatch(kind, permission, viewer);
    tok_restore(&g_tok, &saved);
    return rc;
}

int ado_viewer_request(const char* request, int kind, int permission)
{
    tok_state saved;
    tok_save(&g_tok, &saved);
    tok_begin(&g_tok, request);
    uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_TEXT;
    int rc = ado_dispatch(kind, permission != 0, true);
    tok_restore(&g_tok, &saved);
    // The request may have left another message class behind, such as the error class, and the
    // closing lines are plain text.
    out_msg_class = OUT_TEXT;
    if (rc) {
        out_newline();
        out_qmrkf("{search r(%d):r(%d);}\n", rc, rc);
        rule();
    }
    // The link back is printed after success and failure alike.
    out_print_qmrk("({back:click here to return to the previous screen})\n");
    out_msg_class = saved_class;
    return rc;
}
