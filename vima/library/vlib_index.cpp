// The Vima library index in its least form: the list of library files along
// the ado-path, in the order a lookup would meet them.
#include "vima/library/vlib_index.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel/system/files/paths.h"
#include "vima/library/vlib_search.h"
#include "platform/fs.h"
#include "platform/os.h"

namespace {

std::vector<std::string> g_vlib_libraries;  // the libraries of the last rebuild

bool is_library_name(const std::string& name)
{
    const size_t n = name.size();
    return n > 5 + 5 && name.compare(0, 5, "lvima") == 0 && name.compare(n - 5, 5, ".vlib") == 0;
}

// Appends the libraries of one directory (with its trailing '/').
void add_directory(const std::string& dir, std::vector<std::string>* seen)
{
    plat_dir* d = plat_dir_open(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    std::string name;
    int kind = 0;
    while (plat_dir_next(d, &name, &kind))
        if (kind == PLAT_ENTRY_FILE && is_library_name(name)) names.push_back(name);
    plat_dir_close(d);
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        if (std::find(seen->begin(), seen->end(), n) != seen->end()) continue;
        seen->push_back(n);
        g_vlib_libraries.push_back(dir + n);
    }
}

}  // namespace

void vlib_build_index()
{
    // The list the autoloader searches, then the official libraries' paths.
    vlib_rebuild_list();
    g_vlib_libraries.clear();
    std::vector<std::string> seen;
    const std::string text = path_adopath_text();
    size_t i = 0;
    while (i <= text.size()) {
        size_t end = text.find(';', i);
        if (end == std::string::npos) end = text.size();
        char entry[PATH_BYTES];
        std::string word = text.substr(i, end - i);
        i = end + 1;
        if (word.empty() || word.size() >= sizeof entry) continue;
        strcpy(entry, word.c_str());
        path_sysdir(entry);
        char abs[PATH_BYTES];
        memcpy(abs, entry, sizeof abs - 1);
        abs[sizeof abs - 1] = '\0';
        path_make_absolute(abs);
        std::string dir = abs;
        if (dir.empty()) continue;
        if (dir.back() != '/') dir += '/';
        add_directory(dir, &seen);
        add_directory(dir + "l/", &seen);
    }
}

const std::vector<std::string>& vlib_index_libraries()
{
    return g_vlib_libraries;
}
