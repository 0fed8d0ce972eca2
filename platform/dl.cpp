// Dynamic libraries through the POSIX loader.
#include "platform/dl.h"

#include <dlfcn.h>

void* plat_dl_open(const char* path)
{
    // Symbols are resolved at once, so a library with missing ones fails here
    // rather than at its first call; its names stay private to it.
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* plat_dl_sym(void* handle, const char* name)
{
    if (!handle) return nullptr;
    dlerror();
    return dlsym(handle, name);
}

void plat_dl_close(void* handle)
{
    if (handle) dlclose(handle);
}

std::string plat_dl_error()
{
    const char* e = dlerror();
    return e ? e : "";
}
