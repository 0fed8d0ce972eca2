// Struct and class definitions in the compiler: the definition units, the
// lookups through which expressions find members, and the checks of a
// class against its compiled member functions.
#pragma once

#include <cstdint>

#include "vima/compiler/vc_call.h"

struct value_object;

// The struct or class definition (or function) of a name in the context in
// force, autoloaded when not in memory; null when there is none.
value_object* vc_find_definition(const char* name);
// The new-unit name check: "%s() already exists", "%s() is built-in".
void vc_new_unit_name_check(const char* name);

// ---- structures (vc_struct.cpp) ----
void vc_compile_struct();
// Member `name` of struct `sname`: 0 with *out filled, 1 when there is no
// such member; an undefined struct or a name that is no struct fails the unit.
int vc_structdef_member(const char* sname, const char* name, vc_struct_member_info* out);

// ---- classes (vc_class.cpp) ----
void vc_compile_class();
// The class definition of a name: fails the unit with "class %s undefined"
// or "function %s() is not a class".
value_object* vc_find_class(const char* name);
// The same without messages (null when there is none).
value_object* vc_class_exists(const char* name);
// Member variable, static variable or member function `name` of class
// `cls` as the member opcodes need it; 0, or 1 when not found (or not
// visible from where the lookup is made).
int vc_classdef_member(const char* cls, const char* name, int want_function, int inside,
                       vc_class_member_info* out);

// Member functions of a class against the compiled `class::function` objects:
// true when every declared function is compiled (or there are none).
bool vc_class_functions_defined(const value_object* def);
// Prints "CLASS::f() declared but not defined" for each missing one.
void vc_class_report_undefined(const value_object* def);

// Sets the compiler's hooks for struct and class definitions and the
// machine's class hooks.
void vc_class_wire_hooks();
