// Fuzz target of the HTTP client's response reader: every input is the whole
// response of a server (status line, header lines, body), handed to the
// client on a connected socket pair whose far end is closed once the input
// is written. The response is read as a GET reads it (the body copied into a
// file) and as a HEAD reads it (the head only), and each result is turned
// into its return code and message. Any input may be refused with a return
// code; none may crash, read out of bounds or leak.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_kernel.h"
#include "kernel/system/files/files.h"
#include "kernel/system/results.h"
#include "net/http/http_client.h"

namespace {

std::string g_body;

// Reads data as the response to one request: the client's internal result,
// or -1 when the socket pair could not take the input.
int read_response(const uint8_t* data, size_t size, int head_only)
{
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return -1;
    fcntl(sv[1], F_SETFL, O_NONBLOCK);
    size_t done = 0;
    while (done < size) {
        ssize_t n = send(sv[1], data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += (size_t)n;
    }
    close(sv[1]);
    if (done < size) {
        close(sv[0]);
        return -1;
    }
    http_request_rec req{};
    snprintf(req.scheme, sizeof req.scheme, "http");
    snprintf(req.host, sizeof req.host, "fuzz.invalid");
    snprintf(req.path, sizeof req.path, "/file.txt");
    req.port = 80;
    req.fd = head_only ? -1 : open(g_body.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    http_conn_init(&g_http.conn, sv[0]);
    int rc = http_read_response(&g_http.conn, &req, head_only);
    if (req.fd >= 0) close(req.fd);
    close(sv[0]);
    g_http.conn.sock = -1;
    return rc;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (fuzz_open_kernel()) return 1;
    g_body = fuzz_temp_path("http_response", ".body");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The far end must hold the whole response before the client reads.
    if (size > 65536) return 0;
    for (int head_only = 0; head_only <= 1; ++head_only) {
        // The file layer clears the remembered failure before each request.
        http_reset();
        http_connect_failure = 0;
        int rc = read_response(data, size, head_only);
        if (rc > 0) http_error("http://fuzz.invalid/file.txt", rc, 0);
    }
    http_reset();
    res_clear_r();
    return 0;
}
