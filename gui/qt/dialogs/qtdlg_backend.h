// The Qt back end of the dialog window layer: every window record of a
// dialog box gets a widget that mirrors it (the record stays the truth), and
// what the user does in those widgets goes back into the layer as its
// messages, so that the controls' own handlers run as they do headless.
#pragma once

#include "dialogs/window/dlg_window.h"

class QWidget;

// Fills the layer's back-end table (all but the choosers) and lets the main
// window's Edit menu reach a focused dialog edit field.
void qtdlg_install();
// Empties the entries it filled again and drops every widget (tests).
void qtdlg_uninstall();
// The widget that shows a window record, or null (none made yet, or a
// record the screen does not draw).
QWidget* qtdlg_widget(dlgw_handle h);
// The layer's stand-in record of a tool window (named by name), so that
// boxes can name it as their owner; made anew when the window changed, 0
// for a null window.
dlgw_handle qtdlg_tool_window_record(QWidget* top, const char* name);
