// The services that replacing a file needs beyond plain files: the mode and
// group it keeps, the umask a new file gets, flushing a directory, following
// symbolic links to the file they lead to, and the file-size limit signal.
#include "platform/fs.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxLinks = 40;  // links followed before a chain counts as a loop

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
    while (fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // Some file systems cannot flush a directory: nothing more can be done there.
        if (errno != EINVAL && errno != EROFS) rc = -1;
        break;
    }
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
