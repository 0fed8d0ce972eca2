// The windowed front end: the Qt application behind the front-end table.
// app/main.cpp starts it when the program was built with the windowed front
// end, a display is there and no batch switch is given.
#pragma once

#include "kernel/base/frontend/frontend.h"

// True when the command line and the environment ask for windows: a display
// (DISPLAY, WAYLAND_DISPLAY or an explicit QT_QPA_PLATFORM) and none of the
// batch switches -b, -e, -s, -i, -q -b forms included.
bool qt_front_wanted(int argc, char** argv);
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
