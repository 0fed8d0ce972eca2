// The estimation commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/estimation/commands.h"

struct est_cmd_hooks {
    // The definition routine of the macro commands (`local`, `global` ...): reads
    // the rest of the line as the command of that mode does; `ereturn local`
    // uses mode 5, an e() macro. Set by the interpreter; null: `ereturn local`
    // is refused with 199.
    int (*macro_define)(int mode, int category);
};

extern est_cmd_hooks g_est_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table est_cmd_hook_table;  // their names and kinds, for the census
