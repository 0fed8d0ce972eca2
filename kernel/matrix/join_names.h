// matrix cat: a new user matrix joined from existing user matrices named in a
// list, side by side and one below another, with their row and column labels.
#pragma once

struct tok_state;

// matrix cat newname = A [sep] B' ... with sep "," (to the right), "\" (a new
// row block below) or nothing (as ","); the tokenizer stands after the word
// cat. 0, or a return code after its message; a failed join leaves no new
// matrix and an existing newname untouched.
int matrix_cat(tok_state* ts);
