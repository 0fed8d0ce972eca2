// The dataset store's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/data/dataset.h"
#include "kernel/data/datatimer.h"
#include "kernel/data/dta.h"
#include "kernel/data/sort.h"

struct ds_hooks {
    // Called once for each variable number removed from the middle of the
    // current dataset, highest first (variables above the removed one move down
    // by one). Set by the Vima run time, whose views keep variable numbers; null:
    // nobody keeps them.
    void (*var_removed)(int var);
    // Test-only: when set, every block of the store is asked of this function
    // instead of the kernel allocator (a null result is a refusal). Blocks it
    // gives are still freed by mem_free, so it must hand out mem_alloc blocks.
    void* (*alloc)(size_t size);
    // Test-only: when set, the clock (milliseconds) used for the downsize delay.
    int64_t (*clock)();
    // Set by the class system; null: no __profile object exists, so an account reports 4050.
    const profile_store_ops* profile_store;  // set by the class system
    // Offers a dataset file the user used or saved to the main window's
    // recent-files list. Set in kern_wire_hooks to the window-title module's list
    // (batch runs record nothing); null: nothing is recorded.
    void (*on_file_used)(const char* path);
    // Test-only: when set, called at every poll step of the sort routines (a test
    // raises Break from it in the middle of a sort).
    void (*sort_poll)();
};

extern ds_hooks g_ds_hooks;  // the entries, null until the wiring fills them
extern const hook_table ds_hook_table;  // their names and kinds, for the census
