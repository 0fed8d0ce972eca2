// The file services' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/system/files/files.h"

struct file_hooks {
    // The HTTP client's requests: a HEAD request leaves the content length in the
    // record; a GET writes the body into req->fd, loud letting the client report
    // as it goes. 0 or an internal result. Set by the HTTP client; null: every
    // request gives HTTP_ERR_NOT_BUILT, which the file layer reports as "files
    // over the Internet (http://) are not available in this build" (199).
    int (*http_head)(http_request_rec* req);
    int (*http_get)(http_request_rec* req, int loud);
    // The client's return code of an internal result, its message printed unless
    // quiet (name: the URL). Set by the HTTP client; null: only the results above
    // have codes and the others count as transfer failures (691).
    int (*http_error)(const char* name, int code, int quiet);
    // Verifies a downloaded copy against the checksum file beside its URL: 0 or
    // a return code after its message. Set by the file utilities
    // (checksum_verify_file); null: copies are taken unverified.
    int (*verify_checksum)(const char* copy, const char* url, int flags);
};

extern file_hooks g_file_hooks;  // the entries, null until the wiring fills them
extern const hook_table file_hook_table;  // their names and kinds, for the census
