// The HTTP client's protocol: the GET request, the status and header lines,
// the body copied into the output file with a progress line, and the return
// codes and messages of the client's internal results.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "net/http/http_client.h"
#include "platform/fs.h"
#include "platform/socket.h"
#include "net/http/net_hooks.h"

// The product and edition named in the User-Agent line, and the build's
// compile number (the release date).
static const char AGENT_PRODUCT[] = "Orvex/XQ";
static const char AGENT_COMPILE[] = "20121218";
static const char AGENT_OS[] = "Linux";

static int fail(int result)
{
    http_connect_failure = result;
    return result;
}

// ---- progress line ----

// The progress line of a body of known length: its last step printed
// (forty steps of 2.5 %), one piece per change of step, the tens of percent
// by number and dots between.
static void progress_advance(int* step, double received, double expected)
{
    int w = (int)(received * 1000.0 / expected / 25.0);
    if (w == *step) return;
    *step = w;
    char piece[8] = ".";
    if (w % 4 == 0 && w >= 4 && w <= 40) snprintf(piece, sizeof piece, "%d", w / 4 * 10);
    out_status_piece(piece);
}

// ---- request ----

std::string http_user_agent()
{
    int major = 0, minor = 0;
    plat_os_release(&major, &minor);
    char buf[200];
    int rel_major = VERSION_DEFAULT / 100, rel_minor = VERSION_DEFAULT % 100 / 10;
    snprintf(buf, sizeof buf, "User-Agent: %s %d.%d (%s%s.%d.%d.%s) on %s %d.%d", AGENT_PRODUCT, rel_major,
             rel_minor, "4", "19", rel_major, rel_minor, AGENT_COMPILE, AGENT_OS, major, minor);
    return buf;
}

int http_send_request(int sock, const http_request_rec* req)
{
    if (http_connect_failure) return http_connect_failure;
    out_status_text("requesting link...");
    std::string line;
    http_trace("send 1: ");
    if (g_set.httpproxy)
        line = "GET http://" + std::string(req->host) + ":" + std::to_string(req->port) + req->path;
    else
        line = std::string("GET ") + req->path;
    http_send_text(sock, (line + " HTTP/1.0\r\n").c_str());
    if (g_set.httpproxy && g_set.httpproxyauth) {
        http_trace("send proxyauth:");
        std::string cred = std::string(g_set.httpproxyuser) + ":" + g_set.httpproxypw;
        line = "Proxy-Authorization: Basic " + http_base64(cred.c_str()) + "\r\n";
        http_send_text(sock, line.c_str());
        // The credentials are not kept beyond the send.
        std::fill(cred.begin(), cred.end(), '\0');
        std::fill(line.begin(), line.end(), '\0');
    }
    http_trace("send 2: ");
    http_send_text(sock, g_set.httpproxy ? "Proxy-Connection: Keep-Alive\r\n" : "Connection: Keep-Alive\r\n");
    http_trace("send 3: ");
    http_send_text(sock, (http_user_agent() + "\r\n").c_str());
    http_trace("send 4: ");
    line = std::string("Host: ") + req->host;
    if (g_set.httpsendport) line += ":" + std::to_string(req->port);
    http_send_text(sock, (line + "\r\n").c_str());
    http_trace("send 5: ");
    http_send_text(sock, "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n");
    http_trace("send 6: ");
    http_send_text(sock, "\r\n");
    http_trace("sends complete.");
    return http_connect_failure;
}

// ---- response head ----

int http_status_code(const char* line, int* code)
{
    const char* p = strchr(line, ' ');
    if (!p) return HTTP_ERR_RESPONSE;
    p++;
    // The digits are counted to their end; a code of up to four is kept (0404
    // is 404), so a status line of any length cannot overflow the value. A
    // code outside the HTTP statuses 100-599 is no answer to take as success.
    int n = 0, v = 0;
    for (; isdigit((unsigned char)p[n]); n++)
        if (n < 4) v = v * 10 + (p[n] - '0');
    char after = p[n];
    if (n < 1 || n > 4 || (after != ' ' && after != '\n' && after != '\r' && after != '\0'))
        return HTTP_ERR_RESPONSE;
    if (v < 100 || v > 599) return HTTP_ERR_RESPONSE;
    *code = v;
    return 0;
}

int http_status_class(int code)
{
    if (code >= 500 && code <= 599) return 500;
    if (code == 401 || code == 404 || code == 301 || code == 302) return code;
    if (code >= 400 && code <= 499) return 400;
    return 0;
}

// When line is the header `name` (any letter case), points *value at its
// text after the colon and any blanks, and cuts the line end.
static bool header_value(char* line, const char* name, char** value)
{
    size_t n = strlen(name);
    if (strncasecmp(line, name, n) != 0 || line[n] != ':') return false;
    char* v = line + n + 1;
    while (*v == ' ' || *v == '\t') v++;
    size_t len = strlen(v);
    while (len > 0 && (v[len - 1] == '\n' || v[len - 1] == '\r')) v[--len] = '\0';
    *value = v;
    return true;
}

// Traces a received line without its line end.
static void trace_received(const char* line)
{
    if (!g_set.debug) return;
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    http_trace("received: %s", s.c_str());
}

// Reads the status line and the header lines up to the empty line: 0 with
// the Content-Length (*given false when there was none or it had no
// digits), or an internal result.
static int read_response_head(http_conn* c, double* length, bool* given, bool trace)
{
    *length = 0;
    *given = false;
    char* line = g_http.line;
    line[0] = '\0';
    int rc = http_read_line(c, line);
    if (rc) {
        if (trace) http_trace("readline returned %d", rc);
        return rc;
    }
    if (trace) trace_received(line);
    int code = 0;
    if (http_status_code(line, &code)) return fail(HTTP_ERR_RESPONSE);
    int cls = http_status_class(code);
    if (cls == 404) return 404;
    if (cls == 400 || cls == 401 || cls == 500) return fail(cls);
    bool redirect = cls == 301 || cls == 302;
    while (true) {
        if (g_break.pending) return HTTP_ERR_BREAK;
        rc = http_read_line(c, line);
        if (rc) {
            if (trace) http_trace("readline returned %d", rc);
            return rc;
        }
        if (trace) trace_received(line);
        if (line[0] == '\n') {
            if (!redirect) return 0;
            g_http.location[0] = '\0';
            return fail(cls);
        }
        char* value = nullptr;
        if (redirect) {
            if (!header_value(line, "location", &value)) continue;
            if (strlen(value) > HTTP_LOCATION_MAX) return fail(HTTP_ERR_RESPONSE);
            strcpy(g_http.location, value);
            return fail(cls);
        }
        if (header_value(line, "content-length", &value)) {
            size_t digits = strspn(value, "0123456789");
            if (digits > HTTP_LENGTH_DIGITS) return fail(HTTP_ERR_RESPONSE);
            *given = digits > 0;
            *length = digits > 0 ? strtod(std::string(value, digits).c_str(), nullptr) : 0;
        }
    }
}

// Writes body bytes to the output file: false when the write was short.
static bool write_body(int fd, const void* bytes, long n)
{
    return plat_write_chunked(fd, bytes, n) == n;
}

// Copies the body after the head into req->fd: 0 or an internal result.
static int read_body(http_conn* c, http_request_rec* req)
{
    double expected = 0;
    bool given = false;
    int rc = read_response_head(c, &expected, &given, true);
    if (rc) return rc;
    int step = 0;
    bool show = expected > 0;
    if (show) out_status_percent();
    double received = 0;
    // Bytes that came with the head.
    long rest = c->count - c->pos;
    if (rest > 0) {
        received += (double)rest;
        bool ok = write_body(req->fd, c->buf + c->pos, rest);
        c->pos = c->count;
        if (!ok) {
            if (show) out_status_end();
            return fail(HTTP_ERR_DISK);
        }
    }
    if (!(given && received == expected)) {
        while (true) {
            long n = http_recv(c->sock, g_http.body, HTTP_BODY_READ);
            if (n > 0) {
                // One receive is taken in pieces of 2,048 bytes, so that the
                // progress line and Break step as with receives of that size;
                // the pieces taken before a Break reach the file.
                long done = 0;
                while (done < n) {
                    const long piece = n - done < HTTP_BODY_PIECE ? n - done : (long)HTTP_BODY_PIECE;
                    received += (double)piece;
                    if (poll_step()) {
                        if (show) out_status_end();
                        if (done > 0 && !write_body(req->fd, g_http.body, done)) return fail(HTTP_ERR_DISK);
                        return HTTP_ERR_BREAK;
                    }
                    if (show) progress_advance(&step, received, expected);
                    done += piece;
                }
                if (!write_body(req->fd, g_http.body, n)) {
                    if (show) out_status_end();
                    return fail(HTTP_ERR_DISK);
                }
                if (show && received == expected) break;
                continue;
            }
            if (n == 0) break;
            if (show) out_status_end();
            if (n == HTTP_IO_TIMEOUT) return fail(HTTP_ERR_TIMEOUT);
            if (n == HTTP_IO_BREAK) return HTTP_ERR_BREAK;
            return fail(HTTP_ERR_TRANSFER);
        }
    }
    if (!show) {
        out_status_text("done");
        return 0;
    }
    out_status_piece("...done");
    out_status_end();
    return received < expected ? fail(HTTP_ERR_EOF) : 0;
}

int http_read_response(http_conn* c, http_request_rec* req, int head_only)
{
    if (!head_only) return read_body(c, req);
    double length = 0;
    bool given = false;
    int r = read_response_head(c, &length, &given, false);
    // A length past the range of the count is held as the largest count.
    if (!r) req->content_length = length <= 0 ? 0 : length >= 0x1p63 ? LLONG_MAX : (long long)length;
    return r;
}

// The host and port to contact: the proxy's when `httpproxy` is on. False
// when the proxy is on without a host.
static bool contact_point(const http_request_rec* req, const char** host, int* port)
{
    if (g_set.httpproxy) {
        *host = g_set.httpproxyhost;
        *port = g_set.httpproxyport;
        return g_set.httpproxyhost[0] != '\0';
    }
    *host = req->host;
    *port = req->port;
    return true;
}

// Connects, sends the request and runs read (the body copy or the head):
// the first nonzero result ends it; the socket is closed on every way out.
template <typename Reader>
static int run_request(http_request_rec* req, unsigned long addr, int port, int verbose, Reader read)
{
    int sock = -1;
    int rc = http_open_socket(&sock, addr, port, verbose);
    if (rc) return rc;
    http_conn_init(&g_http.conn, sock);
    rc = http_send_request(sock, req);
    if (!rc) rc = read(&g_http.conn);
    http_close(sock);
    g_http.conn.sock = -1;
    return rc;
}

int http_get_to_file(http_request_rec* req, int verbose)
{
    out_status_text("looking up host...");
    const char* host = nullptr;
    int port = 0;
    int rc = 0;
    unsigned long addr = 0;
    if (!contact_point(req, &host, &port)) {
        rc = HTTP_ERR_PROXY_HOST;
    } else if (port > HTTP_MAX_TCP_PORT) {
        rc = HTTP_ERR_PORT;
    } else if (http_cache_lookup(host, &addr) != 0) {
        rc = g_set.httpproxy ? HTTP_ERR_PROXY_HOST : HTTP_ERR_HOST;
    } else {
        rc = run_request(req, addr, port, verbose || g_set.debug,
                         [req](http_conn* c) { return http_read_response(c, req, 0); });
    }
    out_status_text(nullptr);
    return rc;
}

int http_get_head(http_request_rec* req)
{
    const char* host = nullptr;
    int port = 0;
    int rc = 0;
    unsigned long addr = 0;
    int err = 0;
    if (!contact_point(req, &host, &port)) {
        rc = HTTP_ERR_PROXY_HOST;
    } else if (port > HTTP_MAX_TCP_PORT) {
        rc = HTTP_ERR_PORT;
    } else if (g_net_hooks.http_lookup(host, &addr, &err) != 0) {
        http_trace("gethostbyname: error %d", err);
        rc = g_set.httpproxy ? HTTP_ERR_PROXY_HOST : HTTP_ERR_HOST;
    } else {
        rc = run_request(req, addr, port, g_set.debug,
                         [req](http_conn* c) { return http_read_response(c, req, 1); });
    }
    out_status_text(nullptr);
    return rc;
}

// ---- return codes ----

// Return codes of the internal results whose message is the code's standard one.
static const struct {
    int result;
    int code;
} k_result_codes[] = {
    {HTTP_ERR_HOST, 631},          {HTTP_ERR_SOCKET, 678},        {HTTP_ERR_CONNECT, 677},
    {HTTP_ERR_SEND, 676},          {HTTP_ERR_EOF, 612},           {HTTP_ERR_TRANSFER, 691},
    {HTTP_ERR_RESPONSE, 674},      {HTTP_ERR_PROTOCOL, 671},      {HTTP_ERR_PORT, 670},
    {HTTP_ERR_URL, 669},           {14, 668},                     {15, 667},
    {HTTP_ERR_NONBLOCK, 665},      {HTTP_ERR_PROXY_CONNECT, 663}, {HTTP_ERR_PROXY_SEND, 662},
    {HTTP_ERR_PROXY_HOST, 660},    {HTTP_ERR_TIMEOUT, 2},         {400, 672},
    {401, 673},                    {500, 675},
};

int http_error(const char* name, int code, int quiet)
{
    if (code == 0) return 0;
    if (code < 0) return -code;
    if (code == HTTP_ERR_BREAK) return 1;
    uint8_t saved = out_msg_class;
    if (!quiet) out_msg_class = OUT_ERROR;
    int rc = 0;
    for (const auto& r : k_result_codes)
        if (r.result == code) rc = r.code;
    if (rc) {
        if (!quiet) rc_message(rc);
    } else if (code == HTTP_ERR_LINE) {
        rc = 691;
        if (!quiet) out_print_text("line too long from server\n");
    } else if (code == HTTP_ERR_DISK) {
        rc = 699;
        if (!quiet) out_print_error("insufficient disk space\n");
    } else if (code == 301 || code == 302) {
        rc = 601;
        if (!quiet) {
            std::string msg = "file";
            if (name) msg += std::string(" ") + name;
            msg += " not found\nserver says file ";
            msg += code == 301 ? "permanently" : "temporarily";
            msg += " redirected ";
            msg += g_http.location[0] ? std::string("to ") + g_http.location : "but did not give new location";
            out_print_text((msg + "\n").c_str());
        }
    } else if (code == 404) {
        rc = g_set.httpproxy ? 661 : 601;
        if (!quiet) file_msg_rc(name, rc);
    } else {
        rc = 679;
        if (!quiet) {
            char buf[40];
            snprintf(buf, sizeof buf, "web error %d\n", code);
            out_print_text(buf);
        }
    }
    out_msg_class = saved;
    return rc;
}
