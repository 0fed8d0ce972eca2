// The services that replacing a file needs beyond plain files: the mode and
// group it keeps, the umask a new file gets, flushing a directory, following
// symbolic links to the file they lead to, the temporary file beside the one
// replaced, the file-size limit signal, and replacing a file whole for code
// below the kernel.
//
// The temporary files are named .QS0000.tmp, .QS0001.tmp ... in the target's
// folder, the lowest free number first. The process writing one holds an
// exclusive lock on it (flock, tied to its open descriptor) from its creation
// until it is renamed or removed, so a temporary that nobody holds was left by
// a process that ended while writing (a job killed in `save, replace`); the
// next replace in that folder removes such files. A temporary of another
// running copy is held and stays.
#include "platform/fs.h"
#include "platform/os.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;    // links followed before a chain counts as a loop
constexpr int kTempTries = 10000;  // temporary names tried in the target's directory
constexpr int kVanishedTries = 8;  // creates retried when a taken name frees at once

// The folder part of a path with its trailing '/', "" for a bare name.
std::string folder_of(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name of the temporary file number i in a folder.
std::string temp_name(const std::string& dir, int i)
{
    char name[32];
    snprintf(name, sizeof name, ".QS%04d.tmp", i);
    return dir + name;
}

// Removes a temporary file that no process holds: a plain file of the user's
// own whose lock is free. True when it was removed. The lock is taken before
// the name goes, and the name must still be the file locked, so a file being
// created under the name at that moment is never the one removed (its maker
// sees its file unlinked once it gets the lock, and takes another name).
bool remove_if_stale(const std::string& name)
{
    // A network file system may stand in process-wide record locks for
    // flock: this process's own temporaries would look free to it there.
    if (plat_is_network_fs(folder_of(name).empty() ? "." : folder_of(name).c_str())) return false;
    int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held, now;
    bool removed = false;
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
        if (lstat(name.c_str(), &now) == 0 && now.st_ino == held.st_ino && now.st_dev == held.st_dev)
            removed = unlink(name.c_str()) == 0;
    }
    close(fd);  // the lock goes with it
    return removed;
}

// Locks a temporary file just created under name for its maker. False when
// the file was taken for a stale one and unlinked before the lock came: the
// descriptor is then closed and the name must be tried again.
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

int plat_create_temp_beside(const char* path, std::string* tmp)
{
    const std::string dir = folder_of(path);
    int vanished = 0, removed = 0;
    int why = 0;  // errno of the last create that failed, kept for plat_last_error
    int fd = -1;
    int i = 0;
    for (; i < kTempTries; i++) {
        *tmp = temp_name(dir, i);
        // Exclusive create: a name already there, a link included, is never opened.
        fd = plat_open(tmp->c_str(), PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                       PLAT_MODE_PRIVATE);
        if (fd < 0) why = errno;
        if (fd >= 0 && hold_new_temp(fd)) break;
        const bool taken = fd < 0 && (plat_is_file(tmp->c_str()) || plat_is_link(tmp->c_str()) ||
                                      plat_is_dir(tmp->c_str()));
        fd = -1;
        if (taken) {
            // A file left by a process that ended frees its name, which is
            // tried again.
            if (remove_if_stale(*tmp) && ++removed < kTempTries) i--;
            continue;
        }
        // The name is free now: another process renamed or erased its file
        // between our create and the check. The same name is tried again; a
        // create that keeps failing on a free name cannot be made here.
        if (++vanished > kVanishedTries) break;
        i--;
    }
    if (fd < 0) {
        tmp->clear();
        errno = why;  // the checks between did not fail the create
        return -1;
    }
    // Stale files further on (jobs killed one after the other left a run of
    // them) go too, up to the first free name.
    for (int j = i + 1; j < kTempTries; j++) {
        const std::string next = temp_name(dir, j);
        if (!plat_is_file(next.c_str()) && !plat_is_link(next.c_str()) && !plat_is_dir(next.c_str())) break;
        remove_if_stale(next);
    }
    return fd;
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
    // Every byte reaches the disk before the name moves, so a power loss
    // leaves either the old file or the whole new one.
    if (ok && plat_fsync(r->fd) != 0) {
        ok = false;
        err = plat_last_error();
    }
    if (ok) plat_fd_set_owner(r->fd, r->mode, r->gid);
    if (plat_close(r->fd) != 0 && ok) {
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
        if (why) *why = err;
        return -1;
    }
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
