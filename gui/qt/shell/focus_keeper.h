// The keyboard across boxes and dialogs. The program remembers the last
// widget outside any dialog that had the keyboard; when a box or dialog
// closes, however it was closed (its buttons, Escape, the window manager's
// close), the keyboard goes back to that widget, or to the Command window
// when it is gone or cannot take it. A modal state that disabled the widget
// meanwhile gives it back when it ends.
#pragma once

class QWidget;

// Installs the keeper on the application (once; later calls do nothing).
void qt_focus_keeper_install();
// Gives the keyboard back now when no box or dialog is up and the window
// that had it (or the main window) has none: the end of a modal state calls it.
void qt_focus_keeper_settle();
// The window a box belongs to: the one asked for when it takes input; else
// under a modal state the window that has the input; else the window the
// user is in (the active one, or the last active one when none is); else the
// main window (null when none takes input).
QWidget* qt_box_owner(QWidget* asked);
