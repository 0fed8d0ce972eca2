// The graph recorder's side in the window, free of any toolkit: where a
// recording is saved (name.grec in the recordings folder, or a path kept
// whole), the end of a recording with its questions, the play list of the
// recordings folder and the lines that end and play recordings. Every path
// in a line is quoted by the shell's rule; a path no quoting can carry is
// refused and nothing is sent.
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"

enum {
    REC_CMD_TOGGLE = 33151,    // toolbar Start/End Recording
    REC_CMD_PAUSE_TOGGLE = 33152,
    REC_CMD_PLAY_LAST = 33153, // toolbar Play; popup "Last Recording (...)"
    REC_CMD_BROWSE = 33154,    // popup "Browse..."
    REC_CMD_BEGIN = 33157,
    REC_CMD_PAUSE = 33159,
    REC_CMD_UNPAUSE = 33160,
    REC_CMD_PLAY = 33161,
    REC_CMD_END = 33162,
    REC_CMD_FIRST = 36000,     // recording n of the play list is 36000 + n
    REC_CMD_LAST = 38000
};

// The last recording played or saved: a name in the recordings list
// (index 0 or more) or a full path elsewhere (index -1).
struct rec_last {
    std::string name;  // empty when none
    int index = -1;
};
// The recordings of the folder: names (file names without the extension)
// and their full paths, same order.
struct rec_list {
    std::vector<std::string> names;
    std::vector<std::string> paths;
};

// The dialogs the recorder asks through; tests give their own.
struct rec_ui {
    // The "Save Recording" dialog: false on Cancel; the typed name into name.
    bool (*ask_name)(const std::string& title, std::string* name);
    // A Yes/No question: true for Yes.
    bool (*ask_yes_no)(const char* l1, const char* l2, const char* l3, const char* l4);
    // An error box with a caption.
    void (*error)(const char* caption, const std::string& text);
    // Whether the graph object has recorded anything (its .recorder array).
    bool (*has_recording)(const char* graph);
};
extern rec_ui g_rec_ui;
void rec_ui_reset();

extern rec_last g_rec_last;
extern rec_list g_rec_list;

// The recordings folder: the PERSONAL directory joined with "grec".
std::string rec_folder();
// True when the name ends in ".grec" in any case.
bool rec_has_grec_ending(const std::string& name);

// Where a typed recording name is saved.
struct rec_target {
    std::string path;   // the file written
    std::string shown;  // the name the replace question shows
    rec_last last;      // what becomes the last recording
};
rec_target rec_resolve_name(const std::string& typed, const std::string& folder);

// Reads the folder into list (file-system order; names starting with ".",
// directories and names whose extension is not grec left out); false when
// the folder cannot be listed (the list is then empty).
bool rec_fill_list(const std::string& folder, rec_list* list);

// One entry of a play pop-up.
struct rec_entry {
    int command;          // REC_CMD_* or REC_CMD_FIRST + n
    std::string caption;  // the text shown
    std::string tooltip;  // the recording's path, empty for the others
    bool group;           // a separator goes before it
};
// The entries of the Play pop-up built afresh from the folder; a last
// recording of the list whose file is gone is forgotten.
std::vector<rec_entry> rec_play_entries(const std::string& folder, rec_list* list, rec_last* last);

// ".<graph>.RecorderEnd" with the quoted path, or alone when path is empty;
// ".<graph>.RecorderPlay" with the quoted path. Empty when the path cannot be
// quoted or the graph has no name.
std::string rec_line_end(const char* graph, const std::string& path);
std::string rec_line_play(const char* graph, const std::string& path);

// Ends the recording of w, asking for a name: 1 when the caller may go on
// (saved, ended without a file, or discarded), 0 when the recording goes on
// (cancel answered No, a replace answered No, or the save failed).
int rec_save_recording(graph_device_context* w);
// Plays the last recording (queued); false when there is none to play.
bool rec_play_last(graph_device_context* w);
// Plays entry n of the list shown last; it becomes the last recording.
bool rec_play_entry(graph_device_context* w, int n);
// Plays a file chosen with Browse; it becomes the last recording (index -1).
bool rec_play_path(graph_device_context* w, const std::string& path);

// The recorder commands of the frame (REC_CMD_*) on the graph of w.
void rec_command(graph_device_context* w, int editing, int id);
// Update rules: enabled, checked, and the tool tip (empty when none).
struct rec_state {
    bool enabled;
    bool checked;
    const char* tip;
};
rec_state rec_update(const graph_device_context* w, int editing, int id);

// The frame's placement and the last recording, saved when the frame is
// made, when editing starts or stops, and when it closes: x and y (16-bit
// numbers) into both "GphWin" and "GphBroWin"; state 1, width and height
// into "GphWin" while editing, else into "GphBroWin"; the last recording as
// "last_recording" and "last_recording_index" of section "set_w".
void gedi_save_editor_placement(int x, int y, int width, int height, int editing);
// Reads the last recording back from "set_w" (when editing starts).
void rec_load_last();
