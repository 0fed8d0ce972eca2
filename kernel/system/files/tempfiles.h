// Temporary directory and instance number: where scratch files live, and the
// number this running process holds against other instances sharing the
// directory. The names themselves are made in tempnames.h.
#pragma once

#include <cstddef>

enum {
    TEMP_INSTANCES = 999,      // instance numbers 0 .. 998
    TEMP_VANISHED_TRIES = 8,   // claims retried when a taken number frees at once
    TEMP_DIR_MAX = 497,        // characters of the directory taken from the environment
    TEMP_NAME_DIGITS = 6,      // base-34 digits of a number in a file name
    TEMP_MARKER_KIND = '_',    // kind letter of the instance marker (number 0)
    TEMP_NUMBER_LIMIT = 1544804416  // 34^6: numbers must stay below it
};

// Chooses the directory and claims an instance number on the first call; the
// directory without a trailing '/'.
const char* file_temp_dir();
// The directory once chosen, else null (never chooses).
const char* file_temp_dir_if_chosen();
// Claims the first free instance number in the chosen directory by creating its
// marker exclusively: true when one was claimed.
bool file_temp_instance();
// The instance number (the last one tried when no claim succeeded).
int file_temp_instance_number();
// Builds a temporary file name: dir and '/' (dir null: no directory), "QV", the
// kind letter, the last two of six base-34 digits of the instance, six base-34
// digits of the number and ".tmp". Returns out.
char* temp_name_format(char* out, size_t size, const char* dir, int kind, int instance, int number);
// The suffixes temporary files opened at once carry after ".tmp"
// (file_create_temp: display lists, and the TIFF, EPS and metafile
// scratch copies of graph exports), null-ended. A file of this process's
// numbers with one of them is its own as the bare name is.
extern const char* const k_temp_suffixes[];
// The `tempfile` name that follows counter value counter, without advancing the counter.
char* file_tempfile_after(int counter, char* out, size_t size);
// End of the run: erases this process's numbered temporary files and its
// instance marker, and forgets the choice (a later call chooses afresh).
void file_temp_release();
