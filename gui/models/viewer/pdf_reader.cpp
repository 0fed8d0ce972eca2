// The desktop's PDF reader and its command line for a manual's destination.
#include "gui/models/viewer/pdf_reader.h"

#include <cstring>
#include <fstream>

#include "platform/fs.h"

namespace {

const char kPdfType[] = "application/pdf";

// How a reader is told where to open.
enum { DEST_NONE = 0, DEST_EVINCE = 1, DEST_FRAGMENT = 2, DEST_URL = 3 };

// The readers known to take a destination, by their program's name.
struct reader_rule {
    const char* program;
    int form;
};
const reader_rule kReaders[] = {
    {"evince", DEST_EVINCE},   {"atril", DEST_EVINCE},     {"xreader", DEST_EVINCE},
    {"okular", DEST_FRAGMENT}, {"firefox", DEST_URL},       {"firefox-esr", DEST_URL},
    {"chromium", DEST_URL},    {"chromium-browser", DEST_URL}, {"google-chrome", DEST_URL},
    {"x-www-browser", DEST_URL},
};

int form_of(const std::string& program)
{
    const size_t slash = program.rfind('/');
    const std::string base = slash == std::string::npos ? program : program.substr(slash + 1);
    for (const reader_rule& r : kReaders)
        if (base == r.program) return r.form;
    return DEST_NONE;
}

// The words of an Exec line: blanks separate them, double quotes group them
// and a backslash inside quotes takes the next character as it is.
std::vector<std::string> exec_words(const std::string& exec)
{
    std::vector<std::string> words;
    std::string w;
    bool in_word = false, quoted = false;
    for (size_t i = 0; i < exec.size(); i++) {
        const char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) w += exec[++i];
            else if (c == '"') quoted = false;
            else w += c;
        } else if (c == '"') {
            quoted = in_word = true;
        } else if (c == ' ' || c == '\t') {
            if (in_word) words.push_back(w);
            w.clear();
            in_word = false;
        } else {
            w += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(w);
    return words;
}

// A path as a file URL: the bytes outside the unreserved set and '/' in %XX form.
std::string file_url(const std::string& path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            strchr("-._~/", c)) {
            url += (char)c;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The value of key in group of a desktop-style file, "" when absent.
std::string ini_value(const std::string& file, const char* group, const char* key)
{
    std::ifstream in(file);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inside = line == std::string("[") + group + "]";
            continue;
        }
        if (!inside) continue;
        const size_t eq = line.find('=');
        if (eq != std::string::npos && trim(line.substr(0, eq)) == key) return trim(line.substr(eq + 1));
    }
    return "";
}

// The folders of an XDG variable: the user's one, or the list of a *_DIRS
// variable, with the default when it is unset or empty.
std::vector<std::string> xdg_dirs(const char* var, const std::string& fallback)
{
    const char* v = plat_getenv(var);
    std::string list = v && *v ? v : fallback;
    std::vector<std::string> out;
    size_t at = 0;
    while (at <= list.size()) {
        const size_t colon = list.find(':', at);
        const std::string d = list.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
        if (!d.empty()) out.push_back(d.back() == '/' ? d : d + "/");
        if (colon == std::string::npos) break;
        at = colon + 1;
    }
    return out;
}

// The first desktop entry of a "Default Applications" value that exists.
std::string entry_of(const std::string& value, const std::vector<std::string>& app_dirs)
{
    size_t at = 0;
    while (at < value.size()) {
        const size_t semi = value.find(';', at);
        const std::string id = trim(value.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
        if (!id.empty())
            for (const std::string& d : app_dirs)
                if (plat_is_file((d + id).c_str())) return d + id;
        if (semi == std::string::npos) break;
        at = semi + 1;
    }
    return "";
}

}  // namespace

std::vector<std::string> pdf_reader_argv(const std::string& exec, const std::string& path,
                                         const char* dest, int mode)
{
    const bool at = dest && *dest && (mode == PDF_AT_PAGE || mode == PDF_AT_NAMED);
    std::vector<std::string> words = exec_words(exec);
    const int form = at && !words.empty() ? form_of(words[0]) : DEST_NONE;
    // Without a destination the reader can be told, the desktop opens the file.
    if (form == DEST_NONE) return {"xdg-open", path};
    const std::string d = dest;
    std::vector<std::string> argv;
    bool placed = false;
    for (size_t i = 0; i < words.size(); i++) {
        const std::string& w = words[i];
        if (w == "%f" || w == "%F" || w == "%u" || w == "%U") {
            if (placed) continue;
            placed = true;
            switch (form) {
            case DEST_EVINCE:
                argv.push_back(mode == PDF_AT_PAGE ? "--page-index=" + d : "--named-dest=" + d);
                argv.push_back(path);
                break;
            case DEST_FRAGMENT: argv.push_back(path + "#" + d); break;
            default:
                argv.push_back(file_url(path) + (mode == PDF_AT_PAGE ? "#page=" : "#nameddest=") + d);
                break;
            }
            continue;
        }
        if (w == "%i" || w == "%c" || w == "%k" || (w.size() == 2 && w[0] == '%')) continue;
        std::string plain;
        for (size_t k = 0; k < w.size(); k++) {
            if (w[k] == '%' && k + 1 < w.size()) {
                if (w[k + 1] == '%') plain += '%';
                k++;
                continue;
            }
            plain += w[k];
        }
        argv.push_back(plain);
    }
    // An entry whose line names no file: the desktop's own way.
    if (!placed) return {"xdg-open", path};
    return argv;
}

std::string pdf_default_reader_exec()
{
    const std::string home = plat_home_dir();
    std::vector<std::string> config = xdg_dirs("XDG_CONFIG_HOME", home + "/.config");
    for (const std::string& d : xdg_dirs("XDG_CONFIG_DIRS", "/etc/xdg")) config.push_back(d);
    std::vector<std::string> data = xdg_dirs("XDG_DATA_HOME", home + "/.local/share");
    for (const std::string& d : xdg_dirs("XDG_DATA_DIRS", "/usr/local/share:/usr/share")) data.push_back(d);
    std::vector<std::string> apps;
    for (const std::string& d : data) apps.push_back(d + "applications/");
    // The lists in the order the desktop reads them: the configuration
    // folders, then the data folders' lists and their older defaults.list.
    std::vector<std::string> lists;
    for (const std::string& d : config) lists.push_back(d + "mimeapps.list");
    for (const std::string& d : apps) lists.push_back(d + "mimeapps.list");
    for (const std::string& d : apps) lists.push_back(d + "defaults.list");
    for (const std::string& list : lists) {
        const std::string value = ini_value(list, "Default Applications", kPdfType);
        if (value.empty()) continue;
        const std::string entry = entry_of(value, apps);
        if (!entry.empty()) return ini_value(entry, "Desktop Entry", "Exec");
    }
    return "";
}
