// The dialog window layer: every window of a dialog box (the box, its tab
// control, pages, control windows, standard buttons, tooltips, the popup
// list) is a record of this layer, named by an 8-byte handle. A record keeps
// the window's kind, parent, child identifier, user-data word, named
// properties, text, state, geometry in device pixels, z-order and timers; a
// message sent to it calls its procedure. What a screen must do about a
// change goes through the back-end table (dlgw_hooks.h); without a back end
// the layer answers with state only (headless: 96 dpi, a 1280 x 1024 work
// area, no pixels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef uint64_t dlgw_handle;  // 0 is no window

// Window kinds (what a back end draws).
enum {
    DLGW_BOX = 1,      // a dialog box (resourceclass)
    DLGW_PAGE = 2,     // a page (dialogclass)
    DLGW_TAB = 3,      // the tab control
    DLGW_BUTTON = 4,   // a push button (standard buttons, control buttons)
    DLGW_CONTROL = 5,  // any other control window (check box, text, list ...)
    DLGW_EDIT = 6,     // an edit field
    DLGW_TOOLTIP = 7,  // a tooltip window
    DLGW_POPUP = 8,    // a popup frame (the variable-list popup)
    DLGW_LIST = 9,     // a list pane
    DLGW_COMPOSITE = 10, // a composite control window (variable list)
    DLGW_TREE = 11       // a tree of rows (the Expression builder's categories)
};

// Messages (the procedures' first argument after the handle).
enum {
    DLGW_M_CREATE = 1,     // a: the creation data
    DLGW_M_DESTROY = 2,    // the window is being destroyed (children already gone)
    DLGW_M_CLOSE = 3,      // close request; the default destroys the window
    DLGW_M_SYSCLOSE = 4,   // Close from the system menu or the title bar
    DLGW_M_SETFOCUS = 5,   // a: the window that lost the focus
    DLGW_M_KILLFOCUS = 6,  // a: the window that gets the focus
    DLGW_M_KEYDOWN = 7,    // a: virtual key, b: DLGW_MOD_* held
    DLGW_M_CHAR = 8,       // a: character, b: DLGW_MOD_* held
    DLGW_M_COMMAND = 9,    // a: id | notification << 16, b: the sending window
    DLGW_M_NOTIFY = 10,    // a: notification code, b: the sending window
    DLGW_M_LBUTTONDOWN = 11,  // a: x, b: y (client pixels)
    DLGW_M_LBUTTONUP = 12,    // a: x, b: y
    DLGW_M_MOUSEMOVE = 13,    // a: x, b: y
    DLGW_M_MOUSELEAVE = 14,
    DLGW_M_TIMER = 15,     // a: timer id
    DLGW_M_MOVE = 16,      // the window moved
    DLGW_M_SIZE = 17,      // the window changed size
    DLGW_M_SHOW = 18,      // a: 1 shown, 0 hidden
    DLGW_M_ENABLE = 19,    // a: 1 enabled, 0 disabled
    DLGW_M_SETTEXT = 20,   // the text changed; a: the text before (const char*)
    DLGW_M_NCLBUTTONDOWN = 21,  // a click on the frame
    DLGW_M_VSCROLL = 22,   // a: DLGW_SB_*, b: thumb position
    DLGW_M_CAPTURELOST = 23,  // a: the window that took the capture
    DLGW_M_MOUSEWHEEL = 24,   // a: wheel delta
    DLGW_M_SETCHECK = 25,     // a: the new check state (DLGW_CHECK_*); the default stores it
};

enum { DLGW_MOD_SHIFT = 1, DLGW_MOD_CTRL = 2 };
enum { DLGW_VK_TAB = 9, DLGW_VK_RETURN = 13, DLGW_VK_ESCAPE = 27, DLGW_VK_SPACE = 32,
       DLGW_VK_PRIOR = 33, DLGW_VK_NEXT = 34, DLGW_VK_END = 35, DLGW_VK_HOME = 36,
       DLGW_VK_UP = 38, DLGW_VK_DOWN = 40, DLGW_VK_BACK = 8 };
enum { DLGW_SB_LINEUP = 0, DLGW_SB_LINEDOWN = 1, DLGW_SB_PAGEUP = 2, DLGW_SB_PAGEDOWN = 3,
       DLGW_SB_THUMB = 5, DLGW_SB_TOP = 6, DLGW_SB_BOTTOM = 7 };
// Notification codes of a command (high word).
enum { DLGW_N_CLICKED = 0, DLGW_N_SELCHANGE = 1, DLGW_N_DBLCLK = 2, DLGW_N_EDITCHANGE = 5,
       DLGW_N_CHANGE = 0x300, DLGW_N_UPDATE = 0x400 };
// Notification of a tree window (DLGW_M_NOTIFY to its parent, b: the tree):
// its selected row changed.
enum { DLGW_N_TREE_SELCHANGED = 0x1002 };
// Standard child identifiers.
enum { DLGW_ID_TAB = 96, DLGW_ID_OK = 97, DLGW_ID_CANCEL = 98, DLGW_ID_SUBMIT = 99,
       DLGW_ID_FIRST_CONTROL = 100 };

// Style flags of a record.
enum {
    DLGW_S_CHILD = 1,        // a child window (geometry relative to its parent's client area)
    DLGW_S_CAPTION = 2,      // has a caption and a frame
    DLGW_S_MINIMIZED = 4,    // created minimized
    DLGW_S_TOPMOST = 8,      // stays above the other top-level windows
    DLGW_S_DEFPUSH = 16,     // the default push button
    DLGW_S_MINIMIZEBOX = 32, // has a minimize box
};

// What a change was, for the back end.
enum { DLGW_C_GEOMETRY = 1, DLGW_C_TEXT = 2, DLGW_C_VISIBLE = 4, DLGW_C_ENABLED = 8,
       DLGW_C_ZORDER = 16, DLGW_C_FOCUS = 32, DLGW_C_ITEMS = 64, DLGW_C_REDRAW = 128,
       DLGW_C_FLAGS = 256, DLGW_C_CHECK = 512, DLGW_C_SELECTION = 1024 };

// Kind-specific flags of a record (what a back end shows or lets the user do).
enum {
    DLGW_F_PASSWORD = 1,    // an edit field shows '*' for every character
    DLGW_F_NUMONLY = 2,     // an edit field takes only digits, '-', '.' and backspace
    DLGW_F_READONLY = 4,    // an edit field takes no typing
    DLGW_F_MULTILINE = 8,   // an edit field of several lines
    DLGW_F_MULTISEL = 16,   // a list whose every click toggles a row
    DLGW_F_DROPDOWN = 32,   // a combo box with an edit field and a list that opens
    DLGW_F_DROPLIST = 64,   // a combo box whose list opens, without an edit field
    DLGW_F_3STATE = 128,    // a check box with an indeterminate state
    DLGW_F_OWNERDRAW = 256, // a button the dialog paints (pane buttons)
};
// Check states of buttons.
enum { DLGW_CHECK_OFF = 0, DLGW_CHECK_ON = 1, DLGW_CHECK_MIXED = 2 };
// Item operations told to the back end.
enum { DLGW_I_ADD = 1, DLGW_I_DELETE = 2, DLGW_I_CLEAR = 3 };
// Answers of dlgw_item_add on failure.
enum { DLGW_ITEM_ERR = -1, DLGW_ITEM_ERRSPACE = -2 };

struct dlgw_rect {
    int x, y, w, h;  // device pixels: relative to the parent's client area for children, screen for others
};

// A window procedure: the answer of the message.
typedef intptr_t (*dlgw_proc)(dlgw_handle h, int msg, intptr_t a, intptr_t b);

// One item of a tab control: its text and its data (the page window).
struct dlgw_tab_item {
    std::string text;   // tab text
    dlgw_handle data;   // the page it shows
};

// One record; read-only for callers (they change it through the functions below).
struct dlgw_window {
    dlgw_handle handle;     // its own handle
    int kind;               // DLGW_* kind
    int style;              // DLGW_S_* flags
    dlgw_handle parent;     // parent (child windows) or owner (others); 0 for none
    int id;                 // child identifier
    void* user;             // the user-data word
    dlgw_proc proc;         // the procedure messages go to
    std::string cls;        // the window class name ("resourceclass", "Edit" ...)
    std::string text;       // window text
    uint8_t enabled;        // accepts input
    uint8_t visible;        // shown
    uint8_t destroying;     // destruction under way
    dlgw_rect rect;         // geometry in device pixels
    int sel_start, sel_end; // the selection of an edit field
    std::vector<dlgw_handle> children;  // child windows, topmost first
    std::vector<std::pair<std::string, int64_t>> props;  // named properties
    std::vector<dlgw_tab_item> tabs;    // tab control items
    int cursel;             // tab control, list and combo box selection, -1 for none
    std::vector<std::string> items;     // list and combo box rows
    std::vector<uint8_t> item_sel;      // rows selected in a multi-selection list
    std::vector<int> item_parent;       // tree rows: the parent row, -1 at the root
    std::vector<int64_t> item_data;     // tree rows: the data word given at insertion
    int flags;              // DLGW_F_* flags
    int check;              // DLGW_CHECK_* state of a check box or radio button
    int text_limit;         // most characters typed into an edit field, 0 for no limit
    struct timer { int id; int interval; int64_t due; };
    std::vector<timer> timers;          // running timers
};

// ---- records ----
// Makes a window and sends it DLGW_M_CREATE with data; 0 when the procedure
// refused (it answered -1), then the record is gone again. A child window
// needs an existing parent; any other window names its owner (or 0).
dlgw_handle dlgw_create(int kind, const char* cls, const char* text, int style, dlgw_rect rect,
                        dlgw_handle parent, int id, dlgw_proc proc, void* data);
// Destroys a window: it gets DLGW_M_DESTROY, then its children and the
// windows it owns are destroyed and its record goes. Nothing for a window
// that does not exist or is already being destroyed.
void dlgw_destroy(dlgw_handle h);
// The record, or null when there is no such window.
dlgw_window* dlgw_get(dlgw_handle h);
bool dlgw_exists(dlgw_handle h);
// Windows that exist (all kinds).
int dlgw_count();
// Destroys every window and returns the layer to its start (kernel reset, tests).
void dlgw_reset();
// Forgets every window without a message to any procedure: the objects their
// user-data words hold are about to be freed (the class system is cleared).
void dlgw_forget_all();

// ---- messages ----
// Calls the window's procedure; 0 when it does not exist.
intptr_t dlgw_send(dlgw_handle h, int msg, intptr_t a = 0, intptr_t b = 0);
// Queues a message; dlgw_pump delivers the queued messages in order.
void dlgw_post(dlgw_handle h, int msg, intptr_t a = 0, intptr_t b = 0);
void dlgw_pump();
// The answer of a window without a procedure of its own: CLOSE destroys.
intptr_t dlgw_default_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// Replaces the procedure (subclassing): the one replaced.
dlgw_proc dlgw_subclass(dlgw_handle h, dlgw_proc proc);

// ---- state ----
void dlgw_set_user(dlgw_handle h, void* user);
void* dlgw_user(dlgw_handle h);
dlgw_handle dlgw_parent(dlgw_handle h);
int dlgw_id(dlgw_handle h);
// The first child with that identifier, or 0.
dlgw_handle dlgw_child_by_id(dlgw_handle parent, int id);
void dlgw_set_prop(dlgw_handle h, const char* name, int64_t value);
// The property's value (0 when absent); *found tells whether it exists.
int64_t dlgw_prop(dlgw_handle h, const char* name, bool* found = nullptr);
void dlgw_remove_props(dlgw_handle h);
// Sets the text (cut at text_max characters when it is positive); the
// procedure is sent DLGW_M_SETTEXT.
void dlgw_set_text(dlgw_handle h, const char* text, int text_max = 0);
const char* dlgw_text(dlgw_handle h);
void dlgw_enable(dlgw_handle h, bool on);
bool dlgw_is_enabled(dlgw_handle h);
void dlgw_show(dlgw_handle h, bool on);
// Visible with all its ancestors.
bool dlgw_is_visible(dlgw_handle h);
void dlgw_set_selection(dlgw_handle h, int start, int end);

// ---- geometry ----
void dlgw_move(dlgw_handle h, dlgw_rect r);
dlgw_rect dlgw_rect_of(dlgw_handle h);
// The client rectangle (origin 0, 0): the window less its frame and caption.
dlgw_rect dlgw_client_rect(dlgw_handle h);
// The window's rectangle in screen pixels.
dlgw_rect dlgw_screen_rect(dlgw_handle h);
// The frame metrics: the border and the caption height.
int dlgw_border();
int dlgw_caption();

// ---- focus, activation, z-order ----
// Moves the focus: the old window gets KILLFOCUS, the new one SETFOCUS; 0 takes it away.
void dlgw_set_focus(dlgw_handle h);
dlgw_handle dlgw_focus();
// Brings the window to the top of its siblings (a top-level window to the top
// of the others).
void dlgw_bring_to_top(dlgw_handle h);
// The top-level windows, topmost first.
const std::vector<dlgw_handle>& dlgw_zorder();
// The topmost ordinary top-level window (topmost popups such as tooltips
// left out), 0 for none.
dlgw_handle dlgw_top_window();
// The top-level window that holds h (h itself for one).
dlgw_handle dlgw_top_level(dlgw_handle h);
// The main window (from the back end), 0 without one.
dlgw_handle dlgw_main_window();
// The window that was active before: the top-level window below h.
dlgw_handle dlgw_window_below(dlgw_handle h);
// The mouse capture.
void dlgw_set_capture(dlgw_handle h);
void dlgw_release_capture();
dlgw_handle dlgw_capture();

// ---- timers ----
// Starts (or restarts) timer id of the window every interval milliseconds.
void dlgw_set_timer(dlgw_handle h, int id, int interval);
void dlgw_kill_timer(dlgw_handle h, int id);
bool dlgw_has_timer(dlgw_handle h, int id);
// Advances the layer's clock by ms, delivering DLGW_M_TIMER to every timer due
// (the front end's pump calls it; headless, tests do).
void dlgw_advance_clock(int ms);

// ---- tab control items ----
void dlgw_tab_insert(dlgw_handle tab, const char* text, dlgw_handle data);
void dlgw_tab_select(dlgw_handle tab, int index);

// ---- kind-specific state ----
void dlgw_set_flags(dlgw_handle h, int flags);
int dlgw_flags(dlgw_handle h);
// The most characters typing may leave in an edit field (0: no limit); a
// program's text is not cut by it.
void dlgw_set_text_limit(dlgw_handle h, int limit);
int dlgw_text_limit(dlgw_handle h);
// Sends DLGW_M_SETCHECK with the state; the default procedure stores it.
void dlgw_set_check(dlgw_handle h, int state);
int dlgw_check(dlgw_handle h);

// ---- items of list and combo boxes ----
// Adds a row at the end: its index, or DLGW_ITEM_ERR / DLGW_ITEM_ERRSPACE.
int dlgw_item_add(dlgw_handle h, const char* text);
// Deletes row index: false when there is none. A selection after it moves up.
bool dlgw_item_delete(dlgw_handle h, int index);
void dlgw_item_clear(dlgw_handle h);
int dlgw_item_count(dlgw_handle h);
// The text of row index ("" when there is none).
const char* dlgw_item_text(dlgw_handle h, int index);
// The first row after start (-1: from the top), wrapping around, whose text
// begins with text (exact: equals it), letter case ignored; -1 for none.
int dlgw_item_find(dlgw_handle h, int start, const char* text, bool exact);
// Makes index the current selection (-1: none); in a multi-selection list it
// also selects that row alone. False for a row that does not exist.
bool dlgw_item_select(dlgw_handle h, int index);
int dlgw_item_cursel(dlgw_handle h);
// The selection of one row of a multi-selection list.
bool dlgw_item_set_selected(dlgw_handle h, int index, bool on);
bool dlgw_item_is_selected(dlgw_handle h, int index);
// The selected rows in order (a single-selection list: its current row).
std::vector<int> dlgw_item_selection(dlgw_handle h);
// The text of a combo box: its edit field's (the window in its "edit"
// property), else the selected row's.
std::string dlgw_combo_text(dlgw_handle h);
// Opens or closes the list of a drop-down combo box (the back end, or a test,
// as the user's drop button does); Enter and Escape close an open list.
void dlgw_combo_drop(dlgw_handle h, bool open);
bool dlgw_combo_dropped(dlgw_handle h);
// Sets the text of a combo box's edit field, as a program does: no edit change
// reaches the parent (the field's procedure still sees DLGW_M_SETTEXT).
void dlgw_combo_set_text(dlgw_handle h, const char* text);

// ---- rows of tree windows ----
// A tree's rows are its items (text in items, selection in cursel), each with
// a parent row (-1: at the root) and a data word; dlgw_item_clear empties it.
// Adds a row under parent (-1: at the root) after its other children: its
// index, or DLGW_ITEM_ERR for a parent that does not exist. The back end is
// told DLGW_I_ADD.
int dlgw_tree_insert(dlgw_handle h, int parent, const char* text, int64_t data);
int dlgw_tree_parent(dlgw_handle h, int index);   // -1 at the root or for no such row
int64_t dlgw_tree_data(dlgw_handle h, int index); // 0 for no such row
// Selects row index (-1: none), as a click or a program does: the back end is
// told DLGW_C_SELECTION and, when the selection changed, the parent gets
// DLGW_M_NOTIFY with DLGW_N_TREE_SELCHANGED. False for a row that does not exist.
bool dlgw_tree_select(dlgw_handle h, int index);

// ---- screen ----
// The screen's pixels per inch, horizontally and vertically.
int dlgw_dpi_x();
int dlgw_dpi_y();
// The work area of the monitor nearest a rectangle (screen pixels).
dlgw_rect dlgw_work_area(dlgw_rect near_rect);
// Sets the headless screen (tests): its dpi and its work area.
void dlgw_headless_screen(int dpi_x, int dpi_y, dlgw_rect work);
// The extent of a text in the default GUI font of the window (headless: a fixed
// character cell scaled by the dpi).
void dlgw_text_extent(dlgw_handle h, const char* text, int* w, int* hgt);
// The default GUI font's row height (text height plus external leading).
int dlgw_font_height();
// True while the screen draws with visual styles (headless: never).
bool dlgw_visual_styles();
void dlgw_beep();
// Beeps since the last reset (tests).
int dlgw_beep_count();

// The modifier keys held (DLGW_MOD_*) while a key message is handled.
int dlgw_key_mods();

// ---- the platform's plain controls ----
// An edit field: typed characters replace the selection; every change of its
// text (typed or set) notifies the parent with DLGW_N_CHANGE.
intptr_t dlgw_edit_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// A button or any other clickable control: a click notifies the parent with
// DLGW_N_CLICKED; a click also takes the focus, and the space bar clicks.
intptr_t dlgw_button_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// A list box: clicks choose rows (see dlgw_list_click); a click takes the focus.
intptr_t dlgw_list_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);
// A combo box: a change typed into its edit field reaches the parent as
// DLGW_N_EDITCHANGE; a text set into the field while a row is chosen does not.
intptr_t dlgw_combo_proc(dlgw_handle h, int msg, intptr_t a, intptr_t b);

// ---- synthetic input (the headless front end and tests) ----
// A key typed while the window has the focus: KEYDOWN, then, unless that was
// taken, CHAR for Enter, Escape and printable keys (ch: the character, 0 for none).
void dlgw_type_key(dlgw_handle h, int vk, int mods, int ch = 0);
// A click at client x, y: button down, then up.
void dlgw_click(dlgw_handle h, int x = 1, int y = 1);
// A click on row index of a list box: a single-selection list selects it, a
// multi-selection list toggles it; the parent is told DLGW_N_SELCHANGE.
void dlgw_list_click(dlgw_handle h, int index);
// The second click of a double click on a list box (the first click made the
// selection): the parent is told DLGW_N_DBLCLK.
void dlgw_list_dblclick(dlgw_handle h);
// Row index chosen from a combo box's list: the selection changes, the parent
// is told DLGW_N_SELCHANGE, then the edit field (if any) shows the row's text.
void dlgw_combo_pick(dlgw_handle h, int index);
