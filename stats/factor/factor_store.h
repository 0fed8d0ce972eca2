// The named matrices of a factor analysis: stores and reads in the
// estimation internals (NK_EST_RESULT), where rotation and scoring find them
// and ado-code reads them with get(); they go with the factor results. The
// current namespace is restored afterwards.
#pragma once

// Stores the rows x cols block of a (row stride) as the named matrix; cols 0
// drops it. 0, or 950 after the store's message.
int fac_store_matrix(const char* name, const double* a, int stride, int rows, int cols);
// A 1 x n row.
int fac_store_row(const char* name, const double* v, int n);
// Reads the named matrix into a (row stride): 0, or 950 when it is absent or
// larger than rows x cols; *r and *c (may be null) receive its shape.
int fac_read_matrix(const char* name, double* a, int stride, int rows, int cols, int* r, int* c);
