// The windowed front end: the Qt application behind the front-end table.
// The program loads it as a module (gui/qt/shell/windows_entry.cpp) when a
// display is there and no batch switch is given (gui/shell/windows_module.h).
#pragma once

#include "kernel/base/frontend/frontend.h"

// Creates the application, the main frame and its parts, and installs the
// table. 0, or 1 when the display cannot be opened (the caller then installs
// the console front end and says so).
int qt_front_start(int argc, char** argv);
// Closes the windows and the application after the interpreter has ended.
void qt_front_stop();

// Adds a part's idle work (menus and toolbar bringing their items up to
// date): called with 0, 1, ... while it returns nonzero, after every 50 pumps.
void qt_front_add_idle(int (*handler)(int counter));

// The table the windowed front end installs. The frame's parts (the Results
// and Command windows, the panes, the menus) fill their entries in it while
// they are built, before it is installed.
extern gui_frontend g_qt_frontend;
