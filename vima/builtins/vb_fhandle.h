// The Vima file-handle layer (vb_fhandle.cpp): 50 handles onto open files,
// each with a read buffer. Operations answer a count or position (0 or
// more) or a negative code: -1 end of file, -3601 invalid handle, -3603
// invalid mode, -3611 too many open files, -3621 not writable, -3622 not
// readable, -3623 append-only, -3698 seek error, -691 I/O error, -603 or a
// file-layer code -601 ... -699 from opening.
#pragma once

#include <cstdint>

struct value_object;

enum {
    VB_FH_SLOTS = 50,        // handles 0 .. 49
    VB_FH_LINE_MAX = 32768   // most bytes one line read returns
};

// The access a mode text gives ("r", "w", "a", "rw"); 0 for any other text.
int vb_fh_mode(const char* mode, int* readable, int* writable, int* append_only);
// Opens a file: the handle, or a negative code. Unless quiet, the file
// layer's messages and "too many open files" print.
int vb_fh_open(const char* mode, const char* name, int is_public, int quiet);
// Closes a handle; true when it was not open.
bool vb_fh_close(int h);
// The name the handle's file was opened by ("" for no handle).
const char* vb_fh_name(int h);
// Whether a write to the handle's file failed.
bool vb_fh_write_failed(int h);
// The handle a real 1 x 1 value names (truncated), or -1 when it names no
// open handle.
int vb_fh_from_value(value_object* v);
// The next line into out (VB_FH_LINE_MAX bytes at least), its line end (LF,
// CR, CR LF or LF CR) kept, or removed when trim is set: the length, or a
// code (-1 at the end of the file).
int vb_fh_getline(int h, char* out, int trim);
// Up to n bytes into out: the count, or a code (-1 at the end of the file).
int64_t vb_fh_read(int h, int64_t n, char* out);
// Writes n bytes at the current position: the count, or a code.
int64_t vb_fh_write(int h, int64_t n, const char* data);
// Writes one fputmatrix() item of v: 0, -3621, -691, or the item writer's
// result as a code (-3250 a value that cannot be stored, -3900 memory, -610
// format, -3612 too large, -3999 anything else).
int vb_fh_putmatrix(int h, value_object* v);
// Reads one item into *out (a new value without links, or null): 0, -1 when
// the file ends before an item begins, -3622, -691, or the reader's code.
int vb_fh_getmatrix(int h, value_object** out);
// Moves from the current position (whence 0), the start (negative) or the
// end (positive): the new position, or a code.
int64_t vb_fh_seek(int h, int whence, int64_t offset);
// Cuts the file at the current position: the position, or a code.
int64_t vb_fh_truncate(int h);
// The code of the last operation when negative, else 0 (-3601 for no handle).
int vb_fh_status(int h);
// Marks a handle to close when the statement of its level ends: 0 or -3601.
int vb_fh_set_autoclose(int h);
// Closes the handles opened at the current vima level (vima clear; at the
// prompt, the level of interactive statements).
void vb_fh_close_level();
// Closes those of them marked for automatic closing (after each statement).
void vb_fh_autoclose_level();
