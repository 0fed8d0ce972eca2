// The services that replacing a file needs beyond plain files: the mode and
// group it keeps, the umask a new file gets, flushing a directory, following
// symbolic links to the file they lead to, the temporary file beside the one
// replaced, the file-size limit signal, and replacing a file whole for code
// below the kernel.
//
// The temporary files are named .QS<pid>-<seq>-<check>.tmp in the target's
// folder: the process id and a sequence number of the process (eight
// lower-case hex digits each), and eight hex digits of a check of both, so
// that two running copies never pick the same name and no file the user
// made passes for one of ours. The process writing one holds an exclusive
// lock on it (flock, tied to its open descriptor) from its creation until
// its name has moved by the rename or it has been removed. A temporary is
// stale, and removed by the next replace in its folder, only when its name
// is of this form with a check that holds, its process is gone, it is a
// plain file of this user and nobody holds its lock (a job killed in
// `save, replace` left it). A temporary of another running copy stays.
#include "platform/fs.h"
#include "platform/os.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;       // links followed before a chain counts as a loop
constexpr int kTempTries = 10000;   // temporary names tried in the target's directory
constexpr int kVanishedTries = 8;   // creates retried when a taken name frees at once
constexpr char kTempPrefix[] = ".QS";
constexpr char kTempSuffix[] = ".tmp";
constexpr size_t kTempHex = 8;      // hex digits of each of the three fields
// .QS, three fields of 8 digits with a '-' between, .tmp
constexpr size_t kTempNameLen = 3 + 3 * kTempHex + 2 + 4;

std::atomic<uint32_t> g_temp_seq{0};  // sequence number of this process's next temporary

// The folder part of a path with its trailing '/', "" for a bare name.
std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The temporary folder with its trailing '/': ORVEXTMP, else TMPDIR, else /tmp.
std::string temp_folder()
{
    for (const char* name : {"ORVEXTMP", "TMPDIR"}) {
        const char* v = plat_getenv(name);
        if (!v) continue;
        std::string d(v);
        while (!d.empty() && d.front() == ' ') d.erase(0, 1);
        while (!d.empty() && (d.back() == ' ' || d.back() == '/')) d.pop_back();
        if (!d.empty() && plat_is_dir(d.c_str())) return d + "/";
    }
    return "/tmp/";
}

// Copies everything from one descriptor to another: true when all of it went.
bool copy_all(int from, int to)
{
    char buf[1 << 16];
    for (;;) {
        const long n = plat_read(from, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0 || plat_write_full(to, buf, (unsigned long)n) != (unsigned long)n) return false;
    }
}

// The check of a temporary's process id and sequence number (FNV-1a over
// both with a key of the program's own).
uint32_t temp_check(uint32_t pid, uint32_t seq)
{
    uint32_t h = 2166136261u;
    auto mix = [&h](uint32_t v) {
        for (int i = 0; i < 4; i++) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 16777619u;
        }
    };
    mix(0x4f525658u);  // the key
    mix(pid);
    mix(seq);
    mix(~pid ^ seq);
    return h;
}

// The name of this process's temporary number seq in a folder.
std::string temp_name(const std::string& dir, uint32_t pid, uint32_t seq)
{
    char name[kTempNameLen + 1];
    snprintf(name, sizeof name, "%s%08x-%08x-%08x%s", kTempPrefix, pid, seq, temp_check(pid, seq),
             kTempSuffix);
    return dir + name;
}

// Eight lower-case hex digits at p: true with their value.
bool read_hex8(const char* p, uint32_t* v)
{
    *v = 0;
    for (size_t i = 0; i < kTempHex; i++) {
        const char c = p[i];
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        *v = (*v << 4) | (uint32_t)d;
    }
    return true;
}

// Whether a name in a folder is one of the temporaries of this kind, with
// the id of the process that made it. The characters are compared one by
// one: the name is never handed to a string comparison.
bool is_temp_name(const std::string& base, uint32_t* pid)
{
    if (base.size() != kTempNameLen) return false;
    const char* p = base.c_str();
    for (size_t i = 0; i < 3; i++)
        if (p[i] != kTempPrefix[i]) return false;
    uint32_t seq = 0, check = 0;
    const size_t at_seq = 3 + kTempHex + 1, at_check = at_seq + kTempHex + 1, at_end = at_check + kTempHex;
    if (!read_hex8(p + 3, pid) || p[at_seq - 1] != '-' || !read_hex8(p + at_seq, &seq) ||
        p[at_check - 1] != '-' || !read_hex8(p + at_check, &check))
        return false;
    for (size_t i = 0; i < 4; i++)
        if (p[at_end + i] != kTempSuffix[i]) return false;
    return check == temp_check(*pid, seq);
}

// Whether a process of that id runs (one of another user's counts).
bool process_alive(uint32_t pid)
{
    if (pid == 0 || pid > (uint32_t)INT32_MAX) return false;
    return kill((pid_t)pid, 0) == 0 || errno == EPERM;
}

// Removes a temporary file that no process holds: a plain file of the user's
// own whose lock is free. True when it was removed.
bool remove_if_stale(const std::string& name)
{
    int fd = plat_open_unheld(name.c_str());
    if (fd < 0) return false;
    const bool removed = unlink(name.c_str()) == 0;
    close(fd);  // the lock goes with it
    return removed;
}

// Removes the stale temporaries of a folder: those of this kind whose
// process has ended and that nobody holds.
void remove_stale_temps(const std::string& dir)
{
    const char* folder = dir.empty() ? "." : dir.c_str();
    // A network file system may stand in process-wide record locks for
    // flock, and its processes run on other machines: nothing there is
    // known to be stale.
    if (plat_is_network_fs(folder)) return;
    plat_dir* d = plat_dir_open(folder);
    if (!d) return;
    std::string name;
    int kind = 0;
    const uint32_t self = (uint32_t)getpid();
    while (plat_dir_next(d, &name, &kind)) {
        uint32_t pid = 0;
        if (!is_temp_name(name, &pid) || pid == self || process_alive(pid)) continue;
        remove_if_stale(dir + name);
    }
    plat_dir_close(d);
}

// Locks a temporary file just created under name for its maker. False when
// the file was taken for a stale one and unlinked before the lock came: the
// descriptor is then closed and another name is tried.
bool hold_new_temp(int fd)
{
    // Waits only while another process looks at the file to remove it.
    while (flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return true;  // no locks here: the file is still ours
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_nlink == 0) {
        plat_close(fd);
        return false;
    }
    return true;
}

}  // namespace

int plat_file_owner_of(const char* path, plat_file_owner* out)
{
    struct stat st;
    if (stat(path, &st) != 0) return -1;
    out->mode = (int)(st.st_mode & 0777);
    out->gid = (long long)st.st_gid;
    return 0;
}

int plat_fd_set_owner(int fd, int mode, long long gid)
{
    // The group goes first: changing it may clear permission bits.
    if (gid >= 0 && fchown(fd, (uid_t)-1, (gid_t)gid) != 0) {
        // Not a member of that group: the file keeps the user's group.
    }
    return fchmod(fd, (mode_t)mode) == 0 ? 0 : -1;
}

int plat_umask_mode()
{
    // /proc says the umask without changing it (umask() can only set it).
    int mask = -1;
    if (FILE* f = fopen("/proc/self/status", "re")) {
        char line[256];
        while (fgets(line, sizeof line, f))
            if (sscanf(line, "Umask: %o", &mask) == 1) break;
        fclose(f);
    }
    if (mask < 0) {
        mode_t old = umask(022);
        umask(old);
        mask = (int)old;
    }
    return 0666 & ~mask;
}

int plat_fsync_dir(const char* dir)
{
    int fd = open(dir[0] ? dir : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    int rc = 0;
    // Some file systems cannot flush a directory: nothing more can be done there.
    if (plat_os_current()->fsync(fd) != 0 && errno != EINVAL && errno != EROFS) rc = -1;
    close(fd);
    return rc;
}

std::string plat_link_target(const char* path)
{
    std::string at = path;
    for (int hops = 0; hops <= kMaxLinks; hops++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
        std::string to(st.st_size > 0 ? (size_t)st.st_size + 1 : 4096, '\0');
        ssize_t n = readlink(at.c_str(), &to[0], to.size());
        if (n < 0 || (size_t)n >= to.size()) return "";
        to.resize((size_t)n);
        if (to.empty()) return "";
        if (to[0] != '/') {
            size_t slash = at.rfind('/');
            if (slash != std::string::npos) to = at.substr(0, slash + 1) + to;
        }
        at = to;
    }
    return "";
}

void plat_ignore_file_size_signal()
{
    signal(SIGXFSZ, SIG_IGN);
}

bool plat_is_special(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

int plat_open_special(const char* path)
{
    return plat_open(path, PLAT_O_WRITE | PLAT_O_NOWAIT, 0);
}

bool plat_fd_is_stream(int fd)
{
    struct stat st;
    return fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISCHR(st.st_mode));
}

int plat_write_into_special(const char* tmp, int out)
{
    int err = 0;
    const int in = plat_open(tmp, PLAT_O_READ, 0);
    if (in < 0) {
        err = errno;
        plat_close(out);
    } else {
        // A FIFO whose reader has gone fails the write; the signal it raises
        // is held and taken back, so that it never ends the program.
        sigset_t pipe_set, old;
        sigemptyset(&pipe_set);
        sigaddset(&pipe_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
        sigset_t before;
        sigpending(&before);
        const bool was_pending = sigismember(&before, SIGPIPE) == 1;
        if (!copy_all(in, out)) err = errno ? errno : EIO;
        if (plat_close(out) != 0 && !err) err = errno ? errno : EIO;
        sigset_t now;
        sigpending(&now);
        if (!was_pending && sigismember(&now, SIGPIPE) == 1) {
            const timespec zero{0, 0};
            sigtimedwait(&pipe_set, nullptr, &zero);
        }
        pthread_sigmask(SIG_SETMASK, &old, nullptr);
    }
    if (in >= 0) plat_close(in);
    plat_unlink(tmp);
    if (!err) return 0;
    errno = err;
    return -1;
}

int plat_create_temp_beside(const char* path, std::string* tmp)
{
    // A device, FIFO or socket is written into at the end: its temporary
    // never goes into its folder (such as /dev).
    const std::string dir = plat_is_special(path) ? temp_folder() : folder_of(path);
    remove_stale_temps(dir);
    const uint32_t pid = (uint32_t)getpid();
    int vanished = 0;
    int why = 0;  // errno of the last create that failed, kept for plat_last_error
    int fd = -1;
    uint32_t seq = g_temp_seq++;
    for (int i = 0; i < kTempTries; i++) {
        *tmp = temp_name(dir, pid, seq);
        // Exclusive create: a name already there, a link included, is never opened.
        fd = plat_open(tmp->c_str(), PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                       PLAT_MODE_PRIVATE);
        if (fd >= 0) {
            if (hold_new_temp(fd)) break;
            fd = -1;  // removed before the lock came: another name
            seq = g_temp_seq++;
            continue;
        }
        why = errno;
        // A name of this process that is taken (a copy of the same id in
        // another process namespace, or left by an ended process of the same
        // id) gives way to the next number.
        if (plat_is_file(tmp->c_str()) || plat_is_link(tmp->c_str()) || plat_is_dir(tmp->c_str())) {
            seq = g_temp_seq++;
            continue;
        }
        // The name is free: the file went between the create and the check,
        // and the name is tried again; a create that keeps failing on a free
        // name cannot be made here.
        if (++vanished > kVanishedTries) break;
    }
    if (fd < 0) {
        tmp->clear();
        errno = why;  // the checks between did not fail the create
        return -1;
    }
    return fd;
}

int plat_close_keeping_lock(int fd, int* held)
{
    // A duplicate shares the open file and with it the lock; the close of
    // the original still reports a write that did not reach the file.
    *held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (*held < 0) {
        // No descriptor to spare: the one there is stays open until the name moved.
        *held = fd;
        return 0;
    }
    return plat_close(fd);
}

int plat_replace_begin(const char* path, plat_replacing* r, int* why)
{
    *r = plat_replacing{};
    auto fail = [&](int e) {
        if (why) *why = e;
        return -1;
    };
    // A link is written through to the file it leads to, which is replaced
    // in its own folder; the link stays.
    r->target = plat_is_link(path) ? plat_link_target(path) : std::string(path);
    if (r->target.empty() || plat_is_dir(r->target.c_str())) return fail(PLAT_ERR_OTHER);
    if (plat_is_special(r->target.c_str())) {
        // Written into at the end, never renamed over: it must take writing now.
        r->special_fd = plat_open_special(r->target.c_str());
        if (r->special_fd < 0) return fail(plat_last_error());
        r->fd = plat_create_temp_beside(r->target.c_str(), &r->tmp);
        if (r->fd < 0) {
            const int e = plat_last_error();
            plat_close(r->special_fd);
            r->special_fd = -1;
            return fail(e);
        }
        return 0;
    }
    r->mode = plat_umask_mode();
    plat_file_owner old;
    if (plat_file_owner_of(r->target.c_str(), &old) == 0) {
        // A read-only file is not replaced behind the user's back.
        int probe = plat_open(r->target.c_str(), PLAT_O_WRITE, 0);
        if (probe < 0) return fail(PLAT_ERR_ACCESS);
        plat_close(probe);
        r->mode = old.mode;
        r->gid = old.gid;
    }
    r->fd = plat_create_temp_beside(r->target.c_str(), &r->tmp);
    if (r->fd < 0) return fail(plat_last_error());
    return 0;
}

int plat_replace_end(plat_replacing* r, bool ok, int* why)
{
    if (r->fd < 0) {
        if (why) *why = PLAT_ERR_OTHER;
        return -1;
    }
    int err = PLAT_ERR_OTHER;
    if (r->special_fd >= 0) {
        int held = -1;
        if (plat_close_keeping_lock(r->fd, &held) != 0 && ok) {
            ok = false;
            err = plat_last_error();
        }
        r->fd = -1;
        if (!ok) plat_close(r->special_fd);
        else if (plat_write_into_special(r->tmp.c_str(), r->special_fd) != 0) {
            ok = false;
            err = plat_last_error();
        }
        r->special_fd = -1;
        plat_unlink(r->tmp.c_str());
        plat_close(held);
        if (!ok && why) *why = err;
        return ok ? 0 : -1;
    }
    // Every byte reaches the disk before the name moves, so a power loss
    // leaves either the old file or the whole new one.
    if (ok && plat_fsync(r->fd) != 0) {
        ok = false;
        err = plat_last_error();
    }
    if (ok) plat_fd_set_owner(r->fd, r->mode, r->gid);
    // The temporary stays locked until it has its new name, so that no other
    // copy takes it for a stale one meanwhile.
    int held = -1;
    if (plat_close_keeping_lock(r->fd, &held) != 0 && ok) {
        ok = false;
        err = plat_last_error();
    }
    r->fd = -1;
    if (ok && plat_rename(r->tmp.c_str(), r->target.c_str()) != 0) {
        ok = false;
        err = plat_last_error();
    }
    if (!ok) {
        plat_unlink(r->tmp.c_str());
        plat_close(held);
        if (why) *why = err;
        return -1;
    }
    plat_close(held);
    // The rename itself is made lasting; the new file is in place either way.
    plat_fsync_dir(folder_of(r->target).c_str());
    return 0;
}

int plat_replace_whole(const char* path, const void* data, unsigned long n, int* why)
{
    plat_replacing r;
    if (plat_replace_begin(path, &r, why) != 0) return -1;
    const bool ok = plat_write_full(r.fd, data, n) == n;
    const int write_error = ok ? PLAT_ERR_OTHER : plat_last_error();
    if (plat_replace_end(&r, ok, why) != 0) {
        if (!ok && why) *why = write_error;
        return -1;
    }
    return 0;
}
