// The index of Vima function libraries: the "lvima*.vlib" files found along
// the ado-path. Rebuilt after libraries are installed or removed so that
// their functions are found at once.
#pragma once

#include <string>
#include <vector>

// Rebuilds the library list that autoloading searches (`set vimalibs`,
// vlib_search.h), then searches the ado-path (each directory and its "l" letter subdirectory) for
// the libraries and records them, in ado-path order, names sorted within a
// directory; a name found twice keeps its first place.
void vlib_build_index();
// The libraries of the last rebuild, as absolute paths.
const std::vector<std::string>& vlib_index_libraries();
