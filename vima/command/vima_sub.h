// Services of the vima subcommands that other parts of the system use:
// clearing Vima (`vima clear`, `clear vima` and the settings that need an
// empty Vima) and the hooks through which the subcommands reach the floors
// above them.
#pragma once

#include <vector>

struct value_object;

// Clears Vima: named global values, functions not private to ado-files, the
// files Vima code opened and, when no Vima code is running, every remaining
// object and the pooled blocks.
void vima_clear_all();
// Whether Vima runs or holds any value or function object.
bool vima_holds_objects();
// For settings that need an empty Vima: false while Vima runs or holds a
// value; otherwise drops the ado-file programs and the autoloaded functions
// nobody holds, and is true when no function remains.
bool vima_nothing_held();

// The member functions in memory of a class definition, sorted by member
// name.
std::vector<value_object*> vima_class_members(const value_object* def);

