// Helpers of the built-in calling convention.
#include "vima/builtins/vb_call.h"

#include <cmath>

#include "kernel/base/missing.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run.h"

namespace {
// Built-ins enter with vb_enter(), check arguments with the vb_need functions, poll with
// vb_poll(), and finish through vb_return(), which swaps the arguments for the result. Failures
// are left in the error slot with the arguments still stacked.
enum { VB_CALL_E_NONREAL = 3253 };   // nonreal found where real required
}  // namespace

void vb_enter(const char* tbname) { vm_set_tbname(tbname); }

bool vb_poll()
{
    if (!vm_step()) return false;
    vm_set_error(VM_ERR_BREAK);
    return true;
}

void vb_return(int nargs, value_object* result)
{
    if (!result) {
        if (g_vm.error == 0) vm_set_error(VM_E_NOMEM);
        return;
    }
    // Our own link keeps the result alive while its argument entry goes.
    vm_link(result);
    // The target is the entry just below the arguments: with two arguments in slots 5 and 6 and
    // the top at 7, it is slot 4.
    vm_pop_to(g_vm.stack_top - nargs - 1);
    // Without arguments no slot is freed, so the stack can be full here.
    if (g_vm.stack_top >= g_vm.stack_base + VM_STACK_SLOTS) {
        vm_release(result);
        vm_set_error(3998);
        return;
    }
    *g_vm.stack_top++ = result;
    // Cleared on success alone, so a failed call keeps its name for the traceback.
    g_vm.tbname[0] = '\0';
}

void vb_return_real(int nargs, double x) { vb_return(nargs, vm_new_real_scalar_val(x)); }

void vb_return_void(int nargs) { vb_return(nargs, vm_new_matrix(VM_REAL, 0, 0)); }

int vb_need_value(const value_object* v)
{
    return vm_is_function(v) ? vm_set_error(VM_E_MAT_REQ) : 0;
}

int vb_need_array(const value_object* v)
{
    if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ);
    return vm_is_view(v) ? vm_set_error(VM_E_VIEW) : 0;
}

int vb_need_numeric(const value_object* v)
{
    if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ);
    if (v->eltype != VM_REAL && v->eltype != VM_COMPLEX) return vm_set_error(VM_E_NONNUMERIC);
    return 0;
}

int vb_need_real_scalar(const value_object* v)
{
    if (int rc = vb_need_array(v)) return rc;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    return v->eltype == VM_REAL ? 0 : vm_set_error(VB_CALL_E_NONREAL);
}

int vb_dim_value(value_object* v)
{
    double d = vb_real_first(v);
    // A failed view refresh also yields a missing value; leaving now keeps its code from being
    // replaced by the range error.
    if (g_vm.error != 0) return -1;
    // The negated comparison also catches NaN. The test precedes truncation, so -0.5 is refused
    // while 2.9 gives 2.
    if (is_missing(d) || !(d >= 0.0) || d > 2147483647.0) {
        vm_set_error(VM_E_RANGE);
        return -1;
    }
    return (int)std::trunc(d);
}

double vb_real_first(value_object* v)
{
    if (!vm_is_view(v)) return vm_reals(v)[0];
    if (vm_view_refresh(v) != 0) return MISSING_DOT;
    return vm_view_get(v, 0, 0);
}
