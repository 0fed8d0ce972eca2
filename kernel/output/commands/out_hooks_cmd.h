// The output commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/output/commands/translate_cmd.h"

struct out_cmd_hooks {
    // Converts a window, a graph or an old graph file (Graph, Viewer, Results and gph
    // translators), reading its own options from the shared parse context; a return
    // code. Set by the front end's export layer; null: "command translate with
    // <translator> is not available in this build" (199).
    int (*tr_window_convert)(const tr_entry* e, const tr_run* run);
};

extern out_cmd_hooks g_out_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table out_cmd_hook_table;  // their names and kinds, for the census
