// Local stream sockets: checking an inherited connection, sending and
// receiving bytes, and waiting until one of several descriptors can be read.
// Used by the automation server.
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
