// The class commands' upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "classes/commands.h"

struct cls_cmd_hooks {
    // The next line of the current input (a do-file, the console or the running
    // program) into buf, macros not yet expanded; 1 when the input has ended.
    // Set by the interpreter; null: a block cannot continue past its first line.
    int (*next_input_line)(char* buf, int cap);
    // Defines the program that typing a class's name runs; 0 or a code. Set by
    // the interpreter; null: no such program is made.
    int (*define_name_program)(const char* class_name);
    // True while the interpreter skips lines (a false branch), where blocks are
    // only consumed. Set by the interpreter; null: never skipping.
    bool (*skipping)();
    // Interpreter services set in kern_wire_hooks(); null: the subcommand is refused as not available.
    int (*exit_cmd)();                         // `class exit` with g_tok at its value
    int (*pgmdir)(const char* class_name);      // r(names): the member programs of a class
    int (*run_command)(const char* line);       // runs a line as an ordinary command
};

extern cls_cmd_hooks g_cls_cmd_hooks;  // the entries, null until the wiring fills them
extern const hook_table cls_cmd_hook_table;  // their names and kinds, for the census
