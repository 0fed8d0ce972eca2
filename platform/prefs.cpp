// Preference store: "[section]" headers and "key=value" lines in one text file.
//
// The file is written to a temporary file beside it and renamed into place, so a
// crash never leaves it half written; it is created with mode 0600 because it may
// hold the proxy password.
#include "platform/prefs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fs.h"

// Cached content of the preference file.
struct pref_state {
    bool loaded = false;                                          // file read
    std::map<std::string, std::map<std::string, std::string>> s;  // section -> key -> value
};
static pref_state g_pref;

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

static std::string pref_unescape(const std::string& v)
{
    std::string r;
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

static void pref_load()
{
    if (g_pref.loaded) return;
    g_pref.loaded = true;
    g_pref.s.clear();
    FILE* f = fopen(pref_file_path().c_str(), "r");
    if (!f) return;
    std::string section, line;
    int c;
    while (true) {
        line.clear();
        while ((c = fgetc(f)) != EOF && c != '\n') line.push_back((char)c);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            if (line[0] == '[' && line.back() == ']') {
                section = line.substr(1, line.size() - 2);
            } else if (line[0] != '#') {
                size_t eq = line.find('=');
                if (eq != std::string::npos)
                    g_pref.s[section][line.substr(0, eq)] = pref_unescape(line.substr(eq + 1));
            }
        }
        if (c == EOF) break;
    }
    fclose(f);
}

void pref_reload()
{
    g_pref.loaded = false;
}

bool pref_get(const char* section, const char* key, std::string* out)
{
    pref_load();
    auto s = g_pref.s.find(section);
    if (s == g_pref.s.end()) return false;
    auto k = s->second.find(key);
    if (k == s->second.end()) return false;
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

static bool pref_write()
{
    std::string path = pref_file_path();
    std::string dir = path.substr(0, path.rfind('/'));
    if (!make_dirs(dir)) return false;
    std::string tmp = path + ".tmpXXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) return false;
    fchmod(fd, 0600);
    std::string text;
    for (auto& sec : g_pref.s) {
        if (sec.second.empty()) continue;
        text += "[" + sec.first + "]\n";
        for (auto& kv : sec.second) text += kv.first + "=" + pref_escape(kv.second) + "\n";
    }
    bool ok = write(fd, text.data(), text.size()) == (ssize_t)text.size();
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(name.data(), path.c_str()) != 0) {
        unlink(name.data());
        return false;
    }
    return true;
}

bool pref_set(const char* section, const char* key, const char* value)
{
    pref_load();
    if (value) g_pref.s[section][key] = value;
    else g_pref.s[section].erase(key);
    return pref_write();
}
