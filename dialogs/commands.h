// Command handlers of the dialog engine. Each reads the rest of its line
// through g_tok and returns a return code.
#pragma once

// `_dialog create|show|run|discard`.
int dlg_cmd_dialog(int arg);
// about_dlg, do_dlg, search_dlg, labeldefine_dlg, log_dlg, save_dlg, use_dlg:
// the program's own windows (a note in batch mode). arg names the window.
enum {
    DLG_NAMED_LABELDEFINE = 1,
    DLG_NAMED_SEARCH = 2,
    DLG_NAMED_ABOUT = 3,
    DLG_NAMED_DO = 4,
    DLG_NAMED_LOG = 5,
    DLG_NAMED_SAVE = 6,
    DLG_NAMED_USE = 7
};
int dlg_cmd_named(int arg);
// `notes_dlg [varname]`: the notes window of a variable or of the dataset.
int dlg_cmd_notes(int arg);
