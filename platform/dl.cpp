// Dynamic libraries, through the table of the operating system in force.
#include "platform/dl.h"

#include "platform/os.h"

void* plat_dl_open(const char* path)
{
    return plat_os_current()->dl_open(path);
}

void* plat_dl_sym(void* handle, const char* name)
{
    if (!handle) return nullptr;
    return plat_os_current()->dl_sym(handle, name);
}

void plat_dl_close(void* handle)
{
    if (handle) plat_os_current()->dl_close(handle);
}

std::string plat_dl_error()
{
    const char* e = plat_os_current()->dl_error();
    return e ? e : "";
}
