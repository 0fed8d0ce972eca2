// The macro functions `_gedi(...)' and `_sedi(...)': values of the Graph
// Editor state of the current graph window, the Graph Editor's and the SEM
// Builder's preferences, and whether a SEM Builder preference exists.
#pragma once

#include <cstddef>

// The text of `_gedi(argument)' into out (capacity cap; empty when there is none).
void gedi_macro_value(const char* argument, char* out, size_t cap);
// The text of `_sedi(argument)' into out.
void sedi_macro_value(const char* argument, char* out, size_t cap);
