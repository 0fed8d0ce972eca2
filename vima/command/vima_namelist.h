// Name lists of the vima subcommands (describe, drop, vlib add): global
// values by name, functions written name(), class member functions
// class::name(), and patterns ending in `*`, read from the command line into
// a table of objects.
#pragma once

#include <vector>

struct value_object;

struct vima_name_list {
    bool names_required;     // an empty list is an error
    bool no_functions;       // function elements are refused
    bool no_values;          // value elements are refused
    int capacity;            // objects in memory plus 1001
    bool given;              // an element was read
    std::vector<value_object*> items;  // the objects in list order
};

// Sets the capacity from the objects in memory.
void vima_name_list_init(vima_name_list* l);
// Reads elements from g_tok up to the end of the line or a comma, which is
// left for the option reader; 0 or a return code after its message.
int vima_name_list_parse(vima_name_list* l);
// Appends one object; 1000 after "too many list elements" when full.
int vima_name_list_add(vima_name_list* l, value_object* obj);
// Drops one named object: one link and its name when others hold it, else
// the object itself. True when it was freed.
bool vima_drop_named(value_object* obj);
