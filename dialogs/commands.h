// Command handlers of the dialog engine.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int dlg_cmd_dialog(int arg);  // _dialog
int dlg_cmd_notes_dlg(int arg);  // notes_dlg
// The built-in dialog launcher of about_dlg, do_dlg, labeldefine_dlg, log_dlg, save_dlg,
// search_dlg and use_dlg; the argument is DLG_ABOUT ... DLG_USE.
int dlg_cmd_builtin(int arg);

// Built-in dialogs launched by dlg_cmd_builtin, in the order of its argument.
enum { DLG_ABOUT = 0, DLG_DO = 1, DLG_LABELDEFINE = 2, DLG_LOG = 3, DLG_SAVE = 4, DLG_SEARCH = 5,
       DLG_USE = 6 };
