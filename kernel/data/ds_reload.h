// A load that replaces the dataset and can be undone: the data in memory are
// moved aside before a reader fills a fresh dataset, and come back whole when
// the read fails or is broken off, wherever that happens.
#pragma once

#include <string>

#include "kernel/base/nobj.h"
#include "kernel/data/dataset.h"

// What the dataset was before the load began.
struct ds_reload {
    bool active;                  // data are held aside
    bool keep_value_labels;       // value labels stay in place and outlive the load
    dataset held;                 // the dataset object with its storage and tables
    nobj_header* value_labels;    // value labels taken out of the store
    nobj_header* var_labels;      // variable labels
    nobj_header* chars;           // characteristics
    nobj_header* bcals;           // business calendars
    std::string fn;               // S_FN
    std::string fndate;           // S_FNDATE
    std::string title;            // the dataset name of the window title
    int32_t change_counter;       // the changed mark
    int kept_vars;                // the kept-variable mark
};

// Moves the current data aside and leaves the dataset as clear leaves it;
// with keep_value_labels the value labels stay (as a clear that keeps them).
// Nothing is held when the dataset has no variables and no observations.
// 0 or the code of a failed start of the fresh storage (the data then stay
// as they were).
int ds_reload_begin(ds_reload* r, bool keep_value_labels);
// The start of a loader that reads into an empty dataset: with clear, data in
// memory are held aside (value labels staying in place); 0 when the dataset
// is empty then, else 18 after its message, nothing held.
int ds_reload_require_empty(ds_reload* r, bool clear);
// Ends the load: on rc 0 the held data are freed; any failure (Break included)
// gives them back in place of what the reader left. Returns rc.
int ds_reload_end(ds_reload* r, int rc);
