// HTTP client: what the file layer asks of it to fetch a URL into a file.
#pragma once

#include <cstdint>

enum {
    HTTP_SCHEME_BYTES = 10,   // scheme, at most 9 letters
    HTTP_HOST_BYTES = 500,    // host name
    HTTP_PATH_BYTES = 500,    // path on the host
    HTTP_DEFAULT_PORT = 80
};

// Internal results of the client that callers test; http_error turns every
// internal result into a return code.
enum {
    HTTP_ERR_TRANSFER = 7,    // the transfer broke off (691); the file layer retries
    HTTP_ERR_PROTOCOL = 11,   // unknown network protocol (671)
    HTTP_ERR_PORT = 12,       // invalid network port number (670)
    HTTP_ERR_URL = 13         // invalid URL (669)
};

// The client's one request record.
struct http_request_rec {
    int fd;                           // descriptor of the output file, -1 when none
    char scheme[HTTP_SCHEME_BYTES];   // lower-case scheme
    char host[HTTP_HOST_BYTES];       // host name
    int port;                         // port, 80 unless the URL names one
    char path[HTTP_PATH_BYTES];       // path, "/" at least
    long long content_length;         // content length of the last response
    uint8_t via_proxy;                // 1 when the request goes through the proxy
};
extern http_request_rec http_request;

// Remembered failure of the last connection (0 none); while set every request
// fails with it. The file layer clears it before each open, copy and retry.
extern int http_connect_failure;

// Resets the record (no output file, port 80, empty host and path) and starts
// the socket layer: 0, or an internal result.
int http_init(http_request_rec* req);
// Sends a HEAD request; the content length is left in the record. 0 or an internal result.
int http_get_head(http_request_rec* req);
// Sends a GET request and writes the body into req->fd; loud lets the client
// report as it goes. 0 or an internal result.
int http_get_to_file(http_request_rec* req, int loud);
// Turns an internal result into a return code, printing its message unless quiet.
int http_error(const char* name, int code, int quiet);
