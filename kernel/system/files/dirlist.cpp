// Directory listings: the entries of a directory, "." and ".." left out by
// the matching reader. Names keep their case: file names are case-sensitive.
#include <cstring>
#include <string>

#include "kernel/system/files/paths.h"
#include "platform/fs.h"

// Reads a directory one entry at a time through the platform layer. path_dir_open fetches the
// first entry in advance and path_dir_next hands it out before reading more; path_dir_next_match
// filters by kind. A listing that opened must be closed with path_dir_close. Names longer than
// PATH_BYTES - 1 bytes are cut.
static void put_name(char* out, const std::string& name)
{
    size_t n = name.size() < PATH_BYTES - 1 ? name.size() : PATH_BYTES - 1;
    memcpy(out, name.data(), n);
    out[n] = '\0';
}

int path_dir_open(const char* dir, dir_listing* d, int keep_case)
{
    // Set before anything can fail, so a listing that did not open reads as ended and closing it
    // does nothing.
    d->handle = nullptr;
    d->open = false;
    d->keep_case = true;
    d->first_pending = false;
    (void)keep_case;
    std::string p = dir && *dir ? dir : ".";
    if (p.size() > PATH_SYSDIR_MAX) return 1;
    // The length test keeps the root "/" intact.
    if (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p.compare(0, 2, "~/") == 0 || p == "~") {
        char buf[PATH_BYTES];
        strcpy(buf, p.c_str());
        p = path_absolute(buf);
    }
    plat_dir* h = plat_dir_open(p.c_str());
    if (!h) return 1;
    std::string name;
    int kind = 0;
    if (!plat_dir_next(h, &name, &kind)) {
        name.clear();
        // Kind 0 marks a listing with no first entry; path_dir_next then reports the end.
        kind = 0;
    }
    put_name(d->first_name, name);
    d->first_kind = kind;
    d->first_pending = true;
    d->handle = h;
    d->open = true;
    return 0;
}

int path_dir_next(dir_entry* e, dir_listing* d)
{
    e->name[0] = '\0';
    e->kind = 0;
    if (!d->open) return 1;
    if (d->first_pending) {
        d->first_pending = false;
        if (d->first_kind == 0) return 1;
        memcpy(e->name, d->first_name, strlen(d->first_name) + 1);
        e->kind = d->first_kind;
        return 0;
    }
    std::string name;
    int kind = 0;
    if (!plat_dir_next(d->handle, &name, &kind)) return 1;
    put_name(e->name, name);
    e->kind = kind;
    return 0;
}

// Returns true when the listing is exhausted and false when *e holds a match; kind -1 accepts
// every kind.
bool path_dir_next_match(int kind, dir_entry* e, dir_listing* d)
{
    while (path_dir_next(e, d) == 0) {
        if (kind != -1 && e->kind != kind) continue;
        if (e->kind == PLAT_ENTRY_DIR && (strcmp(e->name, ".") == 0 || strcmp(e->name, "..") == 0))
            continue;
        return false;
    }
    return true;
}

void path_dir_close(dir_listing* d)
{
    if (d->open) plat_dir_close(d->handle);
    d->handle = nullptr;
    d->open = false;
}

bool path_dir_exists(const char* dir)
{
    dir_listing d;
    if (path_dir_open(dir, &d, 1) != 0) return false;
    path_dir_close(&d);
    return true;
}
