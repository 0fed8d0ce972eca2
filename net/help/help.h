// Help lookup: a topic typed by the user becomes a help-file name, goes
// through the alias files and redirect files along the ado-path, and the
// help file found is printed (INCLUDE lines expanded) or only checked.
#pragma once

#include <string>

enum {
    HELP_NAME_LIMIT = 99,      // topic names are shorter than this
    HELP_SHOWN_MAX = 98,       // longest topic shown in the not-found message
    HELP_PASSES = 4,           // lookups of one request: the topic and three redirects
    HELP_REDIRECT_MAX = 36,    // longest topic of a redirect file
    HELP_LINE_MAX = 254,       // longer help lines are cut and continue on the next line
    HELP_PRINT_MAX = 246,      // printed characters of a line after tab expansion
    HELP_INCLUDE_DEPTH = 10,   // deepest INCLUDE nesting that is expanded
    HELP_ALIAS_MAX = 503,      // longest alias target kept
    HELP_READ_BUF = 8192       // read buffer of a help file
};

// The topic name of a text: lower case letters, digits and "_", runs of
// blanks and colons as one "_", "f_" or "vf_" before functions; at most
// limit - 1 characters.
std::string help_topic_name(const char* text, int limit);
// Looks key up in the alias file "<first char><kind>.maint" (kind
// "help_alias" or "qmrk_alias") along the ado-path: true with the target
// (normalised when asked, else trimmed) in *out.
bool help_alias_find(const char* kind, const char* key, std::string* out, bool normalise);
// Resolves a topic: in check mode 0 found, -1 not; otherwise prints the
// help file (the display's result: 0 or Break 1) or the not-found message (-1).
int help_lookup(const char* topic, bool check);
// chelp's display: the topic's help through the console-help pager of a
// private context; 0 shown or not found, else the Break code.
int help_show_paged(const char* topic);
// The QMRK text of an alias word ({findalias}): 0 with at most 503
// characters in out (ALIAS bytes), nonzero when there is none.
int help_qmrk_alias(const char* word, char* out);
