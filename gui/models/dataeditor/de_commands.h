// The Data Editor's commands that turn into command lines or dialogs: the
// toolbar's location box, value box and input-mask lists, dropped dataset
// files, keep and drop of the selection, and the arguments of the generate,
// replace and sort dialogs with the tests that enable them.
//
// The builders take what the grid reports about its selection as plain
// values and answer texts; the grid operations (de_commands_grid.cpp) gather
// those values from the grid's state, ask the questions and queue the lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct grid_state;

enum {
    DE_LOCATION_BOX_LIMIT = 53,  // characters the location box accepts
    DE_VALUE_BOX_LIMIT = 246,    // characters the value box accepts
    DE_MASK_LISTS = 7,           // input-mask lists, for display kinds 5..11
    DE_MASK_TEXT_MAX = 32        // characters of an input mask handed out
};

// ---- location box ----

// The box's text as a variable part and an observation: "x[12]", "x 12",
// "x" (observation 1) and "[5]" (no variable part); observations below 1
// become 1.
void de_parse_location(const char* text, std::string* var_part, int64_t* obs);
// The variable that a location's variable part names: the exact name, else
// the first variable in dataset order whose name begins with it (the part
// cut to 32 characters); 0 when none does or the part is empty.
int de_location_var(const std::string& var_part);
// Goes to the cell the text names; an unnamed variable keeps the column.
void de_goto_location(grid_state* g, const char* text);

// ---- value box and input masks ----

// The input-mask list (1..7) shown for a display-format kind, 0 for none.
int de_mask_list_for_kind(int kind);
// The entries of list 1..7, in order.
const std::vector<std::string>& de_mask_entries(int list);

// What the Data Editor's toolbar shows; the window draws it.
struct de_toolbar_ops {
    void (*set_location)(void* window, const char* text);  // the location box's text
    void (*set_value)(void* window, const char* text);     // the value box's text
    void (*show_mask_list)(void* window, int list);        // list 1..7 visible (0: all hidden)
};
struct de_toolbar_state {
    std::string location;               // location box text
    std::string value;                  // value box text
    int mask_list;                      // visible input-mask list, 0 when none
    int mask_choice[DE_MASK_LISTS + 1]; // selected entry (0-based) of each list 1..7
    const de_toolbar_ops* ops;          // the window's drawing, or null
    void* window;                       // the window for those operations
};
extern de_toolbar_state g_de_toolbar;
// Back to empty boxes, every list hidden with its first entry chosen, no window.
void de_toolbar_reset();

// Sets the value box's text and shows the input-mask list of the kind.
void gui_data_editor_set_value_box(const char* text, int kind);
// Sets the location box's text.
void gui_de_set_location_box(const char* text);
// The chosen entry of the visible input-mask list, at most 32 characters,
// into buffer (DE_MASK_TEXT_MAX + 1 bytes); empty when no list is visible.
void gui_data_editor_input_mask(char* buffer);
// The value box shows the in-cell editor's text as it is typed (the
// input-mask list stays).
void de_toolbar_mirror_value(const char* text);
// The user chose entry index of list 1..7.
void de_toolbar_choose_mask(int list, int index);
// The value box's text as the user typed it, cut to 246 characters (*cut
// says whether it was, which beeps); the grid's editor follows it.
std::string de_value_box_typed(const char* text, bool* cut);

// ---- dropped files ----

// The lines that dropping the files queues: `use "PATH"` for each name
// ending in ".dta" (or ".dta" and a double quote), in any case, in order;
// other files, and paths that cannot be quoted (added to *refused when it is
// given), are left out.
std::vector<std::string> de_dropped_file_lines(const std::vector<std::string>& paths,
                                               std::vector<std::string>* refused = nullptr);
// Queues those lines echoed, straight to the type-ahead ring; a refused name
// is named in a message box.
void de_drop_files(const std::vector<std::string>& paths);

// ---- keep and drop of the selection ----

// What the grid reports about its selection.
struct de_selection {
    int editable;             // 1 in edit mode
    int nvars;                // variables K
    int mode;                 // GRID_SEL_*: 0 none, 1 block, 2 whole variables, 3 whole observations
    std::string var_names;    // the selected variables' names (every one), blank-separated
    int var_count;            // selected variables (0 when the selection leaves the variables)
    std::string obs_range;    // "OBS" or "FIRST/LAST" in observation numbers
    int64_t obs_count;        // selected observations (0 when it leaves the shown rows)
    int64_t first_obs;        // a block's first and last observation
    int64_t last_obs;
    std::string filter_if;    // the active filter's if-text ("if ..."), empty when none
    int64_t rows_shown;       // rows the grid shows
    int64_t nobs;             // observations N
    bool whole_sheet;         // the block covers every shown cell from (1, 1)
    bool within_cols;         // the last selected column lies within the shown variables
    bool within_rows;         // the last selected row lies within the shown rows
    std::string current_var;  // the current column's variable name, empty for an empty column
};

// A question to ask and the lines to submit on Yes.
struct de_plan {
    std::string question;            // asked with Yes and No
    std::vector<std::string> lines;  // submitted in order
};

// The plan of Keep Only Selected Data (keep 1) or Drop Selected Data
// (keep 0); false when the selection offers nothing to do.
bool de_keep_drop_plan(const de_selection& s, int keep, de_plan* plan);
bool de_keep_enabled(const de_selection& s);
bool de_drop_enabled(const de_selection& s);
// Asks and submits through the grid.
void de_keep_drop(grid_state* g, int keep);

// ---- generate, replace and sort dialogs ----

// The argument text of the replace dialog, and whether it may open.
std::string de_replace_args(const de_selection& s);
bool de_replace_enabled(const de_selection& s);
// The argument text of the sort dialog; false when nothing is launched
// (whole observations selected).
bool de_sort_args(const de_selection& s, std::string* args);
bool de_sort_enabled(const de_selection& s);

// A double click on the header of column col: true for a variable's header
// (the window then shows the Properties pane); an empty column's header
// opens the generate dialog in edit mode and beeps in browse mode.
bool grid_header_double_click(grid_state* g, int col, void* parent);

// The grid's selection as de_selection.
de_selection de_selection_of(const grid_state* g);
// Open the dialogs with their arguments, parent the Data Editor's window.
int de_launch_generate(void* parent);
int de_launch_replace(grid_state* g, void* parent);
int de_launch_sort(grid_state* g, void* parent);
