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

// ---- the engine path (vb_opt_engine.cpp) ----

// True when X is an op.var view whose record describes all its columns in
// order: its sums can go to the cross-product engine.
bool mopt_is_fv_view(const value_object* X);

enum { MOPT_ENGINE_VEC = 1, MOPT_ENGINE_XX = 2, MOPT_ENGINE_XY = 3 };

// One engine sum: the equations (one, or two for XY), the weights column or
// null, the score matrix or D column S with its column col, the skip flag and
// the row count N.
struct mopt_engine_call {
    int kind;              // MOPT_ENGINE_*
    const mopt_eq* eq;     // the equations
    value_object* wt;      // weights or null
    value_object* S;       // G or D
    int col;               // the column of S
    bool skip;             // leave out observations with missing design values
    int64_t N;             // rows
};
// Forms the sum into out (the result's data, zeroed); a missing multiplier or
// a missing design value the engine meets sets lnf[0] to ".". 0, or nonzero
// with the code in the error slot (working space, the engine, Break: 1).
int mopt_engine_sum(const mopt_engine_call& c, double* out, double* lnf);
