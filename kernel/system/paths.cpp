// System directories, the ado-path and the searches for files along them.
#include "kernel/system/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/fs.h"

// Directories found at start-up.
struct path_state {
    std::string program_dir;  // the program's own directory, with '/'
    std::string system_dir;   // the system directory, with '/'
};
static path_state g_path;

static std::string with_slash(std::string d)
{
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

void path_set_program_dir(const char* argv0)
{
    g_path.program_dir = plat_program_dir(argv0);
}

const char* path_program_dir()
{
    if (g_path.program_dir.empty()) g_path.program_dir = plat_program_dir(nullptr);
    return g_path.program_dir.c_str();
}

const char* path_system_dir()
{
    return g_path.system_dir.c_str();
}

static bool has_marker(const std::string& dir)
{
    char marker[32];
    snprintf(marker, sizeof marker, "isorvex.%03d", SYSDIR_MARKER_RELEASE);
    return plat_is_file((dir + marker).c_str());
}

int kern_find_system_dir()
{
    const char* env = getenv("ORVEXDIR");
    if (env && *env) {
        std::string d = with_slash(env);
        if (!plat_is_dir(d.c_str())) return 1;
        if (!has_marker(d)) return 2;
        g_path.system_dir = d;
        return 0;
    }
    std::string prog = path_program_dir();
    if (has_marker(prog)) {
        g_path.system_dir = prog;
        return 0;
    }
    std::string shared = prog + "../share/orvex/";
    if (plat_is_dir(shared.c_str()) && has_marker(shared)) {
        g_path.system_dir = shared;
        return 0;
    }
    return 2;
}

std::string path_sysdir(const char* codeword)
{
    std::string home = with_slash(plat_home_dir());
    std::string c = codeword;
    if (c == "BASE") return g_path.system_dir + "base/";
    if (c == "SITE") return g_path.system_dir + "site/";
    if (c == "PERSONAL") return home + "ado/personal/";
    if (c == "PLUS") return home + "ado/plus/";
    if (c == "OLDPLACE") return home + "ado/";
    if (c == "ORVEX") return g_path.system_dir;
    return std::string();
}

std::string path_adopath_text()
{
    const char* env = getenv("S_ADO");
    if (env && *env) return env;
    return "BASE;SITE;.;PERSONAL;PLUS;OLDPLACE";
}

// The ado-path's directories in search order; system_only keeps BASE and SITE.
static std::vector<std::string> adopath_dirs(bool system_only)
{
    std::vector<std::string> dirs;
    std::string text = path_adopath_text();
    size_t from = 0;
    while (from <= text.size()) {
        size_t semi = text.find(';', from);
        std::string e = text.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
        from = semi == std::string::npos ? text.size() + 1 : semi + 1;
        while (!e.empty() && e[0] == ' ') e.erase(0, 1);
        while (!e.empty() && e.back() == ' ') e.pop_back();
        if (e.size() >= 2 && e.front() == '"' && e.back() == '"') e = e.substr(1, e.size() - 2);
        if (e.empty()) continue;
        bool sys = e == "BASE" || e == "SITE";
        if (system_only && !sys) continue;
        std::string d = path_sysdir(e.c_str());
        if (d.empty()) d = e == "." ? std::string("./") : with_slash(e);
        dirs.push_back(d);
    }
    return dirs;
}

bool path_find_on_adopath(char* result, const char* base, const char* ext, int selector)
{
    std::string name = std::string(base) + (ext && *ext ? (ext[0] == '.' ? "" : ".") : "") +
                       (ext ? ext : "");
    std::string letter = name.substr(0, 1);
    if (name.size() > 6 && name.compare(name.size() - 6, 6, ".style") == 0) letter = "style";
    int want = selector > 1 ? selector : 1;
    int found = 0;
    for (const std::string& d : adopath_dirs(selector < 0)) {
        for (const std::string& cand : {d + name, d + letter + "/" + name}) {
            if (!plat_is_file(cand.c_str())) continue;
            if (++found < want) continue;
            snprintf(result, PATH_MAX_LEN, "%s", cand.c_str());
            return true;
        }
    }
    return false;
}

bool path_find_startup_file(char* name, int sysdir_first)
{
    std::string n = name;
    if (n.find('/') != std::string::npos) return plat_is_file(name);
    std::vector<std::string> dirs;
    if (sysdir_first) dirs.push_back(g_path.system_dir);
    dirs.push_back(with_slash(plat_getcwd()));
    const char* p = getenv("PATH");
    std::string pathv = p ? p : "";
    size_t from = 0;
    while (from < pathv.size()) {
        size_t colon = pathv.find(':', from);
        std::string d = pathv.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
        if (!d.empty()) dirs.push_back(with_slash(d));
        if (colon == std::string::npos) break;
        from = colon + 1;
    }
    dirs.push_back(with_slash(plat_home_dir()));
    dirs.push_back(g_path.system_dir);
    for (const std::string& d : dirs) {
        if (d.empty()) continue;
        std::string cand = d + n;
        if (plat_is_file(cand.c_str())) {
            snprintf(name, PATH_MAX_LEN, "%s", cand.c_str());
            return true;
        }
    }
    return false;
}

void path_extension(const char* name, char* out, int n)
{
    out[0] = '\0';
    const char* last_sep = nullptr;
    for (const char* p = name; *p; p++)
        if (*p == '/' || *p == ':' || *p == '\\') last_sep = p;
    const char* start = last_sep ? last_sep + 1 : name;
    const char* dot = strrchr(start, '.');
    if (!dot) return;
    int len = (int)strlen(dot);
    if (len > n) return;
    memcpy(out, dot, (size_t)len + 1);
}

bool path_is_url(const char* name)
{
    const char* p = name;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') ||
           *p == '-')
        p++;
    return p > name && strncmp(p, "://", 3) == 0;
}

bool path_file_exists(const char* name)
{
    return plat_is_file(name);
}
