// The vima command's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "vima/command/vima_state.h"
#include "vima/command/vima_sub.h"

struct vima_hooks {
    // Services of the interpreter floor that the vima command uses; set in
    // kern_wire_hooks. Unset, there is no input, no command runs (199), nothing
    // is skipped, no do-file is open and no ado-file loads.
    int (*read_raw_line)();            // next input line into kern_line_buf: 0, or 1 at the end
    int (*dispatch)(const char* word); // runs the command word with g_tok on the rest
    bool (*skipping)();                // the lines of a false branch are being skipped
    bool (*dofile_open)();             // a do-file is being read
    bool (*loading_ado)();             // an ado-file is being loaded
    int (*delimit)(int mode);          // sets the do-file's delimiter mode (-1 keeps it); the old mode
    // Where the rest of a line is kept while its first statement runs: the
    // named-object store's nobj_create (replaced only by tests that need the
    // store to refuse).
    void* (*pending_create)(const char* name, int kind, int value, int size);
    // Set in kern_wire_hooks.
    int (*sem_builder_open)();    // a SEM Builder window is open; null: none
    void (*drop_ado_programs)();  // drops the programs loaded from ado-files; null: none
};

extern vima_hooks g_vima_hooks;  // the entries, null until the wiring fills them
extern const hook_table vima_hook_table;  // their names and kinds, for the census
