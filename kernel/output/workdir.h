// The working directory as the shell shows it: reading it without a length
// limit, changing it with the interpreter's messages, and the program's own
// directory.
#pragma once

#include <string>

// Return codes of the directory routines.
enum {
    GUI_DIR_UNCHANGED = 170,   // unable to change to the directory
    GUI_DIR_REFUSED = 9001     // the system refuses to tell the directory
};

// The current directory into out: true, or false (out emptied) when the system refuses.
bool gui_get_cwd(std::string* out);
// Changes the current directory (a leading "~/" is the home directory); on
// success shows it in the status bar and, unless quiet, prints it: 0, or
// GUI_DIR_UNCHANGED (with "unable to change to " and the path unless quiet).
int gui_change_dir(int quiet, const char* path);
// Prints the current directory: 0, or GUI_DIR_REFUSED with its message.
int gui_print_cwd();
