// File-system, clock, environment, memory and process services of the
// operating system: every such call of the program passes through here, and
// from here through the table of the operating system in force (os.h).
#pragma once

#include <cstddef>
#include <string>

#include "platform/os.h"

bool plat_is_file(const char* path);
bool plat_is_dir(const char* path);
// True when the name is a symbolic link (whatever it points to).
bool plat_is_link(const char* path);
std::string plat_getcwd();
std::string plat_home_dir();
// Directory holding the running program, with a trailing '/'.
std::string plat_program_dir(const char* argv0);
// The running program's file (/proc/self/exe), however long: false when the
// system does not say.
bool plat_program_path(std::string* path);
// Physical memory in KB (total, available); false when unknown.
bool plat_memory_kb(unsigned long* total, unsigned long* avail);
// Changes the working directory: 0, or -1.
int plat_chdir(const char* path);
// An environment variable's value, or null when it is not set.
const char* plat_getenv(const char* name);
// Milliseconds and nanoseconds of a monotonic clock.
long long plat_ticks_ms();
long long plat_ticks_ns();
// Milliseconds of the monotonic clock read cheaply, in steps of a few ms:
// for deciding whether a periodic task is due.
long long plat_ticks_ms_coarse();
// Seconds since 1970 (UTC) now, and the local time of such a moment.
long long plat_time_now();
void plat_local_time_of(long long seconds, plat_tm* out);
// Local time parts now.
void plat_local_time(int* hour, int* minute, int* second, int* month, int* day, int* year);

// Open flags of plat_open (combine one access mode with the other bits).
enum {
    PLAT_O_READ = 0,        // read only
    PLAT_O_WRITE = 1,       // write only
    PLAT_O_RDWR = 2,        // read and write
    PLAT_O_CREATE = 4,      // create when missing
    PLAT_O_TRUNC = 8,       // empty an existing file
    PLAT_O_EXCL = 16,       // with create: fail when the name exists (links included)
    PLAT_O_APPEND = 32,     // every write goes to the end
    PLAT_O_NOFOLLOW = 64,   // fail when the last component is a symbolic link
    PLAT_O_NOWAIT = 128     // the open itself never waits (a FIFO without a reader fails);
                            // reads and writes on the descriptor wait as usual
};
// Permission bits of files created for the user only, and for anyone the umask allows.
enum { PLAT_MODE_PRIVATE = 0600, PLAT_MODE_SHARED = 0666 };

// Low-level descriptors: plat_open gives the descriptor or -1 (close-on-exec set).
int plat_open(const char* path, int flags, int mode);
int plat_close(int fd);
// Bytes transferred, 0 at the end, -1 on failure (interrupted calls are retried).
long plat_read(int fd, void* buf, unsigned long count);
long plat_write(int fd, const void* buf, unsigned long count);
// Moves the position (whence 0 start, 1 current, 2 end); the new position or -1.
long long plat_seek(int fd, long long offset, int whence);
// Cuts or extends an open file to size bytes: 0 on success, -1 on failure.
int plat_truncate(int fd, long long size);
// 0 on success, -1 on failure.
int plat_unlink(const char* path);
int plat_rename(const char* from, const char* to);
int plat_mkdir(const char* path);
int plat_rmdir(const char* path);
int plat_chmod(const char* path, int mode);
// True when the last failed call was refused for access (permission, busy file).
bool plat_last_error_is_access();
// The class of the last failure (PLAT_ERR_* of os.h).
int plat_last_error();
// Waits the milliseconds.
void plat_sleep_ms(int ms);
// Size of a file in bytes, -1 when it cannot be examined.
long long plat_file_size(const char* path);

// Directory enumeration; entry kinds PLAT_ENTRY_FILE and PLAT_ENTRY_DIR (os.h).
struct plat_dir;
// Opens a listing of a directory; null when it cannot be listed.
plat_dir* plat_dir_open(const char* path);
// The next entry (name and kind); false at the end.
bool plat_dir_next(plat_dir* d, std::string* name, int* kind);
void plat_dir_close(plat_dir* d);

// Facts of one directory entry as listings show them.
struct plat_file_facts {
    long long size;   // bytes (0 for a directory)
    int kind;         // PLAT_ENTRY_FILE or PLAT_ENTRY_DIR
    int year, month, day, hour, minute;  // time of the last write, local time
};
// Fills facts for a path (a link is described by its target, a broken link by
// itself; facts may be null to ask whether the path exists); false when the
// path cannot be examined.
bool plat_file_facts_of(const char* path, plat_file_facts* facts);
// Last-write time of a file in seconds since 1970 (UTC), -1 when it cannot be examined.
long long plat_file_mtime(const char* path);
// Sets the last-write time of an open file (seconds since 1970), keeping its
// last-access time: 0 on success, -1 on failure.
int plat_set_file_mtime(int fd, long long seconds);

// Moving blocks: bytes transferred (short only at the end of the file), or a
// negative result of the system call; the _full forms stop at a failure and
// give what was moved.
long plat_read_chunked(int fd, void* buf, long len);
long plat_write_chunked(int fd, const void* data, long len);
unsigned long plat_read_full(int fd, void* buf, unsigned long len);
// Reads len bytes at offset without moving the file position, so threads can
// read pieces of one file at once: the bytes read (short only at the end of
// the file or after a failure).
unsigned long plat_pread_full(int fd, void* buf, unsigned long len, long long offset);
unsigned long plat_write_full(int fd, const void* data, unsigned long len);
// The error class (PLAT_ERR_*) of the last write that failed (plat_write and
// the writers over it) since the last call, or -1 when none failed: a writer
// that prints or cleans up after its failed write still tells why it failed.
int plat_take_write_error();

// Memory: blocks of the C heap, and anonymous read-write pages (the kernel
// allocator's two sources).
void* plat_heap_alloc(size_t size);
// A block of zero bytes: the C heap clears only memory it has used before.
void* plat_heap_alloc_zeroed(size_t size);
void plat_heap_free(void* p);
void* plat_pages_map(size_t size);
void plat_pages_unmap(void* p, size_t size);
// Asks for transparent huge pages over a mapped range.
void plat_pages_advise_huge(void* p, size_t size);
size_t plat_page_size();

// Creates a fresh directory readable by the user only (mode 0700) whose name
// is prefix followed by six random characters: its path, or "" on failure.
std::string plat_make_private_dir(const std::string& prefix);
// The path with every link and "." or ".." resolved (as /proc shows a
// program's file); the path itself when it cannot be resolved.
std::string plat_resolved_path(const char* path);
// Forces an open file's data to the disk: 0, or -1.
int plat_fsync(int fd);
// Starts writing len bytes of an open file's data from offset to the disk
// without waiting for them, so that a later plat_fsync has less to wait for:
// 0, or -1 (the data are then written when the system chooses).
int plat_fd_start_writeback(int fd, long long offset, long long len);
// True when the path lies on a network file system (NFS, SMB/CIFS).
bool plat_is_network_fs(const char* path);
// Takes an exclusive lock (flock) on an open file without waiting, held
// until the last descriptor of that open file closes: true when had (also
// on a file system without locks), false when another holds it.
bool plat_try_lock(int fd);
// Opens (for reading) and locks a plain file of this user that nobody holds
// locked (one whose maker has ended): the descriptor, or -1 when there is no
// such file under the name, it is another user's, it is held, or the name
// came to another file meanwhile.
int plat_open_unheld(const char* path);
// True when another process holds a write lock (fcntl) on the file.
bool plat_file_write_locked(const char* path);

// True when both names lead to one existing file (same device and inode).
bool plat_same_file(const char* a, const char* b);

// ---- replacing a file (fs_replace.cpp) ----

// What replacing a file keeps of the file it replaces.
struct plat_file_owner {
    int mode;       // permission bits (0777)
    long long gid;  // owning group
};
// The permission bits and group of a file (links followed): 0, or -1.
int plat_file_owner_of(const char* path, plat_file_owner* out);
// Gives an open file a group (when gid >= 0; a group the user may not give
// is left as it is) and then permission bits: 0, or -1 when the bits could
// not be set.
int plat_fd_set_owner(int fd, int mode, long long gid);
// The permission bits the umask in force leaves of 0666: those of a new file.
int plat_umask_mode();
// Forces a directory's entries (names created, renamed, removed) to the disk: 0, or -1.
int plat_fsync_dir(const char* dir);
// The file a chain of symbolic links ends at (a relative link read from its
// own folder); the path itself when it is not a link; "" when the chain does
// not end (a loop, or more than 40 links).
std::string plat_link_target(const char* path);
// Makes a write past the file-size limit (ulimit -f) fail as a full device
// does, instead of ending the program with a signal.
void plat_ignore_file_size_signal();
// Whether a name (links followed) is a device, a FIFO or a socket: a file
// that is written into, never replaced by a rename.
bool plat_is_special(const char* path);
// Opens a special file for writing without waiting (a FIFO without a reader
// fails): the descriptor, or -1. It is held from the start of a replace to
// its end, so that a FIFO's reader stays connected while the file is made.
int plat_open_special(const char* path);
// Whether a descriptor is open on a FIFO, a socket or a character device: a
// stream that has no end to seek to.
bool plat_fd_is_stream(int fd);
// Writes the whole of the file tmp into the special file open on out (a
// reader that goes away is an error, never a signal), closes out and removes
// tmp: 0, or -1 with plat_last_error saying why (out is closed and tmp
// removed either way).
int plat_write_into_special(const char* tmp, int out);
// Creates a new file beside path, in its folder, under a temporary name of
// this process's own (exclusive create, never through a link), readable by
// the user alone: the descriptor read-write with *tmp its name, or -1 with
// *tmp empty. Beside a special file (plat_is_special) it is made in the
// temporary folder (ORVEXTMP, else TMPDIR, else /tmp) instead, never in a
// folder of devices. The file is locked for as long as the descriptor (or one made
// by plat_close_keeping_lock) is open, and temporaries of this kind in the
// folder whose process has ended and that nobody holds (left by a process
// killed while writing) are removed on the way; no other file is.
int plat_create_temp_beside(const char* path, std::string* tmp);
// Closes a temporary's descriptor, reporting as plat_close does a write that
// did not reach the file (0, or -1), while its lock stays held through
// another descriptor, *held, which is closed once the temporary has been
// renamed or removed.
int plat_close_keeping_lock(int fd, int* held);
// A file being replaced whole: its new contents are written to a temporary
// file beside it, which takes its place only when complete.
struct plat_replacing {
    int fd = -1;         // descriptor of the temporary file, -1 when none is open
    std::string tmp;     // its name
    std::string target;  // the file it replaces (where a link leads)
    int mode = 0;        // permission bits the new file gets
    long long gid = -1;  // group the new file gets, -1 the user's own
    int special_fd = -1;  // a device, FIFO or socket target, open for writing: written into, never renamed over
};
// Opens the temporary file beside path (a symbolic link written through; a
// read-only file or a directory refused; for a device, FIFO or socket in the
// temporary folder, the target being checked for writing first): 0, or -1
// with *why (may be null) the PLAT_ERR_* class of the failure.
int plat_replace_begin(const char* path, plat_replacing* r, int* why);
// With ok set: forces the temporary file to the disk, gives it the old file's
// mode (and group where the user may), closes it and renames it over the
// target: 0; a device, FIFO or socket target instead receives the whole
// temporary file written into it. Otherwise, or when one of those fails (-1
// with *why), the temporary file is removed and the old file stays as it was.
int plat_replace_end(plat_replacing* r, bool ok, int* why);
// Writes n bytes of data as the whole new contents of path, quietly, as the
// kernel's replace routine does: under a temporary name beside the file,
// forced to the disk and renamed over it only when whole, keeping the old
// file's mode (and group where the user may), the umask's mode for a file
// new to its name, and a symbolic link written through to its target. A
// read-only file or a directory is refused. 0, or -1 with *why (may be null)
// the PLAT_ERR_* class of the failure; on failure the old file is as it was
// and no temporary file is left.
int plat_replace_whole(const char* path, const void* data, unsigned long n, int* why);
