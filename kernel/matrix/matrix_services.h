// Matrix-store services that the expression compiler and evaluator call,
// kept by the matrix store (store.cpp, matrix_refs.cpp).
#pragma once

// Named-object kind of the current matrix namespace (5: the estimation results).
extern int mat_cur_kind;

// True when name is a valid matrix name and a user matrix (kind 9) of that name exists.
bool mat_user_exists(const char* name);
// The internal matrix an e() name stands for ("b" -> "_b", "V" -> "VCE",
// "Cns" -> "Cns") when the current estimation results hold it; else null.
const char* mat_e_internal_name(const char* name);
// Stores the matrix result operand src (tag letter + name) under target (tag
// letter + name): a temporary (name starting with '1') is moved, any other
// matrix copied. scalar_origin: the stripes are finished as for a number
// turned into a matrix. Returns 0 or a return code after its message.
int mat_expr_store_result(const char* src, const char* target, int scalar_origin);
// Creates a 1 x 1 matrix holding x under entry (tag letter + name).
int mat_store_scalar(double x, const char* entry);
