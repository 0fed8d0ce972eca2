// temporary: defined by another module
// Least definitions of the Command window's routines until the Command
// window's module provides them: no Command window.
#include "gui/qt/panes/cmdwin_link.h"

QWidget* gui_cmdwin_widget() { return nullptr; }
void gui_cmdwin_insert_text(const char* text) { (void)text; }
void gui_cmdwin_replace_text(const char* text) { (void)text; }
void gui_cmdwin_submit() {}
void gui_focus_command_window() {}
