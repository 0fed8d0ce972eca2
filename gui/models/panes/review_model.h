// The Review pane's history of commands, free of any window: the entries
// with their numbers and return codes, the limit on how many are kept, the
// sort keys and the filter that decide which entries the pane shows and in
// which order. The pane asks for each cell when it paints it and never
// copies the rows.
#pragma once

#include <cstdint>

enum {
    RV_CAPACITY = 32000,       // most entries a model holds, whatever the limit
    RV_FILTER_MAX = 255,       // characters of the filter text kept
    RV_SORT_KEYS_MAX = 4,      // sort keys applied at once
    RV_DEFAULT_LIMIT = 5000,   // entries kept at creation
    RV_SHOWN_TEXT_MAX = 511,   // a longer text is shown cut to RV_SHOWN_CUT bytes and "..."
    RV_SHOWN_CUT = 507
};

// Match types of the filter.
enum { RV_MATCH_CONTAINS = 0, RV_MATCH_STARTS = 1, RV_MATCH_ENDS = 2, RV_MATCH_WORDS = 3 };
// Sort columns: the "#", "Command" and "_rc" columns, and number order.
enum { RV_COL_NUMBER = 0, RV_COL_COMMAND = 1, RV_COL_RC = 2, RV_COL_ORDER = 3 };

struct review_entry {
    int32_t number;     // sequence number, 1 for the first command after creation or clearing
    char* text;         // private copy of the command, or null when it could not be made
    int32_t length;     // bytes of the text; 0: nothing to release
    int32_t rc;         // return code of the command, 0 until set
    int32_t order_key;  // scratch position that makes every sort pass stable
    uint8_t marked;     // scratch mark while deleting or moving entries
};

struct rv_sort_key {
    int32_t column;     // RV_COL_*
    uint8_t ascending;  // 1 ascending, 0 descending
};

struct review_model;

// The operations, in the order of the table; each takes the model first.
struct review_ops {
    void (*rv_destroy)(review_model** holder);
    void (*rv_add_command)(review_model* m, const char* text);
    int (*rv_entry_count)(const review_model* m);
    int (*rv_last_number)(const review_model* m);
    void (*rv_clear_all)(review_model* m);
    void (*rv_delete_rows)(review_model* m, const int* rows, int n);
    int (*rv_entry_number)(const review_model* m, int entry);
    const char* (*rv_entry_text)(const review_model* m, int entry);
    void (*rv_set_entry_rc)(review_model* m, int entry, int rc);
    int (*rv_entry_rc)(const review_model* m, int entry);
    void (*rv_set_limit)(review_model* m, int n);
    int (*rv_limit)(const review_model* m);
    void (*rv_set_filter_text)(review_model* m, const char* text);
    void (*rv_set_match_type)(review_model* m, int type);
    int (*rv_match_type)(const review_model* m);
    void (*rv_set_match_case)(review_model* m, bool on);
    void (*rv_set_match_all)(review_model* m, bool on);
    void (*rv_set_hide_errors)(review_model* m, bool on);
    void (*rv_move_rows)(review_model* m, const int* rows, int n, int target);
    void (*rv_set_sort_keys)(review_model* m, const rv_sort_key* keys, int n);
    void (*rv_clear_sort)(review_model* m);
    void (*rv_natural_order)(review_model* m);
    bool (*rv_is_sorted)(const review_model* m);
    int (*rv_row_to_entry)(const review_model* m, int row);
    int (*rv_find_number)(const review_model* m, int number);
    int (*rv_row_count)(const review_model* m);
};

struct review_model {
    int32_t rows[RV_CAPACITY];            // entry index of each visible row, in display order
    int32_t entry_count;                  // entries held
    int32_t row_count;                    // visible rows
    char filter_text[RV_FILTER_MAX + 1];  // the filter, NUL-terminated
    int32_t match_type;                   // RV_MATCH_*
    uint8_t match_case;                   // 1: letters compare as typed
    uint8_t match_all;                    // 1: every word must match
    uint8_t hide_errors;                  // 1: entries with a nonzero rc are not shown
    review_entry entries[RV_CAPACITY];    // the entries, in the current entry order
    rv_sort_key sort_keys[RV_SORT_KEYS_MAX];  // applied in order; the last decides first
    int32_t sort_key_count;               // 0 .. RV_SORT_KEYS_MAX
    int32_t last_number;                  // number of the newest entry, 0 when none yet
    int32_t limit;                        // most entries kept
    review_ops ops;                       // the operations
};

// A new model (limit 5000, no entries, empty filter), or null when it cannot
// be allocated.
review_model* rv_create();

// The text a cell of the "Command" column shows: the whole text when it is
// at most RV_SHOWN_TEXT_MAX bytes, else its first RV_SHOWN_CUT bytes and "...".
// buf holds at least RV_SHOWN_TEXT_MAX + 1 bytes; returns buf.
char* rv_shown_text(const char* text, char* buf);

#include <string>

// The commands of the given rows (display rows, in the order given), each
// followed by one line end, as Copy, Cut and Save write them.
std::string rv_rows_text(const review_model* m, const int* rows, int n);
// Writes rv_rows_text into the file at path, replacing it whole: 0, or the
// file layer's return code.
int rv_save_rows(const review_model* m, const int* rows, int n, const char* path);
