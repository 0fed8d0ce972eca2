// Argument checks shared by the mixed-model kernels (vb_xtgm_grid.cpp,
// vb_xtgm_kernels.cpp): each gives 0, or nonzero with the code in the error
// slot, testing in the order value, view, element type, shape.
#pragma once

#include "vima/builtins/vb_call.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

enum { XTGM_E_NONREAL = 3253, XTGM_E_NONSTRING = 3254, XTGM_E_NONPOINTER = 3257 };

// A real argument of the stated shape (0 any, else VM_E_SCALAR, VM_E_ROWVEC
// or VM_E_COLVEC); a view is refused unless view_ok.
inline int xtgm_need_real_as(const value_object* v, int shape, bool view_ok)
{
    if (int rc = view_ok ? vb_need_value(v) : vb_need_array(v)) return rc;
    if (v->eltype != VM_REAL) return vm_set_error(XTGM_E_NONREAL);
    if (shape == VM_E_SCALAR && (v->rows != 1 || v->cols != 1)) return vm_set_error(VM_E_SCALAR);
    if (shape == VM_E_ROWVEC && v->rows != 1) return vm_set_error(VM_E_ROWVEC);
    if (shape == VM_E_COLVEC && v->cols != 1) return vm_set_error(VM_E_COLVEC);
    return 0;
}

// A real array (no view) of the stated shape.
inline int xtgm_need_real(const value_object* v, int shape) { return xtgm_need_real_as(v, shape, false); }
