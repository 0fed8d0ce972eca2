// The index of Vima function libraries: the ".vlib" files found along the
// ado-path. Rebuilt after libraries are installed or removed so that their
// functions are found at once.
#pragma once

// Rebuilds the library list that autoloading searches (`set vimalibs`,
// vlib_search.h) from the libraries along the ado-path.
void vlib_build_index();
