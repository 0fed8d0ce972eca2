// The net command: its subcommands read their words here and call the site
// and package engines.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "net/commands.h"
#include "net/http/http_client.h"
#include "net/packages/install.h"
#include "net/packages/package.h"
#include "net/packages/search.h"
#include "net/viewer/news.h"
#include "net/packages/site.h"
#include "platform/fs.h"

namespace {

// The words left on the line (double quotes keep a word whole).
std::vector<std::string> rest_words()
{
    std::vector<std::string> words;
    char w[TOK_ARG_BYTES];
    while (true) {
        // The scan uses its own pointer, so g_tok itself is not moved by the test. A comma ends
        // the list and stays unread, which lets the callers hand g_tok.pos straight to
        // parse_options_only.
        const char* p = g_tok.pos;
        while (*p == ' ') p++;
        if (!*p || *p == ',') break;
        if (tok_next_arg(&g_tok, w) != 0) break;
        // Quotes are stripped at either end on their own: "two words" in quotes gives two words,
        // and abc followed by a lone closing quote gives abc. The test for an empty word guards
        // back(), which must not be called on an empty string.
        words.push_back(w[0] == '"' ? std::string(w + 1) : std::string(w));
        if (!words.back().empty() && words.back().back() == '"') words.back().pop_back();
    }
    return words;
}

// Prints its own text instead of going through rc_message, so callers return its result as it
// stands.
int no_site()
{
    out_msg_class = OUT_ERROR;
    out_print_text("from not yet set\n");
    return RC_SYNTAX;
}

// The current site, or the default download site when none is current.
bool current_site(std::string* site)
{
    if (!g_net.site.empty()) {
        *site = g_net.site;
        return true;
    }
    return path_site_address("download", site);
}

// Replaces the current site only after the name passes net_check_site_name. The commands that move
// to a site load it with true as the second argument; those that only need its index before going
// on pass false.
int net_from(const std::vector<std::string>& w)
{
    if (w.size() != 1) return rc_message(RC_SYNTAX);
    std::string site;
    int rc = net_check_site_name(w[0].c_str(), &site);
    if (rc) return rc;
    return net_load_site(site, true);
}

// The word is resolved against the current site first, and the result is checked like a name typed
// after from. An error in either step returns before anything is loaded.
int net_cd(const std::vector<std::string>& w)
{
    if (w.size() != 1) return rc_message(RC_SYNTAX);
    std::string cur;
    if (!current_site(&cur)) return no_site();
    std::string target;
    int rc = net_cd_target(cur, w[0], &target);
    if (rc) return rc;
    if (w[0] == ".") g_net.loaded = false;  // "." loads the current site again
    std::string site;
    rc = net_check_site_name(target.c_str(), &site);
    if (rc) return rc;
    return net_load_site(site, true);
}

// Loads the current site first, because the search runs over g_net.index and that must hold this
// site's entries. The link's location is then checked and loaded as a site of its own.
int net_link(const std::vector<std::string>& w)
{
    if (w.size() != 1) return rc_message(RC_SYNTAX);
    std::string cur;
    if (!current_site(&cur)) return no_site();
    int rc = net_load_site(cur, false);
    if (rc) return rc;
    for (const site_entry& e : g_net.index.entries) {
        // Only entries of kind 2 can match; the name is compared without regard to case, and the
        // first match wins.
        if (e.kind != 2 || strcasecmp(e.name.c_str(), w[0].c_str()) != 0) continue;
        // The path is copied because it may be joined to the site below, and the index entry
        // itself must stay unchanged.
        std::string loc = e.path;
        // For an empty path loc[0] is the null character, so it counts as relative and is joined
        // to the site. A path sub on site S becomes S/sub.
        bool absolute = loc[0] == '/' || loc[0] == '\\' || path_is_url(loc.c_str());
        if (!absolute) loc = net_join(g_net.site, loc);
        std::string site;
        rc = net_check_site_name(loc.c_str(), &site);
        if (rc) return rc;
        return net_load_site(site, true);
    }
    return rc_not_found(w[0].c_str());
}

// net oj VOLUME-NUMBER [package] and net otb NUMBER [package].
int net_journal(bool bulletin, bool viewer, const std::vector<std::string>& w)
{
    if (w.empty() || w.size() > 2) return rc_message(RC_SYNTAX);
    std::string word = w[0];
    // Lower case lets OJ5-2 and oj5-2 pass the same prefix test.
    for (char& c : word) c = (char)tolower((unsigned char)c);
    char dir[64];
    int a = 0, b = 0, used = 0;
    if (!bulletin) {
        const char* p = word.compare(0, 2, "oj") == 0 ? word.c_str() + 2 : word.c_str();
        // Both numbers must convert and %n must land on the end of the word, so 5-2x is refused.
        // The digit test is needed because %d alone would also take a leading sign or blank. An
        // empty word fails too, since sscanf then converts nothing.
        if (sscanf(p, "%d-%d%n", &a, &b, &used) != 2 || p[used] || !isdigit((unsigned char)p[0]))
            return rc_message(RC_SYNTAX);
        // The directory is built from the numbers, not from the typed word: 5-2, oj5-2 and 05-2
        // all give oj5-2.
        snprintf(dir, sizeof dir, "oj%d-%d", a, b);
    } else {
        const char* p = word.compare(0, 3, "otb") == 0 ? word.c_str() + 3 : word.c_str();
        // One dash may stand before the number, so otb7, otb-7 and 7 all lead to otb7.
        if (*p == '-') p++;
        if (sscanf(p, "%d%n", &a, &used) != 1 || p[used] || !isdigit((unsigned char)p[0]))
            return rc_message(RC_SYNTAX);
        snprintf(dir, sizeof dir, "otb%d", a);
    }
    char buf[TOK_ARG_BYTES];
    std::string base;
    // A non-empty global macro takes precedence over the built-in address; path_site_address is
    // asked only when the macro is missing or empty.
    const char* global = macro_get(bulletin ? "S_OTB" : "S_OJ", buf);
    if (global && *global) base = global;
    else if (!path_site_address(bulletin ? "bulletin" : "journal", &base)) {
        out_msg_class = OUT_ERROR;
        out_printf("address of the %s is not set\n", bulletin ? "bulletin site" : "journal site");
        return RC_SYNTAX;
    }
    std::string site;
    int rc = net_check_site_name(net_join(base, dir).c_str(), &site);
    if (rc) return rc;
    // Without a package word the command ends by loading the issue's directory; with one, the site
    // is loaded only as the place to read the package from.
    if (w.size() == 1) return net_load_site(site, true);
    // Dots become underscores before net_package_name sees the word, since it would take the part
    // after a dot for an extension and add no .pkg. So ab12.1 becomes ab12_1 and then ab12_1.pkg.
    std::string pkg_word = w[1].substr(0, PKG_NAME_MAX);
    for (char& c : pkg_word)
        if (c == '.') c = '_';
    rc = net_load_site(site, false);
    if (rc) return rc;
    std::string name, other_site;
    rc = net_package_name(pkg_word.c_str(), &name, &other_site);
    if (rc) return rc;
    net_package pkg;
    rc = net_read_package(&pkg, g_net.site, name);
    return rc ? rc : net_show_package(&pkg, 1 | 4, viewer);
}

int net_describe(bool viewer, const std::vector<std::string>& w)
{
    if (w.size() != 1) return rc_message(RC_SYNTAX);
    // The package word was taken off g_tok while the argument w was built, so g_tok.pos already
    // stands at the options here.
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    char from[TOK_ARG_BYTES] = "";
    parse_opt_text_short(2, "from", &g_tok, &g_parse, from, sizeof from);
    // Has to follow the reading of every option this command knows, because whatever is still
    // unclaimed at this point is refused.
    rc = parse_opts_unused(&g_tok, &g_parse);
    if (rc) return rc;
    std::string name, site;
    rc = net_package_name(w[0].c_str(), &name, &site);
    if (rc) return rc;
    // A site inside the package word wins over from(), and from() wins over the current site.
    // Unlike net install, describe accepts from() beside a full name and leaves it without effect.
    if (site.empty() && from[0]) {
        rc = net_check_site_name(from, &site);
        if (rc) return rc;
    }
    if (site.empty() && !current_site(&site)) return no_site();
    rc = net_load_site(site, false);
    if (rc) return rc;
    net_package pkg;
    rc = net_read_package(&pkg, g_net.site, name);
    return rc ? rc : net_show_package(&pkg, 1 | 4, viewer);
}

// net install and net get: name [, all replace force from(site)].
int net_install_cmd(bool get, bool viewer, const std::vector<std::string>& w)
{
    if (w.size() != 1) return rc_message(RC_SYNTAX);
    std::string name, site;
    int rc = net_package_name(w[0].c_str(), &name, &site);
    if (rc) return rc;
    if ((rc = parse_options_only(&g_parse, &g_tok, g_tok.pos)) != 0) return rc;
    net_install_opts o;
    o.get = get;
    o.viewer = viewer;
    o.all = parse_opt_flag(&g_tok, &g_parse, "all", 3, 0) == 1;
    o.replace = parse_opt_flag(&g_tok, &g_parse, "replace", 7, 0) == 1;
    o.force = parse_opt_flag(&g_tok, &g_parse, "force", 5, 0) == 1;
    char from[TOK_ARG_BYTES] = "";
    // from() belongs to a relative name only; with a full one it is unknown.
    if (site.empty()) parse_opt_text_short(2, "from", &g_tok, &g_parse, from, sizeof from);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    // force makes existing files count as different, and only replace lets different files be
    // overwritten, so force has to switch replace on.
    if (o.force) o.replace = true;
    // A site typed by the user, in from() or inside the package word, goes through
    // net_check_site_name. The check and the option parsing both come before net_install, so an
    // error in them ends the command with no file placed.
    if (site.empty() && from[0]) {
        if ((rc = net_check_site_name(from, &site)) != 0) return rc;
    } else if (!site.empty()) {
        std::string checked;
        if ((rc = net_check_site_name(site.c_str(), &checked)) != 0) return rc;
        site = checked;
    }
    if (site.empty() && !current_site(&site)) return no_site();
    return net_install(site, name, o);
}

// The words before the comma, separated by blanks; g_tok is left at the comma.
std::vector<std::string> blank_words()
{
    // Unlike rest_words, quotes have no meaning here: a quoted pair of words comes back as two
    // words that keep their quote characters.
    std::vector<std::string> words;
    const char* p = g_tok.pos;
    while (*p && *p != ',') {
        while (*p == ' ') p++;
        if (!*p || *p == ',') break;
        const char* start = p;
        while (*p && *p != ' ' && *p != ',') p++;
        words.emplace_back(start, p);
    }
    // Moving g_tok to the comma, or to the end of the line, is what lets the caller parse the
    // options next.
    g_tok.pos = p;
    return words;
}

// net search keywords [, options].
int net_search_cmd()
{
    std::vector<std::string> words = blank_words();
    int rc = parse_options_only(&g_parse, &g_tok, g_tok.pos);
    if (rc) return rc;
    const bool errnone = parse_opt_flag(&g_tok, &g_parse, "errnone", 7, 0) == 1;
    const bool everywhere = parse_opt_flag(&g_tok, &g_parse, "everywhere", 1, 0) == 1;
    const bool filenames = parse_opt_flag(&g_tok, &g_parse, "filenames", 1, 0) == 1;
    const bool any = parse_opt_flag(&g_tok, &g_parse, "or", 2, 0) == 1;
    const bool pkg = parse_opt_flag(&g_tok, &g_parse, "pkg", 3, 0) == 1;
    const bool otb = parse_opt_flag(&g_tok, &g_parse, "otb", 3, 1) == 1;
    const bool oj = parse_opt_flag(&g_tok, &g_parse, "oj", 2, 1) == 1;
    const bool tocpkg = parse_opt_flag(&g_tok, &g_parse, "tocpkg", 6, 0) == 1;
    const bool toc = parse_opt_flag(&g_tok, &g_parse, "toc", 3, 0) == 1;
    const bool window = parse_opt_flag(&g_tok, &g_parse, "window", 6, 0) == 1;
    char engine[NSEARCH_ENGINE_MAX + 1] = "";
    parse_opt_text_short(3, "engine", &g_tok, &g_parse, engine, sizeof engine);
    if ((rc = parse_opts_unused(&g_tok, &g_parse)) != 0) return rc;
    // Prints the text as an error and yields RC_SYNTAX, so each conflict below can be refused in
    // one return.
    auto refuse = [](const char* text) {
        out_msg_class = OUT_ERROR;
        out_print_text(text);
        return RC_SYNTAX;
    };
    // Adding the three flags as integers catches any pair as well as all three. Past this test at
    // most one of them is set, so their order in the choice of code[0] does not matter.
    if ((int)tocpkg + (int)toc + (int)pkg > 1) return refuse("options tocpkg, toc, and pkg are mutually exclusive\n");
    if (everywhere && filenames) return refuse("options everywhere and filenames are mutually exclusive\n");
    if (filenames && (tocpkg || toc)) return refuse("option filenames may not be combined with tocpkg or toc\n");
    char code[4];
    // filenames is tested first and decides the first two letters even beside pkg. With both oj
    // and otb on, no other option gives bds, toc gives tds and filenames gives ffs; switching off
    // oj or otb turns the last letter into n.
    code[0] = filenames ? 'f' : toc ? 't' : pkg ? 'p' : 'b';
    code[1] = filenames ? 'f' : 'd';
    code[2] = oj && otb ? 's' : 'n';
    code[3] = '\0';
    return net_search_query(engine, words, code, any, window, errnone);
}

int net_query()
{
    // The listing is printed as ordinary text whatever class was in force; the old class is put
    // back before returning.
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    // Before the first load the current site is the download site.
    std::string site;
    // The result is ignored on purpose of display: with no site known the line just shows an empty
    // value, and the two directories are still listed.
    current_site(&site);
    out_qmrkf("from    {hilite:%s}\n", site.c_str());
    out_qmrkf("ado     {hilite:%s}\n", net_ado_dir().c_str());
    if (g_net.other_dir.empty()) out_print_text("other   (current directory)\n");
    else out_qmrkf("other   {hilite:%s}\n", g_net.other_dir.c_str());
    out_msg_class = saved;
    return 0;
}

int net_set(const std::vector<std::string>& w)
{
    if (w.empty() || w.size() > 2 || (w[0] != "ado" && w[0] != "other")) return rc_message(RC_SYNTAX);
    // target refers to the setting itself, so it is assigned only after the directory has passed
    // all checks; a refused directory leaves the old setting in place.
    std::string& target = w[0] == "ado" ? g_net.ado_dir : g_net.other_dir;
    // Without a directory the setting goes back to empty, which for other means the current
    // directory.
    if (w.size() == 1) {
        target.clear();
        return 0;
    }
    std::string dir = w[1];
    if (dir.empty() || dir.size() > SITE_NAME_MAX) return rc_message(RC_SYNTAX);
    if (const char* sys = path_sysdir_get(dir.c_str())) dir = sys;
    // A directory that does not exist yet is created.
    if (!path_is_url(dir.c_str()) && !plat_is_dir(dir.c_str())) file_mkdir_all(dir.c_str(), 0);
    // The result of creating the directory is not looked at above; this test decides whether it
    // can be used, and its code is what the user gets.
    int rc = path_dir_writable(dir.c_str(), 1);
    if (rc) return rc;
    target = dir;
    return 0;
}


// Runs the subcommand on g_tok. Without permission get and install only
// describe. An unknown subcommand is reported in the Results, not in the
// Viewer. After a successful cd or link, *note (when given) receives the new
// "from" note.
int net_dispatch(bool permission, bool viewer, std::string* note)
{
    char word[TOK_ARG_BYTES] = "";
    const char* p = g_tok.pos;
    while (*p == ' ') p++;
    std::string sub;
    if (*p && *p != ',') {
        tok_next_arg(&g_tok, word);
        sub = word;
    }
    const size_t n = sub.size();
    // Accepts any leading part of the full word of at least min letters, case included. With
    // describe and 1, both d and desc match; with install and 3, ins matches, but in is too short
    // and installs too long.
    auto abbrev = [&](const char* full, size_t min) { return n >= min && strncmp(full, sub.c_str(), n) == 0 && n <= strlen(full); };
    int rc;
    if (sub.empty()) {
        std::string site;
        if (!current_site(&site)) return no_site();
        std::string checked;
        rc = net_check_site_name(site.c_str(), &checked);
        if (!rc) rc = net_load_site(checked, true);
    } else if (sub == "cd") {
        rc = net_cd(rest_words());
    } else if (abbrev("describe", 1)) {
        rc = net_describe(viewer, rest_words());
    } else if (sub == "otb" || sub == "OTB") {
        rc = net_journal(true, viewer, rest_words());
    } else if (sub == "oj" || sub == "OJ") {
        rc = net_journal(false, viewer, rest_words());
    } else if (sub == "from") {
        rc = net_from(rest_words());
    } else if (abbrev("get", 3) || abbrev("install", 3)) {
        // Only the chosen side of the conditional is evaluated, so rest_words reads the line once.
        // Without permission the same words go to net_describe and nothing is installed.
        rc = permission ? net_install_cmd(abbrev("get", 3), viewer, rest_words()) : net_describe(viewer, rest_words());
    } else if (sub == "uninstall") {
        // The rest of the line is handed over as raw text with the subcommand put back in front;
        // it is not split into words here.
        rc = ado_run_request(("uninstall " + std::string(g_tok.pos)).c_str(), 3, permission, viewer);
    } else if (sub == "link") {
        rc = net_link(rest_words());
    } else if (abbrev("query", 1)) {
        rc = net_query();
    } else if (sub == "set") {
        rc = net_set(rest_words());
    } else if (sub == "clear") {
        http_forget_host();
        rc = 0;
    } else if (sub == "news") {
        rc = news_show(viewer);
    } else if (abbrev("search", 3)) {
        rc = net_search_cmd();
    } else {
        rc = viewer ? RC_SYNTAX : rc_message(RC_SYNTAX);
    }
    if (!rc && note && (sub == "cd" || sub == "link")) *note = net_from_note();
    return rc;
}

}  // namespace

int net_cmd_net(int arg)
{
    (void)arg;
    int rc = net_dispatch(true, false, nullptr);
    if (out_current_ctx && out_msg_class >= out_threshold) out_print_qmrk("{qmrk}\n");
    return rc;
}

int net_viewer_request(const char* request, int permission, std::string* note)
{
    // The request is parsed on the shared g_tok, so the state of any command line being read is
    // saved first and restored right after the dispatch. Everything below works from request, not
    // from g_tok.
    tok_state saved;
    tok_save(&g_tok, &saved);
    tok_begin(&g_tok, request);
    uint8_t saved_class = out_msg_class;
    out_msg_class = OUT_TEXT;
    int rc = net_dispatch(permission != 0, true, note);
    tok_restore(&g_tok, &saved);
    // The code is not returned to the caller; it appears only as a link in the output, for example
    // r(601) pointing to search r(601).
    if (rc) {
        out_msg_class = OUT_TEXT;
        out_newline();
        out_qmrkf("{search r(%d):r(%d);}\n", rc, rc);
        out_print_qmrk("{.-}\n");
    }
    const char* p = request;
    while (*p == ' ') p++;
    // Only the first four characters after blanks are compared; a request beginning with news gets
    // no link back.
    if (strncmp(p, "news", 4) != 0) out_print_qmrk("({back:click here to return to the previous screen})\n");
    out_msg_class = saved_class;
    // Must run before the return line reads g_net.remembered_index, so that the result belongs to
    // the site this request ended on.
    net_remember_site();
    return g_net.remembered_index + 2;
}
