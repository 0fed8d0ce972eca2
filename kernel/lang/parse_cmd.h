// `parse` and `tokenize`: the older argument parser of programs (also the
// second stage of `syntax`) and the splitting of a text into the numbered
// locals 1, 2, ... of the current program level.
#pragma once

enum { PARSE_CHARS_MAX = 79 };  // parse characters a parse() option may give

// Drops the numbered locals ("1", "2", ... without leading zeros) of the
// current level; the local 0 is never touched.
void drop_numbered_locals();
// Splits the text under g_tok into the numbered locals at the separator
// characters (each a token of its own). 0, or 950 when a local cannot be stored.
int tokenize_into_locals(const char* separators);
// The common front end of `parse` and of `syntax`'s second stage: takes the
// quoted text at g_tok (or, from version 6 on, the text of local 0), reads the
// options after it and either applies the element descriptions
// (syntax_command) or, with parse(), splits the text into numbered locals.
int parse_front_end();
