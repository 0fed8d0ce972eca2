// Subscripts: reading x[i, j], x[i] and the range subscript x[|r|], and
// assigning into each of them, the target being a frame variable named by the
// instruction or a value on the stack. Positions are 1-based and truncated
// toward zero; a missing subscript stands for all rows or all columns.
#include <climits>
#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run.h"
#include "vima/vm/vm_run_int.h"

namespace {

// 3011 reports a store into a temporary on the stack; 3253 reports a subscript that is not real,
// or such a value stored into a real array.
constexpr int E_LVAL = 3011;
constexpr int E_NONREAL = 3253;

// Positions selected by one subscript.
struct index_list {
    // Repeats are kept, so the subscript (2, 2, 1) becomes 1, 1, 0.
    std::vector<int> pos;   // 0-based positions, in the order given
    bool all = false;       // the subscript was missing: every position
};

bool is_scalar(const value_object* v) { return v->rows == 1 && v->cols == 1; }
// A 1 x 1 value counts as a vector, and so do 1 x 0 and 0 x 1, but 0 x 0 does not.
bool is_vector(const value_object* v) { return v->rows == 1 || v->cols == 1; }
int64_t length_of(const value_object* v) { return (int64_t)v->rows * v->cols; }

// A real subscript that is not a view with op.vars; false with the code set.
bool check_subscript(value_object* s)
{
    if (vm_is_function(s)) {
        vm_set_error(VM_E_MAT_REQ);
        return false;
    }
    if (s->eltype != VM_REAL) {
        vm_set_error(E_NONREAL);
        return false;
    }
    // The refresh comes last, once the view is known to be usable; after a true return the callers
    // may read the elements.
    if (vm_check_opvar_view(s)) return false;
    if (vm_is_view(s) && vm_view_refresh(s)) return false;
    return true;
}

// A scalar position against extent n: -1 for all, else 0-based; -2 after 3301.
int scalar_position(double p, int64_t n)
{
    if (is_missing(p)) return -1;
    // The bound is tested before truncation: against extent 3, 2.9 gives position 1, while 3.5 and
    // 0.9 fail. The negated form also turns down a NaN, and with n = 0 no position passes.
    if (!(p >= 1.0 && p <= (double)n)) {
        vm_set_error(VM_E_SUBSCRIPT);
        return -2;
    }
    return (int)std::trunc(p) - 1;
}

// The positions of a subscript vector against extent n; false after 3301.
bool subscript_indices(value_object* s, int64_t n, index_list* out)
{
    int64_t m = length_of(s);
    out->pos.clear();
    out->all = false;
    // An empty subscript selects nothing and succeeds, which gives a result with a zero extent.
    if (m == 0) return true;
    // A missing value means all positions only when it is the sole element; in a longer vector
    // each element has to lie in 1..n.
    if (m == 1 && is_missing(vm_elem_re(s, 0, 0))) {
        out->all = true;
        out->pos.resize((size_t)n);
        for (int64_t k = 0; k < n; ++k) out->pos[(size_t)k] = (int)k;
        return true;
    }
    out->pos.reserve((size_t)m);
    for (int i = 0; i < s->rows; ++i)
        for (int j = 0; j < s->cols; ++j) {
            double v = vm_elem_re(s, i, j);
            if (!(v >= 1.0 && v <= (double)n)) {
                vm_set_error(VM_E_SUBSCRIPT);
                return false;
            }
            out->pos.push_back((int)std::trunc(v) - 1);
        }
    return true;
}

void all_positions(index_list* l, int n)
{
    l->all = true;
    l->pos.resize((size_t)n);
    for (int k = 0; k < n; ++k) l->pos[(size_t)k] = k;
}

// The selected rows and columns of x as a new value; null after an error.
value_object* extract(value_object* x, const index_list& rows, const index_list& cols)
{
    // The result takes its shape from the two lists and not from x, so repeated or reordered
    // positions repeat or reorder rows and columns. The positions must already have been checked
    // against the extents of x.
    int nr = (int)rows.pos.size(), nc = (int)cols.pos.size();
    value_object* res = vm_new_matrix(x->eltype, nr, nc);
    if (!res) return nullptr;
    if (x->eltype == VM_REAL && !vm_is_view(x)) {
        const double* s = vm_reals(x);
        double* t = vm_reals(res);
        for (int a = 0; a < nr; ++a) {
            // Start of the selected source row; the inner loop then only picks columns within it.
            const double* row = s + (int64_t)rows.pos[(size_t)a] * x->cols;
            for (int b = 0; b < nc; ++b) t[(int64_t)a * nc + b] = row[cols.pos[(size_t)b]];
        }
        return res;
    }
    for (int a = 0; a < nr; ++a)
        for (int b = 0; b < nc; ++b)
            if (vm_copy_element(res, a, b, x, rows.pos[(size_t)a], cols.pos[(size_t)b]) != 0) {
                vm_free_value(res);
                return nullptr;
            }
    return res;
}

// Element (i, j) of x as a new 1 x 1 value; references are shared.
value_object* one_element(value_object* x, int i, int j)
{
    if (x->eltype == VM_BUFFER) {
        vm_set_error(VM_E_ASSERT);
        return nullptr;
    }
    value_object* res = vm_new_matrix(x->eltype, 1, 1);
    if (!res) return nullptr;
    // A reference is put into the slot directly, so the result refers to the same object as x
    // does.
    if (x->eltype == VM_POINTER || x->eltype == VM_STRUCT || x->eltype == VM_CLASS) {
        vm_set_pointer_slot(res, 0, vm_slots(x)[(int64_t)i * x->cols + j]);
        // Releasing an element taken out of a class matrix runs no destructors.
        if (x->eltype == VM_CLASS) res->state = VM_STATE_SHARED;
        return res;
    }
    if (vm_copy_element(res, 0, 0, x, i, j) != 0) {
        vm_free_value(res);
        return nullptr;
    }
    return res;
}

// Replaces the top n entries by result.
void popn_push(int n, value_object* result)
{
    // The link taken here keeps result alive while the operands are popped; it is given back once
    // the stack holds the value.
    vm_link(result);
    for (int k = 0; k < n; ++k) vm_pop();
    vm_push(result);
    vm_release(result);
}

// Releases the top n entries.
void popn(int n)
{
    for (int k = 0; k < n; ++k) vm_pop();
}

// Returns x itself when its elements can be read, with a view refreshed first, and null with the
// error set otherwise.
value_object* checked_value(value_object* x)
{
    if (vm_is_function(x)) {
        vm_set_error(VM_E_MAT_REQ);
        return nullptr;
    }
    if (vm_is_view(x) && vm_view_refresh(x)) return nullptr;
    return x;
}

// ---- storing ----

// Element code check of a one-element store into target.
bool store_fits(value_object* target, value_object* value)
{
    // A complex target also takes a real value and a pointer target a struct, but not the other
    // way round. Buffers fall to the default case and are turned down. Block stores do not come
    // through here; they rely on the code returned by the copy routines.
    int t = target->eltype, v = value->eltype;
    int code = 0;
    switch (t) {
    case VM_REAL: code = v == VM_REAL ? 0 : E_NONREAL; break;
    case VM_COMPLEX: code = v == VM_COMPLEX || v == VM_REAL ? 0 : VM_E_TYPE; break;
    case VM_POINTER: code = v == VM_POINTER || v == VM_STRUCT ? 0 : 3257; break;
    case VM_STRUCT: code = v == VM_STRUCT ? 0 : 3259; break;
    case VM_CLASS: code = v == VM_CLASS ? 0 : 3260; break;
    case VM_STRING: code = v == VM_STRING ? 0 : 3254; break;
    default: code = VM_E_TYPE; break;
    }
    if (code) vm_set_error(code);
    return code == 0;
}

// Common checks of a store: the target and value may not be views with
// op.vars, and a value that is the target itself is copied first (*copy set).
value_object* store_value(value_object* target, value_object* value, value_object** copy)
{
    *copy = nullptr;
    if (vm_is_function(target) || vm_is_function(value)) {
        vm_set_error(VM_E_MAT_REQ);
        return nullptr;
    }
    if (vm_check_opvar_view(target) || vm_check_opvar_view(value)) return nullptr;
    if (vm_is_view(value) && vm_view_refresh(value)) return nullptr;
    // Without the copy, elements would be overwritten before they are read. For x = (5, 6), x[(2,
    // 1)] = x would first write 5 into position 2, then read that 5 back for position 1 and end as
    // (5, 5) instead of (6, 5).
    if (value == target) {
        *copy = vm_copy_value(value);
        if (!*copy) return nullptr;
        // The link makes the copy owned by the caller, which must hand it to drop_copy when the
        // store is over.
        vm_link(*copy);
        return *copy;
    }
    return value;
}

// The copy is null whenever value and target were different objects, hence the test.
void drop_copy(value_object* copy)
{
    if (copy) vm_release(copy);
}

// Stores value's elements into the selected positions (typed copies).
int assign_block(value_object* target, const index_list& rows, const index_list& cols,
                 value_object* value)
{
    // Positions are written in list order, so with repeated positions the last value stays. After
    // a failure the elements already written are not restored.
    for (size_t a = 0; a < rows.pos.size(); ++a)
        for (size_t b = 0; b < cols.pos.size(); ++b) {
            int rc = vm_copy_element(target, rows.pos[a], cols.pos[b], value, (int)a, (int)b);
            if (rc) return rc;
        }
    return 0;
}

// target[i, j] = value; 0 or the code (in the error slot).
int store2(value_object* target, value_object* value, value_object* i, value_object* j)
{
    // There are three cases: a vector among the subscripts, two given scalars, and scalars of
    // which at least one is missing. In each the value must have exactly the selected shape; a
    // scalar is not spread over a block.
    value_object* copy;
    value = store_value(target, value, &copy);
    if (!value) return g_vm.error;
    // From here on no path returns early: each one leaves its code in rc and runs on to drop_copy,
    // or the copy would leak.
    int rc = 0;
    if (!check_subscript(i) || !check_subscript(j)) {
        rc = g_vm.error;
    } else if (!is_scalar(i) || !is_scalar(j)) {
        // One of the two may still be scalar here; subscript_indices turns it into a one-element
        // list, or into all positions if it is missing.
        index_list rl, cl;
        if (!is_vector(i) || !is_vector(j))
            rc = vm_set_error(VM_E_SUBSCRIPT);
        else if (!subscript_indices(i, target->rows, &rl) || !subscript_indices(j, target->cols, &cl))
            rc = g_vm.error;
        else if (value->rows != (int)rl.pos.size() || value->cols != (int)cl.pos.size())
            rc = vm_set_error(VM_E_SUBSCRIPT);
        else
            rc = assign_block(target, rl, cl, value);
    } else {
        int r = scalar_position(vm_elem_re(i, 0, 0), target->rows);
        // The column is not looked at once the row has failed, so the first error is the one
        // reported.
        int c = r == -2 ? -2 : scalar_position(vm_elem_re(j, 0, 0), target->cols);
        if (r == -2 || c == -2) {
            rc = g_vm.error;
        } else if (r >= 0 && c >= 0) {
            if (!is_scalar(value))
                rc = vm_set_error(VM_E_CONFORM);
            else if (!store_fits(target, value))
                rc = g_vm.error;
            else
                rc = vm_copy_element(target, r, c, value, 0, 0);
        } else {
            // A missing subscript widens its side to the full extent. For x[2, .] on a 3 x 4
            // target r is 1 and c is -1, so the value must be 1 x 4 and is stored from (1, 0).
            int nr = r < 0 ? target->rows : 1, nc = c < 0 ? target->cols : 1;
            if (value->rows != nr || value->cols != nc)
                rc = vm_set_error(VM_E_CONFORM);
            else
                rc = vm_copy_elements(target, r < 0 ? 0 : r, c < 0 ? 0 : c, value, 0, 0, nr, nc);
        }
    }
    drop_copy(copy);
    return rc;
}

// target[i] = value; 0 or the code.
int store1(value_object* target, value_object* value, value_object* i)
{
    value_object* copy;
    value = store_value(target, value, &copy);
    if (!value) return g_vm.error;
    int rc = 0;
    int64_t n = length_of(target);
    // Tells whether a position counts along columns or rows. A 1 x 1 target is treated as a row.
    bool row = target->rows == 1;
    if (!is_vector(target) || !is_vector(i)) {
        rc = vm_set_error(VM_E_VECTOR);
    } else if (!check_subscript(i)) {
        rc = g_vm.error;
    } else if (is_scalar(i)) {
        int p = scalar_position(vm_elem_re(i, 0, 0), n);
        if (p == -2) {
            rc = g_vm.error;
        } else if (p == -1) {
            // A missing subscript replaces the whole target, so the value must match it in both
            // extents, not only in length.
            if (value->rows != target->rows || value->cols != target->cols)
                rc = vm_set_error(VM_E_CONFORM);
            else
                rc = vm_copy_elements(target, 0, 0, value, 0, 0, value->rows, value->cols);
        } else if (!is_scalar(value)) {
            rc = vm_set_error(VM_E_CONFORM);
        } else if (!store_fits(target, value)) {
            rc = g_vm.error;
        } else {
            rc = vm_copy_element(target, row ? 0 : p, row ? p : 0, value, 0, 0);
        }
    } else {
        index_list l;
        // The value must lie the same way as the target: a row target takes 1 x k and a column
        // target k x 1. The length is compared only after the subscript has been checked.
        if (row ? value->rows != 1 : value->cols != 1)
            rc = vm_set_error(VM_E_CONFORM);
        else if (!subscript_indices(i, n, &l))
            rc = g_vm.error;
        else if (length_of(value) != (int64_t)l.pos.size())
            rc = vm_set_error(VM_E_SUBSCRIPT);
        else
            for (size_t k = 0; k < l.pos.size() && !rc; ++k)
                rc = vm_copy_element(target, row ? 0 : l.pos[k], row ? l.pos[k] : 0, value,
                                     row ? 0 : (int)k, row ? (int)k : 0);
    }
    drop_copy(copy);
    return rc;
}

// Range block of x[|r|]: first row, first column, last row, last column.
struct range_block {
    // Positions are 0-based and both ends are included, so the block has r1 - r0 + 1 rows and c1 -
    // c0 + 1 columns.
    int r0, c0, r1, c1;
};

// Position of a range element against extent n: -1 open, else 0-based; -2 after 3301.
int range_index(double v, int n)
{
    if (is_missing(v)) return -1;
    // The INT_MAX limit keeps the cast below from overflowing. The extent is compared only after
    // truncation, unlike in scalar_position: against extent 3, 3.5 is accepted here and gives
    // position 2.
    if (!(v >= 1.0 && v < (double)INT_MAX)) {
        vm_set_error(VM_E_SUBSCRIPT);
        return -2;
    }
    int p = (int)std::trunc(v) - 1;
    if (p >= n) {
        vm_set_error(VM_E_SUBSCRIPT);
        return -2;
    }
    return p;
}

// Turns r into a checked block of x. A 1 x 1 or 2 x 1 r gives one or two positions along a vector,
// a 1 x 2 gives row and column, and a 2 x 2 gives the first and last corner. Views are turned
// down, not refreshed, since the elements are read straight from the array.
bool range_spec(value_object* r, value_object* x, range_block* b)
{
    if (vm_is_function(r)) {
        vm_set_error(VM_E_MAT_REQ);
        return false;
    }
    if (vm_is_view(r)) {
        vm_set_error(VM_E_VIEW);
        return false;
    }
    if (r->eltype != VM_REAL) {
        vm_set_error(E_NONREAL);
        return false;
    }
    const double* v = vm_reals(r);
    int fr, fc, lr, lc;
    if (r->cols == 1 && (r->rows == 1 || r->rows == 2)) {
        // A single position serves as both ends. If it is missing, both ends are open and the
        // whole vector is taken.
        double first = v[0], last = r->rows == 2 ? v[1] : v[0];
        if (x->rows == 1) {
            fr = 0;
            lr = 0;
            fc = range_index(first, x->cols);
            lc = fc == -2 ? -2 : range_index(last, x->cols);
        } else if (x->cols == 1) {
            fc = 0;
            lc = 0;
            fr = range_index(first, x->rows);
            lr = fr == -2 ? -2 : range_index(last, x->rows);
        } else {
            vm_set_error(VM_E_SUBSCRIPT);
            return false;
        }
    } else if (r->cols == 2 && (r->rows == 1 || r->rows == 2)) {
        // The array is stored by rows, so v[0] and v[1] are the first corner and v[2] and v[3] the
        // last. Each -2 is passed along so that later elements are not examined after an error.
        fr = range_index(v[0], x->rows);
        fc = fr == -2 ? -2 : range_index(v[1], x->cols);
        if (r->rows == 2) {
            lr = fc == -2 ? -2 : range_index(v[2], x->rows);
            lc = lr == -2 ? -2 : range_index(v[3], x->cols);
        } else {
            // Copying the -1 of an open side opens both of its ends: (2, .) on a 3 x 4 x selects
            // row 1 and columns 0 to 3, counted from 0.
            lr = fr;
            lc = fc;
        }
    } else {
        vm_set_error(VM_E_SUBSCRIPT);
        return false;
    }
    if (fr == -2 || fc == -2 || lr == -2 || lc == -2) return false;
    // An open first end becomes 0 and an open last end the final row or column.
    b->r0 = fr < 0 ? 0 : fr;
    b->c0 = fc < 0 ? 0 : fc;
    b->r1 = lr < 0 ? x->rows - 1 : lr;
    b->c1 = lc < 0 ? x->cols - 1 : lc;
    // This turns down reversed ends and also an open side of an empty x, whose last position would
    // be -1. A block that passes has at least one element.
    if (b->r1 < b->r0 || b->c1 < b->c0) {
        vm_set_error(VM_E_SUBSCRIPT);
        return false;
    }
    return true;
}

// target[|r|] = value; 0 or the code.
int store_range(value_object* target, value_object* value, value_object* r)
{
    value_object* copy;
    value = store_value(target, value, &copy);
    if (!value) return g_vm.error;
    int rc = 0;
    range_block b;
    // The step is counted before anything is stored. The nonzero code makes the callers leave
    // their operands on the stack.
    if (vm_op_steps(1)) {
        rc = VM_ERR_BREAK;
    } else if (!range_spec(r, target, &b)) {
        rc = g_vm.error;
    } else {
        int nr = b.r1 - b.r0 + 1, nc = b.c1 - b.c0 + 1;
        if (value->rows != nr || value->cols != nc)
            rc = vm_set_error(VM_E_SUBSCRIPT);
        else
            rc = vm_copy_elements(target, b.r0, b.c0, value, 0, 0, nr, nc);
    }
    drop_copy(copy);
    return rc;
}

// A stack target of the _top forms: not a temporary.
bool stack_target(value_object* x)
{
    if (vm_is_function(x)) {
        vm_set_error(VM_E_MAT_REQ);
        return false;
    }
    // With a single link only the stack holds the value, and the stored elements would vanish with
    // it.
    if (x->links == 1) {
        vm_set_error(E_LVAL);
        return false;
    }
    return true;
}

// Must come before any read of stack_top[-n], as nothing else here guards the depth.
bool enough(int n)
{
    if (vm_stack_count() >= n) return true;
    vm_set_error(VM_E_ASSERT);
    return false;
}

}  // namespace

// ---- reading ----

void vm_op_sub2()
{
    // The stack holds x, i, j with j on top. They are popped only together with the push of a
    // finished result; an error return leaves them in place.
    if (!enough(3)) return;
    value_object* x = g_vm.stack_top[-3];
    value_object* i = g_vm.stack_top[-2];
    value_object* j = g_vm.stack_top[-1];
    if (!checked_value(x) || !check_subscript(i) || !check_subscript(j)) return;
    value_object* res;
    if (!is_scalar(i) || !is_scalar(j)) {
        if (!is_vector(i) || !is_vector(j)) {
            vm_set_error(VM_E_SUBSCRIPT);
            return;
        }
        index_list rl, cl;
        if (!subscript_indices(i, x->rows, &rl) || !subscript_indices(j, x->cols, &cl)) return;
        res = extract(x, rl, cl);
    } else {
        int r = scalar_position(vm_elem_re(i, 0, 0), x->rows);
        if (r == -2) return;
        int c = scalar_position(vm_elem_re(j, 0, 0), x->cols);
        if (c == -2) return;
        // With both subscripts missing the whole value is copied at once, without building
        // position lists.
        if (r < 0 && c < 0) {
            res = vm_copy_value(x);
        } else if (r >= 0 && c >= 0) {
            res = one_element(x, r, c);
        } else {
            // Exactly one subscript is missing here: its list covers the full extent and the other
            // holds a single position.
            index_list rl, cl;
            if (r < 0) all_positions(&rl, x->rows); else rl.pos.assign(1, r);
            if (c < 0) all_positions(&cl, x->cols); else cl.pos.assign(1, c);
            res = extract(x, rl, cl);
        }
    }
    if (res) popn_push(3, res);
}

// The result of a vector subscript lies the way x does, whatever the direction of i: a column i
// applied to a row x still gives a row.
void vm_op_sub1()
{
    if (!enough(2)) return;
    value_object* x = g_vm.stack_top[-2];
    value_object* i = g_vm.stack_top[-1];
    if (!checked_value(x)) return;
    if (vm_is_function(i)) {
        vm_set_error(VM_E_MAT_REQ);
        return;
    }
    if (!is_vector(i) || !is_vector(x)) {
        vm_set_error(VM_E_VECTOR);
        return;
    }
    if (!check_subscript(i)) return;
    bool row = x->rows == 1;
    int64_t n = length_of(x);
    value_object* res;
    if (!is_scalar(i)) {
        index_list l, one;
        if (!subscript_indices(i, n, &l)) return;
        // Stands for the single row or column of x, so that extract can serve both directions.
        one.pos.assign(1, 0);
        res = row ? extract(x, one, l) : extract(x, l, one);
    } else {
        int p = scalar_position(vm_elem_re(i, 0, 0), n);
        if (p == -2) return;
        res = p < 0 ? vm_copy_value(x) : one_element(x, row ? 0 : p, row ? p : 0);
    }
    if (res) popn_push(2, res);
}

void vm_op_range_sub()
{
    if (!enough(2)) return;
    value_object* x = g_vm.stack_top[-2];
    value_object* r = g_vm.stack_top[-1];
    if (!checked_value(x)) return;
    // One element of a real array needs neither a step nor a block.
    if (x->eltype == VM_REAL && !vm_is_view(x) && r->eltype == VM_REAL && !vm_is_view(r) &&
        !vm_is_function(r) && r->rows == 1 && (r->cols == 1 || r->cols == 2)) {
        const double* v = vm_reals(r);
        // Stays -1 if the quick test does not accept the subscript. Control then goes on to
        // range_spec, which resolves open ends and sets the errors.
        int64_t at = -1;
        if (r->cols == 1 && is_vector(x) && v[0] >= 1.0 && v[0] < (double)INT_MAX &&
            (int64_t)std::trunc(v[0]) - 1 < length_of(x))
            at = (int64_t)std::trunc(v[0]) - 1;
        else if (r->cols == 2 && v[0] >= 1.0 && v[0] < (double)INT_MAX && v[1] >= 1.0 &&
                 v[1] < (double)INT_MAX && (int64_t)std::trunc(v[0]) - 1 < x->rows &&
                 (int64_t)std::trunc(v[1]) - 1 < x->cols)
            at = ((int64_t)std::trunc(v[0]) - 1) * x->cols + (int64_t)std::trunc(v[1]) - 1;
        if (at >= 0) {
            value_object* res = vm_new_real_scalar_val(vm_reals(x)[at]);
            if (res) popn_push(2, res);
            return;
        }
    }
    if (vm_op_steps(1)) return;
    range_block b;
    if (!range_spec(r, x, &b)) return;
    int nr = b.r1 - b.r0 + 1, nc = b.c1 - b.c0 + 1;
    value_object* res = vm_new_matrix(x->eltype, nr, nc);
    if (!res) return;
    // The new block is not on the stack yet and has to be freed here if the copy fails.
    if (vm_copy_elements(res, 0, 0, x, b.r0, b.c0, nr, nc) != 0) {
        vm_free_value(res);
        return;
    }
    popn_push(2, res);
}

// ---- assigning into a frame variable ----

void vm_op_sub2_store()
{
    // The word after the instruction names the variable. It is consumed before any check, so pc
    // has moved past it on the error paths too.
    value_object* t = vm_frame_var(*++g_vm.pc);
    if (!t || !enough(3)) return;
    // The stack holds value, i, j. Popping two leaves the value on top as the result of the
    // assignment; after an error nothing is popped.
    if (store2(t, g_vm.stack_top[-3], g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(2);
}

// Differs from vm_op_sub2_store only in popping the value as well, so the assignment leaves
// nothing behind.
void vm_op_sub2_store_pop()
{
    value_object* t = vm_frame_var(*++g_vm.pc);
    if (!t || !enough(3)) return;
    if (store2(t, g_vm.stack_top[-3], g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(3);
}

// Here the stack holds value and i, and the value remains after success.
void vm_op_sub1_store()
{
    value_object* t = vm_frame_var(*++g_vm.pc);
    if (!t || !enough(2)) return;
    if (store1(t, g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(1);
}

// Pops both the subscript and the value, for an assignment whose result is not used further.
void vm_op_sub1_store_pop()
{
    value_object* t = vm_frame_var(*++g_vm.pc);
    if (!t || !enough(2)) return;
    if (store1(t, g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(2);
}

// The stack holds value and r; only r is popped, and the value stays as the result.
void vm_op_range_sub_store()
{
    value_object* t = vm_frame_var(*++g_vm.pc);
    if (!t || !enough(2)) return;
    if (store_range(t, g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(1);
}

// Pops the range and the value once the block is stored.
void vm_op_range_sub_store_pop()
{
    value_object* t = vm_frame_var(*++g_vm.pc);
    if (!t || !enough(2)) return;
    if (store_range(t, g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(2);
}

// ---- assigning into a target on the stack ----

void vm_op_sub2_store_top()
{
    // The stack holds value, target, i, j. The target needs a holder besides the stack, so it is
    // tested before the store; success pops target and subscripts and leaves the value.
    if (!enough(4)) return;
    value_object* x = g_vm.stack_top[-3];
    if (!stack_target(x)) return;
    if (store2(x, g_vm.stack_top[-4], g_vm.stack_top[-2], g_vm.stack_top[-1]) == 0) popn(3);
}

// The order is value, target, i; after success only the value remains.
void vm_op_sub1_store_top()
{
    if (!enough(3)) return;
    value_object* x = g_vm.stack_top[-2];
    if (!stack_target(x)) return;
    if (store1(x, g_vm.stack_top[-3], g_vm.stack_top[-1]) == 0) popn(2);
}

// The order is value, target, r. As in the other two _top forms, a nonzero code leaves all the
// operands on the stack.
void vm_op_range_sub_store_top()
{
    if (!enough(3)) return;
    value_object* x = g_vm.stack_top[-2];
    if (!stack_target(x)) return;
    if (store_range(x, g_vm.stack_top[-3], g_vm.stack_top[-1]) == 0) popn(2);
}
