// File identity: whether two names lead to the same file.
#include <sys/stat.h>

#include "platform/fs.h"

bool plat_same_file(const char* a, const char* b)
{
    struct stat sa, sb;
    if (stat(a, &sa) != 0 || stat(b, &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
