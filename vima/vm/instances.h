// Struct and class instances at run time, and the class members, method
// calls, constructors and destructors that work on them. An instance is a
// member container: a pointer column vector with one slot per member; in a
// class instance the last slot of every class level's range holds that
// level's definition, the very last slot the instance's own class.
// Failures leave their code in the error slot (messages printed through
// vm_error_msg where the code has one of its own).
#pragma once

#include <cstdint>

struct value_object;

// ---- instances (instances.cpp) ----

// The struct or class definition of a name, autoloaded when not in memory;
// null after "struct %s not found", "%s() not struct definition" (and the
// class forms) with 3499.
value_object* vm_find_structdef(const char* name);
value_object* vm_find_classdef(const char* name);
// The initial value of a member of the declared element type (VT_*) and
// organisation (VO_*); struct and class members are built nesting + 1 deep.
value_object* vm_new_member_value(int eltype, int orgtype, const char* sname, int nesting);
// The same from the type item at type_word of a class definition.
value_object* vm_classdef_member_value(value_object* def, uint32_t type_word, int nesting);
// The member container of a new instance of a struct (3304 past 500 levels).
value_object* vm_new_struct_by_name(int nesting, const char* name);
value_object* vm_new_struct_instance(value_object* def, int nesting);
// The member container of a new instance of a prepared class (3305 past 500 levels).
value_object* vm_new_class_instance(value_object* def, int nesting);
// Finds and prepares a class and makes an r x c matrix of constructed instances.
value_object* vm_new_class_by_name(const char* name, int rows, int cols, int nesting);
// An r x c class matrix of new instances of a prepared definition, after the
// constructor chain ran on it (link count 0); null after failure.
value_object* vm_new_class_matrix(int rows, value_object* def, int cols, int nesting);
// Prepares a class definition for the running statement: links its parent
// (3020 when the parent was compiled after it) and makes its static values.
// 0 or the code.
int vm_class_prepare(value_object* def);
// Unprepares the definitions prepared by the statement that is ending.
void vm_unprepare_all();
// Releases everything a class definition holds, its static values included
// (set as the store's hook for a definition being freed).
void vm_class_free_resources(value_object* def);
// The parent definition linked by preparation (null none), the class name.
value_object* vm_class_parent(const value_object* def);
const char* vm_classdef_name(const value_object* def);
// The class definition in slot s of an instance, whose stamp must be
// `stamp`: null after 3260 (too few slots), 3250 (no definition there) or
// 3021 (compiled at different times).
value_object* vm_instance_classdef(value_object* inst, int s, uint32_t stamp);
// The instance's own (most derived) class definition, or null.
value_object* vm_instance_own_classdef(value_object* inst);

// ---- class members and methods (op_class.cpp) ----

// The virtual function `name` of a prepared definition, resolved and
// cached in its entry; null when there is none.
value_object* vm_find_virtual(value_object* def, const char* name);
// Calls a Vima function with count arguments on the stack (its result
// replaces them): a method, or a function called through a pointer. The
// caller's registers are kept around the call; Break is tested before and
// after.
void vm_call_method(value_object* f, int count);
// The `new` chain (base class first) and the `destroy` chain (most derived
// first) over every element of a class value.
void vm_run_constructors(value_object* v);
void vm_run_destructors(value_object* v);
// Handlers of opcodes 163 cmember, 164 cmember2, 165 cmethod, 167 cmember3, 168 vcall.
void vm_op_cmember();
void vm_op_cmember2();
void vm_op_cmethod();
void vm_op_cmember3();
void vm_op_vcall();
// Sets the object store's class hooks (destructors, freeing definitions).
void vm_class_wire();
