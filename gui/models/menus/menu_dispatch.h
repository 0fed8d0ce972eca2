// The main menu's dispatcher: every command id of the menu bar, the toolbar,
// the accelerators and the user menus becomes an action here; the rules that
// enable or grey each item; and the execution of `window manage` requests.
// The windows that carry the actions out fill the target table when they are
// built; a null target greys its items and a request for it does nothing.
#pragma once

#include <string>

struct gui_window_request;

// Command identifiers of the main menu (the ids of the menu bar's items).
enum {
    MID_SAVE = 46, MID_SAVE_GRAPH = 47, MID_SAVE_GRAPH_AS = 48, MID_CONTEXT_HELP = 59,
    MID_LOG_BUTTON = 79, MID_RESULTS_FRONT = 82, MID_EDIT_DATA = 86, MID_BROWSE_DATA = 87,
    MID_CLEAR_MORE = 88, MID_BREAK = 89, MID_LOG_BEGIN = 92, MID_LOG_CLOSE = 93,
    MID_LOG_SUSPEND = 94, MID_LOG_RESUME = 95, MID_LOG_VIEW = 96, MID_LOG_TRANSLATE = 97,
    MID_FILENAME = 109, MID_CHDIR = 110, MID_VIEW = 118, MID_UPDATE_QUERY = 124,
    MID_COPY_TABLE = 136, MID_TABLE_OPTIONS = 138, MID_EXIT = 142, MID_DO = 143, MID_ABOUT = 146,
    MID_COPY = 147, MID_PASTE = 148, MID_PRINT_GRAPH = 149, MID_PRINT_LOG = 150,
    MID_RESULTS = 152, MID_TOP_GRAPH = 153, MID_COMMAND = 154, MID_REVIEW = 155,
    MID_VARIABLES = 156, MID_OPEN = 160, MID_SAVE_AS = 162, MID_COPY_PICTURE = 164,
    MID_RESET_ASSOC = 171, MID_COPY_HTML = 172, MID_NEXT_PANE = 175, MID_PREV_PANE = 176,
    MID_EXAMPLES = 184, MID_CLOSE_GRAPH = 189, MID_DATA_EDITOR = 263, MID_VARMANAGE = 268,
    MID_VARMANAGE_BUTTON = 33187, MID_NEW_DOEDIT = 35400, MID_DOEDIT_BUTTON = 35499,
    MID_NEW_VIEWER = 35599, MID_VIEWER_BUTTON = 35699, MID_GRAPH_BUTTON = 35899,
    MID_PRINT_MENU = 35999, MID_PROPERTIES = 60042, MID_FIND = 57636, MID_FIND_NEXT = 57640,
    MID_PREFS_GENERAL = 63488, MID_PREFS_GRAPH = 63744, MID_USER_FIRST = 20000,
    MID_USER_LAST = 21249, MID_LAYOUT_FIRST = 299, MID_LAYOUT_LAST = 305, MID_NEW_PREF_SET = 6999,
    MID_PREF_SET_FIRST = 7000, MID_PREF_SET_LAST = 7149, MID_RECENT_FIRST = 8100,
    MID_RECENT_LAST = 8115, MID_CUSTOMIZE = 35001
};

// The Results window's, the frame's and the file dialogs' actions, filled by
// the parts that own them. Null: the items are greyed.
struct gui_menu_targets {
    // Results window
    void (*copy)();
    void (*copy_table)();
    void (*copy_html)();
    void (*copy_picture)();
    void (*paste)();
    bool (*has_selection)();    // the Results pane has a selection
    void (*print_results)();
    void (*find)();             // shows the find bar, the focus in its field
    void (*find_next)(int backwards);  // searches again; an empty text shows the bar
    void (*table_copy_options)();
    void (*results_forward)();  // brings the Results window up and focuses it
    // Main frame
    void (*show_pane)(int id);  // 60001 Command, 60002 Review, 60003 Variables, 60042 Properties
    void (*close_pane)(int id);
    void (*next_pane)(int forward);
    void (*update_variables)(); // repaints the Variables pane
    int (*layout_command)(int id);         // 299-305, 6999 and the preference sets 7000-7149
    void (*open_recent)(int id);           // 8100-8115: that entry of the recent datasets
    int (*prefs_load_set)(const char* name);  // 0, or 111 when there is no such set
    int (*prefs_save_set)(const char* name);
    void (*set_caption)(const char* text);    // the main title; null: the default
    void (*results_place)(int x, int y, int w, int h);
    int (*reset_file_assoc)();  // the desktop's file associations reset: 0, or nonzero when it failed
    void (*close_main)();       // closes the main window (the close check decides)
    void (*about)();
    void (*customize)();  // the tool bar's Customize dialog
    // File and Log menus
    void (*open_data)();
    void (*save_data)();
    void (*save_data_as)();
    void (*do_dialog)();
    void (*insert_filename)();  // File > Filename...: a chosen path typed into the Command window
    void (*change_dir)();
    void (*log_menu)(int id);
};
extern gui_menu_targets g_menu_targets;

// Runs the action of a command id.
void mdsp_command(int id);
// Opens the web page whose address is the "Sites" preference key in the
// browser; while that preference is empty a note names it (title: what the
// page is, as the note calls it).
void mdsp_open_site(const char* title, const char* key);
// Whether the item of an id is enabled now.
bool mdsp_enabled(int id);
// True while the menus are locked: a modal box holds the modal lock or a
// Graph Editor edits.
bool mdsp_locked();
// A user item's action text: XEQ, DB, CHECK or a hidden command line.
void mdsp_user_action(int index);
// The pieces of a "DB " action: the dialog name, and the __NAME() and
// __MESSAGE() arguments (cut to 31 and 502 characters); false when an
// argument's parentheses are missing (nothing is launched then).
bool mdsp_parse_db(const std::string& action, std::string* dialog, std::string* name,
                   std::string* message);
// The XEQ handler of user items.
void mdsp_xeq(const std::string& action);

// Executes a `window manage` request (the front end's window_manage entry).
int wmgr_execute(const gui_window_request* req);
