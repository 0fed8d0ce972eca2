// The SEM Builder's preferences, free of any toolkit: the placement every new
// frame comes from (each one 30 pixels lower and to the right of the one
// before), the docking layout and command bars of the frames, in the section
// "SEM_Builder" of the preference store. The frames themselves are the
// window layer's: it fills the view table.
#pragma once

#include <string>
#include <vector>

#include "gui/models/shell/pref_manager.h"

enum { SEMPREFS_CASCADE = 30 };  // pixels between one new frame and the next

// What the preferences do to the open frames, in Z order (null: none open).
struct semprefs_view {
    // The open frames, first in Z order first.
    void (*frames)(std::vector<void*>* out);
    // A frame's placement read, and one applied to it.
    void (*read_placement)(void* frame, gui_window_placement* out);
    void (*apply_placement)(void* frame, const gui_window_placement& p);
    // Applies the stored docking layout (the default one when none is stored).
    void (*load_layout)(void* frame);
    // Saves the frame's docking layout and then its command bars.
    void (*save_layout)(void* frame);
    // The work area placements are clamped to (null: the virtual screen).
    gui_rect (*work_area)();
};
extern semprefs_view g_semprefs_view;

class CSEM_BuilderPrefManager : public CPrefManager {
public:
    CSEM_BuilderPrefManager();
    void GetDefaultPlacement(gui_window_placement* out) override;
    void LoadPrefs() override;
    void SavePrefs() override;
    void ResetPrefs() override;
    // The placement of the next new frame: the stored one clamped and moved
    // 30 pixels right and down, kept as the stored one.
    gui_window_placement NextFramePlacement();
    // The stored placement (in memory).
    const gui_window_placement& stored() const { return stored_; }
    void set_stored(const gui_window_placement& p);

private:
    gui_window_placement stored_{};
};

// The manager, made on first use.
CSEM_BuilderPrefManager* gui_sem_pref_manager();
// The default placement for a screen of w by h pixels.
gui_window_placement semprefs_default_placement(int w, int h);
// The placements of n frames cascaded from p: p, then 30 pixels further each.
std::vector<gui_window_placement> gui_sem_cascade_frames(const gui_window_placement& p, int n);
