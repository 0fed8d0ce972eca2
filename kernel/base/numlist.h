// Numlists: compact texts for lists of numbers ("1 3 5", "1/5", "1(2)9",
// "1[2]9", "1 3:9", "1 3 to 9"). The readers return the number of values
// read, or minus a numlist return code (121-127) that callers pass to
// rc_message.
#pragma once

#include "kernel/base/tokenizer.h"

// Flags of a numlist request.
enum {
    NUMLIST_ASCENDING = 1,     // each element above the one before; ranges not downwards
    NUMLIST_DESCENDING = 2,    // the reverse (ignored with NUMLIST_ASCENDING)
    NUMLIST_LO_INCL = 8,       // value >= lo
    NUMLIST_HI_INCL = 16,      // value <= hi
    NUMLIST_SORT = 32,         // sort the result ascending
    NUMLIST_MISSING_OK = 64,   // missing values allowed (real reader)
    NUMLIST_LO_EXCL = 128,     // value > lo
    NUMLIST_HI_EXCL = 256,     // value < hi
    NUMLIST_INTEGER = 512      // whole values required (real reader)
};

// Return codes of the readers (returned negated).

enum {
    NUMLIST_INTS_MAX = 2000,   // numlist_ints: values 1..2000, at most 2000 of them
    NUMLIST_CMD_MAX = 1600     // the numlist command's largest element count
};

// Real reader: text into values (room for max_count). stop_chars (null for
// none) end the list at a token containing one of them. tok is used as work
// state; its position is saved and restored. Count or minus a code.
int numlist_reals(double* values, int min_count, int max_count, double lo, double hi,
                  const char* text, const char* stop_chars, int flags, tok_state* tok);
// Integer reader over tok's current position (tok is left after the list).
int numlist_ints_core(tok_state* tok, int* values, int min_count, int max_count, int flags,
                      int lo, int hi, const char* stop_chars);
