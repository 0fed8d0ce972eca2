// What a window lets the user do with its docking panes, by the window
// switches of "set_w": float a pane, dock it, tab it with another pane or
// auto-hide it. The windows ask before they act and put back a change made
// by dragging that the rules refuse.
#pragma once

#include "gui/models/shell/placement.h"

enum {
    GUI_DOCK_FLOAT = 1,  // a docked pane is to float
    GUI_DOCK_DOCK,       // a floating pane is to dock
    GUI_DOCK_ATTACH,     // a pane is to join another as a tab
    GUI_DOCK_PIN         // a pane is to be auto-hidden
};

// The main window's panes: floating only for a pane that floats already or
// with both dockable and dock_undockable on; docking with dockable on, or with
// pinnable on for an auto-hidden pane; tabbing with dockable on; auto-hiding
// with pinnable on. floats and auto_hidden describe the pane before the action.
bool gui_dock_allowed(int action, const gui_window_switches& s, bool floats, bool auto_hidden);
// A tool window's pane (the SEM Builder's): docking and tabbing need dockable
// on unless the pane is hidden; the rest is always allowed.
bool gui_tool_dock_allowed(int action, int dockable, bool hidden);
