// Writing a file under a temporary name and renaming it into place.

#include "kernel/system/replace_file.h"

#include <cstdio>
#include <cstring>

#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/system/paths.h"
#include "platform/fs.h"

namespace {

// Replaces a file in two stages: file_replace_open checks the target and creates a temporary file
// beside it, the caller writes to rf->fd, and file_replace_commit or file_replace_abort ends the
// work. The replace_file carries the descriptor and both names between these calls.
constexpr int kTempTries = 10000;  // temporary names tried in the target's directory

// Creates a new file beside path under a free temporary name; the descriptor
// or -1.
int create_temp_beside(const char* path, char* tmp)
{
    char dir[FILE_NAME_BYTES];
    path_split(nullptr, dir, path);
    size_t dl = strlen(dir);
    for (int i = 0; i < kTempTries; i++) {
        int n = snprintf(tmp, FILE_NAME_BYTES, "%s%s.QS%04d.tmp", dir,
                         dl && dir[dl - 1] != '/' ? "/" : "", i);
        if (n < 0 || n >= FILE_NAME_BYTES) return -1;
        int fd = plat_open(tmp, PLAT_O_RDWR | PLAT_O_CREATE | PLAT_O_EXCL | PLAT_O_NOFOLLOW,
                           PLAT_MODE_SHARED);
        if (fd >= 0) return fd;
        // The next number is tried only when something already holds this name. Another failure,
        // such as a directory that cannot be written, would repeat for every number, so the search
        // stops.
        if (!plat_is_file(tmp) && !plat_is_link(tmp) && !plat_is_dir(tmp)) return -1;
    }
    return -1;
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
    // Opening for writing is only a probe: on POSIX systems a rename needs no write permission on
    // the file it replaces, so a read-only target would be overwritten without it.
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
    snprintf(rf->path, sizeof rf->path, "%s", path);
    int rc = file_replace_check(path, replace);
    if (rc) return rc;
    rf->fd = create_temp_beside(path, rf->tmp);
    if (rf->fd < 0) return file_msg_rc(path, 603);
    return 0;
}

int file_replace_commit(replace_file* rf)
{
    // The close comes before the rename because a delayed write error may show up only here, while
    // the target is still whole.
    int closed = plat_close(rf->fd);
    rf->fd = -1;
    if (closed != 0) {
        plat_unlink(rf->tmp);
        out_msg_class = OUT_ERROR;
        out_print_text("insufficient disk space\n");
        return RC_DISK;
    }
    if (plat_rename(rf->tmp, rf->path) != 0) {
        plat_unlink(rf->tmp);
        return file_msg_rc(rf->path, 693);
    }
    return 0;
}

void file_replace_abort(replace_file* rf)
{
    if (rf->fd >= 0) plat_close(rf->fd);
    rf->fd = -1;
    if (rf->tmp[0]) plat_unlink(rf->tmp);
}
