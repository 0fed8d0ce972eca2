// Machine, operating-system and user facts from the system's own queries.
#include "platform/sysinfo.h"

#include <cstdint>
#include <cstring>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

std::string plat_os_detail()
{
    struct utsname u;
    if (uname(&u) != 0) return std::string();
    return std::string(u.sysname) + " " + u.release + " " + u.version + " " + u.machine;
}

std::string plat_machine()
{
    struct utsname u;
    if (uname(&u) != 0) return std::string();
    return u.machine;
}

std::string plat_user_name()
{
    struct passwd* pw = getpwuid(geteuid());
    if (pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    const char* login = getlogin();
    return login ? login : "";
}

int plat_processor_count()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
}

bool plat_little_endian()
{
    const uint16_t probe = 1;
    unsigned char first;
    memcpy(&first, &probe, 1);
    return first == 1;
}
