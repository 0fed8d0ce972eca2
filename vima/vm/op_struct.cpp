// The structural operators: the joins "," and "\", the ranges ".." and "::",
// the Kronecker product "#", transposition "'", the conversion of a struct
// matrix to a pointer matrix, and `display`, which shows the value of an
// expression statement.
#include <climits>
#include <cmath>
#include <utility>

#include "kernel/base/missing.h"
#include "kernel/output/output.h"
#include "vima/builtins/vb_complex.h"
#include "vima/vm/op_elem.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_display.h"
#include "vima/vm/vm_ops.h"
#include "vima/vm/vm_run.h"

namespace {

// Element code of a join, or 0 with 3250 set when the pair cannot be joined
// (*ok false).
int join_eltype(int a, int b, bool* ok)
{
    *ok = true;
    // Equal codes join as they are, except that two buffers are turned down like a mismatched
    // pair. A real and a complex operand, in either order, give a complex result.
    if (a == b && a != VM_BUFFER) return a;
    bool an = a == VM_REAL || a == VM_COMPLEX, bn = b == VM_REAL || b == VM_COMPLEX;
    if (an && bn) return VM_COMPLEX;
    *ok = false;
    vm_set_error(VM_E_TYPE);
    return 0;
}

// With cols true r goes to the right of l, else below it: a 2 x 3 joined with a 2 x 2 by columns
// is 2 x 5. The operands stay on the stack until vm_pop2_push, so an error return leaves them
// there.
void join(bool cols)
{
    value_object *l, *r;
    if (!vm_binary_operands(&l, &r)) return;
    // Empty operands get no exemption: a 0 x 0 joined by columns with a 2 x 1 fails, because 0 and
    // 2 rows differ.
    if (cols ? l->rows != r->rows : l->cols != r->cols) {
        vm_set_error(VM_E_CONFORM);
        return;
    }
    // The sum is taken in 64 bits so that two large int extents cannot wrap before the comparison
    // with INT_MAX.
    int64_t n = cols ? (int64_t)l->cols + r->cols : (int64_t)l->rows + r->rows;
    if (n > INT_MAX) {
        vm_set_error(VM_E_NOMEM);
        return;
    }
    bool ok;
    int el = join_eltype(l->eltype, r->eltype, &ok);
    if (!ok) return;
    int rows = cols ? l->rows : (int)n, ncols = cols ? (int)n : l->cols;
    value_object* res = vm_new_matrix(el, rows, ncols);
    if (!res) return;
    int rc = vm_copy_elements(res, 0, 0, l, 0, 0, l->rows, l->cols);
    if (!rc)
        rc = vm_copy_elements(res, cols ? 0 : l->rows, cols ? l->cols : 0, r, 0, 0, r->rows, r->cols);
    // The result is not on the stack yet, so it has to be freed by hand here.
    if (rc) {
        vm_free_value(res);
        return;
    }
    vm_pop2_push(res);
}

// Counts from the left operand toward the right one in steps of 1, upward or downward, as a row or
// a column. 1..3.5 gives 1, 2, 3 and 3..1 gives 3, 2, 1.
void range(bool row)
{
    value_object *l, *r;
    vm_set_tbname(row ? ".." : "::");
    if (vm_op_steps(1)) return;
    if (!vm_binary_operands(&l, &r)) return;
    if (l->eltype != VM_REAL || r->eltype != VM_REAL) {
        vm_set_error(3253);
        return;
    }
    if (l->rows != 1 || l->cols != 1 || r->rows != 1 || r->cols != 1) {
        vm_set_error(VM_E_SCALAR);
        return;
    }
    if ((vm_is_view(l) && vm_view_refresh(l)) || (vm_is_view(r) && vm_view_refresh(r))) return;
    double a = vm_elem_re(l, 0, 0), b = vm_elem_re(r, 0, 0);
    value_object* res;
    // Missing bounds are settled before any arithmetic: one of them is enough to make the whole
    // result a single missing scalar.
    if (is_missing(a) || is_missing(b)) {
        res = vm_new_real_scalar_val(MISSING_DOT);
    } else if (a == b) {
        res = vm_new_real_scalar_val(a);
    } else {
        double d = b - a;
        // The difference must be known to fit before it is cast to an integer. The negated form
        // makes a NaN fail as well.
        if (!(d >= (double)INT_MIN && d <= (double)INT_MAX)) {
            vm_set_error(VM_E_RANGE);
            return;
        }
        int64_t n = (int64_t)std::trunc(d);
        double step = 1.0;
        if (n < 0) {
            step = -1.0;
            n = -n;
        }
        // A difference that passed the test above can still give one element too many: 2147483647
        // steps would need 2147483648 elements.
        if (n + 1 > INT_MAX) {
            vm_set_error(VM_E_NOMEM);
            return;
        }
        res = row ? vm_new_matrix(VM_REAL, 1, (int)(n + 1)) : vm_new_matrix(VM_REAL, (int)(n + 1), 1);
        if (!res) return;
        double* x = vm_reals(res);
        x[0] = a;
        // The fraction of the start is carried along: for 0.5..3 the difference 2.5 truncates to n
        // = 2, and the elements are 0.5, 1.5, 2.5. With n = 0, as in 1..1.5, only the start is
        // stored.
        for (int64_t k = 1; k <= n; ++k) x[k] = x[k - 1] + step;
    }
    if (!res) return;
    vm_pop2_push(res);
    vm_set_tbname("");
}

// Transposition in place of an unshared vector or square array.
void transpose_in_place(value_object* v)
{
    int64_t n = (int64_t)v->rows * v->cols;
    bool cplx = v->eltype == VM_COMPLEX;
    // The elements of a vector lie in the same order either way, so exchanging the extents is
    // enough.
    if (v->rows == 1 || v->cols == 1) {
        std::swap(v->rows, v->cols);
    } else {
        int m = v->rows;
        // The step is counted before the first swap, so a nonzero return leaves the array
        // untouched.
        if (!cplx && vm_op_steps(1)) return;
        // Slots of 8 bytes whatever the element code (doubles or references).
        auto* s = (uint64_t*)v->data;
        // Each slot below the diagonal is exchanged once with its mirror; for m = 3, i = 2, j = 0
        // these are slots 6 and 2. Running j up to m would swap each pair twice and undo the work.
        for (int i = 1; i < m; ++i)
            for (int j = 0; j < i; ++j) std::swap(s[(int64_t)i * m + j], s[(int64_t)j * m + i]);
        if (cplx) {
            double* im = vm_imags(v);
            for (int i = 1; i < m; ++i)
                for (int j = 0; j < i; ++j) std::swap(im[(int64_t)i * m + j], im[(int64_t)j * m + i]);
        }
    }
    // Transposing a complex value also conjugates it, vectors included. Missing imaginary parts
    // are kept as they are.
    if (cplx) {
        double* im = vm_imags(v);
        for (int64_t k = 0; k < n; ++k)
            if (!is_missing(im[k])) im[k] = -im[k];
    }
}

}  // namespace

void vm_op_join_cols() { join(true); }
void vm_op_join_rows() { join(false); }
void vm_op_range_dots() { range(true); }
void vm_op_range_colons() { range(false); }

// Each element of l scales a full copy of r, and the copies are laid out in the shape of l: a 2 x
// 2 with a 2 x 3 gives 4 x 6.
void vm_op_kron()
{
    value_object *l, *r;
    vm_set_tbname("#");
    if (!vm_binary_operands(&l, &r)) return;
    if (vm_is_view(l) || vm_is_view(r)) {
        vm_set_error(VM_E_VIEW);
        return;
    }
    if (!vm_numeric_pair(l, r)) return;
    int64_t rows = (int64_t)l->rows * r->rows, cols = (int64_t)l->cols * r->cols;
    if (rows > INT_MAX || cols > INT_MAX) {
        vm_set_error(VM_E_NOMEM);
        return;
    }
    bool cplx = l->eltype == VM_COMPLEX || r->eltype == VM_COMPLEX;
    value_object* res = vm_new_matrix(cplx ? VM_COMPLEX : VM_REAL, (int)rows, (int)cols);
    if (!res) return;
    double* ore = vm_reals(res);
    double* oim = cplx ? vm_imags(res) : nullptr;
    for (int i = 0; i < l->rows; ++i)
        for (int j = 0; j < l->cols; ++j) {
            double ar = vm_elem_re(l, i, j), ai = vm_elem_im(l, i, j);
            for (int k = 0; k < r->rows; ++k) {
                // Index in the result of the first element of row k of block (i, j). With l 2 x 2
                // and r 2 x 3, i = 1, j = 1, k = 0 give (1*2 + 0)*6 + 1*3 = 15, which is row 2,
                // column 3 counted from 0.
                int64_t base = ((int64_t)i * r->rows + k) * cols + (int64_t)j * r->cols;
                for (int m = 0; m < r->cols; ++m) {
                    double br = vm_reals(r)[(int64_t)k * r->cols + m];
                    if (!cplx) {
                        // An overflowing product is "." like every other product.
                        ore[base + m] = is_missing(ar) || is_missing(br) ? MISSING_DOT : vm_fin(ar * br);
                    } else {
                        vb_complex_mul(ar, ai, br, vm_elem_im(r, k, m), ore + base + m, oim + base + m);
                    }
                }
            }
        }
    vm_pop2_push(res);
    vm_set_tbname("");
}

void vm_op_transpose()
{
    value_object* v = vm_unary_operand();
    if (!v) return;
    // A single link means that nothing but the stack holds the value, so it may be changed where
    // it lies and simply stays on top. Other shapes need a new array, since pairwise swaps only
    // transpose a square.
    if (v->links == 1 && !vm_is_view(v) && v->eltype != VM_BUFFER &&
        (v->rows == 1 || v->cols == 1 || v->rows == v->cols)) {
        transpose_in_place(v);
        return;
    }
    int el = v->eltype;
    if (el != VM_REAL && el != VM_COMPLEX && el != VM_STRING && el != VM_POINTER && el != VM_STRUCT &&
        el != VM_CLASS) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    if (vm_is_view(v) && vm_view_refresh(v)) return;
    value_object* res = vm_new_matrix(el, v->cols, v->rows);
    if (!res) return;
    // The result has v->rows columns, so for a 2 x 3 source the element (0, 2) moves from index 2
    // to index 2*2 + 0 = 4. Views and the other element codes go through vm_copy_element below.
    if (el == VM_REAL && !vm_is_view(v)) {
        const double* s = vm_reals(v);
        double* t = vm_reals(res);
        for (int i = 0; i < v->rows; ++i)
            for (int j = 0; j < v->cols; ++j) t[(int64_t)j * v->rows + i] = s[(int64_t)i * v->cols + j];
    } else {
        for (int i = 0; i < v->rows; ++i)
            for (int j = 0; j < v->cols; ++j)
                if (vm_copy_element(res, j, i, v, i, j) != 0) {
                    vm_free_value(res);
                    return;
                }
        if (el == VM_COMPLEX) {
            double* im = vm_imags(res);
            int64_t n = (int64_t)v->rows * v->cols;
            for (int64_t k = 0; k < n; ++k)
                if (!is_missing(im[k])) im[k] = -im[k];
        }
    }
    vm_pop1_push(res);
}

// A pointer matrix is left on the stack unchanged. For a struct matrix the new pointers refer to
// the same elements, not to copies, and null slots are skipped.
void vm_op_struct_to_ptr()
{
    value_object* v = vm_unary_operand();
    if (!v) return;
    if (v->eltype == VM_POINTER) return;
    if (v->eltype != VM_STRUCT) {
        vm_set_error(3257);
        return;
    }
    value_object* p = vm_new_matrix(VM_POINTER, v->rows, v->cols);
    if (!p) return;
    int64_t n = (int64_t)v->rows * v->cols;
    for (int64_t k = 0; k < n; ++k)
        if (vm_slots(v)[k]) vm_set_pointer_slot(p, k, vm_slots(v)[k]);
    vm_pop1_push(p);
}

// The value is only shown and stays on the stack; nothing is popped here.
void vm_op_display()
{
    if (vm_stack_count() < 1) {
        vm_set_error(VM_E_ASSERT);
        return;
    }
    value_object* v = vm_top();
    if (vm_is_function(v)) {
        // The message is the whole report: the statement ends with code 1 and
        // no traceback line of its own.
        const char* name = vm_name(v);
        uint8_t saved = out_msg_class;
        out_print_error(name[0] ? name : "<tmp>");
        out_print_error(" is not a matrix\n");
        out_msg_class = saved;
        // An earlier first error is kept; only an empty slot takes the new code.
        if (g_vm.first_error == 0) g_vm.first_error = VM_ERR_BREAK;
        g_vm.error = VM_ERR_REPORTED;
        return;
    }
    if ((v->rep == VM_REP_OPRANGE || v->rep == VM_REP_OPLIST) && vm_view_refresh(v)) return;
    // The extents are tested after the refresh above. An empty value prints nothing and is no
    // error.
    if (v->rows == 0 || v->cols == 0) return;
    if (out_threshold > 1) return;
    if (v->rows == 1 && v->cols == 1)
        vm_display_scalar(v);
    else
        vm_display_matrix(v);
}
