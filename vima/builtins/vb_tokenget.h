// The step of the Vima-level tokenizer behind _tokenget(): one token of a
// string from an offset, under settings the caller keeps (white space, parse
// strings, quote pairs, delimiters and the kinds of numbers recognised).
#pragma once

#include <cstdint>

// Number recognition of the tokenizer step.
enum { TOKGET_DECIMAL = 1, TOKGET_HEX = 2, TOKGET_BOTH = 3 };

struct vb_tokenizer {
    const char* wchars;          // white-space characters
    const char* const* pchars;   // parse strings, first match wins
    int npchars;                 // their count
    const char* const* qchars;   // quote pairs of two or four characters
    int nqchars;                 // their count
    const char* dchars;          // characters that may begin white space, a parse string or a quote
    int nummode;                 // TOKGET_BOTH, TOKGET_HEX, anything else decimal
};

// The token of s (len bytes) read from offset (missing or beyond the end
// counts as the end, negative as 0): *at and *n its start and length. The
// result is the new offset; keep is set when the offset must stay as given
// (no white space set and nothing left to read).
int64_t vb_token_step(const vb_tokenizer* t, const char* s, int64_t len, double offset, int64_t* at,
                      int64_t* n, bool* keep);
