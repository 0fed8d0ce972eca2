// Built-ins that stop execution or raise errors, exit(), error() and
// _error(), and the debugging aids sys_linkcount(), sys_incrlinkcount(),
// sys_decrlinkcount() and the opcount() stub.
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/error_show.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"

namespace {

enum {
    E_NONREAL = 3253,
    E_NONSTRING = 3254,
    E_REAL_OR_STRING = 3255,
    E_RAISED = 3498,         // the code of _error() with a message alone
    MSG_MAX = 100            // longest message of _error()
};

// A code argument of exit() and _error(): not missing, lo <= x <= 2^31 - 1,
// truncated; -1 when out of range.
int code_value(double x, int lo)
{
    if (is_missing(x) || !(x >= lo) || x > 2147483647.0) return -1;
    return (int)std::trunc(x);
}

// Raises code with its message printed under the built-in's name. The first
// error register keeps the code negated when it equals the slot's mark of
// exit(), so the statement still ends with that code and not with 0.
void raise(int code, const char* text)
{
    bool first = g_vm.first_error == 0;
    vm_error_msg(code, text);
    if (first && code == VM_ERR_EXIT) g_vm.first_error = -code;
}

}  // namespace

void vb_exit(int nargs)
{
    vb_enter("exit()");
    if (nargs == 0) {
        vm_set_error(VM_ERR_EXIT);
        return;
    }
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_value(v)) return;
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vm_check_opvar_view(v) != 0) return;
    double x = vb_real_first(v);
    if (g_vm.error != 0) return;
    int rc = code_value(x, 0);
    if (rc < 0) return (void)vm_set_error(VM_E_RANGE);
    // Every level stops without a line; a nonzero code is kept negated so
    // the statement returns it.
    if (rc == 0) vm_set_error(VM_ERR_EXIT);
    else vm_set_error(-rc);
}

void vb_error(int nargs)
{
    vb_enter("error()");
    value_object* v = vb_arg(nargs, 0);
    if (vb_need_array(v)) return;
    if (v->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    int code = error_show_message(vm_reals(v)[0]);
    vb_return_real(nargs, (double)code);
}

void vb_error_raise(int nargs)
{
    vb_enter("_error()");
    if (nargs == 1) {
        value_object* v = vb_arg(nargs, 0);
        if (vb_need_value(v)) return;
        if (v->eltype != VM_REAL && v->eltype != VM_STRING)
            return (void)vm_set_error(E_REAL_OR_STRING);
        if (v->rows != 1 || v->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
        if (v->eltype == VM_STRING) {
            char text[VM_CELL_BUF];
            const char* msg;
            int len;
            if (vm_is_view(v)) {
                if (vm_view_refresh(v) != 0) return;
                msg = vm_view_sget(v, 0, 0, text);
                len = (int)strlen(msg);
            } else {
                msg = vm_str_text(vm_strings(v)[0]);
                len = vm_str_len(vm_strings(v)[0]);
            }
            if (len > MSG_MAX) return (void)vm_set_error(VM_E_RANGE);
            raise(E_RAISED, msg);
            return;
        }
        double x = vb_real_first(v);
        if (g_vm.error != 0) return;
        int rc = code_value(x, 1);
        if (rc < 0) return (void)vm_set_error(VM_E_RANGE);
        raise(rc, vm_error_text(rc));
        return;
    }
    value_object *rv = vb_arg(nargs, 0), *mv = vb_arg(nargs, 1);
    if (vb_need_value(rv) || vb_need_value(mv)) return;
    if (rv->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (rv->rows != 1 || rv->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vm_is_view(rv)) return (void)vm_set_error(VM_E_VIEW);
    if (mv->eltype != VM_STRING) return (void)vm_set_error(E_NONSTRING);
    if (mv->rows != 1 || mv->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (vm_is_view(mv)) return (void)vm_set_error(VM_E_VIEW);
    int rc = code_value(vm_reals(rv)[0], 1);
    const vm_string_block* msg = vm_strings(mv)[0];
    if (rc < 0 || vm_str_len(msg) > MSG_MAX) return (void)vm_set_error(VM_E_RANGE);
    raise(rc, vm_str_text(msg));
}

void vb_sys_linkcount(int nargs)
{
    vb_enter("sys_linkcount()");
    vb_return_real(nargs, (double)(vb_arg(nargs, 0)->links - 1));
}

void vb_sys_incrlinkcount(int nargs)
{
    vb_enter("sys_incrlinkcount()");
    vm_link(vb_arg(nargs, 0));
    vb_return_void(nargs);
}

void vb_sys_decrlinkcount(int nargs)
{
    vb_enter("sys_decrlinkcount()");
    value_object* x = vb_arg(nargs, 0);
    // Never the last link besides the argument's own: the object stays alive.
    if (x->links - 1 > 1) x->links -= 1;
    vb_return_void(nargs);
}

void vb_opcount(int nargs)
{
    vb_enter("opcount()");
    vb_return_void(nargs);
}
