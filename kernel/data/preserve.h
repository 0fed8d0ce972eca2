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
};
extern snapshot_state g_snapshot;

// The active preserve. The interpreter's frames keep it per frame: a new
// frame starts without one, the frame's end brings the data back.
struct preserve_state {
    int32_t mark;  // number of the active preserve's copy, -1 none
};
extern preserve_state g_preserve;

// Preserves the data: a copy in a temporary dataset file (changed_only: the
// data are not written, only their origin is kept) becomes the active
// preserve. 0, 621 when one is active, or the writer's code.
int preserve_save(int changed_only);
// The restore of the active preserve. not_flag: end the preserve without
// touching the data; keep: restore and stay preserved; automatic: the end of
// the preserving do-file or program (no preserve is then no error, and data
// that cannot be loaded are kept as a snapshot); exiting: the program is
// exiting, and the copy is dropped unread. 0 or a return code after its
// message; a failed load keeps the preserve.
int preserve_restore(int not_flag, int keep, int automatic, int exiting);

// A snapshot's label and the time stamp of its file.
struct snapshot_info {
    char label[SNAPSHOT_LABEL_MAX + 1];  // the label, empty for none
    char stamp[DSCOPY_STAMP_BYTES];      // when it was saved
};
// Saves a snapshot of the data with a label (at most SNAPSHOT_LABEL_MAX
// characters); its number, or minus a return code after its message.
int snapshot_save(const char* label);
// The label and stamp of snapshot number; false when there is none.
bool snapshot_info_of(int number, snapshot_info* info);
// S_FN as it stood when snapshot number was saved (the path of the dataset it
// was taken from, empty for an untitled one) into fn of size bytes; false
// when there is no such snapshot.
bool snapshot_source_of(int number, char* fn, size_t size);
// Gives snapshot number a new label (cut to SNAPSHOT_LABEL_MAX characters);
// 0, or 111 after its message when there is no such snapshot.
int snapshot_set_label(int number, const char* label);
// Replaces the data by snapshot number; 0 or a return code after its message
// (a failed load leaves the data empty).
int snapshot_restore(int number);
// Erases the listed snapshots and their files (numbers that no longer exist
// are passed over).
void snapshot_erase(const int* numbers, int n);
// Erases every snapshot and its file; the next one is number 1. at_exit: the
// program is ending (the list counts as changed only when one existed).
void snapshot_erase_all(int at_exit);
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
// The record of copy number in the named objects of kind (named by the
// number); null when there is none.
void* dscopy_record_find(int kind, int32_t number);
// Stores the record of copy number: head_size bytes of head, then fn with
// its NUL (replacing a record of that name); false when it cannot be made.
bool dscopy_record_store(int kind, int32_t number, const void* head, size_t head_size, const char* fn);
