// The settings' upward hooks, one table filled at start-up by the registrations
// of the subsystems that provide them (kern_wire_hooks()); each entry says what
// happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/system/settings/settings.h"

struct set_hooks {
    // Stores a global macro (S_level). Set by the macro module in kern_wire_hooks;
    // null: the macro is not stored.
    void (*global_macro)(const char* name, const char* value);
};

extern set_hooks g_set_hooks;  // the entries, null until the wiring fills them
extern const hook_table set_hook_table;  // their names and kinds, for the census
