// File > Open without a toolkit: the dialog's filter, the kind a chosen
// file opens as, and the command line that opens it.
#pragma once

#include <string>

// The Open dialog's filter, as "Name (patterns)|patterns|..." pairs.
extern const char* const GUI_OPEN_FILTER;
// The kind of a file by its extension (letters in any case): 1 use (dta and
// every other or no extension), 2 graph use (gph), 3 view (qvhlp, hlp,
// qmrk), 4 sembuilder (qvsem), 0 the Do-file Editor (do, ado, dct, vima).
enum { GUI_OPEN_DOEDIT = 0, GUI_OPEN_USE = 1, GUI_OPEN_GRAPH = 2, GUI_OPEN_VIEW = 3, GUI_OPEN_SEM = 4 };
int gui_open_kind(const std::string& path);
// The command that opens the file as its kind, the name quoted so that no
// character of it changes the command: false (and message set) for a name
// that holds the closing compound quote "', which no quoting can carry, or a
// line break or another control character, which would split the command.
bool gui_open_command(int kind, const std::string& path, std::string* line, std::string* message);
