// The status bar's lock-key indicators "CAP", "NUM" and "OVR" (their object
// names are their ids 59137, 59138 and 59140) of the main window and of each
// Viewer, followed from the key presses of every window of the program; the
// Command window types over while the Insert key's toggle is on.
#pragma once

#include "gui/models/shell/lock_keys.h"

class QMainWindow;

// Adds the indicators to the frame's status bar (once per frame) and starts
// following the keys.
void qt_lock_indicators_install(QMainWindow* frame);
