// Finding and loading Vima functions that are not in memory: the library
// list (`set vimalibs`, rebuilt from the ado-path), the search of .vo files
// and libraries, the autoloaded-function cache bounded by `set vimacache`,
// and the freeing of loaded functions that other commands ask for.
#pragma once

#include <cstdint>

struct value_object;

enum {
    VLIB_LOCATION_BYTES = 501,  // a .vo path or a library name, with its NUL
    VLIB_SCAN_MAX = 50,         // distinct libraries an index rebuild lists
    VLIB_LIBNAME_MAX = 32       // longest library name listed
};

// Outcome of a search.
enum {
    VA_FOUND = 0,      // found (and loaded when asked)
    VA_ABSENT = 1,     // no library or .vo file holds it
    VA_TOO_OLD = 2,    // found, compiled by a release before 8.90
    VA_TOO_NEW = 3,    // found, compiled by a newer release
    VA_ERROR = 4       // a file could not be read, or no memory
};

struct vima_autoload_result {
    int32_t status;                          // VA_*
    int16_t stamp;                           // compile stamp of the member found
    char location[VLIB_LOCATION_BYTES];      // .vo path or library name
    value_object* object;                    // the loaded function (load set), else null
    int32_t mismatch_status;                 // first VA_TOO_OLD/VA_TOO_NEW met (a newer one wins), 0 none
    int16_t mismatch_stamp;                  // its stamp
    char mismatch_location[VLIB_LOCATION_BYTES];  // its location
};

// Looks for function name (or member name of class class_name) in the .vo
// files and libraries; with load, a usable member becomes a function object
// marked autoloaded. When nothing usable is found but a member of another
// release was, one note says so.
void vima_autoload(const char* class_name, const char* name, vima_autoload_result* r, int load);
// vima_autoload with load: the loaded object or null (the run time's hook).
value_object* vima_autoload_object(const char* class_name, const char* name);

// Rebuilds the library list from the ado-path: lvimabase first, then the
// other lvima* libraries, then the rest, in the order found (names taken in
// byte order within a directory, each directory's `l` subdirectory first).
void vlib_rebuild_list();
// Rebuilds when the stale mark is set, then clears it.
void vima_refresh_index();
// The next name of a library list (blanks, colons and semicolons separate);
// the position after it, or null at the end.
const char* vlib_library_list_next(const char* p, char* out, int outsize);
// A name reserved for the official libraries (lvima and more characters).
bool vima_is_reserved_library(const char* name);

// The autoloaded function with link count 1 used longest ago, or null.
value_object* vima_cache_victim();
// Frees victims while the autoloaded bytes exceed `vimacache` kilobytes.
void vima_trim_cache();
// Frees every autoloaded function nobody else holds (`discard`).
void vima_drop_loaded();
// Frees the functions private to the ado-file `file` (its programs were dropped).
void vima_drop_ado_functions(const char* file);
// Frees a function object and forgets every run-time reference to it that
// compiled code has cached.
void vima_free_function(value_object* f);
// Clears the cached function references of every function in memory.
void vima_clear_all_caches();
