// The system services' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "kernel/system/filecmd.h"
#include "kernel/system/mem_track.h"
#include "kernel/system/results.h"
#include "kernel/system/set_services.h"

struct sys_hooks {
    // Services of the serset store and the class system that `file` calls. Set by
    // their owners; null: sersetwrite and sersetread refuse ("command file
    // sersetwrite is not available in this build", 199) and no path names a
    // class value (classwrite gives 4012).
    // Writes the current serset as one block through the handle; 0 or a return code.
    int (*file_serset_write)(file_handle* h);  // set by the serset store
    // Reads one serset block through the handle into a new current serset; 0 or a return code.
    int (*file_serset_read)(file_handle* h);  // set by the serset store
    // The class-system node named by the dotted path at *pos (moved past it), or null.
    void* (*file_class_node)(const char** pos);  // set by the class system
    // The text form of a class-system value into dest (size bytes); 0 or a return code.
    int (*file_class_text)(void* node, char* dest, int size);  // set by the class system
    // `set maxvar` and `set matsize` re-lay the memory out through the
    // interpreter's start-up module, which sets these when the kernel opens.
    // mem_maxvar_relayout: 0 done, 5 the new size failed and the old one is in
    // place again, MAXVAR_RC_LONG_MACRO; null: 5. mem_matsize_change: false when
    // matsize changed; null: true (nothing changes).
    int (*mem_maxvar_relayout)(int maxvar);
    bool (*mem_matsize_change)(int matsize);
    // ---- results of the running program's level ----
    // The local-macro kind of the running program's level, which the macro module
    // keeps. Set by the macro module; null: the top level's kind (NK_LOCAL_BASE).
    int (*res_local_kind)();
    // Vima: whether a vima command is running, whether Vima holds objects, the
    // drop of those it holds while idle and the rebuild of the library index.
    // Set by Vima's machine, object store and library loader; null: nothing
    // runs, no objects are held, nothing is dropped and no index is rebuilt.
    bool (*set_vima_running)();       // set by Vima's machine; null: not running
    bool (*set_vima_has_objects)();   // set by Vima; null: nothing held
    void (*set_vima_idle_cleanup)();  // set by Vima; null: nothing to free
    void (*set_vlib_build_index)();   // set by the Vima library loader; null: no index
    // Graphs: the next value of the jitter generator (c(jitterseed)). Set by the
    // graph layer; null: the next value of a multiplicative congruential sequence
    // kept here (set_jitter_next).
    int (*set_jitter)();
    // Graphs: writes the graph export option records into the preference store
    // with the other settings (`set ..., permanently`); false when a write
    // failed. Set by the graph layer; null: there is nothing to write (true).
    bool (*set_graph_export_prefs_save)();
    // `set profiling on` makes the class-system object __profile that the
    // program runner charges its time to: 0 or a return code. Set by the class
    // system; null: nothing is made (0).
    int (*set_profile_object)();
    // `set haverdll` and `set haverdir` check the path: 0, or the messages,
    // the path cleared and 601. Set by the Haver import; null: kept as typed.
    int (*set_haver_check_dll)(char* path);
    int (*set_haver_check_dir)(char* path);
    // `set maxdb` is refused while a dialog is loaded (its name is in the
    // dialog engine's table of loaded dialogs). Set by the dialog engine;
    // null: no dialog is loaded.
    bool (*set_dialogs_loaded)();
};

extern sys_hooks g_sys_hooks;  // the entries, null until the wiring fills them
extern const hook_table sys_hook_table;  // their names and kinds, for the census
