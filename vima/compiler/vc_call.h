// Function calls, member access and casts in expressions: argument lists,
// built-in and user-function calls, calls through pointers, static and
// member calls, `super`, and the class and pointer casts.
#pragma once

#include <cstdint>

#include "vima/compiler/vc_expr.h"

// ---- lookups of structure and class definitions ----

// A member of a structure definition.
struct vc_struct_member_info {
    int32_t index;   // 0-based member index (operand of `member`)
    int32_t type;    // declared type, an index of the unit's type table
};

// A member of a class as the member opcodes need it.
struct vc_class_member_info {
    uint8_t function;      // 1: a member function, 0: a member or static variable
    uint8_t is_virtual;    // function: virtual
    uint8_t is_static;     // function: static
    uint8_t cached;        // variable: the cached form (cmember) is needed
    int32_t type;          // declared type (result type of a function), unit type index
    int32_t index;         // variable: member index (operand of `member`)
    int32_t s;             // slot of the member's class level in an instance
    int32_t p;             // parent steps
    int32_t q;             // the member's position in the class definition
    int32_t e;             // a method's entry index
    int32_t t;             // compile stamp of the class definition
    char owner[36];        // the class (itself or a parent) in which it was found
};

// ---- compiling ----

// Compiles "( args )" over [first, end): the number of arguments pushed.
int vc_compile_args(vc_expr_ctx* ctx, int first, int end);
// The built-in table record of a name under the version in force, or -1.
int vc_find_builtin(const char* name);
// name(args) over [first, end).
void vc_compile_call(vc_expr_ctx* ctx, int first, int end);
// (e)(args): a call through a pointer.
void vc_compile_pointer_call(vc_expr_ctx* ctx, int first, int end);
// &name(): the address of a function.
void vc_compile_function_address(vc_expr_ctx* ctx, int first, int end);
// name(args) after `.` or `->`, the object being on the stack.
void vc_compile_member_call(vc_expr_ctx* ctx, int first, int end);
// ::f(args) and Class::f(args).
void vc_compile_static_call(vc_expr_ctx* ctx, int first, int end);
// A member name after `.` or `->`, the object being on the stack.
void vc_compile_member(vc_expr_ctx* ctx, const char* name);
// `super` after `.` or `->`: the object on the stack is taken as its parent class.
void vc_compile_parent_step(vc_expr_ctx* ctx);
// `super` alone: `this` taken as its parent class.
void vc_compile_super(vc_expr_ctx* ctx);
// (class Name) e and (pointer) e.
void vc_compile_class_cast(vc_expr_ctx* ctx, int first, int end);
void vc_compile_pointer_cast(vc_expr_ctx* ctx, int first, int end);
