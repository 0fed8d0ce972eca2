// Preference store: sections and keys in a 0600 text file, replaced atomically.
#pragma once

#include <string>

// Path of the preference file ($XDG_CONFIG_HOME/orvex/orvex12.prefs).
std::string pref_file_path();
// Reads a value; returns false (and leaves out as def) when absent.
bool pref_get(const char* section, const char* key, std::string* out);
// Writes or deletes (value null) a value; false when the file could not be written.
bool pref_set(const char* section, const char* key, const char* value);
// Forgets the cached content (tests point XDG_CONFIG_HOME elsewhere).
void pref_reload();
