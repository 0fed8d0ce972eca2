// Vector kernels shared by the statistical built-ins (the survey, robust
// variance and state-space kernels): column maximum, fills, scaled add and
// copy, the scalar check and the copy of a column into a member slot.
#pragma once

#include <cstdint>

struct value_object;

// The largest value of the first column of a real array or view (0 when it
// has no elements), truncated
// toward zero (the first element when there is one row); missing values
// count as large, as every comparison is by greater-than.
double vb_vec_colmax(value_object* v);
// Sets every element of a real array to x.
void vb_vec_fill(value_object* v, double x);
// Sets n doubles to 0.
void vb_vec_zero(int64_t n, double* y);
// y[i] = a x[i] + y[i] for i < n.
void vb_vec_axpy(double* y, int64_t n, const double* x, double a);
// y[i] = a x[i] for i < n.
void vb_vec_scale_copy(double* y, int64_t n, const double* x, double a);
// Makes a rows x 1 real vector holding the first column of src (an array or
// a view): an external under name when name is not empty, else a temporary;
// stores it in slots[k] with one more link and releases the slot's previous
// value. 0, or 3900 with the allocation message reported and nothing stored.
int vb_vec_col_into_member(value_object* src, const char* name, value_object** slots, int k);
