// Element rules shared by the operator files: the real arithmetic rule
// (missing operands and results that are not finite give ".") and the
// stepping of an operand under a c-conformability mode.
#pragma once

#include <cfloat>

#include "kernel/base/missing.h"
#include "vima/vm/vm_ops.h"

// "." for a result that is not a finite non-missing number.
inline double vm_fin(double r) { return (r >= -DBL_MAX && r < MISSING_DOT) ? r : MISSING_DOT; }

// Whether rows and columns of the left and right operand advance under a mode.
struct vm_stepping {
    bool lrow, lcol, rrow, rcol;   // row / column index of left / right follows the result's
};

inline vm_stepping vm_stepping_of(int mode)
{
    switch (mode) {
    case VM_CONF_RROW: return {true, true, false, true};
    case VM_CONF_RCOL: return {true, true, true, false};
    case VM_CONF_LROW: return {false, true, true, true};
    case VM_CONF_LCOL: return {true, false, true, true};
    case VM_CONF_RSCALAR: return {true, true, false, false};
    case VM_CONF_LSCALAR: return {false, false, true, true};
    default: return {true, true, true, true};
    }
}

// The operand a mode lets the result reuse: 1 left, 2 right, 0 none (mode
// VM_CONF_SAME allows either: 3).
inline int vm_reuse_side(int mode)
{
    switch (mode) {
    case VM_CONF_SAME: return 3;
    case VM_CONF_RROW: case VM_CONF_RCOL: case VM_CONF_RSCALAR: return 1;
    default: return 2;
    }
}
