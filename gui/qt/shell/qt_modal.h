// The modal state of the program's windows: the main frame's tracked window
// list over the toolkit-free bookkeeping of gui/models/shell/modal_state.h.
// Windows are held through QPointer, so a window destroyed during a modal
// state is skipped instead of being enabled after it is gone.
#pragma once

#include <QPointer>

class QWidget;

// Marks a top-level window of a tool (Viewer, graph window, Data Editor ...)
// with its MODAL_KIND_* so that the modal state disables it, and rebuilds the list.
void qt_modal_track(QWidget* w, int kind);
// RebuildWindowList: the main frame, its floating panes, its pane windows
// and the marked windows.
void qt_modal_rebuild();
// SetModalState (frame_too) or SetPaneModalState around the modal window w
// (null: the main frame); viewers disables the Viewers too.
void qt_modal_set(QWidget* w, bool on, bool frame_too, bool viewers);
// DisableParentWindow: counts and disables (enables) w's tracked parent.
void qt_modal_disable_parent(QWidget* w, bool disable);
// The GUI services' name for DisableParentWindow: gui_frame_enable_owner_panes
// passes its flag on (nonzero disables the window's tracked parent and
// counts, zero counts down and enables it).
void gui_frame_enable_owner_panes(QWidget* window, int flag);
// The window that has the input in the modal state (the innermost modal
// window), or null when none is on.
QWidget* qt_modal_input_window();
// True while an outermost modal state is on.
bool qt_modal_active();
// Forgets every window (the frame is gone).
void qt_modal_reset();

// A box's modal state: for a caller that did not bracket the box itself,
// the modal state around the window the box belongs to, from construction
// to the end of the scope; inside a modal state already on, nothing.
class qt_box_modal {
public:
    explicit qt_box_modal(QWidget* owner);
    ~qt_box_modal();
    qt_box_modal(const qt_box_modal&) = delete;
    qt_box_modal& operator=(const qt_box_modal&) = delete;

private:
    bool own_;                 // this scope turned the modal state on
    QPointer<QWidget> owner_;  // the window it was turned on around
};
