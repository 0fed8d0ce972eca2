// The user-menu table: every menu and item that the menu-definition file and
// `window menu` add to the main window's menus, with the menus the menu bar's
// builder registers by name. The table decides; the view (the Qt menu bar, or
// a test's fake) only creates, fills and shows menus when the table asks.
#pragma once

#include <string>

enum {
    UMENU_LIMIT = 1250,     // records in the table
    UMENU_ID_BASE = 20000,  // command identifier of record 0
    UMENU_NAME_MAX = 79,    // longest stored name
    UMENU_ACTION_MAX = 502  // longest stored action text
};

// Alignments of `window menu track`.
enum { UMENU_ALIGN_CENTER = 0, UMENU_ALIGN_LEFT = 1, UMENU_ALIGN_RIGHT = 2 };

// What the table asks of the windows. Every entry may be null (no windows).
struct umenu_view {
    void* (*create_menu)(int popup);  // a new menu attached nowhere (popup 1: for track)
    void (*destroy_menu)(void* menu);
    void (*append_submenu)(void* parent, void* menu, const char* caption);
    void (*append_item)(void* parent, int id, const char* caption);
    void (*append_separator)(void* parent);
    void (*set_checked)(int id, int on);  // the check mark of an item
    // Shows a popup at screen position (x, y) until an item is chosen or it closes.
    void (*track)(void* menu, int x, int y, int align);
    // Rebuilds the menu bar: the builder calls umenu_reset, registers its
    // menus, reads the menu-definition file and calls umenu_set_mark.
    void (*rebuild_bar)();
    void (*refresh_bar)();  // loads the menu of record 0 into the menu bar again
    // Removes the User menu's items from position 3 on and every item of its
    // Data, Graphics and Statistics submenus.
    void (*clear_user_items)();
    void (*redraw_bar)();  // redraws the menu bar
};
extern umenu_view g_umenu_view;

struct umenu_record {
    void* menu;          // a menu record's menu; an item's holding menu
    int id;              // command identifier
    int kind;            // 0
    std::string action;  // an item's action text; "PoPoUt" or "PoPuP" for menus
    std::string name;    // the name it is found by (no quotes, no single ampersands)
};

// Empties the table and forgets the named menus (the start of a menu-bar build).
void umenu_reset();
// Records in use; umenu_set_mark marks the count at the end of a menu-bar
// build, the records `window menu clear` keeps.
int umenu_count();
void umenu_set_mark();
const umenu_record* umenu_record_at(int index);
// The record of a command identifier 20000 + index, or null.
const umenu_record* umenu_record_for_id(int id);

// The builder's registrations: the menu bar as the record `sysmenu`, and a
// named popup appended to its parent with its caption (kept in a slot too
// when it is one of the names the menu-definition file reaches).
void umenu_register_bar(void* bar);
void umenu_register_popup(void* popup, const char* name, void* parent, const char* caption);
// The popup registered under a built-in name (qvUser, qvData ...), or null.
void* umenu_named(const char* name);

// The menu-definition file's additions: a new submenu recorded as name and
// appended to parent with caption (returned), and an item with its action
// (a null parent records it without showing it).
void* umenu_add_popup(void* parent, const char* name, const char* caption);
void umenu_add_item(const char* action, const char* caption, void* parent);

// `window menu` (and `wmenu`): the text after the word menu.
int umenu_window_cmd(const char* args);
// `sysmenu`: the table empties and the menu bar is built again.
int umenu_sysmenu();

// A stored name: double quotes and single ampersands removed (a doubled
// ampersand stays as one), at most 79 characters.
std::string umenu_clean_name(const char* text);
// The command identifier an item's action gives it: the main menu's own
// command for the XEQ actions that stand for one, else 20000 + index.
int umenu_action_id(const char* action, int index);
// The CHECK handler: toggles the macro named after "CHECK " between "1" and
// "0" and checks the item of record index when it becomes "1".
void umenu_check(const char* action, int index);
