// Do-file line reader: the buffered text file through which do-files (and
// dialog files) are read, and the reader that turns its physical lines into
// logical command lines (comments dropped, /// continuations and #delimit ;
// lines joined, tabs expanded), echoing what it consumes.
#pragma once

#include <cstdint>

enum {
    TEXT_READER_BUF = 512,     // bytes read from the file at a time
    DOFILE_ECHO_FLUSH = 500,   // the echo buffer is printed in pieces above this
};

// One open text file, read a buffer at a time with one character of push-back.
struct text_reader {
    int32_t fd;                         // file descriptor of the file layer
    int32_t next;                       // next index into buf
    int32_t count;                      // bytes held in buf
    int32_t pushed;                     // pushed-back character + 1, 0 for none
    uint8_t at_eof;                     // the file is used up
    uint8_t last_line_pending;          // a last line without line end was returned
    int32_t rc;                         // nonzero when reading ended in a failure (line too long)
    int64_t bytes_read;                 // characters taken so far (batch progress)
    int64_t size;                       // file size in bytes, 0 when unknown
    int32_t last_percent;               // batch progress shown last, -1 none
    uint8_t progress;                   // 1: this is the batch do-file; show progress
    unsigned char buf[TEXT_READER_BUF]; // bytes read
};

// Opens a text file for reading: the reader, or null with *rc set (the file
// layer's code, after its message; 909 when memory is refused).
text_reader* kern_textfile_open(const char* name, int* rc);
// The next byte (0-255); *status is -1 at the end of the file, else 0.
int kern_textfile_getc(text_reader* r, int* status);
// Gives a byte back; the next getc returns it.
void kern_textfile_ungetc(text_reader* r, int c);
void kern_textfile_close(text_reader* r);

// Reads one logical line into dest (capacity cap, NUL-terminated) with the
// delimiter mode (0 line end, 1 semicolon). echo: print the physical lines
// consumed (class 4). Returns the length; at the end of the file, or when
// the line does not fit (then r->rc is set and "input too long" printed), the
// destination is empty, *eof is set and the result is 0. A last line without
// a line end is returned like any other.
int prog_dofile_read_line(char* dest, int cap, text_reader* r, int delimit, int* eof, int echo);
