// cross() and quadcross(): X'Z with optional constant columns and weights,
// over the rows of X, Z and w that hold no missing value; quadcross() adds
// every term with a compensation.
#include "vima/builtins/vb_cross.h"

#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/expr/math/comp_sum.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Forms X'WZ in one pass over the rows, for two built-ins that differ only in whether each running
// sum carries a compensation. cross_call sorts the stack arguments by their count, checks types
// and shapes and packs them into a cross_spec; build_mask then marks the usable rows, and
// cross_run picks the symmetric or the general kernel. The kernels rely on the mask and the
// checked shapes and repeat neither test, so that order must hold. A kernel returns a new matrix
// its caller owns, or null after releasing its buffers. vb_quadcross_colsum goes straight to the
// general kernel with a mask supplied by its caller.
enum { E_NONREAL = 3253 };

// The arguments of one cross product.
struct cross_spec {
    value_object* x;   // X, n x kx, or 1 x 1 (a factor of every row)
    value_object* w;   // weights (null: none)
    value_object* z;   // Z, n x kz
    int xc;            // 1 when X gets a constant column
    int zc;            // 1 when Z gets a constant column
};

inline double elem(value_object* v, int64_t i, int j)
{
    // Ordinary matrices are stored by rows: element (2, 1) of a 3-column matrix sits at 2 * 3 + 1
    // = 7.
    return vm_is_view(v) ? vm_view_get(v, (int)i, j) : vm_reals(v)[i * v->cols + j];
}

// Row i of v into buf (cols(v) doubles).
inline void load_row(value_object* v, int64_t i, double* buf)
{
    const int c = v->cols;
    if (!vm_is_view(v)) {
        memcpy(buf, vm_reals(v) + i * c, (size_t)c * sizeof(double));
        return;
    }
    for (int j = 0; j < c; ++j) buf[j] = vm_view_get(v, (int)i, j);
}

bool row_missing(value_object* v, int64_t i)
{
    // A matrix without columns has no missing rows, so all its rows can take part.
    for (int j = 0; j < v->cols; ++j)
        if (elem(v, i, j) >= MISSING_DOT) return true;
    return false;
}

// Widened before the multiplication, so the product is not limited to int.
int64_t length_of(const value_object* v) { return (int64_t)v->rows * v->cols; }

// The weight of row i (w has n elements, a row or a column).
inline double weight_at(value_object* w, int64_t i)
{
    return w->rows == 1 ? elem(w, 0, (int)i) : elem(w, i, 0);
}

// Marks the rows that take part; false after Break.
bool build_mask(const cross_spec& s, uint8_t* mask)
{
    value_object *x = s.x, *z = s.z, *w = s.w;
    const int64_t n = z->rows;
    // A 1 x 1 X stands for a whole column unless Z also has a single row; then it is an ordinary
    // matrix and gets the row test below.
    const bool x_scalar = x->rows == 1 && x->cols == 1 && n != 1;
    // A missing factor, like a missing common weight below, affects every row, so no row takes
    // part and the sums stay zero.
    if (x_scalar && vb_real_first(x) >= MISSING_DOT) {
        memset(mask, 0, (size_t)n);
        return true;
    }
    // When X and Z are the same object, the test of Z already covers X.
    const bool test_x = x != z && !x_scalar && x->rows == n;
    bool test_w = false;
    if (w) {
        if (length_of(w) == 1 && n != 1) {
            if (vb_real_first(w) >= MISSING_DOT) {
                memset(mask, 0, (size_t)n);
                return true;
            }
        } else {
            test_w = true;
        }
    }
    for (int64_t i = 0; i < n; ++i) {
        if (vb_poll()) return false;
        mask[i] = !row_missing(z, i) && !(test_x && row_missing(x, i)) &&
                  !(test_w && weight_at(w, i) >= MISSING_DOT);
    }
    return true;
}

// Adds u to the sum s with its compensation c.
inline void comp_add(double& s, double& c, double u)
{
    comp_sum k{s, c};
    k.add(u);
    s = k.s;
    c = k.c;
}

// The symmetric form: [X, 1]'diag(w)[X, 1], lower triangle formed, then mirrored.
value_object* cross_symmetric(const cross_spec& s, const uint8_t* mask, bool quad)
{
    value_object* x = s.x;
    const int kx = x->cols, k = kx + s.xc;
    const int64_t n = x->rows;
    value_object* r = vm_new_matrix(VM_REAL, k, k);
    if (!r) return nullptr;
    double* res = vm_reals(r);
    memset(res, 0, (size_t)k * k * sizeof(double));
    double* buf = (double*)vm_work_alloc((int)((k + 1) * sizeof(double)));
    double* comp = quad ? (double*)vm_work_alloc((int)((int64_t)k * k * sizeof(double)) + 8) : nullptr;
    if (!buf || (quad && !comp)) {
        if (buf) mem_free(buf);
        vm_free_value(r);
        return nullptr;
    }
    if (comp) memset(comp, 0, (size_t)k * k * sizeof(double));
    // A single common weight is left out of the row loop and multiplied in once at the end.
    const bool row_weights = s.w && length_of(s.w) != 1;
    bool ok = true;
    for (int64_t i = 0; i < n && ok; ++i) {
        if (!mask[i]) continue;
        if (vb_poll()) {
            ok = false;
            break;
        }
        load_row(x, i, buf);
        // The constant is a last column of ones: its products with the other columns give their
        // sums, and with itself the number of rows used, or the sum of the weights.
        if (s.xc) buf[kx] = 1.0;
        const double wi = row_weights ? weight_at(s.w, i) : 1.0;
        for (int j = 0; j < k; ++j) {
            // A zero factor adds nothing to row j of the result, so the inner loop is skipped.
            if (buf[j] == 0.0) continue;
            const double t = row_weights ? buf[j] * wi : buf[j];
            double* row = res + (int64_t)j * k;
            if (!quad) {
                for (int l = 0; l <= j; ++l) row[l] += t * buf[l];
            } else {
                double* crow = comp + (int64_t)j * k;
                for (int l = 0; l <= j; ++l) comp_add(row[l], crow[l], t * buf[l]);
            }
        }
    }
    if (ok) {
        // The compensations must go in before the scaling and the mirroring; added later they
        // would be unscaled and absent from the upper triangle.
        if (quad)
            for (int64_t e = 0; e < (int64_t)k * k; ++e) res[e] += comp[e];
        if (s.w && !row_weights) {
            const double wv = vb_real_first(s.w);
            if (wv != 1.0)
                for (int64_t e = 0; e < (int64_t)k * k; ++e) res[e] *= wv;
        }
        // With k 3, the cell (2, 0) at index 6 is copied to (0, 2) at index 2.
        for (int j = 0; j < k; ++j)
            for (int l = 0; l < j; ++l) res[(int64_t)l * k + j] = res[(int64_t)j * k + l];
    }
    mem_free(buf);
    if (comp) mem_free(comp);
    if (!ok) {
        vm_free_value(r);
        return nullptr;
    }
    return r;
}

// The general form: r x c with the constants as the last row and column.
value_object* cross_general(const cross_spec& s, const uint8_t* mask, bool quad)
{
    value_object *x = s.x, *z = s.z;
    const int64_t n = z->rows;
    // When this is false X is the 1 x 1 factor, which acts as one data column with the same value
    // in each row.
    const bool x_rows = x->rows == n;
    const int kx = x_rows ? x->cols : 1, kz = z->cols;
    const int rr = kx + s.xc, cc = kz + s.zc;
    value_object* r = vm_new_matrix(VM_REAL, rr, cc);
    if (!r) return nullptr;
    double* res = vm_reals(r);
    const int64_t cells = (int64_t)rr * cc;
    memset(res, 0, (size_t)cells * sizeof(double));
    // One buffer holds both rows. With rr 3 and cc 2 it has 7 slots: xb uses 0 to 2 and zb starts
    // at 4 and uses 4 and 5.
    double* xb = (double*)vm_work_alloc((int)((rr + cc + 2) * sizeof(double)));
    double* comp = quad ? (double*)vm_work_alloc((int)(cells * sizeof(double)) + 8) : nullptr;
    if (!xb || (quad && !comp)) {
        if (xb) mem_free(xb);
        vm_free_value(r);
        return nullptr;
    }
    if (comp) memset(comp, 0, (size_t)cells * sizeof(double));
    double* zb = xb + rr + 1;
    const double x_factor = x_rows ? 0.0 : vb_real_first(x);
    const bool row_weights = s.w && length_of(s.w) != 1;
    // Unlike in cross_symmetric, a common weight goes into each row's factor here, so no scaling
    // pass follows the loop.
    const double w_all = s.w && !row_weights ? vb_real_first(s.w) : 1.0;
    bool ok = true;
    for (int64_t i = 0; i < n; ++i) {
        if (!mask[i]) continue;
        if (vb_poll()) {
            ok = false;
            break;
        }
        if (x_rows)
            load_row(x, i, xb);
        else
            xb[0] = x_factor;
        if (s.xc) xb[kx] = 1.0;
        load_row(z, i, zb);
        if (s.zc) zb[kz] = 1.0;
        const double wi = row_weights ? weight_at(s.w, i) : w_all;
        for (int p = 0; p < rr; ++p) {
            // With weight 2, X row (1, 3), Z row (4, 5) and a constant on Z, t is 2 and then 6, so
            // the two result rows gain (8, 10, 2) and (24, 30, 6).
            const double t = wi * xb[p];
            if (t == 0.0) continue;
            double* row = res + (int64_t)p * cc;
            if (!quad) {
                for (int q = 0; q < cc; ++q) row[q] += t * zb[q];
            } else {
                double* crow = comp + (int64_t)p * cc;
                for (int q = 0; q < cc; ++q) comp_add(row[q], crow[q], t * zb[q]);
            }
        }
    }
    if (ok && quad)
        for (int64_t e = 0; e < cells; ++e) res[e] += comp[e];
    mem_free(xb);
    if (comp) mem_free(comp);
    if (!ok) {
        vm_free_value(r);
        return nullptr;
    }
    return r;
}

value_object* cross_run(const cross_spec& s, const uint8_t* mask, bool quad)
{
    // Identity of the objects decides, not equal contents: two equal matrices in different objects
    // take the general form. The constant flags must agree too, or the result would not be square.
    if (s.x == s.z && s.xc == s.zc) return cross_symmetric(s, mask, quad);
    return cross_general(s, mask, quad);
}

// Checks of a real argument: 3102 a function, 3253 not real.
int need_real(const value_object* v)
{
    if (vb_need_value(v)) return 1;
    return v->eltype != VM_REAL ? vm_set_error(E_NONREAL) : 0;
}

int need_real_scalar(const value_object* v)
{
    if (need_real(v)) return 1;
    return v->rows == 1 && v->cols == 1 ? 0 : vm_set_error(VM_E_SCALAR);
}

void cross_call(int nargs, const char* tbname, bool quad)
{
    vb_enter(tbname);
    if (nargs < 2 || nargs > 5) return (void)vm_set_error(VM_E_ARGS);
    value_object *x = vb_arg(nargs, 0), *xc = nullptr, *w = nullptr, *z = nullptr, *zc = nullptr;
    // The count alone tells the forms apart: (X, Z), (X, w, Z), (X, xc, Z, zc) and (X, xc, w, Z,
    // zc).
    switch (nargs) {
    case 2: z = vb_arg(nargs, 1); break;
    case 3: w = vb_arg(nargs, 1); z = vb_arg(nargs, 2); break;
    case 4: xc = vb_arg(nargs, 1); z = vb_arg(nargs, 2); zc = vb_arg(nargs, 3); break;
    default:
        xc = vb_arg(nargs, 1);
        w = vb_arg(nargs, 2);
        z = vb_arg(nargs, 3);
        zc = vb_arg(nargs, 4);
    }
    // Arguments are checked from left to right, so the first bad one decides the error, and
    // lengths are compared only after all types have passed.
    if (need_real(x)) return;
    if (xc && need_real_scalar(xc)) return;
    if (w) {
        if (need_real(w)) return;
        if (w->rows != 1 && w->cols != 1) return (void)vm_set_error(VM_E_VECTOR);
    }
    if (need_real(z)) return;
    if (zc && need_real_scalar(zc)) return;
    if (x->rows != z->rows && !(x->rows == 1 && x->cols == 1)) return (void)vm_set_error(VM_E_CONFORM);
    if (w && length_of(w) != z->rows && length_of(w) != 1) return (void)vm_set_error(VM_E_CONFORM);
    // X and Z are refreshed before their cells are read; one refresh is enough when both are the
    // same view.
    if (vm_is_view(x) && vm_view_refresh(x)) return;
    if (vm_is_view(z) && z != x && vm_view_refresh(z)) return;
    cross_spec s{x, w, z, xc ? vb_real_first(xc) != 0.0 : 0, zc ? vb_real_first(zc) != 0.0 : 0};
    if (g_vm.error != 0) return;
    uint8_t* mask = (uint8_t*)vm_work_alloc((int)(z->rows > 0 ? z->rows : 1));
    if (!mask) return;
    // Break in either step leaves r null. The mask is freed in both cases, and nothing is returned
    // to the stack.
    value_object* r = build_mask(s, mask) ? cross_run(s, mask, quad) : nullptr;
    mem_free(mask);
    if (!r) return;
    vb_return(nargs, r);
}

}  // namespace

void vb_cross(int nargs) { cross_call(nargs, "cross()", false); }
void vb_quadcross(int nargs) { cross_call(nargs, "quadcross()", true); }

// X gives the single result row and the constant on Z gives the last element. The result is built
// in a matrix of its own, so out stays untouched on failure.
int vb_quadcross_colsum(value_object* z, value_object* out, const uint8_t* mask, value_object* x)
{
    if (out->eltype != VM_REAL) return vm_set_error(E_NONREAL);
    if (out->rows > 1) return vm_set_error(out->cols > 1 ? VM_E_VECTOR : VM_E_CONFORM);
    if (out->cols != z->cols + 1) return vm_set_error(VM_E_CONFORM);
    cross_spec s{x, nullptr, z, 0, 1};
    value_object* r = cross_general(s, mask, true);
    // A null result with no error set is reported as lack of memory, so that a failure is not
    // returned as 0.
    if (!r) return g_vm.error ? g_vm.error : vm_set_error(VM_E_NOMEM);
    int rc = 0;
    // An X with several columns gives several result rows and is caught here, after the product is
    // formed.
    if (r->rows != 1 || r->cols != out->cols)
        rc = vm_set_error(VM_E_CONFORM);
    else
        memcpy(vm_reals(out), vm_reals(r), (size_t)out->cols * sizeof(double));
    vm_free_value(r);
    return rc;
}
