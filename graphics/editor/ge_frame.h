// The frame of a graph window as the Graph Editor and the SEM Builder see it,
// free of any toolkit: what the window does when _gedi and _sedi ask it
// something (the frame commands, the object browser, the right-click menu,
// the busy cursor, the title, the SEM Builder's toolbar, selection and
// property sheet). The kernel changes this model; the Graph Editor and SEM
// Builder windows display it, and tests read it.
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"

// Commands a frame routes to its active graph view.
enum {
    GE_CMD_SHOW = 32916,     // repaint the view at once, then update the editor's panes
    GE_CMD_TOOLBAR = 32917,  // rebuild the contextual toolbar for ge_toolbar_code
    GE_CMD_EDITOR = 32942,   // "Start/Stop Graph Editor": toggle editing
    GE_CMD_POINT = 32960     // pick the corner of ge_extent nearer to the last mouse position
};

// What a SEM Builder frame is told changed (g_gr_hooks.gui_sem_frame_changed).
enum {
    GE_SEM_CHANGED_TOOLBAR = 1,     // the Context Bar is to be rebuilt for sem_toolbar_code
    GE_SEM_CHANGED_PROPS_ADD = 2,   // a property-sheet row was added (the last of props)
    GE_SEM_CHANGED_PROPS_CLEAR = 3, // the property sheet was cleared
    GE_SEM_CHANGED_PROPS_RESET = 4, // cleared, and its remembered category states forgotten
    GE_SEM_CHANGED_GROUP = 5,       // the estimation group (sem_group) was set
    GE_SEM_CHANGED_TITLE = 6,       // the diagram was renamed
    GE_SEM_CHANGED_SELECTION = 7    // the model set the selection (_sedi selected)
};

enum {
    GE_BUSY_TIMER_ID = 6,        // the busy cursor's window timer
    GE_BUSY_TIMER_MS = 1000,     // its period
    GE_CURSOR_ARROW = 0,         // the graph cursors
    GE_CURSOR_WAIT = 1
};

// One item of the object browser; item 0 is the root.
struct ge_item {
    std::string text;   // the item's text (one part of an appended label)
    std::string path;   // the object path attached to it, empty for none
    int hidden;         // hidden flag attached with the path
    int locked;         // locked flag attached with the path
    int parent;         // index of the parent item, -1 for the root
    bool alive;         // false once deleted
};

// One entry of the graph view's right-click menu.
struct ge_menu_entry {
    int index;          // position given by the graph code (n - 1)
    std::string label;  // the menu text
    std::string text2;  // the entry's second and third texts
    std::string text3;
};

// One item of the SEM Builder's property sheet.
struct ge_prop_item {
    std::string category;  // the category it is shown under
    std::string caption;   // its caption
    std::string value;     // its value
    std::string text4;     // the fourth text kept with it
};

struct ge_frame {
    // frame and view
    int editing = 0;              // the Graph Editor is on (command 32942 toggles it)
    int enabled = 1;              // the frame takes input (off while the busy cursor shows)
    std::vector<int> commands;    // every command routed to the view, in order
    int repaints = 0;             // immediate repaints (32916)
    int pane_updates = 0;         // updates of the editor's panes (32916)
    int invalidations = 0;        // repaints asked for later (extent)
    int toolbar_builds = 0;       // rebuilds of the contextual toolbar (32917)
    int toolbar_code = 0;         // the code it was last built for
    int mouse_x = 0, mouse_y = 0; // the view's last mouse position, device units
    int picked = 0;               // 32960 has picked a corner
    int picked_x = 0, picked_y = 0;  // that corner
    int focus_requests = 0;       // the frame focused its active view
    std::string title;            // the window's title
    // busy timer
    int timer_id = 0;             // the running busy timer, 0 none
    int timer_period = 0;         // its period, ms
    int timer_messages = 0;       // timer messages sent to the view at once
    // object browser
    std::vector<ge_item> items;   // item 0 is the root
    int selected = -1;            // the selected item, -1 none
    std::string remembered;       // path of the item selected at the last reinit
    int root_expanded = 0;        // the root has been expanded
    int browser_repaints = 0;     // the browser repainted after a modify
    int rebuilds = 0;             // reinit asked the editor to rebuild the browser
    int browser_menu = 0;         // the browser has a menu of its own
    int browser_menu_shows = 0;   // times the browser showed it
    // right-click menu of the view
    std::vector<ge_menu_entry> menu;   // entries, in the order added
    int click_pending = 0;        // a right-click position waits for the menu
    int click_x = 0, click_y = 0; // that position
    std::vector<ge_menu_entry> popped;  // the entries of the last menu popped up
    int menu_shows = 0;           // menus popped up
    // SEM Builder
    int sem_toolbar_builds = 0;   // rebuilds of the SEM Builder's toolbar
    int sem_toolbar_code = 0;     // the code it was last built for
    int object_count = 0;         // objects of the diagram
    std::vector<int> selection;   // the selected objects
    std::vector<std::string> categories;  // property-sheet categories shown
    std::vector<ge_prop_item> props;      // property-sheet items
    int shown_group = -1;         // the group whose estimates the frame shows
    int text_dialogs = 0;         // the modal text dialog was opened
};

// The frame of a window's record, made on first use; null for no record
// (or when there is no memory for it).
ge_frame* ge_frame_of(graph_device_context* w);
// Frees the frame of a record (when the window goes).
void ge_frame_free(graph_device_context* w);
// True when a Graph Editor frame is open and editing.
bool ge_editor_active();

// A command routed to the view of w (GE_CMD_*); others are ignored.
void ge_frame_command(graph_device_context* w, int id);
// The view of w is invalidated and repaints later.
void ge_frame_invalidate(graph_device_context* w);
// Re-titles the window of w; the title marks a modified graph.
void ge_frame_set_title(graph_device_context* w);

// Object browser operations on the path in w->ge_browser_path. append splits
// label at each "." into labels, the first naming the root (the graph), finds
// or makes an item below the root for each other non-empty label and, when it
// made one and the path is not ".", attaches the path and the flags to the last.
void ge_browser_append(graph_device_context* w, const char* label, int hidden, int locked);
// what "hide" sets the hidden flag, "lock" the locked flag of the item of the path; repaints.
void ge_browser_modify(graph_device_context* w, const char* what, int value);
// Deletes the item of the path and the items below it.
void ge_browser_delete(graph_device_context* w);
// Selects the item of the path; the frame focuses its view.
void ge_browser_select(graph_device_context* w);
// Remembers the selected item and has the editor rebuild the browser.
void ge_browser_reinit(graph_device_context* w);
// Expands the root and selects the remembered item again.
void ge_browser_refresh(graph_device_context* w);
// The browser's name of the object at path: the item's text preceded by the
// texts of its ancestors (the root's is the graph's name), each followed by
// "."; empty when no item has it.
std::string ge_browser_name(graph_device_context* w, const char* path);

// The right-click menu of the view of w.
void ge_menu_clear(graph_device_context* w);
void ge_menu_add(graph_device_context* w, int index, const char* label, const char* text2,
                 const char* text3);
// Pops the menu up at a pending right-click position (forgotten then);
// without one the browser shows its own menu when it has one.
void ge_menu_show(graph_device_context* w);
// The view was right-clicked at (x, y).
void ge_menu_click(graph_device_context* w, int x, int y);

// SEM Builder frame operations.
void ge_sem_rebuild_toolbar(graph_device_context* w);
// Makes the object numbers the selection: 0, or 125 when one is below 0 or
// above the diagram's object count (the selection is then kept).
int ge_sem_select(graph_device_context* w, const std::vector<int>& objects);
void ge_sem_propsheet_clear(graph_device_context* w);
void ge_sem_propsheet_reset(graph_device_context* w);
void ge_sem_propsheet_add(graph_device_context* w, const char* category, const char* caption,
                          const char* value, const char* text4);
void ge_sem_show_group(graph_device_context* w);
void ge_sem_text_dialog(graph_device_context* w);
