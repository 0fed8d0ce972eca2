// The Results frame's placements without a toolkit: "TextWin" (the frame:
// maximised flag and the normal position and size) and "TextWin2" (written
// while maximised: flag 1, the normal position and the maximised size), kept
// as "%d,%d,%d,%d,%d" texts in preference section "Orvex". The floating
// frame's placement is the window table's "TextWinf" record
// (gui/models/shell/placement.h), saved with the main window's layout.
#pragma once

// One placement: state (1 maximised), position and size.
struct results_placement {
    int state;          // 1 maximised, 0 normal
    int x, y;           // position of the frame's top-left corner
    int width, height;  // outer size
};

// Reads a placement over *p; missing or partial values keep what *p holds.
void gui_results_placement_read(const char* name, results_placement* p);
void gui_results_placement_write(const char* name, const results_placement& p);
// Saves the frame: "TextWin" (state, normal geometry) and, when maximised,
// "TextWin2" (1, the normal position, the maximised size).
void gui_results_save_frame(bool maximised, const results_placement& normal, int current_width,
                            int current_height);
