// File-system, clock and memory queries of the operating system.
#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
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

bool plat_is_link(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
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

int plat_open(const char* path, int flags, int mode)
{
    int access = flags & PLAT_O_RDWR ? O_RDWR : flags & PLAT_O_WRITE ? O_WRONLY : O_RDONLY;
    int f = access | O_CLOEXEC;
    if (flags & PLAT_O_CREATE) f |= O_CREAT;
    if (flags & PLAT_O_TRUNC) f |= O_TRUNC;
    if (flags & PLAT_O_EXCL) f |= O_EXCL;
    if (flags & PLAT_O_APPEND) f |= O_APPEND;
    if (flags & PLAT_O_NOFOLLOW) f |= O_NOFOLLOW;
    int fd;
    do fd = open(path, f, (mode_t)mode);
    while (fd < 0 && errno == EINTR);
    return fd < 0 ? -1 : fd;
}

int plat_close(int fd)
{
    return close(fd) == 0 ? 0 : -1;
}

long plat_read(int fd, void* buf, unsigned long count)
{
    ssize_t n;
    do n = read(fd, buf, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : (long)n;
}

long plat_write(int fd, const void* buf, unsigned long count)
{
    ssize_t n;
    do n = write(fd, buf, count);
    while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : (long)n;
}

long long plat_seek(int fd, long long offset, int whence)
{
    int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    off_t r = lseek(fd, (off_t)offset, w);
    return r < 0 ? -1 : (long long)r;
}

int plat_truncate(int fd, long long size)
{
    int r;
    do r = ftruncate(fd, (off_t)size);
    while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : -1;
}

int plat_unlink(const char* path)
{
    return unlink(path) == 0 ? 0 : -1;
}

int plat_rename(const char* from, const char* to)
{
    return rename(from, to) == 0 ? 0 : -1;
}

int plat_mkdir(const char* path)
{
    return mkdir(path, 0777) == 0 ? 0 : -1;
}

int plat_rmdir(const char* path)
{
    return rmdir(path) == 0 ? 0 : -1;
}

int plat_chmod(const char* path, int mode)
{
    return chmod(path, (mode_t)mode) == 0 ? 0 : -1;
}

bool plat_last_error_is_access()
{
    return errno == EACCES || errno == EPERM || errno == EBUSY || errno == ETXTBSY;
}

void plat_sleep_ms(int ms)
{
    if (ms <= 0) return;
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

long long plat_file_size(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    return (long long)st.st_size;
}

struct plat_dir {
    DIR* dir;          // the open directory stream
    std::string path;  // the directory, with a trailing '/', to examine entries
};

plat_dir* plat_dir_open(const char* path)
{
    DIR* d = opendir(path && *path ? path : ".");
    if (!d) return nullptr;
    plat_dir* pd = new plat_dir;
    pd->dir = d;
    pd->path = path && *path ? path : ".";
    if (pd->path.back() != '/') pd->path += '/';
    return pd;
}

bool plat_dir_next(plat_dir* d, std::string* name, int* kind)
{
    if (!d) return false;
    struct dirent* e;
    while ((e = readdir(d->dir)) != nullptr) {
        *name = e->d_name;
        bool is_dir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) is_dir = plat_is_dir((d->path + *name).c_str());
        *kind = is_dir ? PLAT_ENTRY_DIR : PLAT_ENTRY_FILE;
        return true;
    }
    return false;
}

void plat_dir_close(plat_dir* d)
{
    if (!d) return;
    closedir(d->dir);
    delete d;
}

bool plat_file_facts_of(const char* path, plat_file_facts* facts)
{
    struct stat st;
    if (stat(path, &st) != 0 && lstat(path, &st) != 0) return false;
    if (!facts) return true;
    bool dir = S_ISDIR(st.st_mode);
    facts->kind = dir ? PLAT_ENTRY_DIR : PLAT_ENTRY_FILE;
    facts->size = dir ? 0 : (long long)st.st_size;
    struct tm tmv;
    time_t t = st.st_mtime;
    localtime_r(&t, &tmv);
    facts->year = tmv.tm_year + 1900;
    facts->month = tmv.tm_mon + 1;
    facts->day = tmv.tm_mday;
    facts->hour = tmv.tm_hour;
    facts->minute = tmv.tm_min;
    return true;
}

long long plat_file_mtime(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    return (long long)st.st_mtime;
}

int plat_set_file_mtime(int fd, long long seconds)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = (time_t)seconds;
    times[1].tv_nsec = 0;
    return futimens(fd, times) == 0 ? 0 : -1;
}

// ---- moving blocks ----

// Counts up to this move in one call; larger ones move in pieces.
static constexpr long CHUNK_SINGLE_MAX = 32767;
static constexpr long CHUNK_PIECE = 16384;  // bytes of one piece

long plat_read_chunked(int fd, void* buf, long len)
{
    if (len <= CHUNK_SINGLE_MAX) return plat_read(fd, buf, (unsigned long)(len < 0 ? 0 : len));
    char* p = (char*)buf;
    long done = 0;
    while (done < len) {
        long piece = len - done > CHUNK_PIECE ? CHUNK_PIECE : len - done;
        long n = plat_read(fd, p + done, (unsigned long)piece);
        if (n < 0) return n;
        if (n == 0) return done;
        done += n;
    }
    return len;
}

long plat_write_chunked(int fd, const void* data, long len)
{
    if (len <= CHUNK_SINGLE_MAX) return plat_write(fd, data, (unsigned long)(len < 0 ? 0 : len));
    const char* p = (const char*)data;
    long done = 0;
    while (done < len) {
        long piece = len - done > CHUNK_PIECE ? CHUNK_PIECE : len - done;
        long n = plat_write(fd, p + done, (unsigned long)piece);
        if (n < 0) return n;
        if (n == 0) return done;
        done += n;
    }
    return len;
}

unsigned long plat_read_full(int fd, void* buf, unsigned long len)
{
    char* p = (char*)buf;
    unsigned long done = 0;
    while (done < len) {
        unsigned long piece = len - done > CHUNK_PIECE ? CHUNK_PIECE : len - done;
        long n = plat_read(fd, p + done, piece);
        if (n <= 0) break;
        done += (unsigned long)n;
    }
    return done;
}

unsigned long plat_write_full(int fd, const void* data, unsigned long len)
{
    const char* p = (const char*)data;
    unsigned long done = 0;
    while (done < len) {
        unsigned long piece = len - done > CHUNK_PIECE ? CHUNK_PIECE : len - done;
        long n = plat_write(fd, p + done, piece);
        if (n <= 0) break;
        done += (unsigned long)n;
    }
    return done;
}
