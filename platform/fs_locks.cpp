// Locks that tell a file in use from one left by a process that ended: a
// file's maker holds an exclusive flock on it for as long as the file is in
// use, and the lock goes with the process, however it ended.
#include "platform/fs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

bool plat_try_lock(int fd)
{
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    // A file system without locks: the file is this process's all the same.
    return rc == 0 || errno == ENOLCK || errno == EOPNOTSUPP;
}

int plat_open_unheld(const char* path)
{
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat held, now;
    // The lock is taken before the name is looked at again, and the name must
    // still be the file locked: a file made under the name meanwhile, or one
    // whose maker removed it, is never the one taken.
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path, &now) == 0 && now.st_ino == held.st_ino &&
        now.st_dev == held.st_dev)
        return fd;
    close(fd);
    return -1;
}
