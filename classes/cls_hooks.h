// The class system's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "classes/cls_class.h"
#include "classes/cls_member.h"
#include "classes/cls_node.h"

struct cls_hooks {
    // Runs the class file name.class from the ado-path; 0 or a code. Set by the
    // interpreter; null: no class file can be loaded.
    int (*load_file)(const char* name);
    // Services of higher floors, set in kern_wire_hooks().
    // Runs the member program named program of class class_name with args (probe:
    // only tells whether it exists); -1 when the class has no such program.
    int (*program)(const char* class_name, const char* program, const char* args, int probe);
    // Takes the value `class exit` left: its kind (CLS_RES_*) with the number, the
    // text or the node (whose holder passes to the caller); the value is cleared.
    int (*take_exit)(double* x, std::string* text, void** node);
    // Calls a native routine with the command line's tokenizer standing at args.
    int (*native_call)(cls_member_fn fn, const char* args);
    // Defines the program that typing a class's name runs (outside any class).
    int (*name_program)(const char* class_name);
    // Parses a declaration ([type | class] name [= value]) into a name and a new value.
    int (*parse_decl)(const char* text, std::string* name, cls_node** value);
    // Services of higher floors, set in kern_wire_hooks().
    // Runs the member program name on an instance or classtype; -1 when it has none.
    int (*run_member)(const char* name, cls_node* object);
    // Drops the member programs defined for the class.
    void (*drop_programs)(const char* class_name);
    // Told when a hashed node whose name begins with "__" is made.
    void (*temp_made)();
    // Told before cls_clear_all frees every object, so that holders of object
    // pointers outside the class system (dialog windows) let go of them.
    void (*clearing)();
};

extern cls_hooks g_cls_hooks;  // the entries, null until the wiring fills them
extern const hook_table cls_hook_table;  // their names and kinds, for the census
