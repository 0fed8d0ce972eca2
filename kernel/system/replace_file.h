// Writing a file so that a failure never harms the file it replaces.
//
// The new contents go to a file created exclusively under a free temporary
// name in the target's directory; only when every byte went out is it renamed
// over the target. A failed, interrupted or abandoned write removes the
// temporary file and leaves any earlier file as it was.
#pragma once

#include "kernel/system/files.h"

struct replace_file {
    int fd;                         // descriptor of the temporary file, -1 when none is open
    char tmp[FILE_NAME_BYTES];      // the temporary file's name
    char path[FILE_NAME_BYTES];     // the file it will replace
};

// The checks made before replacing a file: 0, or the code after its message
// (602 exists without replace, 603 a directory, 608 read-only). replace is 0
// (an existing file is refused), 1 (replaced; with no file there, a note says
// it was not found) or FILE_REPLACE_QUIET (replaced without the note).
enum { FILE_REPLACE_QUIET = 2 };
int file_replace_check(const char* path, int replace);
// Checks the target and opens the temporary file beside it: 0, or the code
// after its message.
int file_replace_open(replace_file* rf, const char* path, int replace);
// Closes the temporary file and renames it over the target: 0, or 699 after
// "insufficient disk space" when the close failed, or 693 when the rename
// failed; on failure the temporary file is removed.
int file_replace_commit(replace_file* rf);
// Closes and removes the temporary file; the target is untouched.
void file_replace_abort(replace_file* rf);
