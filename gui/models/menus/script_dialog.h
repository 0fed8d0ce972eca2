// Scripted dialogs: the control table that `window control` fills, the
// dialog window that `window dialog` shows until it closes, the binding of
// every control to its macro, and the file dialogs of `window fopen` and
// `window fsave`. The table and the rules live here; the view draws the
// window and reports the user's actions back through the sdlg_* routines.
#pragma once

#include <string>
#include <vector>

enum {
    SDLG_MAX_CONTROLS = 300,
    SDLG_TEXT_MAX = 39,       // labels and macro names kept
    SDLG_TITLE_MAX = 244,     // dialog titles kept
    SDLG_VALUE_MAX = 5400,    // macro text a control reads
    SDLG_EDIT_MAX = 5399,     // edit text stored in a macro
    SDLG_CLOSE_LOW = 3000,    // a button action's code in 3000-3099 closes the window
    SDLG_CLOSE_HIGH = 3099,
    SDLG_CANCELLED = 601      // a file dialog left with Cancel
};

// Control kinds, as their record stores them.
enum {
    SDLG_CHECK = 1, SDLG_STATIC = 2, SDLG_BUTTON = 3, SDLG_EDIT = 4, SDLG_SCOMBO = 5,
    SDLG_SSIMPLE = 6, SDLG_MSIMPLE = 7, SDLG_MCOMBO = 8, SDLG_RADBEGIN = 9, SDLG_RADIO = 10,
    SDLG_RADEND = 11, SDLG_PASSWORD = 12
};
// Extra style bits.
enum { SDLG_X_DEFAULT = 1, SDLG_X_LEFTTEXT = 0x20, SDLG_X_GROUP = 0x20000 };
// Static styles (the extra field of a static).
enum { SDLG_ST_LEFT = 0, SDLG_ST_CENTER = 1, SDLG_ST_RIGHT = 2, SDLG_ST_BLACKFRAME = 7,
       SDLG_ST_GRAYFRAME = 8, SDLG_ST_WHITEFRAME = 9, SDLG_ST_FILL = 0x101 };

struct sdlg_control {
    int extra;          // style bits, static style, edit length limit or combo separator
    int kind;           // SDLG_* kind
    int x, y, w, h;     // position and size in dialog layout units
    std::string macro;  // the value macro's name
    std::string text;   // label, or the name of a combo box's list macro
};

// What the table asks of the windows. Null entries: there are none.
struct sdlg_view {
    // Shows the dialog window (position in pixels, size in layout units) and
    // returns when it has closed (the view calls sdlg_closed first).
    void (*run)(const char* title, int x, int y, int w, int h);
    void (*update)();       // every control again from its macro
    void (*close)();        // closes the window (a button's code 3000-3099)
    void (*forward)();      // brings the window up and focuses its current control
    // The main window's client width and height in pixels, and the dialog
    // base units (horizontal, vertical).
    void (*main_size)(int* w, int* h);
    void (*base_units)(int* bx, int* by);
    // A file dialog: true with the chosen path in *path (and the directory it
    // ended in in *dir), false for Cancel. filters are description, pattern pairs.
    bool (*file_dialog)(int save, const char* title, const std::vector<std::string>& filters,
                        const char* ext, const char* initial, std::string* dir,
                        std::string* path);
};
extern sdlg_view g_sdlg_view;

// `window control` (and `wdctl`), `window dialog` (and `wdlg`, `wdupdate` as
// "update"), `window fopen`/`fsave`: the text after the subcommand word.
int sdlg_control_cmd(const char* args);
int sdlg_dialog_cmd(const char* args);
int sdlg_file_cmd(int save, const char* args);

// The table and its state.
int sdlg_count();
const sdlg_control* sdlg_at(int i);
int sdlg_default_button();  // index, or -1
int sdlg_help_button();
int sdlg_escape_button();
bool sdlg_is_up();
// Forgets the table, the buttons and the remembered position (tests).
void sdlg_reset();

// The binding of controls to macros.
bool sdlg_check_state(int i);       // a check box: checked?
void sdlg_check_click(int i);       // toggles its macro between "1" and "0"
// A radio group from radbegin index first: the selected button (1-based),
// the macro rewritten with the clamped number.
int sdlg_radio_init(int first);
void sdlg_radio_click(int i);       // sets the group's macro to i's place in it
std::string sdlg_value(int i);      // the value macro's text (at most 5,400 characters)
std::vector<std::string> sdlg_combo_items(int i);
// A combo box's text was set: chosen 1 when an item was picked from the list
// (an mcombo or msimple box then appends it). Returns the text it now shows.
std::string sdlg_combo_set(int i, const std::string& text, int chosen);
void sdlg_edit_changed(int i, const std::string& text);
// A button was pressed: runs its action and returns its code (the view
// refreshes the controls; 3000-3099 closes the window).
int sdlg_button(int i);
// The window has closed at (x, y) in the main window's client coordinates.
void sdlg_closed(int x, int y);
