// The Vima library index: rebuilt after libraries are installed or removed.
#include "vima/library/vlib_index.h"

#include "vima/library/vlib_search.h"

void vlib_build_index() { vlib_rebuild_list(); }
