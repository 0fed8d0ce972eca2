// Zip archives: packing files and folders into an archive (`_zipfile`) and
// unpacking an archive below the current directory (`_unzipfile`). The
// package commands call the same routines to unpack downloaded archives.
// Reading and writing the format, deflate and the traditional password
// encryption are minizip's work over zlib.
#pragma once

#include <cstdint>

enum {
    ZIP_MODE_KEEP = 0,        // do not overwrite existing files
    ZIP_MODE_OVERWRITE = 1,   // overwrite existing files (an existing archive is replaced)
    ZIP_MODE_ADD = 2,         // add entries to an existing archive
    ZIP_LEVEL_DEFAULT = 6,    // compression level when none is given
    ZIP_PIECE = 16384,        // bytes moved at a time
    ZIP_ENTRY_PART_MAX = 255, // longest part of an entry name the file systems take as one name
    ZIP_PASSWORD_MAX = 503,   // longest password taken by the commands
};

// One file name to pack.
struct zip_name {
    char* name;        // the file name as given (heap)
    zip_name* next;    // the next name
};

// One packing or unpacking job.
struct zip_job {
    char* name;        // archive name (heap), or null
    char* password;    // password (heap), or null; wiped when freed, never printed
    int mode;          // ZIP_MODE_*
    int level;         // compression level 0 to 9
    zip_name* files;   // names to pack; each new name is put in front
    void* archive;     // the archive being written (minizip handle), or null
};

// 0, or RC_LIMIT without a job. No name, no password, no list, level 6, mode 1.
int zip_job_init(zip_job* job);
// Frees the names, the password (wiped first) and the list.
void zip_job_free(zip_job* job);
// 0, 909 when memory is short, RC_LIMIT without a job or text.
int zip_set_name(zip_job* job, const char* name);
int zip_set_password(zip_job* job, const char* password);
// Sets the level; one outside 0 to 9 becomes 6. Gives 0.
int zip_set_level(zip_job* job, int level);
// Puts a file name in front of the list: 0 or 909.
int zip_add_file(const char* name, zip_job* job);
// Adds every file below a folder: 0, 601 (cannot be listed), 909, or
// RC_LIMIT (a path that exists and is not a folder).
int zip_add_folder(zip_job* job, const char* folder);
// Writes the archive of the job: 0 or a return code after its message.
int zip_write_archive(zip_job* job);
// Opens the job's archive (its name, else with ".zip" added) and extracts the
// named entry, or every entry when entry is null, below the current
// directory; 0 or a return code (printed unless quiet).
int zip_open_archive(zip_job* job, int quiet, const char* entry);
// Extracts the archive's current entry below the current directory: 0 or a
// return code (a negative code is the archive library's own failure).
int zip_extract_entry(void* archive, int without_paths, int overwrite, const char* password,
                      int quiet);
// The CRC-32 of a file into *crc (0 when it cannot be read): 0, or -1 on failure.
int zip_file_crc(const char* name, unsigned char* buf, unsigned long* crc);
// True when an entry name may be written below the target directory: not
// empty, not rooted, not the home directory ("~") nor a quoted name, no
// drive, no ".." component.
bool zip_entry_name_safe(const char* name);
