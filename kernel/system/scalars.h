// Named scalars: a number or a string kept under a name (named objects of kind
// 15). A scalar and a matrix never share a name.
#pragma once

enum { SCALAR_STR_BYTES = 246 };  // a string scalar defined by `scalar` and its NUL

// 0 with the value; 111 when no scalar has the name, 109 when it is a string
// (messages when noisy).
int res_scalar_get(int noisy, const char* name, double* out);
// 0 with the whole text copied into dest; 111 or 109 (for a numeric scalar).
int res_scalar_get_string(char* dest, int noisy, const char* name);
// Stores a numeric or a string scalar, replacing a scalar or matrix of the name: 0 or 950.
int res_scalar_set(const char* name, double value);
int res_scalar_set_string(const char* name, const char* text);
// True when a scalar of the name exists; *is_string tells its type.
bool res_scalar_exists(const char* name, bool* is_string);
