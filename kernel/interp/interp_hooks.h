// The interpreter's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/interp/timer.h"
#include "kernel/interp/wintitle.h"

struct interp_hooks {
    // Class system: releases the objects named with temporary names made at or
    // after counter; releases every object; drops one counted reference of a node.
    void (*cls_release_temp_named)(int32_t counter);  // set by the class system; null: none exist
    void (*cls_clear_all)();                          // set by the class system; null: none exist
    void (*cls_release)(void* node);                  // set by the class system; null: none exist
    // Class system: the value of `class exit {...}` and of `class exit .member`
    // (a number, a text or a node, *kind CLS_RET_*); 0 or a return code.
    int (*cls_exit_braces)(void** node);  // set by the class system; null: refused (199)
    int (*cls_exit_member)(const char* ref, double* number, char* text, int size,
    void** node, int* kind);  // set by the class system; null: refused (199)
    // Graphs: finishes a graph begun and still open; closes the named (null: the
    // current) graph window; true while a SEM Builder window is open.
    void (*gr_graph_end)();                      // set by graphics; null: no graph is open
    void (*gr_close_graph)(const char* name);    // set by graphics; null: no window is open
    int (*gr_sem_builder_open)();                // set by graphics; null: none is open
    // The SEM Builder's question before `exit` ends the program with diagrams
    // unsaved: 1 go on, 0 stay (exit then gives 1). Set by the SEM Builder
    // windows; null (the console): go on.
    int (*gui_sem_confirm_exit)();
    // Dialogs, sersets and Vima, as `discard` clears them; Vima functions that an
    // ado-file defined, dropped with its programs.
    void (*dlg_close_all)();                        // set by dialogs; null: none is open
    void (*ser_clear_all)(int slot);                // set by sersets; null: none exist
    void (*vima_drop_loaded)();                     // set by the Vima library loader; null: none loaded
    void (*vima_drop_ado_functions)(const char* file);  // set by the Vima compiler; null: none defined
    // The millisecond clock the timers read (tests may point it elsewhere; null: the system's).
    int64_t (*cmd_timer_clock)();
    // The millisecond clock of the title updates (tests may point it elsewhere; null: the system's).
    int64_t (*gui_title_clock)();
};

extern interp_hooks g_interp_hooks;  // the entries, null until the wiring fills them
extern const hook_table interp_hook_table;  // their names and kinds, for the census
