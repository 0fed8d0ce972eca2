// What the operator handlers share: operand checks, c-conformability, result
// placement on the value stack, step counting and element access of arrays
// and views.
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/system/settings/settings.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run.h"

// Tries the shape rules in a fixed order and writes *rows and *cols only when one matches;
// otherwise it returns -1 with VM_E_CONFORM set. A 2 x 3 left with a 1 x 3 right gives
// VM_CONF_RROW and a 2 x 3 result, while 2 x 1 with 1 x 3 matches nothing.
int vm_cconformable(const value_object* l, const value_object* r, int* rows, int* cols)
{
    int mode = -1;
    const value_object* shape = l;
    if (l->rows == r->rows && l->cols == r->cols) {
        mode = VM_CONF_SAME;
    } else if (l->rows == 1 && l->cols == 1) {
        // Scalars must be tested before rows and columns: a 1 x 1 left against a 1 x 3 right would
        // also satisfy the VM_CONF_LCOL test.
        mode = VM_CONF_LSCALAR;
        shape = r;
    } else if (r->rows == 1 && r->cols == 1) {
        mode = VM_CONF_RSCALAR;
    } else if (l->cols == r->cols && r->rows == 1) {
        mode = VM_CONF_RROW;
    } else if (l->rows == r->rows && r->cols == 1) {
        mode = VM_CONF_RCOL;
    } else if (l->rows == 1 && l->cols == r->cols) {
        mode = VM_CONF_LROW;
        shape = r;
    } else if (l->cols == 1 && l->rows == r->rows) {
        mode = VM_CONF_LCOL;
        shape = r;
    }
    if (mode < 0) {
        vm_set_error(VM_E_CONFORM);
        return -1;
    }
    *rows = shape->rows;
    *cols = shape->cols;
    return mode;
}

void vm_pop2_push(value_object* result)
{
    value_object* r = g_vm.stack_top[-1];
    value_object* l = g_vm.stack_top[-2];
    // Linked before the operands are released, so a result that is also an operand, or is held by
    // one, survives.
    vm_link(result);
    g_vm.stack_top -= 1;
    *g_vm.stack_top = nullptr;
    g_vm.stack_top[-1] = result;
    vm_release(r);
    vm_release(l);
}

void vm_pop2_push_reuse(value_object* result)
{
    value_object* r = g_vm.stack_top[-1];
    value_object* l = g_vm.stack_top[-2];
    if (result == l) {
        vm_pop();
    } else if (result == r) {
        // The right operand moves down one slot and keeps its link; only the left one is released.
        g_vm.stack_top -= 1;
        *g_vm.stack_top = nullptr;
        g_vm.stack_top[-1] = r;
        vm_release(l);
    } else {
        vm_pop2_push(result);
    }
}

void vm_pop1_push(value_object* result)
{
    value_object* old = g_vm.stack_top[-1];
    // An operand changed in place already sits in its slot with the right link count.
    if (old == result) return;
    vm_link(result);
    g_vm.stack_top[-1] = result;
    vm_release(old);
}

bool vm_binary_operands(value_object** l, value_object** r)
{
    if (vm_stack_count() < 2) {
        vm_set_error(VM_E_ASSERT);
        return false;
    }
    *r = g_vm.stack_top[-1];
    *l = g_vm.stack_top[-2];
    // Both operands stay on the stack whatever the outcome; the handler replaces them once its
    // result exists.
    if (vm_is_function(*l) || vm_is_function(*r)) {
        vm_set_error(VM_E_MAT_REQ);
        return false;
    }
    return true;
}

value_object* vm_unary_operand()
{
    if (vm_stack_count() < 1) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    value_object* v = g_vm.stack_top[-1];
    if (vm_is_function(v)) {
        vm_set_error(VM_E_MAT_REQ);
        return nullptr;
    }
    return v;
}

bool vm_numeric_pair(const value_object* l, const value_object* r)
{
    auto numeric = [](const value_object* v) { return v->eltype == VM_REAL || v->eltype == VM_COMPLEX; };
    if (numeric(l) && numeric(r)) return true;
    vm_set_error(VM_E_NONNUMERIC);
    return false;
}

// True means stop: a break is pending and the error is set, so callers free partial results and
// return.
bool vm_op_steps(int64_t n)
{
    if (n <= 0) return false;
    // Any excess is dropped: with a poll rate of 100 and 90 steps counted, n = 25 polls once and
    // restarts at 0.
    int64_t total = (int64_t)g_poll.step + n;
    if (total >= g_set.pollrate) {
        g_poll.step = 0;
        if (g_vmrun.poll) g_vmrun.poll();
    } else {
        g_poll.step = (int32_t)total;
    }
    if (g_break.pending) {
        vm_set_error(VM_ERR_BREAK);
        return true;
    }
    return false;
}

double vm_elem_re(value_object* v, int i, int j)
{
    if (vm_is_view(v)) return vm_view_get(v, i, j);
    // Storage is row by row: element (1, 2) of a 3-column array is at index 5.
    return vm_reals(v)[(int64_t)i * v->cols + j];
}

double vm_elem_im(value_object* v, int i, int j)
{
    // The zero lets callers mix real and complex operands without a separate case.
    if (v->eltype != VM_COMPLEX || vm_is_view(v)) return 0.0;
    return vm_imags(v)[(int64_t)i * v->cols + j];
}

const vm_string_block* vm_elem_str(value_object* v, int i, int j, bool* owned)
{
    if (vm_is_view(v)) {
        *owned = true;
        // The caller must free this block with vm_free_block; one from an array is only borrowed.
        return vm_view_sget_block(v, i, j);
    }
    *owned = false;
    return vm_strings(v)[(int64_t)i * v->cols + j];
}
