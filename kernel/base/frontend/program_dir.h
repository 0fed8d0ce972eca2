// The program's own directory, and files looked for beside the program.
#pragma once

#include <string>

enum { RC_MODULE_DIR_REFUSED = 9001 };  // the system would not give the program's path

// The directory of the running program with its final '/': false when the
// system refuses to say (the caller reports "Linux refuses to provide that
// information", 9001).
bool gui_module_dir(std::string* dir);
// Whether the file named exists beside the program; *path gets its full name
// in either case (the name alone when the directory is unknown).
bool gui_find_beside_program(const char* name, std::string* path);
