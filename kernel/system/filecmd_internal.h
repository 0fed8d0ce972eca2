// Pieces shared by the files of the `file` command (open/close/seek, read, write).
#pragma once

#include "kernel/system/filecmd.h"

// The handle named by the next word of the line: 0 and *h, or 111 after
// "file handle NAME not found" (also for a missing name).
int fh_lookup_next(file_handle** h, char* name_out);
// Checks that a handle may be read (mode and error flag), switching a
// read-write handle to reading; 0 or 198 / 691 after the message.
int fh_check_readable(file_handle* h, const char* name);
// The same for writing.
int fh_check_writable(file_handle* h, const char* name);
// Next byte 0-255, -1 at the end of the file, -2 on a read error.
int fh_getc(file_handle* h);
// Gives back the byte fh_getc just handed out.
void fh_ungetc(file_handle* h);
// True when values must be byte-swapped for the handle's byte order.
bool fh_needs_swap(const file_handle* h);
// Reverses n bytes in place.
void fh_swap(unsigned char* p, int n);
// 198 with "invalid syntax" when words are left on the line, else 0.
int fh_rest_empty();
// Prints the I/O error message; returns 691.
int fh_io_error();

// A binary format: %Ns, %4z, %8z, %1b %2b %4b, %1bs ..., %1bu ...
enum { BF_STRING = 1, BF_REAL = 2, BF_STORAGE = 3, BF_SIGNED = 4, BF_UNSIGNED = 5 };
struct fh_binfmt {
    int kind;   // BF_*
    int width;  // bytes
};
// Reads the format after the "%" token just read from g_tok: 0, or 198 after
// "<token>:  invalid binary format".
int fh_parse_binfmt(fh_binfmt* f);

// The read and write subcommands (the handle name is the next word).
int filecmd_read();
int filecmd_write();
