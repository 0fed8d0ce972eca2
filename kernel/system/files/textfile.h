// Buffered text files: lines read whatever their line ends (CR, LF, CR LF,
// LF CR), text written as it is; copying a text file to LF line ends.
#pragma once

#include <cstdint>

enum {
    TEXT_FILE_BUF = 512,     // bytes read at a time
    TEXT_LINE_ERROR = -1001, // a read error while reading a line
    TEXT_COPY_LINE = 1024    // line buffer of file_copytextfile
};
// Modes of a text file.
enum { TEXT_MODE_READ = 1, TEXT_MODE_WRITE = 2, TEXT_MODE_WRITE_ALT = 3, TEXT_MODE_READ_WRITE = 4 };
// States of a text file.
enum { TEXT_STATE_GOOD = 0, TEXT_STATE_END = 1, TEXT_STATE_ERROR = -1 };

// One buffered text file. The caller opens the file with file_open and calls
// file_text_init (or sets fd and mode and clears the rest).
struct text_file {
    int fd;                      // descriptor, -1 when closed
    int pos;                     // read position in buf
    int count;                   // characters read, or bytes written
    int filled;                  // bytes in buf, or the result of the last write
    int pushed;                  // pushed-back character
    uint8_t has_pushed;          // 1 while pushed holds a character
    int mode;                    // TEXT_MODE_*
    int state;                   // TEXT_STATE_*
    char buf[TEXT_FILE_BUF];     // bytes read
};

void file_text_init(text_file* tf, int fd, int mode);
// One line of at most n-1 characters into buf: any line end becomes "\n"; a
// last line without one gets it. The length (a line cut by the buffer comes
// without "\n"), 0 at the end, TEXT_LINE_ERROR on a read error, -1 when the
// file is not open for reading.
int file_read_line_max(text_file* tf, int n, char* buf);
// One line without its end: 1 read, 2 read but cut (the rest of the line is
// skipped), 0 at the end, negative on error.
int file_text_read_line(char* buf, int size, text_file* tf);
// 0, or -1 (and the error state) when the text could not be written.
int file_text_write(const char* text, text_file* tf);
// False when closed cleanly; true when it was not open or an error occurred.
bool file_text_close(text_file* tf);
// Copies a text file with LF line ends: 0, 601, 603, 692 or 699 after its message.
int file_copytextfile(const char* src, const char* dst);
