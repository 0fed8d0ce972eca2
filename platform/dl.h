// Dynamic libraries of the operating system: loading a library file, finding
// an exported entry and unloading it (user plugins).
#pragma once

#include <string>

// Loads the library at path; a handle, or null (plat_dl_error tells why).
void* plat_dl_open(const char* path);
// The address of an exported name, or null.
void* plat_dl_sym(void* handle, const char* name);
// Unloads a library loaded by plat_dl_open; a null handle does nothing.
void plat_dl_close(void* handle);
// The loader's text about the last failure (empty when none).
std::string plat_dl_error();
