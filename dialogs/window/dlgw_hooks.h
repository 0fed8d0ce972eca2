// The back-end table of the dialog window layer: what a screen does about the
// layer's windows. A windowed front end (on a floor above the dialog engine)
// fills it; every entry left null keeps the headless answer, which is the
// layer's own state: no pixels, 96 dpi unless set, a 1280 x 1024 work area,
// timers driven by dlgw_advance_clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/window/dlg_window.h"
#include "kernel/base/hook_table.h"

// What a file chooser is asked for.
struct dlgw_file_request {
    dlgw_handle owner;      // the window the chooser belongs to
    int save;               // 1: a Save chooser (a name that need not exist)
    int multiselect;        // 1: several files may be chosen
    int directory;          // 1: a folder is chosen
    const char* title;      // the chooser's title ("" for its own)
    const char* filter;     // "text|pattern|text|pattern..." ("" for all files)
    const char* defext;     // extension added to a name typed without one
    const char* start_dir;  // the folder it opens in ("" for the current one)
    int max_files;          // most files one choice may return
};

struct dlgw_hooks {
    // A window record was made (null: nothing to show).
    void (*created)(dlgw_handle h);
    // A window record is about to go (null: nothing to remove).
    void (*destroyed)(dlgw_handle h);
    // The record's state changed; what: DLGW_C_* bits (null: nothing to redraw).
    void (*changed)(dlgw_handle h, int what);
    // The screen's pixels per inch (null: the headless dpi).
    void (*screen_dpi)(int* x, int* y);
    // The work area of the monitor nearest a rectangle (null: the headless area).
    void (*work_area)(const dlgw_rect* near_rect, dlgw_rect* out);
    // The extent of a text in the window's font (null: the headless cell).
    void (*text_extent)(dlgw_handle h, const char* text, int* w, int* hgt);
    void (*beep)();  // null: counted only
    // Starts and stops a timer of a window; the back end then sends
    // DLGW_M_TIMER itself (null: dlgw_advance_clock delivers it).
    void (*timer_start)(dlgw_handle h, int id, int interval);
    void (*timer_stop)(dlgw_handle h, int id);
    // The main window as a layer window: the owner of boxes that name none
    // (null: there is no main window).
    dlgw_handle (*main_window)();
    // A row of a list or combo box window was added or deleted (index), or
    // all were cleared (DLGW_I_* op; null: the record's items are all there is).
    void (*item_changed)(dlgw_handle h, int op, int index);
    // Whether the screen draws controls with visual styles, which put a group
    // box's caption in a window of its own (null: no visual styles).
    bool (*visual_styles)();
    // The colour chooser: rgb holds the start colour and receives the one
    // chosen, custom the 16 custom colours kept between choices; true when
    // confirmed (null: cancelled).
    bool (*choose_color)(dlgw_handle owner, int rgb[3], uint32_t custom[16]);
    // The file chooser: the absolute paths chosen, in their order; true when
    // confirmed (null: cancelled).
    bool (*choose_files)(const dlgw_file_request* req, std::vector<std::string>* chosen);
    // A window's own modal loop (the Expression builder's): runs the screen's
    // events until *running is 0 or the window is gone (null: headless, the
    // caller delivers the layer's posted messages itself).
    void (*modal_loop)(dlgw_handle h, const volatile uint8_t* running);
    // The tool window in front that a box launched without an owner takes
    // as its owner (null, or 0: the main window).
    dlgw_handle (*foreground_owner)();
    // Whether the clipboard holds text, for the Edit menu's Paste over a
    // dialog edit (null: it holds none).
    bool (*clipboard_has_text)();
    // A box whose owner is the window owner queued the command of its OK or
    // Submit button (null: nothing to tell; the Data Editor marks its
    // command pending).
    void (*command_queued)(dlgw_handle owner);
    // Whether a Data Editor is open: the Variables list of a dialog's
    // variable controls does not open then (null: none is).
    bool (*data_editor_open)();
};

extern dlgw_hooks g_dlgw_hooks;             // null entries until a back end installs itself
extern const hook_table dlgw_hook_table;    // names and kinds, for the census
