// Loading and showing dialogs: the interface menus, the Viewer and the
// dialog commands use.
#pragma once

#include <string>

#include "dialogs/dlg_resource.h"

enum { DLG_RC_BUSY = 9100 };  // the load was refused because the interpreter is busy

// Parses res->fname into res, prints the dump when asked, instantiates it as
// res->instname and records it in the open-dialog table; the resource is
// emptied afterwards. 0, DLG_RC_BUSY or a code; a failed instantiation drops
// whatever was built.
int dlg_load(dlg_resource* res, int dump, int refuse_when_busy, int child, const char* message);
// Shows a loaded dialog (without a windowed front end: checks the object and
// returns 0). 111 when instname names no object.
int dlg_show(const char* instname, int reset, void* parent, int extra);
// Opens a .dlg dialog by name from a menu or window; 0 or a code.
int dlg_launch(const char* instname, const char* dlgname, const char* message, void* parent,
               int extra);
// dlg_launch for a window's menu item or button: a dialog that cannot be
// opened (no such dialog file, a broken one) is reported to the user by
// dlg_invoke_error under the dialog's name; the code is returned.
int dlg_launch_reported(const char* instname, const char* dlgname, const char* message, void* parent,
                        int extra);
// The dialog of the last estimation for predict, estat and mfx: true and *out
// (empty when there is no estimation) for those three words, false for others.
bool dlg_estimation_dialog(const char* word, std::string* out);
// 0 when name is one of the program's own dialogs (about_dlg, do_dlg,
// search_dlg, labeldefine_dlg, label_manage_dlg, import_haver_dlg,
// import_excel_dlg, log_dlg, save_dlg, use_dlg) and its window was asked to
// open; 1 for any other name (a .dlg dialog).
int dlg_named_dialog(const char* name);
