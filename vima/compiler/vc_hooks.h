// The Vima compiler's upward hooks, one table filled at start-up by the
// registrations of the subsystems that provide them (kern_wire_hooks()); each
// entry says what happens while it is null.
#pragma once

#include "kernel/base/hook_table.h"
#include "vima/compiler/vc.h"
#include "vima/compiler/vc_call.h"
#include "vima/compiler/vc_stmt.h"

struct vc_hooks {
    // Reads the next input line into the interpreter's line buffer, with the
    // prompt ": " for the first line of a block (first_line) and "> " for a
    // continuation line, a line break printed first when line_break is set, and
    // the line's macros expanded: 1 at end of input, else 0. The vima command
    // sets it; unset, the input has ended.
    int (*input_line)(int first_line, int line_break);
    // Fills the facts of a class definition: 0, or 1 when there is none (so
    // while it is unset).
    int (*class_facts)(const char* name, vc_class_facts* out);
    // The class name of a global Vima object holding class instances, with its
    // dimensions; null when there is none (so while it is unset).
    const char* (*global_class)(const char* name, int* rows, int* cols);
    // Called by vc_exit_vima before it leaves: the vima command records rc as
    // the command error code (and prints the message of an end of input); unset,
    // nothing.
    void (*exit_vima)(int rc);
    // Finds member `name` of structure `sname`: 0 with *out filled, 1 when the
    // structure has no such member. Set by the structure definitions; null: no
    // structure has members.
    int (*struct_member)(const char* sname, const char* name, vc_struct_member_info* out);
    // Finds member `name` of class `cls` (a variable when want_function is 0, a
    // member or virtual function when 1); `inside` tells whether the lookup is
    // made from the class's own code, which may see restricted members. 0 with
    // *out filled, 1 when not found. Set by the class definitions; null: no
    // class has members.
    int (*class_member)(const char* cls, const char* name, int want_function, int inside,
    vc_class_member_info* out);
    // Compile a `struct` or `class` definition unit (current token `struct` or
    // `class`). Set by the class definitions (vc_class_wire_hooks); while one
    // is unset, such a unit fails with a message saying so.
    void (*compile_struct)();
    void (*compile_class)();
    // The ado-file context whose code is being loaded or run, "" when none.
    const char* (*program_context)();
};

extern vc_hooks g_vc_hooks;  // the entries, null until the wiring fills them
extern const hook_table vc_hook_table;  // their names and kinds, for the census
