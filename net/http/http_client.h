// HTTP/1.0 client: one request at a time over a non-blocking IPv4 TCP
// connection. Every wait is a poll of at most 1 ms on the socket that also
// checks Break and keeps the front end alive; time-outs (`set timeout1`,
// `set timeout2`) run on the monotonic clock. The file layer's request record
// (kernel/system/files/files.h) names the URL; the client fetches its body into the
// record's output file or reads only its head, and http_error turns the
// client's internal results into return codes and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "kernel/system/files/files.h"

// Internal results of the client's steps (besides those named in files.h:
// HTTP_ERR_TRANSFER 7, HTTP_ERR_PROTOCOL 11, HTTP_ERR_PORT 12, HTTP_ERR_URL 13).
// Negative values are return codes already reported, negated.
enum {
    HTTP_ERR_BREAK = 1,           // Break
    HTTP_ERR_HOST = 2,            // host not found (631)
    HTTP_ERR_SOCKET = 3,          // socket could not be created (678)
    HTTP_ERR_CONNECT = 4,         // connection to the host failed (677)
    HTTP_ERR_SEND = 5,            // sending to the host failed (676)
    HTTP_ERR_EOF = 6,             // connection closed too early (612)
    HTTP_ERR_LINE = 8,            // response line too long (691)
    HTTP_ERR_DISK = 9,            // body could not be written (699)
    HTTP_ERR_RESPONSE = 10,       // response not understood (674)
    HTTP_ERR_NONBLOCK = 16,       // socket could not be made non-blocking (665)
    HTTP_ERR_PROXY_CONNECT = 18,  // connection to the proxy failed (663)
    HTTP_ERR_PROXY_SEND = 19,     // sending to the proxy failed (662)
    HTTP_ERR_PROXY_HOST = 20,     // proxy host not found or not set (660)
    HTTP_ERR_TIMEOUT = 21         // time-out (2)
};

// Results of the transport calls besides a count.
enum { HTTP_IO_FAILED = -1, HTTP_IO_BREAK = -2, HTTP_IO_TIMEOUT = -3 };

// Codes of http_read_char besides a byte 0-255.
enum { HTTP_CH_EOF = 1000, HTTP_CH_ERROR = 1001, HTTP_CH_BREAK = 1002, HTTP_CH_TIMEOUT = 1003 };

enum {
    HTTP_RECV_BYTES = 1024,    // receive buffer of a connection
    HTTP_LINE_BYTES = 2048,    // line buffer
    HTTP_BODY_READ = 65536,    // body bytes asked for by one receive
    HTTP_BODY_PIECE = 2048,    // a receive is taken in pieces of this size: the progress line and Break step by them
    HTTP_LINE_MAX = 2046,      // longest response line, its LF included
    HTTP_LOCATION_MAX = 503,   // longest redirect location kept
    HTTP_LENGTH_DIGITS = 32,   // longest Content-Length digit run accepted
    HTTP_CACHE_USES = 20,      // extra uses of a cached host address before a new lookup
    HTTP_MAX_TCP_PORT = 65535  // ports above this cannot be connected
};

// One connection and the bytes received on it but not yet handed out.
struct http_conn {
    int sock;                              // connected socket, -1 when none
    int pos;                               // index of the next byte to hand out
    int count;                             // bytes in buf
    uint8_t eof;                           // set once a receive ended; every later read reports it
    int eof_code;                          // the HTTP_CH_* code reported once eof is set
    unsigned char buf[HTTP_RECV_BYTES];    // bytes received
};

// The client's state besides the file layer's record; http_connect_failure
// (files.h) is its sticky last result.
struct http_client_state {
    http_conn conn;                         // the request in flight
    char line[HTTP_LINE_BYTES];             // last response line
    char body[HTTP_BODY_READ];              // body bytes of one receive
    char location[HTTP_LOCATION_MAX + 1];   // Location of the last redirect, empty when none was given
    char cache_host[HTTP_HOST_BYTES];       // host name last looked up, empty when none
    unsigned long cache_addr;               // its first IPv4 address
    int cache_uses;                         // uses of the cached address since the lookup
    int lookups;                            // host lookups made (kept for the tests)
};
extern http_client_state g_http;

// Empties the client's state and host cache.
void http_reset();

// ---- transport ----

// Makes c an empty connection over sock.
void http_conn_init(http_conn* c, int sock);
// Creates a non-blocking socket and connects it to addr:port: 0 and *sock,
// or an internal result (stored as the last result, except 16).
int http_open_socket(int* sock, unsigned long addr, int port, int verbose);
// 0 connected, or HTTP_IO_FAILED, HTTP_IO_BREAK, HTTP_IO_TIMEOUT (`timeout1`).
int http_connect(int sock, unsigned long addr, int port);
// Bytes sent, or HTTP_IO_* (`timeout2`).
long http_send(int sock, const char* buf, size_t len);
// Sends one request line whole: 0 or an internal result (stored).
int http_send_text(int sock, const char* text);
// Bytes received (0: the peer closed), or HTTP_IO_* (`timeout2`).
long http_recv(int sock, void* buf, size_t len);
// The next byte 0-255, or an HTTP_CH_* code.
int http_read_char(http_conn* c);
// Reads one response line (CR, LF or CR LF ends it, kept as one LF) into buf
// of HTTP_LINE_BYTES: 0 or an internal result (stored).
int http_read_line(http_conn* c, char* buf);
// Closes a socket: 0, or HTTP_IO_FAILED.
int http_close(int sock);
// Base64 (RFC 4648, with padding) of a text's bytes, any length.
std::string http_base64(const char* text);
// The address of a host through the cache: 0, or -1 when it is not found.
int http_cache_lookup(const char* host, unsigned long* addr);
// Empties the cached host name; the next get looks its host up again.
void http_forget_host();
// Prints one trace line in the error class when `set debug` is on.
void http_trace(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// ---- requests ----

// Fetches the record's URL into req->fd: 0 or an internal result.
int http_get_to_file(http_request_rec* req, int verbose);
// Reads only the response head; req->content_length holds Content-Length.
int http_get_head(http_request_rec* req);
// Reads the response on a connection whose request was sent: its body copied
// into req->fd, or with head_only only its head read and Content-Length left
// in req->content_length. 0 or an internal result.
int http_read_response(http_conn* c, http_request_rec* req, int head_only);
// Sends the request lines: 0 or an internal result.
int http_send_request(int sock, const http_request_rec* req);
// The User-Agent line without its line end.
std::string http_user_agent();
// Reads a status line's code: 0 and *code for three digits after the first
// blank that end the line or are followed by a blank; HTTP_ERR_RESPONSE else.
int http_status_code(const char* line, int* code);
// Classifies a status code: 0 success, 301/302 redirect, 400, 401, 404 or 500.
int http_status_class(int code);
// Return code of an internal result, its message printed unless quiet; name
// is the URL of the file-not-found and redirect messages (may be null).
int http_error(const char* name, int code, int quiet);
