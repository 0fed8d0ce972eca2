// Display lists: the byte store that keeps a graph's record stream so that it
// can be drawn again. A 16,384-byte memory buffer spills into a private
// temporary file once a graph outgrows it; the same record also reads an
// outside graph file that is already open (stream mode). Also the recording
// buffer through which an old-style graph is written to a .gph file.
#pragma once

#include <cstdint>

#include "kernel/system/files/replace_file.h"

enum {
    GL_BUF_BYTES = 16384,   // memory buffer of a display list
    GL_NAME_BYTES = 500,    // spill-file name
    GL_REC_BYTES = 512      // recording buffer
};

// List modes.
enum { GL_MODE_NONE = 0, GL_MODE_REPLAY = 1, GL_MODE_RECORD = 2, GL_MODE_UNAVAILABLE = 3 };
// List statuses.
enum { GL_OK = 0, GL_ALREADY_OPEN = 2, GL_NO_FILE = 3, GL_NOT_REPLAYING = 4, GL_END = 5 };

struct gr_display_list {
    int32_t position;          // replaying: offset in buf of the next byte
    int32_t abs_position;      // bytes appended (recording) or offset of the next byte (replaying)
    int32_t length;            // bytes held in buf
    unsigned char buf[GL_BUF_BYTES];  // the data
    uint8_t file_open;         // 1 while a spill or attached file is open
    int fd;                    // its descriptor; negative: none
    char name[GL_NAME_BYTES];  // spill-file path; empty for an attached file
    int32_t spilled;           // bytes written to the spill file since recording began
    int32_t loaded_end;        // file offset up to which bytes were read into buf
    int32_t tail_length;       // bytes in buf at the last spill or flush
    uint8_t stream;            // 1: reads an attached outside file
    int32_t status;            // GL_OK or a GL_* failure
    int32_t mode;              // GL_MODE_*
    uint8_t byte_order;        // 2 little-endian; any other value big-endian
};

// Creates the spill file (status 2 when one is open, 3 when it cannot be made).
void gr_list_open(gr_display_list* l, int number);
// Reads an outside file whose descriptor the caller stored in l->fd (stream
// mode set by the caller): 0, or 1 on failure.
int gr_list_attach(gr_display_list* l);
// Closes and erases the spill file.
void gr_list_close(gr_display_list* l);
// Starts recording a new graph (the list's earlier contents are discarded).
void gr_list_begin(gr_display_list* l);
void gr_list_put_byte(gr_display_list* l, int v);
void gr_list_put_short(gr_display_list* l, int v);
void gr_list_put_int(gr_display_list* l, int32_t v);
void gr_list_put_double(gr_display_list* l, double v);
void gr_list_spill(gr_display_list* l);
void gr_list_flush(gr_display_list* l);
// Prepares a replay: true when the list is unavailable.
bool gr_list_rewind(gr_display_list* l);
void gr_list_seek_start(gr_display_list* l);
int gr_list_fill(gr_display_list* l);
int gr_list_read_byte(gr_display_list* l);
int gr_list_read_short(gr_display_list* l);
int gr_list_read_coord(gr_display_list* l);
int32_t gr_list_read_int(gr_display_list* l);
int32_t gr_list_read_int0(gr_display_list* l);
double gr_list_read_double(gr_display_list* l);
// Reads n bytes into dst and stores a NUL after them (a failed read stores 0xFF).
void gr_list_read_string(gr_display_list* l, int n, char* dst);
// whence 1: the absolute position; whence 0: move there (0 or -1).
int32_t gr_list_seek(gr_display_list* l, int whence, int32_t offset);

// ---- the recording buffer of old-style .gph files ----

// The recording file the graph commands opened (or -1), its name, and the
// open flag. The recording goes to a new file under a temporary name that
// takes the named file's place only when the recording is whole.
struct gph_record_file_state {
    int fd;                    // descriptor of the recording file; -1 none
    uint8_t open;              // recording-open flag
    uint8_t hold;              // 1: closing the recording leaves putting it in place to gr_rec_finish_file
    uint8_t failed;            // 1: a write of the held recording fell short
    char name[GL_NAME_BYTES];  // file name
    replace_file out;          // the new file and the one it replaces
};
extern gph_record_file_state gph_record_file;

// Opens name as the recording file of the graph to come (replace as for
// file_replace_open; hold as in the record): 0, or the code after its message.
int gr_rec_open_file(const char* name, int replace, int hold);
// Puts a held recording in place when ok and whole, else drops it: 0, or the
// code after its message (693 when a write fell short).
int gr_rec_finish_file(int ok);
// Drops the recording file: the file it was to replace stays as it was.
void gr_rec_abort_file();

// Creates the recording buffer when a recording file is open (graph begin).
void gr_rec_start();
void gr_rec_byte(int v);
void gr_rec_short(int v);
void gr_rec_int(int32_t v);
void gr_rec_double(double v);
// Writes out and releases the buffer (the end record).
void gr_rec_flush();
// Closes the recording file at the end of a graph and puts it in place
// (unless held): 0, or 693 when a write failed, or the code of a failed
// close (the file it was to replace then stays as it was).
int gr_rec_close_file();
