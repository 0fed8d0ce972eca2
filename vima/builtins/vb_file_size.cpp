// The size of a file by name, with the codes of the Vima file layer.
#include "vima/builtins/vb_file_size.h"

#include <cstring>

#include "platform/fs.h"

int64_t vb_file_size(const char* name)
{
    size_t n = strlen(name);
    if (n == 0 || n >= 500) return -3602;
    if (!plat_is_file(name)) return -603;
    long long size = plat_file_size(name);
    return size < 0 ? -603 : size;
}
