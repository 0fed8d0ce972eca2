// Services of other subsystems that execution frames, programs and `discard`
// call and whose owners have not published them yet. Each has a weak
// stand-in in frame_services_pending.cpp giving the owner's "nothing there"
// answer; the owning module's real definition overrides it at link time.
#pragma once

#include <cstdint>

// By prefix: saving the sort order of a sortpreserve program and putting it
// back when the program ends; 0 or a return code.
int by_sortpreserve_begin();
int by_sortpreserve_end();

// File layer: closes the `file` handles named with temporary names made at or
// after counter.
void file_handle_status(int32_t counter);

// Class system: releases the objects named with temporary names made at or
// after counter; releases every object; drops one counted reference of a node;
// the value of `{...}` and of a member reference after `class exit`.
void cls_release_temp_named(int32_t counter);
void cls_clear_all();
void cls_release(void* node);
int cls_exit_braces(void** node);
int cls_exit_member(const char* ref, double* number, char* text, int size, void** node, int* kind);
double cls_node_double(void* node, int* ok);
const char* cls_node_string(void* node);

// Graphs: finishes a graph begun and still open; closes the named or current
// graph window; true while a SEM Builder window is open.
void gr_graph_end();
void gr_close_graph(const char* name);
int gr_redraw_all();

// Dialogs, sersets, Vima and factor variables, as `discard` clears them.
void dlg_close_all();
void ser_clear_all(int slot);
void vima_drop_loaded();
void vima_drop_ado_functions(const char* file);
void fv_clear_level(int level);
