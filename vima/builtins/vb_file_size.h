// The size of a file for the built-ins that need it before opening a file.
#pragma once

#include <cstdint>

// The size in bytes, or -3602 for an empty name or one of 500 or more
// characters, -603 when the file cannot be opened.
int64_t vb_file_size(const char* name);
