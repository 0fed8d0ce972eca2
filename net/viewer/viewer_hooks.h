// The Viewer's upward hooks: how the view commands reach the Viewer of the
// front end in force. Each entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"

struct viewer_hooks {
    // Runs a Viewer request (a request text and a link kind, -2 to parse its
    // first word with an unknown word a file) in the current Viewer: set by
    // the windowed front end's Viewer, and by the console front end to print
    // the page through the Results. Null: there is no Viewer (the note of 8001).
    int (*request)(const char* text, int kind);
    // True while a Viewer request runs. Null: none runs.
    bool (*active)();
    // Runs a line through the built-in dispatcher at once (kern_exec_text):
    // the code. Set by the start-up wiring; while null `view` gives 199.
    int (*exec_text)(const char* text);
};

extern viewer_hooks g_viewer_hooks;  // the entries, null until a front end fills them
extern const hook_table viewer_hook_table;  // their names and kinds, for the census
