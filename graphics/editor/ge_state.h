// The Graph Editor and SEM Builder state that _gedi and _sedi keep: the
// process-wide debug levels and certification flag, the tables of object and
// toolbar type words, and the kernel services the graph windows call (the
// modified mark of a graph, its file name, the busy cursor, the reset of a
// window record's editor fields).
#pragma once

#include <string>

#include "graphics/render/device/gr_context.h"

struct ge_globals {
    int debug;          // Graph Editor debug level, 0-4
    int sem_debug;      // SEM Builder debug level, 0-4
    int sem_cert;       // SEM Builder certification flag, 0 or 1
    int frame_enabled;  // whether the frame was enabled before a busy phase
    int cursor;         // the current graph cursor (GE_CURSOR_*)
};
extern ge_globals g_ge;
// Puts the process-wide values back to their start-up values.
void ge_globals_reset();

// Codes of the object type table (-1 for a word not in it; "none" and "" 0).
int gedi_object_code(const char* word);
// Codes of the toolbar type table (-1 for a word not in it; "none" and "" 0).
int gedi_toolbar_code(const char* word);
// Codes of the SEM toolbar table (-1 for a word not in it; "none" and "" 0).
int sedi_toolbar_code(const char* word);

// True when the record exists, has a graph name and .<graph>.dirty is 1.
bool gdi_graph_dirty(const graph_device_context* w);
// Stores 0 into .<graph>.dirty when the record, its name and the member exist.
void gdi_clear_graph_dirty(const graph_device_context* w);
// The string .<graph>.filename, or "" when it is missing or no string.
std::string gedi_graph_filename(const graph_device_context* w);
// The busy cursor on (1) or off (0) for the window.
void gedi_set_cursor(int busy, graph_device_context* w);
// The Graph Editor fields to their reset values (the fields that are not
// reset keep theirs); run when a record is set up for a new window.
void gedi_reset_state(graph_device_context* w);
// The part of the reset that forgets the selection.
void gedi_clear_extent(graph_device_context* w);
// The SEM Builder fields that _sedi writes to their initial values.
void sedi_reset_state(graph_device_context* w);

// The current graph window of the Graph Editor: the record of kind 2 showing
// the current graph (any record, when windowless is set, even one without a
// window handle); null when there is none.
graph_device_context* gedi_current_window(bool windowless);
