// Function calls, member access and casts in expressions: argument lists,
// built-in and user-function calls, calls through pointers, static and
// member calls, `super`, and the class and pointer casts.
#pragma once

#include "vima/compiler/vc_expr.h"

// Compiles "( args )" over [first, end): the number of arguments pushed.
int vc_compile_args(vc_expr_ctx* ctx, int first, int end);
// The built-in table record of a name, or -1.
int vc_find_builtin(const char* name);
void vc_compile_call(vc_expr_ctx* ctx, int first, int end);
void vc_compile_member_call(vc_expr_ctx* ctx, int first, int end);
void vc_compile_static_call(vc_expr_ctx* ctx, int first, int end);
void vc_compile_member(vc_expr_ctx* ctx, const char* name);
void vc_compile_super(vc_expr_ctx* ctx);
void vc_compile_class_cast(vc_expr_ctx* ctx, int first, int end);
void vc_compile_pointer_cast(vc_expr_ctx* ctx, int first, int end);
