// Services of subsystems this build does not have, as execution frames,
// programs, `exit` and `discard` call them: the class system, graphs,
// dialogs, sersets and the Vima library store. Each is a hook that its
// subsystem sets in kern_wire_hooks() once it is built; while one is null its
// caller does what the subsystem's absence means: there is nothing of it to
// save, release, close or clear, and `class exit` with a class value is
// refused as not available.
#pragma once

#include <cstdint>

// Class system: releases the objects named with temporary names made at or
// after counter; releases every object; drops one counted reference of a node.
extern void (*cls_release_temp_named_hook)(int32_t counter);  // set by the class system; null: none exist
extern void (*cls_clear_all_hook)();                          // set by the class system; null: none exist
extern void (*cls_release_hook)(void* node);                  // set by the class system; null: none exist
// Class system: the value of `class exit {...}` and of `class exit .member`
// (a number, a text or a node, *kind CLS_RET_*); 0 or a return code.
extern int (*cls_exit_braces_hook)(void** node);  // set by the class system; null: refused (199)
extern int (*cls_exit_member_hook)(const char* ref, double* number, char* text, int size,
                                   void** node, int* kind);  // set by the class system; null: refused (199)
// Class system: a node's value as a number (*ok 1 when it has one) or as text (null when none).
extern double (*cls_node_double_hook)(void* node, int* ok);  // set by the class system; null: no number
extern const char* (*cls_node_string_hook)(void* node);     // set by the class system; null: no text

// Graphs: finishes a graph begun and still open; closes the named (null: the
// current) graph window; true while a SEM Builder window is open.
extern void (*gr_graph_end_hook)();                      // set by graphics; null: no graph is open
extern void (*gr_close_graph_hook)(const char* name);    // set by graphics; null: no window is open
extern int (*gr_sem_builder_open_hook)();                // set by graphics; null: none is open

// Dialogs, sersets and Vima, as `discard` clears them; Vima functions that an
// ado-file defined, dropped with its programs.
extern void (*dlg_close_all_hook)();                        // set by dialogs; null: none is open
extern void (*ser_clear_all_hook)(int slot);                // set by sersets; null: none exist
extern void (*vima_drop_loaded_hook)();                     // set by the Vima library loader; null: none loaded
extern void (*vima_drop_ado_functions_hook)(const char* file);  // set by the Vima compiler; null: none defined
