// The SEM Builder's documents, free of any toolkit: one document per path
// diagram shown in a SEM Builder window, over the diagram's graph-window
// record (kind 3). What the windows show of a document (its title with the
// "*" of unsaved changes, the state of Save, the estimates pane of the status
// bar) and the questions asked before a diagram or the program closes are
// computed here; the windows (gui/qt/sem/) fill the view table with what
// needs a toolkit (the Save As dialog, closing a frame, the busy indicator).
#pragma once

#include <string>
#include <vector>

#include "graphics/render/device/gr_context.h"

enum {
    SEMDOC_PATH_MAX = 499,   // characters of a diagram's file path
    SEMDOC_TOOL_SELECT = 100 // the tool mode of a new diagram (Select)
};

struct sem_doc {
    graph_device_context* record;  // the diagram's record; read it through semdoc_record
    std::string path;              // the diagram's file, empty until first saved
    std::string title;             // the document title last computed
    int tool;                      // current tool mode (100 Select, see sem_commands.h)
    int show_grid;                 // the grid is shown (Show Grid), 1 at first
    void* window;                  // the window layer's frame showing it (opaque here)
};

// What the windows do for the documents; each null entry does what the
// console would (no dialog: cancelled; nothing to close or show).
struct semdoc_view {
    // The Save As dialog: true with the chosen path in *out, false when cancelled.
    bool (*choose_save_path)(sem_doc* doc, const std::string& proposed, std::string* out);
    // Closes the window of one document (its "Exit" signal is sent by the caller).
    void (*close_window)(sem_doc* doc);
    // Shows every SEM Builder frame busy (1) or ready (0).
    void (*show_busy)(int busy);
};
extern semdoc_view g_semdoc_view;

// The lines the documents and commands send to the diagram model: a signal
// (diagram, name, arguments, undo text) queued as a hidden line, and the Save
// signal run at once. They are gui_sem_signal and gui_sem_save of
// gui/models/sem/sem_signal.h; tests put recorders in their place.
struct semdoc_signals {
    int (*signal)(const char* diagram, const char* name, const char* args, const char* undo);
    int (*save)(graph_device_context* record, const char* path);
};
extern semdoc_signals g_semdoc_signals;
// Sends one signal through g_semdoc_signals: 0, or nonzero when nothing was sent.
int semdoc_signal(const char* diagram, const char* name, const char* args, const char* undo);

// ---- the documents ----
// A new document for a diagram's record, titled "Untitled" (the first since
// start-up) or "Untitled%d" with a count that goes up with each new one.
sem_doc* semdoc_new(graph_device_context* record);
// Forgets a document (its window has gone).
void semdoc_free(sem_doc* doc);
int semdoc_count();
sem_doc* semdoc_at(int i);
// The document's record while it is still a SEM Builder window of the
// registry; null once the graph layer has closed it.
graph_device_context* semdoc_record(const sem_doc* doc);
// Forgets every document and the Untitled count (tests).
void semdoc_reset();

// ---- what the windows show ----
// "%s (%s)%s" from the path, the diagram identifier and "*" while sem_dirty
// is set; "%s%s" from the identifier and the star while the path is empty.
// Without a record, the title kept.
std::string semdoc_title(const sem_doc* doc);
// Recomputes doc->title: true when it changed.
bool semdoc_update_title(sem_doc* doc);
// Save is enabled exactly while the diagram has unsaved changes.
bool semdoc_save_enabled(const sem_doc* doc);
// The documents' titles, in the order they were made (the Window menu's list).
void semdoc_titles(std::vector<std::string>* out);

// The estimates pane of the status bar.
struct semdoc_estimates {
    bool shown;        // the pane is visible
    std::string text;  // "Estimates (hidden)", "(showing)" or "(stale)"
    bool icon;         // the stale indicator is shown
};
semdoc_estimates semdoc_estimates_pane(const graph_device_context* record);

// ---- saving and closing ----
// A chosen name without an extension gets ".QVSEM".
std::string semdoc_with_extension(const std::string& name);
// Save (save_as 0) or Save As (1): asks for a path when save_as is set or the
// diagram has none, stores it and runs the model's Save signal at once. 1
// when saved, 0 when the dialog was cancelled or the save failed (the path
// kept before is put back).
int gui_sem_doc_save(sem_doc* doc, int save_as);
// The question before a diagram with unsaved changes closes: 0 cancel, 1 go
// on (No gives the changes up; Yes saves, a cancelled Save As counting as
// Cancel). A document without a record answers 0.
int gui_sem_doc_save_modified(sem_doc* doc);
// The texts of that question.
std::string semdoc_close_question(const char* diagram);
std::string semdoc_close_caption(const char* diagram);
// The "Exit" signal a closing diagram sends (not in certification mode).
void semdoc_send_exit(sem_doc* doc);
// The close question of every unsaved diagram, for the main window's close:
// 0 when the user cancelled (or a save was cancelled), 1 to go on. A No
// gives nothing up yet: the diagrams close, their changes given up, with
// gui_sem_discard_all once the close is decided.
int semdoc_ask_all();
// Closes every document, asking about each unsaved one (gui_sem_close_all
// of the bridge reaches it): 0 when the user
// cancelled (the rest stay open), 1 when all were closed.
int semdoc_close_all();
// The question of `exit` while diagrams have unsaved changes: 1 go on, 0 stay.
int gui_sem_confirm_exit();
// Its main instruction for n unsaved diagrams.
std::string semdoc_exit_instruction(int n);
// The number of documents whose diagram has unsaved changes.
int semdoc_dirty_count();
// Gives every diagram's changes up and closes every window without asking.
void gui_sem_discard_all();
// Every SEM Builder frame busy (1) or ready (0).
void gui_sem_set_busy_all(int busy);

// ---- files given to a SEM Builder frame ----
// The line a dropped file queues: `sembuilder "path"` for a name ending in
// ".qvsem" (any case, a closing double quote allowed after it); false for any
// other file or a name no quoting can carry (then *refused is set, when given).
bool semdoc_drop_line(const std::string& path, std::string* line, bool* refused = nullptr);
// Queues the lines of dropped files as typed input (echoed, in Review): the
// number queued; a refused name is named in a message box.
int semdoc_queue_drops(const std::vector<std::string>& paths);
// A path diagram file opened (given to the model to load): it joins the
// recently used editor files that the Do-file Editor's Recent menu shows.
void semdoc_note_opened(const std::string& path);

// Sets the hooks the rest of the program asks: the SEM Builder entries of
// the tool-window table, the close-all and exit questions, and the test of
// an open SEM Builder that `discard` and `vima clear` make.
void semdoc_install_hooks();
