// Built-ins that build matrices: I(), J(), J2(), rowshape(), colshape(),
// missingof(), _fillmissing() and diagonal().
#include <initializer_list>
#include <cstring>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/value.h"
#include "vima/vm/vm_ops.h"

namespace {

// Builds matrices for the calling program: identities, constants, tiled copies, reshaped copies,
// missing scalars and diagonals. An entry point checks its arguments, leaving a code in the error
// slot and returning at once on failure, then creates a result, fills it and hands it to
// vb_return. Until that hand-over the result belongs to the function, so failures on the way must
// free it. Constant fills share one helper, which does that freeing itself. Filling with missing
// values is the exception: it works on its argument and returns nothing.
enum { E_NONREAL = 3253 };

// A real 1 x 1 argument that is a dimension: -1 after the code is in the error slot.
int dim_arg(value_object* v)
{
    if (v->eltype != VM_REAL) return vm_set_error(E_NONREAL), -1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR), -1;
    // Callers take any negative result as failure and return without setting a code of their own.
    return vb_dim_value(v);
}

// Fills every element of the r x c result m with the 1 x 1 value v; 0, or
// nonzero with m freed and the code in the error slot.
int fill_constant(value_object* m, value_object* v)
{
    // Counted in 64 bits, since two int dimensions can multiply past the int range: 50000 x 50000
    // is 2.5e9.
    int64_t n = (int64_t)m->rows * m->cols;
    int rc = 0;
    switch (v->eltype) {
    case VM_REAL: {
        double x = vb_real_first(v);
        // The fetch reports failure only through the error slot, so the slot must be clear on
        // entry; an older code would be taken for a failure of this read.
        if (g_vm.error != 0) rc = g_vm.error;
        double* d = vm_reals(m);
        for (int64_t k = 0; k < n && !rc; ++k) d[k] = x;
        break;
    }
    case VM_COMPLEX: {
        double re = vm_reals(v)[0], im = vm_imags(v)[0];
        double *dr = vm_reals(m), *di = vm_imags(m);
        for (int64_t k = 0; k < n; ++k) {
            dr[k] = re;
            di[k] = im;
        }
        break;
    }
    case VM_STRING:
        if (vm_is_view(v)) {
            char buf[VM_CELL_BUF];
            if (vm_view_refresh(v) != 0) {
                rc = g_vm.error;
                break;
            }
            vm_view_sget(v, 0, 0, buf);
            int len = (int)strlen(buf);
            for (int64_t k = 0; k < n && !rc; ++k) rc = vb_poll() ? 1 : vm_string_set(m, k, buf, len);
        } else {
            // Polling before every string lets a long fill be stopped; the 1 it yields only ends
            // the loop.
            for (int64_t k = 0; k < n && !rc; ++k) rc = vb_poll() ? 1 : vm_copy_string_elem(m, k, v, 0);
        }
        break;
    case VM_POINTER:
        for (int64_t k = 0; k < n; ++k) vm_set_pointer_slot(m, k, vm_slots(v)[0]);
        break;
    case VM_STRUCT:
    case VM_CLASS:
        for (int64_t k = 0; k < n && !rc; ++k) rc = vm_copy_struct_elem(m, k, v, 0);
        break;
    default: rc = vm_set_error(VM_E_ASSERT); break;
    }
    if (rc) {
        // A code already in the slot is kept, and rc is stored only when there is none.
        if (g_vm.error == 0) vm_set_error(rc);
        vm_free_value(m);
    }
    return rc;
}

// Whether r x c copies of the string value v fit in memory (false after the
// code is in the error slot); true for other values, whose one block is
// refused when it cannot be had.
bool room_for_copies(value_object* v, int64_t r, int64_t c)
{
    if (v->eltype != VM_STRING) return true;
    if (vm_is_view(v) && vm_view_refresh(v)) return false;
    // Held as a double because the total is multiplied by r and c and could pass the integer
    // range. Strings "ab" and "c" in a 2 x 1 value with r = 2, c = 3 need a 4 x 3 result of 18
    // characters.
    double chars = 0;
    for (int i = 0; i < v->rows; ++i)
        for (int j = 0; j < v->cols; ++j) {
            bool owned;
            const vm_string_block* t = vm_elem_str(v, i, j, &owned);
            chars += (double)vm_str_len(t);
            // Only a block handed over as owned may be freed; otherwise it still belongs to the
            // value.
            if (owned) vm_free_block((void*)t);
        }
    // The casts rely on the caller: the products are either already checked against the int limit
    // or, for a 1 x 1 value, equal to r and c.
    return vm_room_for_strings((int)(r * v->rows), (int)(c * v->cols), chars * (double)r * (double)c);
}

bool known_element(int eltype)
{
    return eltype == VM_REAL || eltype == VM_COMPLEX || eltype == VM_STRING ||
           eltype == VM_POINTER || eltype == VM_STRUCT || eltype == VM_CLASS;
}

// rowshape() and colshape(): a copy of X with e / n columns (rows) of n.
void reshape_call(int nargs, const char* tbname, bool by_rows)
{
    vb_enter(tbname);
    value_object* x = vb_arg(nargs, 0);
    value_object* nv = vb_arg(nargs, 1);
    if (vb_need_array(x) || vb_need_array(nv)) return;
    if (nv->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    if (nv->rows != 1 || nv->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    int n = vb_dim_value(nv);
    if (n < 0) return;
    int64_t e = (int64_t)x->rows * x->cols;
    int64_t other;
    // Zero is kept apart because it cannot divide e; it is accepted only for a value without
    // elements and gives 0 x 0. With n > 0 the count must divide evenly: 2 x 6 has 12 elements, so
    // n = 3 gives 3 x 4 by rows or 4 x 3 by columns.
    if (n > 0) {
        if (e % n != 0) return (void)vm_set_error(VM_E_RANGE);
        other = e / n;
    } else {
        if (e != 0) return (void)vm_set_error(VM_E_RANGE);
        other = 0;
    }
    // Changing the dimensions of a copy leaves the argument's own shape alone.
    value_object* c = vm_copy_value(x);
    if (!c) return;
    // Row-major elements (both planes of a complex value) keep their order.
    c->rows = by_rows ? n : (int)other;
    c->cols = by_rows ? (int)other : n;
    vb_return(nargs, c);
}

}  // namespace

void vb_I(int nargs)
{
    vb_enter("I()");
    if (vb_poll()) return;
    int dim[2] = {0, 0};
    for (int i = 0; i < nargs; ++i) {
        value_object* a = vb_arg(nargs, i);
        if (vb_need_value(a)) return;
        dim[i] = dim_arg(a);
        if (dim[i] < 0) return;
    }
    // A single argument asks for a square matrix.
    int r = dim[0], c = nargs == 2 ? dim[1] : dim[0];
    value_object* m = vm_new_matrix(VM_REAL, r, c);
    if (!m) return;
    double* d = vm_reals(m);
    int64_t n = (int64_t)r * c;
    for (int64_t k = 0; k < n; ++k) d[k] = 0.0;
    // Elements are stored by rows, so the diagonal step is c + 1: a 2 x 3 result gets its ones at
    // positions 0 and 4.
    for (int i = 0, k = r < c ? r : c; i < k; ++i) d[(int64_t)i * c + i] = 1.0;
    vb_return(nargs, m);
}

void vb_J(int nargs)
{
    vb_enter("J()");
    if (vb_poll()) return;
    value_object *rv = vb_arg(nargs, 0), *cv = vb_arg(nargs, 1), *v = vb_arg(nargs, 2);
    if (vb_need_value(rv) || vb_need_value(cv) || vb_need_value(v)) return;
    for (value_object* d : {rv, cv}) {
        if (vm_is_view(d)) return (void)vm_set_error(VM_E_VIEW);
        if (d->rows != 1 || d->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
        if (d->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    }
    int r = vb_dim_value(rv);
    if (r < 0) return;
    int c = vb_dim_value(cv);
    if (c < 0) return;
    if (!known_element(v->eltype)) return (void)vm_set_error(VM_E_ASSERT);

    // Views and values larger than 1 x 1 are tiled, r copies down and c across: a 1 x 2 value with
    // r = 2, c = 3 gives 2 x 6. Other 1 x 1 values take the faster constant fill below.
    if (vm_is_view(v) || v->rows != 1 || v->cols != 1) {
        int64_t rows = (int64_t)r * v->rows, cols = (int64_t)c * v->cols;
        // Tested in 64 bits before the casts to int, which also keeps the block offsets in the
        // loop within range.
        if (rows > 2147483647 || cols > 2147483647) return (void)vm_set_error(VM_E_RANGE);
        if (!room_for_copies(v, r, c)) return;
        value_object* m = vm_new_matrix(v->eltype, (int)rows, (int)cols);
        if (!m) return;
        for (int i = 0; i < r; ++i)
            for (int j = 0; j < c; ++j)
                if (vm_copy_elements(m, i * v->rows, j * v->cols, v, 0, 0, v->rows, v->cols) != 0) {
                    vm_free_value(m);
                    return;
                }
        vb_return(nargs, m);
        return;
    }
    if (!room_for_copies(v, r, c)) return;
    value_object* m = vm_new_matrix(v->eltype, r, c);
    // The helper has already freed m when it fails, so freeing it here would release it twice.
    if (!m || fill_constant(m, v) != 0) return;
    vb_return(nargs, m);
}

void vb_J2(int nargs)
{
    vb_enter("J2()");
    if (vb_poll()) return;
    value_object *rv = vb_arg(nargs, 0), *cv = vb_arg(nargs, 1), *v = vb_arg(nargs, 2);
    value_object* all[3] = {rv, cv, v};
    // Each test runs over all three arguments before the next one starts, which fixes the
    // precedence of errors: a view in the last place is reported ahead of a first argument that is
    // not 1 x 1.
    for (value_object* a : all)
        if (vb_need_value(a)) return;
    for (value_object* a : all)
        if (vm_is_view(a)) return (void)vm_set_error(VM_E_VIEW);
    for (value_object* a : all)
        if (a->rows != 1 || a->cols != 1) return (void)vm_set_error(VM_E_SCALAR);
    if (rv->eltype != VM_REAL || cv->eltype != VM_REAL) return (void)vm_set_error(E_NONREAL);
    int r = vb_dim_value(rv);
    if (r < 0) return;
    int c = vb_dim_value(cv);
    if (c < 0) return;
    if (v->eltype != VM_REAL && v->eltype != VM_COMPLEX && v->eltype != VM_STRING)
        return (void)vm_set_error(VM_E_ASSERT);
    if (!room_for_copies(v, r, c)) return;
    value_object* m = vm_new_matrix(v->eltype, r, c);
    if (!m || fill_constant(m, v) != 0) return;
    vb_return(nargs, m);
}

void vb_rowshape(int nargs) { reshape_call(nargs, "rowshape()", true); }
void vb_colshape(int nargs) { reshape_call(nargs, "colshape()", false); }

void vb_missingof(int nargs)
{
    vb_enter("missingof()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_value(x)) return;
    if (!known_element(x->eltype)) return (void)vm_set_error(VM_E_ASSERT);
    // New slots are null: the empty string, NULL, no instance.
    value_object* m = vm_new_matrix(x->eltype, 1, 1);
    if (!m) return;
    // Numeric results need "." stored explicitly, in both planes when complex.
    if (x->eltype == VM_REAL || x->eltype == VM_COMPLEX) {
        vm_reals(m)[0] = MISSING_DOT;
        if (x->eltype == VM_COMPLEX) vm_imags(m)[0] = MISSING_DOT;
    }
    vb_return(nargs, m);
}

void vb_fillmissing(int nargs)
{
    vb_enter("_fillmissing()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_array(x)) return;
    if (x->eltype == VM_STRUCT || x->eltype == VM_CLASS) return (void)vm_set_error(VM_E_TYPE);
    // The argument itself is changed, so the call returns no value.
    if (vm_fill_missing(x) != 0) return;
    vb_return_void(nargs);
}

void vb_diagonal(int nargs)
{
    vb_enter("diagonal()");
    value_object* x = vb_arg(nargs, 0);
    if (vb_need_numeric(x)) return;
    if (vb_poll()) return;
    // The shorter side sets the length, which also covers matrices that are not square; an empty
    // one gives 0 x 1.
    int n = x->rows < x->cols ? x->rows : x->cols;
    value_object* d = vm_new_matrix(x->eltype, n, 1);
    if (!d) return;
    if (vm_is_view(x)) {
        // The result already exists when the refresh fails, so it has to be freed.
        if (vm_view_refresh(x) != 0) {
            vm_free_value(d);
            return;
        }
        for (int i = 0; i < n; ++i) vm_reals(d)[i] = vm_view_get(x, i, i);
    } else {
        for (int i = 0; i < n; ++i) {
            // Row i starts at i * cols and its diagonal element is i further on: in a 3 x 2 matrix
            // the positions are 0 and 3.
            int64_t k = (int64_t)i * x->cols + i;
            vm_reals(d)[i] = vm_reals(x)[k];
            if (x->eltype == VM_COMPLEX) vm_imags(d)[i] = vm_imags(x)[k];
        }
    }
    vb_return(nargs, d);
}
