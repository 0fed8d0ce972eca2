// The preference store as the windows and the interpreter use it: string
// preferences by section and name, with an optional active preference set
// (section path "MultipleWinPrefs/<set>/<section>"), deletes of one preference
// or a whole section tree, and the integer and binary profile values of the
// window preference managers. Sections are paths below the product key, parts
// separated by '/'.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Limits and results of the store.
enum {
    GUI_PREF_SET_NAME_MAX = 32,   // characters of a preference set's name
    GUI_PREF_NO_MEMORY = 1,       // no memory to form the key path
    GUI_PREF_WRITE_FAILED = 693,  // the preference file could not be written
    GUI_PREF_NOT_FOUND = 2,       // the section to delete does not exist
    GUI_PREF_EMPTY_NAME = 1010    // a delete-tree without a name
};

// Makes the named set active (null or empty: the base set). Names longer than
// GUI_PREF_SET_NAME_MAX characters are cut.
void gui_pref_set_active(const char* name);
const char* gui_pref_active();
// The section path a string preference of the active set lives in.
std::string gui_pref_section_path(const char* section);

// Reads a preference into buf (size bytes): buf, or, when the value is missing
// or does not fit, def cut to size - 1 characters (buf), or null without def.
char* gui_pref_get(int size, const char* section, const char* name, const char* def, char* buf);
// Writes a preference: 0, or GUI_PREF_WRITE_FAILED when the file could not be
// written (the store on disk is left as it was).
int gui_pref_set(const char* value, const char* section, const char* name);
// Deletes one preference (a name with sections below it is kept, quietly), or
// with a null or empty name the section and everything below it: 0, or
// GUI_PREF_WRITE_FAILED.
int gui_pref_delete(const char* name, const char* section);
// Deletes the section parent/name and every section below it: 0,
// GUI_PREF_EMPTY_NAME, GUI_PREF_NOT_FOUND or GUI_PREF_WRITE_FAILED. parent ""
// is the product key itself.
int gui_reg_delete_tree(const char* parent, const char* name);

// Profile values of the product key (no preference set): integers as decimal
// text, binary values as hexadecimal text.
int gui_profile_get_int(const char* section, const char* entry, int def);
int gui_profile_set_int(const char* section, const char* entry, int value);
bool gui_profile_get_binary(const char* section, const char* entry, std::vector<uint8_t>* out);
int gui_profile_set_binary(const char* section, const char* entry, const uint8_t* data,
                           size_t len);
