// The Variables panes' model, free of any window: one row per variable of
// the dataset in memory (copied from the variable tables when told to
// refresh), a filter over the rows, up to seven sort keys, and the display
// order that the pane reads by position.
#pragma once

#include <cstdint>

#include "gui/models/panes/filter_match.h"

enum {
    VL_CAPACITY = 32767,     // rows a model holds: the highest variable limit
    VL_FILTER_MAX = 255,     // characters of the filter text kept
    VL_SORT_KEYS_MAX = 7,    // sort keys applied at once
    VL_NAME_BYTES = 33,      // field widths, NUL included
    VL_LABEL_BYTES = 81,
    VL_TYPE_BYTES = 32,
    VL_FORMAT_BYTES = 49,
    VL_VLABEL_BYTES = 33
};

// Match types of the filter.
enum { VL_MATCH_CONTAINS = FLT_CONTAINS, VL_MATCH_STARTS = FLT_STARTS, VL_MATCH_ENDS = FLT_ENDS,
       VL_MATCH_EXACT = FLT_EXACT, VL_MATCH_WORDS = FLT_WORDS };
// Sort keys, which are also the pane's column numbers.
enum { VL_KEY_CHECKED = 0, VL_KEY_NUMBER = 1, VL_KEY_NAME = 2, VL_KEY_LABEL = 3, VL_KEY_TYPE = 4,
       VL_KEY_FORMAT = 5, VL_KEY_VLABEL = 6 };

struct vl_row {
    char name[VL_NAME_BYTES];      // variable name
    char label[VL_LABEL_BYTES];    // variable label, "" when none
    char type[VL_TYPE_BYTES];      // storage-type text
    char format[VL_FORMAT_BYTES];  // display format
    char vlabel[VL_VLABEL_BYTES];  // name of the attached value label
    uint8_t checked;               // the check mark (1 after a refresh)
    int32_t var_number;            // 1-based position of the variable in the dataset
    int32_t tie;                   // scratch value that keeps sorts stable
    uint8_t moving;                // scratch mark while rows are moved
};

struct vl_sort_key {
    int32_t key;        // VL_KEY_*
    int32_t ascending;  // low byte 1: ascending
};

struct varlist_model;

// The operations, in the order of the table; each takes the model first.
// Positions are display positions, rows are row indexes (both 0-based).
struct varlist_ops {
    void (*vl_destroy)(varlist_model** holder);
    void (*vl_refresh)(varlist_model* m);
    void (*vl_set_name)(varlist_model* m, const char* text, int row);
    const char* (*vl_name)(const varlist_model* m, int row);
    void (*vl_set_var_number)(varlist_model* m, int number, int row);
    int (*vl_var_number)(const varlist_model* m, int row);
    void (*vl_set_label)(varlist_model* m, const char* text, int row);
    const char* (*vl_label)(const varlist_model* m, int row);
    void (*vl_set_type)(varlist_model* m, const char* text, int row);
    const char* (*vl_type)(const varlist_model* m, int row);
    void (*vl_set_format)(varlist_model* m, const char* text, int row);
    const char* (*vl_format)(const varlist_model* m, int row);
    void (*vl_set_value_label)(varlist_model* m, const char* text, int row);
    const char* (*vl_value_label)(const varlist_model* m, int row);
    void (*vl_set_checked)(varlist_model* m, int value, int row);
    int (*vl_checked)(const varlist_model* m, int row);
    void (*vl_set_filter_text)(varlist_model* m, const char* text);
    void (*vl_set_match_type)(varlist_model* m, int type);
    int (*vl_match_type)(const varlist_model* m);
    void (*vl_set_match_case)(varlist_model* m, int on);
    void (*vl_set_match_all)(varlist_model* m, int on);
    void (*vl_set_search_columns)(varlist_model* m, int label, int type, int format, int vlabel);
    void (*vl_move_rows)(varlist_model* m, const int* positions, int count, int insert_at);
    void (*vl_set_sort_keys)(varlist_model* m, const vl_sort_key* keys, int count);
    void (*vl_clear_sort)(varlist_model* m);
    void (*vl_sort_dataset_order)(varlist_model* m);
    bool (*vl_is_sorted)(const varlist_model* m);
    bool (*vl_is_sorted_by)(const varlist_model* m, int key);
    bool (*vl_is_sorted_ascending_by)(const varlist_model* m, int key);
    bool (*vl_is_sorted_descending_by)(const varlist_model* m, int key);
    int (*vl_row_at)(const varlist_model* m, int position);
    int (*vl_position_of)(const varlist_model* m, int var_number);
    int (*vl_row_count)(const varlist_model* m);
    void (*vl_set_row_count)(varlist_model* m, int n);
    int (*vl_shown_count)(const varlist_model* m);
    bool (*vl_in_dataset_order)(const varlist_model* m);
    void (*vl_clear)(varlist_model* m);
};

struct varlist_model {
    int32_t order[VL_CAPACITY];           // display position -> row; the first shown_count are valid
    int32_t row_count;                    // rows filled
    int32_t shown_count;                  // rows that pass the filter
    char filter_text[VL_FILTER_MAX + 1];  // the filter, NUL-terminated
    int32_t match_type;                   // VL_MATCH_*
    uint8_t match_case;                   // 0: A-Z compare as a-z
    uint8_t match_all;                    // 1: every word must match
    uint8_t search_label, search_type, search_format, search_vlabel;  // fields searched besides the name
    vl_row rows[VL_CAPACITY];             // the rows
    vl_sort_key sort_keys[VL_SORT_KEYS_MAX];  // applied in order; the last is the most significant
    int32_t sort_key_count;               // 0 .. VL_SORT_KEYS_MAX
    uint8_t replaced;                     // the next refresh follows a replaced dataset: sort keys dropped
    varlist_ops ops;                      // the operations
};

// A new empty model, or null when it cannot be allocated.
varlist_model* vl_create();
// Reads variables first..last (dataset positions) into the rows that show
// them, in place: for changes that move no row (a rename, labels, types,
// formats while no sort or filter is on). The first and last display
// positions read; false when no shown row holds one of them.
bool vl_reread_vars(varlist_model* m, int first, int last, int* pos_first, int* pos_last);

// How long the panes' filter waits after a keystroke: the number of
// variables in memory (the sample marker not counted) divided by 100, in
// milliseconds.
int vl_filter_delay_ms();
