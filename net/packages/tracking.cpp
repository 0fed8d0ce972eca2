// The tracking file of installed packages: reading it, adding and removing
// entries, listing them and finding one. On a change the current file is
// copied to "backup.trk" and the new one is written whole under a temporary
// name and renamed over "orvex.trk", so the tracking file is never half
// written.
#include "net/packages/tracking.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/replace_file.h"
#include "platform/fs.h"
#include "vima/library/vlib_index.h"
#include "net/http/net_hooks.h"


namespace {

const char TRACK_FILE[] = "orvex.trk";
const char TRACK_BACKUP[] = "backup.trk";

std::string lower(std::string s)
{
    for (char& c : s) c = (char)tolower((unsigned char)c);
    return s;
}

bool ends_with(const std::string& s, const char* tail)
{
    size_t n = strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

// Reads a whole local file: 0, or -1 when it cannot be opened or read.
int read_all(const std::string& path, std::string* bytes)
{
    int fd = plat_open(path.c_str(), PLAT_O_READ, 0);
    if (fd < 0) return -1;
    bytes->clear();
    char buf[FILE_COPY_PIECE];
    long n;
    while ((n = plat_read(fd, buf, sizeof buf)) > 0) bytes->append(buf, (size_t)n);
    plat_close(fd);
    return n < 0 ? -1 : 0;
}

// Writes a whole file in place of any file under path, under a temporary
// name renamed into place when whole: 0, or a return code after its message
// (699 when the device took not all of it); the old file is kept on failure.
int write_all(const std::string& path, const std::string& bytes)
{
    replace_file rf;
    if (int rc = file_replace_open(&rf, path.c_str(), FILE_REPLACE_QUIET)) return rc;
    if (plat_write_full(rf.fd, bytes.data(), bytes.size()) != bytes.size()) return file_replace_fail(&rf);
    return file_replace_commit(&rf);
}

int rename_failed(const std::string& from, const std::string& to)
{
    out_msg_class = OUT_ERROR;
    out_print_text(("could not rename " + from + " to " + to + "\n").c_str());
    return 699;
}

std::string header_text(int last)
{
    char first[32];
    snprintf(first, sizeof first, "* %0*d\n", (int)TRACK_NUMBER_DIGITS, last);
    return std::string(first) +
           "*! version 1.0.0\n"
           "* Do not erase or edit this file\n"
           "* It is used by Orvex to track the ado and help\n"
           "* files you have installed.\n"
           "\n";
}

std::string entry_text(const net_package& p)
{
    std::string t = "S " + p.site + "\nN " + p.file + "\nD " + p.date + "\nU " + std::to_string(p.unique) + "\n";
    for (const std::string& d : p.desc) t += d.empty() ? "d\n" : "d " + d + "\n";
    for (const net_package_file& f : p.files) t += "f " + f.name + "\n";
    return t + "e\n";
}

// The header's number: the first ten bytes are "* " and eight digits.
bool header_number(const std::string& bytes, int* last)
{
    if (bytes.size() < 10 || bytes[0] != '*' || bytes[1] != ' ') return false;
    int v = 0;
    for (int i = 2; i < 10; i++) {
        if (!isdigit((unsigned char)bytes[i])) return false;
        v = v * 10 + (bytes[i] - '0');
    }
    *last = v;
    return true;
}

// Puts text in place of "orvex.trk", the old file kept as "backup.trk":
// 0 or a return code after its message.
int swap_in(const std::string& dir, const std::string& text, bool existed)
{
    char cur[PATH_BYTES], backup[PATH_BYTES];
    path_join(cur, dir.c_str(), TRACK_FILE);
    path_join(backup, dir.c_str(), TRACK_BACKUP);
    if (existed && file_copy_local(cur, backup, fo_replace | fo_quiet) != 0) return rename_failed(cur, backup);
    // The rename replaces the old file at once: there is no moment without one.
    return write_all(cur, text);
}

bool same_site(const std::string& a, const std::string& b)
{
    auto cut = [](std::string s) {
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    return strcasecmp(cut(a).c_str(), cut(b).c_str()) == 0;
}

}  // namespace

int net_track_criteria(const std::vector<std::string>& words, track_criteria* c)
{
    *c = track_criteria{};
    if (words.empty()) return 0;
    std::string all;
    for (const std::string& w : words) all += w;
    if (all[0] == '[') {
        if (all.back() != ']') return rc_message(198);
        std::string inner = all.substr(1, all.size() - 2);
        c->kind = 1;
        if (!inner.empty() && inner[0] == '*') {
            c->kind = 2;
            inner.erase(0, 1);
        }
        if (inner.empty() || inner.size() > 9) return rc_message(198);
        for (char ch : inner)
            if (!isdigit((unsigned char)ch)) return rc_message(198);
        c->number = atoi(inner.c_str());
        return 0;
    }
    if (words.size() != 1 && !(words.size() == 3 && words[1] == "from")) return rc_message(198);
    std::string site;
    int rc = net_package_name(words[0].c_str(), &c->name, &site);
    if (rc) return rc;
    if (!site.empty()) return rc_message(198);
    c->kind = 3;
    if (words.size() == 3) c->site = words[2];
    return 0;
}

bool net_track_matches(const net_package& e, const track_criteria& c, const std::string& find)
{
    switch (c.kind) {
    case 1: if (e.entry != c.number) return false; break;
    case 2: if (e.unique != c.number) return false; break;
    case 3:
        if (strcasecmp(e.file.c_str(), c.name.c_str()) != 0) return false;
        if (!c.site.empty() && !same_site(e.site, c.site)) return false;
        break;
    default: break;
    }
    if (find.empty()) return true;
    const std::string f = lower(find);
    auto has = [&](const std::string& s) { return lower(s).find(f) != std::string::npos; };
    if (has(e.site) || has(e.file) || has(e.date)) return true;
    for (const std::string& d : e.desc)
        if (has(d)) return true;
    for (const net_package_file& x : e.files)
        if (has(x.name)) return true;
    return false;
}

int net_track_read(const std::string& dir, track_file* t)
{
    *t = track_file{};
    char path[PATH_BYTES];
    path_join(path, dir.c_str(), TRACK_FILE);
    std::string bytes;
    if (!plat_is_file(path)) return 0;
    if (read_all(path, &bytes) != 0 || !header_number(bytes, &t->last)) return file_msg_rc(path, 603);
    t->exists = true;
    std::vector<std::string> lines = net_text_lines(bytes, 4096);
    size_t at = 0;
    while (true) {
        net_package p;
        int rc = net_parse_package(&p, lines, &at, 1);
        if (rc > 0) return rc;
        if (!p.site.empty() || !p.file.empty() || !p.files.empty()) {
            p.entry = (int)t->entries.size() + 1;
            t->entries.push_back(p);
        }
        if (rc < 0) return 0;
    }
}

int net_track_add(net_package* pkg, const std::string& dir)
{
    char cur[PATH_BYTES];
    path_join(cur, dir.c_str(), TRACK_FILE);
    const bool existed = plat_is_file(cur);
    std::string text;
    if (!existed) {
        pkg->unique = 1;
        text = header_text(1);
    } else {
        std::string bytes;
        int last = 0;
        if (read_all(cur, &bytes) != 0 || !header_number(bytes, &last)) return file_msg_rc(cur, 603);
        pkg->unique = last + 1;
        char first[16];
        snprintf(first, sizeof first, "* %0*d", (int)TRACK_NUMBER_DIGITS, pkg->unique);
        text = first + bytes.substr(10);
        if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\n";
    }
    text += entry_text(*pkg);
    return swap_in(dir, text, existed);
}

int net_track_list(const track_criteria& c, const std::string& dir, const std::string& find, bool describe,
                   bool viewer, int* count)
{
    *count = 0;
    track_file t;
    int rc = net_track_read(dir, &t);
    if (rc) return rc;
    // Every listed package shows its header line: its entry number is what
    // the other ado commands take.
    const int flags = describe ? (viewer ? 35 : 3) : (viewer ? 19 : 3);
    for (const net_package& e : t.entries) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        if (!net_track_matches(e, c, find)) continue;
        rc = net_show_package(&e, flags, viewer);
        if (rc) return rc;
        ++*count;
    }
    return 0;
}

int net_track_find_one(const track_criteria& c, net_package* out, const std::string& dir)
{
    track_file t;
    int rc = net_track_read(dir, &t);
    if (rc) return rc;
    int found = 0;
    for (const net_package& e : t.entries) {
        if (!net_track_matches(e, c, "")) continue;
        if (++found > 1) {
            out_msg_class = OUT_ERROR;
            out_print_text("criterion matches more than one package\n");
            return 111;
        }
        *out = e;
        if (c.kind == 1 || c.kind == 2) break;
    }
    if (found == 0) {
        out_msg_class = OUT_ERROR;
        out_print_text("package not found\n");
        return 111;
    }
    return 0;
}

int net_track_check_file_line(const std::string& line)
{
    bool bad = line.empty() || line[0] == '/' || line[0] == '~' || line.find('\\') != std::string::npos;
    size_t i = 0;
    while (!bad && i <= line.size()) {
        size_t end = line.find('/', i);
        if (end == std::string::npos) end = line.size();
        std::string part = line.substr(i, end - i);
        if (part == "..") bad = true;
        i = end + 1;
    }
    if (!bad) return 0;
    out_msg_class = OUT_ERROR;
    out_print_text(("f " + line + "\n").c_str());
    out_print_text("tracking file names a file outside the ado directory; nothing uninstalled\n");
    return 198;
}

int net_track_remove(const net_package& pkg, const std::string& dir)
{
    track_file t;
    int rc = net_track_read(dir, &t);
    if (rc) return rc;
    char cur[PATH_BYTES];
    path_join(cur, dir.c_str(), TRACK_FILE);
    if (!t.exists) {
        out_msg_class = OUT_ERROR;
        out_print_text("tracking file unexpectedly missing\n");
        return 601;
    }
    // Every file line is checked before anything is erased.
    for (const net_package_file& f : pkg.files)
        if ((rc = net_track_check_file_line(f.name)) != 0) return rc;
    // The tracking file goes first: when it cannot be written the package
    // stays listed with every file in place, and once it is written a file
    // that cannot be erased is at worst one no entry lists.
    std::string text = header_text(t.last);
    for (const net_package& e : t.entries)
        if (e.entry != pkg.entry) text += entry_text(e);
    if ((rc = swap_in(dir, text, true)) != 0) return rc;
    if (g_net_hooks.drop_ado_programs) g_net_hooks.drop_ado_programs();
    bool library_gone = false;
    for (const net_package_file& f : pkg.files) {
        bool shared = false;
        for (const net_package& e : t.entries) {
            if (e.entry == pkg.entry) continue;
            for (const net_package_file& g : e.files)
                if (strcasecmp(g.name.c_str(), f.name.c_str()) == 0) shared = true;
        }
        char path[PATH_BYTES];
        path_join(path, dir.c_str(), f.name.c_str());
        if (shared || !plat_is_file(path)) continue;
        if (file_erase(path) != 0) {
            out_msg_class = OUT_TEXT;
            out_print_text(("(note: " + std::string(path) + " could not be erased)\n").c_str());
        } else if (ends_with(lower(f.name), ".vlib")) {
            library_gone = true;
        }
    }
    if (library_gone) vlib_build_index();
    return 0;
}
