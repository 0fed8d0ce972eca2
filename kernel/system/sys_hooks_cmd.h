// The system commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/system/commands.h"

struct sys_cmd_hooks {
    // Defines a local of r() (mode 4) or s() (mode 6) of the category from the
    // rest of the line, as `local` does. Set by the interpreter (macro_define_cmd);
    // null: `return local` and `sreturn local` give 199.
    int (*res_macro_define)(int mode, int category);
};

extern sys_cmd_hooks g_sys_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table sys_cmd_hook_table;  // their names and kinds, for the census
