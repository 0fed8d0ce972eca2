// The base floor's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/base/interp_state.h"
#include "kernel/base/nobj.h"
#include "kernel/base/report.h"

struct base_hooks {
    // Adds a line to the Review history (set by the interpreter when it keeps
    // one; null before).
    void (*interp_review_add)(const char* line);
    // Called when an object cannot be made for lack of memory (the output engine
    // sets it to print "insufficient memory for ...").
    void (*nobj_on_no_memory)(const char* name, int kind);
    // Hook the program store sets so freeing its cached current program clears the cache.
    void (*nobj_on_free)(void* obj);
    void (*error_printer)(const char* text);
};

extern base_hooks g_base_hooks;  // the entries, null until the wiring fills them
extern const hook_table base_hook_table;  // their names and kinds, for the census
