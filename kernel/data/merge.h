// Combining the data in memory (the master) with a dataset file (the using
// file) for _merge and _append: the state of one command, the reader of the
// using file's descriptors, the streamed records and the value copy.
//
// The using file is never loaded whole: its descriptors are read into the
// context, the variables it brings are added to the master or reconciled with
// the master's, and its records are read in chunks of about 24,000 bytes.
// Whatever a failing command changed is put back: master cells overwritten by
// using values, observations and variables added, types widened and value
// labels loaded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/data/dta.h"
#include "kernel/system/files/files.h"

enum {
    MERGE_CHUNK_BYTES = 24000,  // bytes of using records read at a time
    MERGE_CHARS_BYTES = 67861,  // buffer of one using characteristic record
    MERGE_CODE_MASTER = 1,      // master observation without a using match
    MERGE_CODE_USING = 2,       // using observation without a master match
    MERGE_CODE_MATCH = 3,       // matched (equal values under update)
    MERGE_CODE_FILLED = 4,      // update: a missing master value was filled
    MERGE_CODE_CONFLICT = 5     // update: non-missing values differ
};

// One variable of the using file.
struct merge_var {
    char name[DTA_NAME_BYTES];  // its name
    uint8_t file_type;          // storage type as read (old codes 246-250 up to release 111)
    uint8_t type;               // the same as a current code, widened for old values that need it
    uint8_t bring;              // brought over to the master
    uint8_t is_new;             // added to the master by this command
    uint8_t raw;                // same storage type in both: cells are copied as bytes
    uint32_t offset;            // byte offset in the using record
    int32_t mvar;               // master variable number (0: not brought over)
};

// A master variable widened by this command, for putting it back.
struct merge_recast {
    char name[DTA_NAME_BYTES];  // the variable
    uint8_t old_type;           // its storage type before the command
    char format[DTA_FMT_BYTES]; // its display format before the command
};

// A master cell that the walk may overwrite.
struct merge_cell {
    int32_t var;    // master variable number
    uint32_t width; // bytes
};

// A master variable whose empty value-label name or variable label took the
// using file's under update.
struct merge_meta {
    int32_t var;      // master variable number
    uint8_t vlname;   // its value-label name was filled
    uint8_t label;    // its variable label was filled
};

// The state of one _merge or _append command.
struct merge_ctx {
    // options
    uint8_t update;      // matched observations fill in missing master values
    uint8_t replace;     // with update, using values replace differing master values
    uint8_t keep;        // using observations without a match are kept
    uint8_t uniqmaster;  // keys must identify master observations uniquely
    uint8_t uniqusing;   // keys must identify using observations uniquely
    uint8_t warn;        // the uniqueness warning is printed
    uint8_t force;       // string meeting numeric is allowed
    uint8_t label;       // value labels of the using file are added
    uint8_t notes;       // notes of the using file are carried over
    const char* keep_list;  // using variables to bring over (null or empty: all)

    // the master at the start
    int master_k;               // K
    int64_t master_n;           // N
    int32_t change_counter;     // the change counter

    // the using file
    char path[FILE_NAME_BYTES];  // absolute name with its extension
    dta_file f;                  // the open file (fd -1 when closed)
    int uk;                      // K
    int64_t un;                  // N
    int release;                 // release
    uint8_t swap;                // numbers in the other byte order
    int64_t width;               // record width W
    int64_t chunk_obs;           // records per chunk
    int64_t data_start;          // offset of the data section
    std::vector<merge_var> vars;       // its variables
    std::vector<uint16_t> sortlist;    // its sort list (1-based, ended by 0)
    std::vector<int> keys;             // using positions (0-based) of the keys
    std::vector<int> key_mvars;        // master numbers of the keys

    // streaming
    std::vector<uint8_t> chunk;  // records of the current chunk
    int64_t chunk_have;          // records in the chunk
    int64_t chunk_pos;           // next record of the chunk
    int64_t records_read;        // records read so far
    int64_t chunks_read;         // chunks read so far
    std::vector<uint32_t> swaps; // using offset << 4 | width of the numeric cells to swap

    // undo
    std::vector<merge_recast> recasts;   // master variables widened
    std::vector<std::string> labels_before;  // value labels defined before the using file's
    uint8_t labels_read;                 // the using file's value labels were read
    std::vector<merge_meta> metas;       // labels filled in master variables
    std::vector<merge_cell> undo_cells;  // master cells the walk may overwrite
    std::vector<int64_t> undo_obs;       // master observations saved before a change
    std::vector<uint8_t> undo_bytes;     // their saved cells, in undo_cells order
    uint32_t undo_width;                 // bytes saved per observation
    int esample_added;                   // the marker variable was added by this command
};

// Sets the options to their defaults and remembers the master.
void merge_ctx_init(merge_ctx* mc);
// Opens the using file and reads its header and descriptors (the using
// reader): marks the variables to bring, checks types and keys (names of
// the keys in key_mvars, master numbers), adds and reconciles variables,
// takes formats, value-label names, variable labels and characteristics.
// 0 or a return code after its message.
int merge_read_using(merge_ctx* mc, const char* given_name);
// The next using record (numbers in this machine's byte order), or null with
// *rc set (610 after the file message) when the file ends early.
const uint8_t* merge_next_record(merge_ctx* mc, int* rc);
// A using cell as a double ("." for a string cell and for old missing values).
double merge_using_num(const merge_ctx* mc, const uint8_t* rec, int uv);
// A using cell as a string into buf (ST_STR_MAX + 1 bytes; empty for a number).
char* merge_using_str(const merge_ctx* mc, const uint8_t* rec, int uv, char* buf);
// Copies the brought-over values of a using record into master observation
// obs: every variable takes the using value unless update is set, when the
// master's own variables only fill in missing values (and replace differing
// ones with replace). Returns the code: 3, 4 or 5.
int merge_apply(merge_ctx* mc, const uint8_t* rec, int64_t obs, int update);
// Lists the master cells the walk may overwrite (call once the layout is final).
void merge_undo_plan(merge_ctx* mc);
// Saves the cells of master observation obs before the walk changes them.
void merge_undo_save(merge_ctx* mc, int64_t obs);
// Sets the estimation-sample marker to 0 in observations first..N (all when
// the marker came with the using file).
void merge_clear_marker(merge_ctx* mc, int64_t first);
// Ends the command: with rc 0 the value labels (with label) and the commit
// (changed data, kept variables, no sort order); with any failure, the
// master as it was. Closes the file and ends the characteristic staging.
// Returns the final code.
int merge_finish(merge_ctx* mc, int rc);
