// Stand-ins for the HTTP client until it is built: URLs give a clear error.
#include "net/http.h"

#include "kernel/interp/dispatch.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

CMD_PENDING http_request_rec http_request = {-1, "", "", HTTP_DEFAULT_PORT, "/", 0, 0};
CMD_PENDING int http_connect_failure = 0;

// Internal result of every request this build cannot make, and its return code.
enum { HTTP_NOT_BUILT = 99, HTTP_NOT_BUILT_RC = 199 };

CMD_PENDING int http_init(http_request_rec* req)
{
    req->fd = -1;
    req->scheme[0] = '\0';
    req->host[0] = '\0';
    req->port = HTTP_DEFAULT_PORT;
    req->path[0] = '\0';
    req->content_length = 0;
    req->via_proxy = 0;
    return 0;
}

CMD_PENDING int http_get_head(http_request_rec* req)
{
    return HTTP_NOT_BUILT;
}

CMD_PENDING int http_get_to_file(http_request_rec* req, int loud)
{
    return HTTP_NOT_BUILT;
}

CMD_PENDING int http_error(const char* name, int code, int quiet)
{
    if (code == 0) return 0;
    if (code < 0) return -code;
    if (code == 1) return 1;
    if (code == HTTP_NOT_BUILT) {
        if (!quiet) {
            out_msg_class = OUT_ERROR;
            out_print_text("files over the Internet (http://) are not available in this build\n");
        }
        return HTTP_NOT_BUILT_RC;
    }
    int rc = code == HTTP_ERR_PROTOCOL ? 671 : code == HTTP_ERR_PORT ? 670 : code == HTTP_ERR_URL ? 669 : 691;
    return quiet ? rc : rc_message(rc);
}
