// Temporary names and temporary file names.
//
// A temporary name is "__" and six base-36 digits (0-9, A-Z) of a counter;
// execution frames remember the counter at entry and put it back at close,
// so the names made inside a frame are reused afterwards. Temporary file
// names live in the temporary-files directory and carry this process's id.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    TEMPNAME_LEN = 8,                     // "__" and six digits
    TEMPNAME_WRAP = 2146483646,           // the name counter goes back to 0 after this
    TEMPFILE_WRAP = 1544000000,           // the file counter goes back to 1 after this
    TEMPFILE_KIND = '_',                  // kind letter of `tempfile` names
    TEMPFILE_EDITOR_KIND = 'D'            // kind letter of the files the Do-file Editor runs
};

struct tempname_state {
    int32_t name_counter;  // value of the next temporary name
    int32_t file_counter;  // number of the last temporary file name made
    int32_t file_peak;     // highest file number made since the file counter last wrapped
    bool named;            // a file name of this instance was made since the directory was chosen
};
extern tempname_state g_tempname;

// Writes the next temporary name into buf (at least TEMPNAME_LEN + 1 bytes).
void file_new_tempname(char* buf);
// 1 when name is a temporary name made at or after the counter value, else 0.
int file_is_tempname(const char* name, int32_t counter);
// Writes a temporary file name: the temporary-files directory and '/'
// (left out when no_dir is set), "QV", the kind letter, this instance's
// number, the number and ".tmp" (temp_name_format of tempfiles.h).
void file_temp_name(char* buf, size_t size, char kind, int32_t number, int no_dir);
// Advances the file counter and writes the next `tempfile` name.
void file_new_tempfile(char* buf, size_t size);
// The same with another kind letter. Only names of TEMPFILE_KIND are erased
// when a frame closes; every name of this instance goes at the end of the run.
void file_new_kind_tempfile(char* buf, size_t size, char kind);
// Erases this process's `tempfile` files numbered after the value (0: all).
void file_erase_tempfiles(int32_t after);
