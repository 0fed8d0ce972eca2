// The commands that a variable-property edit becomes: rename, label
// variable, label data, recast, format and label values. Each builder checks
// one requested change and, when it passes, writes exactly one command line
// into the caller's text; when it fails, the builder shows its own message
// box (or, for a recast, the loss-of-data question answered No) and answers
// "refused". The builders queue nothing: the caller queues the lines, in its
// own order. Only the recast builder enters the interpreter, to run the
// recast's dry run at once.
//
// A variable list is the names, each followed by one blank, as the windows
// collect them; the white space around it is removed before use.
#pragma once

#include <string>

enum {
    VARPROP_BUILT = 0,    // the command was written
    VARPROP_REFUSED = 1,  // refused after the builder's own message
    VARPROP_FORMAT_MAX = 48,     // characters of a format that are classified
    VARPROP_STR_WIDTH_MAX = 244  // widest string type a recast accepts
};

// Modes of gui_varprop_format_class.
enum { VARPROP_CLASS_NUMERIC = 1, VARPROP_CLASS_STRING = 2, VARPROP_CLASS_ANY = 3 };

// ---- texts inside command lines ----

// Whether a text can be carried inside one command line: false when it
// holds a double quote directly followed by an apostrophe, which would close
// the compound quote around it, or the other marks gui_quote_check refuses.
bool gui_varprop_text_quotable(const std::string& text);
// The text as one quoted argument: in double quotes, or, when it holds a
// double quote, '$' or '`', in compound quotes with '$' and '`' escaped, so
// that macro expansion leaves it as typed. Line breaks and other control
// characters become blanks so that the text cannot end the line it stands
// in. Call only for a quotable text.
std::string gui_varprop_quote_text(const std::string& text);
// Shows the message for a text that cannot be quoted ("Label Error").
void gui_varprop_refuse_text();
// Shows "The dialog you have requested cannot be used while Orvex is busy."
// with "Please try again when Orvex has finished processing the current
// command.", for what cannot run while a command runs.
void gui_varprop_refuse_busy();

// ---- the builders ----

// "rename OLD NEW": 0, or 1 after "Invalid variable name specified." (its
// reserved-word and existing-name forms) under "Name Error".
int gui_varprop_cmd_rename(const char* old_name, const char* new_name, std::string* out);
// `label variable NAME "LABEL"` (the label quoted as gui_varprop_quote_text
// does; an empty label removes it): 0, or 1 for a label that cannot be quoted.
int gui_varprop_cmd_label_variable(const char* name, const char* label, std::string* out);
// `label data "LABEL"`, quoted the same way: 0, or 1.
int gui_varprop_cmd_label_data(const char* label, std::string* out);
// "recast TYPE LIST", after the type check ("Invalid string type." when
// strings is set, "Invalid numeric type." otherwise, under "Type Error") and
// the dry run "recast TYPE LIST, dryrun" run at once without echo: a dry run
// answering 4 asks "Possible loss of data"; Yes appends ", force", No
// refuses. While the interpreter is busy the dry run cannot run, and the
// recast is refused with the busy message rather than queued unasked.
int gui_varprop_cmd_recast(const char* varlist, const char* type, int strings, std::string* out);
// "format FORMAT LIST": 0; 109 after "Variables must be all numeric or all
// string."; 120 after the format messages (under "Format Error"); or the
// variable-list parser's code, silently.
int gui_varprop_cmd_format(const char* varlist, const char* format, std::string* out);
// "label values LIST NAME" ("." for an empty name, which detaches the value
// labels): 0, or 1 after "Invalid label name specified." (or its
// reserved-word form) under "Value Label Error".
int gui_varprop_cmd_label_values(const char* varlist, const char* name, std::string* out);

// ---- checks the format builder uses ----

// Parses the list silently (output off, the command in progress left alone)
// as a list of existing variables: 0 with *all_string set from the first
// variable, 109 when the list mixes string and numeric variables, or the
// parser's code.
int gui_varprop_varlist_kind(const char* varlist, int* all_string);
// -1 for a format that mode (VARPROP_CLASS_*) refuses, 2 for a string
// format, 1 for a numeric or date format.
int gui_varprop_format_class(int mode, const char* text);
