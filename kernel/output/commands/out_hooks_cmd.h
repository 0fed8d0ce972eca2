// The output commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/output/commands/translate_cmd.h"
#include "kernel/output/line_record.h"

struct out_cmd_hooks {
    // Converts a Graph window's graph or an old graph file (the Graph and gph
    // translators), reading its own options from the shared parse context; a return
    // code. Set by the graph layer; null: "command translate with <translator> is
    // not available in this build" (199).
    int (*tr_window_convert)(const tr_entry* e, const tr_run* run);
    // The text pane of the Results window (results 1) or of the Viewer named
    // name (empty: the current Viewer): the pane, with its lines numbered
    // *first to *count - 1; null when that window is not open. Set by the
    // windowed front end; null: there are no windows, "Viewer not open" (601).
    void* (*tr_pane_find)(int results, const char* name, int* first, int* count);
    // Line index of a pane tr_pane_find gave: its record, or null when the
    // pane no longer holds it. Set with tr_pane_find.
    const line_record* (*tr_pane_line)(void* pane, int index);
    // Prints through the windows' text-pane print engine with the print
    // settings s (to the file s->print_file when it is not empty, else to the
    // default printer): the lines of pane, or with a null pane the open file
    // in (plain: plain text, else QMRK). 0, or the code after its message.
    // Set by the windowed front end; null: nothing is printed, 0.
    int (*tr_print)(const translator_settings* s, void* pane, int in, int plain);
};

extern out_cmd_hooks g_out_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table out_cmd_hook_table;  // their names and kinds, for the census
