// A recent-file list (do-files or datasets): paths and "http:" addresses,
// newest first, kept in a preference section as "File1", "File2" ...; and the
// texts of the popup that lists them.
#pragma once

#include <string>
#include <vector>

struct gui_recent_list {
    int first_id;                    // command id of the first entry
    std::string section;             // preference section ("Recent_DoFiles", "Recent_Dataset")
    int size;                        // entries kept
    std::vector<std::string> files;  // newest first
};

// The do-file list of the application, at most 16 entries.
gui_recent_list* gui_recent_dofiles();
// The recent datasets as the File menu shows them: the interpreter's one list
// (g_recent, which the data commands fill and which is kept in section
// "Recent_Files"), its first 16 entries from command id 8100.
gui_recent_list gui_recent_datasets();
// Adds a path (made absolute, duplicates removed) or an address (cut to 259
// characters) at the top; names ending in ".tmp" are never added.
void gui_recent_add(gui_recent_list* l, const std::string& path);
void gui_recent_read(gui_recent_list* l);
int gui_recent_write(const gui_recent_list& l);

struct gui_recent_item {
    int id;            // command id (the list's first id + index), 0 for "None"
    std::string text;  // "&1 name" ...; "None" for an empty list
    bool enabled;      // false for "None"
};
// The popup's items; names are shown relative to the directory cwd (which
// ends without "/"), each "&" doubled.
std::vector<gui_recent_item> gui_recent_menu(const gui_recent_list& l, const std::string& cwd);
