// Download sites: checking names, reading "orvex.toc", and the site display.
#include "net/packages/site.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "net/packages/package.h"

// The index belongs to g_net.site only while loaded is true; net_select_site changes the site and
// leaves the old index in place with loaded cleared.
net_state g_net;

void net_reset()
{
    g_net = net_state{};
}

// Quotes are taken off first, then a directory codeword is replaced, then the form is tested.
// *site is written on success alone, so a caller's value survives a refusal.
int net_check_site_name(const char* word, std::string* site)
{
    std::string w = word[0] == '"' ? word + 1 : word;
    if (!w.empty() && w.back() == '"') w.pop_back();
    if (w.empty() || w.size() > SITE_NAME_MAX) return rc_message(198);
    // Has to come before the absolute-path test, which a codeword such as PLUS would fail.
    if (const char* dir = path_sysdir_get(w.c_str())) w = dir;
    if (!path_is_url(w.c_str()) && w[0] != '/') {
        out_msg_class = OUT_ERROR;
        out_print_text((w + " is not an absolute path or a URL\n").c_str());
        return 198;
    }
    while (w.size() > 1 && w.back() == '/') w.pop_back();
    *site = w;
    return 0;
}

// Strips blanks but not tabs; lines from net_text_lines have had their tabs turned into blanks
// already.
static std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The first word of a text (double quotes group it) and the trimmed rest.
static void first_word(const std::string& text, std::string* word, std::string* rest)
{
    // For example, "my pkg" in quotes followed by A title gives the word my pkg and the rest A
    // title. The text is read again after *word is written, so the two must not be the same
    // string.
    size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) {
        word->clear();
        rest->clear();
        return;
    }
    size_t end;
    if (text[i] == '"') {
        end = text.find('"', i + 1);
        // An unclosed quote takes everything up to the end of the text, and the rest is then
        // empty.
        if (end == std::string::npos) end = text.size();
        *word = text.substr(i + 1, end - i - 1);
        end = end < text.size() ? end + 1 : end;
    } else {
        end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        *word = text.substr(i, end - i);
    }
    *rest = trim(text.substr(end));
}

// Each text is charged its length plus one, and a refused text is charged nothing. With 49990
// bytes used, a text of 8 still fits (49999), one of 9 does not.
static bool pool_take(site_index* index, const std::string& text)
{
    if (index->pool_used + (int)text.size() + 1 > SITE_POOL_BYTES) return false;
    index->pool_used += (int)text.size() + 1;
    return true;
}

// An index line is one letter, a blank and a text. Texts that exceed the limits are dropped
// without a message; a format version above 3 is the one error.
int net_parse_index(const std::vector<std::string>& lines, site_index* index)
{
    *index = site_index{};
    for (const std::string& line : lines) {
        // The line must be exactly OFF. Reading stops there with 0, so the caller has to look at
        // index->off itself.
        if (line == "OFF") {
            index->off = true;
            return 0;
        }
        // Passes over empty lines and lines whose second character is not a blank. A lone "d" gets
        // through and adds an empty description line.
        if (line.empty() || (line.size() > 1 && line[1] != ' ')) {
            if (line != "d") continue;
        }
        std::string rest = line.size() > 2 ? line.substr(2) : "";
        std::string word, text;
        switch (line[0]) {
        case 'v': {
            // Text that is no number reads as 0 and leaves the version at 1.
            int v = atoi(trim(rest).c_str());
            if (v > 3) {
                out_msg_class = OUT_ERROR;
                out_printf("your version of Orvex does not understand version %d orvex.toc files;\n", v);
                out_print_qmrk("you should update your copy of Orvex -- see help {help update}\n");
                return 610;
            }
            if (v >= 1) index->version = v;
            break;
        }
        case 'd': {
            std::string d = trim(rest);
            // The count is tested first, so a line beyond the limit does not use up pool room.
            if ((int)index->desc.size() < SITE_DESC_MAX && pool_take(index, d)) index->desc.push_back(d);
            break;
        }
        case 't':
        case 'p':
        case 'l': {
            // Once the list is full, a t or p line ends the reading, whereas an l line is skipped
            // and reading goes on.
            if ((int)index->entries.size() >= SITE_ENTRIES_MAX) {
                if (line[0] != 'l') return 0;
                break;
            }
            first_word(rest, &word, &text);
            site_entry e{line[0] == 't' ? 0 : line[0] == 'p' ? 1 : 2, word, "", text};
            // A place has one more word than the others: "l stats /pub/stats Tables" gives the
            // name stats, the path /pub/stats and the description Tables.
            if (e.kind == 2) first_word(text, &e.path, &e.desc);
            // An entry is kept whole or not at all; a shorter one further down may still fit.
            if (pool_take(index, e.name + e.path + e.desc)) index->entries.push_back(e);
            break;
        }
        default: break;
        }
    }
    return 0;
}

// The file is fetched when the site differs from the current one or its index is not loaded;
// otherwise the index in memory serves. With show false the call loads without displaying the
// site.
int net_load_site(const std::string& site, bool show)
{
    if (!(site == g_net.site && g_net.loaded)) {
        std::string bytes;
        const bool url = path_is_url(site.c_str());
        int rc = net_fetch_text(net_join(site, "orvex.toc"), &bytes, 1);
        if (rc) {
            out_msg_class = OUT_ERROR;
            out_qmrkf("{hilite:%s} either\n", site.c_str());
            if (url) {
                out_print_text("  1)  is not a valid URL, or\n");
                out_print_text("  2)  could not be contacted, or\n");
                out_print_text("  3)  is not a Orvex download site (has no orvex.toc file).\n");
            } else {
                out_print_text("  1)  does not exist or\n");
                out_print_text("  2)  is not a Orvex download directory (has no orvex.toc file).\n");
            }
            // A failed fetch has not touched g_net, so the former site is still usable and is
            // named here.
            if (g_net.loaded) {
                out_newline();
                out_print_text(("current site is still " + g_net.site + "\n").c_str());
            }
            return rc;
        }
        // Parsing goes into a local index, so that an unreadable or switched-off site returns
        // before g_net is changed.
        site_index index;
        rc = net_parse_index(net_text_lines(bytes, SITE_LINE_MAX), &index);
        if (rc) return rc;
        if (index.off) {
            out_msg_class = OUT_ERROR;
            out_print_text((site + " is temporarily unavailable\n").c_str());
            return 696;
        }
        // Site, index and flag are set together, after the last possible failure, so they always
        // describe the same site here.
        g_net.site = site;
        g_net.index = index;
        g_net.loaded = true;
    }
    return show ? net_show_site() : 0;
}

// A link of the site display in the index's format.
static std::string link(int version, const char* command, const std::string& arg, const std::string& text)
{
    // The same link comes out as "@net:cd sub!sub@" for a version 1 index and as "{net cd
    // sub:sub}" for later ones.
    if (version == 1) return "@net:" + std::string(command) + " " + arg + "!" + text + "@";
    return "{net " + std::string(command) + " " + arg + ":" + text + "}";
}

// A heading word: highlighted, or between carets in old-help mode.
static std::string hilite(int version, const char* text)
{
    return version == 1 ? "^" + std::string(text) + "^" : "{hilite:" + std::string(text) + "}";
}

// Serves all three kinds, but net_show_site lays out directories itself when the index is newer
// than version 1.
static void list_entries(int kind, const char* command)
{
    const site_index& ix = g_net.index;
    for (const site_entry& e : ix.entries) {
        if (e.kind != kind) continue;
        // The width is counted on the bare name, not on the link markup around it. A name of 5
        // characters gets 13 blanks, one of 18 or more gets a single blank.
        size_t pad = e.name.size() < SITE_PAD ? SITE_PAD - e.name.size() : 1;
        // A package entry with the name "-" or no name has nothing to describe, so it is shown
        // without a link and its description stands as plain text in the list.
        std::string shown = kind == 1 && (e.name.empty() || e.name == "-") ? e.name : link(ix.version, command, e.name, e.name);
        out_print_qmrk(("    " + shown).c_str());
        out_print_text((std::string(pad, ' ') + e.desc + "\n").c_str());
    }
}

// Works purely from g_net, so a site must have been loaded first. The output class is saved at the
// start and put back at the end.
int net_show_site()
{
    const site_index& ix = g_net.index;
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    const char* sep = ix.version == 1 ? ".-\n" : "{.-}\n";
    // The old help markup used by version 1 links and headings needs this mode; it is switched
    // back to {qmrk} after the last separator, so what is printed later is not read as old help.
    if (ix.version == 1) out_print_qmrk("{q6hlp}\n");
    out_print_qmrk(sep);
    out_print_text((g_net.site + "\n").c_str());
    out_print_text(((ix.desc.empty() ? std::string("(no title)") : ix.desc[0]) + "\n").c_str());
    out_print_qmrk(sep);
    for (size_t i = 1; i < ix.desc.size(); i++) out_print_text((ix.desc[i] + "\n").c_str());
    int counts[3] = {0, 0, 0};
    // The kind is used directly as a subscript; net_parse_index sets it to 0, 1 or 2, and a new
    // kind would need a larger array.
    for (const site_entry& e : ix.entries) counts[e.kind]++;
    if (counts[2]) {
        out_newline();
        out_print_qmrk(("PLACES you could -" + hilite(ix.version, "net link") + "- to:\n").c_str());
        list_entries(2, "link");
    }
    if (counts[0]) {
        out_newline();
        out_print_qmrk(("DIRECTORIES you could -" + hilite(ix.version, "net cd") + "- to:\n").c_str());
    }
    if (counts[0] && ix.version == 1) {
        list_entries(0, "cd");
    } else if (counts[0]) {
        // Newer indexes show directories in a two-column table, which the {p2colreset} after the
        // loop must close.
        out_print_qmrk("{p2colset 5 23 23 2}{...}\n");
        for (const site_entry& e : ix.entries) {
            if (e.kind != 0) continue;
            out_print_qmrk(("{p2col :" + link(ix.version, "cd", e.name, e.name) + "}").c_str());
            out_print_text(e.desc.c_str());
            out_print_qmrk("{p_end}\n");
        }
        out_print_qmrk("{p2colreset}{...}\n");
    }
    if (counts[1]) {
        out_newline();
        out_print_qmrk(("PACKAGES you could -" + hilite(ix.version, "net describe") + "-:\n").c_str());
        list_entries(1, "describe");
    }
    if (ix.entries.empty()) {
        out_newline();
        out_print_text("This site provides additions and other materials for use with Orvex but\n");
        out_print_text("provides no table of contents.  No doubt you have a memo from somebody\n");
        out_print_qmrk(("telling you what you can -" + hilite(ix.version, "net install") + "- and -" +
                        hilite(ix.version, "net get") + "-.\n").c_str());
    }
    out_newline();
    out_print_qmrk(sep);
    if (ix.version == 1) out_print_qmrk("{qmrk}\n");
    out_msg_class = saved;
    return 0;
}

// Computes a name without contacting the site; *target is not written when the result is 198.
int net_cd_target(const std::string& current, const std::string& path, std::string* target)
{
    // A path that is complete in itself replaces the current site outright.
    if (path[0] == '/' || path[0] == ':' || path[0] == '\\' || path_is_url(path.c_str())) {
        *target = path;
        return 0;
    }
    if (path == ".") {
        *target = current;
        return 0;
    }
    // The copy without trailing separators serves the ".." test, so "../" means the same as "..";
    // other paths are joined as they were typed.
    std::string p = path;
    while (p.size() > 1 && (p.back() == '/' || p.back() == ':' || p.back() == '\\')) p.pop_back();
    if (p == "..") {
        std::string c = current;
        while (c.size() > 1 && c.back() == '/') c.pop_back();
        size_t cut = c.find_last_of('/');
        // The parent of a URL's host directory, or of "/", is that place itself.
        size_t scheme = c.find("://");
        size_t min_cut = scheme == std::string::npos ? 0 : c.find('/', scheme + 3);
        if (cut == std::string::npos || (min_cut != std::string::npos && cut < min_cut) || min_cut == std::string::npos)
            *target = c;
        else
            *target = cut == 0 ? "/" : c.substr(0, cut);
        return 0;
    }
    // Other names that begin with a dot, such as "../a", are refused rather than resolved.
    if (path[0] == '.') return rc_message(198);
    *target = net_join(current, path);
    return 0;
}

// The result is "" when neither directory is known, so callers have to test for that.
std::string net_ado_dir()
{
    if (!g_net.ado_dir.empty()) return g_net.ado_dir;
    const char* plus = path_sysdir_get("PLUS");
    return plus ? plus : "";
}

// ---- the Viewer's services ----

void net_remember_site()
{
    if (!g_net.loaded) return;
    // A reference, so the assignments below move the index in g_net itself.
    int& i = g_net.remembered_index;
    // The first site goes to slot 0. A site equal to the one in the current slot stays where it
    // is, and after slot 19 the index wraps to 0 and overwrites what is there. After a move back
    // to slot 3, a new site replaces slot 4.
    if (i < 0) i = 0;
    else if (g_net.remembered[i] != g_net.site) i = (i + 1) % SITE_REMEMBERED;
    g_net.remembered[i] = g_net.site;
}

// Numbers are offset by 2: n = 2 is slot 0 and n = 21 is slot 19.
int net_select_site(int n)
{
    if (n <= 0 || n == 1) return n;
    int i = n - 2;
    // An empty or nonexistent slot returns n with the state unchanged.
    if (i >= SITE_REMEMBERED || g_net.remembered[i].empty()) return n;
    g_net.remembered_index = i;
    if (g_net.site != g_net.remembered[i]) {
        g_net.site = g_net.remembered[i];
        // The index in memory still belongs to the former site; clearing the flag makes the next
        // net_load_site fetch the new one.
        g_net.loaded = false;
    }
    return i + 2;
}

std::string net_from_note()
{
    return "from \"" + g_net.site + "\"";
}

// Prints a file's lines as they are ({ and } included when asis).
static int print_lines(const std::vector<std::string>& lines, size_t from, bool asis)
{
    for (size_t i = from; i < lines.size(); i++) {
        // Tested before each line, so Break ends a long file between lines, and its code is
        // returned.
        if (g_break.pending) return g_break.pending;
        std::string l = lines[i];
        if (asis) {
            std::string e;
            // Replaces each brace by the directive that displays it, so "a{b" is sent as "a{c
            // -(}b" and braces in the file do not act as markup.
            for (char c : l) e += c == '{' ? "{c -(}" : c == '}' ? "{c )-}" : std::string(1, c);
            l = e;
        }
        out_print_qmrk((l + "\n").c_str());
    }
    return 0;
}

// Fetches the file, follows a redirect on its first line, then prints the text in old-help mode.
// Every return puts the caller's output class back.
int net_remote_help(const char* word)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{.-}\n{hilite:display remote help file}\n{.-}\n");
    // The word may come in double quotes; the package display's links give
    // the file's whole location, a name relative to the current site works too.
    std::string name = trim(word);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    name = name.substr(0, SITE_NAME_MAX);
    // Used for the first file and for a redirect's target, so both follow the same rule about
    // complete and relative names.
    auto location = [](const std::string& n) {
        return path_is_url(n.c_str()) || n[0] == '/' ? n : net_join(g_net.site, n);
    };
    std::string bytes;
    // An empty name is refused before the lambda reads its first character or a fetch is made.
    int rc = name.empty() ? rc_message(RC_SYNTAX) : net_fetch_text(location(name), &bytes, 0);
    if (rc) {
        out_msg_class = saved;
        return rc;
    }
    std::vector<std::string> lines = net_text_lines(bytes, 2048);
    if (!lines.empty() && lines[0].compare(0, 3, ".h ") == 0) {
        // A redirect names another help file of the same site directory (followed once).
        std::string target = lines[0].substr(3);
        size_t cut = name.find_last_of('/');
        // The directory keeps its slash: "/a/x.hlp" redirecting to "y.hlp" gives "/a/y.hlp". A
        // name without a slash has an empty directory, so the target is looked up on the current
        // site.
        std::string dir = cut == std::string::npos ? "" : name.substr(0, cut + 1);
        out_print_text((name + " redirects to " + dir + target + "\n\n\n").c_str());
        name = dir + target;
        rc = net_fetch_text(location(name), &bytes, 0);
        if (rc) {
            out_msg_class = saved;
            return rc;
        }
        lines = net_text_lines(bytes, 2048);
    }
    out_print_qmrk("{p 0 7}\nNote:  Some links below may not work because you have not yet chosen to "
                   "install this package.\n\n\n");
    out_qmrkf("{hilite:%s}:\n", name.c_str());
    out_print_qmrk("{qmrk}\n{q6hlp}\n");
    rc = print_lines(lines, 0, false);
    // Printed after Break as well, so old-help mode does not stay on; the end note below appears
    // only when the file was shown to its end.
    out_print_qmrk("{qmrk}\n");
    if (!rc) out_print_qmrk("{hilite:(remote file ends)}\n{.-}\n");
    out_msg_class = saved;
    return rc;
}

// The lines of a file shown as is, whatever bytes it holds: a byte that is
// not text (a NUL, another control byte) shows as a blank instead of ending
// the line's text there, and a line longer than the 2,048 characters of a
// shown line goes on in the next one instead of losing the rest. A binary
// file (a dataset) so shows the words it holds; its first control bytes
// left the page empty.
static std::vector<std::string> as_is_lines(const std::string& bytes)
{
    enum { SHOWN_LINE_MAX = 2048 };
    std::vector<std::string> out;
    // The whole size is passed as the line limit because no line can be longer than that, so
    // nothing is cut off before the splitting below.
    for (const std::string& line : net_text_lines(bytes, bytes.size())) {
        std::string shown = line;
        for (char& c : shown)
            if ((unsigned char)c < 0x20 || c == 0x7f) c = ' ';
        // The loop below adds nothing for an empty text, so a blank line would vanish without
        // this.
        if (shown.empty()) out.push_back(shown);
        // A line of 5000 characters becomes pieces of 2048, 2048 and 904.
        for (size_t at = 0; at < shown.size(); at += SHOWN_LINE_MAX) out.push_back(shown.substr(at, SHOWN_LINE_MAX));
    }
    return out;
}

// Errors in the options, the ado-path search and the fetch all collect in rc; each later step is
// skipped once it is set, and one block reports them.
int view_file(const char* request)
{
    std::string req = request;
    std::string name = trim(req.substr(0, req.find(',')));
    if (!name.empty() && name.front() == '"' && name.back() == '"' && name.size() >= 2)
        name = name.substr(1, name.size() - 2);
    bool asis = false, qmrk = false, help = false, adopath = false;
    int rc = 0;
    if (req.find(',') != std::string::npos) {
        std::string opts = req.substr(req.find(',') + 1);
        std::string w, rest;
        // The comma operator takes the next word before testing it; the loop ends at an empty word
        // or at the first unknown option.
        while (!rc && (first_word(opts, &w, &rest), !w.empty())) {
            if (w == "asis") asis = true;
            else if (w == "qmrk") qmrk = true;
            else if (w == "help") help = true;
            else if (w == "adopath") adopath = true;
            else rc = RC_SYNTAX;
            opts = rest;
        }
    }
    auto ends = [&](const char* e) {
        size_t n = strlen(e);
        // The name must be longer than the suffix, so a file called just ".hlp" is not taken for
        // help.
        return name.size() > n && name.compare(name.size() - n, n, e) == 0;
    };
    // The suffix decides only when no display option was given. adopath does not count as one,
    // since it says where to look and not how to show.
    if (!asis && !qmrk && !help) {
        if (ends(".qmrk") || ends(".QMRK")) qmrk = true;
        else if (ends(".qvhlp") || ends(".QVHLP") || ends(".hlp") || ends(".HLP")) help = true;
        else asis = true;
    }
    std::string path = name;
    if (!rc && adopath) {
        char found[FILE_NAME_BYTES];
        // The search wants name and extension apart: "regress.hlp" is looked up as "regress" and
        // "hlp", and a name without a dot has an empty extension.
        size_t dot = name.find_last_of('.');
        std::string base = dot == std::string::npos ? name : name.substr(0, dot);
        std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
        if (!path_find_on_adopath(found, base.c_str(), ext.c_str(), 0)) rc = 601;
        else path = found;
    }
    std::string bytes;
    if (!rc) rc = net_fetch_text(path, &bytes, 1);
    uint8_t saved = out_msg_class;
    if (rc) {
        out_msg_class = OUT_ERROR;
        // Repeats the request ahead of the message, so the user sees which file and options it
        // refers to.
        out_print_text("request was:\n\n");
        out_msg_class = OUT_COMMAND;
        out_print_text(("view " + req + "\n").c_str());
        if (rc == 601 || rc == 603) file_msg_rc(path.c_str(), rc);
        else rc_message(rc);
        out_msg_class = saved;
        return rc;
    }
    out_msg_class = OUT_TEXT;
    out_print_qmrk("{gr}");
    if (help) out_print_qmrk("{q6hlp}\n");
    // asis wins when it is given together with another option, both in how the lines are split and
    // in how braces are printed.
    rc = print_lines(asis ? as_is_lines(bytes) : net_text_lines(bytes, 2048), 0, asis);
    // Comes before the return code is passed on, so Break does not leave old-help mode switched
    // on.
    if (help) out_print_qmrk("{qmrk}\n");
    out_msg_class = saved;
    return rc;
}
