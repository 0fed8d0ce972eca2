// File layer: every file the system reads or writes by name is opened here.
// A URL is fetched into a temporary copy that is opened read-only and erased
// when its descriptor is closed. Opening routines return a descriptor (0 or
// more) or minus a return code; the standard file messages print here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/system/files/tempfiles.h"

// Open flags of file_open; other bits are ignored.
enum {
    fo_write = 0x01,       // open for writing; a new file is created
    fo_text = 0x02,        // text mode when reading or appending
    fo_device = 0x04,      // one trailing colon is removed; no existence checks
    fo_quiet = 0x08,       // print nothing; return the code only
    fo_replace = 0x10,     // with fo_write: an existing file is erased first
    fo_search = 0x40,      // reading: a relative name not found is searched for (file_search)
    fo_append = 0x80,      // open for appending
    fo_nochecksum = 0x100, // do not verify a downloaded copy against its checksum file
    fo_nourl = 0x200       // a URL is refused with 632
};

enum {
    FILE_NAME_BYTES = 500,      // buffer of one file name: names are at most 499 characters
    FILE_URL_SLOTS = 10,        // URL copies open at once
    FILE_COPY_PIECE = 1024,     // bytes per piece of a local copy
    FILE_ERASE_RENAMES = 10000, // rename numbers of erasing run 1 .. 10000
    FILE_ARCHIVE_TRIES = 10,    // fetches of a file from the default download site
    FILE_STAMP_BYTES = 18       // dataset time-stamp field, NUL included
};

// Settings the file layer reads (held and changed by `set`).
struct file_layer_settings {
    uint8_t checksum;           // 1: URL copies are verified against their checksum files
    uint8_t moveunlink;         // 1: a file is renamed before it is removed
    int32_t unlinktimeout;      // milliseconds before a refused removal is tried again (0: never)
    int32_t postunlinktimeout;  // milliseconds to wait after a removal
};
extern file_layer_settings g_file_set;

// State of the file layer.
struct file_state {
    int url_slot[FILE_URL_SLOTS];  // -1 free, -2 being fetched, else the copy's descriptor
    int erase_number;              // rename number the next erase under moveunlink uses (1 ..)
};
extern file_state g_files;

// Opening and closing.
int file_open(const char* name, int flags);
int file_open_local(const char* name, int flags);
int file_open_url(int flags, const char* url);
int file_open_raw(const char* name, int flags);
// The local name file_open would open for name (one leading quote dropped,
// "~/" expanded) into out (FILE_NAME_BYTES): true, or false when it does not fit.
bool file_local_name(const char* name, char* out);
int file_close(int fd);

// Names and existence.
bool file_is_url(const char* name);
// True when the name is a file (not a directory) that can be opened for reading.
bool file_exists(const char* name);

// Erasing: file_erase gives 0 when erased (no message); file_erase_checked gives 0 or 608.
int file_erase(const char* name);
int file_erase_checked(const char* name, int loud);

// Messages: the standard paragraph, and the message of a file code (returns the code).
void file_msg_standard(const char* name, const char* text);
int file_msg_rc(const char* name, int code);
// "(note: file NAME not found)" in the text class.
void file_msg_not_found_note(const char* name);

// Copying: 0, 1 (Break) or a return code.
int file_copy_url(const char* src, const char* dst, int flags);
int file_copy_url_checked(const char* src, const char* dst, int flags);
int file_copy_local(const char* src, const char* dst, int flags);
// URL facts: 0 and the content length, or a return code.
int file_url_info(const char* url, long long* length, int quiet);
// Splits a URL into the HTTP client's request record: 0, 11 (protocol), 12 (port) or 13 (URL).
int file_parse_url(const char* url);

// ---- URLs: what the file layer asks of the HTTP client ----

enum {
    HTTP_SCHEME_BYTES = 10,   // scheme, at most 9 letters
    HTTP_HOST_BYTES = 500,    // host name
    HTTP_PATH_BYTES = 500,    // path on the host
    HTTP_DEFAULT_PORT = 80
};

// Internal results of a request that callers test; the file layer turns every
// internal result into a return code.
enum {
    HTTP_ERR_TRANSFER = 7,    // the transfer broke off (691); the file layer retries
    HTTP_ERR_PROTOCOL = 11,   // unknown network protocol (671)
    HTTP_ERR_PORT = 12,       // invalid network port number (670)
    HTTP_ERR_URL = 13,        // invalid URL (669)
    HTTP_ERR_NOT_BUILT = 99   // no HTTP client in this build (199)
};

// The one request record, filled by file_parse_url.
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

// Remembered failure of the last connection (0 none), which the HTTP client
// keeps; while set every request fails with it. The file layer clears it
// before each open, copy and retry.
extern int http_connect_failure;

// Directories: 0 success, 1 failure.
int file_mkdir(const char* path, int is_public);
int file_mkdir_all(const char* path, int is_public);
int file_rmdir(const char* path);

// Date texts: "%2d Mon %5d"; 1 and " invld date" for a month, day or year out of range.
int date_format_stamp(int day, int month, int year, char* out);
// Local date and time for dataset headers: 17 characters in an 18-byte field.
char* dta_time_stamp(char* out);

// Creates a new temporary file in the temporary directory (exclusive create, no
// links followed, mode 0600); the descriptor, or -1 with path_out empty.
int file_create_temp(char* path_out, size_t size, const char* suffix);

