// Files, directories, clocks, environment and memory, through the table of
// the operating system in force (platform/os.h).
#include "platform/fs.h"

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <cstring>
#include <string>

#include "platform/os.h"

namespace {

// The table is asked for on each call and never kept here, so every function below works on the
// one in force at that moment.
const plat_os* os()
{
    return plat_os_current();
}

// Links are followed (the 1), so a link to a directory counts as a directory. A path that cannot
// be examined is of no kind: both plat_is_file and plat_is_dir are then false.
bool stat_kind(const char* path, int kind)
{
    plat_stat st;
    return os()->stat(path, 1, &st) == 0 && st.kind == kind;
}

}  // namespace

bool plat_is_file(const char* path)
{
    return stat_kind(path, PLAT_ENTRY_FILE);
}

bool plat_is_dir(const char* path)
{
    return stat_kind(path, PLAT_ENTRY_DIR);
}

bool plat_is_link(const char* path)
{
    // The 0 examines the name itself: followed, a link would be described by its target and
    // is_link could not tell.
    plat_stat st;
    return os()->stat(path, 0, &st) == 0 && st.is_link;
}

// No fixed limit: the buffer grows until the directory fits (or the system
// refuses outright).
std::string plat_getcwd()
{
    // Sizes run 512, 1024 and so on up to 1048576. Every failure is taken as a buffer too small,
    // so a call that fails for another reason goes through all the sizes before the empty string
    // is returned.
    for (size_t size = 512; size <= ((size_t)1 << 20); size *= 2) {
        std::string buf(size, '\0');
        if (os()->getcwd(buf.data(), size) == 0) return std::string(buf.c_str());
    }
    return std::string();
}

int plat_chdir(const char* path)
{
    return os()->chdir(path);
}

std::string plat_home_dir()
{
    char buf[PATH_MAX];
    if (os()->user_home(buf, sizeof buf) != 0) return "/";
    return buf;
}

std::string plat_program_dir(const char* argv0)
{
    char buf[PATH_MAX];
    std::string p;
    if (os()->program_path(buf, sizeof buf) == 0) p = buf;
    else if (argv0) p = argv0;
    // "/usr/bin/prog" has its last slash at 8 and gives "/usr/bin/". A name without a slash, or no
    // name at all, falls back to the working directory.
    size_t slash = p.rfind('/');
    if (slash == std::string::npos) return plat_getcwd() + "/";
    return p.substr(0, slash + 1);
}

bool plat_program_path(std::string* path)
{
    std::string buf(4096, '\0');
    while (buf.size() <= (1u << 20)) {
        buf[buf.size() - 1] = '\0';
        if (os()->program_path(&buf[0], buf.size()) != 0) return false;
        size_t n = strlen(buf.c_str());
        // A path that fills the buffer may have been cut, so it counts only with a byte to spare:
        // in 4096 bytes a length of 4094 is accepted, while 4095 is asked for again with 8192.
        if (n + 1 < buf.size()) {
            path->assign(buf.c_str(), n);
            return true;
        }
        buf.assign(buf.size() * 2, '\0');
    }
    return false;
}

bool plat_memory_kb(unsigned long* total, unsigned long* avail)
{
    return os()->memory_kb(total, avail) == 0;
}

const char* plat_getenv(const char* name)
{
    return os()->getenv(name);
}

long long plat_ticks_ms()
{
    return os()->ticks_ns() / 1000000;
}

long long plat_ticks_ms_coarse()
{
    return os()->coarse_ticks_ns() / 1000000;
}

long long plat_ticks_ns()
{
    return os()->ticks_ns();
}

long long plat_time_now()
{
    return os()->time_now();
}

void plat_local_time_of(long long seconds, plat_tm* out)
{
    os()->local_time(seconds, out);
}

void plat_local_time(int* hour, int* minute, int* second, int* month, int* day, int* year)
{
    plat_tm t;
    // The clock is read once, so all six parts belong to the same moment; separate readings could
    // fall on two sides of midnight.
    os()->local_time(os()->time_now(), &t);
    *hour = t.hour;
    *minute = t.minute;
    *second = t.second;
    *month = t.month;
    *day = t.day;
    *year = t.year;
}

int plat_open(const char* path, int flags, int mode)
{
    return os()->open(path, flags, mode);
}

int plat_close(int fd)
{
    return os()->close(fd);
}

long plat_read(int fd, void* buf, unsigned long count)
{
    return os()->read(fd, buf, count);
}

namespace {
// The error class of the last write that failed since it was last taken, or -1.
int g_write_error = -1;
}  // namespace

long plat_write(int fd, const void* buf, unsigned long count)
{
    const long n = os()->write(fd, buf, count);
    // The class is taken at once, before a later call can fail and replace it. A write that
    // succeeds does not clear it, and a newer failure overwrites it.
    if (n < 0) g_write_error = plat_last_error();
    return n;
}

// Taking the class also resets it, so a second call gives -1 until another write fails. To judge
// one run of writes, take and drop any older class before it begins.
int plat_take_write_error()
{
    const int e = g_write_error;
    g_write_error = -1;
    return e;
}

long long plat_seek(int fd, long long offset, int whence)
{
    return os()->seek(fd, offset, whence);
}

int plat_truncate(int fd, long long size)
{
    return os()->truncate(fd, size);
}

int plat_unlink(const char* path)
{
    return os()->unlink(path);
}

int plat_rename(const char* from, const char* to)
{
    return os()->rename(from, to);
}

int plat_mkdir(const char* path)
{
    return os()->mkdir(path);
}

int plat_rmdir(const char* path)
{
    return os()->rmdir(path);
}

int plat_chmod(const char* path, int mode)
{
    return os()->chmod(path, mode);
}

bool plat_last_error_is_access()
{
    return os()->last_error() == PLAT_ERR_ACCESS;
}

int plat_last_error()
{
    return os()->last_error();
}

void plat_sleep_ms(int ms)
{
    os()->sleep_ms(ms);
}

long long plat_file_size(const char* path)
{
    plat_stat st;
    if (os()->stat(path, 1, &st) != 0) return -1;
    return st.size;
}

struct plat_dir {
    void* handle;      // the system's listing
    std::string path;  // the directory, with a trailing '/', to examine entries
};

plat_dir* plat_dir_open(const char* path)
{
    // A null or empty path lists the current directory. It also keeps the stored path from being
    // empty, which back() below relies on.
    const char* p = path && *path ? path : ".";
    void* h = os()->dir_open(p);
    if (!h) return nullptr;
    plat_dir* pd = new plat_dir;
    pd->handle = h;
    pd->path = p;
    if (pd->path.back() != '/') pd->path += '/';
    return pd;
}

// At the end, or with a null listing, false is returned and *name and *kind are left as they were.
// An entry of unknown kind that does not lead to a directory, a broken link for example, is
// reported as a file.
bool plat_dir_next(plat_dir* d, std::string* name, int* kind)
{
    if (!d) return false;
    int k = 0;
    const char* entry = os()->dir_next(d->handle, &k);
    if (!entry) return false;
    *name = entry;
    // Links and entries of unknown kind are examined: a link to a directory is one.
    if (k == PLAT_ENTRY_UNKNOWN) k = plat_is_dir((d->path + *name).c_str()) ? PLAT_ENTRY_DIR : PLAT_ENTRY_FILE;
    *kind = k;
    return true;
}

void plat_dir_close(plat_dir* d)
{
    if (!d) return;
    // The system's listing is closed first, as its handle is held in the object deleted next.
    os()->dir_close(d->handle);
    delete d;
}

bool plat_file_facts_of(const char* path, plat_file_facts* facts)
{
    plat_stat st;
    // The second call runs only when following the link failed, and fills st from the link itself;
    // the path is refused only when both fail.
    if (os()->stat(path, 1, &st) != 0 && os()->stat(path, 0, &st) != 0) return false;
    if (!facts) return true;
    bool dir = st.kind == PLAT_ENTRY_DIR;
    // Whatever is not a directory is reported as a file, devices and broken links included.
    facts->kind = dir ? PLAT_ENTRY_DIR : PLAT_ENTRY_FILE;
    facts->size = dir ? 0 : st.size;
    plat_tm t;
    os()->local_time(st.mtime, &t);
    facts->year = t.year;
    facts->month = t.month;
    facts->day = t.day;
    facts->hour = t.hour;
    facts->minute = t.minute;
    return true;
}

long long plat_file_mtime(const char* path)
{
    plat_stat st;
    if (os()->stat(path, 1, &st) != 0) return -1;
    return st.mtime;
}

int plat_set_file_mtime(int fd, long long seconds)
{
    return os()->set_file_mtime(fd, seconds);
}

void* plat_heap_alloc(size_t size)
{
    return os()->heap_alloc(size);
}

void* plat_heap_alloc_zeroed(size_t size)
{
    return os()->heap_alloc_zeroed(size);
}

void plat_heap_free(void* p)
{
    os()->heap_free(p);
}

void* plat_pages_map(size_t size)
{
    return os()->pages_map(size);
}

void plat_pages_unmap(void* p, size_t size)
{
    os()->pages_unmap(p, size);
}

void plat_pages_advise_huge(void* p, size_t size)
{
    os()->pages_advise_huge(p, size);
}

size_t plat_page_size()
{
    return os()->page_size();
}

// ---- moving blocks ----

// Counts up to this move in one call; larger ones move in pieces.
static constexpr long CHUNK_SINGLE_MAX = 32767;
static constexpr long CHUNK_PIECE = 16384;  // bytes of one piece

// Up to 32767 bytes are one plat_read, which may come back short; more is read until len or the
// end of the file. With 40000 asked of a 20000-byte file, the reads give 16384, 3616 and 0, and
// 20000 is returned. A failure midway returns the negative result, not the count already in buf.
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
    // A short write (a device that has just filled up) is followed by another,
    // which tells why: a block of any size is written by the loop.
    if (len <= 0) return plat_write(fd, data, 0);
    const char* p = (const char*)data;
    long done = 0;
    while (done < len) {
        long piece = len - done > CHUNK_PIECE ? CHUNK_PIECE : len - done;
        long n = plat_write(fd, p + done, (unsigned long)piece);
        if (n < 0) return n;
        // A write that moves nothing ends the loop, which would otherwise repeat forever; the
        // caller sees a count below len.
        if (n == 0) return done;
        done += n;
    }
    return len;
}

// The end of the file and a failure look alike here: both give a count below len.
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

unsigned long plat_pread_full(int fd, void* buf, unsigned long len, long long offset)
{
    char* p = (char*)buf;
    unsigned long done = 0;
    while (done < len) {
        // The system is called directly, not through the table, so interrupted calls are retried
        // here. Each read starts at offset plus what is done: from offset 1000 with 300 bytes
        // read, the next begins at 1300.
        const ssize_t n = ::pread(fd, p + done, len - done, (off_t)(offset + (long long)done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += (unsigned long)n;
    }
    return done;
}

// Unlike plat_write_chunked, a failure gives the count written before it. As the pieces go through
// plat_write, plat_take_write_error can still tell the reason.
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
