// Docking layouts and window preference sets, free of any toolkit: where a
// layout's bytes are kept (section "DockingPaneLayouts/<name>", the toolbars
// under "<name>-Bar<n>" and "<name>-Summary"), the list of the user's sets,
// the checks of a new set's name, the deletion of a set, the items of the
// Load, Save and Delete Preference Set menus, and the choice ApplyLayout makes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

extern const char* const GUI_LAYOUT_NORMAL;   // "NormalLayout"
extern const char* const GUI_LAYOUT_DEFAULT;  // "DefaultLayout"
extern const char* const GUI_LAYOUT_COMPACT;  // "CompactLayout"
extern const char* const GUI_LAYOUTS_SECTION; // "DockingPaneLayouts"
extern const char* const GUI_SETS_SECTION;    // "MultipleWinPrefs"

enum { GUI_LAYOUT_SETS_SHOWN = 50 };  // sets the menus show (50 ids per set command)

// A stored layout: the frame's state bytes and the number of panes it holds,
// and the visibility of each toolbar.
struct gui_layout {
    std::vector<uint8_t> state;  // the frame's saved state
    int panes;                   // docking panes the state holds
    std::vector<int> bars;       // 1 per toolbar shown, 0 hidden
    std::vector<int> auto_hidden;  // ids of the panes collapsed to their edge
};

// Saves or loads the layout of a name: 0, or the store's error (save); true
// when it was found (load).
int gui_layout_save(const char* name, const gui_layout& l);
bool gui_layout_load(const char* name, gui_layout* l);

// The names of the user's preference sets in the store's order: every layout
// other than the three built-in ones, the Graph Editor's and the names
// beginning with two underscores.
std::vector<std::string> gui_pref_set_names();
// Whether a set name may not be listed (the built-in and private layouts).
bool gui_pref_set_name_hidden(const std::string& name);

// Answers of gui_new_set_check.
enum {
    GUI_NEWSET_OK = 0,
    GUI_NEWSET_EMPTY = 1,     // nothing typed: nothing happens
    GUI_NEWSET_RESERVED = 2,  // "Name is reserved." / "Choose another name."
    GUI_NEWSET_IN_USE = 3,    // "Name already in use" / "Delete existing name or choose another name."
    GUI_NEWSET_TOO_LONG = 4,  // more characters than a set name holds
    GUI_NEWSET_BAD_NAME = 5,  // "Name is not valid." / "Choose a name without a slash (/)."
};
// Whether a set name can be kept: a slash separates the store's section names,
// so "Work/Home" would be kept inside the sections of a set "Work", listed as
// "Work", load nothing and go with Work when that is deleted. When it cannot,
// msg1 and msg2 (when given) get the two lines that say why.
bool gui_pref_set_name_valid(const std::string& name, std::string* msg1 = nullptr, std::string* msg2 = nullptr);

// Checks the name typed into the new-set dialog (its first 80 characters are
// taken); every answer but OK and EMPTY shows its message and the dialog
// again. msg1 and msg2 get the two lines of the message.
int gui_new_set_check(const std::string& typed, const std::vector<std::string>& existing,
                      std::string* name, std::string* msg1, std::string* msg2);

// Deletes a set: its preference sections, its layout and its toolbar keys
// (every numbered "-Bar" and "-DockBar" key, at most 1000 each). note gets
// "Key not found.\n" for a part that did not exist (null: nothing is said).
void gui_pref_set_delete(const char* name, void (*note)(const char* text));

// One item of a preference-set menu.
struct gui_menu_item {
    int id;            // command id
    std::string text;  // the item's text
    bool group;        // a new group starts with it
    bool enabled;      // the item can be chosen
};
// The Load Preference Set menu (6998): the six built-in arrangements, then the sets.
std::vector<gui_menu_item> gui_load_set_menu(const std::vector<std::string>& sets);
// Save Preference Set (6999) and Delete Preference Set (6997).
std::vector<gui_menu_item> gui_save_set_menu(const std::vector<std::string>& sets);
std::vector<gui_menu_item> gui_delete_set_menu(const std::vector<std::string>& sets);

// What ApplyLayout does with a layout it found.
enum {
    GUI_APPLY_LAYOUT = 0,       // make it the frame's layout
    GUI_APPLY_ENSURE_PANES = 1, // keep the arrangement and create the missing main panes
};
int gui_layout_choice(const char* name, int panes);
