// What the variable properties panel of the Variables Manager shows and
// does, free of any window: the fields filled from the list's selected
// rows (a common value, or empty when the variables differ), which controls
// are enabled, whether the fields were edited, and the commands Apply builds
// from the edits through the property-change builders (varprop_cmds.h).
#pragma once

#include <string>
#include <vector>

// One selected row of the variable list, as the list shows it.
struct varprop_row {
    bool group;           // a group heading rather than a variable
    std::string name;     // variable name
    std::string label;    // variable label
    std::string type;     // storage type text (float, str12 ...)
    std::string format;   // display format
    std::string vlabel;   // value-label name, empty when none
    int notes;            // number of notes
};

// The five editable texts of the panel.
struct varprop_texts {
    std::string name, label, type, format, vlabel;
};

// The thirteen controls of the panel.
enum {
    VARPROP_C_NAME, VARPROP_C_LABEL, VARPROP_C_TYPE, VARPROP_C_FORMAT, VARPROP_C_CREATE,
    VARPROP_C_VLABEL, VARPROP_C_VLABEL_MANAGE, VARPROP_C_NOTES, VARPROP_C_NOTES_MANAGE,
    VARPROP_C_PREV, VARPROP_C_NEXT, VARPROP_C_RESET, VARPROP_C_APPLY, VARPROP_C_COUNT
};

enum {
    VARPROP_NAME_CHARS = 32,   // characters Name takes
    VARPROP_LABEL_CHARS = 80,  // characters Label takes
    VARPROP_RESULT_BYTES = 80  // bytes of a format the format builder hands back
};

// The panel as a fill leaves it.
struct varprop_fill_result {
    varprop_texts texts;                      // what the fields show (also the saved texts)
    std::string notes;                        // "No notes", "1 note", "3 notes" or empty
    std::vector<std::string> type_choices;    // the Type list, sorted
    std::vector<std::string> vlabel_choices;  // the Value Label list, sorted
    bool enabled[VARPROP_C_COUNT];            // each control's state (Reset and Apply: off)
    int count;                                // data rows selected
    bool strings, numerics;                   // the selection holds string, numeric variables
};

// Fills from the selected rows in list order (group rows skipped); enabled:
// the panel's enabled flag (0 while the interpreter is busy).
void varprop_fill(const std::vector<varprop_row>& rows, bool enabled, varprop_fill_result* out);
// The value-label names of the dataset in memory, sorted.
std::vector<std::string> varprop_value_label_names();
// Whether any of the five texts differs from the saved one.
bool varprop_has_changes(const varprop_texts& shown, const varprop_texts& saved);
// Builds the commands of Apply for the selected rows from the edited and the
// saved texts: true with the lines in the order they are queued (label
// variable, recast, format, label values, rename last; none when nothing
// changed), false when a builder refused (after its message), lines empty.
bool varprop_apply(const std::vector<varprop_row>& rows, const varprop_texts& edited,
                   const varprop_texts& saved, std::vector<std::string>* lines);
// Queues the lines echoed, as if typed.
void varprop_queue(const std::vector<std::string>& lines);
