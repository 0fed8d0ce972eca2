// SAS transport (XPORT, version 5) files: 80-byte records, 140-byte variable
// descriptors (NAMESTRs) and IBM hexadecimal floating-point numbers.
//
// The writer buffers whole blocks and writes under a temporary name beside
// the target (see kernel/system/files/replace_file.h); the reader takes the file
// 80 bytes at a time with one record of look-ahead, so no file is ever held
// in memory. The number of observations is never stored: a member's data end
// at the end of the file, at the next member header or at trailing blank
// padding.
#pragma once

#include <cstdint>

#include "kernel/system/files/replace_file.h"

enum {
    XPT_RECORD = 80,       // bytes per record
    XPT_NAMESTR = 140,     // bytes per variable descriptor
    XPT_STAMP = 16,        // ddMMMyy:hh:mm:ss
    XPT_BUFFER = 8192,     // writer's output buffer
    XPT_NAME = 8,          // member, variable and format names
    XPT_LABEL = 40,        // variable labels
    XPT_MAX_VARS = 9999,   // variables a member can describe
    XPT_MAX_STRING = 200,  // longest character variable written
};

// Kinds of variable: what the SAS format name makes of it.
enum { XPT_CHAR = 0, XPT_NUMERIC = 1, XPT_DATE = 2, XPT_TIME = 3, XPT_DATETIME = 4 };

struct xpt_writer {
    replace_file file;            // the temporary file and its target
    uint8_t error;                // set once a write failed; later writes are skipped
    int64_t total;                // bytes written through the writer (drives record padding)
    int32_t held;                 // bytes waiting in buf
    char stamp[XPT_STAMP + 1];    // created and modified stamp
    uint8_t buf[XPT_BUFFER];
};

// What a writer needs of one variable.
struct xpt_var_out {
    int number;                   // 1, 2, ...
    const char* name;             // converted name (upper case)
    int kind;                     // XPT_CHAR, XPT_NUMERIC or XPT_DATE
    int length;                   // string length (character variables)
    int position;                 // offset of the value within the row
    const char* label;            // variable label or ""
    const char* vlname;           // converted value-label name or ""
};

// Opens a writer on a temporary file beside path; replace as for
// file_replace_open. 0 or the code after its message.
int xpt_writer_open(xpt_writer* w, const char* path, int replace);
void xpt_write(xpt_writer* w, const void* bytes, int n);
void xpt_write_fill(xpt_writer* w, int byte, int n);
void xpt_write_text(xpt_writer* w, const char* text, int width);
void xpt_write_be16(xpt_writer* w, int value);
void xpt_write_be32(xpt_writer* w, int32_t value);
void xpt_pad_record(xpt_writer* w);
// Pads the record and writes the buffer out; true when any write failed. The
// file stays temporary until xpt_writer_commit or xpt_writer_abort.
bool xpt_writer_finish(xpt_writer* w);
// Renames the finished file into place: 0 or the code after its message.
int xpt_writer_commit(xpt_writer* w);
// Removes the temporary file; the target is untouched.
void xpt_writer_abort(xpt_writer* w);
void xpt_write_library_header(xpt_writer* w);
void xpt_write_member_header(xpt_writer* w, const char* name);
void xpt_write_namestr_header(xpt_writer* w, int count);
void xpt_write_namestr(xpt_writer* w, const xpt_var_out* v);
void xpt_write_obs_header(xpt_writer* w);
void xpt_write_double(xpt_writer* w, double x);

// States of a record of the reader.
enum {
    XPT_NOT_READ = 0,
    XPT_RECORD_FOLLOWS,
    XPT_MEMBER_FOLLOWS,
    XPT_EOF_FOLLOWS,
    XPT_NO_MORE,
    XPT_END_OF_MEMBER,
    XPT_READ_ERROR,
};

struct xpt_reader {
    int pos;                      // position within cur (XPT_RECORD: consumed)
    int cur_state;                // state of what follows the current record
    uint8_t cur[XPT_RECORD];
    int fd;
    uint8_t ahead[XPT_RECORD];
    int ahead_state;
    const char* path;             // for messages
};

struct xpt_member_info {
    int nvars;
    char name[XPT_NAME + 1];      // lower case, trailing blanks removed
    char created[XPT_STAMP + 1];  // lower case, trailing blanks removed
};

struct xpt_var_info {
    int kind;                     // XPT_CHAR .. XPT_DATETIME
    int length;
    char name[XPT_NAME + 1];      // lower case
    char label[XPT_LABEL + 1];
    char vlname[33];              // value-label name from the format, or ""
    char format[XPT_NAME + 1];    // format name, lower case
};

// Starts a reader on an open descriptor.
void xpt_reader_init(xpt_reader* r, int fd, const char* path);
// The next n bytes of the record stream: 0, -1 at the end of the data, 459
// for a read error where the item starts, another negative value for a read
// error or the end of the file inside it.
int xpt_read(xpt_reader* r, int data_mode, void* buffer, int n);
int xpt_check_library_header(xpt_reader* r);
// The next member: 0, -1 when none is left, or a code after its message.
int xpt_next_member(xpt_reader* r, xpt_member_info* info);
// The member of that name (any case), or the first when name is null or "".
int xpt_find_member(xpt_member_info* info, xpt_reader* r, const char* name);
int xpt_read_namestr_header(xpt_reader* r, xpt_member_info* info);
int xpt_read_namestrs(xpt_reader* r, const xpt_member_info* info, xpt_var_info* vars,
                      int refuse_string_labels);
int xpt_skip_to_obs_header(xpt_reader* r);
// A stored numeric field of 2-8 bytes as a double (missing codes included).
double xpt_read_double(const uint8_t* bytes, int length);
// Prints the corruption message for a point and gives 610.
int xpt_corrupted(int point);
// The kind a SAS format name gives a variable of kind `kind`; a name that is
// no SAS format and a valid name is copied to label_name_out.
int xpt_format_class(const char* format_name, int kind, char* label_name_out);
// Big-endian IEEE double to IBM and back.
void xpt_ieee_to_ibm(const uint8_t* ieee, uint8_t* ibm);
void xpt_ibm_to_ieee(const uint8_t* ibm, uint8_t* ieee);
// The date-time stamp of now.
void xpt_stamp_now(char* out);
