// The elementwise applier of the scalar-function built-ins (vb_math.cpp) and
// the family's own real square root and logarithm.
#pragma once

#include <cstdint>

using real_unary_fn = double (*)(double x);
// (real part, imaginary part, result real part, result imaginary part)
using complex_unary_fn = void (*)(double a, double b, double* re, double* im);

// Applies rf (or cf to a complex argument; none gives 3253) to every element
// of the value on top of the stack and replaces it by the result: the
// argument itself when it is a temporary array, else a new matrix. Failure
// leaves the code in the error slot and the argument in place.
// loop, when given, does for a real array what rf does element by element;
// it touches no shared state, and a large array is cut into parts run on
// several threads, with polls for Break between blocks.
using real_loop_fn = void (*)(const double* in, double* out, int64_t n);
void vb_apply_math(const char* tbname, real_unary_fn rf, complex_unary_fn cf,
                   real_loop_fn loop = nullptr);

// "." for a missing or negative x, else the square root.
double vb_sqrt_real(double x);
// "." for a missing x or x <= 0, else the natural logarithm.
double vb_ln_real(double x);
