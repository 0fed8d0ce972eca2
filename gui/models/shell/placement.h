// Main-window state free of any toolkit: the saved placements of the window
// kinds (five numbers "%d,%d,%d,%d,%d" in the preference section "Orvex"),
// their defaults measured from the Results window's default size, clamping to
// the screens, the pane font records and the docking switches of "set_w".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/base/frontend/utilities.h"

// One saved placement: state (1 shown normally), x, y, width, height.
struct gui_placement {
    int state;
    int x, y;
    int width, height;
};

// The kinds of the placement table; kinds 1, 6 and 8 have no stored value.
enum {
    GUI_PLACE_TEXT = 0,      // "TextWin": Results
    GUI_PLACE_CMD = 2,       // "CmdWin": Command
    GUI_PLACE_LOG = 3,       // "LogWin"
    GUI_PLACE_GPH = 4,       // "GphWin": graph window
    GUI_PLACE_GPHBRO = 5,    // "GphBroWin": graph tool frame
    GUI_PLACE_DOE = 7,       // "DoeWin": Do-file Editor
    GUI_PLACE_KIND8 = 8,     // no stored value
    GUI_PLACE_REV = 9,       // "RevWinNF": Review
    GUI_PLACE_VAR = 10,      // "VarWinNF": Variables
    GUI_PLACE_TEXTF = 11,    // "TextWinf": floating Results
    GUI_PLACE_KINDS = 12,
};

struct gui_window_state {
    gui_placement table[GUI_PLACE_KINDS];  // placements by kind
    gui_rect main_rect;                    // the main window's normal rectangle
    int main_maximised;                    // the main window's maximised flag
    int automation;                        // started for an automation client
    int large_screen;                      // the screen is at least 1,152 by 800
    gui_rect screens;                      // the union of the screens (the virtual screen)
    int results_width, results_height;     // the default Results window's size (80 by 25 of its font)
};
extern gui_window_state g_gui_win;

// The value name of a kind, or null for the kinds without one.
const char* gui_placement_name(int kind);
// The bounding rectangle of the screens; none: a 1,024 by 768 screen at 0, 0.
gui_rect gui_virtual_screen(const std::vector<gui_rect>& screens);
// Keeps the record on the virtual screen: moved left when its right edge
// reaches past the right edge, to x 0 when left of the left edge; the same
// for y with the bottom and top edges.
void gui_placement_clamp(gui_placement* p, const gui_rect& screen);
// The 44-byte placement of the window managers (length, flags, show command,
// minimised and maximised points, normal rectangle).
struct gui_window_placement {
    int32_t length, flags, show_cmd;
    int32_t min_x, min_y, max_x, max_y;
    int32_t left, top, right, bottom;
};
static_assert(sizeof(gui_window_placement) == 44, "the stored placement is 44 bytes");
// Clamps the normal rectangle to the screen (moving it, or keeping its width
// up to the screen's right edge when it starts left of it).
void gui_clamp_to_work_area(gui_window_placement* p, const gui_rect& screen);
// The normal rectangle moved by (by, by), the sums kept within an int (a
// placement read from the preference file may hold any value).
void gui_placement_shift(gui_window_placement* p, long long by);

// Reads up to count comma-separated integers of the value name in section
// "Orvex" into values, stopping at the first empty field: the number read.
int gui_placement_read(const char* name, int count, int* values);
// Writes a record as "%d,%d,%d,%d,%d": 0 or the store's error.
int gui_placement_save(const gui_placement& p, const char* name);
// "OrvexWin": four integers and the maximised flag (0 when absent); false
// when the value is missing or short.
bool gui_placement_read_main(gui_rect* r, int* maximised);
int gui_placement_save_main(const gui_rect& r, int maximised);
// Fills the table with the defaults for a Results window of w by h pixels on a
// screen of sw by sh (the main window's record too, centred).
void gui_placement_defaults(int w, int h, int sw, int sh);
// The kind's clamped placement; kind 5 of an automation run is kept off the screen.
gui_placement gui_placement_get(int kind);
// Reads the table (clamped) and the main record from the preferences, the
// defaults standing for what is missing or malformed.
void gui_placements_load();
// Writes the main record and the table (not "GphBroWin" for an automation run).
void gui_placements_save();

// The docking switches of section "set_w" and the table-copy mode.
struct gui_window_switches {
    int doublebuffer, floatwindows, locksplitters, floatresults;
    int dockingguides, dockable, pinnable, dock_undockable;
    int barflag;  // "Table"/"Barflag": 1 RmAll, 2 RmNone, 3 RmSel
};
extern gui_window_switches g_gui_switches;
// Reads them; a value that is missing or not an integer keeps what is held.
void gui_switches_load();
int gui_switches_save();
// The values of a reset of the window preferences.
void gui_switches_reset();

// A pane's font record, one section of the store named after the pane.
struct gui_font_record {
    std::string facename;
    int pitch_family, quality, clip_precision, out_precision, charset;
    int strikeout, underline, italic, weight, orientation, escapement, width, height;
};
// The defaults ("Terminal", 53, 0, 0, 0, 1, 0, 0, 0, 300, 0, 0, 10, -12).
gui_font_record gui_font_default();
int gui_font_save(const char* section, const gui_font_record& f);
// Reads the record; 1 (and f untouched) when the section has no "Exists".
int gui_font_load(const char* section, gui_font_record* f);
// The point size of a text pane's font preset: 0 the built-in size (10
// points on a large screen, 8 on a smaller one), 1 and 2 the presentation
// sizes (12 or 11, 15 or 12); another preset counts as 0.
int gui_pane_font_preset_points(int preset, bool large);
// The face to use on this system: "Courier New" and "Terminal" become
// Liberation Mono.
std::string gui_font_face_for_system(const std::string& face);
