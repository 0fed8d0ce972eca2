// Cross products over the rows without missing values, shared by cross(),
// quadcross() and the kernels that need compensated column sums.
#pragma once

#include <cstdint>

struct value_object;

// Compensated sums of x_i * z_i for every column of Z, followed by the sum of
// x_i, over the rows whose mask byte is nonzero, written into out (a real row
// of cols(Z) + 1 elements). X is an n x 1 column or 1 x 1 (a common factor).
// No missing-value test is made. 0, or the code in the error slot (3253 out
// not real, 3201 out not a vector, 3200 a wrong length or shape).
int vb_quadcross_colsum(value_object* z, value_object* out, const uint8_t* mask, value_object* x);
