// What the Properties pane shows, free of any window: the Variables
// category for the selected variables (through the Variables model's rows)
// and the Data category for the dataset in memory, each value with whether
// it may be edited.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct varlist_model;

enum {
    PROPS_SELECTION_MAX = 32767,  // model rows a selection holds at most
    PROPS_NOTE_ITEM_VAR = 1000,   // item number of a variable's note i: i + this
    PROPS_NOTE_ITEM_DATA = 11000, // the same for the dataset's notes
    PROPS_ADD_ITEM_VAR = 10999,   // item number of a variable's "<Add note>"
    PROPS_ADD_ITEM_DATA = 20999   // and the dataset's
};

extern const char PROPS_DIFFERENT[];   // "<different values>"
extern const char PROPS_ADD_NOTE[];    // "<Add note>"

// One row of a notes node.
struct props_note {
    std::string caption;  // the note's number as text, empty for "<Add note>"
    std::string text;     // the note, or "<Add note>"
    int number;           // the note's number, 0 for "<Add note>"
    int item;             // the item number
};

// A shown value and whether it is read-only.
struct props_value {
    std::string text;     // the value shown
    bool read_only;       // the field takes no edit
};

struct props_vars {
    props_value name, label, type, format, vlabel;
    std::vector<std::string> type_choices;    // the Type drop-down list
    std::vector<std::string> vlabel_choices;  // "<None>" and every value label defined
    std::vector<props_note> notes;            // the Notes node's rows
    bool notes_read_only;                     // the Notes node takes no edit
    bool strings, numerics;                   // the selection holds string, numeric variables
};

struct props_data {
    props_value label;                 // the dataset label
    std::string filename, full_path;   // last component of S_FN and the full path
    std::string variables, observations, size, memory;
    std::vector<props_note> notes;     // the dataset's notes
    bool notes_read_only;
};

// The notes node of an owner (a variable name or "_dta"): a row for each
// note whose text is not empty, then "<Add note>" when editable.
void props_notes(const char* owner, bool editable, bool read_only, bool of_data,
                 std::vector<props_note>* out);
// The Variables category for the model rows (count 0: every field empty
// and read-only). busy: the interpreter runs a command (no notes then).
void props_fill_vars(const varlist_model* m, const int* rows, int count, bool read_only, bool busy,
                     props_vars* out);
// The Data category of the dataset in memory.
void props_fill_data(bool read_only, bool busy, props_data* out);
// A size in bytes as the Size field writes it ("700", "1.50K", "22.89M").
std::string props_size_text(uint64_t bytes);

// ---- edits ----

// The fields whose edits become commands.
enum {
    PROPS_EDIT_NAME, PROPS_EDIT_LABEL, PROPS_EDIT_TYPE, PROPS_EDIT_FORMAT, PROPS_EDIT_VLABEL,
    PROPS_EDIT_NOTE,       // a note row or "<Add note>" row (item numbers above)
    PROPS_EDIT_DATA_LABEL  // the dataset label
};

// One edit of the pane.
struct props_edit {
    int field;                       // PROPS_EDIT_*
    std::vector<std::string> names;  // the selected variables in selection order
    std::string shown;               // the value the pane showed (the dataset label for Data)
    std::string text;                // the new text
    bool strings;                    // the selection holds string variables (Type)
    int item;                        // a note row's item number (PROPS_EDIT_NOTE)
};

// The commands an edit becomes, through the property-change builders:
// 0 with the lines to queue in order (none when nothing changed), or 1 when
// a builder refused after its message, lines empty (the item then shows
// its value again).
int props_edit_commands(const props_edit& e, std::vector<std::string>* lines);
// A note's text as it stands at the end of a notes command: line breaks
// become blanks and '$' and '`' are escaped, so the interpreter keeps the
// text as typed.
std::string props_note_text(const std::string& text);
