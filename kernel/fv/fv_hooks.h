// The factor-variable layer's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/fv/fv_services.h"

struct fv_hooks {
    // The value of a macro by its stored name ("_name" for a local), or null.
    // Set by the macro module; null: no macro is defined. The texts of a varlist
    // stop before the by prefix's temporary variables named by the locals
    // __sortindex and __byindex.
    const char* (*macro_find)(const char* name);
};

extern fv_hooks g_fv_hooks;  // the entries, null until the wiring fills them
extern const hook_table fv_hook_table;  // their names and kinds, for the census
