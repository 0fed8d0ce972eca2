// The Graph Editor's docking layouts: the object browser's arrangement in
// edit mode (docked side, size, floating place, closed) kept in the
// preference store's section "_GraphEditorLayouts" under "NormalLayoutEdit",
// and the empty arrangement outside edit mode ("NormalLayout"). The first
// entry into edit mode docks the browser at the right, 130 pixels wide.
// Beside them, the frame's command bars (which side each stands at, and
// whether it is hidden) kept under "GraphEditor" "CommandBars".
#pragma once

#include <string>
#include <vector>

enum {
    GEL_RIGHT = 1,  // docked sides
    GEL_LEFT = 2,
    GEL_TOP = 4,
    GEL_BOTTOM = 8
};

// The browser pane's arrangement in one mode.
struct gel_layout {
    bool stored = false;   // the layout was found in the store
    bool shown = false;    // the pane is open
    int side = GEL_RIGHT;  // the side it docks at
    bool floating = false; // it floats in a window of its own
    int x = 0, y = 0;      // its floating place, screen pixels
    int width = 130, height = 120;  // its size
};

extern const char kGelSection[];     // "_GraphEditorLayouts"
extern const char kGelNormal[];      // "NormalLayout"
extern const char kGelEdit[];        // "NormalLayoutEdit"

// The text of a layout in the store and back; a text that does not read as
// a layout gives one that is not stored.
std::string gel_format(const gel_layout& l);
gel_layout gel_parse(const std::string& text);
// The layout of a mode from the store (edit: "NormalLayoutEdit"). A mode
// with nothing stored: outside edit mode no pane; in edit mode the browser
// shown at the right, 130 x 120, which is stored at once.
gel_layout gel_load(bool edit);
// Stores the layout of a mode.
void gel_save(bool edit, const gel_layout& l);

// One command bar of the frame: its name, the side it stands at (the
// toolkit's number of the side) and whether the user hid it.
struct gel_bar {
    std::string name;
    int area = 0;
    bool hidden = false;
};
// The bars in the store's text ("area hidden name" each, joined by ";"),
// and back; pieces that do not read as a bar are passed over.
std::string gel_bars_format(const std::vector<gel_bar>& bars);
std::vector<gel_bar> gel_bars_parse(const std::string& text);
// The bars kept by the frame closed last (none when nothing is stored).
std::vector<gel_bar> gel_bars_load();
void gel_bars_save(const std::vector<gel_bar>& bars);
