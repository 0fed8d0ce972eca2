// System directories, the ado-path and file searches.
#pragma once

#include <string>

enum { PATH_MAX_LEN = 4096, SYSDIR_MARKER_RELEASE = 120 };

// Finds the system directory: 0 found, 2 marker missing, other nonzero not found.
int kern_find_system_dir();
// The system directory (with a trailing '/'); empty before it is found.
const char* path_system_dir();
// The directory of a codeword (BASE, SITE, PERSONAL, PLUS, OLDPLACE); empty when unknown.
std::string path_sysdir(const char* codeword);
// The ado-path as its entries (codewords or directories), in search order.
std::string path_adopath_text();
// Finds base.ext along the ado-path (letter subdirectories too); n-th match for selector n >= 1.
bool path_find_on_adopath(char* result, const char* base, const char* ext, int selector);
// Finds a start-up file (plain name: system dir, current dir, PATH, home, system dir).
bool path_find_startup_file(char* name, int sysdir_first);
void path_extension(const char* name, char* out, int n);
bool path_is_url(const char* name);
bool path_file_exists(const char* name);
// The program's own directory, set from argv[0] at start-up.
void path_set_program_dir(const char* argv0);
const char* path_program_dir();
