// The system's own table: every entry calls POSIX. This file and the console's
// line editor are the only places that talk to the operating system.
#include "platform/os.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>
#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/fs.h"

namespace {

// ---- files ----

int os_open(const char* path, int flags, int mode)
{
    // Read-write is tested before write-only, and with neither flag the file opens for reading.
    int access = flags & PLAT_O_RDWR ? O_RDWR : flags & PLAT_O_WRITE ? O_WRONLY : O_RDONLY;
    // Close-on-exec is set by the open itself, so a command started by os_run_shell on another
    // thread has no moment in which to inherit the descriptor.
    int f = access | O_CLOEXEC;
    if (flags & PLAT_O_CREATE) f |= O_CREAT;
    if (flags & PLAT_O_TRUNC) f |= O_TRUNC;
    if (flags & PLAT_O_EXCL) f |= O_EXCL;
    if (flags & PLAT_O_APPEND) f |= O_APPEND;
    if (flags & PLAT_O_NOFOLLOW) f |= O_NOFOLLOW;
    // Opening a FIFO for writing would otherwise wait for a reader; with O_NONBLOCK it fails at
    // once with ENXIO. O_NOCTTY keeps a terminal device from becoming the controlling terminal.
    if (flags & PLAT_O_NOWAIT) f |= O_NONBLOCK | O_NOCTTY;
    int fd;
    do {
        fd = open(path, f, (mode_t)mode);
    } while (fd < 0 && errno == EINTR);
    if (fd >= 0 && (flags & PLAT_O_NOWAIT)) {
        // Only the open was meant not to wait. With the flag left on, a write to a full pipe would
        // fail with EAGAIN, which os_write reports as a failure instead of retrying.
        const int now = fcntl(fd, F_GETFL);
        if (now != -1) fcntl(fd, F_SETFL, now & ~O_NONBLOCK);
    }
    return fd < 0 ? -1 : fd;
}

// An interrupted close is not retried, unlike the other calls: Linux has released the descriptor
// by then, and a second close could hit one that another thread has just opened.
int os_close(int fd)
{
    return close(fd) == 0 ? 0 : -1;
}

long os_read(int fd, void* buf, unsigned long count)
{
    for (;;) {
        ssize_t n = read(fd, buf, count);
        if (n >= 0) return (long)n;
        if (errno != EINTR) return -1;
    }
}

// The count returned may be smaller than the one asked for; writing the rest is up to the caller.
long os_write(int fd, const void* buf, unsigned long count)
{
    for (;;) {
        ssize_t n = write(fd, buf, count);
        if (n >= 0) return (long)n;
        if (errno != EINTR) return -1;
    }
}

long long os_seek(int fd, long long offset, int whence)
{
    int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
    off_t r = lseek(fd, (off_t)offset, w);
    return r < 0 ? -1 : (long long)r;
}

int os_truncate(int fd, long long size)
{
    int r;
    do {
        r = ftruncate(fd, (off_t)size);
    } while (r != 0 && errno == EINTR);
    return r == 0 ? 0 : -1;
}

int os_set_file_mtime(int fd, long long seconds)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    // The access time stays as it is; the kernel ignores tv_sec beside UTIME_OMIT.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = (time_t)seconds;
    times[1].tv_nsec = 0;
    return futimens(fd, times) == 0 ? 0 : -1;
}

int os_stat(const char* path, int follow_links, plat_stat* st)
{
    struct stat s;
    // For a link to a directory, following gives PLAT_ENTRY_DIR with is_link 0, and not following
    // gives kind 0 with is_link 1. A link that leads nowhere fails the first way and succeeds the
    // second.
    if ((follow_links ? stat(path, &s) : lstat(path, &s)) != 0) return -1;
    st->kind = S_ISDIR(s.st_mode) ? PLAT_ENTRY_DIR : S_ISREG(s.st_mode) ? PLAT_ENTRY_FILE : 0;
    st->is_link = S_ISLNK(s.st_mode) ? 1 : 0;
    st->size = (long long)s.st_size;
    st->mtime = (long long)s.st_mtime;
    return 0;
}

int os_unlink(const char* path)
{
    return unlink(path) == 0 ? 0 : -1;
}

int os_rename(const char* from, const char* to)
{
    return rename(from, to) == 0 ? 0 : -1;
}

int os_mkdir(const char* path)
{
    return mkdir(path, 0777) == 0 ? 0 : -1;
}

int os_rmdir(const char* path)
{
    return rmdir(path) == 0 ? 0 : -1;
}

int os_fsync(int fd)
{
    // After a failure errno is still that of fsync, which plat_fsync_dir relies on to pass over
    // EINVAL and EROFS.
    while (fsync(fd) != 0) {
        if (errno != EINTR) return -1;
    }
    return 0;
}

int os_chmod(const char* path, int mode)
{
    return chmod(path, (mode_t)mode) == 0 ? 0 : -1;
}

int os_last_error()
{
    // Reads errno as it stands, so it must be asked before another call can change it. EFBIG is
    // what a write past the file-size limit gives once plat_ignore_file_size_signal has run; it
    // counts as no room.
    switch (errno) {
    case EACCES: case EPERM: case EBUSY: case ETXTBSY: return PLAT_ERR_ACCESS;
    case ENOSPC: case EDQUOT: case EFBIG: return PLAT_ERR_NOSPACE;
    case ENOMEM: return PLAT_ERR_NOMEMORY;
    case EIO: return PLAT_ERR_IO;
    case EMFILE: case ENFILE: return PLAT_ERR_NOHANDLES;
    default: return PLAT_ERR_OTHER;
    }
}

// ---- directories ----

void* os_dir_open(const char* path)
{
    return opendir(path);
}

const char* os_dir_next(void* dir, int* kind)
{
    // Null stands for a read error as well as the end. A link is reported as unknown because its
    // entry does not say what it leads to; so is an entry whose file system gives no type.
    // Devices, FIFOs and sockets come out as files.
    struct dirent* e = readdir((DIR*)dir);
    if (!e) return nullptr;
    *kind = e->d_type == DT_DIR ? PLAT_ENTRY_DIR
            : (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) ? PLAT_ENTRY_UNKNOWN
                                                                : PLAT_ENTRY_FILE;
    return e->d_name;
}

void os_dir_close(void* dir)
{
    closedir((DIR*)dir);
}

int os_getcwd(char* buf, size_t size)
{
    return getcwd(buf, size) ? 0 : -1;
}

int os_chdir(const char* path)
{
    return chdir(path) == 0 ? 0 : -1;
}

// ---- environment, user and machine ----

const char* os_getenv(const char* name)
{
    return getenv(name);
}

int copy_out(char* buf, size_t size, const char* text)
{
    size_t n = strlen(text);
    // The terminating null must fit too: "root" needs a size of 5. On failure the buffer is left
    // untouched.
    if (n >= size) return -1;
    memcpy(buf, text, n + 1);
    return 0;
}

int os_user_home(char* buf, size_t size)
{
    const char* h = getenv("HOME");
    // An empty HOME counts as unset; the password entry comes next, then the root folder.
    if (h && *h) return copy_out(buf, size, h);
    struct passwd* pw = getpwuid(getuid());
    return copy_out(buf, size, pw && pw->pw_dir ? pw->pw_dir : "/");
}

int os_user_name(char* buf, size_t size)
{
    struct passwd* pw = getpwuid(geteuid());
    if (pw && pw->pw_name && *pw->pw_name) return copy_out(buf, size, pw->pw_name);
    const char* login = getlogin();
    return copy_out(buf, size, login ? login : "");
}

int os_program_path(char* buf, size_t size)
{
    // Without this check, size - 1 would wrap round to a huge length. The byte held back is for
    // the null, which readlink does not add.
    if (size == 0) return -1;
    ssize_t n = readlink("/proc/self/exe", buf, size - 1);
    if (n <= 0) return -1;
    buf[n] = '\0';
    return 0;
}

int os_os_name(char* buf, size_t size, int detail)
{
    struct utsname u;
    if (uname(&u) != 0) return copy_out(buf, size, "");
    if (!detail) return copy_out(buf, size, u.machine);
    // On Linux each of these fields holds 65 bytes with its null, so 4 * 65 + 8 = 268 leaves room
    // for four full texts, three spaces and the final null.
    char text[4 * sizeof u.release + 8];
    snprintf(text, sizeof text, "%s %s %s %s", u.sysname, u.release, u.version, u.machine);
    return copy_out(buf, size, text);
}

int os_processors()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? (int)n : 1;
}

int os_usable_processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // A program confined to 2 of 8 processors gets 2 here. The call fails when the kernel's mask
    // is larger than cpu_set_t, and the count of online processors then stands in.
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    return os_processors();
}

int os_memory_kb(unsigned long* total, unsigned long* avail)
{
    long pages = sysconf(_SC_PHYS_PAGES);
    long avpages = sysconf(_SC_AVPHYS_PAGES);
    long psize = sysconf(_SC_PAGESIZE);
    // Only the total is essential: an unknown amount of available memory is reported as 0. With
    // 4194304 pages of 4096 bytes the total is 16777216 KB; the product is formed in 64 bits
    // before the division.
    if (pages <= 0 || psize <= 0) return -1;
    *total = (unsigned long)((unsigned long long)pages * (unsigned long long)psize / 1024);
    *avail = avpages > 0 ? (unsigned long)((unsigned long long)avpages * (unsigned long long)psize / 1024) : 0;
    return 0;
}

// ---- clocks ----

long long os_ticks_ns()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The clock starts at an arbitrary point, so only differences between readings mean anything.
    // 3 s and 5 ns give 3000000005.
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The coarse clock is a memory read in the kernel's shared page, where the
// exact one reads the processor's counter; it moves in steps of a few ms.
long long os_coarse_ticks_ns()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return (long long)ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

long long os_time_now()
{
    return (long long)time(nullptr);
}

void os_local_time(long long seconds, plat_tm* out)
{
    time_t t = (time_t)seconds;
    struct tm tmv;
    localtime_r(&t, &tmv);
    // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    out->year = tmv.tm_year + 1900;
    out->month = tmv.tm_mon + 1;
    out->day = tmv.tm_mday;
    out->hour = tmv.tm_hour;
    out->minute = tmv.tm_min;
    out->second = tmv.tm_sec;
}

void os_sleep_ms(int ms)
{
    if (ms <= 0) return;
    struct timespec ts;
    ts.tv_sec = ms / 1000;
    ts.tv_nsec = (long)(ms % 1000) * 1000000L;
    // When a signal cuts the sleep short, nanosleep stores the time left in ts, so the next round
    // sleeps only the remainder. 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

// ---- memory ----

void* os_heap_alloc(size_t size)
{
    return malloc(size);
}

void* os_heap_alloc_zeroed(size_t size)
{
    return calloc(1, size);
}

void os_heap_free(void* p)
{
    free(p);
}

void* os_pages_map(size_t size)
{
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED, which is not null; it is turned into null so that
    // callers test pages as they test heap blocks. A size of 0 fails this way too.
    return p == MAP_FAILED ? nullptr : p;
}

void os_pages_unmap(void* p, size_t size)
{
    munmap(p, size);
}

void os_pages_advise_huge(void* p, size_t size)
{
#ifdef MADV_HUGEPAGE
    // The advice is a hint: a kernel that refuses it leaves the pages usable, so the result is
    // ignored.
    madvise(p, size, MADV_HUGEPAGE);
#else
    (void)p;
    (void)size;
#endif
}

size_t os_page_size()
{
    long v = sysconf(_SC_PAGESIZE);
    return v > 0 ? (size_t)v : 4096;
}

// ---- dynamic libraries ----

void* os_dl_open(const char* path)
{
    // Symbols are resolved at once, so a library with missing ones fails here
    // rather than at its first call; its names stay private to it.
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* os_dl_sym(void* handle, const char* name)
{
    // Clears any older message, so that os_dl_error called right after tells of this lookup alone.
    // A symbol's value may itself be null, and only the message tells that from a missing name.
    dlerror();
    return dlsym(handle, name);
}

void os_dl_close(void* handle)
{
    dlclose(handle);
}

const char* os_dl_error()
{
    // Reading the message also clears it: a second call with no new failure gives null.
    return dlerror();
}

// ---- processes ----

int os_run_shell(const char* cmdline)
{
    // Text still in this program's buffer would otherwise appear after the command's own output.
    fflush(stdout);
    int st = system(cmdline);
    if (st == -1) return -1;
    // A shell ended by a signal gives 128, whichever signal it was; a command the shell cannot
    // find gives its usual 127.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 128;
}

// ---- terminal ----

int os_isatty(int fd)
{
    return isatty(fd) ? 1 : 0;
}

int os_read_key(int fd)
{
    struct termios old, raw;
    // When the input is not a terminal nothing is read and a space is returned, so a redirected
    // run does not stop for a key.
    if (tcgetattr(fd, &old) != 0) return ' ';
    raw = old;
    // Without ICANON a key arrives before Enter is pressed. ISIG is left as it was, so Ctrl+C
    // normally still raises SIGINT.
    raw.c_lflag &= ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    unsigned char c = ' ';
    // Takes one byte: a key that sends several, such as an arrow, leaves the others for the next
    // read. An interrupted read counts as a space.
    ssize_t n = read(fd, &c, 1);
    tcsetattr(fd, TCSANOW, &old);
    return n == 1 ? c : ' ';
}

int os_wait_readable(const int* fds, int n, int timeout_ms)
{
    enum { MAX_WAIT_FDS = 8 };
    struct pollfd p[MAX_WAIT_FDS];
    // Descriptors past the eighth are not watched, and their bits stay 0.
    if (n > MAX_WAIT_FDS) n = MAX_WAIT_FDS;
    for (int i = 0; i < n; i++) p[i] = {fds[i], POLLIN, 0};
    int r = poll(p, (nfds_t)n, timeout_ms < 0 ? -1 : timeout_ms);
    if (r < 0) return -1;
    int mask = 0;
    // End of input and errors count as readable: the read then tells.
    for (int i = 0; i < n; i++)
        if (p[i].revents & (POLLIN | POLLHUP | POLLERR)) mask |= 1 << i;
    // Bits follow positions in fds, not descriptor numbers: with fds {0, 5} and only 5 readable
    // the mask is 2.
    return mask;
}

void os_term_write(int stream, const char* text, size_t len)
{
    fwrite(text, 1, len, stream == 2 ? stderr : stdout);
}

void os_term_flush(int stream)
{
    fflush(stream == 2 ? stderr : stdout);
}

void (*g_interrupt_handler)() = nullptr;

void on_sigint(int)
{
    // With a null handler Ctrl+C does nothing at all, since on_sigint stays installed in place of
    // the default action that ends the program.
    if (g_interrupt_handler) g_interrupt_handler();
}

void os_on_interrupt(void (*handler)())
{
    // Stored before sigaction, so the first signal already finds its handler.
    g_interrupt_handler = handler;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_sigint;
    // SIGINT stays unblocked while the handler runs, so that a handler that
    // leaves an interrupted library call by a jump needs no mask restored.
    sa.sa_flags = SA_NODEFER;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART is not set, so a blocked terminal read returns EINTR after the handler: os_read
    // starts it again, and os_read_key gives up with a space.
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

// The entries are matched by position and must keep the order of plat_os. Several neighbours share
// a signature, such as unlink, mkdir and rmdir, so the compiler would accept a swap among them.
const plat_os plat_os_system_table = {
    os_open, os_close, os_read, os_write, os_seek, os_truncate, os_set_file_mtime, os_stat,
    os_unlink, os_rename, os_mkdir, os_rmdir, os_chmod, os_fsync, os_last_error,
    os_dir_open, os_dir_next, os_dir_close, os_getcwd, os_chdir,
    os_getenv, os_user_home, os_user_name, os_program_path, os_os_name, os_processors,
    os_usable_processors, os_memory_kb,
    os_ticks_ns, os_coarse_ticks_ns, os_time_now, os_local_time, os_sleep_ms,
    os_heap_alloc, os_heap_alloc_zeroed, os_heap_free,
    os_pages_map, os_pages_unmap, os_pages_advise_huge, os_page_size,
    os_dl_open, os_dl_sym, os_dl_close, os_dl_error,
    os_run_shell,
    os_isatty, os_read_key, os_wait_readable, os_term_write, os_term_flush, os_on_interrupt,
};

// Initialised with a constant address, so constructors of static objects in other files can
// already use the table.
const plat_os* plat_os_in_force = &plat_os_system_table;

const plat_os* plat_os_current()
{
    // The pointer is read at each call, so a table put in force takes effect from the next call
    // on.
    return plat_os_in_force;
}
