// Shared pieces of the query tables of translator and graph preferences.
#pragma once

#include <string>

// One row of a settings query: the name right-aligned in 22 columns, " {c |} "
// and the value in the result class, optionally a second name and value on
// the same line; each shown value is also stored as the r() macro of its name.
void tr_print_setting_row(const char* n1, const std::string& v1, const char* n2 = nullptr,
                          const std::string& v2 = "");
