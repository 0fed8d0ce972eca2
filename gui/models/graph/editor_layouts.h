// The Graph Editor's docking layouts: the object browser's arrangement in
// edit mode (docked side, size, floating place, closed) kept in the
// preference store's section "_GraphEditorLayouts" under "NormalLayoutEdit",
// and the empty arrangement outside edit mode ("NormalLayout"). The first
// entry into edit mode docks the browser at the right, 130 pixels wide.
#pragma once

#include <string>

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
