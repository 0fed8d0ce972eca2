// The matrix store's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/matrix/coef_refs.h"
#include "kernel/matrix/matrix_store.h"

struct mat_hooks {
    // Working copies of the designs saved as "anova" / "manova" (kind 5), or
    // null when there is none or no memory, and their release. Set by the anova
    // module; while null no design can be read, and a reference into those
    // results fails as when memory is short (909).
    coef_design* (*coef_anova_design_new)(const void* saved);
    void (*coef_anova_design_free)(coef_design* d);
    coef_design* (*coef_manova10_design_new)(const void* saved);
    void (*coef_manova10_design_free)(coef_design* d);
    // Whether the running program may write e() (letter 'e') or return() ('R')
    // matrices: set by the interpreter from the running program's class. Null:
    // no program runs, so neither may be written.
    bool (*may_post)(char letter);
};

extern mat_hooks g_mat_hooks;  // the entries, null until the wiring fills them
extern const hook_table mat_hook_table;  // their names and kinds, for the census
