// The graph renderer's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include <cstdint>

#include "kernel/base/hook_table.h"
#include "graphics/render/device/gr_context.h"
#include "graphics/render/device/gr_transform.h"
#include "graphics/render/gdi/gr_metafile.h"
#include "graphics/render/gdi/gr_sem_object.h"

struct gr_raster;

struct gr_hooks {
    // Fills the option record of the context's printing or metafile target:
    // false when there is none (the defaults are used). Null until set.
    bool (*export_options_for)(const graph_device_context* ctx, gr_option_source* out);
    // The user-coordinate primitives the dashed walker falls back on; set by the
    // gdi command (null: nothing is drawn).
    void (*user_move)(double x, double y);
    void (*user_lineto)(double x, double y);
    void (*user_line)(double x1, double y1, double x2, double y2);
    // The clipboard service of the windowed front end: takes the picture (EMF or
    // WMF bytes and the picture's size in 2540ths of an inch) and the window's
    // back buffer to offer beside it (null when the window keeps none); null
    // in the console.
    bool (*clipboard_put)(bool enhanced, const unsigned char* data, size_t size, int32_t xext,
                          int32_t yext, const gr_raster* picture);
    // Receives each finished object of a SEM Builder window (the window's
    // context and the record, valid only during the call). The windowed front
    // end sets it; null, the console's default, keeps nothing.
    void (*gui_sem_add_object)(graph_device_context* ctx, const gr_sem_object* obj);
    // Told of the primitives the screen renderer draws (records, and each
    // marker and line of a whole-series plot), a few at a time, so that a
    // window showing the context can copy its back buffer to the screen
    // while a long graph is drawn. The windowed front end sets it; null in
    // the console.
    void (*progress_blit)(graph_device_context* ctx, int primitives);
    // Told when a graph window is set up for a graph (GR_WINDOW_SETUP), when
    // its graph has been drawn to the end (GR_WINDOW_DRAWN) and before its
    // record is freed (GR_WINDOW_FREED), so that a windowed front end shows,
    // repaints and removes the window at once. Null in the console.
    void (*window_changed)(graph_device_context* ctx, int what);
    // Opens the SEM Builder's text dialog to change the selected text block
    // of the window (`_sedi showdialog sg__textedit`); null in the console.
    void (*gui_sem_text_dialog)(graph_device_context* ctx);
    // Tells the SEM Builder window of a record that _sedi changed what its
    // frame shows (what: a GE_SEM_CHANGED_* code of graphics/editor/ge_frame.h;
    // the frame model already holds the new state). The windowed front end
    // sets it; null, the console's default, shows nothing.
    void (*gui_sem_frame_changed)(graph_device_context* ctx, int what);
    // A SEM Builder record's window is set up (each new drawing of it): the
    // windowed front end opens a frame for it or brings its frame up; and the
    // record is about to be freed: its frame closes. Null in the console.
    void (*gui_sem_open_window)(graph_device_context* ctx);
    void (*gui_sem_window_closed)(graph_device_context* ctx);
    // Every window is about to be closed (`window manage close graph _all`): the windowed
    // front end closes its SEM Builder frames without asking, their unsaved
    // changes dropped and their "Exit" signals sent. Null in the console.
    void (*gui_sem_discard_all)();
    // The dialog-layer window of the SEM Builder frame that shows a record,
    // the owner of the dialogs `_sedi showdialog` opens; 0 (or null, the
    // console) leaves the owner to the dialog engine.
    uint64_t (*gui_sem_frame_window)(graph_device_context* ctx);
};
enum { GR_WINDOW_SETUP = 1, GR_WINDOW_DRAWN = 2, GR_WINDOW_FREED = 3 };
enum { GR_PROGRESS_BATCH = 16 };  // primitives told to progress_blit at once, at most

extern gr_hooks g_gr_hooks;  // the entries, null until the wiring fills them
extern const hook_table gr_hook_table;  // their names and kinds, for the census
