// Pieces shared by the decomposition built-ins that call LAPACK (LU, QR,
// eigen): block sizes from ILAENV, workspace sizes from a query, and the
// clean-up of what a library call leaves in an output.
#pragma once

#include <cstdint>

struct value_object;

// ILAENV's block size (ISPEC 1) of the routine name for the orders n1, n2
// (n3, n4 unused).
int vb_la_block_size(const char* name, int n1, int n2);
// The optimal LWORK a workspace query left in WORK(1): 0 with *lwork set (at
// least 1), or 3930 when the size is missing or outside the int range.
int vb_la_work_size(double work1, int* lwork);
// Stores every non-finite element of a real or complex array (Vima layout) as
// "."; a complex element with either part non-finite becomes "." in both.
void vb_la_nonfinite_to_missing(value_object* v);
// Makes v a 0 x 0 array of its own element type (0, or the code in the error slot).
int vb_la_empty(value_object* v);
