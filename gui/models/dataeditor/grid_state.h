// The Data Editor grid's state: one record that carries the layout, the
// current cell, the selection, the scroll origin, the row map of a filter,
// the mode and the column model, with the operations that need no window.
// The grid keeps no copy of the data: every paint reads the visible cells
// from the dataset store. Positions are 1-based: column p is the p-th shown
// variable, row r the r-th shown observation. The window that shows the grid
// (a Qt widget) fills the window operations; a null entry does nothing, so
// the record works without a window in tests and in the console build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct de_column_model;
struct grid_state;

enum {
    GRID_MAX_VISIBLE_COLS = 100,  // column edges kept: visible columns at most
    GRID_EXTRA_COLS = 100,        // empty columns beyond the shown variables
    GRID_EMPTY_COL_WIDTH = 10,    // characters of an empty column
    GRID_PENDING_MAX = 20,        // cursor moves waiting for a queued command
    GRID_CELL_TEXT_BYTES = 512,   // one cell's text or a message
    GRID_EDIT_TEXT_BYTES = 246,   // the in-cell editor's text limit
    GRID_CELL_REF_BYTES = 62      // "name[obs]" sent to the location box
};

// Selection modes.
enum { GRID_SEL_NONE = 0, GRID_SEL_BLOCK = 1, GRID_SEL_VARS = 2, GRID_SEL_OBS = 3 };

// Move codes (the pending-move stack holds them).
enum { GRID_MOVE_LEFT = 0, GRID_MOVE_RIGHT = 1, GRID_MOVE_UP = 2, GRID_MOVE_DOWN = 3 };

// Change flags of grid_refresh: 1 contents, 2 layout and widths, 4 scroll
// bars, 8 layout keeping the current column; 15 all, 5 contents, 3 layout.
enum {
    GRID_CHG_CONTENTS = 1, GRID_CHG_LAYOUT = 2, GRID_CHG_SCROLL = 4, GRID_CHG_KEEP_COL = 8,
    GRID_REFRESH_ALL = 15, GRID_REFRESH_CONTENTS = 5, GRID_REFRESH_LAYOUT = 3
};

// The colour set, 0x00BBGGRR each.
enum {
    GRID_CLR_LINE = 0, GRID_CLR_CURRENT = 1, GRID_CLR_TEXT = 2, GRID_CLR_SEL_TEXT = 3,
    GRID_CLR_SEL_BG = 4, GRID_CLR_CELL_BG = 5, GRID_CLR_HEADER_BG = 6, GRID_CLR_SEL_HEADER = 7,
    GRID_CLR_HOT_HEADER = 8, GRID_CLR_HEADER_LINE = 9, GRID_CLR_SEL_HEADER_LINE = 10,
    GRID_COLOURS = 11
};

// Keys of grid_key (the window maps its toolkit's keys onto these).
enum {
    GRID_KEY_TAB = 1, GRID_KEY_ENTER, GRID_KEY_PAGE_UP, GRID_KEY_PAGE_DOWN, GRID_KEY_HOME,
    GRID_KEY_END, GRID_KEY_LEFT, GRID_KEY_RIGHT, GRID_KEY_UP, GRID_KEY_DOWN
};

// What the window does for the grid; every entry may be null.
struct grid_window_ops {
    void (*invalidate)(grid_state* g);            // repaint the whole grid
    void (*set_editing)(grid_state* g, int on);   // show (1) or hide (0) the in-cell editor
    void (*place_edit_box)(grid_state* g);        // move the editor over the current cell
    void (*load_edit_box)(grid_state* g);         // give the editor the current cell's text
    void (*scroll_bars)(grid_state* g);           // scroll bars follow the state
    void (*location)(grid_state* g, const char* ref);  // the location box shows "name[obs]"
    void (*selection_changed)(grid_state* g);     // the Properties pane follows the grid
    void (*beep)(grid_state* g);                  // browse mode refused a change
    void (*message)(grid_state* g, const char* text);  // an error box owned by the grid
    int (*ask_apply_cell)(grid_state* g);          // the cell-change question over the grid's window
    void (*data_editor_refresh)(grid_state* g);   // ask the Data Editor to refresh (show_all)
};

struct grid_state {
    // Layout (pixels unless said otherwise)
    int client_h, client_w;       // size of the cell area
    int char_h;                   // font height: text-metric height + 2
    int char_w;                   // average character width
    int header_top;               // y of the top of the header row; always 0
    int vmargin;                  // max(3, char_h / 4)
    int visible_rows;             // whole rows in the client height
    int row_h;                    // char_h + 2 * vmargin; also the header row's bottom
    int row_pitch;                // row_h + 1 (one pixel of grid line)
    int rowhdr_w;                 // x of the right edge of the header column
    int col_edges[GRID_MAX_VISIBLE_COLS];  // right edges of visible columns 1..100
    int64_t top_row;              // first visible row
    int left_col;                 // first visible column
    int visible_cols;             // columns whose left edge lies inside the client width
    int margin_copy;              // vmargin again, for text placement
    int64_t vthumb;               // scaled vertical scroll position
    int64_t vrange;               // vertical scroll range = rows shown
    uint8_t in_place;             // 1 while the editor keeps the arrow keys (F2, double click)

    // Current cell and selection
    int cur_col;                  // current column
    int64_t cur_row;              // current row
    int sel_c1;                   // selection: first column
    int64_t sel_r1;               //            first row
    int sel_c2;                   //            last column
    int64_t sel_r2;               //            last row
    int prev_c1;                  // selection before the last extension
    int64_t prev_r1;
    int prev_c2;
    int64_t prev_r2;
    int sel_end_col;              // moving corner of the selection
    int64_t sel_end_row;
    int anchor_col;               // fixed end of a whole-line selection
    int64_t anchor_row;
    int painted_col;              // current cell as last drawn; -1 when none
    int64_t painted_row;
    std::vector<uint8_t> col_widths;  // width in characters of each column position - 1
    uint8_t draw_current;         // 0 suppresses the current-cell frame during an update
    int sel_mode;                 // GRID_SEL_*
    uint8_t repaint_sel_change;   // 1 while a selection extension is painted

    // Mode and contents
    uint8_t editable;             // 1 in edit mode, 0 in browse mode
    uint8_t row_map_active;       // 1 while a filter maps rows to observations
    uint8_t vars_hidden;          // fewer variables shown than the dataset has ("(e)" not counted)
    uint8_t show_labels;          // labelled values show their labels
    int64_t rows_shown;           // N, or the entries of the row map

    // Filter (texts of any length the parser accepts)
    std::string filter_in;        // "in " + range text, or empty
    std::string filter_if;        // "if " + expression text, or empty
    std::string filter_text;      // the if-text, a blank and the in-text
    std::vector<uint32_t> row_map;  // observation number of each shown row
    uint8_t filtering;            // 1 while the row map is computed (re-entry guard)
    uint8_t live_filter;          // 1 recomputes the row map after every data change
    uint8_t filter_stale;         // the data changed since the row map was computed

    // Moves waiting for a queued command to run
    int pending[GRID_PENDING_MAX];  // GRID_MOVE_* codes
    int pending_top;              // index of the last pending move; -1 when none

    de_column_model* columns;     // the shown variables (owned by the document)
    uint8_t inactive;             // 1 while built or torn down: repaints and answers skipped
    char cell_text[GRID_CELL_TEXT_BYTES];  // scratch for one cell's text
    uint8_t command_pending;      // the grid queued a command that has not run yet
    uint8_t editing;              // the editor is shown over the current cell
    uint32_t colours[GRID_COLOURS];  // GRID_CLR_*
    char edit_text[GRID_EDIT_TEXT_BYTES];  // the editor's text
    char cell_ref[GRID_CELL_REF_BYTES];    // last "name[obs]" sent to the location box

    const grid_window_ops* win;   // the window's operations, or null
    void* window;                 // the window object, for those operations
};

// ---- state (grid_state.cpp) ----
// Sets up a record for the dataset in memory: rows shown N, no filter, no
// pending moves, value labels shown, cursor and origin at (1, 1), column
// widths computed; the column model must be in place.
void grid_init(grid_state* g, de_column_model* columns, int editable);
// The header background (0x00BBGGRR, the theme's colour for headers) and
// the grid and header lines drawn from it.
void grid_set_header_colour(grid_state* g, uint32_t bgr);
// The arguments of `edit` and `browse` after the command word: an optional
// varlist, if and in, and the option label (on unless nolabel). Returns the
// parser's code; in batch mode prints "request ignored because of batch
// mode" and returns 0 without parsing.
int grid_init_from_command(grid_state* g, const char* args);
// After the dataset was replaced: no filter, rows shown N, cursor, selection
// and origin at (1, 1), columns back to dataset order.
void grid_reset(grid_state* g);
// Brings the grid up to date after the dataset changed (GRID_CHG_* flags).
void grid_refresh(grid_state* g, int flags);
// After values changed in place (no observation or variable added, moved or
// dropped): an ordinary filter's row map is marked stale, the moves waiting
// for the command run and the in-cell editor takes the current cell's text;
// nothing is repainted here (the window repaints the changed cells).
void grid_refresh_cells(grid_state* g);

// Observation number of row r (the row map when a filter is on; rows below
// the last shown one address observations after N; 0 for r < 1).
int64_t grid_row_to_obs(const grid_state* g, int64_t row);
// Variable number (1-based) of column position p, or 0 for an empty column.
int grid_col_to_var(const grid_state* g, int col);
int grid_cols_shown(const grid_state* g);
// Characters of v printed with "%d".
int grid_digit_count(int64_t v);

// The current column's variable name and display format; empty for an empty
// column.
std::string grid_current_var_name(const grid_state* g);
std::string grid_current_var_format(const grid_state* g);

// Selections: whole variables (mode 2, or a block when allow_block) and
// whole observations (mode 3, or a block). False (0 counts) when the
// selection reaches beyond the shown variables or rows.
bool grid_selected_var_names(const grid_state* g, int allow_block, std::string* names, int* count);
bool grid_selected_obs_range(const grid_state* g, int allow_block, std::string* range, int64_t* count);
bool grid_selected_cell_rows(const grid_state* g, int64_t* first_obs, int64_t* last_obs, int64_t* count);

// Shown variables.
void grid_set_shown_vars(grid_state* g, const std::vector<std::string>& names);
void grid_hide_selected_vars(grid_state* g);
void grid_show_only_selected_vars(grid_state* g);
void grid_show_all(grid_state* g);
// Recomputes the variables-hidden flag from the column model.
void grid_update_vars_hidden(grid_state* g);

// Queues a command line echoed (as if typed) and marks a command pending.
void grid_send_command(grid_state* g, const char* line);

// ---- row map (row_map.cpp) ----
// Stores the filter texts (each "" or "if ..." / "in ...") and computes the
// row map; returns 0, or the parser's code when the filter does not parse
// (the map is then off and all observations are shown).
int grid_set_filter(grid_state* g, const std::string& if_text, const std::string& in_text);
// Removes the filter texts and the row map: every observation is shown.
void grid_clear_filter(grid_state* g);
// Recomputes the row map from the filter text (live filtering).
int grid_compute_row_map(grid_state* g);
// Observations first..first+count-1 were added by a paste: appended to an
// active row map. Returns 0 or 909 when memory is short.
int grid_row_map_append(grid_state* g, int64_t first, int64_t count);

// ---- layout (grid_layout.cpp) ----
// Row metrics, header width, column edges and visible columns from the
// client size, the font metrics and the origin.
void grid_layout(grid_state* g);
// The width in characters of each column (shown ones by column_width,
// empty ones GRID_EMPTY_COL_WIDTH).
void grid_compute_col_widths(grid_state* g);
// Width in characters of position p's column.
int grid_col_width(const grid_state* g, int col);
// Widest column the window allows, in characters (at least 8).
int grid_widest_column(const grid_state* g);
// Column width of variable v (1-based) for a window allowing widest chars.
int grid_column_width(int v, int widest);
// Left and right x of visible column i (1..visible_cols); left of column 1
// is the header column's right edge.
int grid_col_left(const grid_state* g, int i);
int grid_col_right(const grid_state* g, int i);
// Top y of visible row j (0 the header row).
int grid_row_top(const grid_state* g, int j);
// Cell (column, row) under window point x, y; false outside the cells.
// lenient: points outside the data area clamp to the nearest visible cell.
// Header row gives row 0, header column column 0.
bool grid_hit_test(const grid_state* g, int x, int y, int lenient, int* col, int64_t* row);
// The vertical thumb for the first visible row, and back.
int64_t grid_vthumb(const grid_state* g);
int64_t grid_row_from_thumb(const grid_state* g, int64_t pos);
// Refreshes the cell reference "name[obs]" and tells the window when it changed.
void grid_update_cell_ref(grid_state* g);

// ---- navigation (grid_nav.cpp) ----
// Bounds of the cursor (cells beyond the data are empty cells).
int grid_max_col(const grid_state* g);
int64_t grid_max_row(const grid_state* g);
// Moves the cursor by a GRID_MOVE_* code.
void grid_move_cell(grid_state* g, int code);
// Pushes the move when the preceding commit queued a command, else moves.
void grid_move_or_defer(grid_state* g, int code, int queued);
// Carries out the pending moves, the last pushed first.
void grid_run_pending_moves(grid_state* g);
void grid_scroll_to_current(grid_state* g);
bool grid_goto_var(grid_state* g, const char* name);
void grid_goto_obs(grid_state* g, int64_t obs);
void grid_select_all(grid_state* g);
// Keyboard: true when the key was handled. Keys without Shift first commit
// the in-cell editor's text (grid_commit_editing); a queued command defers
// the move.
bool grid_key(grid_state* g, int key, int shift, int ctrl);
// Commits the in-cell editor's text of the current cell while the editor
// is shown (cell editing, de_edit_grid.cpp): 1 when a command was queued.
int grid_commit_editing(grid_state* g);
// Clicks and drags (window coordinates): a left click; the drag target;
// the wheel (delta in 1/120 notches).
bool grid_click(grid_state* g, int x, int y, int shift);
bool grid_drag_to(grid_state* g, int x, int y);
void grid_wheel(grid_state* g, int delta);
// Scroll steps: rows (by n), columns (by n), pages; the cursor stays.
void grid_scroll_rows(grid_state* g, int64_t n);
void grid_scroll_cols(grid_state* g, int n);
// The selection collapses onto the current cell (mode 0).
void grid_clear_selection(grid_state* g);
// True when (col, row) lies in the selection.
bool grid_in_selection(const grid_state* g, int col, int64_t row);
