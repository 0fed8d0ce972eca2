// File handles of the `file` command: files opened by programs under handle
// names of their own, read and written as text lines or as binary data with
// an explicit layout and byte order. A handle is a named object of kind 36
// whose data is a file_handle; the buffered operations below are shared with
// the serset store, which reads and writes its blocks through an open handle.
// The command's subcommands are in file_cmd.cpp.
#pragma once

#include <cstdint>

enum {
    FH_BUF = 512,               // bytes of a handle's buffer
    FH_PATH_BYTES = 500,        // the file's name kept for messages
    FH_MODE_READ = 1,           // mode: read
    FH_MODE_WRITE = 2,          // mode: write
    FH_MODE_RW = 3,             // mode: read and write
    FH_TYPE_TEXT = 0,           // type: text
    FH_TYPE_BINARY = 1,         // type: binary
    FH_HILO = 1,                // byte order: high byte first
    FH_LOHI = 2,                // byte order: low byte first
    FH_RC_NOT_READABLE = -3,    // fh_read_bytes: a write-only handle
    FH_RC_NOT_BINARY = -2,      // fh_read_bytes: a text handle
    FH_RC_READ_ERROR = -1       // fh_read_bytes: the error flag is set
};
constexpr int32_t FH_SEEK_MAX = 2147483647;  // largest position, column and seek target

// Where file_handle_seek goes.
enum { FH_SEEK_QUERY, FH_SEEK_TOF, FH_SEEK_EOF, FH_SEEK_TO };

// The data of one handle (named object of kind 36, named by the handle name).
struct file_handle {
    int32_t fd;                 // descriptor
    int32_t pos;                // reading: next byte of buf to hand out; writing: bytes waiting in buf
    int32_t len;                // reading: bytes buf holds
    uint8_t mode;               // FH_MODE_*
    uint8_t type;               // FH_TYPE_*
    uint8_t byteorder;          // FH_HILO or FH_LOHI
    uint8_t output;             // buf holds bytes to be written (the buffer serves writing)
    uint8_t eof;                // the end of the file was reached while reading
    uint8_t error;              // a read, write or seek failed: later operations give 691
    uint8_t write_failed;       // a write to the file failed: closing gives 691 too
    uint8_t append;             // opened with `append`
    int32_t column;             // bytes written since the last _newline, _page or seek
    unsigned char buf[FH_BUF];  // the buffer
    char path[FH_PATH_BYTES];   // the file's name (absolute unless a URL)
};

// Buffered operations on an open handle.
// Writes n bytes through the buffer; true on failure (read-only handle, error flag, short write).
bool fh_write_bytes(file_handle* h, const void* data, int64_t n);
// Reads up to n bytes: the count read (short only at the end of the file), or
// FH_RC_NOT_READABLE, FH_RC_NOT_BINARY or FH_RC_READ_ERROR.
int64_t fh_read_bytes(file_handle* h, void* out, int64_t n);
// Writes the pending output; true when that fails (the error flag is then set).
bool fh_flush(file_handle* h);
// Flushes pending output, or gives back buffered input and clears the end-of-file flag.
bool fh_reset_buffer(file_handle* h);
// The logical position (descriptor position less unread input, plus pending output); -1 on failure.
int64_t fh_tell(file_handle* h);

// Next byte 0-255, -1 at the end of the file, -2 on a read error.
int fh_getc(file_handle* h);
// Gives back the byte fh_getc just handed out.
void fh_ungetc(file_handle* h);
// True when values must be byte-swapped for the handle's byte order.
bool fh_needs_swap(const file_handle* h);
// Reverses n bytes in place.
void fh_swap(unsigned char* p, int n);
// Checks that a handle may be read (mode and error flag), switching a
// read-write handle to reading; 0 or 198 / 691 after the message.
int fh_check_readable(file_handle* h, const char* name);
// The same for writing.
int fh_check_writable(file_handle* h, const char* name);
// Prints the I/O error message; returns 691.
int fh_io_error();
// A write to the handle's file failed (now or before): prints "file", its
// name and "I/O error on write" in the error class; returns 691.
int fh_write_error(const file_handle* h);

// The handle of a name, or null.
file_handle* file_handle_find(const char* name);
// Opens the file using_name (made absolute unless a URL) for reading, writing
// or both, text or binary, and makes the handle name for it (the name is
// checked and free): 0, or a return code after its message.
int file_handle_open(const char* name, const char* using_name, bool reading, bool writing,
                     bool binary, bool replace, bool append);
// Writes the pending output, closes the descriptor and frees the handle; true
// when the write failed.
bool file_handle_close(file_handle* h);
// Seeks the handle of that name (how: FH_SEEK_*; target for FH_SEEK_TO) or
// asks where it is, and leaves the position in r(loc), which the caller has
// cleared: 0, or a return code after its message.
int file_handle_seek(file_handle* h, const char* name, int how, double target);
// Closes every handle whose name is a temporary name made at or after the
// counter, writing its pending output first (end of a program or do-file).
void file_close_temp_handles(int32_t counter);
// The same service, under the name the frames call it by (frames.cpp).
void file_handle_status(int32_t counter);
// Closes every handle, ignoring write failures (`file close _all`, exit).
void file_close_all_handles();
// Set while handles named with temporary names exist; the frames clear it on
// entering a program or do-file and restore it on leaving.
extern uint8_t fh_temp_handles;

