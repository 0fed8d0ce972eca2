// The commands of a SEM Builder frame, free of any toolkit: the menu bar, the
// "Standard" and "Tools" toolbars and the keys as tables the windows build
// from, the update rules (enabled, ticked, the Undo and Redo texts), and what
// each command does to the active diagram: the signals it sends to the model,
// the dialogs it launches, the tool mode it sets. What only a window can do
// (printing, the clipboard, zooming the view, the Open dialog) the window does
// with the helpers below.
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"
#include "gui/models/sem/sem_doc.h"

// Command ids.
enum {
    SEMCMD_NEW = 57600, SEMCMD_OPEN = 57601, SEMCMD_SAVE = 57603, SEMCMD_SAVE_AS = 57604,
    SEMCMD_PRINT = 149, SEMCMD_EXIT = 32872,
    SEMCMD_UNDO = 57643, SEMCMD_REDO = 57644, SEMCMD_SELECT_ALL = 57642,
    SEMCMD_COPY = 33131, SEMCMD_RENAME = 33128, SEMCMD_CLONE = 33132,
    SEMCMD_PROPERTIES = 33250, SEMCMD_DESELECT = 33086, SEMCMD_DELETE = 33088,
    SEMCMD_ALIGN_FIRST = 33342, SEMCMD_ALIGN_LAST = 33347,
    SEMCMD_ESTIMATE = 33268, SEMCMD_CLEAR_EST = 33340,
    SEMCMD_SETTINGS_DEFAULTS = 33351,
    SEMCMD_ZOOM_IN = 33290, SEMCMD_ZOOM_OUT = 33291, SEMCMD_FIT = 33292,
    SEMCMD_CANVAS = 33293, SEMCMD_SHOW_GRID = 33294, SEMCMD_SHOW_PROPS = 33295,
    SEMCMD_SHOW_EST = 33341, SEMCMD_STDIZED = 33297, SEMCMD_LEVEL = 33354,
    SEMCMD_HELP_SEM = 33348, SEMCMD_HELP_PDF = 33352, SEMCMD_HELP_EXAMPLES = 33353,
    SEMCMD_ZOOM_BOX = 33129, SEMCMD_GROUP_BOX = 33256,
    SEMCMD_TOOL_FIRST = 40100, SEMCMD_TOOL_LAST = 40111,
    SEMCMD_CUSTOMIZE = 35001
};

// Tool modes (sem_tool); 101 Zoom and 102 Move have no command.
enum { SEM_TOOL_SELECT = 100 };

// One entry of the menu bar: a popup opening (id 0, text its caption), an
// item, a separator (id 0, text empty) or the end of a popup (id -1).
struct semcmd_menu_entry {
    int id;
    const char* text;
};
// The menu bar, popup after popup.
const std::vector<semcmd_menu_entry>& semcmd_menu();
// The toolbars' buttons, left to right (0 a separator).
const std::vector<int>& semcmd_standard_bar();
const std::vector<int>& semcmd_tools_bar();
// The keys: a key sequence in the portable text form ("Ctrl+Shift+S", "S",
// "Delete") and its command.
struct semcmd_key {
    const char* keys;
    int id;
};
const std::vector<semcmd_key>& semcmd_keys();
// The tooltip of a command (the string table's text; empty when none).
std::string semcmd_tip(int id);

// One tool: command, string-table text, mode and the tool name signalled.
struct semcmd_tool {
    int id;
    const char* text;
    int mode;
    const char* name;
};
// The tool of a command id, or null.
const semcmd_tool* semcmd_tool_of(int id);

// The active diagram as a command sees it; a command without doc or record
// does nothing (except those that need none).
struct semcmd_ctx {
    sem_doc* doc;                  // the active document, or null
    graph_device_context* record;  // its record, or null
    int objects;                   // objects the view holds
    int selected;                  // objects selected
    int many_nodes;                // more than one node is selected
    void* parent;                  // dialog-layer handle the launched dialogs belong to (null: the engine's choice)
};

// The state of a command's menu item or button at an update.
struct semcmd_state {
    bool enabled;
    bool checked;
    bool leave;          // true: the rule leaves the state as it was
    std::string text;    // a new menu text, empty to keep the item's own
    std::string tip;     // a new tooltip, empty to keep it
};
semcmd_state semcmd_update(int id, const semcmd_ctx& ctx);

// What running a command leaves for the window to do (bits).
enum {
    SEMCMD_DONE = 0,
    SEMCMD_REPAINT = 1,          // rebuild the picture (sem_rebuild) and repaint
    SEMCMD_CLEAR_SELECTION = 2,  // clear the view's selection (the model has been told)
    SEMCMD_WINDOW = 4            // not a model command: the window does it
};
// Runs a command on the active diagram: SEMCMD_* bits.
int semcmd_run(int id, const semcmd_ctx& ctx);

// The zoom box: its list ("50%" ... "800%"), and the percent a typed or
// chosen text asks for (cut at the first "%"; not a positive plain integer:
// the current zoom).
const std::vector<std::string>& semcmd_zoom_list();
int semcmd_zoom_percent(const std::string& text, int current);
// The text of "%d%%".
std::string semcmd_zoom_text(int percent);

// Select All over n objects (numbered 0 ... n-1 in list order): the text
// " 0 1 2 ..." kept shorter than limit, and every number taken into *set
// (the first that does not fit is in the set but not in the text).
std::string semcmd_select_all_text(const std::vector<int>& objects, size_t limit,
                                   std::vector<int>* set);
// Select All: the "Selected" signal for the objects; the selection the view takes.
bool semcmd_select_all(const semcmd_ctx& ctx, const std::vector<int>& objects,
                       std::vector<int>* set);
// The Open dialog chose these files: one "Open" signal each, in order.
void semcmd_open_files(const std::vector<std::string>& paths);
// An Estimation Group entry was chosen.
void semcmd_group_chosen(const semcmd_ctx& ctx, int index);
// The Estimation Group box's entries (the array __SEMG.dbsettings.groups; a
// non-string element an empty entry): false when there is no such array.
bool semcmd_group_entries(std::vector<std::string>* out);
// The Open dialog's filter, in the "text|pattern|...||" form.
extern const char kSemcmdOpenFilter[];
