// In-place operations on real arrays shared by the run-time object interface
// and the complex-parts built-ins.
#pragma once

struct value_object;

// Sets every element of a real array to 0.
void vb_fill_zero(value_object* v);
// Transposes a real array within its own data block (no second block of the
// matrix's size) and exchanges its rows and cols.
void vb_transpose_real_inplace(value_object* v);
