// The customise sheet of a frame's command bars without a toolkit: the
// categories of commands it offers (one per top-level menu, then "All
// Commands", "Built-in Menus" and "New Menu"), the buttons of each bar as
// the user arranged them, the sheet's options, and how all of it is kept in
// the frame's preference section and read back.
#pragma once

#include <set>
#include <string>
#include <vector>

// The texts of the sheet's extra categories.
extern const char kCustAllCommands[];   // "All Commands"
extern const char kCustBuiltinMenus[];  // "Built-in Menus"
extern const char kCustNewMenu[];       // "New Menu"

// One item of a frame's menus as the sheet reads them.
struct cust_menu_item {
    int id;                              // command id; 0 for a submenu or a separator
    std::string caption;                 // as the menu shows it ("&Open...\tCtrl+O")
    std::vector<cust_menu_item> items;   // a submenu's items (empty for a command)
};

// What a bar button or an offered entry is.
enum cust_kind {
    CUST_COMMAND = 0,    // a command (its id)
    CUST_SEPARATOR = 1,  // a separator line between buttons
    CUST_MENU = 2,       // one of the frame's top-level menus as a drop-down button
    CUST_NEW_MENU = 3,   // a drop-down button the user made and filled
};

// One entry of a category, and one button of a bar.
struct cust_item {
    int kind;               // a cust_kind
    int id;                 // the command id (CUST_COMMAND), else 0
    std::string caption;    // the command's plain caption, the menu's title or the new menu's name
    std::vector<int> items; // the commands of a new menu, in order
};

// One category of the Commands page: its name and what it offers.
struct cust_category {
    std::string name;              // the menu's plain title, or one of the kCust* texts
    std::vector<cust_item> items;  // the entries, in the order shown
};

// The categories a frame offers: one per top-level menu with commands (its
// commands in menu order, submenus' commands included, each once), "All
// Commands" (every command of the menus and of the extra list, each id
// once, sorted by caption), "Built-in Menus" (every top-level menu as a
// CUST_MENU entry) and "New Menu" (one empty CUST_NEW_MENU entry). The extra
// list holds the bars' buttons that no menu offers. A frame whose sheet
// offers no built-in menus (the main window's) passes with_menus false.
std::vector<cust_category> cust_categories(const std::vector<cust_menu_item>& menus,
                                           const std::vector<cust_item>& extra, bool with_menus = true);

// A caption as the sheet shows it: "&" removed ("&&" kept as one "&"),
// and the text from a tab on (the shortcut) dropped ("&File" gives "File").
std::string cust_plain_caption(const std::string& caption);

// The ids a kept layout may name: the commands of the menus and of the
// extra list; and the menus' plain titles.
struct cust_known {
    std::set<int> ids;              // command ids
    std::set<std::string> menus;    // top-level menu titles
};
cust_known cust_known_of(const std::vector<cust_menu_item>& menus, const std::vector<cust_item>& extra);

// A bar's buttons as text: "160,46,0,m:File,n:New%20Menu:160 46" (an id, 0
// for a separator, "m:" a built-in menu, "n:" a new menu with its name and
// commands; texts escaped as %XX).
std::string cust_bar_text(const std::vector<cust_item>& items);
// The buttons of such a text; ids and menus the frame does not know are
// dropped (a new menu keeps its known commands). False (and nothing) when
// the text is no such list.
bool cust_bar_parse(const std::string& text, const cust_known& known, std::vector<cust_item>* items);

// The sheet's Options page.
struct cust_options {
    bool screen_tips = true;   // "Show ScreenTips on toolbars"
    bool tip_shortcuts = true; // "Show shortcut keys in ScreenTips"
    bool large_icons = false;  // "Large icons"
};

// A button's ScreenTip: the tip, with " (keys)" when the option asks for
// the shortcut and the command has one; empty when ScreenTips are off.
std::string cust_screen_tip(const cust_options& o, const std::string& tip, const std::string& keys);
// The shortcut a menu caption names after its tab ("Ctrl+O"), else "".
std::string cust_caption_keys(const std::string& caption);

// One bar of a frame as kept: its name, whether it shows, its buttons.
struct cust_bar {
    std::string name;              // the bar's name ("Standard")
    bool shown;                    // shown or hidden
    std::vector<cust_item> items;  // its buttons in order
};

// Where a frame keeps its bars: the preference section, and for a frame
// with one bar the key of its buttons when that bar had one before.
struct cust_place {
    std::string section;     // the frame's preference section ("Viewer")
    std::string legacy_key;  // the key of the first bar's buttons ("ToolbarButtons"), or ""
};

// Reads a bar's kept state into *bar (name set by the caller): false when
// nothing is kept for it (the built-in bar stands).
bool cust_bar_load(const cust_place& p, const cust_known& known, cust_bar* bar, bool first);
// Keeps a bar, or forgets it when it is the built-in bar, shown: 0 or the
// preference store's failure code.
int cust_bar_save(const cust_place& p, const cust_bar& bar, const std::vector<cust_item>& builtin, bool first);
// The kept options (the defaults when none are kept), and keeping them.
cust_options cust_options_load(const cust_place& p);
int cust_options_save(const cust_place& p, const cust_options& o);
