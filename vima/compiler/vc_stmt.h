// Units, statements and declarations: the compile entry and its driver, the
// function definitions with their prologue, the statements and control flow,
// the type specifications and local declarations, and the hand-over of a
// finished unit to a function object.
#pragma once

#include "vima/compiler/vc.h"

struct value_object;

// ---- driver ----
// Compiles the unit whose first line is in the interpreter's line buffer:
// 0 when a function object was made, nonzero otherwise.
int vc_compile();
int vc_compile_unit(vc_work_area* work);

// ---- function definitions and statement units ----
void vc_compile_body_unit();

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
