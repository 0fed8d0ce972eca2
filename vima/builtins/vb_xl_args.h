// Argument handling shared by the Excel built-ins (vb_xl*.cpp) and the Haver
// built-ins (vb_haver.cpp): each argument is checked in argument order by a
// letter of a pattern, and read.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "vima/vm/value.h"

enum {
    XA_E_NEGATIVE = 3001,   // negative row, column or count
    XA_E_LAYER = 9901,      // the workbook layer refused
    XA_E_TEXT = 3602,       // text empty or longer than 1024 characters
    XA_TEXT_MAX = 1024,     // longest name or format text accepted
    XA_MAX = 20             // most arguments read by xa_take (the Haver built-ins take 20)
};

// Arguments read by xa_take. Pattern letters: 'r' real scalar (its value in
// x[i], truncated toward zero into n[i]), 's' string scalar (text in s[i]),
// 'm' real matrix, 'c' string matrix, 'a' any matrix value (not a function).
struct xa_args {
    double x[XA_MAX];                 // real scalars
    int n[XA_MAX];                    // the same truncated toward zero (clamped to the int range)
    std::string s[XA_MAX];            // string scalars
    value_object* v[XA_MAX];          // every argument
};

// Checks the first strlen(pattern) of nargs arguments: 3102 for a function,
// 3204 for a scalar that is not 1 x 1, 3253 / 3254 for the wrong type. 0, or
// the code (stored in the error slot unless quiet).
int xa_take(int nargs, const char* pattern, xa_args* a, bool quiet = false);
// 3001 in the error slot (and true) when any of the values is negative.
bool xa_negative(std::initializer_list<int> values);
// Element i (row-major) of a real or string matrix value, views included.
double xa_real_at(value_object* v, int64_t i);
std::string xa_str_at(value_object* v, int64_t i);
// Writes a real into a 1 x 1 real argument in place.
void xa_put_real(value_object* v, double x);
// Results.
void xa_return_str(int nargs, const std::string& s);
void xa_return_strs(int nargs, const std::vector<std::string>& s, int rows, int cols);
void xa_return_reals(int nargs, const double* x, int rows, int cols);
