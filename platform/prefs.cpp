// Preference store: "[section]" headers and "key=value" lines in one text file.
//
// The file is written to a temporary file beside it and renamed into place, so a
// crash never leaves it half written; it is created with mode 0600 because it may
// hold the proxy password.
//
// Several running copies of the program may share the file. Each keeps the
// values it read and the changes it made since; a write takes the lock of the
// file's folder (flock on the folder itself, so no lock file is left beside
// the preference file), reads the file as it is then, puts in
// only this copy's changes and replaces it, so that no copy erases what
// another recorded. A copy that cannot have the lock within a few seconds
// (another one stalled while holding it), or whose user presses Break
// meanwhile, writes nothing and keeps its changes for its next write.
#include "platform/prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <string_view>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

// The maps compare with std::less<> so that a section or key given as text is
// looked up without first being copied into a std::string.
using pref_values_map = std::map<std::string, std::string, std::less<>>;
using pref_sections_map = std::map<std::string, pref_values_map, std::less<>>;

// The changes of one section this copy made and has not yet written.
struct pref_section_change {
    bool cleared = false;                                  // every value removed first
    std::map<std::string, std::optional<std::string>, std::less<>> keys;  // key -> new value, or none (deleted)
};

// Cached content of the preference file.
struct pref_state {
    bool loaded = false;   // file read
    pref_sections_map s;   // section -> key -> value: the file as read, with this copy's changes
    std::map<std::string, pref_section_change, std::less<>> changes;  // changes not yet in the file
    int batch = 0;         // open pref_batch_begin calls: writes wait for the last end
    bool locked_out = false;  // the last write failed for another copy's lock
    // The section found last: a walk over one section's keys finds it once.
    // Cleared whenever s is emptied or replaced.
    pref_sections_map::value_type* last = nullptr;
};
static pref_state g_pref;

// The values of a section of the store; null when it has none and make is
// false.
static pref_values_map* pref_section_values(std::string_view section, bool make)
{
    if (g_pref.last && g_pref.last->first == section) return &g_pref.last->second;
    auto sec = g_pref.s.find(section);
    if (sec == g_pref.s.end()) {
        if (!make) return nullptr;
        sec = g_pref.s.try_emplace(std::string(section)).first;
    }
    g_pref.last = &*sec;
    return &sec->second;
}
// The kernel's poll, asked at each step of a wait for the lock: true ends it.
static bool (*g_pref_wait_stop)() = nullptr;

std::string pref_file_path()
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    std::string dir = (xdg && *xdg) ? std::string(xdg) : plat_home_dir() + "/.config";
    return dir + "/orvex/orvex12.prefs";
}

// Values are one line: backslash, line feed and CR are escaped.
static std::string pref_escape(const std::string& v)
{
    std::string r;
    for (char c : v) {
        if (c == '\\') r += "\\\\";
        else if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else r += c;
    }
    return r;
}

static std::string pref_unescape(std::string_view v)
{
    if (v.find('\\') == std::string_view::npos) return std::string(v);
    std::string r;
    r.reserve(v.size());
    for (size_t i = 0; i < v.size(); i++) {
        if (v[i] == '\\' && i + 1 < v.size()) {
            char n = v[++i];
            r += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            r += v[i];
        }
    }
    return r;
}

// The whole of a store as the file holds it: sections in order, empty ones left out.
static std::string pref_text(const pref_sections_map& store)
{
    std::string text;
    for (auto& sec : store) {
        if (sec.second.empty()) continue;
        text += "[" + sec.first + "]\n";
        for (auto& kv : sec.second) text += kv.first + "=" + pref_escape(kv.second) + "\n";
    }
    return text;
}

// Reads a preference file into sections; false when it cannot be read.
static bool pref_parse_file(const std::string& path, pref_sections_map* into)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string text;
    char chunk[8192];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
    fclose(f);
    // Lines end with LF, CR LF or CR. A section enters the store with its
    // first value (a header alone makes none); the values of a section whose
    // header comes again join the ones before, a key given twice keeps the last.
    std::string section;
    pref_values_map* values = nullptr;  // the section's values, once it has one
    const char* data = text.data();
    const size_t size = text.size();
    size_t pos = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && data[end] != '\n' && data[end] != '\r') end++;
        std::string_view line(data + pos, end - pos);
        pos = end + 1;
        if (end + 1 < size && data[end] == '\r' && data[end + 1] == '\n') pos++;
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            values = nullptr;
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        if (!values) values = &(*into)[section];
        std::string value = pref_unescape(line.substr(eq + 1));
        const std::string_view key = line.substr(0, eq);
        // The file is written in key order, so a key usually goes after the
        // last one; a repeated key keeps its last value.
        if (values->empty() || values->rbegin()->first < key) {
            values->emplace_hint(values->end(), key, std::move(value));
            continue;
        }
        auto [at, fresh] = values->try_emplace(std::string(key), std::move(value));
        if (!fresh) at->second = std::move(value);
    }
    return true;
}

static void pref_load()
{
    if (g_pref.loaded) return;
    g_pref.loaded = true;
    g_pref.last = nullptr;
    g_pref.s.clear();
    g_pref.changes.clear();
    pref_parse_file(pref_file_path(), &g_pref.s);
}

bool pref_get_from(const std::string& file, const char* section, const char* key,
                   std::string* out)
{
    pref_sections_map m;
    if (!pref_parse_file(file, &m)) return false;
    auto s = m.find(std::string_view(section));
    if (s == m.end()) return false;
    auto k = s->second.find(std::string_view(key));
    if (k == s->second.end()) return false;
    *out = k->second;
    return true;
}

void pref_reload()
{
    g_pref.loaded = false;
}

bool pref_get(const char* section, const char* key, std::string* out)
{
    pref_load();
    const pref_values_map* values = pref_section_values(section, false);
    if (!values) return false;
    auto k = values->find(std::string_view(key));
    if (k == values->end()) return false;
    *out = k->second;
    return true;
}

static bool make_dirs(const std::string& dir)
{
    if (dir.empty() || plat_is_dir(dir.c_str())) return true;
    size_t slash = dir.rfind('/');
    if (slash != std::string::npos && slash > 0 && !make_dirs(dir.substr(0, slash))) return false;
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Writes the text to a temporary file beside the preference file and renames
// it into place, through the file services of the rest of the program: every
// write, the flush and the close are checked, and a failure removes the
// temporary file and leaves the old file whole.
static bool pref_write(const std::string& path, const std::string& text)
{
    std::string tmp;
    int fd = plat_create_temp_beside(path.c_str(), &tmp);
    if (fd < 0) return false;
    // Private whatever the umask: the file may hold the proxy password.
    bool ok = plat_fd_set_owner(fd, PLAT_MODE_PRIVATE, -1) == 0;
    ok = plat_write_full(fd, text.data(), text.size()) == text.size() && ok;
    ok = ok && plat_fsync(fd) == 0;
    // Held until renamed, so that no other copy takes it for a stale one.
    int held = -1;
    ok = plat_close_keeping_lock(fd, &held) == 0 && ok;
    if (!ok || plat_rename(tmp.c_str(), path.c_str()) != 0) {
        plat_unlink(tmp.c_str());
        plat_close(held);
        return false;
    }
    plat_close(held);
    return true;
}

// Puts this copy's changes into a store.
static void pref_apply_changes(pref_sections_map* store)
{
    for (auto& [section, change] : g_pref.changes) {
        auto& values = (*store)[section];
        if (change.cleared) values.clear();
        for (auto& [key, value] : change.keys) {
            if (value) values[key] = *value;
            else values.erase(key);
        }
    }
}

enum {
    PREF_NO_LOCK = -1,  // the folder keeps no locks: the write goes on without one
    PREF_LOCKED = -2,   // another copy held the lock past the wait, or Break ended it
};

// The lock that makes the read, change and write of the file one step among
// the running copies: the descriptor of the folder, held until closed,
// PREF_NO_LOCK or PREF_LOCKED. Another copy's lock is waited for in steps
// of PREF_LOCK_STEP_MS, PREF_LOCK_STEPS of them at most, and the kernel's
// poll may end the wait at each.
static int pref_lock(const std::string& dir)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return PREF_NO_LOCK;
    for (int step = 0;; step++) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        if (errno != EWOULDBLOCK && errno != EINTR) break;
        if (step >= PREF_LOCK_STEPS || (g_pref_wait_stop && g_pref_wait_stop())) {
            close(fd);
            return PREF_LOCKED;
        }
        plat_sleep_ms(PREF_LOCK_STEP_MS);
    }
    close(fd);
    return PREF_NO_LOCK;
}

// Brings the file in line with this copy's changes: under the lock, the file
// as it is now, with the changes put in, replaces it (no write when that
// changes nothing). The cache then holds what the file holds. A failed write
// keeps the changes, so the next change or batch end tries again.
static bool pref_flush()
{
    if (g_pref.changes.empty()) return true;
    const std::string path = pref_file_path();
    const std::string dir = path.substr(0, path.rfind('/'));
    g_pref.locked_out = false;
    if (!make_dirs(dir)) return false;
    const int lock = pref_lock(dir);
    if (lock == PREF_LOCKED) {
        g_pref.locked_out = true;
        return false;
    }
    pref_sections_map now;
    const bool read = pref_parse_file(path, &now);
    const std::string before = pref_text(now);
    if (read || !plat_is_file(path.c_str())) pref_apply_changes(&now);
    else now = g_pref.s;  // a file there that cannot be read: this copy's values replace it
    const std::string text = pref_text(now);
    const bool ok = text == before || pref_write(path, text);
    if (lock >= 0) close(lock);
    if (!ok) return false;
    g_pref.last = nullptr;
    g_pref.s = std::move(now);
    g_pref.changes.clear();
    return true;
}

bool pref_set(const char* section, const char* key, const char* value)
{
    pref_load();
    // A change is a value that differs from what this copy knows: one left
    // as it was (a window's placement saved again at exit) is not written
    // over another copy's.
    pref_values_map& values = *pref_section_values(section, true);
    auto it = values.find(std::string_view(key));
    if (value && (it == values.end() || it->second != value)) {
        if (it == values.end()) values.try_emplace(key, value);
        else it->second = value;
        g_pref.changes[section].keys[key] = std::string(value);
    } else if (!value && it != values.end()) {
        values.erase(it);
        g_pref.changes[section].keys[key] = std::nullopt;
    }
    return g_pref.batch > 0 || pref_flush();
}

std::vector<std::string> pref_sections()
{
    pref_load();
    std::vector<std::string> names;
    for (auto& sec : g_pref.s)
        if (!sec.second.empty()) names.push_back(sec.first);
    return names;
}

std::vector<std::string> pref_section_keys(const char* section)
{
    pref_load();
    std::vector<std::string> keys;
    auto sec = g_pref.s.find(std::string_view(section));
    if (sec != g_pref.s.end())
        for (auto& kv : sec->second) keys.push_back(kv.first);
    return keys;
}

bool pref_delete_section(const char* section)
{
    pref_load();
    // Values another copy put in the section go too.
    g_pref.s[section].clear();
    pref_section_change& change = g_pref.changes[section];
    change.cleared = true;
    change.keys.clear();
    return g_pref.batch > 0 || pref_flush();
}

void pref_batch_begin()
{
    g_pref.batch++;
}

bool pref_batch_end()
{
    if (g_pref.batch > 0 && --g_pref.batch > 0) return true;
    return pref_flush();
}

void pref_on_lock_wait(bool (*stop)())
{
    g_pref_wait_stop = stop;
}

bool pref_last_write_locked_out()
{
    return g_pref.locked_out;
}
