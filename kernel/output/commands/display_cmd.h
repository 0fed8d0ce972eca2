// The display interpreter: strings, expression values with display formats,
// styles, column positioning, repetition and answers read into macros. The
// `display` command prints; the extended macro function `display` runs the
// same interpreter into a buffer.
#pragma once

struct tok_state;

enum {
    DISPLAY_COUNT_MAX = 400,       // largest count of a directive's "(#)"
};

// Runs the items on the rest of g_tok's line. buffer null: prints. Otherwise
// buffer (which holds the macro length limit, mem_macro_limit()) is emptied and
// receives the output; a piece that would not fit whole is dropped. Returns a
// return code (the pending Break code when all went well).
int display_run(char* buffer);
// Reads an optional "(#)" after a directive: with no "(" right after the
// directive *out = def and 0 (a "(" after a blank is left for the next item);
// an integer of at most 400 followed by ")" gives 0; anything else 198.
int display_opt_count(int def, tok_state* ts, int* out);
