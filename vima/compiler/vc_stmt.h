// Units, statements and declarations: the compile entry and its driver, the
// function definitions with their prologue, the statements and control flow,
// the type specifications and local declarations, and the hand-over of a
// finished unit to a function object.
#pragma once

#include "vima/compiler/vc.h"

struct value_object;

// ---- driver ----
// Compiles the unit whose first line is in the interpreter's line buffer:
// 0 when a function object was made; 1 when the unit failed or was empty;
// the vima command's error exit code (VC_RC_COMPILE, VC_RC_EOF) when the
// input ended where the unit could not.
int vc_compile();
// The same over a work area already open (vc_work): 0, 1 or the exit code.
int vc_compile_unit(vc_work_area* work);

// ---- function definitions and statement units ----
void vc_compile_body_unit();
// The opcodes of a symbol's optional-argument default and of its declaration.
int vc_opt_default_opcode(int sym);
int vc_decl_opcode(int sym);
// Emits the checks of a declared element type and organisation on the top.
void vc_emit_type_checks(int eltype, int orgtype);

// ---- statements ----
void vc_compile_statement();

// ---- type specifications and declarations ----
int vc_token_eltype();
int vc_token_orgtype();
bool vc_token_is_type();
int vc_parse_type();
int vc_parse_pointer_target();
void vc_compile_declaration();
const char* vc_eltype_name(int code);

// ---- the function object of a unit ----
bool vc_finish_unit();
value_object* vc_make_function(int in_context, const char* name, const char* class_name,
                               int nwords, int eltype, int orgtype, const uint32_t* code);
void vc_free_statement_object();
