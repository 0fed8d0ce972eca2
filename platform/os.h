// The operating system as one table of entries. Every call the program makes
// to the system (files, directories, clocks, environment, memory, dynamic
// libraries, processes, terminal) passes through the table in force: the
// system's own, or one that a test installs over it, for example to make the
// Nth write, read, open or allocation fail (tests/unit/support/fault.h). The functions
// of fs.h, dl.h, sysinfo.h and terminal.h are the program's way in; only they
// read the table.
#pragma once

#include <cstddef>

// What the stat entry tells about a path.
struct plat_stat {
    int kind;          // PLAT_ENTRY_FILE, PLAT_ENTRY_DIR, or 0 for anything else
    int is_link;       // 1 when the name itself is a symbolic link (asked without following)
    long long size;    // bytes
    long long mtime;   // time of the last write, seconds since 1970 (UTC)
};

// Parts of a local time.
struct plat_tm {
    int year, month, day;      // 1970.., 1-12, 1-31
    int hour, minute, second;  // 0-23, 0-59, 0-60
};

// Kinds of directory entry (also the kinds of plat_stat).
enum { PLAT_ENTRY_FILE = 1, PLAT_ENTRY_DIR = 2, PLAT_ENTRY_UNKNOWN = 3 };

// Classes of the last failure, as the callers tell them apart.
enum {
    PLAT_ERR_OTHER = 0,     // any other failure
    PLAT_ERR_ACCESS = 1,    // refused for access (permission, busy file)
    PLAT_ERR_NOSPACE = 2,   // no room on the device
    PLAT_ERR_NOMEMORY = 3,  // no memory
    PLAT_ERR_IO = 4,        // an input/output error of the device
    PLAT_ERR_NOHANDLES = 5  // too many open files (the process's or the system's)
};

struct plat_os {
    // Files: the descriptor or -1 (open, close-on-exec); bytes moved, 0 at the
    // end, -1 on failure (interrupted calls retried); 0 or -1 for the others.
    int (*open)(const char* path, int flags, int mode);
    int (*close)(int fd);
    long (*read)(int fd, void* buf, unsigned long count);
    long (*write)(int fd, const void* buf, unsigned long count);
    long long (*seek)(int fd, long long offset, int whence);
    int (*truncate)(int fd, long long size);
    int (*set_file_mtime)(int fd, long long seconds);
    int (*stat)(const char* path, int follow_links, plat_stat* st);
    int (*unlink)(const char* path);
    int (*rename)(const char* from, const char* to);
    int (*mkdir)(const char* path);
    int (*rmdir)(const char* path);
    int (*chmod)(const char* path, int mode);
    int (*fsync)(int fd);  // forces the file's data to the device (interrupted calls retried)
    int (*last_error)();  // PLAT_ERR_* of the last failed call

    // Directories: a listing handle or null; the next entry's name (valid until
    // the next call) and its kind, null at the end.
    void* (*dir_open)(const char* path);
    const char* (*dir_next)(void* dir, int* kind);
    void (*dir_close)(void* dir);
    int (*getcwd)(char* buf, size_t size);  // 0, or -1 when it does not fit
    int (*chdir)(const char* path);

    // Environment, user and machine.
    const char* (*getenv)(const char* name);  // null when unset
    int (*user_home)(char* buf, size_t size);
    int (*user_name)(char* buf, size_t size);
    int (*program_path)(char* buf, size_t size);  // the running program's file
    int (*os_name)(char* buf, size_t size, int detail);  // machine (0) or full description (1)
    int (*processors)();         // processors online (at least 1)
    int (*usable_processors)();  // processors of this process's affinity mask (at least 1)
    int (*memory_kb)(unsigned long* total, unsigned long* avail);

    // Clocks.
    long long (*ticks_ns)();  // monotonic nanoseconds
    long long (*coarse_ticks_ns)();  // monotonic nanoseconds at the timer tick's resolution, cheap to read
    long long (*time_now)();  // seconds since 1970 (UTC)
    void (*local_time)(long long seconds, plat_tm* out);
    void (*sleep_ms)(int ms);

    // Memory: blocks of the C heap, and anonymous read-write pages.
    void* (*heap_alloc)(size_t size);
    void* (*heap_alloc_zeroed)(size_t size);  // a block of zero bytes (fresh pages are not written)
    void (*heap_free)(void* p);
    void* (*pages_map)(size_t size);
    void (*pages_unmap)(void* p, size_t size);
    void (*pages_advise_huge)(void* p, size_t size);
    size_t (*page_size)();

    // Dynamic libraries.
    void* (*dl_open)(const char* path);
    void* (*dl_sym)(void* handle, const char* name);
    void (*dl_close)(void* handle);
    const char* (*dl_error)();

    // Processes: runs a command line through the shell and waits; its exit
    // status, or -1 when no process could be started.
    int (*run_shell)(const char* cmdline);

    // Terminal: whether a descriptor is a terminal; one key read raw; a wait
    // until one of n descriptors is readable (a bit mask of the readable ones,
    // 0 when the time ran out, -1 when a signal ended the wait; a negative
    // timeout waits without end); buffered writes to standard output (1) and
    // error (2); the handler of Ctrl+C.
    int (*isatty)(int fd);
    int (*read_key)(int fd);
    int (*wait_readable)(const int* fds, int n, int timeout_ms);
    void (*term_write)(int stream, const char* text, size_t len);
    void (*term_flush)(int stream);
    void (*on_interrupt)(void (*handler)());
};

// The system's own table, and the table in force: the system's unless a test
// points it at one of its own (never null; a table must outlive its use).
extern const plat_os plat_os_system_table;
extern const plat_os* plat_os_in_force;
const plat_os* plat_os_current();
