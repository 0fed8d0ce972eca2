// Names as a SAS transport file holds them: at most 8 characters, upper case,
// unique, and for value labels (SAS formats) no trailing digits and no name
// of a SAS format.
#pragma once

#include <string>
#include <vector>

// Why a value label's name changed (0: kept, or only trailing digits went).
enum { XPT_KEPT = 0, XPT_CUT = 1, XPT_SUFFIXED = 2, XPT_FORMAT_NAME = 3 };

// The converted variable names, lower case, in the order given.
std::vector<std::string> xpt_variable_names(const std::vector<std::string>& names);
// The converted value-label names, lower case, and each one's mark.
std::vector<std::string> xpt_label_names(const std::vector<std::string>& names,
                                         std::vector<int>* marks);
// True when name (any case) is the name of a SAS format.
bool xpt_is_format_name(const char* name);
