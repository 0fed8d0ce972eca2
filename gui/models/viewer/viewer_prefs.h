// The Viewer's preferences in section "Viewer": the window placement that
// every Viewer window starts from (each further one 30 pixels right and
// down from the one before), "NewWindowAsTab" and "linewidth".
#pragma once

#include "gui/models/shell/pref_manager.h"

enum { VIEWER_CASCADE = 30 };  // pixels between the placements of successive Viewers

class CViewerPrefManager : public CPrefManager {
public:
    CViewerPrefManager();
    // 50, 50, 755, 775 on a screen at least 1024 wide or 720 high, else 0, 0, 600, 550.
    void GetDefaultPlacement(gui_window_placement* out) override;
    void LoadPrefs() override;
    void SavePrefs() override;
    void ResetPrefs() override;
    // The placement of the next new Viewer window: the saved one, moved on
    // by 30 pixels for every Viewer already open.
    gui_window_placement next_placement(int open_viewers);
    // Where the front end reads a Viewer window's placement from (null: none open).
    bool (*current_placement)(gui_window_placement* out) = nullptr;
    bool new_window_as_tab() { return GetInt("NewWindowAsTab", 0) != 0; }
    // The screen size the default placement depends on.
    int screen_width = 1280, screen_height = 1024;

private:
    gui_window_placement loaded_{};
    bool have_loaded_ = false;
};

CViewerPrefManager* gui_viewer_pref_manager();
