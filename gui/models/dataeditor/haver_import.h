// The Haver import dialog without its widgets: the databases of a folder, the
// series table they are loaded into with its filter, sort and check marks,
// the options, and OK, which queues `set haverdir` when the folder differs
// from the setting and the `import haver` line. The window shows this state
// and passes the user's actions in; messages go through the shell's boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/models/dataeditor/haver_options.h"
#include "gui/models/shell/pref_manager.h"

struct dataset;

enum { HVI_COLUMNS = 17 };  // columns of the series list; column c shows variable c + 1

// The series list's columns: caption, initial width, shown at first.
struct hvi_column {
    const char* caption;
    int width;
    bool shown;
};
extern const hvi_column hvi_columns[HVI_COLUMNS];
// The texts of the header menu's entries for columns 3 to 16 (index c - 3).
extern const char* const hvi_column_menu[HVI_COLUMNS - 3];

// One database of the folder.
struct hvi_database {
    std::string file;         // the file name as listed
    std::string name;         // the file name up to its last "."
    long long size = 0;       // bytes
    std::string size_text;    // as the Size column shows it
    std::string description;  // from the file named by DLXPAR, else empty
    bool checked = false;     // its check box
};

struct hvi_state {
    dataset* table = nullptr;       // the series table; null when it could not be made
    std::vector<int64_t> view;      // the table rows the series list shows, in table order
    std::string folder;             // the folder box
    std::vector<hvi_database> dbs;  // the database list, in name order
    std::string filter;             // the filter last applied
    bool shown[HVI_COLUMNS] = {};   // which columns are shown
    haver_option_values options;    // what the options dialog edits
    std::string options_text;       // built from them
    std::vector<int> remembered;    // report rows selected when the button went down on one of them
    bool load_enabled = false;      // the Load button
    bool apply_enabled = false;     // the Apply button
    bool series_enabled = true;     // the series list takes input
    std::string status;             // "Series information:" and what is going on
};

// Opening: the table made (its failure shown; the dialog then works without
// the series list), the library bound and the databases of c(haverdir)
// listed. false when the library is missing or incomplete: the messages
// were shown and the dialog closes as cancelled.
bool hvi_open(hvi_state* st);
// Frees the table.
void hvi_close(hvi_state* st);

// The Size column's text of a file of that many bytes.
std::string hvi_size_text(long long bytes);
// The description of database name in the DLXPAR file at path, or empty.
std::string hvi_dlxpar_description(const char* path, const std::string& name);
// Shows the folder and lists its .DAT files (the extension in any case).
void hvi_list_folder(hvi_state* st, const std::string& folder);
// Browse chose a folder: the table and the database list emptied, then the folder listed.
void hvi_choose_folder(hvi_state* st, const std::string& folder);
// The check box of database i was clicked (its new state given).
void hvi_check_database(hvi_state* st, size_t i, bool on);
// Load: reads the checked databases not yet in the table, removes the rows
// of those no longer checked and sorts the table by database.
void hvi_load(hvi_state* st);

// The filter box changed: Apply follows whether the text differs from the filter.
void hvi_filter_edited(hvi_state* st, const std::string& text);
// Apply: the text becomes the filter and the list is refreshed.
void hvi_apply(hvi_state* st, const std::string& text);
// Rebuilds the view over the shown columns with the current filter.
void hvi_refresh(hvi_state* st);
// The header menu chose column c (3..16): its shown flag flips, the view is rebuilt.
void hvi_toggle_column(hvi_state* st, int c);
// Sort order changed: the table sorted by column c's variable, the view rebuilt.
void hvi_sort(hvi_state* st, int c, bool ascending);

// Rows shown, and a cell of the series list (row 0-based).
int64_t hvi_rows(const hvi_state* st);
std::string hvi_cell(const hvi_state* st, int64_t row, int c);
bool hvi_checked(const hvi_state* st, int64_t row);
// The mouse button went down on row: when it is among the selected rows
// they are remembered, else none.
void hvi_button_down(hvi_state* st, int row, const std::vector<int>& selected);
// A click in column 0 of row: the remembered rows (when row is among them)
// or row alone take the opposite of row's check mark. True when the
// remembered rows were set (the selection is kept).
bool hvi_click_check(hvi_state* st, int row);
// Check All / Uncheck All: every shown row.
void hvi_check_all(hvi_state* st, bool on);

// After the options dialog: the options text rebuilt.
void hvi_options_done(hvi_state* st);
// The series part of the line (each group after a blank), or empty with
// *message set when it cannot be built.
std::string hvi_series_spec(hvi_state* st, std::string* message);
// OK: the questions about the data in memory, then the lines queued. true
// when the dialog closes.
bool hvi_ok(hvi_state* st);

// The dialog's preferences, section "ImportHaverDlg": "WinPlacement" and
// the two lists' column states.
class CImportHaverPrefManager : public CPrefManager {
public:
    CImportHaverPrefManager();
    // 670 by 450 pixels centred over the owner rectangle.
    void GetDefaultPlacement(gui_window_placement* out) override;
    void LoadPrefs() override {}
    void SavePrefs() override {}
    void ResetPrefs() override;
    // The rectangle the default is centred over (the main window's).
    void set_owner(const gui_rect& r) { owner_ = r; }
    // The stored placement, else the default, clamped to the screen.
    gui_window_placement LoadPlacement(const gui_rect& screen);
    void SavePlacement(const gui_window_placement& p);

private:
    gui_rect owner_{0, 0, 1024, 768};
};
CImportHaverPrefManager* gui_import_haver_pref_manager();
