// File layer services.
#pragma once

#include <cstddef>

long file_read_chunked(int fd, void* buf, long len);
long file_write_chunked(int fd, const void* data, long len);
int file_msg_rc(const char* name, int code);
// Temporary-file directory: ORVEXTMP, else TMPDIR, else /tmp.
const char* file_temp_dir();
// Creates a new temporary file (exclusive, no links followed, mode 0600); fd or -1.
int file_create_temp(char* path_out, size_t size, const char* suffix);
