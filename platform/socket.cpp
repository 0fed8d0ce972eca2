// Local stream sockets through the system's socket calls.
#include "platform/socket.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

int plat_sock_check_client(int fd)
{
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return -1;
    sockaddr_storage addr{};
    len = sizeof addr;
    if (getsockname(fd, (sockaddr*)&addr, &len) != 0 || addr.ss_family != AF_UNIX) return -1;
    // The peer of a connected socket is known; SO_PEERCRED tells who it is.
    ucred cred{};
    len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return -1;
    if (cred.pid <= 0 || cred.uid != getuid()) return -1;
    int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return -1;
    return 0;
}

int plat_sock_send_all(int fd, const void* buf, size_t len)
{
    const char* p = (const char*)buf;
    while (len > 0) {
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        p += n;
        len -= (size_t)n;
    }
    return 0;
}

long plat_sock_recv(int fd, void* buf, size_t len)
{
    while (true) {
        ssize_t n = recv(fd, buf, len, 0);
        if (n >= 0) return (long)n;
        if (errno != EINTR) return -1;
    }
}

