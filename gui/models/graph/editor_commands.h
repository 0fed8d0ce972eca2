// The Graph Editor frame's own commands, free of any toolkit: the lines of
// Open and of dropped files, Undo and Redo texts, the enabled state of the
// Graph and Object menus, the tool modes with their cursors, the object
// dialogs of the Graph menu and the frame's placement entries.
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"

enum {
    GEC_OPEN = 57601,
    GEC_UNDO = 33081,
    GEC_REDO = 33082,
    GEC_RENAME = 33083,
    GEC_SCHEME = 33121,
    GEC_UNLOCK_ALL = 33123,
    GEC_DESELECT = 33086,
    GEC_TITLES = 33096,
    GEC_SIZE = 33097,
    GEC_ASPECT = 33098,
    GEC_REGION = 33099,
    GEC_ORGANIZATION = 33100,
    GEC_PLOTREGION = 33101,
    GEC_REFLINES = 33102,
    GEC_LEGEND = 33103,
    GEC_XAXIS = 33119,
    GEC_YAXIS = 33120,
    GEC_TOOL_SELECT = 32914,
    GEC_TOOL_TEXT = 32910,
    GEC_TOOL_LINE = 32909,
    GEC_TOOL_MARKER = 33028,
    GEC_TOOL_GRID = 32913,
    GEC_BROWSER = 33108,
    GEC_HELP_EDITOR = 33111,    // Help > Graph Editor
    GEC_HELP_ADVICE = 33135,    // Help > Advice
    GEC_HELP_CONTENTS = 33112,  // Help > Contents
    GEC_HELP_SEARCH = 33113,    // Help > Search...
    GEC_HELP_COMMAND = 33114    // Help > Orvex Command...
};

// `graph use "path"` for a graph file, the path quoted by the shell's rule;
// empty when no quoting can carry the path.
std::string gec_graph_use_line(const std::string& path);
// The lines for the files chosen in the Open dialog (full paths), in the
// dialog's order; paths no quoting can carry are left out (and added to
// *refused when it is given).
std::vector<std::string> gec_open_lines(const std::vector<std::string>& paths,
                                        std::vector<std::string>* refused = nullptr);

// The main window's Help-menu command that a Graph Editor Help item
// (GEC_HELP_*) stands for; 0 for any other command.
int gec_main_help_command(int id);

// Undo or Redo menu text and tool tip for the record.
std::string gec_undo_text(const graph_device_context* w, bool redo);
std::string gec_undo_tip(const graph_device_context* w, bool redo);

// Enabled state of a Graph Editor command (GEC_*, the tool modes, the
// browser switch) for the active record (null: none) and the edit flag.
bool gec_enabled(const graph_device_context* w, int editing, int id);
// Checked state of a tool-mode command.
bool gec_checked(const graph_device_context* w, int editing, int id);

// The tool mode of a tool command (0 for another command).
int gec_tool_mode(int id);
// Chooses a tool: Select sets mode 1, the others toggle (choosing the
// current tool again selects mode 1); then ".<graph>.ModeChange" is queued
// for a named graph. Returns the mode now in force.
int gec_set_tool(graph_device_context* w, int id);

// Runs a command of the Graph and Object menus that queues a line or opens
// an object dialog: the selection lines are queued, and the dialog's name
// and argument come back (empty name: no dialog).
struct gec_dialog {
    std::string name;  // dialog to launch, empty for none
    std::string arg;   // its argument text
};
gec_dialog gec_run(graph_device_context* w, int editing, int id);


// The right-click menu that the graph object describes (ge_frame.popped):
// the Graph Editor command an item with this index stands for (index 0-9:
// Hide/Show, Delete, Lock/Unlock Object, Unlock All Objects, Lock/Unlock
// position, Object, Observation and Tick/Label Properties, Add Tick,
// Deselect), -1 for none.
int gec_menu_command_of(int index);
// Runs item k of the menu last popped up: an item of kind "CMD" queues its
// command without echo; the item list is then emptied.
void gec_run_menu_item(graph_device_context* w, int k);
// The Object menu's command forwarded to the item standing for it: the
// item's position in the menu, -1 when the menu has none; its text into
// label when not null.
int gec_object_item(const graph_device_context* w, int command, std::string* label);
