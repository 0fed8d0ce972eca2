// The data commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/data/commands.h"
#include "kernel/data/debug_cmd.h"

struct ds_cmd_hooks {
    // What `clear programs` (and `clear all`) runs: drops every program. Set by
    // the interpreter; null: those forms are refused with 199.
    int (*clear_programs)();
    // What `clear vima` (and `clear all`) runs: empties the Vima workspace.
    int (*clear_vima)();  // set by Vima (vima clear); null: nothing to clear
    // The class-system memory summary (section class): 0 or a return code. Set
    // by the class system; null: the section shows its heading only.
    int (*debug_class_summary)(int top, int summary, int type);
    // The Vima section: lists the objects the Vima workspace holds. Set by the
    // Vima machine; null: the section shows its heading only.
    void (*debug_vima_objects)();
};

extern ds_cmd_hooks g_ds_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table ds_cmd_hook_table;  // their names and kinds, for the census
