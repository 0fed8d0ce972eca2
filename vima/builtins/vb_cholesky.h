// The one in-place Cholesky factorisation of the Vima built-ins.
#pragma once

struct value_object;

// Replaces a real symmetric or complex Hermitian positive-definite matrix by
// its lower-triangular factor L (A = LL' or A = LL^H), zeros above the
// diagonal; only the lower triangle is read. *failed becomes 0 on success and
// 1 when an element (a real part) is missing (A unchanged), A is not positive
// definite, the library reported an argument error (3930 in the error slot)
// or Break left the call (1 in the error slot). Argument errors (3102 a
// function, 3103 a view, 3251 not numeric, 3205 not square) set the error
// slot with *failed 0 and A unchanged.
void vb_cholesky_inplace(value_object* a, int* failed);
