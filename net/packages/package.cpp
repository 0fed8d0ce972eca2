// Package files: the reader shared with the tracking file, package names,
// fetching a package from a site and the package display.
#include "net/packages/package.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "kernel/base/breakctl.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/tempnames.h"
#include "net/edition.h"
#include "platform/fs.h"

// Splits at CR LF, LF or a lone CR and turns tabs into blanks, so later parsing has to look for
// blanks only. Empty lines are kept: two newlines in a row give an empty line between their
// neighbours. Text beyond max characters is dropped, not carried into the next line.
std::vector<std::string> net_text_lines(const std::string& bytes, size_t max)
{
    std::vector<std::string> lines;
    std::string cur;
    for (size_t i = 0; i < bytes.size(); i++) {
        char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // CR LF counts as one line end; without the extra step the LF would add an empty line
            // after each line.
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') i++;
            lines.push_back(cur.substr(0, max));
            cur.clear();
            continue;
        }
        cur += c == '\t' ? ' ' : c;
    }
    // A last line without a line end still counts, while text that ends in a newline gains no
    // empty line.
    if (!cur.empty()) lines.push_back(cur.substr(0, max));
    return lines;
}

// Puts one slash at the joint by looking at the end of site only: a and a/ joined with b both give
// a/b. An empty site leaves the name as it is.
std::string net_join(const std::string& site, const std::string& name)
{
    if (site.empty()) return name;
    if (site.back() == '/') return site + name;
    return site + "/" + name;
}

// Fetches through a temporary file, which is erased on every way out. *bytes is cleared only once
// the copy has succeeded, so a failed fetch leaves the caller's text unchanged.
int net_fetch_text(const std::string& location, std::string* bytes, int quiet)
{
    char tmp[FILE_NAME_BYTES];
    file_new_tempfile(tmp, sizeof tmp);
    int rc = file_copy_url_checked(location.c_str(), tmp, quiet ? fo_quiet : 0);
    if (rc) {
        file_erase(tmp);
        return rc;
    }
    bytes->clear();
    int fd = file_open(tmp, fo_quiet);
    if (fd < 0) {
        file_erase(tmp);
        // file_open reports failure as a negative return code, hence the change of sign.
        return -fd;
    }
    char buf[8192];
    long n;
    while ((n = plat_read(fd, buf, sizeof buf)) > 0) bytes->append(buf, (size_t)n);
    file_close(fd);
    file_erase(tmp);
    // The read loop ends with n at 0 at the end of the file and below 0 on a read error; in that
    // case *bytes holds what was read before it.
    return n < 0 ? 692 : 0;
}

// ---- parsing ----

static std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    // A string that is empty or all blanks must leave here, since substr with npos as its start
    // would throw.
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The words of a line after its kind letter (double quotes group a word).
static std::vector<std::string> words_of(const std::string& rest)
{
    std::vector<std::string> w;
    size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i] == ' ') i++;
        if (i >= rest.size()) break;
        std::string word;
        if (rest[i] == '"') {
            // A missing closing quote makes the word run to the end of the line. An empty pair of
            // quotes gives an empty word, so a list with entries may still hold an empty one.
            // Quotes inside a word are kept as plain characters.
            size_t end = rest.find('"', i + 1);
            if (end == std::string::npos) end = rest.size();
            word = rest.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            size_t end = rest.find(' ', i);
            if (end == std::string::npos) end = rest.size();
            word = rest.substr(i, end - i);
            i = end;
        }
        w.push_back(word);
    }
    return w;
}

// Adds a text to the record's pool: false when it does not fit.
static bool pool_take(net_package* pkg, const std::string& text)
{
    // The pool is a budget, not storage: each text costs its length plus one, so abc costs 4. A
    // text that does not fit leaves the count unchanged.
    if (pkg->pool_used + (int)text.size() + 1 > PKG_POOL_BYTES) return false;
    pkg->pool_used += (int)text.size() + 1;
    return true;
}

static int too_long()
{
    return rc_message(640);
}

// Compares the parts after the last slash, colon or backslash, ignoring case: u/Abc.ado equals
// abc.ADO.
static bool base_name_equal(const std::string& a, const std::string& b)
{
    auto base = [](const std::string& s) {
        size_t p = s.find_last_of("/:\\");
        return p == std::string::npos ? s : s.substr(p + 1);
    };
    return strcasecmp(base(a).c_str(), base(b).c_str()) == 0;
}

// Name and source are both charged to the pool even when equal, so abc.ado alone costs 16. An
// equal source is stored as an empty string, and readers of the record take that to mean the name.
// A file is installable when always is set or its name is of an ado kind.
static int add_file(net_package* pkg, const std::string& name, const std::string& source, bool always)
{
    if ((int)pkg->files.size() >= PKG_FILES_MAX || !pool_take(pkg, name) || !pool_take(pkg, source))
        return too_long();
    pkg->files.push_back({name, source == name ? "" : source, always || path_is_ado_kind(name.c_str()) ? 1 : 0, 0});
    return 0;
}

// Reads one record from *at on: mode 0 for a package file, mode 1 for the tracking file. Returns 0
// at an e line, -1 when the lines run out and a return code after an error. *at is left behind the
// last line used, so the next call can go on with the following record.
int net_parse_package(net_package* pkg, const std::vector<std::string>& lines, size_t* at, int mode)
{
    while (*at < lines.size()) {
        const std::string line = lines[(*at)++];
        if (line.empty()) continue;
        char kind = line[0];
        bool alone = line.size() == 1;
        // A kind letter must stand alone or be followed by a blank; a line such as demo therefore
        // is not a d line.
        if (!alone && line[1] != ' ') {
            // Not a kind letter: in a package file a non-empty line is a description.
            std::string d = trim(line);
            if (mode == 0 && !d.empty() && (int)pkg->desc.size() < PKG_DESC_MAX) {
                if (!pool_take(pkg, d)) return too_long();
                pkg->desc.push_back(d);
            }
            continue;
        }
        std::string rest = alone ? "" : line.substr(2);
        std::vector<std::string> w = words_of(rest);
        switch (kind) {
        case 'e': return 0;
        case '*': break;
        case 'v': {
            // atoi gives 0 for text that is not a number, and 0 leaves the version as it was.
            int v = atoi(trim(rest).c_str());
            if (v > 3) {
                out_msg_class = OUT_ERROR;
                out_printf("your version of Orvex does not understand version %d package files;\n", v);
                out_print_qmrk("you should update your copy of Orvex -- see help {help update}\n");
                return 610;
            }
            if (v >= 1) pkg->version = v;
            break;
        }
        case 'd': {
            std::string d = trim(rest);
            // Testing the limit first means surplus description lines are skipped without using up
            // the pool. An empty d line is kept, so authors can space their text.
            if ((int)pkg->desc.size() >= PKG_DESC_MAX) break;
            if (!pool_take(pkg, d)) return too_long();
            pkg->desc.push_back(d);
            break;
        }
        case 'f':
        case 'F':
            if (w.empty()) break;
            if (int rc = add_file(pkg, w[0], w[0], kind == 'F')) return rc;
            break;
        case 'g':
        case 'G': {
            if (mode != 0 || w.empty()) break;
            // Lines for other platforms are skipped before their words are counted, so an
            // incomplete one among them raises no error.
            if (w[0] != NET_PLATFORM_GENERIC && w[0] != NET_PLATFORM_CLASS) break;
            if (w.size() < 2) {
                out_msg_class = OUT_ERROR;
                out_printf("\"%c %s\"\n", kind, w[0].c_str());
                return rc_message(641);
            }
            // The second word is the file on the site and the optional third the name it is
            // installed under. With a.ado b.ado after the platform, a.ado is fetched and becomes
            // b.ado; with a.ado alone both names are the same.
            std::string target = w.size() > 2 ? w[2] : w[1];
            if (int rc = add_file(pkg, target, w[1], kind == 'G')) return rc;
            break;
        }
        case 'h': {
            if (mode != 0 || w.empty()) break;
            bool found = false;
            // Only files already added can satisfy an h line, so it has to come after the lines
            // that name them. Either the installed name or the source name may match.
            for (const auto& f : pkg->files)
                if (base_name_equal(f.name, w[0]) || (!f.source.empty() && base_name_equal(f.source, w[0]))) found = true;
            if (!found) {
                out_msg_class = OUT_ERROR;
                out_print_qmrk("{p 0 4 2}\npackage does not contain ");
                out_print_text(w[0].c_str());
                out_printf(" for %s platform\n", NET_PLATFORM_GENERIC);
                out_print_qmrk("{p_end}\n");
                return 601;
            }
            break;
        }
        case 'S': if (mode == 1) pkg->site = trim(rest); break;
        case 'N': if (mode == 1) pkg->file = trim(rest); break;
        // Eleven characters are the length of the dates written by today(), two for the day, three
        // for the month, four for the year and two blanks.
        case 'D': if (mode == 1) pkg->date = trim(rest).substr(0, 11); break;
        case 'U': {
            if (mode != 1) break;
            char* end = nullptr;
            std::string t = trim(rest);
            long v = strtol(t.c_str(), &end, 10);
            // The whole text must be a number: 12 gives 12, while 12x and an empty text give -1.
            pkg->unique = !t.empty() && end && *end == '\0' ? (int)v : -1;
            break;
        }
        default: {
            // An ordinary sentence may start with a one-letter word, so an unknown letter is not
            // an error: in a package file the line A test of means becomes a description as a
            // whole. In the tracking file it is ignored.
            std::string d = trim(line);
            if (mode == 0 && !d.empty() && (int)pkg->desc.size() < PKG_DESC_MAX) {
                if (!pool_take(pkg, d)) return too_long();
                pkg->desc.push_back(d);
            }
        }
        }
    }
    return -1;
}

// ---- names ----

int net_package_name(const char* word, std::string* name, std::string* site)
{
    std::string w = word[0] == '"' ? word + 1 : word;
    if (!w.empty() && w.back() == '"') w.pop_back();
    if (w.empty()) return rc_message(198);
    // *site is written only for a full name, so callers can tell a relative one by the site
    // staying empty. For /pk/abc the site is /pk and the name abc.pkg; for /abc the site is the
    // slash itself.
    bool full = path_is_url(w.c_str()) || w[0] == '/';
    if (full) {
        size_t cut = w.find_last_of('/');
        *site = w.substr(0, cut == 0 ? 1 : cut);
        w = w.substr(cut + 1);
        if (w.size() > PKG_NAME_MAX) {
            out_msg_class = OUT_ERROR;
            out_printf("%s: filename too long\n", w.c_str());
            return 198;
        }
    } else if (w.size() > PKG_NAME_MAX || w[0] == ':' || w[0] == '\\') {
        return rc_message(198);
    }
    // Catches a full name that ends in a slash, which leaves nothing for the package.
    if (w.empty()) return rc_message(198);
    // A trailing dot asks for a name without extension: abc. becomes abc, not abc.pkg.
    if (w.back() == '.') {
        w.pop_back();
    } else {
        size_t sep = w.find_last_of("/:\\");
        size_t dot = w.find_last_of('.');
        // A dot counts as an extension only behind the last separator, so a.b/c becomes a.b/c.pkg
        // while a/c.x stays as it is.
        bool has_ext = dot != std::string::npos && (sep == std::string::npos || dot > sep);
        if (!has_ext && w.size() + 4 <= PKG_PATH_MAX) w += ".pkg";
    }
    *name = w;
    return 0;
}

static std::string today()
{
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    plat_tm t{};
    plat_local_time_of(plat_time_now(), &t);
    char buf[16];
    // The month index is shifted so that 1 gives 0 for Jan and 12 gives 23 % 12 = 11 for Dec; the
    // remainder keeps it from running past the table's end.
    snprintf(buf, sizeof buf, "%02d %s %04d", t.day, months[(t.month + 11) % 12], t.year);
    return buf;
}

int net_read_package(net_package* pkg, const std::string& site, const std::string& name)
{
    *pkg = net_package{};
    // Joining and splitting again moves a directory in the name over to the site: s with u/abc.pkg
    // gives site s/u and file abc.pkg. This is done before the fetch because the failure message
    // prints both parts.
    std::string full = net_join(site, name);
    size_t cut = full.find_last_of('/');
    pkg->site = full.substr(0, cut);
    pkg->file = full.substr(cut + 1);
    pkg->date = today();
    std::string bytes;
    int rc = net_fetch_text(full, &bytes, 0);
    if (rc) {
        out_msg_class = OUT_ERROR;
        out_qmrkf("could not load {hilite:%s} from {hilite:%s}\n", pkg->file.c_str(), pkg->site.c_str());
        return rc;
    }
    std::vector<std::string> lines = net_text_lines(bytes, PKG_LINE_MAX);
    size_t at = 0;
    rc = net_parse_package(pkg, lines, &at, 0);
    // A package file need not end with an e line, so running out of lines (-1) counts as success
    // here.
    return rc < 0 ? 0 : rc;
}

// ---- display ----

static std::string shown_name(const std::string& file)
{
    // The length test keeps a file named just .pkg from being shown as an empty name.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pkg") == 0) return file.substr(0, file.size() - 4);
    return file;
}

static bool is_help_file(const std::string& f)
{
    auto ends = [&](const char* e) {
        size_t n = strlen(e);
        return f.size() > n && f.compare(f.size() - n, n, e) == 0;
    };
    return ends(".qvhlp") || ends(".hlp");
}

// One file line: help files are links to their help.
static void show_file(const net_package* pkg, const net_package_file& f, bool installed)
{
    out_print_text("    ");
    if (!is_help_file(f.name)) {
        out_print_text(f.name.c_str());
    } else if (installed) {
        // Installed help is opened by its name without the extension. Before installation the link
        // has to point at the file on the site, which carries the source name when that differs
        // from the installed one.
        std::string base = f.name.substr(0, f.name.find_last_of('.'));
        out_qmrkf("{help %s:%s}", base.c_str(), f.name.c_str());
    } else {
        out_qmrkf("{rnethelp \"%s\":%s}", net_join(pkg->site, f.source.empty() ? f.name : f.source).c_str(),
                  f.name.c_str());
    }
    out_newline();
}

static void heading(const char* text)
{
    out_qmrkf("{hilite:%s}", text);
}

// The first description line serves as the title and the others as the description. The bits of
// flags choose the optional parts, such as 1 for the header, 2 for an installed package and 4 for
// the install and get hints. The caller's output class is saved and restored.
int net_show_package(const net_package* pkg, int flags, bool viewer)
{
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_TEXT;
    const std::string name = shown_name(pkg->file);
    const bool installed = (flags & 2) != 0;
    if (flags & 1) {
        out_newline();
        out_print_qmrk("{.-}\n");
        if (pkg->entry > 0 && !(flags & 8)) out_printf("[%d] ", pkg->entry);
        out_print_text(("package " + name + " from " + pkg->site).c_str());
        if (flags & 16) out_qmrkf(" {ado describe [*%d]:(click here to list files)}", pkg->unique);
        out_newline();
        out_print_qmrk("{.-}\n");
    }
    heading("TITLE");
    if (flags & 32) out_qmrkf("{col 48}{adorm uninstall [*%d]:(click here to uninstall)}", pkg->unique);
    out_newline();
    out_print_text(("    " + (pkg->desc.empty() ? std::string("(none)") : pkg->desc[0]) + "\n").c_str());
    out_newline();
    heading("DESCRIPTION/AUTHOR(S)");
    out_newline();
    if (pkg->desc.size() <= 1) out_print_text("      (none)\n");
    for (size_t i = 1; i < pkg->desc.size(); i++) {
        // A break ends the loop but not the function, so the output class is still restored at the
        // end and the pending break is returned as the result.
        if (g_break.pending) break;
        out_print_text(("      " + pkg->desc[i] + "\n").c_str());
    }
    out_newline();
    bool any_install = false, any_anc = false;
    // The conditional picks which of the two variables is set, so one pass shows which of the file
    // sections are needed.
    for (const auto& f : pkg->files) (f.installable ? any_install : any_anc) = true;
    if (pkg->files.empty()) {
        heading("INSTALLATION AND ANCILLARY FILES");
        out_newline();
        out_print_text("    (none)\n");
    }
    if (any_install) {
        heading("INSTALLATION FILES");
        // In the Viewer the hint is a link that installs.
        if ((flags & 4) && viewer) out_qmrkf("%34s({net install %s:click here to install})", "", name.c_str());
        else if (flags & 4) out_qmrkf("{col 41}(type {hilite:net install} %s)", name.c_str());
        out_newline();
        // The list is walked once per section, which keeps the files of each section in the order
        // of the package file.
        for (const auto& f : pkg->files)
            if (f.installable && !g_break.pending) show_file(pkg, f, installed);
    }
    if (any_anc) {
        if (any_install) out_newline();
        heading("ANCILLARY FILES");
        if ((flags & 4) && viewer) out_qmrkf("%36s({net get %s:click here to get})", "", name.c_str());
        else if (flags & 4) out_qmrkf("{col 44}(type {hilite:net get} %s)", name.c_str());
        out_newline();
        for (const auto& f : pkg->files)
            if (!f.installable && !g_break.pending) show_file(pkg, f, installed);
    }
    if (installed) {
        out_newline();
        heading("INSTALLED ON");
        out_newline();
        out_print_text(("    " + pkg->date + "\n").c_str());
    }
    out_print_qmrk("{.-}\n");
    out_msg_class = saved;
    return g_break.pending;
}
