// Element access shared by the string built-ins: the text of a string
// element of an array or a dataset view, the number of a real element,
// r-conformed shapes and the conversion of a real position to an integer.
#pragma once

#include <cstdint>

#include "vima/vm/rtobj.h"

enum {
    VB_CELL_TEXT = 248   // buffer bytes for the text of a view element
};

// Text of linear element k of the string value v (array or view); *len its
// byte length when len is set. A view element is read into buf.
const char* vb_str_at(value_object* v, int64_t k, char* buf, int* len);
// Linear element k of the real value v (array or view).
double vb_real_at(value_object* v, int64_t k);

// The r-conformed shape of the n values: 0 with *rows and *cols, or 3200 in
// the error slot.
int vb_rconform(int n, value_object* const* v, int* rows, int* cols);

// A real position or length as a 32-bit integer: truncated toward zero,
// clamped to -2,147,483,647 .. 2,147,483,647 (missing values to the top).
int32_t vb_position(double x);

// Value checks in the common order: 0, or the code in the error slot.
int vb_need_string(const value_object* v);   // 3254 unless a string
int vb_need_real(const value_object* v);     // 3253 unless real
