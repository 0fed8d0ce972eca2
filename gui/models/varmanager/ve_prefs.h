// The Variables Manager's preferences: its placement ("WinPlacement"), its
// docking layout, and its list's column state, in the section
// "VariableManager" of the active preference set. The window, when it is
// open, tells the manager how to read and apply its placement and layout.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/models/shell/pref_manager.h"

// What the open window does for the manager (entries null while it is closed).
struct ve_window_ops {
    void (*get_placement)(gui_window_placement* out);    // the window's placement now
    void (*apply_placement)(const gui_window_placement& p);
    void (*save_layout)();                               // docking layout, bars and columns saved
    void (*load_layout)();                               // and restored
    gui_rect (*work_area)();                             // the screen's work area
};
extern ve_window_ops g_ve_window;

class CVePrefManager : public CPrefManager {
public:
    CVePrefManager();
    // Normal rectangle 100, 100, 1000, 575 on a screen at least 1,024 wide or
    // 720 high, else 0, 0, 675, 400.
    void GetDefaultPlacement(gui_window_placement* out) override;
    void LoadPrefs() override;
    void SavePrefs() override;
    void ResetPrefs() override;
    // The placement in force (loaded, or read from the window at the last save).
    const gui_window_placement& current() const;

private:
    gui_window_placement current_{};
};

// The one manager, made on first use.
CVePrefManager* gui_ve_pref_manager();
// The default normal rectangle for a screen of that size.
gui_rect gui_ve_default_rect(int screen_width, int screen_height);
