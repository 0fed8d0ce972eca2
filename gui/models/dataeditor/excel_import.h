// The "Import Excel" dialog's model: the workbook it keeps open, the table
// of the workbook's listed worksheets, the reading of the range box, the
// preview (at most 50 rows of the range in a private dataset that is never
// the current one, shown 250 columns at a time, rebuilt only when its
// parameters change), the texts of the preview grid's cells, and the one
// `import excel` line that OK queues. Workbooks are read through the
// spreadsheet kit and previewed through the Excel layer (foreign/excel/).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/models/dataeditor/cell_range.h"

struct dataset;
struct ss_book;

enum {
    XLIMP_SHEETS_MAX = 500,         // worksheets listed at most
    XLIMP_PATH_MAX = 498,           // characters of the file box read
    XLIMP_SHEET_NAME_MAX = 65,      // characters of a sheet name kept in the table
    XLIMP_LIST_NAME_MAX = 31,       // characters of a sheet name shown in the list
    XLIMP_RANGE_MAX = 503,          // characters of the range box read
    XLIMP_ERROR_MAX = 1024,         // characters of the kit's error text kept
    XLIMP_COLUMN_SET = 250,         // preview columns shown at a time
    XLIMP_PREVIEW_VARS_MAX = 32767, // variables the preview dataset may hold
    XLIMP_PREVIEW_SEGMENT = 1 << 20,  // the preview dataset's segment size
    XLIMP_LARGE_FILE_MB = 40,       // the .xlsx size limit in the too-large message
    XLIMP_DELAY_CHANGE_MS = 100,    // timer 1 after a change of range or options
    XLIMP_DELAY_SHEET_MS = 250      // timer 1 after a change of worksheet
};

// The messages and texts of the dialog.
extern const char kXlimpNoPreviewText[];     // "Unable to allocate memory for preview."
extern const char kXlimpNoPreviewCaption[];  // "Unable to allocate memory"
extern const char kXlimpCaseNames[3][9];     // "preserve", "lower", "upper"

// One listed worksheet.
struct xlimp_sheet {
    std::string name;  // the sheet's name (at most 65 characters)
    int index;         // its index in the book (the list item's data)
    int first_col;     // used area, 0-based and inclusive
    int first_row;
    int last_col;
    int last_row;
};

// A range of cells, 1-based as the range box gives it.
struct xlimp_range {
    int ul_row, ul_col;  // upper-left cell
    int lr_row, lr_col;  // lower-right cell
};

// The parameters of the preview last built.
struct xlimp_cache {
    bool valid;               // false: nothing cached
    bool first_row;           // first-row box checked
    bool all_strings;         // all-strings box checked
    int start_col, end_col;   // clamped range, 0-based
    int start_row, end_row;
    const ss_book* book;      // book and sheet index previewed
    int sheet;
};

// Everything one opening of the dialog keeps.
struct xlimp_state {
    ss_book* book = nullptr;          // the open workbook, or none
    std::string book_path;            // the path it was loaded from
    std::vector<xlimp_sheet> sheets;  // listed worksheets, in list order
    bool out_of_memory = false;       // flags and text of the last load
    bool too_large = false;
    bool loaded_xlsx = false;
    std::string error;
    int col_offset = 0;               // preview columns skipped, a multiple of 250
    dataset* preview = nullptr;       // the preview dataset; null: no preview
    xlimp_cache cache{};              // the preview last built
    // Told "Preview: (Loading Spreadsheet...)" and "Preview: (Loading
    // Preview...)" before the slow steps (may be empty).
    std::function<void(const char*)> status;
};

// Creates the preview dataset (not current, 32,767 variables at most, 1 MiB
// segments, its own messages off): 0, or 1 when it cannot be made (the caller
// shows kXlimpNoPreviewText; the dialog then works without a preview).
int xlimp_init(xlimp_state* st);
// Frees the preview dataset and releases the book.
void xlimp_free(xlimp_state* st);

// LoadBook: the open book when the path is the remembered one; otherwise the
// path loaded as .xls, then as .xlsx (refused above 40 MiB unless
// excelxlsxlargefile is on); null on failure with the flags and the text set.
ss_book* xlimp_load_book(xlimp_state* st, const std::string& path);

// What a change of the file box did.
enum {
    XLIMP_FILE_LISTED = 0,  // the book loaded: *items and *range filled (maybe empty)
    XLIMP_FILE_SILENT = 1,  // no file to read (or an empty box): nothing more
    XLIMP_FILE_FAILED = 2   // the load failed: show *message, empty the file box
};
// The file box changed to text: empties the table, loads the book, lists its
// sheets (at most 500 that have rows) as "name A1:C10" into *items, and gives
// the first sheet's whole used area as *range.
int xlimp_file_changed(xlimp_state* st, const std::string& text, std::vector<std::string>* items,
                       std::string* range, std::string* message);

// The whole used area of a listed sheet as the range box shows it ("A1:C10").
std::string xlimp_whole_range(const xlimp_sheet& sh);
// The range box read: split at the first ":", each part a cell label; a
// malformed upper-left part stands for the sheet's first row and column, a
// malformed lower-right part for its last ones. Not clamped.
xlimp_range xlimp_read_range(const std::string& text, const xlimp_sheet& sh);
// The used area of a listed sheet, 1-based, for the cell-range dialog.
xlrange_bounds xlimp_sheet_bounds(const xlimp_sheet& sh);

// The dialog's inputs that the preview and OK read.
struct xlimp_inputs {
    std::string path;           // the file box
    int sheet = -1;             // the list's selected entry (index into sheets), -1 none
    std::string range;          // the range box
    bool first_row_enabled = false;  // the first-row box's states
    bool first_row_checked = false;
    bool all_strings_checked = false;  // the all-strings box's state (always enabled)
    int case_index = 0;         // the Variable case list's selection
};

// What UpdatePreview did.
enum {
    XLIMP_PREVIEW_SAME = 0,     // the cached preview already shows these parameters
    XLIMP_PREVIEW_BUILT = 1,    // rebuilt: refill the grid
    XLIMP_PREVIEW_EMPTY = 2,    // no book or sheet: the preview emptied, the cache cleared
    XLIMP_PREVIEW_FAILED = 3,   // the range could not be read into the preview
    XLIMP_PREVIEW_NONE = 4      // the dialog has no preview dataset
};
struct xlimp_preview_result {
    int kind = XLIMP_PREVIEW_SAME;  // XLIMP_PREVIEW_*
    std::string label;              // the preview label's new text (empty: unchanged)
    int first_row_enabled = -1;     // the first-row box's new state (-1: unchanged)
    bool range_button = false;      // "..." may be enabled
};
// UpdatePreview when timer 1 fires: rebuilds the preview when the book,
// the sheet, the clamped range or the two check states changed (the column
// offset back to 0 with it).
xlimp_preview_result xlimp_update_preview(xlimp_state* st, const xlimp_inputs& in);

// The column-set controls for the preview as it is.
struct xlimp_column_set {
    bool visible;      // more than 250 data columns
    bool prev_enabled; // "Show previous column set"
    bool next_enabled; // "Show next column set"
    std::string label; // "Showing columns %d-%d of %d"
};
xlimp_column_set xlimp_column_set_state(const xlimp_state* st);
// The column-set buttons: true when the offset moved.
bool xlimp_next_set(xlimp_state* st);
bool xlimp_prev_set(xlimp_state* st);

// The preview grid: rows (the preview's observations), data columns of the
// current set (report columns 1 to this count; column 0 is the row number),
// their headers, whether a column is numeric (right-aligned), and the text
// of a cell (row 0-based, column 0 the row number).
int64_t xlimp_grid_rows(const xlimp_state* st);
int xlimp_grid_columns(const xlimp_state* st);
std::string xlimp_grid_header(const xlimp_state* st, int column);
bool xlimp_grid_numeric(const xlimp_state* st, int column);
std::string xlimp_grid_cell(const xlimp_state* st, int64_t row, int column);

// The "..." button: the cell-range dialog's four texts from the range box
// (read as xlimp_read_range does) and the selected sheet's bounds; false
// without a selected sheet.
bool xlimp_range_dialog_texts(const xlimp_state* st, const xlimp_inputs& in, xlrange_texts* texts,
                              xlrange_bounds* bounds);

// The selection of the Variable case list when the dialog opens (the
// importcase setting; cmddefault selects "preserve").
int xlimp_initial_case();
// The case option for the selected entry under the importcase setting:
// empty, " case(preserve)", " case(lower)" or " case(upper)".
std::string xlimp_case_option(int case_index, int setting);

// What OK did.
enum {
    XLIMP_OK_QUEUE = 0,    // *cmd holds the line to queue; close the dialog
    XLIMP_OK_MESSAGE = 1,  // show *message; the dialog stays open
    XLIMP_OK_DECLINED = 2  // the user kept the data in memory; the dialog stays open
};
// OK: checks the file, the book and the sheet, builds `import excel "file",
// sheet("S") cellrange(A1:C10) firstrow case(lower) allstring clear` (the
// range only when it differs from the sheet's used area; clear after asking
// when the data in memory would be replaced, through the front end's
// questions). File and sheet names go in quoted so that macro expansion
// keeps them; a name holding the characters "' is refused.
int xlimp_ok(xlimp_state* st, const xlimp_inputs& in, std::string* cmd, std::string* message);
