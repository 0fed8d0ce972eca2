// Private directories, flushing to disk, the kind of file system a path lies
// on and the write locks other processes hold: the services that installing
// program updates needs beyond plain files.
#include "platform/fs.h"
#include "platform/os.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/statfs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Magic numbers of the network file systems (statfs f_type).
const unsigned long NFS_MAGIC = 0x6969;
const unsigned long SMB_MAGIC = 0x517B;
const unsigned long CIFS_MAGIC = 0xFF534D42;
const unsigned long SMB2_MAGIC = 0xFE534D42;

}  // namespace

std::string plat_make_private_dir(const std::string& prefix)
{
    std::string templ = prefix + "XXXXXX";
    if (!mkdtemp(&templ[0])) return "";
    return templ;
}

std::string plat_resolved_path(const char* path)
{
    char* r = realpath(path, nullptr);
    if (!r) return path;
    std::string out = r;
    free(r);
    return out;
}

int plat_fsync(int fd)
{
    return plat_os_current()->fsync(fd);
}

int plat_fd_start_writeback(int fd, long long offset, long long len)
{
    return sync_file_range(fd, (off64_t)offset, (off64_t)len, SYNC_FILE_RANGE_WRITE) == 0 ? 0 : -1;
}

bool plat_is_network_fs(const char* path)
{
    struct statfs s;
    if (statfs(path, &s) != 0) return false;
    const unsigned long t = (unsigned long)(unsigned int)s.f_type;
    return t == NFS_MAGIC || t == SMB_MAGIC || t == CIFS_MAGIC || t == SMB2_MAGIC;
}

bool plat_file_write_locked(const char* path)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock l;
    memset(&l, 0, sizeof l);
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    // F_GETLK asks whether a write lock of ours would be refused: a lock
    // held by another process on any part of the file answers.
    bool locked = fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    close(fd);
    return locked;
}
