// Stream sockets through the system's socket calls.
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/utsname.h>
#include <unistd.h>

// The descriptor comes from outside, so its type, address family and peer are each asked of the
// kernel, and the first answer that does not fit gives -1. The descriptor's own flags are changed
// last, after the checks have passed.
int plat_sock_check_client(int fd)
{
    int type = 0;
    socklen_t len = sizeof type;
    if (getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &len) != 0 || type != SOCK_STREAM) return -1;
    sockaddr_storage addr{};
    // len is both input and output of these calls, so it is set again to the size of the buffer
    // before each one.
    len = sizeof addr;
    if (getsockname(fd, (sockaddr*)&addr, &len) != 0 || addr.ss_family != AF_UNIX) return -1;
    // The peer of a connected socket is known; SO_PEERCRED tells who it is.
    ucred cred{};
    len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return -1;
    // Linux reports pid 0 for a socket without a peer, so this turns an unconnected one away.
    if (cred.pid <= 0 || cred.uid != getuid()) return -1;
    int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || fcntl(fd, F_SETFD, flags | FD_CLOEXEC) != 0) return -1;
    return 0;
}

int plat_sock_send_all(int fd, const void* buf, size_t len)
{
    const char* p = (const char*)buf;
    while (len > 0) {
        // Without MSG_NOSIGNAL a peer that has gone would raise SIGPIPE, which ends the process by
        // default; this way it is an ordinary -1.
        ssize_t n = send(fd, p, len, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // send may take less than asked: of 10 bytes it takes 6, p moves on by 6 and the loop
        // sends the other 4.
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


// ---- non-blocking IPv4 TCP ----

static int fail_with(int* err)
{
    // errno must still be that of the failed call, so nothing may run between that call and this
    // one. A null err is allowed.
    if (err) *err = errno;
    return -1;
}

int plat_tcp_socket(int* err)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return fd >= 0 ? fd : fail_with(err);
}

int plat_sock_set_nonblocking(int fd, int* err)
{
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return fail_with(err);
    return 0;
}

int plat_tcp_connect(int fd, unsigned long addr, int port, int* err)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons((uint16_t)port);
    sa.sin_addr.s_addr = htonl((uint32_t)addr);
    while (connect(fd, (sockaddr*)&sa, sizeof sa) != 0) {
        if (errno == EINTR) continue;
        // The attempt goes on in the background. Its outcome is learnt by waiting for writability
        // with plat_sock_wait and then asking plat_sock_pending_error.
        if (errno == EINPROGRESS || errno == EAGAIN) return PLAT_SOCK_WOULD_BLOCK;
        return fail_with(err);
    }
    return 0;
}

int plat_sock_wait(int fd, int want_write, int timeout_ms, int* err)
{
    pollfd p{fd, (short)(want_write ? POLLOUT : POLLIN), 0};
    int n = poll(&p, 1, timeout_ms);
    if (n < 0) {
        // A signal can end the wait before timeout_ms is over, and this looks the same as a
        // timeout.
        if (errno == EINTR) return 0;
        return fail_with(err);
    }
    // An error or hang-up counts as ready: the next call reports it.
    return n > 0 ? 1 : 0;
}

// The return value tells whether the query worked, *pending how the socket fared. Reading SO_ERROR
// also clears it, so a second call does not see the same error.
int plat_sock_pending_error(int fd, int* pending, int* err)
{
    int e = 0;
    socklen_t len = sizeof e;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &len) != 0) return fail_with(err);
    *pending = e;
    return 0;
}

long plat_sock_send_nb(int fd, const void* buf, size_t len, int* err)
{
    while (true) {
        // MSG_DONTWAIT keeps this call from blocking even on a socket without O_NONBLOCK. The
        // count may be less than len.
        ssize_t n = send(fd, buf, len, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) return (long)n;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return PLAT_SOCK_WOULD_BLOCK;
        return fail_with(err);
    }
}

long plat_sock_recv_nb(int fd, void* buf, size_t len, int* err)
{
    while (true) {
        ssize_t n = recv(fd, buf, len, MSG_DONTWAIT);
        if (n >= 0) return (long)n;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return PLAT_SOCK_WOULD_BLOCK;
        return fail_with(err);
    }
}

int plat_sock_close(int fd, int* err)
{
    // close is never retried: on Linux the descriptor is released even when it reports EINTR.
    if (close(fd) != 0 && errno != EINTR) return fail_with(err);
    return 0;
}

int plat_resolve_ipv4(const char* host, unsigned long* addr, int* err)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &res);
    if (rc != 0 || !res) {
        // This is a getaddrinfo code, not an errno value, so it needs gai_strerror for its text.
        if (err) *err = rc;
        return -1;
    }
    *addr = ntohl(((sockaddr_in*)res->ai_addr)->sin_addr.s_addr);
    freeaddrinfo(res);
    return 0;
}

void plat_os_release(int* major, int* minor)
{
    *major = *minor = 0;
    utsname u{};
    if (uname(&u) != 0) return;
    // A release such as 5.15.0-generic gives 5 and 15. Where just one number could be read, major
    // is already set, so both are put back to 0.
    if (sscanf(u.release, "%d.%d", major, minor) != 2) *major = *minor = 0;
}
