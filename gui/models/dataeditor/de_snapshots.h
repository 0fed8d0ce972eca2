// The Snapshots pane's model, free of any window: the rows read from the
// kernel's snapshot records and the `snapshot` command lines that the
// pane's buttons become. The pane never touches the snapshots itself.
#pragma once

#include <string>
#include <vector>

#include "gui/models/shell/notice_watch.h"

// One row of the list.
struct de_snapshot_row {
    int number;          // the snapshot's number
    std::string label;   // its label, empty for none
    std::string stamp;   // when it was saved
    std::string source;  // last component of the dataset's path, "[Untitled]" for none
};

extern const char DE_SNAPSHOT_UNTITLED[];          // "[Untitled]"
extern const char DE_SNAPSHOT_ADD_TITLE[];         // "Add Snapshot"
extern const char DE_SNAPSHOT_LABEL_TITLE[];       // "Change Label for Snapshot"
extern const char DE_SNAPSHOT_RESTORE_TITLE[];     // "Restore Snapshot"
extern const char DE_SNAPSHOT_RESTORE_QUESTION[];  // "You are about to restore ..."
extern const char DE_SNAPSHOT_REMOVE_TITLE[];      // "Remove Snapshots"
extern const char DE_SNAPSHOT_REFUSED[];           // a label holding "' cannot be carried

// Every snapshot that exists, by number.
std::vector<de_snapshot_row> de_snapshot_rows();
// The number the next `snapshot save` takes.
int de_snapshot_next();

// The Add dialog's content ("Label for snapshot 4:") and proposed label
// ("Snapshot 4") for the next number.
std::string de_snapshot_add_content(int next);
std::string de_snapshot_add_proposal(int next);
// The Change Label dialog's content ("Label for snapshot 3:").
std::string de_snapshot_label_content(int number);

// Built lines: 0 with *line, or DE_SNAPSHOT_NO_LINE when the label holds
// the closing compound quote "' (DE_SNAPSHOT_REFUSED says so).
enum { DE_SNAPSHOT_NO_LINE = 1 };
// A label as it stands in a command: cut to 80 characters, between double
// quotes, or compound quotes with '$' and '`' escaped when it holds a double
// quote, '$' or '`'.
std::string de_snapshot_quote(const std::string& label);
// `snapshot save`, with `, label(...)` when the label is not empty.
int de_snapshot_save_line(const std::string& label, std::string* line);
// `snapshot label n "..."` (an empty label gives "").
int de_snapshot_label_line(int number, const std::string& label, std::string* line);
// `snapshot restore n`.
std::string de_snapshot_restore_line(int number);
// `snapshot erase` of the selected numbers in selection order, or
// `snapshot erase _all` when every one of the list's rows is selected.
std::string de_snapshot_erase_line(const std::vector<int>& selected, int row_count);
// "You are about to remove 2 snapshots. Do you wish to proceed?"
std::string de_snapshot_remove_question(int count);

// The Snapshots pane's refresh rule: every notice that snapshots were
// saved, labelled, restored or erased reads the whole list again (the
// notice names no snapshot). Subscribes w; 0, or RC_LIMIT (1000) when the
// listener table is full. End it with gui_notice_watch_stop.
int de_snapshots_watch(gui_notice_watch* w, void (*changed)(void*), void* context);
