// The program directory from /proc/self/exe.
#include "kernel/base/frontend/program_dir.h"

#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "platform/fs.h"

bool gui_module_dir(std::string* dir)
{
    std::string path;
    if (!plat_program_path(&path)) return false;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    *dir = path.substr(0, slash + 1);
    return true;
}

bool gui_find_beside_program(const char* name, std::string* path)
{
    std::string dir;
    if (!gui_module_dir(&dir)) {
        *path = name;
        return false;
    }
    *path = dir + name;
    int fd = plat_open(path->c_str(), PLAT_O_READ, 0);
    if (fd < 0) return false;
    plat_close(fd);
    return true;
}

// The bridge's form for the start-up profiles: name is a buffer of cap bytes.
bool gui_find_in_program_dir(char* name, size_t cap)
{
    std::string path;
    if (!gui_find_beside_program(name, &path) || path.size() >= cap) return false;
    memcpy(name, path.c_str(), path.size() + 1);
    return true;
}
