// Numlists read for commands: integers with their messages, and the
// expansion of a numlist into a text of numbers. The readers themselves are
// in kernel/base/numlist.h.
#pragma once

#include "kernel/base/numlist.h"

// Integers 1..2000 from text (texts with "-" in the older a-b form); return
// code, reported with its message; *out_count receives the count.
int numlist_ints(const char* text, int* values, tok_state* tok, int* out_count);
// Reads a real numlist and stores its values, formatted "%15.0g" and joined by
// single blanks, in the macro macro_name (null or empty: r(numlist)). Return
// code (not reported).
int numlist_expand(int max_count, tok_state* tok, const char* text, const char* macro_name,
                   int min_count, int flags, double lo, double hi);
