// The interpreter's side of the main window's title, which shows the name of
// the dataset in memory, and of the recent-files list, which offers the
// dataset files used or saved. The state lives here; the front end shows it
// through the bridge (gui_set_main_title) and reads the list and the
// Properties pane's name buffer.
#pragma once

#include <cstdint>

enum {
    TITLE_UPDATE_MS = 5000,     // the title follows a new name at most this often (unforced)
    TITLE_PROPS_MAX = 498,      // characters of the name kept for the Properties pane
    RECENT_FILES_MAX = 20,      // entries of the recent-files list (and preference keys)
    RECENT_NAME_BYTES = 500     // one normalised name and its NUL
};

struct gui_title_state {
    char shown[RECENT_NAME_BYTES];  // dataset name the title shows now, empty for none
    int64_t last_update_ms;         // clock reading of the last title update
};
extern gui_title_state g_title;
// The dataset name the Properties pane shows.
extern char gui_props_dataset_name[TITLE_PROPS_MAX + 1];

struct gui_recent_state {
    int count;                                        // names in the list
    char names[RECENT_FILES_MAX][RECENT_NAME_BYTES];  // most recent first, no repeats
};
extern gui_recent_state g_recent;

// Brings the title up to date with the dataset name (force: at once; else at
// most every TITLE_UPDATE_MS).
void gui_sync_title(int force);
// Shows a dataset name (null: none) in the title and the Properties pane.
void gui_show_dataset_name(const char* name);
// The normalised name: outer double quotes removed, made absolute unless a URL.
void gui_recent_file_name(const char* name, char* dest);
// Offers a file to the recent-files list unless the level says the call comes
// from too deep (-2: never; 0 or more: not while a do-file is read or from a
// frame deeper than the level). Returns the level.
int gui_recent_file_add(int level, const char* name);
// `window menu add_recentfiles` filename [, rlevel(#)]: reads the line.
int wmenu_add_recentfiles();
// Writes the list to the preference section Recent_Files (keys "0" .. "19").
void gui_save_recent_files();
// Reads the list back from the preference section Recent_Files.
void gui_load_recent_files();
