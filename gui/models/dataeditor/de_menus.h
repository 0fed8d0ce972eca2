// The Data Editor's menus as item lists: the grid's two context menus (the
// grid's menu with its "Value Labels" submenus, which assign a value from
// the current variable's value label or attach a value label to it, and the
// in-cell editor's menu) and the frame's menu bar with the enable, check
// and text rules of its commands. The window turns the items into its
// toolkit's menu and hands the chosen identifier back (grid_menu_choose,
// de_edit_grid.cpp).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/models/dataeditor/de_commands.h"

struct grid_state;

// Command identifiers of the menus.
enum {
    DE_ID_SELECT_ALL = 102, DE_ID_CLEAR = 103, DE_ID_COPY = 147, DE_ID_PASTE = 148, DE_ID_CUT = 183,
    DE_ID_SHOW_ALL = 33171, DE_ID_GENERATE = 33175, DE_ID_REPLACE = 33176, DE_ID_SORT = 33177,
    DE_ID_HIDE_LABELS = 33178, DE_ID_MANAGE_LABELS = 33179, DE_ID_HIDE_SELECTED = 33192,
    DE_ID_SHOW_ONLY_SELECTED = 33193, DE_ID_KEEP = 33217, DE_ID_DROP = 33218,
    DE_ID_PASTE_SPECIAL = 57639, DE_ID_FONT = 61952, DE_ID_PREFERENCES = 63488,
    // The menu bar's own commands.
    DE_ID_RECENT = 8100, DE_ID_NEW = 33173, DE_ID_VARMANAGE = 33187, DE_ID_CHANGE_MODE = 33202,
    DE_ID_BAR_SELECT_ALL = 33213, DE_ID_EXIT = 33214, DE_ID_FILTER = 33215, DE_ID_BAR_PREFERENCES = 32839,
    DE_ID_OPEN = 57601, DE_ID_SAVE = 57603, DE_ID_SAVE_AS = 57604, DE_ID_BAR_COPY = 57634,
    DE_ID_BAR_PASTE = 57637, DE_ID_VIEW_SNAPSHOTS = 60040, DE_ID_VIEW_VARIABLES = 60041,
    DE_ID_VIEW_PROPERTIES = 60042,
    // The "Standard" toolbar's mode buttons.
    DE_ID_BROWSE_MODE = 33203, DE_ID_EDIT_MODE = 33204,
    DE_ID_ASSIGN_FIRST = 9000, DE_ID_ASSIGN_LAST = 9099,  // value-label entries
    DE_ID_ATTACH_NONE = 9101, DE_ID_ATTACH_LAST = 9201,   // "<None>", then label names
    DE_MENU_LABELS_MAX = 100                              // entries a submenu lists
};

struct de_menu_item {
    int id;                         // command identifier; 0 for a separator; a submenu's popup id or 0
    std::string text;               // "&" marks the access key, "\t" starts the shortcut
    bool enabled;                   // may be chosen
    bool checked;                   // shows a check mark
    bool submenu;                   // the item opens sub
    std::vector<de_menu_item> sub;  // a submenu's items
};

// What the grid's menu depends on.
struct de_menu_context {
    de_selection sel;       // the grid's selection and mode (the Data Editor's enable tests)
    bool clipboard_text;    // the clipboard holds text
    bool one_column;        // the selection is empty or lies in one column
    int var;                // the current column's variable (1-based), 0 for an empty column
    int64_t obs;            // the current row's observation
    bool labels_hidden;     // value labels are hidden
    bool filter_or_hidden;  // a filter is active or variables are hidden
    bool editor_focus;      // the in-cell editor has the focus
};

// The grid's context menu; the value-label entries are read from the
// dataset store.
std::vector<de_menu_item> de_grid_menu(const de_menu_context& c);
// The in-cell editor's menu: Cut, Copy and Clear need a selection in the
// editor, Paste edit mode and something to paste.
std::vector<de_menu_item> de_edit_box_menu(bool has_selection, bool can_paste);

// The frame's menu bar beside its "&Data" menu, which is the main window's:
// "&File", "&Edit", "&View" and "&Tools" with their items, separators and
// submenus ("Recent Datasets" carries DE_ID_RECENT and is filled by the
// window), each item enabled, checked and named as the context gives.
enum { DE_BAR_FILE = 0, DE_BAR_EDIT = 1, DE_BAR_VIEW = 2, DE_BAR_TOOLS = 3, DE_BAR_MENUS = 4 };
const char* de_menubar_title(int menu);
std::vector<de_menu_item> de_menubar_menu(int menu, const de_menu_context& c);
// Whether a menu bar command may run now, by the rule of its item (false
// for an identifier the menu bar does not hold), so that a shortcut obeys
// the rule as the menu does.
bool de_menubar_enabled(int id, const de_menu_context& c);

// The value an "Assign Value from Value Label" item stands for: the text
// between its last "(" and its last ")".
std::string de_menu_assign_value(const std::string& item_text);
// The line "label values VAR NAME" of an attach item (an empty name for
// "<None>", which detaches the label).
std::string de_attach_label_line(const char* var, const char* label);

// The grid's menu context.
de_menu_context de_menu_context_of(const grid_state* g, bool clipboard_text);
// Carries out a menu choice that the grid handles itself (assign, attach,
// hiding value labels); false for any other identifier, which the window
// routes as a command. item_text is the chosen item's text.
bool grid_menu_choose(grid_state* g, int id, const std::string& item_text);
