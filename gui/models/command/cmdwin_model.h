// What the Command window does with its text, free of any toolkit: the trim
// of a submitted line, walking the command history with Page Up and Page
// Down, and the completion of variable names with Tab.
#pragma once

#include <string>

enum {
    CMDWIN_WORD_MAX = 32,   // characters before the caret that completion reads
    CMDWIN_NO_HISTORY = -1  // history cursor while the user is not browsing
};

// The history cursor: -1 while not browsing, 0 the most recent command.
extern int g_cmdwin_history;

// The text without trailing and then leading blanks, tabs, LF and CR.
std::string gui_cmdwin_trim(const std::string& text);
// Page Up: one command back; true with its text in *text, false (cursor
// unchanged) when the history has no such command.
bool gui_cmdwin_history_back(std::string* text);
// Page Down: one command forward, or, from the most recent or from not
// browsing, back to not browsing with an empty text. True when *text is to
// replace the window's text.
bool gui_cmdwin_history_forward(std::string* text);

// The first name of the dataset beginning with word, cut to what every
// further matching name shares; followed by a blank when only one matches.
// Empty when none matches.
std::string gui_varname_matches(const std::string& word);
// Tab completion of the text before the caret: 0 with the suffix to insert
// in *suffix (perhaps empty), 1 when the word is too long (the caller beeps).
int gui_complete_varname(const std::string& text, int caret, std::string* suffix);
