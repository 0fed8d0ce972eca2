// The open-dialog table: the instance names of the loaded dialogs, in the
// order they were recorded, at most maxdb of them.
#pragma once

enum { DLG_TABLE_SLOTS = 500 };  // largest maxdb

// True when name is recorded (exact comparison).
bool dlg_table_contains(const char* name);
// Records name; when the table is full the first dialog without a window is
// forgotten first.
void dlg_table_add(const char* name);
// Forgets slot i (the slots behind it move up).
void dlg_table_remove(int i);
// Forgets the first slot holding exactly name; nothing when there is none.
void dlg_table_remove_name(const char* name);
// Dialogs recorded, and the name in slot i.
int dlg_table_count();
const char* dlg_table_name(int i);
// Recorded dialogs whose object has a window.
int dlg_count_open();
// True when the global object name exists and has a window (_dlg_hwnd).
bool dlg_has_window(const char* name);
// Closes every dialog on the screen as Cancel would and empties the table.
void dlg_close_all();
// The interpreter is about to prompt: every dialog on the screen runs its
// ON_DOTPROMPT program.
void dlg_notify_dotprompt();
// Empties the table (kernel reset and tests).
void dlg_table_clear();
