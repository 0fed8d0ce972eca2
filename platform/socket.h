// Stream sockets: checking an inherited local connection, sending and
// receiving bytes (used by the automation server); and non-blocking IPv4 TCP
// connections with their host lookup (used by the HTTP client).
#pragma once

#include <cstddef>

// 0 when fd is a connected Unix-domain stream socket whose peer runs as the
// same user (the connection is then closed on exec); -1 otherwise.
int plat_sock_check_client(int fd);
// Sends all len bytes: 0, or -1 when the connection failed.
int plat_sock_send_all(int fd, const void* buf, size_t len);
// Receives what has arrived, at most len bytes, waiting for at least one:
// the count, 0 when the peer closed the connection, -1 on failure.
long plat_sock_recv(int fd, void* buf, size_t len);

// ---- non-blocking IPv4 TCP (the HTTP client) ----

// Results of the non-blocking calls besides a count or 0.
enum {
    PLAT_SOCK_FAILED = -1,     // the call failed; *err holds the system's error number
    PLAT_SOCK_WOULD_BLOCK = -4 // nothing can be done yet; try again after a wait
};

// A new IPv4 stream socket (closed on exec): the descriptor, or -1 with *err set.
int plat_tcp_socket(int* err);
// Makes a socket non-blocking: 0, or -1 with *err set.
int plat_sock_set_nonblocking(int fd, int* err);
// Starts connecting to an IPv4 address (host byte order) and port: 0 when
// connected at once, PLAT_SOCK_WOULD_BLOCK while in progress, -1 with *err set.
int plat_tcp_connect(int fd, unsigned long addr, int port, int* err);
// Waits at most timeout_ms for the socket to become writable (want_write) or
// readable: 1 ready, 0 not yet, -1 with *err set.
int plat_sock_wait(int fd, int want_write, int timeout_ms, int* err);
// The pending error of a socket (SO_ERROR): 0 with *pending set, or -1 with *err set.
int plat_sock_pending_error(int fd, int* pending, int* err);
// Sends at most len bytes without waiting (never raising SIGPIPE): the count,
// PLAT_SOCK_WOULD_BLOCK, or -1 with *err set.
long plat_sock_send_nb(int fd, const void* buf, size_t len, int* err);
// Receives at most len bytes without waiting: the count (0: the peer closed),
// PLAT_SOCK_WOULD_BLOCK, or -1 with *err set.
long plat_sock_recv_nb(int fd, void* buf, size_t len, int* err);
// Closes a socket: 0, or -1 with *err set.
int plat_sock_close(int fd, int* err);
// Looks a host name up, IPv4 only: 0 and the first address (host byte
// order), or -1 with *err set to the resolver's error.
int plat_resolve_ipv4(const char* host, unsigned long* addr, int* err);
// The operating system's release as major and minor numbers (0 0 when unknown).
void plat_os_release(int* major, int* minor);
