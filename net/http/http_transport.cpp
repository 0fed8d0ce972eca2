// The HTTP client's transport: connecting, sending and receiving without
// blocking, line reading, the host-address cache, Base64 and the debug trace.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"
#include "net/http/http_client.h"
#include "platform/fs.h"
#include "platform/socket.h"
#include "net/http/net_hooks.h"

http_client_state g_http;

// Longest single wait on a socket: short enough that Break and the front
// end are served at once, without slowing a transfer by sleeping.
static const int WAIT_MS = 1;

void http_reset()
{
    memset(&g_http, 0, sizeof g_http);
    g_http.conn.sock = -1;
}

void http_trace(const char* fmt, ...)
{
    if (!g_set.debug) return;
    char buf[600];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    uint8_t saved = out_msg_class;
    out_msg_class = OUT_ERROR;
    out_print_text(buf);
    out_print_text("\n");
    out_msg_class = saved;
}

// Whole seconds since start_ns have reached limit.
static bool timed_out(long long start_ns, int limit)
{
    return (plat_ticks_ns() - start_ns) / 1000000000LL >= limit;
}

// Stores a failure as the sticky last result and returns it.
static int fail(int result)
{
    http_connect_failure = result;
    return result;
}

void http_conn_init(http_conn* c, int sock)
{
    c->sock = sock;
    c->pos = 0;
    c->count = 0;
    c->eof = 0;
    c->eof_code = HTTP_CH_EOF;
}

int http_connect(int sock, unsigned long addr, int port)
{
    int err = 0;
    int rc = plat_tcp_connect(sock, addr, port, &err);
    http_trace("connect(%d,%lx,16) = %d", sock, addr, rc == 0 ? 0 : -1);
    if (rc == 0) return 0;
    if (rc != PLAT_SOCK_WOULD_BLOCK) {
        http_trace("connect: SOCKET_ERROR: %d", err);
        return HTTP_IO_FAILED;
    }
    long long start = plat_ticks_ns();
    while (true) {
        int ready = plat_sock_wait(sock, 1, 0, &err);
        if (ready < 0) {
            http_trace("select: SOCKET_ERROR: %d", err);
            return HTTP_IO_FAILED;
        }
        if (g_break.pending) return HTTP_IO_BREAK;
        if (ready) {
            if (!g_set.getsockopt) return 0;
            int pending = 0;
            int got = plat_sock_pending_error(sock, &pending, &err);
            http_trace("getsockopt(%d,1,4,SO_ERROR) = %d", sock, got);
            if (got != 0) {
                http_trace("getsockopt: SOCKET_ERROR: %d", err);
                return HTTP_IO_FAILED;
            }
            if (pending) {
                http_trace("select: SOCKET_ERROR: %d", pending);
                return HTTP_IO_FAILED;
            }
            return 0;
        }
        gui_poll_if_input();
        if (timed_out(start, g_set.timeout1)) return HTTP_IO_TIMEOUT;
        if (plat_sock_wait(sock, 1, WAIT_MS, &err) < 0) {
            http_trace("select: SOCKET_ERROR: %d", err);
            return HTTP_IO_FAILED;
        }
    }
}

int http_open_socket(int* sock, unsigned long addr, int port, int verbose)
{
    if (http_connect_failure) return http_connect_failure;
    *sock = -1;
    out_status_text("opening connection (local)...");
    int err = 0;
    int fd = plat_tcp_socket(&err);
    http_trace("socket(2,1,0) = %d", fd);
    if (fd < 0) {
        if (verbose) http_trace("socket: SOCKET_ERROR: %d", err);
        return fail(HTTP_ERR_SOCKET);
    }
    int nb = plat_sock_set_nonblocking(fd, &err);
    http_trace("fcntl(%d,F_SETFL,O_NONBLOCK) = %d", fd, nb);
    if (nb != 0) {
        http_trace("could not set socket nonblocking");
        http_close(fd);
        return HTTP_ERR_NONBLOCK;
    }
    out_status_text("contacting host...");
    int rc = http_connect(fd, addr, port);
    if (rc == 0) {
        *sock = fd;
        return 0;
    }
    http_close(fd);
    if (rc == HTTP_IO_TIMEOUT) return fail(HTTP_ERR_TIMEOUT);
    if (rc == HTTP_IO_BREAK) return fail(HTTP_ERR_BREAK);
    return fail(g_set.httpproxy ? HTTP_ERR_PROXY_CONNECT : HTTP_ERR_CONNECT);
}

long http_send(int sock, const char* buf, size_t len)
{
    long long start = plat_ticks_ns();
    while (true) {
        int err = 0;
        long n = plat_sock_send_nb(sock, buf, len, &err);
        http_trace("send(%d,%lx,%zu,0) = %ld", sock, (unsigned long)(uintptr_t)buf, len, n < 0 ? -1L : n);
        if (n >= 0) return n;
        if (n != PLAT_SOCK_WOULD_BLOCK) {
            http_trace("send: SOCKET_ERROR: %d", err);
            return HTTP_IO_FAILED;
        }
        if (poll_step()) return HTTP_IO_BREAK;
        if (timed_out(start, g_set.timeout2)) return HTTP_IO_TIMEOUT;
        plat_sock_wait(sock, 1, WAIT_MS, &err);
    }
}

int http_send_text(int sock, const char* text)
{
    if (http_connect_failure) return http_connect_failure;
    size_t len = strlen(text);
    long n = http_send(sock, text, len);
    if (n == (long)len) return 0;
    http_trace("send failed with %ld", n);
    if (n == HTTP_IO_TIMEOUT) return fail(HTTP_ERR_TIMEOUT);
    if (n == HTTP_IO_BREAK) return fail(HTTP_ERR_BREAK);
    return fail(g_set.httpproxy ? HTTP_ERR_PROXY_SEND : HTTP_ERR_SEND);
}

long http_recv(int sock, void* buf, size_t len)
{
    long long start = plat_ticks_ns();
    while (true) {
        int err = 0;
        long n = plat_sock_recv_nb(sock, buf, len, &err);
        if (n >= 0) return n;
        if (n != PLAT_SOCK_WOULD_BLOCK) {
            http_trace("recv: SOCKET_ERROR: %d", err);
            return HTTP_IO_FAILED;
        }
        if (poll_step()) return HTTP_IO_BREAK;
        if (timed_out(start, g_set.timeout2)) return HTTP_IO_TIMEOUT;
        plat_sock_wait(sock, 0, WAIT_MS, &err);
    }
}

int http_read_char(http_conn* c)
{
    if (c->eof) return c->eof_code;
    if (c->pos < c->count) return c->buf[c->pos++];
    long n = http_recv(c->sock, c->buf, sizeof c->buf);
    if (n > 0) {
        c->count = (int)n;
        c->pos = 1;
        return c->buf[0];
    }
    c->count = 0;
    c->pos = 0;
    c->eof = 1;
    c->eof_code = n == HTTP_IO_TIMEOUT ? HTTP_CH_TIMEOUT
                  : n == HTTP_IO_BREAK ? HTTP_CH_BREAK
                  : n == 0             ? HTTP_CH_EOF
                                       : HTTP_CH_ERROR;
    return c->eof_code;
}

int http_read_line(http_conn* c, char* buf)
{
    if (http_connect_failure) return http_connect_failure;
    int n = 0;
    while (true) {
        int ch = http_read_char(c);
        if (ch >= HTTP_CH_EOF) {
            buf[n] = '\0';
            return fail(ch == HTTP_CH_BREAK     ? HTTP_ERR_BREAK
                        : ch == HTTP_CH_TIMEOUT ? HTTP_ERR_TIMEOUT
                        : ch == HTTP_CH_EOF     ? HTTP_ERR_EOF
                                                : (int)HTTP_ERR_TRANSFER);
        }
        if (n >= HTTP_LINE_MAX) {
            buf[n] = '\0';
            return fail(HTTP_ERR_LINE);
        }
        if (ch == '\r') {
            // A CR alone ends the line too; the byte after it starts the next one.
            int next = http_read_char(c);
            if (next != '\n' && next < HTTP_CH_EOF) c->pos--;
            ch = '\n';
        }
        buf[n++] = (char)ch;
        if (ch == '\n') {
            buf[n] = '\0';
            return 0;
        }
    }
}

int http_close(int sock)
{
    int err = 0;
    int rc = plat_sock_close(sock, &err);
    http_trace("closesocket(%d) = %d", sock, rc);
    if (rc != 0) {
        http_trace("closesocket: SOCKET_ERROR: %d", err);
        return HTTP_IO_FAILED;
    }
    return 0;
}

std::string http_base64(const char* text)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const unsigned char* p = (const unsigned char*)text;
    size_t len = strlen(text);
    std::string out;
    out.reserve((len + 2) / 3 * 4);
    for (size_t i = 0; i < len; i += 3) {
        unsigned v = (unsigned)p[i] << 16;
        if (i + 1 < len) v |= (unsigned)p[i + 1] << 8;
        if (i + 2 < len) v |= p[i + 2];
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < len ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < len ? digits[v & 63] : '=';
    }
    return out;
}

int http_cache_lookup(const char* host, unsigned long* addr)
{
    if (g_http.cache_host[0] && strcmp(host, g_http.cache_host) == 0 && g_http.cache_uses < HTTP_CACHE_USES) {
        g_http.cache_uses++;
        *addr = g_http.cache_addr;
        return 0;
    }
    g_http.cache_uses = 0;
    g_http.lookups++;
    int err = 0;
    if (g_net_hooks.http_lookup(host, &g_http.cache_addr, &err) != 0) {
        g_http.cache_host[0] = '\0';
        http_trace("gethostbyname: error %d", err);
        return -1;
    }
    snprintf(g_http.cache_host, sizeof g_http.cache_host, "%s", host);
    *addr = g_http.cache_addr;
    return 0;
}

void http_forget_host()
{
    g_http.cache_host[0] = '\0';
}
