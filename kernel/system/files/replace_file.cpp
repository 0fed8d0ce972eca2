// Writing a file under a temporary name and renaming it into place.

#include "kernel/system/files/replace_file.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/files/paths.h"
#include "platform/fs.h"

namespace {

// Creates a new file beside path under a free temporary name, readable by
// the user alone while it is written; the descriptor or -1.
int create_temp_beside(const char* path, char* tmp)
{
    std::string name;
    int fd = plat_create_temp_beside(path, &name);
    tmp[0] = 0;
    if (fd < 0) return -1;
    if (name.size() >= FILE_NAME_BYTES) {
        plat_close(fd);
        plat_unlink(name.c_str());
        return -1;
    }
    memcpy(tmp, name.c_str(), name.size() + 1);
    return fd;
}

// A large file that is replaced gives its blocks and cached pages back when
// its last name and descriptor go, which for hundreds of megabytes takes a
// good part of a second. A descriptor opened before the rename keeps it
// until the new file is in place; it is then closed on a thread of its own.
// One such thread at a time: the next large replacement, and the end of the
// program, wait for the one before.
enum : long long { RELEASE_APART_BYTES = 16ll << 20 };

struct old_file_release {
    std::mutex mu;
    std::thread th;
    void wait()
    {
        std::lock_guard<std::mutex> lk(mu);
        if (th.joinable()) th.join();
    }
    void start(int fd)
    {
        std::lock_guard<std::mutex> lk(mu);
        if (th.joinable()) th.join();
        try {
            th = std::thread([fd] { plat_close(fd); });
        } catch (...) {
            plat_close(fd);
        }
    }
    ~old_file_release() { wait(); }
};

old_file_release& release_of_old()
{
    static old_file_release r;
    return r;
}

// A descriptor of the file about to be replaced when it is large enough for
// its release to be made apart, else -1.
int hold_large_target(const char* path)
{
    if (!plat_is_file(path) || plat_file_size(path) < RELEASE_APART_BYTES) return -1;
    release_of_old().wait();
    return plat_open(path, PLAT_O_READ, 0);
}

int disk_full()
{
    out_msg_class = OUT_ERROR;
    out_print_text("insufficient disk space\n");
    return RC_DISK;
}

// The commit for a device, FIFO or socket: the complete temporary file is
// written into it, and removed.
int commit_into_special(replace_file* rf)
{
    int held = -1;
    const int closed = plat_close_keeping_lock(rf->fd, &held);
    rf->fd = -1;
    const int out = rf->special_fd;
    rf->special_fd = -1;
    int rc = 0;
    if (closed != 0) {
        plat_close(out);
        rc = disk_full();
    } else if (plat_write_into_special(rf->tmp, out) != 0) {
        rc = plat_last_error() == PLAT_ERR_NOSPACE ? disk_full() : file_msg_rc(rf->path, 693);
    }
    plat_unlink(rf->tmp);
    plat_close(held);
    rf->tmp[0] = 0;
    return rc;
}

}  // namespace

int file_replace_check(const char* path, int replace)
{
    bool taken = plat_file_size(path) >= 0 || plat_is_dir(path) || plat_is_link(path);
    if (!taken) {
        if (replace == 1) file_msg_not_found_note(path);
        return 0;
    }
    if (plat_is_dir(path)) return file_msg_rc(path, 603);
    if (!replace) return file_msg_rc(path, 602);
    // A device, FIFO or socket is opened for writing by file_replace_open,
    // which holds it: a probe's open and close would end a FIFO's reader.
    if (plat_is_special(path)) return 0;
    int fd = plat_open(path, PLAT_O_WRITE, 0);
    if (fd < 0) {
        file_msg_standard(path, "is read-only; cannot be modified or erased");
        return 608;
    }
    plat_close(fd);
    return 0;
}

int file_replace_open(replace_file* rf, const char* path, int replace)
{
    rf->fd = -1;
    rf->tmp[0] = 0;
    rf->mode = plat_umask_mode();
    rf->gid = -1;
    rf->special_fd = -1;
    if (file_is_url(path[0] == '"' ? path + 1 : path)) return rc_message(633);
    if (!file_local_name(path, rf->path)) return file_msg_rc(path, 603);
    const bool own_link = (replace & FILE_REPLACE_LINK) && plat_is_link(rf->path);
    replace &= ~FILE_REPLACE_LINK;
    if (own_link) {
        // The link goes when the new file is renamed over it.
        if (!replace) return file_msg_rc(path, 602);
    } else if (plat_is_link(rf->path)) {
        // A link is written through: the existence checks and the new file
        // are those of the file it leads to.
        std::string target = plat_link_target(rf->path);
        if (target.empty() || target.size() >= sizeof rf->path) return file_msg_rc(path, 603);
        if (!plat_is_file(target.c_str()) && !plat_is_dir(target.c_str())) {
            // A link to no file: the name is taken all the same.
            if (!replace) return file_msg_rc(path, 602);
        }
        memcpy(rf->path, target.c_str(), target.size() + 1);
    }
    int rc = own_link ? 0 : file_replace_check(rf->path, replace);
    if (rc) return rc;
    if (!own_link && plat_is_special(rf->path)) {
        // Never renamed over: opened for writing now (a FIFO without a reader
        // is not waited for) and written into at the commit.
        rf->special_fd = plat_open_special(rf->path);
        if (rf->special_fd < 0) {
            if (plat_last_error() != PLAT_ERR_ACCESS) return file_msg_rc(path, 603);
            file_msg_standard(rf->path, "is read-only; cannot be modified or erased");
            return 608;
        }
    }
    plat_file_owner old;
    if (!own_link && plat_file_owner_of(rf->path, &old) == 0) {
        rf->mode = old.mode;
        rf->gid = old.gid;
    }
    rf->fd = create_temp_beside(rf->path, rf->tmp);
    if (rf->fd < 0) {
        rf->tmp[0] = 0;
        if (rf->special_fd >= 0) plat_close(rf->special_fd);
        rf->special_fd = -1;
        return file_msg_rc(path, 603);
    }
    return 0;
}

int file_replace_commit(replace_file* rf)
{
    // Every byte reaches the disk before the name moves, so a power loss
    // leaves either the old file or the whole new one.
    if (rf->special_fd >= 0) return commit_into_special(rf);
    int synced = plat_fsync(rf->fd);
    bool full = synced != 0 && plat_last_error() == PLAT_ERR_NOSPACE;
    plat_fd_set_owner(rf->fd, rf->mode, rf->gid);
    // The temporary stays locked until it has its new name, so that no other
    // running copy takes it for a stale one meanwhile.
    int held = -1;
    int closed = plat_close_keeping_lock(rf->fd, &held);
    rf->fd = -1;
    if (closed != 0 || full) {
        plat_unlink(rf->tmp);
        plat_close(held);
        rf->tmp[0] = 0;
        return disk_full();
    }
    const int old_fd = synced == 0 ? hold_large_target(rf->path) : -1;
    if (synced != 0 || plat_rename(rf->tmp, rf->path) != 0) {
        if (old_fd >= 0) plat_close(old_fd);
        plat_unlink(rf->tmp);
        plat_close(held);
        rf->tmp[0] = 0;
        return file_msg_rc(rf->path, 693);
    }
    plat_close(held);
    if (old_fd >= 0) release_of_old().start(old_fd);
    rf->tmp[0] = 0;
    char dir[FILE_NAME_BYTES];
    path_split(nullptr, dir, rf->path);
    // The rename itself is made lasting; the new file is in place either way.
    plat_fsync_dir(dir);
    return 0;
}

void file_replace_abort(replace_file* rf)
{
    // The name goes while the file is still held.
    if (rf->tmp[0]) plat_unlink(rf->tmp);
    if (rf->fd >= 0) plat_close(rf->fd);
    if (rf->special_fd >= 0) plat_close(rf->special_fd);
    rf->fd = -1;
    rf->special_fd = -1;
    rf->tmp[0] = 0;
}

int file_replace_fail(replace_file* rf)
{
    file_replace_abort(rf);
    return disk_full();
}
