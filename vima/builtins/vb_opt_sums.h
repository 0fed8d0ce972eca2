// One equation's design as the optimizer's sums read it: the design matrix
// (or none) followed by the constant column when the equation has one.
#pragma once

#include <cstdint>

#include "vima/vm/rtobj.h"

struct mopt_eq {
    value_object* X;   // design matrix or null
    bool cons;         // a constant column follows the design columns
    int p;             // design columns
    int k;             // p plus the constant
    const double* Xd;  // X's data when it is an array with columns, else null
};

// The design pointer (1 x 1 pointer) and the constant flag (real 1 x 1).
int mopt_eq_args(value_object* ptr, value_object* cons, mopt_eq* e);
// Checks the design target (real; N rows, where a running count of 1 is set
// by the target unless exact) and brings a view up to date.
int mopt_eq_target(mopt_eq* e, int64_t* N, bool exact);
// Checks the weights target (array, real, one column); one row means no
// weights (*wt becomes null); other row counts must match N as above.
int mopt_weights_target(value_object** wt, int64_t* N, bool exact);
// Row i of the equation into x (k doubles, the constant's 1 last); false at
// the first missing design value.
bool mopt_eq_row(const mopt_eq& e, int64_t i, double* x);
