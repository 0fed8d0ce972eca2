// The `file` command: files opened by programs under handle names of their
// own, read and written as text lines or as binary data with an explicit
// layout and byte order. A handle is a named object of kind 36 whose data is
// a file_handle; the buffered operations below are shared with the serset
// store, which reads and writes its blocks through an open handle.
#pragma once

#include <cstdint>

enum {
    FH_BUF = 512,               // bytes of a handle's buffer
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
    uint8_t append;             // opened with `append`
    int32_t column;             // bytes written since the last _newline, _page or seek
    unsigned char buf[FH_BUF];  // the buffer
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

// The handle of a name, or null.
file_handle* file_handle_find(const char* name);
// Number of open handles.
int file_handle_count();
// Closes every handle whose name is a temporary name made at or after the
// counter, writing its pending output first (end of a program or do-file).
void file_close_temp_handles(int32_t counter);
// The frames' name of the same service (frame_services.h).
void file_handle_status(int32_t counter);
// Closes every handle, ignoring write failures (`file close _all`, exit).
void file_close_all_handles();

// Services of the graph and class subsystems that `file` calls; weak
// stand-ins (filecmd_pending.cpp) refuse until those subsystems are built.
// Writes the current serset as one block through the handle; 0 or a return code.
int ser_write_file(file_handle* h);
// Reads one serset block through the handle into a new current serset; 0 or a return code.
int ser_read_file(file_handle* h);
// The class-system node named by the dotted path at *pos (moved past it), or null.
void* cls_path_node(const char** pos);
// The text form of a class-system value into dest (size bytes); 0 or a return code.
int cls_value_text(void* node, char* dest, int size);
