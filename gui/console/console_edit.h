// Terminal line editing for the console front end: libedit with history,
// function keys F1-F10 and Ctrl+C, waiting on the terminal and the extra
// descriptor of g_gui_input_watch together.
#pragma once

#include <string>

enum {
    EDIT_LINE = 0,   // a line was entered
    EDIT_BREAK = 1,  // Ctrl+C: the line was abandoned
    EDIT_END = 2,    // the end of input (Ctrl+D on an empty line)
    EDIT_NO_8BIT = 3,  // the line holds a character the 8-bit text lacks
};

// Set by the Ctrl+C handler; the prompt's wait takes it (a Break pending from
// before the wait does not end it).
#include <csignal>
extern volatile sig_atomic_t g_console_sigint;

// Reads one line at the terminal with the prompt shown. The terminal's UTF-8
// comes back as the system's 8-bit text (Windows-1252), the reverse of what
// the console's output does; for EDIT_NO_8BIT *bad is the code point of the
// first character that has no byte there.
int console_edit_line(const char* prompt, std::string* line, unsigned* bad);
