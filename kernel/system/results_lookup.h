// Stored-result lookup by result type, as the expression compiler reads
// r(), return(), e() and s() at compile time.
#pragma once

// Result types of res_lookup_by_type.
enum { RES_TYPE_R = 3, RES_TYPE_RETURN = 4, RES_TYPE_E = 5, RES_TYPE_S = 6 };
// What res_lookup_by_type found.
enum { RES_FOUND_NONE = 0, RES_FOUND_SCALAR = 15, RES_FOUND_MACRO = 5179, RES_FOUND_MATRIX = 9 };

// Looks name up among the results of one type; RES_FOUND_*.
int res_lookup_by_type(int type, const char* name);
// The value of the scalar found last.
double res_found_as_number();
// The text of the macro found last into buf (at most cap - 1 characters).
void res_found_as_text(char* buf, int cap);
// The equation number of an equation name among the current estimates, or -1.
int res_coef_index(const char* eq);
