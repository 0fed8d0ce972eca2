// Calls in the virtual machine: Vima functions through a frame slot or from
// the stack, construction of struct and class instances when the callee is
// a definition, and built-ins through the entry table.
#include <climits>
#include <cmath>
#include <cstdio>

#include "kernel/base/missing.h"
#include "vima/vm/instances.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_run_int.h"

namespace {

// Whether the top nargs entries belong to the running call's stack.
bool args_on_stack(uint32_t nargs)
{
    return (int64_t)nargs <= (int64_t)(g_vm.stack_top - g_vmrun.frame);
}

// One dimension argument of a construction call: a real 1 x 1 value, not
// missing, whose floor lies in 0 to 2147483647. -1 after the code is in the
// error slot.
int dimension_arg(value_object* v)
{
    if (vm_is_function(v)) return vm_set_error(VM_E_MAT_REQ), -1;
    if (v->eltype != VM_REAL) return vm_set_error(3253), -1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), -1;
    double x;
    if (vm_is_view(v)) {
        if (vm_view_refresh(v) != 0) return -1;
        x = vm_view_get(v, 0, 0);
    } else {
        x = vm_reals(v)[0];
    }
    if (x >= MISSING_DOT) return vm_set_error(VM_E_RANGE), -1;
    double f = std::floor(x);
    if (!(f >= 0.0 && f <= (double)INT_MAX)) return vm_set_error(VM_E_RANGE), -1;
    return (int)f;
}

// Builds the r x c matrix of new instances of a definition; null after failure.
value_object* construct_matrix(value_object* def, int rows, int cols)
{
    if (def->cols == VM_DEF_CLASS) {
        if (vm_class_prepare(def) != 0) return nullptr;
        return vm_new_class_matrix(rows, def, cols, 0);
    }
    value_object* m = vm_new_matrix(VM_STRUCT, rows, cols);
    if (!m) return nullptr;
    for (int64_t i = 0, n = (int64_t)rows * cols; i < n; ++i) {
        value_object* inst = vm_new_struct_instance(def, 0);
        if (!inst) {
            vm_free_value(m);
            return nullptr;
        }
        vm_set_pointer_slot(m, i, inst);
    }
    return m;
}

// A call of a struct or class definition: 0, 1 (c) or 2 (r, c) arguments
// give a 1 x 1, 1 x c or r x c matrix of new instances, which replaces the
// arguments. A failure is reported at once under the definition's name.
void construct(value_object* def, int nargs)
{
    value_object* caller = g_vm.func;
    g_vm.func = def;
    value_object* m = nullptr;
    if (nargs > 2) {
        char text[96];
        snprintf(text, sizeof text, "expected 0 to 2 arguments but received %d", nargs);
        vm_error_msg(VM_E_ARGS, text);
    } else {
        int dim[2] = {1, 1};
        bool ok = true;
        for (int i = 0; i < nargs && ok; ++i) {
            int d = dimension_arg(g_vm.stack_top[i - nargs]);
            if (d < 0) ok = false;
            else dim[i + (2 - nargs)] = d;
        }
        if (ok) m = construct_matrix(def, dim[0], dim[1]);
    }
    if (m) {
        vm_pop_to(g_vm.stack_top - nargs - 1);
        if (vm_push(m) != 0) vm_free_value(m);
    }
    if (g_vm.error != 0) {
        if (g_vm.first_error == 0) g_vm.first_error = g_vm.error;
        vm_report_error();
    }
    g_vm.func = caller;
}

void call_object(value_object* f, int nargs)
{
    if (vm_func_is_definition(f))
        construct(f, nargs);
    else
        vm_call_method(f, nargs);
}

}  // namespace

void vm_op_call()
{
    uint32_t slot = g_vm.pc[1], nargs = g_vm.pc[2];
    g_vm.pc += 2;
    value_object* f = vm_frame_var(slot);
    if (!f) return;
    if (!vm_is_function(f)) {
        vm_set_error(VM_E_FUNC_REQ);
        return;
    }
    if (!args_on_stack(nargs)) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    call_object(f, (int)nargs);
}

void vm_op_call_ptr()
{
    uint32_t nargs = *++g_vm.pc;
    value_object* f = vm_top();
    if (!f || !args_on_stack(nargs + 1)) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    if (!vm_is_function(f)) {
        vm_set_error(VM_E_FUNC_REQ);
        return;
    }
    // The entry goes before the call; a link of our own keeps the function
    // alive while it runs even when that entry was its last holder.
    --g_vm.stack_top;
    *g_vm.stack_top = nullptr;
    call_object(f, (int)nargs);
    vm_release(f);
}

void vm_op_call_builtin()
{
    uint32_t index = g_vm.pc[1], nargs = g_vm.pc[2];
    g_vm.pc += 2;
    if (index >= VM_BUILTIN_ENTRIES || !args_on_stack(nargs)) {
        vm_set_error(3997);
        return;
    }
    vm_builtin_call((int)index, (int)nargs);
    if (vm_step() && g_vm.error == 0) vm_set_error(VM_ERR_BREAK);
}
