// In-place operations on numeric arrays shared by the run-time object
// interface and the built-ins: fills and the one in-place transpose kernel.
#pragma once

struct value_object;

// Sets every element of a real array to 0.
void vb_fill_zero(value_object* v);
// The in-place transpose kernel: permutes the data block of a real or complex
// array (both planes of a complex one) into the row-major order of its
// transpose, without a second block of the matrix's size; rows and cols are
// left to the caller. 0, or 3900 in the error slot when the bitmap of visited
// positions cannot be allocated (nothing moved).
int vb_transpose_block(value_object* v);
// Transposes a real array within its own data block and exchanges its rows
// and cols. 0, or 3900 in the error slot (nothing changed).
int vb_transpose_real_inplace(value_object* v);
// Negates every imaginary part of a complex array that is below "." (missing
// imaginary parts stay missing).
void vb_conj_inplace(value_object* v);
