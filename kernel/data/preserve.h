// Copies of the dataset kept in temporary dataset files: the one `preserve`
// that `restore` (or the end of the preserving do-file or program) brings
// back, and the numbered, labelled `snapshot` copies.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    DSCOPY_FN_MAX = 5400,         // characters of S_FN kept with a copy
    DSCOPY_STAMP_BYTES = 18,      // S_FNDATE and creation stamps: 17 characters and a NUL
    SNAPSHOT_LABEL_MAX = 80,      // characters of a snapshot label
    SNAPSHOT_MAX = 10000,         // highest snapshot number
};

struct snapshot_state {
    int32_t next;          // number the next `snapshot save` takes (1 when none exist)
    uint8_t list_changed;  // snapshots were saved, labelled, restored or erased (window notice)
};
extern snapshot_state g_snapshot;

// The restore of the active preserve (g_frame.preserve_mark). not_flag: end
// the preserve without touching the data; keep: restore and stay preserved;
// automatic: the end of the preserving do-file or program (no preserve is
// then no error, and data that cannot be loaded are kept as a snapshot).
// 0 or a return code after its message; a failed load keeps the preserve.
int preserve_restore(int not_flag, int keep, int automatic);
// Erasing snapshots: with erase_all every snapshot and its file (at exit,
// the command line untouched); without, the `snapshot erase` arguments
// (`_all` or numbers) on g_tok. 0 or a return code.
int snapshot_list(int erase_all);
// Turns the dataset file path into a new snapshot (the file is moved to the
// snapshot's name) with the given origin and label; its number, or minus a
// return code.
int snapshot_adopt(const char* path, int32_t changed, const char* fndate, const char* fn,
                   const char* label);

// ---- shared by the preserve and snapshot files ----

// S_FN (cut to DSCOPY_FN_MAX, fn holds DSCOPY_FN_MAX + 1 bytes) and S_FNDATE
// (cut to 17 characters) as they stand.
void dscopy_read_origin(char* fn, char* fndate);
// Puts back S_FN and S_FNDATE (empty texts drop them), the main window
// title's file name and the changed mark.
void dscopy_put_back(const char* fn, const char* fndate, int32_t changed);
// Writes the dataset to path quietly (replace, value labels with orphans,
// the estimation-sample marker kept); the writer's code.
int dscopy_save(const char* path);
// Empties the dataset and loads path quietly; the reader's code.
int dscopy_load(const char* path);
// Reads a command line that takes options only (no variables, expression,
// if, in, using, weights or by); 0 or a return code.
int dscopy_parse_options_line();
// The record of copy number in the named objects of kind (named by the
// number); null when there is none.
void* dscopy_record_find(int kind, int32_t number);
// Stores the record of copy number: head_size bytes of head, then fn with
// its NUL (replacing a record of that name); false when it cannot be made.
bool dscopy_record_store(int kind, int32_t number, const void* head, size_t head_size, const char* fn);
