// infile in free format: the data file is a stream of values separated by
// blanks, tabs, line ends or (from the first comma on) commas, read one
// observation after another or, with byvariable(#), variable by variable.
#pragma once

#include <cstdint>

#include "foreign/text/txt_field.h"

struct parse_ctx;

enum {
    INFILE_TOKEN_MAX = 244,  // characters of a value kept; the rest is dropped with a note
    INFILE_BUF = 512         // bytes read at once
};

// What one free-format read works on.
struct infile_free_job {
    int fd;               // the open data file (closed by the read)
    const char* name;     // its name, for the message of a failed read
    txt_vartab* vt;       // variables per list position (-1: a skipped value)
    int automatic;        // add unreadable texts to value labels
    int32_t byvar;        // observations per variable with byvariable(#), else 0
    int64_t first;        // first record read (1 without in)
    int64_t last;         // last record read (no limit without in)
    parse_ctx* if_ctx;    // context holding the if-condition, or null
};

// Reads the data into the current dataset (its variables made, no
// observations yet). Prints the end-of-file and count notes; when no
// observation remains the variables are dropped too. 0, 1 after Break, 692
// after its message when a read of the file fails, or the store's code; what
// was read stays.
int infile_free_read(infile_free_job* job);
