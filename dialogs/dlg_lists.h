// Built-in contents lists of list boxes and combo boxes: a contents
// specification names a list, or asks for one built from the system's state
// (scalars, global macros, an e() macro, the graphs in memory), which is made
// as a string array in the dialog object.
#pragma once

#include <string>

#include "classes/cls_node.h"

// Builds the lists a specification asks for and rewrites both
// specifications with the names of the lists; 0 or a return code.
int dlg_builtin_list(cls_node* dialog, std::string* contents, std::string* values, int repopulate,
                     const char* contents_name, const char* values_name);
// dlg_builtin_list without repopulating (the constructors).
int dlg_list_fill(std::string* contents, cls_node* dialog, std::string* values);
// Fresh contents for a control's repopulate program: at most 64 characters
// of each specification are taken, and the lists named contents_name and
// values_name are emptied and filled again.
int dlg_list_refill(const char* contents_spec, const char* values_spec, cls_node* dialog,
                    const char* contents_name, const char* values_name);
// The first name prefix<n> (n 0-299) that is no member of the dialog, added
// as an empty array: 0, or 1001 when all are taken.
int dlg_list_unique_name(cls_node* dialog, const char* prefix, std::string* out);
