// The dialog engine's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "dialogs/dlg_parse.h"

struct dlg_hooks {
    // The text-file reader the parser reads through (the interpreter's do-file
    // line reader: comments removed, continuations joined). Set in
    // kern_wire_hooks(); while null no dialog file can be read (601).
    // Opens a file: a handle, or null with *rc set.
    void* (*file_open)(const char* path, int* rc);
    // Reads the next logical line into buf (capacity cap): 0, or a code; *eof
    // set at the end of the file.
    int (*file_read)(void* file, char* buf, int cap, int* eof);
    void (*file_close)(void* file);
    // The Viewer request of a dialog's view action (the rest of the action;
    // empty: the help contents): nonzero when the Viewer accepted it. Open
    // until a windowed front end has a Viewer; while null the action fails.
    int (*view_request)(const char* text);
    // The interpreter's immediate run of a dialog program's hidden command
    // (kern_run_command_now): false, doing nothing, while the interpreter is
    // busy; otherwise *rc receives the command's code. Set in
    // kern_wire_hooks(); while null every such command counts as refused.
    bool (*run_command_now)(const char* text, int* rc, int echo);
    // Runs a line through the built-in dispatcher at once, without echo or
    // macro expansion, the tokenizer kept (kern_exec_text): the code. Set in
    // kern_wire_hooks(); while null the line is not run (199).
    int (*exec_text)(const char* text);
    // Carries out a command of the main window's menus (its command
    // identifier: 146 the About box, 143 a do-file chosen to run, 160 a
    // dataset to open, 162 the dataset saved under a name, 79 a log begun),
    // returning once it was handled. Set by the windowed front end; while
    // null (the console) nothing opens.
    void (*main_command)(int id);
};

extern dlg_hooks g_dlg_hooks;  // the entries, null until the wiring fills them
extern const hook_table dlg_hook_table;  // their names and kinds, for the census
