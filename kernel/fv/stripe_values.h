// The sample information of a stripe as plain numbers: the factor-variable
// information table (two numbers per element) and the values table that
// saves and restores every mean and sum of weights the stripe's terms keep.
#pragma once

struct matrix_stripe;

// (n + 1) x 2 numbers, row by row, n the stripe's elements: the stripe's sum
// of weights and 0, then per element its mean and its sum of weights (a
// plain term keeps no sum of weights of its own: missing).
void stripe_fvinfo_get(matrix_stripe* s, double* out);
// Stores such a table back for the first n elements, skipping missing numbers.
void stripe_fvinfo_set(matrix_stripe* s, int n, const double* in);

// The values table of the first n elements: the stripe's sum of weights,
// then per element its mean (plain or empty-cell term), its mean and sum of
// weights (factor term), or its cell's mean and sum of weights followed by
// the level mean and sum of weights of each factor of the cell (interaction).
// *len receives the count; out (may be null) the numbers. 0, or 9999 when n
// exceeds the stripe's elements.
int stripe_values_serialize(matrix_stripe* s, int n, int* len, double* out);
// Stores a values table back: 0, or 9999 when n exceeds the stripe's
// elements or the table is shorter than the stripe's terms need.
int stripe_values_restore(matrix_stripe* s, int n, const double* in, int len);
