// The shell bridge's upward hooks, one table filled by the front end when it
// starts; each entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/base/frontend/bridge.h"
#include "kernel/base/frontend/utilities.h"

struct gui_hooks {
    // The line reader, set by the shell when a front end is installed; while it
    // is null every read meets the end of input.
    int (*read_line)(char* buf, int limit, int flags, int pass_through);
    // Sets the prompt shown before typed input (". ", or the Vima reader's ": "
    // and "> "); set by the shell with the line reader, null while there is none.
    void (*set_prompt)(const char* text);
    bool (*sem_close_all)();  // set by the SEM Builder
    bool (*doedit_close_all)();  // set by the Do-file Editor
    // The Variables Manager (set by it; null: the console's answers). Opens
    // or brings forward its window: 0, or 111 when it cannot be made.
    int (*varmanage_open)();
    // The value-label manager and the notes dialog of an owner (a variable
    // name, or empty for the data): 0 once asked (the busy message included).
    int (*vlabel_manager_open)();
    int (*notes_dialog_open)(const char* owner);
    // The Viewer's Keyword Search dialog (set by the Viewer; null: nothing
    // opens): 0 once asked (the busy message included).
    int (*keyword_search_open)();
    // The Import Excel dialog (gui_open_import_excel, set by the windowed
    // front end; null: nothing opens): runs it modally over the main window,
    // 0 once it has closed.
    int (*open_import_excel)();
    // The Haver import dialog (set by the windowed front end; null: no window
    // opens): runs it to its end, 0.
    int (*open_import_haver)();
    // The Data Editor (set by it; null: the console's answers). Opens it in
    // browse (1) or edit (0) mode, or brings it forward, with the arguments
    // of `edit` or `browse` (already checked): 0 or a return code.
    int (*data_editor_open)(int browse, const char* args);
};

extern gui_hooks g_gui_hooks;  // the entries, null until the wiring fills them
extern const hook_table gui_hook_table;  // their names and kinds, for the census
