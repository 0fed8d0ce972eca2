// Writing the dataset as text: outfile (values laid out by their display
// formats, readable by infile, optionally behind a dictionary) and outsheet
// (one separated line per observation under a line of names). Both write to
// a temporary file beside the target that replaces it only on success.
#pragma once

#include <cstdint>

struct parse_ctx;

struct outfile_opts {
    int dictionary;      // write a dictionary in front of the data
    int comma;           // separate values with commas
    int wide;            // one line per observation, however long
    int quote;           // strings, value labels and dates in double quotes
    int label;           // value labels instead of labelled values
    int rjs;             // right-justify strings and labels
    int fjs;             // justify strings and labels as their formats say
    int missing;         // with comma: write missing values instead of empty fields
    int runtogether;     // strings one after another, nothing between them
    int replace;         // overwrite an existing file
};

struct outsheet_opts {
    char delim;          // separator written between fields
    int names;           // a first line of variable names
    int quote;           // strings and value labels in double quotes
    int label;           // value labels instead of labelled values
    int replace;         // overwrite an existing file
};

// The variables vars[0..nvars-1] of the observations first..last passing the
// if-condition of ctx. 0, or the return code after its message; on
// failure no file is left in the target's place but the one that was there.
int outfile_write(const char* path, parse_ctx* ctx, const int32_t* vars, int nvars, int64_t first,
                  int64_t last, const outfile_opts* o);
int outsheet_write(const char* path, parse_ctx* ctx, const int32_t* vars, int nvars, int64_t first,
                   int64_t last, const outsheet_opts* o);
