// Extended macro functions (`: function args`) and the macro list operations
// behind `: list`. macro_extended itself is declared in macro.h; this header
// holds what the function files share with each other and with tests.
#pragma once

#include <cstdint>

struct tok_state;

// Quote kinds of a list element.
enum { MLIST_PLAIN = 0, MLIST_DQUOTE = 1, MLIST_COMPOUND = 2 };

// A list text split into elements: a word up to the next blank, a text in
// double quotes, or a text in (nested) compound quotes.
struct mlist_split {
    int32_t n;        // number of elements
    char** elts;      // element texts, ended in place inside copy
    uint8_t* quote;   // quote kind of each element (MLIST_*)
    uint8_t* mark;    // work mark of each element, set to the value given to the splitter
    char* copy;       // private copy of the list text (kernel allocator), or null
};

// Splits text; 0, or 909 after its message when memory is short. Free with mlist_free.
int mlist_split_text(const char* text, mlist_split* s, uint8_t init_mark);
void mlist_free(mlist_split* s);

// Reads a macro operand at ts: `name` (a local), `local name`, `global name`,
// the name after local or global optionally in parentheses. stored
// (NAME_MAX_LEN + 2 bytes) receives the stored name. 0, or 198 after the
// name checker's message.
int mfn_macro_operand(tok_state* ts, char* stored);

// The row/column name macro functions: reads the matrix reference and the
// options from ts and writes the labels into out (cap bytes). cols: 1
// columns; mode 0 names, 1 equations, 2 full names. 0 or a return code after
// its message.
int mfn_stripe_text(tok_state* ts, char* out, int cap, int cols, int mode);

// Forgets the regular expression and the match kept by regexmatch (tests, start-up).
void mfn_reset();

// The `list` function: the operation and operands at ts; the result (at most
// the macro length limit with its NUL) into result. 0 or a return code.
int macro_list_fn(tok_state* ts, char* result);
