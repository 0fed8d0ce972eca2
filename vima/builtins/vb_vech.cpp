// The vech-space built-ins: in-place block operations (Hadamard products,
// outer products, quadratic forms) from which Vima code assembles the scores
// of covariance recursions, and the two panel helpers _DMD_PDmean_u() and
// _DMD_GETvarsb_u(). Every built-in checks its arguments and the sizes of
// the blocks it touches before writing, and pushes a void result.
#include "vima/builtins/vb_vech.h"

#include <cmath>
#include <cstdint>

#include "kernel/base/missing.h"
#include "kernel/expr/mathf.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { VH_E_NONREAL = 3253 };

// The comma makes the result 1 whatever vm_set_error() returns, so the checks below can chain it
// with || and &&.
int vh_fail(int code) { return vm_set_error(code), 1; }

// Argument kinds: a real array (3102, 3103, 3253), then square (3205), a
// vector (3201) or 1 x 1 (3204).
int vh_mat(const value_object* v)
{
    if (vb_need_value(v)) return 1;
    if (vm_is_view(v)) return vh_fail(VM_E_VIEW);
    if (v->eltype != VM_REAL) return vh_fail(VH_E_NONREAL);
    return 0;
}
// The shape is looked at only once vh_mat() has passed, so the error set is that of the first rule
// broken. vh_vec() and vh_sca() work the same way.
int vh_sq(const value_object* v) { return vh_mat(v) || (v->rows != v->cols && vh_fail(VM_E_SQUARE)); }
int vh_vec(const value_object* v)
{
    return vh_mat(v) || (v->rows != 1 && v->cols != 1 && vh_fail(VM_E_VECTOR));
}
int vh_sca(const value_object* v)
{
    return vh_mat(v) || ((v->rows != 1 || v->cols != 1) && vh_fail(VM_E_SCALAR));
}

// The integer part of a 1 x 1 argument; missing reads as a huge number, which
// every size rule rejects.
int64_t vh_int(const value_object* v)
{
    const double x = vm_reals(v)[0];
    // The negated test also catches NaN, which is not above 0 and so takes the negative value. A
    // quarter of the 64-bit range leaves room for the later subtraction of 1, the r2 - r1 + 1 of a
    // range and the r + h of a bounds test without overflow.
    if (!(x > -9e18 && x < 9e18)) return x > 0 ? INT64_MAX / 4 : INT64_MIN / 4;
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    return (int64_t)std::trunc(x);
}

// Widens before multiplying, so that the element count is not formed in int.
int64_t vh_n(const value_object* v) { return (int64_t)v->rows * v->cols; }

// An h x w block at 0-based (r, c) inside m.
bool vh_inside(const value_object* m, int64_t r, int64_t c, int64_t h, int64_t w)
{
    // A block of zero height or width is accepted even right at the edge, such as r equal to the
    // number of rows with h = 0.
    return r >= 0 && c >= 0 && h >= 0 && w >= 0 && r + h <= m->rows && c + w <= m->cols;
}

}  // namespace

// Checks one argument per letter of kinds: m for a real array, q for square, v for a vector, and
// any other letter, written s by the callers here, for 1 x 1. order, if given, says which argument
// each letter belongs to, and so which error is found first; null means left to right.
int vech_kinds(int nargs, const char* kinds, const int* order)
{
    for (int i = 0; kinds[i]; ++i) {
        const value_object* v = vb_arg(nargs, order ? order[i] : i);
        int rc = 0;
        switch (kinds[i]) {
        case 'm': rc = vh_mat(v); break;
        case 'q': rc = vh_sq(v); break;
        case 'v': rc = vh_vec(v); break;
        default: rc = vh_sca(v); break;
        }
        if (rc) return 1;
    }
    return 0;
}

// Multiplies the squares of the diagonal of a row-major n x n matrix: a diagonal of 2 and 3 gives
// 4 * 9 = 36. For a triangular matrix this is the determinant of a times its transpose. With n = 0
// the result is 1.
double vech_diag_sqprod(const double* a, int64_t n)
{
    double p = 1;
    for (int64_t i = 0; i < n; ++i) p *= mathf_pow(a[i * n + i], 2);
    return p;
}

void vech_fill(double x, value_object* m)
{
    double* d = vm_reals(m);
    for (int64_t e = 0; e < vh_n(m); ++e) d[e] = x;
}

// Writes b + a + c into d. Each element is read before the same position is written, so d may be
// one of the three inputs.
int vech_add3(value_object* b, value_object* a, value_object* c, value_object* d)
{
    for (const value_object* v : {a, c, d})
        if (v->rows != b->rows || v->cols != b->cols) return vh_fail(VM_E_CONFORM);
    const double *bd = vm_reals(b), *ad = vm_reals(a), *cd = vm_reals(c);
    double* dd = vm_reals(d);
    for (int64_t e = 0; e < vh_n(b); ++e) dd[e] = bd[e] + ad[e] + cd[e];
    return 0;
}

// Stores the outer product of row k of the m x n matrix v in the k-th n x n block of o, which
// holds m such blocks side by side; the other blocks keep their values. With n = 2, m = 3 and k =
// 1 the block covers 0-based columns 2 and 3 of a 2 x 6 matrix, and its element (1, 0) is at 1 * 6
// + 1 * 2 + 0 = 8.
int vech_row_outer(value_object* o, value_object* v, int64_t k)
{
    const int64_t n = v->cols, m = v->rows;
    if (o->rows != n || o->cols != n * m || k < 0 || k >= m) return vh_fail(VM_E_CONFORM);
    const double* r = vm_reals(v) + k * n;
    double* od = vm_reals(o);
    const int64_t lo = o->cols;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j) od[i * lo + k * n + j] = r[i] * r[j];
    return 0;
}

int vech_tri_sqform(value_object* bm, value_object* a, int64_t k, double* out)
{
    const int64_t n = bm->cols;
    if (a->rows != a->cols || a->rows != n || k < 0 || k >= bm->rows) return vh_fail(VM_E_CONFORM);
    const double* b = vm_reals(bm) + k * n;
    const double* ad = vm_reals(a);
    double s = 0;
    for (int64_t i = 0; i < n; ++i) {
        double u = 0;
        for (int64_t j = 0; j <= i; ++j) u += ad[i * n + j] * b[j];
        s += u * u;
    }
    *out = s;
    return 0;
}

int vech_hadamard_acc(value_object* a, int64_t ar, int64_t ac, int64_t h, int64_t w, value_object* b,
                      int64_t br, int64_t bc, value_object* c, int64_t cr, int64_t cc)
{
    // Negative offsets are refused even for an empty block. After that an empty block succeeds
    // without a look at the upper bounds, so the order of these tests decides which calls fail.
    if (ar < 0 || ac < 0 || br < 0 || bc < 0 || cr < 0 || cc < 0) return vh_fail(VM_E_CONFORM);
    if (h <= 0 || w <= 0) return 0;
    if (!vh_inside(a, ar, ac, h, w) || !vh_inside(b, br, bc, h, w) || !vh_inside(c, cr, cc, h, w))
        return vh_fail(VM_E_CONFORM);
    const double *ad = vm_reals(a), *bd = vm_reals(b);
    double* cd = vm_reals(c);
    for (int64_t i = 0; i < h; ++i)
        for (int64_t j = 0; j < w; ++j)
            cd[(cr + i) * c->cols + cc + j] += ad[(ar + i) * a->cols + ac + j] * bd[(br + i) * b->cols + bc + j];
    return 0;
}

// The same accumulation on raw pointers for an n x n block, with la, lb and lc as the row lengths
// of the three matrices. Nothing is checked here: the caller must have made sure that all three
// blocks lie inside their matrices, as _dvech_iphpk() does.
void vech_hadamard_acc_sq(const double* a, int64_t ar, int64_t ac, const double* b, int64_t br,
                          int64_t bc, int64_t n, double* c, int64_t cr, int64_t cc, int64_t la,
                          int64_t lb, int64_t lc)
{
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j < n; ++j)
            c[(cr + i) * lc + cc + j] += a[(ar + i) * la + ac + j] * b[(br + i) * lb + bc + j];
}

void vb_dvech_d2p(int nargs)
{
    vb_enter("_dvech_d2p()");
    if (vech_kinds(nargs, "qs", nullptr)) return;
    value_object* a = vb_arg(nargs, 0);
    vm_reals(vb_arg(nargs, 1))[0] = vech_diag_sqprod(vm_reals(a), a->rows);
    vb_return_void(nargs);
}

void vb_dvech_ipput(int nargs)
{
    vb_enter("_dvech_ipput()");
    if (vech_kinds(nargs, "ms", nullptr)) return;
    vech_fill(vm_reals(vb_arg(nargs, 1))[0], vb_arg(nargs, 0));
    vb_return_void(nargs);
}

void vb_dvech_ipadd3(int nargs)
{
    vb_enter("_dvech_ipadd3()");
    if (vech_kinds(nargs, "mmmm", nullptr) ||
        vech_add3(vb_arg(nargs, 1), vb_arg(nargs, 0), vb_arg(nargs, 2), vb_arg(nargs, 3)))
        return;
    vb_return_void(nargs);
}

void vb_dvech_vcprod(int nargs)
{
    vb_enter("_dvech_vcprod()");
    if (vech_kinds(nargs, "mms", nullptr)) return;
    value_object *a = vb_arg(nargs, 0), *b = vb_arg(nargs, 1);
    // Only the element counts have to agree, not the shapes: a 1 x 6 and a 2 x 3 matrix are paired
    // element by element in row order.
    if (vh_n(a) != vh_n(b)) return (void)vh_fail(VM_E_CONFORM);
    double s = 0;
    for (int64_t e = 0; e < vh_n(a); ++e) s += vm_reals(a)[e] * vm_reals(b)[e];
    // The sum is written only after the loop, so the result argument may also be one of the
    // inputs.
    vm_reals(vb_arg(nargs, 2))[0] = s;
    vb_return_void(nargs);
}

void vb_dvech_ipsqf(int nargs)
{
    vb_enter("_dvech_ipsqf()");
    if (vech_kinds(nargs, "mmss", nullptr)) return;
    double q;
    // The row number counts from 1 in Vima and from 0 in the kernel. The matrix is argument 0 and
    // the rows are argument 1, the reverse of the kernel's order. On failure the last argument is
    // left alone.
    if (vech_tri_sqform(vb_arg(nargs, 1), vb_arg(nargs, 0), vh_int(vb_arg(nargs, 2)) - 1, &q)) return;
    vm_reals(vb_arg(nargs, 3))[0] = q;
    vb_return_void(nargs);
}

void vb_dvech_vop(int nargs)
{
    vb_enter("_dvech_vop()");
    if (vech_kinds(nargs, "msm", nullptr) ||
        vech_row_outer(vb_arg(nargs, 2), vb_arg(nargs, 0), vh_int(vb_arg(nargs, 1)) - 1))
        return;
    vb_return_void(nargs);
}

void vb_dvech_iphp(int nargs)
{
    vb_enter("_dvech_iphp()");
    if (vech_kinds(nargs, "mssssmssmss", nullptr)) return;
    // Both ends of a range are included: rows 2 to 4 become 1 and 3, and the height passed on is 3
    // - 1 + 1 = 3. A range that ends before it starts gives a height or width of 0 or less, which
    // the kernel treats as nothing to do.
    const int64_t r1 = vh_int(vb_arg(nargs, 1)) - 1, r2 = vh_int(vb_arg(nargs, 2)) - 1;
    const int64_t c1 = vh_int(vb_arg(nargs, 3)) - 1, c2 = vh_int(vb_arg(nargs, 4)) - 1;
    if (vech_hadamard_acc(vb_arg(nargs, 0), r1, c1, r2 - r1 + 1, c2 - c1 + 1, vb_arg(nargs, 5),
                          vh_int(vb_arg(nargs, 6)) - 1, vh_int(vb_arg(nargs, 7)) - 1, vb_arg(nargs, 8),
                          vh_int(vb_arg(nargs, 9)) - 1, vh_int(vb_arg(nargs, 10)) - 1))
        return;
    vb_return_void(nargs);
}

void vb_dvech_iphpk(int nargs)
{
    vb_enter("_dvech_iphpk()");
    if (vech_kinds(nargs, "mssmsssmss", nullptr)) return;
    value_object *a = vb_arg(nargs, 0), *b = vb_arg(nargs, 3), *c = vb_arg(nargs, 7);
    const int64_t ar = vh_int(vb_arg(nargs, 1)) - 1, ac = vh_int(vb_arg(nargs, 2)) - 1;
    const int64_t br = vh_int(vb_arg(nargs, 4)) - 1, bc = vh_int(vb_arg(nargs, 5)) - 1;
    const int64_t n = vh_int(vb_arg(nargs, 6));
    const int64_t cr = vh_int(vb_arg(nargs, 8)) - 1, cc = vh_int(vb_arg(nargs, 9)) - 1;
    // This check is what the unchecked kernel relies on. A negative n fails it, while n = 0 passes
    // and changes nothing.
    if (!vh_inside(a, ar, ac, n, n) || !vh_inside(b, br, bc, n, n) || !vh_inside(c, cr, cc, n, n))
        return (void)vh_fail(VM_E_SUBSCRIPT);
    vech_hadamard_acc_sq(vm_reals(a), ar, ac, vm_reals(b), br, bc, n, vm_reals(c), cr, cc, a->cols,
                         b->cols, c->cols);
    vb_return_void(nargs);
}

// Subtracts from the selected rows of X their column means within each panel. The first two
// columns of info give each panel's first and last row, counted from 1; a nonzero element of sel
// selects the row. work is scratch space for one row of means and holds those of the last panel
// afterwards.
void vb_dmd_pdmean_u(int nargs)
{
    vb_enter("_DMD_PDmean_u()");
    if (vech_kinds(nargs, "mmvv", nullptr)) return;
    value_object *info = vb_arg(nargs, 0), *X = vb_arg(nargs, 1);
    value_object *sel = vb_arg(nargs, 2), *work = vb_arg(nargs, 3);
    const int64_t d = X->cols;
    if (info->cols < 2 || vh_n(sel) < X->rows || vh_n(work) < d) return (void)vh_fail(VM_E_CONFORM);
    const double* id = vm_reals(info);
    // Every panel range must lie inside X before any row is changed.
    for (int64_t p = 0; p < info->rows; ++p) {
        const double f = id[p * info->cols], l = id[p * info->cols + 1];
        // The negated form rejects NaN as well. A range whose first row is after its last passes,
        // and the loops below then do nothing to X.
        if (!(f >= 1 && f <= X->rows && l >= 1 && l <= X->rows)) return (void)vh_fail(VM_E_SUBSCRIPT);
    }
    double* xd = vm_reals(X);
    const double* sd = vm_reals(sel);
    double* wd = vm_reals(work);
    for (int64_t p = 0; p < info->rows; ++p) {
        const int64_t first = (int64_t)id[p * info->cols] - 1, last = (int64_t)id[p * info->cols + 1] - 1;
        for (int64_t j = 0; j < d; ++j) wd[j] = 0;
        double cnt = 0;
        for (int64_t i = first; i <= last; ++i) {
            // A row that is not selected neither counts towards the mean nor changes. With the
            // values 1, 3 and 9 and only the first two selected, the mean is 2 and the column
            // becomes -1, 1 and 9.
            if (sd[i] == 0) continue;
            for (int64_t j = 0; j < d; ++j) wd[j] += xd[i * d + j];
            cnt += 1;
        }
        // For a panel without selected rows this is 0 / 0, but the NaN stays in work: the loop
        // below skips the same rows, so X does not receive it.
        for (int64_t j = 0; j < d; ++j) wd[j] /= cnt;
        // A second walk over the panel is needed because the means are known only after all its
        // rows have been added up.
        for (int64_t i = first; i <= last; ++i) {
            if (sd[i] == 0) continue;
            for (int64_t j = 0; j < d; ++j) xd[i * d + j] -= wd[j];
        }
    }
    vb_return_void(nargs);
}

// Spreads B over K + 1 side-by-side blocks of out, one for each interval that the K cut points
// make. Row i of B is copied into the block of the interval holding x[i], and the other blocks get
// 0 in that row.
void vb_dmd_getvarsb_u(int nargs)
{
    vb_enter("_DMD_GETvarsb_u()");
    if (vech_kinds(nargs, "mvvm", nullptr)) return;
    value_object *B = vb_arg(nargs, 0), *x = vb_arg(nargs, 1);
    value_object *cuts = vb_arg(nargs, 2), *out = vb_arg(nargs, 3);
    const int64_t T = B->rows, d = B->cols, K = vh_n(cuts);
    if (vh_n(x) != T || (K > 0 && cuts->rows != 1)) return (void)vh_fail(VM_E_CONFORM);
    // Without cut points nothing is written, and out keeps what it held.
    if (K == 0) return vb_return_void(nargs);
    if (out->rows < T || out->cols < (K + 1) * d) return (void)vh_fail(VM_E_CONFORM);
    const double *bd = vm_reals(B), *xd = vm_reals(x), *cd = vm_reals(cuts);
    double* od = vm_reals(out);
    const int64_t lo = out->cols;
    for (int64_t i = 0; i < T; ++i) {
        // Each interval includes its upper cut point. With cuts (1, 5) and d = 2, a value of 1
        // goes to block 0, 5 to block 1 (0-based columns 2 and 3) and 6 to block 2 (columns 4 and
        // 5).
        const double t = xd[i];
        int64_t in = -1;   // 0-based interval, none for NaN
        if (!std::isnan(t)) {
            in = K;
            for (int64_t j = 0; j < K; ++j)
                if (t <= cd[j] && (j == 0 || t > cd[j - 1])) {
                    in = j;
                    break;
                }
            if (in == K && t <= cd[K - 1]) in = -1;   // cut points out of order
        }
        // Every block of the row is written, so old contents do not survive, and a row with no
        // interval becomes all zeros. Rows after T and columns after (K + 1) * d are left as they
        // are.
        for (int64_t j = 0; j <= K; ++j)
            for (int64_t c = 0; c < d; ++c) od[i * lo + j * d + c] = j == in ? bd[i * d + c] : 0;
    }
    vb_return_void(nargs);
}
