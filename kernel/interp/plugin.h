// Plugins: compiled libraries declared like programs, loaded at once and
// called by name, through `plugin call` or through `plugin xeq`. The library
// sees the interpreter only through the callback table of plugin_api.h.
#pragma once

#include <cstdint>

#include "kernel/interp/plugin_api.h"

enum {
    PLUGIN_PATH_BYTES = 499,     // the file the library was loaded from
    PLUGIN_SOURCE_BYTES = 36,    // the defining ado-file's name
    PLUGIN_MAJOR_MAX = 2,        // highest interface major version understood
    PLUGIN_ENTRY_XEQ = 0,        // plugin_call kinds
    PLUGIN_ENTRY_NAME = 1,
    PLUGIN_ENTRY_CALL = 2,
};

// The data of a plugin's named object (kind 31).
struct plugin_record {
    int32_t load_stamp;              // load stamp of the ado-file being read, else 0
    int32_t defined;                 // command counter at definition
    void* library;                   // the loaded library's handle
    int16_t major;                   // interface major version from pginit
    int16_t minor;                   // interface minor version from pginit
    uint8_t pclass;                  // 1 (r-class)
    char path[PLUGIN_PATH_BYTES];    // the file the library was loaded from
    char source[PLUGIN_SOURCE_BYTES];  // defining ado-file when not the plugin's name, else empty
};

// The callback table handed to every plugin.
extern orvex_plugin_table plugin_table;

// `program name, plugin [using(file)]`: loads the library (file, or
// name.plugin along the ado-path) and records the plugin. Return code.
int plugin_load(const char* file, const char* name, int pclass);
// Fills the table's slots (function pointers, missing value, matsize).
void fill_plugin_callbacks();
// The source recorded for a plugin (empty for none).
const char* plugin_source(const void* record);
// Unloads a plugin's library; the program store calls it when the record is freed.
void plugin_release(void* record);

// The variable list, if condition and range that `plugin call` parsed, as
// the table's entries see them (variable numbers of the dataset).
struct plugin_call_state {
    int32_t nvars;         // variables listed (0 when none)
    const int32_t* vars;   // their dataset positions
    int64_t first_obs;     // in range
    int64_t last_obs;
    uint8_t has_if;        // an if condition was given
};
extern plugin_call_state g_plugin_call;
