// Listing the entries of a directory or of a file pattern, and erasing
// exactly one named file: what dir/ls and erase/rm do (their handlers are in
// fileutil_dir_cmd.cpp).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/fileutil.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"

namespace {

enum {
    DIR_NAME_COLUMNS = 18,  // names are padded to 18 columns; a longer name ends the line
    DIR_PER_LINE_WIDE = 3   // entries per line with `wide`
};
constexpr double DIR_SIZE_LIMIT = 9999;  // a size shown in one unit stays below this

bool has_wildcard(const std::string& s)
{
    return s.find_first_of("*?") != std::string::npos;
}

// The entries that a file pattern names, in name order ("." and ".." first):
// the last component may hold * and ?; without them it names one entry.
std::vector<std::string> find_entries(const std::string& spec, std::string* dir_out)
{
    std::vector<std::string> found;
    const size_t slash = spec.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : spec.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
    *dir_out = dir;
    if (pattern.empty()) return found;
    if (!has_wildcard(pattern)) {
        plat_file_facts f;
        if (plat_file_facts_of(spec.c_str(), &f)) found.push_back(pattern);
        return found;
    }
    dir_listing d;
    if (path_dir_open(dir.empty() ? "." : dir.c_str(), &d, 1) != 0) return found;
    dir_entry e;
    while (path_dir_next(&e, &d) == 0)
        if (futil_wild_match(pattern.c_str(), e.name)) found.push_back(e.name);
    path_dir_close(&d);
    auto rank = [](const std::string& s) { return s == "." ? 0 : s == ".." ? 1 : 2; };
    std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return a < b;
    });
    return found;
}

// Prints one entry; true when it ended the line.
bool print_entry(const std::string& dir, const std::string& name, int wide, int in_line)
{
    plat_file_facts f{};
    const std::string full = dir + name;
    const bool known = plat_file_facts_of(full.c_str(), &f);
    char size[16];
    futil_size_text(known ? f.size : 0, known && f.kind == PLAT_ENTRY_DIR, size);
    char lead[64];
    if (wide)
        std::snprintf(lead, sizeof lead, "%s ", size);
    else
        std::snprintf(lead, sizeof lead, "%s  %2d/%02d/%02d %2d:%02d  ", size, f.month, f.day,
                      f.year % 100, f.hour, f.minute);
    out_msg_class = OUT_TEXT;
    out_print_text(lead);
    out_msg_class = OUT_RESULT;
    if ((int)name.size() > DIR_NAME_COLUMNS) {
        out_print_text(name.c_str());
        return true;
    }
    char padded[DIR_NAME_COLUMNS + 1];
    std::snprintf(padded, sizeof padded, "%-18s", name.c_str());
    out_print_text(padded);
    return !wide || in_line + 1 == DIR_PER_LINE_WIDE;
}

}  // namespace

int64_t futil_file_size(const char* name)
{
    size_t len = strlen(name);
    if (len == 0 || len >= FILE_NAME_BYTES) return -3602;
    int fd = file_open(name, fo_quiet);
    if (fd < 0) return -603;
    long long end = plat_seek(fd, 0, 2);
    file_close(fd);
    return end < 0 ? -603 : end;
}

char* futil_size_text(long long size, int is_dir, char* out)
{
    if (is_dir) {
        std::strcpy(out, "  <dir>");
        return out;
    }
    double v = (double)size / 1024.0;
    char unit = 'k';
    if (v >= DIR_SIZE_LIMIT) {
        v /= 1024.0;
        unit = 'M';
        if (v >= DIR_SIZE_LIMIT) {
            v /= 1024.0;
            unit = 'G';
        }
    }
    std::snprintf(out, 16, "%6.1f%c", v, unit);
    return out;
}

bool futil_wild_match(const char* pat, const char* name)
{
    // "*.*" names every entry; a final ".*" also matches a name without that part.
    if (std::strcmp(pat, "*.*") == 0) return true;
    const size_t plen = std::strlen(pat);
    if (plen >= 2 && std::strcmp(pat + plen - 2, ".*") == 0) {
        std::string head(pat, plen - 2);
        if (futil_wild_match(head.c_str(), name)) return true;
    }
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        if (*pat == '*') {
            star = pat++;
            resume = name;
        } else if (*pat == '?' || *pat == *name) {
            pat++;
            name++;
        } else if (star) {
            pat = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pat == '*') pat++;
    return *pat == '\0';
}

int futil_dir_list(const char* pattern, int wide)
{
    char spec[PARSE_USING_BYTES];
    std::snprintf(spec, sizeof spec, "%s", pattern);
    path_make_absolute(spec);
    std::string dir;
    std::vector<std::string> names = find_entries(spec, &dir);
    if (names.empty()) {
        std::string again = spec;
        if (again.empty() || again.back() != '/') again += '/';
        names = find_entries(again + "*.*", &dir);
    }
    if (names.empty()) {
        file_msg_rc(nullptr, 601);
        return 0;
    }
    int in_line = 0;
    for (const std::string& name : names) {
        if (!print_entry(dir, name, wide, in_line)) {
            in_line++;
            continue;
        }
        in_line = 0;
        out_newline();
        if (g_break.pending) return 1;
    }
    if (in_line) out_newline();
    return 0;
}

int futil_erase(const char* file)
{
    // Exactly the file named: no pattern is expanded and a directory is never removed.
    char name[PARSE_USING_BYTES];
    std::snprintf(name, sizeof name, "%s", file);
    path_make_absolute(name);
    if (file_is_url(name)) {
        file_msg_standard(name, "is read-only; cannot be modified or erased");
        return 608;
    }
    if (!file_exists(name)) return file_msg_rc(name, 601);
    return file_erase_checked(name, 1);
}
