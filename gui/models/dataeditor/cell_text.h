// The text of one grid cell: what the screen shows (formatted by the
// variable's display format, value labels when shown, strings cut with
// "...") and what the in-cell editor starts from.
#pragma once

#include <cstdint>
#include <string>

struct grid_state;
struct vlab_block;

// Colour kinds of a cell's text.
enum { CELL_TEXT_PLAIN = 0, CELL_TEXT_STRING = 1, CELL_TEXT_VLABEL = 2 };

// The value label a numeric variable v (1-based) paints with when labels
// are shown, or null (looked up once per painted column).
vlab_block* cell_column_label(const grid_state* g, int v);
// The screen text of variable v at observation obs into out; empty for no
// variable or an observation outside 1..N. kind gets a CELL_TEXT_* value.
// widest: the widest column the window allows, in characters.
void cell_screen_text(int v, int64_t obs, vlab_block* label, int widest, std::string* out, int* kind);
// A string's screen form in display format fmt: padded and justified to
// the width (reduced to widest), cut with "..." when longer.
std::string cell_string_text(const char* text, const char* fmt, int widest);
// The editor's text of variable v at observation obs: the stored string; a
// date in the plain form of its kind ("" for business calendars); "%15.0g"
// for long and double, "%10.0g" for byte, int and float; leading blanks
// dropped. Empty outside the data.
std::string cell_edit_text(int v, int64_t obs);
