// The ado-path and the searches along it, the search for files by name, and
// the probe and lock files of directories.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"

// Splits the ado-path into entries, turns each into an absolute directory and looks there for
// programs, help files and calendars; other searches also go through PATH, the home directory and
// the ORVEX directory. The finders build candidate paths, test them with readable and write only a
// match to the caller's buffer, so a miss leaves that buffer as it was. The ado-path is read anew
// on each search, so a changed S_ADO takes effect at once. The last part tests whether a directory
// can be written and guards it with a lock file, which stays until path_unlock_dir erases it.
static const char k_lock_name[] = "locked";
static const char k_bcal_ext[] = ".qvbcal";

std::string path_adopath_text()
{
    // The ado-path is the global macro S_ADO alone (start-up defines it):
    // dropped or empty, it finds nothing.
    const char* text = (const char*)nobj_find_quiet("S_ADO", NK_GLOBAL);
    if (!text) return std::string();
    // Text beyond PATH_ADO_TEXT_MAX bytes is ignored, which may cut the last entry short.
    return std::string(text, strnlen(text, PATH_ADO_TEXT_MAX));
}

// The entries of the ado-path: plain text up to the next ";", a text in
// double quotes, or a text in compound quotes.
static std::vector<std::string> adopath_entries()
{
    // Order is kept, because it decides which of several files of one name is found. A quoted
    // empty text makes an empty entry, which entry_dir reads as the current directory, while bare
    // semicolons make none.
    std::vector<std::string> entries;
    std::string text = path_adopath_text();
    const char* p = text.c_str();
    while (true) {
        while (*p == ' ' || *p == ';') p++;
        if (!*p) break;
        std::string e;
        if (p[0] == '`' && p[1] == '"') {
            const char* end = tok_skip_compound_quote(p, nullptr);
            size_t len = (size_t)(end - p);
            // The closing pair is checked because the text may end without it. A closed entry with
            // abc inside is 7 bytes long and keeps 7 - 4 = 3; an unclosed one loses just its 2
            // opening bytes.
            bool closed = len >= 4 && end[-2] == '"' && end[-1] == '\'';
            e.assign(p + 2, closed ? len - 4 : len - 2);
            p = end;
        } else if (*p == '"') {
            const char* q = strchr(p + 1, '"');
            e.assign(p + 1, q ? (size_t)(q - p - 1) : strlen(p + 1));
            p = q ? q + 1 : p + strlen(p);
        } else {
            const char* q = strchr(p, ';');
            e.assign(p, q ? (size_t)(q - p) : strlen(p));
            p = q ? q : p + strlen(p);
            while (!e.empty() && e.back() == ' ') e.pop_back();
        }
        entries.push_back(e);
    }
    return entries;
}

// True for a codeword of a directory of the installation.
static bool is_system_entry(const std::string& e)
{
    return e == "ORVEX" || e == "UPDATES" || e == "BASE" || e == "SITE";
}

// Translates an entry into an absolute directory with a trailing '/'; false
// when the entry stands for no directory (an unset codeword) or is too long.
static bool entry_dir(const std::string& entry, size_t room, std::string* dir)
{
    char buf[PATH_BYTES];
    if (entry.size() >= PATH_BYTES) return false;
    memcpy(buf, entry.c_str(), entry.size() + 1);
    if (!buf[0]) strcpy(buf, ".");
    path_sysdir(buf);
    // path_sysdir works in place and leaves an empty buffer for an unset codeword. Returning here
    // keeps *dir empty, which is how the callers tell an entry to skip from a directory that is
    // too long.
    if (!buf[0]) return false;
    if (!path_is_rooted(buf)) path_absolute(buf);
    *dir = buf;
    if (dir->back() != '/') *dir += '/';
    // The length is tested after *dir is filled, so a directory over the limit comes back as false
    // with its text set. room leaves space for what the caller will append.
    return dir->size() <= room;
}

// A regular file that can be opened for reading.
static bool readable(const std::string& path)
{
    return path.size() < PATH_BYTES && file_exists(path.c_str());
}

// Callers pass only paths that readable accepted, so out needs at most PATH_BYTES bytes including
// the terminator.
static void put_result(char* out, const std::string& path)
{
    memcpy(out, path.c_str(), path.size() + 1);
}

std::vector<std::string> path_adopath_dirs()
{
    std::vector<std::string> dirs;
    for (const std::string& e : adopath_entries()) {
        // An entry of 500 bytes or more ends the list, and the directories before it are kept;
        // entries that entry_dir refuses are merely left out.
        if (e.size() >= 500) break;
        std::string dir;
        if (entry_dir(e, PATH_BYTES - 1, &dir)) dirs.push_back(dir);
    }
    return dirs;
}

// Finds the n-th match along the path, where 0 and 1 both mean the first. A negative n takes the
// first match among the installation's codeword entries and ignores the user's own directories.
// ext may be given with or without its dot.
bool path_find_on_adopath(char* out, const char* base, const char* ext, int n)
{
    std::string file = base;
    if (ext && *ext) file += std::string(ext[0] == '.' ? "" : ".") + ext;
    // Counts the dot whether or not the caller gave it: "ado" and ".ado" both count 4.
    size_t ext_len = ext && *ext ? strlen(ext) + (ext[0] == '.' ? 0 : 1) : 0;
    char letter[8];
    path_letter_subdir(file.c_str(), letter);
    int want = n > 1 ? n : 1;
    int found = 0;
    for (const std::string& e : adopath_entries()) {
        if (n < 0 && !is_system_entry(e)) continue;
        std::string dir;
        if (!entry_dir(e, PATH_ADO_ENTRY_MAX - ext_len, &dir)) {
            if (dir.empty()) continue;
            return false;  // an entry too long ends the search
        }
        for (const std::string& cand : {dir + file, dir + letter + "/" + file}) {
            // Only readable candidates raise the count, and the directory itself comes before its
            // letter subdirectory. With n = 2 and the file in both places of the first entry, the
            // subdirectory's copy is the result.
            if (!readable(cand) || ++found < want) continue;
            put_result(out, cand);
            return true;
        }
    }
    return false;
}

bool path_find_help(const char* base, char* out)
{
    // Within one place the .qvhlp file wins over .hlp, but a .hlp in the directory itself still
    // wins over a .qvhlp in its letter subdirectory.
    std::string names[2] = {std::string(base) + ".qvhlp", std::string(base) + ".hlp"};
    char letter[8];
    path_letter_subdir(names[0].c_str(), letter);
    for (const std::string& e : adopath_entries()) {
        std::string dir;
        // The 6 reserves room for ".qvhlp", the longer of the two extensions.
        if (!entry_dir(e, PATH_ADO_ENTRY_MAX - 6, &dir)) {
            if (dir.empty()) continue;
            return false;
        }
        for (const std::string& sub : {std::string(), std::string(letter) + "/"})
            for (const std::string& name : names) {
                std::string cand = dir + sub + name;
                if (!readable(cand)) continue;
                put_result(out, cand);
                return true;
            }
    }
    return false;
}

// Looks in the entries' own directories and not in letter subdirectories. name is both input and
// result, so its buffer must hold PATH_SYSDIR_MAX characters and a terminator.
bool path_find_on_adopath_flat(char* name)
{
    size_t len = strlen(name);
    // Also keeps the unsigned subtraction below from wrapping around.
    if (len >= PATH_SYSDIR_MAX) return false;
    for (const std::string& e : adopath_entries()) {
        std::string dir;
        // An entry that is too long is passed over here, whereas path_find_on_adopath stops at it.
        if (!entry_dir(e, PATH_SYSDIR_MAX - len, &dir)) continue;
        std::string cand = dir + name;
        if (!readable(cand)) continue;
        put_result(name, cand);
        return true;
    }
    return false;
}

// Collects the candidates in order of preference and then takes the first readable one: the ORVEX
// directory if asked for first, the name made absolute, the PATH directories, the home directory,
// and the ORVEX directory last.
bool file_search(char* name, int orvex_first)
{
    std::vector<std::string> cands;
    std::string orvex = path_sysdir_get("ORVEX");
    // Names starting with a dot, slash or tilde already say where they are, so the ORVEX directory
    // gets no early turn for them.
    bool plain = name[0] != '.' && name[0] != '/' && name[0] != '~';
    char joined[PATH_BYTES];
    if (orvex_first && plain && !orvex.empty()) cands.push_back(path_join(joined, orvex.c_str(), name));
    char abs[PATH_BYTES];
    if (strlen(name) < PATH_BYTES) {
        strcpy(abs, name);
        cands.push_back(path_absolute(abs));
    }
    // A name from the root is found only as written.
    if (!path_is_rooted(name)) {
        const char* pathvar = plat_getenv("PATH");
        std::string pv = pathvar ? pathvar : "";
        size_t from = 0;
        while (from <= pv.size()) {
            size_t colon = pv.find(':', from);
            std::string d = pv.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            // Past the last colon, from is set beyond pv.size() to end the loop.
            from = colon == std::string::npos ? pv.size() + 1 : colon + 1;
            size_t lead = d.find_first_not_of(' ');
            // Empty or blank pieces are dropped: "/bin::/usr/bin" gives two directories, and the
            // gap does not stand for the current one.
            if (lead == std::string::npos) continue;
            d.erase(0, lead);
            while (!d.empty() && d.back() == ' ') d.pop_back();
            if (d.back() != '/') d += '/';
            cands.push_back(d + name);
        }
        cands.push_back(path_join(joined, plat_home_dir().c_str(), name));
        if (!orvex.empty()) cands.push_back(path_join(joined, orvex.c_str(), name));
    }
    for (const std::string& c : cands) {
        if (!readable(c)) continue;
        put_result(name, c);
        return true;
    }
    return false;
}

bool path_find_startup_file(char* name, int sysdir_first)
{
    // A name containing a slash is tried at that one place; only a bare name is searched for.
    if (!strchr(name, '/')) return file_search(name, sysdir_first);
    char abs[PATH_BYTES];
    if (strlen(name) >= PATH_BYTES) return false;
    strcpy(abs, name);
    path_absolute(abs);
    if (!readable(abs)) return false;
    strcpy(name, abs);
    return true;
}

// Adds the calendars of one directory listing to the sorted list.
static void bcal_collect(const std::string& dir, std::vector<std::string>* all)
{
    dir_listing d;
    if (path_dir_open(dir.c_str(), &d, 1) != 0) return;
    dir_entry e;
    int taken = 0;
    // path_dir_next_match returns true at the end of the listing, hence the negation.
    while (taken < PATH_BCAL_PER_DIR && !path_dir_next_match(1, &e, &d)) {
        char ext[16];
        path_extension(e.name, ext, 10);
        if (strcmp(ext, k_bcal_ext) != 0) continue;
        std::string n(e.name, strlen(e.name) - strlen(k_bcal_ext));
        if (n.size() > PATH_BCAL_NAME - 1) n.resize(PATH_BCAL_NAME - 1);
        // Counted before the duplicate test, so names already in the list use up the directory's
        // allowance too.
        taken++;
        // Inserting at the lower bound keeps the list sorted and free of duplicates. Names cut to
        // the same text above count as one.
        auto at = std::lower_bound(all->begin(), all->end(), n);
        if (at != all->end() && *at == n) continue;
        // Once the list is full, new names are dropped, so directories early on the ado-path have
        // priority over later ones.
        if ((int)all->size() >= PATH_BCAL_MAX) continue;
        all->insert(at, n);
    }
    path_dir_close(&d);
}

// names must have room for PATH_BCAL_MAX rows; bcal_collect has already cut each name to fit its
// row. The result is the number of rows filled, in sorted order.
int path_find_bcal_files(char (*names)[PATH_BCAL_NAME])
{
    std::vector<std::string> all;
    for (const std::string& e : adopath_entries()) {
        std::string dir;
        if (!entry_dir(e, PATH_SYSDIR_MAX, &dir)) continue;
        // Spares a missing directory the 26 attempts at its letter subdirectories.
        if (!path_dir_exists(dir.c_str())) continue;
        bcal_collect(dir, &all);
        for (char c = 'a'; c <= 'z'; c++) bcal_collect(dir + c + "/", &all);
    }
    for (size_t i = 0; i < all.size(); i++) memcpy(names[i], all[i].c_str(), all[i].size() + 1);
    return (int)all.size();
}

// ---- probes and locks ----

int path_dir_writable(const char* dir, int loud)
{
    char probe[PATH_BYTES];
    int i = 1;
    for (; i <= PATH_PROBE_MAX; i++) {
        char name[16];
        snprintf(name, sizeof name, "empty%d", i);
        path_join(probe, dir, name);
        // Takes the first name that nothing holds, so that the probe never touches an existing
        // file. Links are tested on their own, so one counts as taken whatever size is reported.
        if (!plat_is_link(probe) && plat_file_size(probe) < 0 && !plat_is_dir(probe)) break;
    }
    bool ok = false;
    if (i <= PATH_PROBE_MAX) {
        int fd = file_open(probe, fo_write | fo_quiet);
        if (fd >= 0) {
            long len = (long)strlen(probe);
            ok = plat_write_chunked(fd, probe, len) == len;
            if (file_close(fd) != 0) ok = false;
            // Creating, writing, closing and erasing must all succeed; a directory whose files
            // cannot be removed counts as not writable.
            if (file_erase(probe) != 0) ok = false;
        }
    }
    if (ok) return 0;
    if (loud) {
        out_msg_class = OUT_ERROR;
        out_print_text("cannot write in directory ");
        out_print_text(dir);
        out_newline();
    }
    return 603;
}

static int report_locked(const char* dir, const char* lock)
{
    out_msg_class = OUT_ERROR;
    out_print_text("directory ");
    out_print_text(dir);
    out_print_text(" is\n");
    out_print_text("being updated by another user or process\n\n");
    out_print_text("try again later\n\n");
    out_print_text("if another process or user could not possibly be updating the directory,\n");
    out_print_text("then perhaps your computer crashed in the midst of an installation in the\n");
    out_print_text("past -- erase the file ");
    out_print_text(lock);
    out_newline();
    return 689;
}

int path_lock_dir(const char* dir, int create)
{
    int rc;
    // The first probe is silent because a missing directory is expected here. The result of
    // file_mkdir is not needed: the second, loud probe decides.
    if (create && path_dir_writable(dir, 0) != 0) {
        file_mkdir(dir, 1);
        rc = path_dir_writable(dir, 1);
    } else {
        rc = path_dir_writable(dir, 1);
    }
    if (rc) return rc;
    char lock[PATH_BYTES];
    path_join(lock, dir, k_lock_name);
    if (plat_file_size(lock) >= 0 || plat_is_link(lock)) return report_locked(dir, lock);
    // The lock is made by an exclusive create: of two processes locking at
    // once, the second finds the first one's lock.
    int fd = file_open(lock, fo_write | fo_quiet);
    if (fd < 0) {
        // Another process may have made the lock since the test above; that is reported as locked,
        // not as a failure to open.
        if (plat_file_size(lock) >= 0) return report_locked(dir, lock);
        // file_open returns its code negated, so -603 becomes 603 here.
        return file_msg_rc(lock, -fd);
    }
    bool ok = plat_write_chunked(fd, k_lock_name, 6) == 6;
    if (file_close(fd) != 0) ok = false;
    // A half-made lock is erased, since left behind it would make later calls report the directory
    // as locked.
    if (!ok) {
        file_erase(lock);
        return file_msg_rc(lock, 693);
    }
    return 0;
}

// Erases the lock by name without checking who made it, so call it only after path_lock_dir
// returned 0.
int path_unlock_dir(const char* dir)
{
    char lock[PATH_BYTES];
    path_join(lock, dir, k_lock_name);
    return file_erase(lock);
}
