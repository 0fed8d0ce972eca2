// The Snapshots pane's model: rows from the snapshot records and the
// `snapshot` lines of the pane's commands.
#include "gui/models/dataeditor/de_snapshots.h"

#include <cstdio>

#include "kernel/base/changes.h"
#include "kernel/base/frontend/utilities.h"
#include "kernel/data/preserve.h"
#include "kernel/system/files/paths.h"

// Turns the kernel's snapshot records into list rows and the user's choices into command text,
// without running a command itself. The rows come from a walk over the snapshot numbers, and those
// same numbers go back into the label, restore and erase lines. The two builders that carry a
// label test it for quoting first and leave *line untouched when they refuse it; de_snapshot_quote
// makes no such test.
const char DE_SNAPSHOT_UNTITLED[] = "[Untitled]";
const char DE_SNAPSHOT_ADD_TITLE[] = "Add Snapshot";
const char DE_SNAPSHOT_LABEL_TITLE[] = "Change Label for Snapshot";
const char DE_SNAPSHOT_RESTORE_TITLE[] = "Restore Snapshot";
const char DE_SNAPSHOT_RESTORE_QUESTION[] =
    "You are about to restore your data to the selected snapshot.\n\nDo you wish to proceed?";
const char DE_SNAPSHOT_REMOVE_TITLE[] = "Remove Snapshots";
const char DE_SNAPSHOT_REFUSED[] = "The label holds the characters \"' and cannot be used in a command.";

std::vector<de_snapshot_row> de_snapshot_rows()
{
    std::vector<de_snapshot_row> rows;
    static char fn[DSCOPY_FN_MAX + 1];
    // Numbers run from 1 to next - 1 and may have gaps, since a number whose info or source cannot
    // be read is skipped. With next at 4 and number 2 unreadable the rows hold 1 and 3, so a row
    // index is not a snapshot number.
    for (int i = 1; i < g_snapshot.next; i++) {
        snapshot_info info{};
        if (!snapshot_info_of(i, &info) || !snapshot_source_of(i, fn, sizeof fn)) continue;
        de_snapshot_row r;
        r.number = i;
        r.label = info.label;
        r.stamp = info.stamp;
        // The string takes its own copy, so the row does not depend on fn, which the next pass
        // overwrites.
        r.source = path_name_start(fn);
        if (r.source.empty()) r.source = DE_SNAPSHOT_UNTITLED;
        rows.push_back(std::move(r));
    }
    return rows;
}

int de_snapshot_next()
{
    return g_snapshot.next;
}

std::string de_snapshot_add_content(int next)
{
    return "Label for snapshot " + std::to_string(next) + ":";
}

std::string de_snapshot_add_proposal(int next)
{
    return "Snapshot " + std::to_string(next);
}

std::string de_snapshot_label_content(int number)
{
    return "Label for snapshot " + std::to_string(number) + ":";
}

// A label is a text: a line break or tab pasted into it becomes a blank.
std::string de_snapshot_quote(const std::string& label)
{
    std::string flat = label.substr(0, SNAPSHOT_LABEL_MAX);
    gui_flatten_text(&flat);
    return gui_quote_file_name(flat);
}

// Tests the same cut text that de_snapshot_quote keeps, so a "' lying wholly past the limit does
// not refuse the label.
static bool snapshot_label_refused(const std::string& label)
{
    return !gui_text_quotable(label.substr(0, SNAPSHOT_LABEL_MAX));
}

int de_snapshot_save_line(const std::string& label, std::string* line)
{
    if (snapshot_label_refused(label)) return DE_SNAPSHOT_NO_LINE;
    *line = "snapshot save";
    if (!label.empty()) *line += ", label(" + de_snapshot_quote(label) + ")";
    return 0;
}

int de_snapshot_label_line(int number, const std::string& label, std::string* line)
{
    if (snapshot_label_refused(label)) return DE_SNAPSHOT_NO_LINE;
    *line = "snapshot label " + std::to_string(number) + " " + de_snapshot_quote(label);
    return 0;
}

std::string de_snapshot_restore_line(int number)
{
    return "snapshot restore " + std::to_string(number);
}

std::string de_snapshot_erase_line(const std::vector<int>& selected, int row_count)
{
    // The comparison is by count alone, so selected must hold distinct numbers from the current
    // list. With 3 rows, selecting 3 and then 1 gives "snapshot erase 3 1".
    if ((int)selected.size() == row_count) return "snapshot erase _all";
    std::string line = "snapshot erase";
    for (int n : selected) line += " " + std::to_string(n);
    return line;
}

std::string de_snapshot_remove_question(int count)
{
    return "You are about to remove " + std::to_string(count) + (count == 1 ? " snapshot" : " snapshots") +
           ". Do you wish to proceed?";
}

int de_snapshots_watch(gui_notice_watch* w, void (*changed)(void*), void* context)
{
    return gui_notice_watch_start(w, 1u << CHG_SNAPSHOTS, changed, context);
}
