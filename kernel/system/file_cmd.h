// Pieces shared by the handler files of the `file` command (file_cmd.cpp,
// file_read_cmd.cpp, file_write_cmd.cpp).
#pragma once

#include "kernel/system/filecmd.h"

// The handle named by the next word of the line: 0 and *h, or 111 after
// "file handle NAME not found" (also for a missing name).
int fh_lookup_next(file_handle** h, char* name_out);
// 198 with "invalid syntax" when words are left on the line, else 0.
int fh_rest_empty();

// A binary format: %Ns, %4z, %8z, %1b %2b %4b, %1bs ..., %1bu ...
enum { BF_STRING = 1, BF_REAL = 2, BF_STORAGE = 3, BF_SIGNED = 4, BF_UNSIGNED = 5 };
struct fh_binfmt {
    int kind;   // BF_*
    int width;  // bytes
};
// Reads the format after the "%" token just read from g_tok: 0, or 198 after
// "<token>:  invalid binary format".
int fh_parse_binfmt(fh_binfmt* f);

// The read and write subcommands (the handle name is the next word).
int filecmd_read();
int filecmd_write();
