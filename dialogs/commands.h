// Command handlers of the dialog engine.
// The built-in command table calls them; each reads the rest of the line through g_tok
// and returns a return code. Shared handlers receive the fixed argument of their row.
#pragma once

int dlg_cmd_dialog(int arg);  // _dialog
int dlg_cmd_notes_dlg(int arg);  // notes_dlg
int dlg_cmd_builtin(int arg);  // 0 about_dlg, 1 do_dlg, 2 labeldefine_dlg, 3 log_dlg, 4 save_dlg, 5 search_dlg, 6 use_dlg

// Built-in dialogs launched by dlg_cmd_builtin, in the order of its argument.
enum { DLG_ABOUT = 0, DLG_DO = 1, DLG_LABELDEFINE = 2, DLG_LOG = 3, DLG_SAVE = 4, DLG_SEARCH = 5,
       DLG_USE = 6 };
