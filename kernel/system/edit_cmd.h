// The arguments of `edit` and `browse`: an optional varlist, if and in, and
// the option label (on unless nolabel). The command checks them before it
// reaches the window; the Data Editor's grid reads them again when it opens
// from the command.
#pragma once

#include <string>
#include <vector>

struct edit_args {
    std::vector<std::string> names;  // the varlist's variables in typed order (duplicates kept)
    int varlist_given;               // 1 when a varlist was typed
    std::string if_text;             // the if-condition's source text, trimmed; empty when none
    std::string in_text;             // the in-range's text, trimmed; empty when none
    int label;                       // 1 shows value labels (the default), 0 after nolabel
};

// Parses text (the line after the command word): 0, or the parser's code
// after its message (quiet: no message).
int edit_read_args(const char* text, edit_args* out, int quiet);
