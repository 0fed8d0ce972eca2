// Path arithmetic, file kinds by extension, and the system directories.
#include "kernel/system/files/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/system/settings/settings.h"
#include "platform/fs.h"
#include "platform/prefs.h"

const char PATH_SITE_ADDRESS[] = "http://www.orvex.org";


enum { SYSDIR_COUNT = 7 };

// Codewords of the system directories, in the order `sysdir` lists them.
static const char* const k_sysdir_words[SYSDIR_COUNT] = {"ORVEX", "UPDATES", "BASE", "SITE",
                                                         "PLUS", "PERSONAL", "OLDPLACE"};

// Directories found at start-up and the system directories.
struct path_state {
    std::string program_dir;          // the program's own directory, with '/'
    std::string system_dir;           // the system directory, with '/'
    bool sysdirs_set;                 // the system directories have been set
    std::string sysdir[SYSDIR_COUNT]; // directory of each codeword, with '/' (or empty)
};
static path_state g_path;

static const char* const k_text_kinds[] = {".do",  ".ado",    ".mnu",   ".hlp",   ".qvhlp",
                                           ".class", ".vima", ".scheme", ".qvbcal", ".style",
                                           ".key", ".dlg",   ".idlg",  ".ihlp",  ".maint",
                                           ".tut", ".raw",   ".txt",   ".dct",   ".csv"};
static const char* const k_ado_kinds[] = {".ado",    ".mnu",    ".png",    ".hlp",   ".qvhlp",
                                          ".qvbcal", ".class",  ".dlg",    ".idlg",  ".ihlp",
                                          ".scheme", ".plugin", ".style",  ".vima",  ".vlib",
                                          ".vo",     ".key",    ".maint"};

static std::string with_slash(std::string d)
{
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}

static void copy_bounded(char* out, const std::string& s)
{
    size_t n = s.size() < PATH_BYTES - 1 ? s.size() : PATH_BYTES - 1;
    memcpy(out, s.data(), n);
    out[n] = '\0';
}

// ---- joining and splitting ----

char* path_join(char* out, const char* dir, const char* name)
{
    if (!out) return out;
    if (!dir) {
        copy_bounded(out, name ? name : "");
        return out;
    }
    if (!name || !*name) {
        if (out != dir) copy_bounded(out, dir);
        return out;
    }
    if (!*dir) {
        copy_bounded(out, name);
        return out;
    }
    std::string o = dir;
    const char* n = name;
    // Each leading "../" of the name climbs one directory up.
    while (strlen(n) >= 3 && strncmp(n, "../", 3) == 0 && !o.empty()) {
        n += 3;
        if (o == "/") continue;
        int i = (int)o.size() - 2;
        while (i > 0 && o[(size_t)i] != '/') i--;
        if (i < 0) i = 0;
        o.resize((size_t)i);
        if (o.empty() && dir[0] == '/') o = "/";
    }
    if (o.empty()) {
        copy_bounded(out, n);
        return out;
    }
    std::string rest = n;
    if (path_is_url(o.c_str())) {
        for (char& c : rest)
            if (c == '\\') c = '/';
    }
    if (o.back() != '/') o += '/';
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    copy_bounded(out, o + rest);
    return out;
}

void path_split(char* last, char* dir, const char* path)
{
    if (last) last[0] = '\0';
    if (dir) dir[0] = '\0';
    if (!path || !*path) return;
    std::string p = path;
    if (path_is_url(path)) {
        if (p.back() == '/') p.pop_back();
        size_t first = p.find('/');
        size_t slash = p.rfind('/');
        if (first != std::string::npos && slash != std::string::npos && slash > first + 1) {
            if (last) copy_bounded(last, p.substr(slash + 1));
            if (dir) copy_bounded(dir, p.substr(0, slash));
        } else if (dir) {
            copy_bounded(dir, p);
        }
        return;
    }
    if (p == "/") {
        if (dir) copy_bounded(dir, p);
        return;
    }
    if (p.back() == '/') p.pop_back();
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) {
        if (last) copy_bounded(last, p);
        return;
    }
    if (last) copy_bounded(last, p.substr(slash + 1));
    // A path whose only separator is the root keeps the root as its directory.
    if (dir) copy_bounded(dir, slash == 0 ? std::string("/") : p.substr(0, slash));
}

const char* path_name_start(const char* path)
{
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

char* path_absolute(char* path)
{
    std::string p = path;
    if (p.compare(0, 2, "~/") == 0 || p == "~") {
        std::string home = plat_home_dir();
        if (!home.empty() && home.back() == '/') home.pop_back();
        p = home + p.substr(1);
    } else if (p.empty() || p[0] != '/') {
        std::string cwd = plat_getcwd();
        if (cwd.empty()) return path;
        if (p.compare(0, 2, "./") == 0) p.erase(0, 2);
        p = with_slash(cwd) + p;
    }
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, "/.") == 0) p.resize(p.size() == 2 ? 1 : p.size() - 2);
    if (p.size() < PATH_BYTES) memcpy(path, p.c_str(), p.size() + 1);
    return path;
}

char* path_cwd(char* out)
{
    std::string cwd = plat_getcwd();
    if (cwd.size() >= PATH_BYTES - 1) cwd.clear();
    copy_bounded(out, with_slash(cwd));
    return out;
}

bool path_is_url(const char* text)
{
    const char* p = text;
    while ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '-')
        p++;
    return p > text && p[0] == ':' && p[1] == '/' && p[2] == '/';
}

bool path_is_rooted(const char* text)
{
    return path_is_url(text) || text[0] == '/' || (text[0] == '~' && (text[1] == '/' || !text[1]));
}

// ---- extensions and kinds ----

void path_extension(const char* name, char* out, int n)
{
    out[0] = '\0';
    int len = (int)strlen(name);
    if (len < 2) return;
    for (int pos = len - 1; pos > 0 && pos > len - n; pos--) {
        if (name[pos] == '.') {
            memcpy(out, name + pos, (size_t)(len - pos) + 1);
            return;
        }
        if (name[pos] == '/') return;
    }
}

char* path_strip_extension(char* name)
{
    for (int pos = (int)strlen(name) - 1; pos >= 1; pos--) {
        if (name[pos] == '.') {
            name[pos] = '\0';
            break;
        }
        if (name[pos] == '/') break;
    }
    return name;
}

char* path_letter_subdir(const char* name, char* out)
{
    char ext[16];
    path_extension(name, ext, 12);
    if (strcmp(ext, ".style") == 0) {
        strcpy(out, "style");
    } else {
        out[0] = *path_name_start(name);
        out[1] = '\0';
    }
    return out;
}

static bool ext_in(const char* name, const char* const* table, size_t count)
{
    char ext[16];
    path_extension(name, ext, 10);
    if (!ext[0]) return false;
    for (size_t i = 0; i < count; i++)
        if (strcmp(ext, table[i]) == 0) return true;
    return false;
}

bool path_is_text_kind(const char* name)
{
    return ext_in(name, k_text_kinds, sizeof k_text_kinds / sizeof k_text_kinds[0]);
}

bool path_is_ado_kind(const char* name)
{
    return ext_in(name, k_ado_kinds, sizeof k_ado_kinds / sizeof k_ado_kinds[0]);
}

bool path_is_reserved_word(const char* word)
{
    static const char* const words[] = {"with", "using", "if", "in", "%", "=", ","};
    if (!word || !*word) return true;
    for (const char* w : words)
        if (strcmp(word, w) == 0) return true;
    return false;
}

bool path_site_address(const char* key, std::string* out)
{
    return pref_get("Sites", key, out) && !out->empty();
}

char* path_site_alias(char* name)
{
    const char* p = name[0] == '"' ? name + 1 : name;
    std::string site, out;
    if (strcmp(p, "ORVEX") != 0 && strncmp(p, "ORVEX/", 6) != 0) return name;
    if (!path_site_address("update", &site)) return name;
    if (strcmp(p, "ORVEX") == 0) out = site;
    else out = site + "/" + (p + 6);
    copy_bounded(name, out);
    return name;
}

bool path_file_exists(const char* name)
{
    return plat_is_file(name);
}

// ---- the program and system directories ----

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

static int found_system_dir(const std::string& dir)
{
    g_path.system_dir = dir;
    g_path.sysdirs_set = false;
    path_sysdirs_init();
    return 0;
}

int kern_find_system_dir()
{
    const char* env = plat_getenv("ORVEXDIR");
    if (env && *env) {
        std::string d = with_slash(env);
        if (!plat_is_dir(d.c_str())) return 1;
        if (!has_marker(d)) return 2;
        return found_system_dir(d);
    }
    std::string prog = path_program_dir();
    if (has_marker(prog)) return found_system_dir(prog);
    std::string shared = prog + "../share/orvex/";
    if (plat_is_dir(shared.c_str()) && has_marker(shared)) return found_system_dir(shared);
    return 2;
}

static int sysdir_index(const char* codeword)
{
    if (strcmp(codeword, "OTBPLUS") == 0) codeword = "PLUS";
    for (int i = 0; i < SYSDIR_COUNT; i++)
        if (strcmp(codeword, k_sysdir_words[i]) == 0) return i;
    return -1;
}

// PLUS: ~/ado/otbplus/ when a listing of it can be started, else ~/ado/plus/.
static std::string plus_dir(const std::string& home)
{
    const std::string otb = home + "ado/otbplus/";
    if (plat_dir* d = plat_dir_open(otb.c_str())) {
        plat_dir_close(d);
        return otb;
    }
    return home + "ado/plus/";
}

// UPDATES, BASE and SITE lie in the system directory itself (updates/, base/,
// site/), beside isorvex.120: the build copies system/ there, and an
// installed layout keeps the same tree under share/orvex/.
void path_sysdirs_init()
{
    if (g_path.sysdirs_set) return;
    g_path.sysdirs_set = true;
    const std::string& sys = g_path.system_dir;
    std::string home = with_slash(plat_home_dir());
    g_path.sysdir[0] = sys;
    g_path.sysdir[1] = sys.empty() ? "" : sys + "updates/";
    g_path.sysdir[2] = sys.empty() ? "" : sys + "base/";
    g_path.sysdir[3] = sys.empty() ? "" : sys + "site/";
    g_path.sysdir[4] = plus_dir(home);
    g_path.sysdir[5] = home + "ado/personal/";
    g_path.sysdir[6] = home + "ado/";
}

const char* path_sysdir_get(const char* codeword)
{
    int i = sysdir_index(codeword);
    if (i < 0) return nullptr;
    path_sysdirs_init();
    return g_path.sysdir[i].c_str();
}

bool path_sysdir_set(const char* codeword, const char* dir)
{
    int i = sysdir_index(codeword);
    if (i < 0) return false;
    path_sysdirs_init();
    g_path.sysdir[i] = with_slash(dir);
    return true;
}

// The codewords in listing order (for `sysdir`).
const char* const* path_sysdir_words(int* count)
{
    *count = SYSDIR_COUNT;
    return k_sysdir_words;
}

char* path_sysdir(char* entry)
{
    if (!entry[0]) return entry;
    int i = sysdir_index(entry);
    if (i >= 0) {
        path_sysdirs_init();
        copy_bounded(entry, g_path.sysdir[i]);
        return entry;
    }
    size_t n = strlen(entry);
    if (entry[n - 1] != '/' && n + 1 < PATH_BYTES) {
        entry[n] = '/';
        entry[n + 1] = '\0';
    }
    return entry;
}

char* path_make_absolute(char* name)
{
    std::string full;
    if (name[0] == '/' || path_is_url(name)) {
        full = name;
    } else if (name[0] == '~' && (name[1] == '/' || name[1] == '\0')) {
        std::string home = plat_home_dir();
        if (!home.empty() && home.back() == '/') home.pop_back();
        full = home + (name + 1);
    } else {
        std::string base;
        if (g_set.prefix[0]) {
            char pre[PATH_BYTES];
            std::snprintf(pre, sizeof pre, "%s", g_set.prefix);
            if (!(pre[0] == '/' || (pre[0] == '~' && (pre[1] == '/' || !pre[1])))) {
                // A relative prefix counts from the current directory.
                std::string cwd = plat_getcwd();
                base = cwd.empty() ? std::string(pre) : cwd + (cwd.back() == '/' ? "" : "/") + pre;
            } else {
                path_make_absolute(pre);
                base = pre;
            }
        } else {
            base = plat_getcwd();
        }
        const char* rest = std::strncmp(name, "./", 2) == 0 ? name + 2 : name;
        if (base.empty()) full = rest;
        else full = base + (base.back() == '/' ? "" : "/") + rest;
    }
    if (full.size() > PATH_ABSOLUTE_MAX) full.resize(PATH_ABSOLUTE_MAX);
    std::memcpy(name, full.c_str(), full.size() + 1);
    return name;
}

void path_add_ext(char* name, size_t size, const char* ext)
{
    path_make_absolute(name);
    size_t len = std::strlen(name);
    if (len == 0 || name[len - 1] == '/' || name[len - 1] == ':') return;
    for (size_t i = len; i-- > 0;) {
        if (name[i] == '.') return;
        if (name[i] == '/') break;
    }
    // A name too long to take the extension is left as it is.
    if (len + 1 + std::strlen(ext) >= size) return;
    name[len] = '.';
    std::strcpy(name + len + 1, ext);
}
