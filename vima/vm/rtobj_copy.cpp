// Run-time object interface: assignment, element and block copies between
// values of compatible element codes (arrays and dataset views), deep copies
// of struct and class elements, complex conversions and the column-major
// layout conversion for LAPACK.
#include <cstring>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/system/settings/settings.h"
#include "vima/builtins/vb_elemcopy.h"
#include "vima/builtins/vb_inplace.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/vm_regs.h"

namespace {

// Copies values between arrays and dataset views, from a single element up to a whole assignment,
// and converts matrices to and from the column-major layout of LAPACK. vm_assign takes over the
// source's block, copies it in one piece or hands it to vm_copy_elements, which picks a method by
// the two element codes. Struct elements are copied deeply by vm_copy_struct_elem, which calls
// vm_assign again for each member, while pointer elements share their targets through link counts.
// Views must be refreshed before their cells are read, and references are taken before old ones
// are dropped.
int64_t idx(const value_object* v, int i, int j) { return (int64_t)i * v->cols + j; }
int64_t count_of(const value_object* v) { return (int64_t)v->rows * v->cols; }

// A range test, so it relies on the valid element codes lying between VM_CLASS, the lowest, and
// VM_REAL, the highest.
bool known_eltype(int e) { return e <= VM_REAL && e >= VM_CLASS; }

// Struct and class elements are also stored as value_object pointers, so a pointer slot can refer
// to them directly.
bool pointer_like(int e) { return e == VM_POINTER || e == VM_STRUCT || e == VM_CLASS; }

// The imaginary part that goes with a real part converted to complex.
double imag_for(double re) { return re >= MISSING_DOT ? re : 0.0; }

// Reads every cell of a view into v (now an array of the view's element code).
int fill_from_view(value_object* v, value_object* view)
{
    // One refresh before the loops serves all cells, since the cell readers are called directly.
    int rc = vm_view_refresh(view);
    if (rc) return rc;
    for (int i = 0; i < v->rows; ++i)
        for (int j = 0; j < v->cols; ++j) {
            // Any view that isn't real is read as string cells.
            if (v->eltype == VM_REAL) {
                vm_reals(v)[idx(v, i, j)] = vm_view_get(view, i, j);
            } else {
                rc = vm_copy_cell_to_string_elem(v, idx(v, i, j), view, i, j);
                if (rc) return rc;
            }
        }
    return 0;
}

// Assignment of a view to itself: it becomes an array of its current cells.
int materialise(value_object* v)
{
    // The cells are needed after v has lost its description of the view, so that description is
    // moved to a scratch view first.
    value_object* scratch = vm_new_view(v->rep, v->cols, v->eltype, v->rows);
    if (!scratch) return VM_E_NOMEM;
    // The raw copy below needs both blocks to have the same size.
    if (scratch->size != v->size) {
        vm_free_value(scratch);
        return vm_set_error(VM_E_ASSERT);
    }
    memcpy(scratch->data, v->data, (size_t)v->size);
    // The byte copy duplicated the record reference, so the scratch view is counted as a second
    // holder. Otherwise vm_reshape, which releases v's hold, could drop the record before the
    // cells are read.
    if (vm_opvar* rec = vm_view_opvar(scratch)) ++rec->uses;
    int rc = vm_reshape(v, v->eltype, VM_REP_ARRAY, scratch->rows, scratch->cols);
    if (!rc) rc = fill_from_view(v, scratch);
    vm_free_value(scratch);
    return rc;
}

int refresh_views(value_object* a, value_object* b)
{
    // The second view is refreshed only when the first succeeded, so the first failure is the one
    // returned.
    int rc = vm_is_view(a) ? vm_view_refresh(a) : 0;
    if (!rc && vm_is_view(b)) rc = vm_view_refresh(b);
    return rc;
}

// Pointer slots of a block: the new references are linked before the old
// ones are released, so an element held only by an overwritten slot of the
// same object survives until it has been copied.
void copy_pointer_block(value_object* t, int ti, int tj, value_object* s, int si, int sj, int nr,
                        int nc)
{
    // The whole source block is collected before any slot is written, so a copy between
    // overlapping parts of one matrix reads the original pointers.
    std::vector<value_object*> incoming((size_t)nr * nc), old((size_t)nr * nc);
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c) {
            value_object* e = vm_slots(s)[idx(s, si + r, sj + c)];
            vm_link(e);
            incoming[(size_t)r * nc + c] = e;
        }
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c) {
            value_object** slot = vm_slots(t) + idx(t, ti + r, tj + c);
            old[(size_t)r * nc + c] = *slot;
            *slot = incoming[(size_t)r * nc + c];
        }
    // Releasing comes last, when no slot of the target block refers to the old objects any more.
    for (value_object* e : old)
        if (e) vm_release(e);
}

}  // namespace

// ---- single elements ----

int vm_copy_complex_elem(value_object* t, int64_t ti, value_object* s, int64_t si)
{
    // ti and si are linear element numbers; the same number finds the element in both planes.
    vm_reals(t)[ti] = vm_reals(s)[si];
    vm_imags(t)[ti] = vm_imags(s)[si];
    return 0;
}

int vm_copy_real_to_complex_elem(value_object* t, int64_t ti, value_object* s, int64_t si)
{
    // A real 5 becomes 5 with imaginary part 0, while a missing value is put in both planes.
    double re = vm_reals(s)[si];
    vm_reals(t)[ti] = re;
    vm_imags(t)[ti] = imag_for(re);
    return 0;
}

int vm_copy_cell_to_complex_elem(value_object* t, int64_t ti, value_object* s, int i, int j)
{
    // The view is not refreshed here; that is left to the caller, as vm_copy_elements does before
    // its loop.
    double re = vm_view_get(s, i, j);
    vm_reals(t)[ti] = re;
    vm_imags(t)[ti] = imag_for(re);
    return 0;
}

int vm_copy_string_elem(value_object* t, int64_t ti, value_object* s, int64_t si)
{
    // Copying a slot onto itself would make memcpy's source and destination the same block.
    if (t == s && ti == si) return 0;
    const vm_string_block* b = vm_strings(s)[si];
    return vm_string_set(t, ti, vm_str_text(b), vm_str_len(b));
}

int vm_copy_cell_to_string_elem(value_object* t, int64_t ti, value_object* s, int i, int j)
{
    char buf[VM_CELL_BUF];
    vm_view_sget(s, i, j, buf);
    // The length comes from strlen, so the cell's text ends at its first NUL.
    return vm_string_set(t, ti, buf, (int)strlen(buf));
}

int vm_copy_string_to_cell(value_object* t, int i, int j, value_object* s, int64_t si)
{
    // Only the text pointer is passed on, without the block's length.
    vm_view_sput(t, i, j, vm_str_text(vm_strings(s)[si]));
    return 0;
}

int vm_copy_cell_to_cell(value_object* t, int i, int j, value_object* s, int k, int l)
{
    char buf[VM_CELL_BUF];
    vm_view_sput(t, i, j, vm_view_sget(s, k, l, buf));
    return 0;
}

int vm_copy_pointer_elem(value_object* t, int64_t ti, value_object* s, int64_t si)
{
    vm_set_pointer_slot(t, ti, vm_slots(s)[si]);
    return 0;
}

int vm_copy_struct_elem(value_object* t, int64_t ti, value_object* s, int64_t si)
{
    if (t == s && ti == si) return 0;
    value_object* src = vm_slots(s)[si];
    // A null source element makes the target element null, releasing what it held.
    if (!src) {
        vm_set_pointer_slot(t, ti, nullptr);
        return 0;
    }
    // A struct element is itself a value whose slots are the members, so its element count is the
    // number of members.
    int m = (int)count_of(src);
    value_object* tc = vm_slots(t)[ti];
    // Both slots already hold the same object; going on would release the members about to be
    // copied.
    if (tc == src) return 0;
    vm_link(src);  // the source may be held only by a slot the copy replaces
    int rc = 0;
    if (!tc) {
        // A missing target element is created as an m x 1 pointer matrix. An existing one is
        // reused if it has the right count and code, after releasing its old members.
        tc = vm_new_matrix(VM_POINTER, m, 1);
        if (!tc) rc = VM_E_NOMEM;
        else vm_set_pointer_slot(t, ti, tc);
    } else if (count_of(tc) != m || tc->eltype != VM_POINTER) {
        rc = vm_reshape(tc, VM_POINTER, VM_REP_ARRAY, m, 1);
    } else {
        vm_release_elements(tc);
    }
    for (int k = 0; k < m && !rc; ++k) {
        value_object* e = vm_slots(src)[k];
        if (!e || vm_is_function(e)) {
            vm_set_pointer_slot(tc, k, e);  // class definitions are shared
            continue;
        }
        value_object* copy = vm_new_matrix(e->eltype, e->rows, e->cols);
        if (!copy) {
            rc = VM_E_NOMEM;
            break;
        }
        // The copy is put in its slot before it is filled, so if vm_assign fails the new object is
        // owned by tc and isn't lost.
        vm_set_pointer_slot(tc, k, copy);
        // may_steal is 0 because the source member must keep its contents. A member holding
        // structs comes back to this function through vm_copy_elements, and a member holding
        // pointers gets links to the same targets.
        rc = vm_assign(copy, e, 0);
    }
    // Reached on success and on failure alike, to balance the link taken above.
    vm_release(src);
    return rc;
}

int vm_copy_element(value_object* t, int i, int j, value_object* s, int k, int l)
{
    if (!known_eltype(t->eltype) || !known_eltype(s->eltype)) return vm_set_error(VM_E_ASSERT);
    // Real widens to complex, but complex into real is a type mismatch. A pointer slot accepts
    // pointer, struct and class elements, while struct and class targets need exactly their own
    // code.
    switch (t->eltype) {
    case VM_REAL:
        if (s->eltype == VM_REAL) return vb_copy_real_dispatch(t, i, j, s, k, l);
        break;
    case VM_COMPLEX:
        if (s->eltype == VM_COMPLEX) return vm_copy_complex_elem(t, idx(t, i, j), s, idx(s, k, l));
        if (s->eltype == VM_REAL) return vb_copy_to_complex_dispatch(t, i, j, s, k, l);
        break;
    case VM_STRING:
        if (s->eltype == VM_STRING) return vb_copy_string_dispatch(t, i, j, s, k, l);
        break;
    case VM_POINTER:
        if (pointer_like(s->eltype)) return vm_copy_pointer_elem(t, idx(t, i, j), s, idx(s, k, l));
        break;
    case VM_STRUCT:
    case VM_CLASS:
        if (s->eltype == t->eltype) return vm_copy_struct_elem(t, idx(t, i, j), s, idx(s, k, l));
        break;
    default: break;
    }
    return vm_set_error(VM_E_TYPE);
}

// ---- blocks ----

void vm_copy_rows(double* dst, int dst_stride, const double* src, int src_stride, int count, int n)
{
    // Whole rows one after the other are one block.
    if (count > 1 && dst_stride == n && src_stride == n) {
        // Two rows of 3 with both strides 3 are moved as one run of 6 doubles. memmove permits the
        // two runs to overlap.
        memmove(dst, src, (size_t)count * (size_t)n * sizeof(double));
        return;
    }
    for (int r = 0; r < count; ++r)
        memmove(dst + (int64_t)r * dst_stride, src + (int64_t)r * src_stride, (size_t)n * sizeof(double));
}

int vm_copy_elements(value_object* t, int ti, int tj, value_object* s, int si, int sj, int nrows,
                     int ncols)
{
    if (!known_eltype(t->eltype) || !known_eltype(s->eltype)) return vm_set_error(VM_E_ASSERT);
    // Tested after the element codes but before their compatibility: an empty block between
    // mismatched types succeeds, while an unknown code still fails.
    if (nrows <= 0 || ncols <= 0) return 0;
    int te = t->eltype, se = s->eltype;
    bool views = vm_is_view(t) || vm_is_view(s);
    if (te == VM_REAL && se == VM_REAL) {
        if (!views) {
            vm_copy_rows(vm_reals(t) + idx(t, ti, tj), t->cols, vm_reals(s) + idx(s, si, sj), s->cols,
                         nrows, ncols);
            return 0;
        }
        // Refreshed once ahead of the loop rather than for each cell.
        int rc = refresh_views(t, s);
        if (rc) return rc;
        for (int r = 0; r < nrows; ++r)
            for (int c = 0; c < ncols; ++c) vb_copy_real_dispatch(t, ti + r, tj + c, s, si + r, sj + c);
        return 0;
    }
    if (te == VM_COMPLEX && se == VM_COMPLEX) {
        // Each plane is copied separately with the same offsets; the imaginary plane starts rows *
        // cols doubles after the real one, by each matrix's own size.
        vm_copy_rows(vm_reals(t) + idx(t, ti, tj), t->cols, vm_reals(s) + idx(s, si, sj), s->cols,
                     nrows, ncols);
        vm_copy_rows(vm_imags(t) + idx(t, ti, tj), t->cols, vm_imags(s) + idx(s, si, sj), s->cols,
                     nrows, ncols);
        return 0;
    }
    if (te == VM_COMPLEX && se == VM_REAL) {
        int rc = vm_is_view(s) ? vm_view_refresh(s) : 0;
        if (rc) return rc;
        for (int r = 0; r < nrows; ++r)
            for (int c = 0; c < ncols; ++c) vb_copy_to_complex_dispatch(t, ti + r, tj + c, s, si + r, sj + c);
        return 0;
    }
    if (te == VM_STRING && se == VM_STRING) {
        for (int r = 0; r < nrows; ++r)
            for (int c = 0; c < ncols; ++c) {
                // A failure stops the copy, and the elements before it stay copied.
                int rc = vb_copy_string_dispatch(t, ti + r, tj + c, s, si + r, sj + c);
                if (rc) return rc;
            }
        return 0;
    }
    if (te == VM_POINTER && pointer_like(se)) {
        copy_pointer_block(t, ti, tj, s, si, sj, nrows, ncols);
        return 0;
    }
    // Each element is copied deeply. Mixing struct and class falls through to the type mismatch.
    if ((te == VM_STRUCT || te == VM_CLASS) && se == te) {
        for (int r = 0; r < nrows; ++r)
            for (int c = 0; c < ncols; ++c) {
                int rc = vm_copy_struct_elem(t, idx(t, ti + r, tj + c), s, idx(s, si + r, sj + c));
                if (rc) return rc;
            }
        return 0;
    }
    return vm_set_error(VM_E_TYPE);
}

// ---- assignment ----

int vm_assign(value_object* target, value_object* source, int may_steal)
{
    // Assigning an array to itself changes nothing, but a view assigned to itself turns into an
    // array of its cells.
    if (target == source) return vm_is_view(source) ? materialise(source) : 0;
    // A source of no known element code (a function object) fails before
    // the target is reshaped, so that the target keeps its value.
    if (!known_eltype(source->eltype) || vm_is_function(source)) return vm_set_error(VM_E_ASSERT);
    // With one link and the caller's consent the source's block is taken without copying. The
    // source is left with the target's old contents, which go away when it is freed.
    if (!vm_is_view(source) && may_steal && source->links == 1) {
        vm_swap_contents(target, source);
        return 0;
    }
    // A view target is turned into an array, so assignment doesn't write to the dataset. An array
    // that already has the right code and shape keeps its block.
    if (vm_is_view(target) || target->eltype != source->eltype || target->rows != source->rows ||
        target->cols != source->cols) {
        int rc = vm_reshape(target, source->eltype, VM_REP_ARRAY, source->rows, source->cols);
        if (rc) return rc;
    }
    // Both blocks now have the same shape, so numeric arrays are copied whole, including both
    // planes of a complex one. Strings, slots and views go element by element below.
    if (!vm_is_view(source) && (source->eltype == VM_REAL || source->eltype == VM_COMPLEX)) {
        int64_t n = count_of(source) * (source->eltype == VM_COMPLEX ? 16 : 8);
        if (n > 0) memcpy(target->data, source->data, (size_t)n);
        return 0;
    }
    return vm_copy_elements(target, 0, 0, source, 0, 0, source->rows, source->cols);
}

// ---- complex conversions ----

value_object* vm_real_to_complex(value_object* v)
{
    value_object* c = vm_new_matrix(VM_COMPLEX, v->rows, v->cols);
    // Returns null on failure and also the finished result for an empty matrix, which has nothing
    // to convert.
    if (!c || count_of(v) == 0) return c;
    if (vm_copy_elements(c, 0, 0, v, 0, 0, v->rows, v->cols) != 0) {
        vm_free_value(c);
        return nullptr;
    }
    return c;
}

value_object* vm_complex_im(value_object* v)
{
    value_object* r = vm_new_matrix(VM_REAL, v->rows, v->cols);
    if (!r) return nullptr;
    // v must be a complex array, since both planes are read straight from its block; this is not
    // checked here.
    const double* re = vm_reals(v);
    const double* im = vm_imags(v);
    double* out = vm_reals(r);
    for (int64_t k = 0, n = count_of(v); k < n; ++k) out[k] = re[k] >= MISSING_DOT ? re[k] : im[k];
    return r;
}

// ---- layout conversion for LAPACK ----

namespace {

int layout_check(const value_object* v)
{
    // A view's block holds row and column numbers instead of elements, so there is nothing to
    // rearrange.
    if (vm_is_view(v)) return vm_set_error(VM_E_VIEW);
    if (v->eltype != VM_REAL && v->eltype != VM_COMPLEX) return vm_set_error(VM_E_NONNUMERIC);
    return 0;
}

// Real matrix: row-major r x c to column-major (forward) or back.
int real_layout(value_object* v, bool forward)
{
    int r = v->rows, c = v->cols;
    // A single row or column is stored in the same order in both layouts.
    if (r == 1 || c == 1) return 0;
    if (!g_set.vimafavor) {
        // In place: a column-major r x c block is the row-major c x r transpose.
        if (!forward) std::swap(v->rows, v->cols);
        // Going back, v was relabelled c x r above because that is how its column-major data reads
        // by rows; on failure the labels are put back.
        if (int rc = vb_transpose_real_inplace(v)) {
            if (!forward) std::swap(v->rows, v->cols);
            return rc;
        }
        // The transpose leaves the matrix as c x r; swapping the labels gives r x c again, now
        // with column-major data.
        if (forward) std::swap(v->rows, v->cols);
        return 0;
    }
    int64_t n = (int64_t)r * c;
    // The cast to int holds because vm_array_bytes limits an array's block to INT_MAX bytes.
    double* copy = (double*)vm_work_alloc((int)(n * 8));
    if (!copy) return VM_E_NOMEM;
    double* a = vm_reals(v);
    memcpy(copy, a, (size_t)n * 8);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            // The rows 1 2 3 and 4 5 6 are stored as 1 2 3 4 5 6 and become 1 4 2 5 3 6; the other
            // branch undoes this.
            if (forward)
                a[(int64_t)j * r + i] = copy[(int64_t)i * c + j];
            else
                a[(int64_t)i * c + j] = copy[(int64_t)j * r + i];
        }
    mem_free(copy);
    return 0;
}

// Complex matrix: two row-major planes to column-major interleaved pairs (forward) or back.
int complex_layout(value_object* v, bool forward)
{
    int r = v->rows, c = v->cols;
    // There is no shortcut for vectors as in real_layout, because interleaving moves the elements
    // of a vector too: 1+3i, 2+4i is stored as 1 2 3 4 and becomes 1 3 2 4.
    int64_t n = (int64_t)r * c;
    double* copy = (double*)vm_work_alloc((int)(n * 16));
    if (!copy) return VM_E_NOMEM;
    double* a = vm_reals(v);
    memcpy(copy, a, (size_t)n * 16);
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            // rm is the element's row-major number and cm its column-major one. In a 2x3 matrix
            // cell (0, 1) has rm 1 and cm 2, so forward its parts go from copy[1] and copy[7] to
            // a[4] and a[5].
            int64_t rm = (int64_t)i * c + j, cm = (int64_t)j * r + i;
            if (forward) {
                a[2 * cm] = copy[rm];
                a[2 * cm + 1] = copy[n + rm];
            } else {
                a[rm] = copy[2 * cm];
                a[n + rm] = copy[2 * cm + 1];
            }
        }
    // The rearrangement has no failure after the allocation, so this is the one place the copy is
    // freed.
    mem_free(copy);
    return 0;
}

}  // namespace

int vm_transpose_inplace(value_object* v)
{
    // An empty matrix returns 0 here, before any work space is requested.
    int rc = layout_check(v);
    if (rc || count_of(v) == 0) return rc;
    // Changes the storage order while rows and cols keep their values. Until
    // vm_transposeonly_inplace converts it back, element access by row and column would read the
    // wrong cells.
    return v->eltype == VM_REAL ? real_layout(v, true) : complex_layout(v, true);
}

int vm_transposeonly_inplace(value_object* v)
{
    int rc = layout_check(v);
    if (rc || count_of(v) == 0) return rc;
    // Does the reverse of vm_transpose_inplace: rows and cols must already describe the matrix as
    // r x c, with its data in column-major order.
    return v->eltype == VM_REAL ? real_layout(v, false) : complex_layout(v, false);
}
