// Typing into the Data Editor's cells: a typed text never goes into the
// dataset directly; it becomes the command lines (replace, generate, set obs,
// tostring) that the grid queues echoed, so that they show in Results and in
// the Review history like typed commands.
//
// de_edit_commit_lines is the whole rule from the cell's place, the typed
// text, the input mask and the dataset store to the lines and the message;
// it queues nothing. The grid operations below it (de_edit_grid.cpp) read the
// place from the grid's state and queue the lines through grid_send_command.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct grid_state;

enum {
    DE_EDIT_TEXT_MAX = 245,   // characters of a typed text that are kept
    DE_EDIT_BOX_LIMIT = 246,  // characters the in-cell editor accepts
    DE_EDIT_MASK_MAX = 32     // characters of an input mask
};

// Answers of de_edit_commit_lines.
enum {
    DE_EDIT_NOTHING = 0,  // nothing to do (browse mode, the text unchanged)
    DE_EDIT_QUEUE = 1,    // the lines are to be queued, in order
    DE_EDIT_REFUSED = 2   // refused; the message says why
};

// Where a text is typed.
struct de_edit_target {
    int var;                // variable number (1-based) of the column, 0 for an empty column
    int empty_index;        // for an empty column: 1 for the first right of the shown variables, ...
    int64_t obs;            // observation number of the current row (may exceed N)
    int editable;           // 1 in edit mode, 0 in browse mode
    std::string cell_text;  // the cell's edit text before the typing
    std::string mask;       // the selected date/time input mask, empty when none
};

// The lines that a text typed into the target becomes, with the message of a
// refusal: DE_EDIT_QUEUE, DE_EDIT_NOTHING or DE_EDIT_REFUSED. A text with a
// double quote, '$' or '`' is carried in compound quotes with '$' and '`'
// escaped, so that it is stored as typed; a text holding a double quote
// directly followed by an apostrophe cannot be carried and is refused.
int de_edit_commit_lines(const de_edit_target& t, const char* text,
                         std::vector<std::string>* lines, std::string* message);

// Whether a typed text reads as a number (also empty, "." and ".a".."z"):
// the text, blanks skipped and trimmed, at most DE_EDIT_TEXT_MAX characters,
// goes to *out; when it is not a number its double quotes are removed.
bool de_edit_classify(const char* text, std::string* out);

// The names of the first count empty columns: var<K+1>, var<K+2>, ... with
// every name skipped that already identifies a variable, also as the
// beginning of a variable's name. K counts the variables other than "(e)".
std::vector<std::string> de_edit_empty_col_names(int count);

// True when some observation 1..N of the numeric variable v holds a value
// other than a missing one.
bool de_edit_var_has_data(int v);

// ---- the grid's cell editing (de_edit_grid.cpp) ----

// The target of the grid's current cell, with its edit text and the input
// mask of the Data Editor's toolbar.
de_edit_target grid_edit_target(const grid_state* g);
// Commits a text into the current cell: true when it queued a command; a
// refusal shows its message through the grid's window.
bool grid_commit(grid_state* g, const char* text);
// Commit, then move down (after the queued commands ran when some were
// queued), end editing and bring the current cell into view.
void grid_enter_value(grid_state* g, const char* text);
// Shows (1) or hides (0) the in-cell editor; showing scrolls the current
// cell into view and clears a selection; browse mode never shows it.
void grid_set_editing(grid_state* g, int on);
// The grid's edit text and the value box take the current cell's edit text
// (empty for an empty column); the window's editor is left alone.
void grid_read_current_cell(grid_state* g);
// The in-cell editor's text changed while typing: the grid's edit text
// (at most 245 characters) and the value box follow.
void grid_edit_text_changed(grid_state* g, const char* text);
// The value box's text changed while typing: cut to 246 characters (a beep
// when it was longer); when it differs from the grid's edit text, the grid
// takes it and shows the in-cell editor with it.
void grid_value_box_changed(grid_state* g, const char* text);
