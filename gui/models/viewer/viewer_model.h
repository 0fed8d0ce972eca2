// The Viewer without a toolkit: its panes (a text pane each, with a name, a
// number and a history of 20 pages), the request that every link, menu
// entry, button and the view commands end in, the page load, Back, Forward
// and Refresh, the find search, and the list of open Viewer panes. What
// needs a window (message boxes, dialogs, giving a pane a tab or window,
// the browser) goes through g_viewer_front, filled by the windowed front end;
// a null entry gives the answer of a program without windows.
#pragma once

#include <string>
#include <vector>

#include "net/viewer/text_pane.h"

struct out_sb_ring;

enum {
    VIEWER_HISTORY_MAX = 20,  // pages kept per pane
    VIEWER_FIND_NEXT = 0,     // find directions
    VIEWER_FIND_PREVIOUS = 1,
    VIEWER_FIND_INCREMENTAL = 2
};

// One page of a pane's history.
struct viewer_history_entry {
    int saved_top_line = 0;    // the pane's top line when the page was last left
    int saved_line_count = 0;  // the page's line count
    int net_site = 0;          // for a net page, the site its load returned
    out_sb_ring* store = nullptr;  // the page's rendered lines (owned)
    int kind = 0;              // link kind of the request
    std::string text;          // the request's argument (at most 254 characters)
    std::string marker;        // the jump target (at most 32 characters)
    bool from_url = false;     // the page came from a network address
    std::vector<pane_link> links[PANE_LINK_LISTS];  // the quick-bar lists when left
};

struct viewer_history {
    viewer_history_entry entries[VIEWER_HISTORY_MAX];
    int current = -1;  // index of the page shown; -1 before the first
    int last = -1;     // last index Forward reaches; -1 before the first
};

// One Viewer pane.
struct viewer_pane {
    text_pane pane;                 // the text pane (kind PANE_VIEWER)
    std::string viewer_name;        // the window name given after "|"
    int viewer_number = 0;          // 1 + the largest number open when it was made
    bool fresh = false;             // made for a request that has not started
    bool open_as_tab = false;       // asks for a tab when it gets its window
    bool open_as_window = false;    // asks for a window of its own
    bool refreshing = false;        // a Refresh reloads the page
    int refresh_top_line = 0;       // top line to restore after it
    bool back_enabled = false;      // Back, Forward and Refresh can be used
    bool forward_enabled = false;
    bool refresh_enabled = true;
    viewer_history* history = nullptr;  // owned; null before the first page
    std::string request_text;       // the address text of the current page
    std::string title;              // the page's title (the document's)
    void* view = nullptr;           // the front end's view, null without a window
};

// What the windowed front end does for the Viewer. Null entries: no window.
struct viewer_front {
    // A message box owned by the pane's view (GUI_BTN_*, GUI_ICON_*): the
    // answer (GUI_ID_*).
    int (*message)(viewer_pane* pane, const char* text, int buttons, int icon);
    // Gives a pane without a view a tab or window (after its first page).
    void (*open_window)(viewer_pane* pane);
    // The pane's page, title or buttons changed: repaint and update the frame.
    void (*update_frame)(viewer_pane* pane);
    // The prompt dialogs of kinds 1 to 7: true with the text typed
    // (trimmed, unquoted), false when cancelled; for the Keyword Search
    // (3 and 5) *scope is 1 documentation, 2 net resources, 3 all.
    bool (*dialog)(viewer_pane* pane, int kind, std::string* out, int* scope);
    // The web browser on an address; a PDF manual (file, destination, mode 1
    // page or 2 named destination).
    void (*browser)(const char* address);
    void (*pdf_manual)(viewer_pane* pane, const char* file, const char* dest, int mode);
    // The General Preferences sheet at a page.
    void (*prefs_sheet)(viewer_pane* pane, int page);
    // The pane of the first Viewer frame's active tab, or null.
    viewer_pane* (*current_pane)();
    // A Graph Editor in edit mode (true: requests that change things refused).
    bool (*graph_editor_active)();
    // The Data Editor open (true: the refusal names it instead of the graph).
    bool (*data_editor_open)();
    // A dialog link: launches the named dialog (0, or a code it reports).
    int (*dialog_link)(const char* dialog, const char* instance, const char* message);
    // The wait cursor on (1) or off (0).
    void (*wait_cursor)(int on);
};
extern viewer_front g_viewer_front;

// True while a request runs (a second one is dropped).
extern bool g_viewer_request_active;
// Set while a help page is reloaded for a new width (frame requests wait).
extern bool g_viewer_auto_refresh;

// ---- panes ----

// A new pane: the Viewer colours, its number, fresh; owned by the caller
// until it gets a view (then the open list holds it).
viewer_pane* gui_viewer_new_pane();
// The Viewer colours: a pane that holds no page, its schemes, scheme and
// line gap loaded from the preferences once; the General Preferences sheet
// edits it, new panes start from it.
text_pane* gui_viewer_template_pane();
// The template's schemes, scheme and line gap into pane, applied.
void gui_viewer_take_colours(text_pane* pane);
// Frees a pane and its history's pages.
void gui_viewer_free_pane(viewer_pane* pane);
// The open panes (those with a view), in the order they got one.
const std::vector<viewer_pane*>& gui_viewer_panes();
void gui_viewer_pane_opened(viewer_pane* pane);   // the pane got its view
void gui_viewer_pane_closed(viewer_pane* pane);   // its view is gone: freed
// The pane named exactly name; "#n" an unnamed pane's number; else a pane
// whose title equals name ignoring case. Null when none.
viewer_pane* gui_find_viewer_pane(const std::string& name);
int gui_max_viewer_number();
// The first frame's current pane, else a new pane (current_pane) / null (active_pane).
viewer_pane* gui_viewer_current_pane();
viewer_pane* gui_viewer_active_pane();

// ---- requests ----

// Runs a request in the pane (the pane may be replaced by the one that took
// it): true when a page was loaded.
bool gui_viewer_request(viewer_pane** pane, const std::string& text, int kind);
// The link handler behind gui_viewer_request.
bool gui_viewer_follow_link(viewer_pane** pane, std::string text, int kind);
void gui_viewer_back(viewer_pane* pane);
void gui_viewer_forward(viewer_pane* pane);
void gui_viewer_refresh(viewer_pane* pane);
// Reloads the current page when it is a help page (after a width change).
void gui_viewer_refresh_help(viewer_pane* pane);
// Makes history entry index the current page.
void gui_viewer_show_entry(int index, viewer_pane* pane);
// The first line carrying the marker, or -1.
int gui_viewer_find_marker(const std::string& marker, viewer_pane* pane);
// Title and address text from the current entry.
void gui_viewer_set_title(viewer_pane* pane);

// The commands of a pane that need no window (Back 0, Forward 1, Refresh
// 2, the advice, contents, whatsnew and news pages 4 to 7): 0
// handled, 1 handled and stop, -1 not handled.
int gui_viewer_command(viewer_pane* pane, int command);

// The remembered texts of the prompt dialogs (kept for the run).
struct viewer_dialog_texts {
    std::string keywords;   // Keyword Search; link kind 27
    std::string package;    // Search Installed Programs
    std::string command;    // Orvex command
    std::string site;       // Download Site and Update Site (shared)
    std::string file;       // Choose File to View
    int scope_preset = 0;   // Keyword Search's preset: 0 documentation, else net
};
extern viewer_dialog_texts g_viewer_dialog_texts;

// ---- find ----

// Searches a text pane (a Viewer page, the Results' scroll-back from its
// oldest line still held) for text (direction VIEWER_FIND_*): true when a
// match became the selection, false (nothing selected) when there is none.
bool gui_pane_find(text_pane* pane, const char* text, int direction, bool match_case);

// ---- the console ----

// A Viewer request answered without windows: the page printed through the
// current output (the Results). 0, or a return code.
int gui_viewer_console_request(const char* text, int kind);
// The help request of the dialog engine's Help button (empty: the contents).
int gui_viewer_dialog_help(const char* text);
