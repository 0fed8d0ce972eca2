// Matrix-calculus built-ins: the ones of the duplication, elimination and
// commutation matrices, vec and vech into prepared columns, replacing a
// diagonal, and the switch to and from the library's column-major layout.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Fills or rearranges matrices that the caller has prepared, in place, and returns void. Each
// built-in fetches its arguments, checks type and shape through the small need_ and size helpers,
// and only then writes; a failed check sets an error and leaves at once. The helpers return
// nonzero on failure, so they chain with || and later ones rely on what earlier ones established.
// Matrices are stored row by row, and a complex one keeps its imaginary plane straight after the
// real plane. The builders of duplication, elimination and commutation matrices store only the
// ones, so the target must arrive filled with zeros.
enum { E_NONREAL = 3253 };

int need_real_array(const value_object* v)
{
    if (vb_need_array(v)) return 1;
    return v->eltype != VM_REAL ? vm_set_error(E_NONREAL) : 0;
}

// A size argument: a real 1 x 1 array, its integer part in *k (a missing or
// huge value becomes -1, which matches no target).
int size_arg(const value_object* v, int64_t* k)
{
    if (need_real_array(v)) return 1;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    // The upper bound 2^31 keeps products of two sizes within int64_t. 2.9 gives 2, while -0.5
    // gives -1 because the sign is tested before truncation.
    const double x = vm_reals(v)[0];
    *k = x >= 0.0 && x < 2147483648.0 ? (int64_t)std::trunc(x) : -1;
    return 0;
}

int need_vector_array(const value_object* v)
{
    if (vb_need_array(v)) return 1;
    // Only a shape with neither dimension equal to 1 is refused, so 1 x 1 and 0 x 1 pass.
    return v->rows != 1 && v->cols != 1 ? vm_set_error(VM_E_VECTOR) : 0;
}

// Position of (r, c), r >= c, in vech of an n x n matrix.
inline int64_t vech_pos(int64_t r, int64_t c, int64_t n) { return c * n - c * (c - 1) / 2 + (r - c); }

// The duplication (dup) or elimination matrix of order k into t.
void dup_elim_call(int nargs, const char* tbname, bool dup)
{
    vb_enter(tbname);
    value_object *t = vb_arg(nargs, 0), *nv = vb_arg(nargs, 1);
    int64_t k = 0;
    if (need_real_array(t) || size_arg(nv, &k)) return;
    // For k = 3, half is 6: the duplication matrix must be 9 x 6 and the elimination matrix 6 x 9.
    const int64_t half = k >= 0 ? k * (k + 1) / 2 : -1;
    const int64_t want_r = dup ? k * k : half, want_c = dup ? half : k * k;
    if (k < 0 || t->rows != want_r || t->cols != want_c) return (void)vm_set_error(VM_E_CONFORM);
    double* x = vm_reals(t);
    const int64_t cols = t->cols;
    for (int64_t c = 0; c < k; ++c)
        for (int64_t r = 0; r < k; ++r) {
            if (dup) {
                const int64_t lo = std::min(r, c), hi = std::max(r, c);
                // The row is the place of (r, c) in vec and the column its place in vech. Swapping
                // to (hi, lo) sends both mirror elements to the same column: for k = 2, rows 0 to
                // 3 have their ones in columns 0, 1, 1, 2.
                x[(c * k + r) * cols + vech_pos(hi, lo, k)] = 1.0;
            } else if (r >= c) {
                // Elements above the diagonal get no row. For k = 2, rows 0 to 2 have their ones
                // in columns 0, 1 and 3.
                x[vech_pos(r, c, k) * cols + c * k + r] = 1.0;
            }
        }
    vb_return_void(nargs);
}

// Checks shared by _vec_u() and _vech_u() once the count of v is known.
int vec_target(const value_object* a, const value_object* v, int64_t want)
{
    if (a->eltype != v->eltype) return vm_set_error(VM_E_TYPE);
    if (v->rows != want || v->cols != 1) return vm_set_error(VM_E_CONFORM);
    // Two string arguments pass the equality test above, so they are turned away here, after the
    // shape check.
    if (a->eltype != VM_REAL && a->eltype != VM_COMPLEX) return vm_set_error(VM_E_TYPE);
    return 0;
}

}  // namespace

void vb_dmatrix_u(int nargs) { dup_elim_call(nargs, "_dmatrix_u()", true); }
void vb_lmatrix_u(int nargs) { dup_elim_call(nargs, "_lmatrix_u()", false); }

void vb_kmatrix_u(int nargs)
{
    vb_enter("_kmatrix_u()");
    value_object *t = vb_arg(nargs, 0), *pv = vb_arg(nargs, 1), *qv = vb_arg(nargs, 2);
    int64_t p = 0, q = 0;
    if (need_real_array(t)) return;
    if (t->rows != t->cols) return (void)vm_set_error(VM_E_SQUARE);
    if (size_arg(pv, &p) || size_arg(qv, &q)) return;
    if (p < 0 || q < 0 || t->rows != p * q) return (void)vm_set_error(VM_E_CONFORM);
    double* x = vm_reals(t);
    const int64_t n = t->cols;
    // Column j * p + i is the place of (i, j) in vec of a p x q matrix, and row i * q + j its
    // place in vec of the transpose, so the product maps one to the other. For p = 2 and q = 3,
    // element (0, 1) puts a one in row 1, column 2.
    for (int64_t i = 0; i < p; ++i)
        for (int64_t j = 0; j < q; ++j) x[(i * q + j) * n + j * p + i] = 1.0;
    vb_return_void(nargs);
}

void vb_vec_u(int nargs)
{
    vb_enter("_vec_u()");
    value_object *a = vb_arg(nargs, 0), *v = vb_arg(nargs, 1);
    if (vb_need_array(a) || need_vector_array(v)) return;
    const int64_t r = a->rows, c = a->cols, n = r * c;
    if (vec_target(a, v, n)) return;
    const int planes = a->eltype == VM_COMPLEX ? 2 : 1;
    for (int pl = 0; pl < planes; ++pl) {
        const double* s = vm_reals(a) + pl * n;
        double* d = vm_reals(v) + pl * n;
        // Columns are stacked one under another: in a 2 x 3 matrix, element (0, 1) lands at
        // position 2.
        for (int64_t i = 0; i < r; ++i)
            for (int64_t j = 0; j < c; ++j) d[j * r + i] = s[i * c + j];
    }
    vb_return_void(nargs);
}

void vb_vech_u(int nargs)
{
    vb_enter("_vech_u()");
    value_object *a = vb_arg(nargs, 0), *v = vb_arg(nargs, 1);
    if (vb_need_array(a)) return;
    if (a->rows != a->cols) return (void)vm_set_error(VM_E_SQUARE);
    if (need_vector_array(v)) return;
    const int64_t n = a->rows, half = n * (n + 1) / 2;
    if (vec_target(a, v, half)) return;
    const int planes = a->eltype == VM_COMPLEX ? 2 : 1;
    for (int pl = 0; pl < planes; ++pl) {
        // The planes are n * n long in the source but only half long in the target, so each side
        // needs its own offset.
        const double* s = vm_reals(a) + pl * n * n;
        double* d = vm_reals(v) + pl * half;
        int64_t k = 0;
        // Only the lower triangle is read and symmetry is not checked. For n = 3 the order is
        // (0,0), (1,0), (2,0), (1,1), (2,1), (2,2), the same as vech_pos gives.
        for (int64_t c = 0; c < n; ++c)
            for (int64_t r = c; r < n; ++r) d[k++] = s[r * n + c];
    }
    vb_return_void(nargs);
}

void vb_diag_store(int nargs)
{
    vb_enter("_diag()");
    value_object *a = vb_arg(nargs, 0), *v = vb_arg(nargs, 1);
    if (vb_need_array(a) || need_vector_array(v)) return;
    const int64_t d = std::min(a->rows, a->cols), len = (int64_t)v->rows * v->cols;
    // A single value is repeated along the diagonal; otherwise there must be one per diagonal
    // element, so a 2 x 5 matrix takes 1 or 2 values.
    if (len != 1 && len != d) return (void)vm_set_error(VM_E_CONFORM);
    // An empty diagonal succeeds before the type test, so element types do not matter then.
    if (d == 0) return vb_return_void(nargs);
    const bool a_num = a->eltype == VM_REAL || a->eltype == VM_COMPLEX;
    const bool v_num = v->eltype == VM_REAL || v->eltype == VM_COMPLEX;
    if (!a_num || !v_num) return (void)vm_set_error(VM_E_TYPE);
    // A real matrix cannot hold complex values, so it is widened first. Swapping contents keeps
    // the caller's object in place while z carries the old storage away to be freed; re must
    // therefore be fetched after this step.
    if (a->eltype == VM_REAL && v->eltype == VM_COMPLEX) {
        value_object* z = vm_real_to_complex(a);
        if (!z) return;
        vm_swap_contents(a, z);
        vm_free_value(z);
    }
    const int64_t cols = a->cols, n = (int64_t)a->rows * cols;
    double* re = vm_reals(a);
    for (int64_t i = 0; i < d; ++i) {
        const int64_t at = i * cols + i, from = len == 1 ? 0 : i;
        re[at] = vm_reals(v)[from];
        // A real diagonal stored into a complex matrix sets the imaginary parts to zero, so no old
        // ones remain.
        if (a->eltype == VM_COMPLEX) re[n + at] = v->eltype == VM_COMPLEX ? vm_imags(v)[from] : 0.0;
    }
    vb_return_void(nargs);
}

namespace {

// Row-major to the library's column-major layout, in place; the dimensions
// swap so that Vima sees the transposed shape.
void flop_in(int nargs, const char* tbname)
{
    vb_enter(tbname);
    value_object* a = vb_arg(nargs, 0);
    // The transposition comes first, and if it fails the swap below is not reached.
    if (vb_need_value(a) || vm_transpose_inplace(a)) return;
    std::swap(a->rows, a->cols);
    vb_return_void(nargs);
}

// The library's layout back to Vima's, in place.
void flop_out(int nargs, const char* tbname)
{
    vb_enter(tbname);
    value_object* a = vb_arg(nargs, 0);
    if (vb_need_value(a)) return;
    // Undoes flop_in in reverse order: the dimensions are exchanged first, so the transposition
    // starts from the swapped shape.
    std::swap(a->rows, a->cols);
    if (vm_transposeonly_inplace(a)) return;
    vb_return_void(nargs);
}

}  // namespace

void vb_flopin(int nargs) { flop_in(nargs, "_flopin()"); }
void vb_flopout(int nargs) { flop_out(nargs, "_flopout()"); }
// The test entries run the same helpers; only the name passed to vb_enter differs.
void vb_testflopin(int nargs) { flop_in(nargs, "_testflopin()"); }
void vb_testflopout(int nargs) { flop_out(nargs, "_testflopout()"); }
