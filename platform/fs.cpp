// File-system, clock and memory queries of the operating system.
#include "platform/fs.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <unistd.h>

bool plat_is_file(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool plat_is_dir(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string plat_getcwd()
{
    char buf[PATH_MAX];
    if (!getcwd(buf, sizeof buf)) return std::string();
    return buf;
}

std::string plat_home_dir()
{
    const char* h = getenv("HOME");
    if (h && *h) return h;
    struct passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? pw->pw_dir : "/";
}

std::string plat_program_dir(const char* argv0)
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string p;
    if (n > 0) {
        buf[n] = '\0';
        p = buf;
    } else if (argv0) {
        p = argv0;
    }
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return plat_getcwd() + "/";
    return p.substr(0, slash + 1);
}

bool plat_memory_kb(unsigned long* total, unsigned long* avail)
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long avpages = sysconf(_SC_AVPHYS_PAGES);
    long psize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || psize <= 0) return false;
    *total = (unsigned long)((unsigned long long)pages * (unsigned long long)psize / 1024);
    *avail = avpages > 0 ? (unsigned long)((unsigned long long)avpages * (unsigned long long)psize / 1024) : 0;
    return true;
}

long long plat_ticks_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void plat_local_time(int* hour, int* minute, int* second, int* month, int* day, int* year)
{
    time_t now = time(nullptr);
    struct tm tmv;
    localtime_r(&now, &tmv);
    *hour = tmv.tm_hour;
    *minute = tmv.tm_min;
    *second = tmv.tm_sec;
    *month = tmv.tm_mon + 1;
    *day = tmv.tm_mday;
    *year = tmv.tm_year + 1900;
}
