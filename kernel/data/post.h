// Posting rows to a dataset file: `podazazo` declares a handle bound to a new
// .dta file, `post` adds one row per call, `postclose` finishes the file and
// `postutil` lists, describes or closes the open handles. Also the shared
// reader of a list of object names or `_all`.
#pragma once

// Writes the waiting rows of every open podazazo and drops them all, the most
// recently declared first (postutil clear and the orderly exit).
void post_close_all();

// Reads a list of names of named objects of the kind (or `_all`) from g_tok
// up to a reserved word. Each name must exist; a name that does not prints
// noun, a blank and the not-found report (111). Gives -1 when `_all` was
// among the words, 0 when names were given without it, -2 for no words when
// allow_none is set (otherwise "name or _all required", 100). Without
// keep_position the tokenizer is put back at the start of the list, which
// must end the line (198 otherwise); with it, it stands before the word that
// ended the list.
int parse_names_or_all(int kind, int allow_none, int keep_position, const char* noun);
