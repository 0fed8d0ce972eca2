// The Vima machine's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "vima/vm/vm_lookup.h"

struct vm_hooks {
    // Loads a function (name, class name empty) or member f of class C (class
    // name C, name f) from the libraries and returns it, or null. Set by the
    // library module; unset, nothing is ever found.
    value_object* (*autoload)(const char* class_name, const char* name);
};

extern vm_hooks g_vm_hooks;  // the entries, null until the wiring fills them
extern const hook_table vm_hook_table;  // their names and kinds, for the census
