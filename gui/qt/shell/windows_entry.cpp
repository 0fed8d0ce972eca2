// The entry table of the windowed front end's module (orvex_windows.so),
// through which the program starts and stops the windows. This file is
// built into the module alone; the window tests link the qt floor's library
// and call the front end directly.
#include "gui/qt/shell/qt_front.h"
#include "gui/shell/windows_module.h"

extern "C" const gui_windows_entry orvex_windows_entry = {qt_front_start, qt_front_stop};
