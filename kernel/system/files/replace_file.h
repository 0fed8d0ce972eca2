// Writing a file so that a failure never harms the file it replaces.
//
// The new contents go to a file created exclusively under a free temporary
// name in the target's directory; only when every byte went out is it forced
// to the disk and renamed over the target, and the directory is forced to the
// disk after the rename, so that neither a failure nor a power loss leaves an
// empty or partial file under the old name. A failed, interrupted or
// abandoned write removes the temporary file and leaves any earlier file as
// it was. The new file keeps the permission bits (and, where the user may,
// the group) of the file it replaces; a file new to its name gets the bits
// the umask gives. A target that is a symbolic link is written through: the
// file the link leads to is replaced in its own directory and the link stays.
// The temporary file has a name of this process's own and is locked until
// it has been renamed; temporaries of that kind in the directory whose
// process has ended and that nobody holds (a job killed while writing left
// them) are removed when the next one is made there, and no other file is.
// A target that is a device, a FIFO or a socket is never renamed over: the
// temporary file is made in the temporary folder and, once complete, written
// into the target.
// The temporary's name is the writer's own: its process id, a number and a
// check of both. A replaced file of 16 MB or more is held open over the
// rename and let go on a thread of its own, so that the writer does not wait
// while the system frees its blocks.
//
// Every writer that replaces a file comes here; the unit test
// FileWritersTest lists them, and a new one joins it. The windows write
// through the same routine (gui/models/shell/file_save.h over
// plat_replace_begin and plat_replace_end; printing to a file through
// gui/qt/shell/print_file.h), and GuiWriterFiles lists every file under gui/
// that writes one.
#pragma once

#include "kernel/system/files/files.h"

struct replace_file {
    int fd;                         // descriptor of the temporary file, -1 when none is open
    char tmp[FILE_NAME_BYTES];      // the temporary file's name
    char path[FILE_NAME_BYTES];     // the file it will replace (where any links lead)
    int mode;                       // permission bits the new file gets
    long long gid;                  // group the new file gets, -1 the user's own
    int special_fd;                 // path is a device, FIFO or socket held open for writing,
                                    // written into at commit; -1 for a file
};

// The checks made before replacing a file: 0, or the code after its message
// (602 exists without replace, 603 a directory, 608 read-only). replace is 0
// (an existing file is refused), 1 (replaced; with no file there, a note says
// it was not found) or FILE_REPLACE_QUIET (replaced without the note).
// FILE_REPLACE_LINK, added to replace of file_replace_open: a symbolic link
// under the name is itself replaced by the new file, never written through.
enum { FILE_REPLACE_QUIET = 2, FILE_REPLACE_LINK = 4 };
int file_replace_check(const char* path, int replace);
// Checks the target and opens the temporary file beside it: 0, or the code
// after its message. The name is taken as file_open takes it ("~/" is the
// home directory; a URL is refused with 633).
int file_replace_open(replace_file* rf, const char* path, int replace);
// Forces the temporary file to the disk, closes it and renames it over the
// target: 0, or 699 after "insufficient disk space" when the device took not
// all of it, or 693 when it could not be put in place; on failure the
// temporary file is removed and the target is untouched.
int file_replace_commit(replace_file* rf);
// Closes and removes the temporary file; the target is untouched.
void file_replace_abort(replace_file* rf);
// A write to the temporary file failed: aborts, prints "insufficient disk
// space" and gives 699.
int file_replace_fail(replace_file* rf);
