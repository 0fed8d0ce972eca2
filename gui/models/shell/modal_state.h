// The main frame's modal state, free of any toolkit: the tracked windows with
// their signed disable counts, the stack of modal windows, and the rules that
// decide which window a modal dialog disables. The window layer names each
// window by a number of its own and answers, through modal_ops, whether a
// window still exists, whether it is enabled, and enables or disables it.
#pragma once

#include <cstdint>
#include <vector>

// What kind of window a tracked entry is; the rules of modal_begin differ by kind.
enum {
    MODAL_KIND_MAIN_FRAME = 0,        // the main frame
    MODAL_KIND_DATA_EDITOR = 1,       // a Data Editor
    MODAL_KIND_FLOATING_PANE = 2,     // a floating pane's frame
    MODAL_KIND_VIEWER = 3,            // a Viewer
    MODAL_KIND_PANE = 4,              // a docked pane's window (Review, Variables, Properties, Command)
    MODAL_KIND_FLOATING_RESULTS = 5,  // the floating Results frame
    MODAL_KIND_OTHER = 6,             // tool windows, dialog-engine dialogs, graph windows
};

struct modal_entry {
    uint64_t id;        // the window layer's number for the window
    int kind;           // MODAL_KIND_*
    bool main_pane;     // a floating pane whose caption is "Command", "Review" or "Variables"
    int count;          // disable count: 0 when a modal state found it enabled, higher when it was disabled already
};

// The window layer's answers. alive may be null (every window exists).
struct modal_ops {
    void* user;                                          // passed back to every call
    bool (*alive)(void* user, uint64_t id);              // the window has not been destroyed
    bool (*is_enabled)(void* user, uint64_t id);         // it takes input now
    void (*set_enabled)(void* user, uint64_t id, bool on);
    bool (*interp_idle)(void* user);                     // neither busy nor running a line
};

struct modal_state {
    std::vector<modal_entry> tracked;  // the tracked window list; the first is the Results holder
    std::vector<uint64_t> stack;       // modal windows, the last one has the input
    std::vector<bool> was_enabled;     // for each of stack: the window took input before its state began
    bool dockable_saved_once;          // the saved dockable value has been taken
    int saved_dockable;                // dockable as it was when the outermost modal state began
    bool active;                       // an outermost modal state is on
};

// Empties the state.
void modal_reset(modal_state* st);
// Replaces the tracked list by fresh (the window layer's enumeration, first
// the Results holder, no window twice): each entry's count is taken from the
// old list when the window was there, else 1 when it is disabled now and 0
// otherwise.
void modal_rebuild(modal_state* st, const std::vector<modal_entry>& fresh, const modal_ops* ops);
// Begins a modal state for the window modal: frame_too disables the main frame
// (SetModalState) or leaves it enabled and disables its panes (SetPaneModalState);
// viewers disables the Viewers too. dockable is the setting, turned off for
// the outermost state and restored by its end; floatwindows as set.
void modal_begin(modal_state* st, uint64_t modal, bool frame_too, bool viewers, bool floatwindows,
                 int* dockable, const modal_ops* ops);
// Ends the innermost modal state, with the flags its begin was given.
void modal_end(modal_state* st, uint64_t modal, bool frame_too, bool viewers, bool floatwindows,
               int* dockable, const modal_ops* ops);
// Increments (disable) or decrements (enable) the count of the tracked entry id
// and disables or enables it: DisableParentWindow. False when id is not tracked.
bool modal_disable_window(modal_state* st, uint64_t id, bool disable, const modal_ops* ops);
