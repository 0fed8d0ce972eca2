// Run-time lookup of named objects: external (global) variables by name,
// created when the code asks for it; functions by name for taking their
// address, and class member functions written C::f, with the autoloader as
// the fallback. The function lookups keep what they found in the cache words
// of their own instruction, valid while the statement serial is unchanged.
#pragma once

#include <cstdint>

struct value_object;

// kind 43: the value of that name visible to the running code (inside a
// function only externals, at the interactive level also level-0 values);
// kind 44: the function of that name, autoloaded when not in memory.
// Null when there is none.
value_object* vm_lookup_named(const char* name, int kind);

// Member f of class C (f empty: the plain function named C) found in memory
// under the running code's context, else autoloaded; null when there is none.
value_object* vm_find_or_autoload_fn(const char* context, const char* f, const char* class_name);

// The ado-file context the running code looks functions up in: the store name
// of the running function when it is private to an ado-file; for the
// interactive statement, the source of the interpreter's running code when
// it has one; else null.
const char* vm_running_context();

// Handlers of the lookup opcodes 34 find_ext, 120 find_var, 138 find_fn and
// 166 find_cfn. Each pushes the object found (one more link), stops with
// 3998 when the stack is full, and counts one step (Break: 1).
void vm_op_find_ext();
void vm_op_find_var();
void vm_op_find_fn();
void vm_op_find_cfn();
