// The Graph Editor model's upward hooks: the windows that display the frame
// model of a graph window are told when _gedi has changed it, so that they
// repaint, rebuild the browser or pop the menu up without watching it; the
// dialog engine opens the dialogs the editors ask for.
#pragma once

#include <cstdint>

#include "graphics/render/device/gr_context.h"
#include "kernel/base/hook_table.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

// What changed in the frame model of a window.
enum {
    GE_CHANGE_COMMAND = 1,   // a frame command was routed (ge_frame.commands' last entry)
    GE_CHANGE_INVALIDATE,    // the view is to repaint later
    GE_CHANGE_BROWSER,       // the object browser's items or selection
    GE_CHANGE_BROWSER_SELECT,  // the program selected the browser's item of ge_browser_path
    GE_CHANGE_BROWSER_REINIT,  // the browser is to be rebuilt
    GE_CHANGE_MENU,          // the right-click menu was popped up (ge_frame.popped)
    GE_CHANGE_CURSOR         // the busy cursor went on or off
};

struct ge_hooks {
    // Told after each change of a window's frame model. The windowed front
    // end sets it; null (the console) tells nobody.
    void (*frame_changed)(graph_device_context* w, int what);
    // The dialog-layer window of the Graph Editor frame that shows the
    // window, the owner of the dialogs `_gedi showdialog` opens; 0 (or null,
    // the console) leaves the owner to the dialog engine.
    uint64_t (*frame_window)(graph_device_context* w);
    // Opens the dialog dlgname with its message, owned by parent (null: the
    // dialog engine's default parent), for `_gedi showdialog` and `_sedi`:
    // 0 or a return code. Set by the dialog engine; null: refused (199).
    int (*dialog_launch)(const char* dlgname, const char* message, void* parent);
};

extern ge_hooks g_ge_hooks;  // the entries, null until the wiring and the front end fill them
extern const hook_table ge_hook_table;  // their names and kinds, for the census

inline void ge_notify(graph_device_context* w, int what)
{
    if (g_ge_hooks.frame_changed && w) g_ge_hooks.frame_changed(w, what);
}

// Opens a dialog for `_gedi showdialog` and `_sedi` through the dialog engine:
// its code, or 199 after its message when no dialog engine is wired.
inline int ge_launch_dialog(const char* dlgname, const char* message, void* parent)
{
    if (!g_ge_hooks.dialog_launch) return rc_message(RC_UNRECOGNIZED);
    return g_ge_hooks.dialog_launch(dlgname, message, parent);
}
