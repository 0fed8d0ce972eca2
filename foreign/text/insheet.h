// Reading a spreadsheet-style text file (one observation per line, fields
// separated by tabs, commas or a chosen character) into the empty dataset,
// and turning arbitrary text into a variable name.
#pragma once

#include <cstdint>

enum {
    INSHEET_FIELD_MAX = 244,   // characters of a field kept; the rest is dropped
    INSHEET_HEADER_MAX = 80,   // characters of a header field taken as a name candidate
    INSHEET_NAMES_AUTO = 3     // names_mode: decide from the file
};

struct insheet_opts {
    char sep;                    // separator; 0 when the file decides
    int names_mode;              // 1 first line holds names, 0 it holds data, 3 decide
    int keep_case;               // keep upper-case letters in names taken from the file
    int dbl;                     // store non-integer columns as double
    int nlist;                   // names given on the command line (0: none)
    const char (*list)[33];      // those names, nlist of them
};

// Turns text (at least 81 bytes) into a variable name in place: leading
// blanks and digits skipped, then at most 80 letters, digits and underscores
// kept (lowered unless keep_case), cut to 32. True when the result is a
// valid name.
bool txt_make_varname(char* text, int keep_case);

// Reads the file into the current dataset, which must be empty: creates the
// columns' variables, loads the observations and prints "(k vars, n obs)".
// 0, or the return code after its messages.
int insheet_read(const char* path, const insheet_opts* opts);

// The number rule of the type and load passes: *out and true when text (len
// bytes, not terminated) is a number by the standard conversion, missing
// values accepted when missing_ok. Plain decimals take a fast path with the
// same result as the full conversion.
bool insheet_number(const char* text, int len, int missing_ok, double* out);
