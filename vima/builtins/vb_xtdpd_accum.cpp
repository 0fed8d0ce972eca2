// Dynamic-panel GMM kernels that accumulate the estimator's cross products
// panel by panel: _xtdpd_mka3ji(), _xtdpd_mka3j_zL0i(), _xtdpd_mka3j_sysi(),
// _xtdpd_level_mka2i(), _xtdpd_inmult4i(), _xtdpd_inmult3i() and
// _xtdpd_glsaccum3i(). Each sizes and zeroes its result and work areas,
// reads the panels' blocks of the stacked instrument and data matrices and
// adds their products in. A block that does not fit its matrix stops the
// kernel with 3200 before it is written; what the earlier panels added stays.
#include <cstdint>
#include <cstring>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_xtdpd.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

namespace {

// Q block of rows e.. (qrows of them), columns f.. (d of them) += the
// product of V's rows b..a transposed (trans 1) or V's rows b..a (trans 0)
// with P's rows from c; the shared block kernel with the zero flag set
// (nothing cleared).
int add_product(const value_object* V, int64_t b, int64_t a, int64_t count, const value_object* P, int64_t c,
                int64_t d, value_object* Q, int64_t e, int64_t f, int trans, int zero = 1)
{
    const int64_t qrows = trans ? count : a - b + 1;
    return xtdpd_block_product({V, b, a, count, P, c, d, Q, e, f, e + qrows - 1, f + d - 1, zero, trans});
}

// Rows b..a, columns 1..count of v set to 0: an empty range is refused
// with 3301, a block beyond v with 3200.
int zero_rows(value_object* v, int64_t b, int64_t a, int64_t count)
{
    if (a < b || count < 1) return vm_set_error(VM_E_SUBSCRIPT);
    if (!xtdpd_fits(v, b, a, 1, count)) return vm_set_error(VM_E_CONFORM);
    for (int64_t r = b; r <= a; ++r) memset(xtdpd_at(v, r, 1), 0, (size_t)count * sizeof(double));
    return 0;
}

// Y += u v' for the column u and the row v (both as plain arrays of
// doubles); Y must be rows(u) x cols(v), else 3200 and nothing is added.
int outer_add(value_object* Y, const double* u, int64_t m, const double* v, int64_t n, double scale = 1)
{
    if (Y->rows != m || Y->cols != n) return vm_set_error(VM_E_CONFORM);
    double* y = vm_reals(Y);
    for (int64_t i = 0; i < m; ++i) {
        const double x = scale * u[i];
        if (x == 0) continue;
        for (int64_t j = 0; j < n; ++j) y[i * n + j] += x * v[j];
    }
    return 0;
}

// Y += x X for arrays of equal dimensions (else 3200).
int scaled_add(value_object* Y, double x, const value_object* X)
{
    if (Y->rows != X->rows || Y->cols != X->cols) return vm_set_error(VM_E_CONFORM);
    double* y = vm_reals(Y);
    const double* s = vm_reals(X);
    const int64_t n = (int64_t)Y->rows * Y->cols;
    for (int64_t i = 0; i < n; ++i) y[i] += x * s[i];
    return 0;
}

double dot(const double* a, const double* b, int64_t n)
{
    double s = 0;
    for (int64_t i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}

// Columns f..f+cols(M)-1 of row 1 of the target = w[first..last]' times
// M's rows first..last, or zeros when the range is empty (count below 1).
int vec_block(value_object* T, int64_t f, const value_object* w, int64_t count, int64_t first, int64_t last,
              const value_object* M)
{
    const int64_t d = M->cols;
    if (!xtdpd_fits(T, 1, 1, f, f + d - 1)) return vm_set_error(VM_E_CONFORM);
    if (d > 0) memset(xtdpd_at(T, 1, f), 0, (size_t)d * sizeof(double));
    if (count < 1) return 0;
    return add_product(w, first, last, 1, M, first, d, T, 1, f, 1);
}

// The panel-information matrix covers npanels rows and column col.
int info_fits(const value_object* info, int64_t npanels, int64_t col)
{
    if (npanels < 0) return vm_set_error(VM_E_RANGE);
    return npanels == 0 || xtdpd_fits(info, 1, npanels, 1, col) ? 0 : vm_set_error(VM_E_CONFORM);
}

// result += (c' b) A + b (c' A), with the work row receiving c' A.
int add_corrected(value_object* result, const value_object* c, const value_object* A, const value_object* b,
                  value_object* crow)
{
    const int64_t m = A->rows, k = A->cols;
    if (c->rows != m || b->rows != m || crow->cols != k) return vm_set_error(VM_E_CONFORM);
    memset(vm_reals(crow), 0, (size_t)k * sizeof(double));
    if (int rc = add_product(c, 1, m, 1, A, 1, k, crow, 1, 1, 1)) return rc;
    const double cb = dot(vm_reals(c), vm_reals(b), m);
    if (int rc = scaled_add(result, cb, A)) return rc;
    return outer_add(result, vm_reals(b), m, vm_reals(crow), k);
}

// The difference rows of panel i (first, last), or false when it has none.
bool diff_rows(const value_object* dinfo, int64_t i, int64_t* I, int64_t* J)
{
    if (!(*xtdpd_at(dinfo, i, 5) >= 1)) return false;
    *I = xtdpd_int(*xtdpd_at(dinfo, i, 6));
    *J = xtdpd_int(*xtdpd_at(dinfo, i, 7));
    return true;
}

// The level rows of panel i (first, last), or false when it has none.
bool level_rows(const value_object* linfo, int64_t i, int64_t* I, int64_t* J)
{
    if (!(*xtdpd_at(linfo, i, 3) >= 1)) return false;
    *I = xtdpd_int(*xtdpd_at(linfo, i, 1));
    *J = xtdpd_int(*xtdpd_at(linfo, i, 2));
    return true;
}

}  // namespace

void vb_xtdpd_mka3ji(int nargs)
{
    vb_enter("_xtdpd_mka3ji()");
    value_object *X = vb_arg(nargs, 0), *t = vb_arg(nargs, 1), *pinfo = vb_arg(nargs, 2);
    value_object *W = vb_arg(nargs, 4), *R = vb_arg(nargs, 7), *U = vb_arg(nargs, 8), *T = vb_arg(nargs, 9);
    double nid, cold, npd;
    if (xtdpd_real_array(R) || xtdpd_real_array(T) || xtdpd_real_scalar(vb_arg(nargs, 6), &nid) ||
        xtdpd_real_scalar(vb_arg(nargs, 5), &cold) || xtdpd_real_scalar(vb_arg(nargs, 3), &npd) ||
        xtdpd_real_array(W) || xtdpd_real_array(pinfo) || xtdpd_real_array(X) || xtdpd_real_vector(t) ||
        xtdpd_array(U))
        return;
    const int64_t k = X->cols, ni = xtdpd_int(nid), col = xtdpd_int(cold), np = xtdpd_int(npd);
    if (info_fits(pinfo, np, 5)) return;
    if (xtdpd_zeroed(R, k, k) || xtdpd_zeroed(U, ni, ni) || xtdpd_zeroed(T, ni, k)) return;
    const double* tv = vm_reals(t);
    const int64_t tn = (int64_t)t->rows * t->cols;
    int64_t s = 0;
    for (int64_t i = 1; i <= np; ++i) {
        if (vb_poll()) return;
        const double Ed = *xtdpd_at(pinfo, i, 5);
        if (!(Ed >= 1)) continue;
        const int64_t E = xtdpd_int(Ed);
        // The panel's stacked rows in X, t and W, and its blocks in U and T.
        if (ni < E || s + E > X->rows || s + E > tn || s + E > W->rows || col < 1 || col > W->cols)
            return (void)vm_set_error(VM_E_CONFORM);
        for (int64_t p = 1; p <= E; ++p)
            for (int64_t q = 1; q <= E; ++q)
                *xtdpd_at(U, p, q) =
                    tv[s + p - 1] * *xtdpd_at(W, s + q, col) + tv[s + q - 1] * *xtdpd_at(W, s + p, col);
        // T's first E rows = M X_i, then R += X_i' M X_i.
        if (add_product(U, 1, E, E, X, s + 1, k, T, 1, 1, 0, 0) ||
            add_product(X, s + 1, s + E, k, T, 1, k, R, 1, 1, 1))
            return;
        s += E;
    }
    vb_return_void(nargs);
}

namespace {

// The shared core of _xtdpd_mka3j_zL0i() and _xtdpd_mka3j_sysi().
struct mka3j_args {
    value_object *Zd, *Zl, *Z3, *X3;   // instruments: difference, level, third set
    value_object *Ed, *El;             // the second row block's difference and level parts (zL0i)
    value_object *yd, *yl, *dinfo, *linfo, *Xd, *Xl, *c, *result, *crow, *A, *b;
    int64_t np, rows;
    bool system;
};

int mka3j_panel(const mka3j_args& g, int64_t i)
{
    const int64_t n = g.Zd->cols, k = g.Xd->cols;
    int64_t I = 0, J = 0, L1 = 0, L2 = 0;
    const bool hd = diff_rows(g.dinfo, i, &I, &J);
    const bool hl = level_rows(g.linfo, i, &L1, &L2);
    if (!hd && !hl) return 0;
    value_object *A = g.A, *b = g.b;
    if (!g.system) {
        const int64_t v = g.Ed->cols;
        memset(A->data, 0, (size_t)(A->rows * A->cols) * sizeof(double));
        memset(b->data, 0, (size_t)b->rows * sizeof(double));
        if (hd && (add_product(g.Zd, I, J, n, g.Xd, I, k, A, 1, 1, 1) ||
                   add_product(g.Zd, I, J, n, g.yd, I, 1, b, 1, 1, 1) ||
                   add_product(g.Ed, I, J, v, g.Xd, I, k, A, n + 1, 1, 1) ||
                   add_product(g.Ed, I, J, v, g.yd, I, 1, b, n + 1, 1, 1)))
            return 1;
        if (hl && (add_product(g.El, L1, L2, v, g.Xl, L1, k, A, n + 1, 1, 1) ||
                   add_product(g.El, L1, L2, v, g.yl, L1, 1, b, n + 1, 1, 1)))
            return 1;
    } else {
        const int64_t w = g.Zl->cols, m3 = g.Z3->cols;
        // Each row block is cleared by its own products (zero flag 0) or,
        // when the panel has no rows in that sample, by the zero-rows kernel.
        if (hd) {
            if (add_product(g.Zd, I, J, n, g.Xd, I, k, A, 1, 1, 1, 0) ||
                add_product(g.Zd, I, J, n, g.yd, I, 1, b, 1, 1, 1, 0))
                return 1;
        } else if (zero_rows(A, 1, n, k) || zero_rows(b, 1, n, 1)) {
            return 1;
        }
        if (hl) {
            if (add_product(g.Zl, L1, L2, w, g.Xl, L1, k, A, n + 1, 1, 1, 0) ||
                add_product(g.Zl, L1, L2, w, g.yl, L1, 1, b, n + 1, 1, 1, 0))
                return 1;
            if (m3 > 0 && (add_product(g.Z3, L1, L2, m3, g.X3, L1, k, A, n + w + 1, 1, 1, 0) ||
                           add_product(g.Z3, L1, L2, m3, g.yl, L1, 1, b, n + w + 1, 1, 1, 0)))
                return 1;
        } else {
            if (zero_rows(A, n + 1, n + w, k) || zero_rows(b, n + 1, n + w, 1)) return 1;
            if (m3 > 0 && (zero_rows(A, n + w + 1, n + w + m3, k) || zero_rows(b, n + w + 1, n + w + m3, 1)))
                return 1;
        }
    }
    return add_corrected(g.result, g.c, A, b, g.crow);
}

int mka3j_run(mka3j_args& g)
{
    const int64_t k = g.Xd->cols;
    int64_t m;
    if (g.system) {
        m = g.Zd->cols + g.Zl->cols + g.Z3->cols;
    } else {
        if (g.Ed->cols == 0 || g.El->cols == 0) return vm_set_error(VM_E_ASSERT);
        if (g.El->cols != g.Ed->cols) return vm_set_error(VM_E_CONFORM);
        m = g.Zd->cols + g.Ed->cols;
    }
    // The result's rows are the work block's: one per instrument.
    if (info_fits(g.dinfo, g.np, 7) || info_fits(g.linfo, g.np, 3)) return 1;
    if (g.rows != m || g.c->rows != m || g.Xl->cols != k || (g.system && g.X3->cols != k && g.Z3->cols > 0))
        return vm_set_error(VM_E_CONFORM);
    if (xtdpd_zeroed(g.result, g.rows, k) || xtdpd_zeroed(g.A, m, k) || xtdpd_zeroed(g.b, m, 1) ||
        xtdpd_zeroed(g.crow, 1, k))
        return 1;
    for (int64_t i = 1; i <= g.np; ++i) {
        if (vb_poll()) return 1;
        if (mka3j_panel(g, i)) return 1;
    }
    return 0;
}

}  // namespace

void vb_xtdpd_mka3j_zl0i(int nargs)
{
    vb_enter("_xtdpd_mka3j_zL0i()");
    mka3j_args g{};
    g.Zd = vb_arg(nargs, 0);
    g.Ed = vb_arg(nargs, 1);
    g.El = vb_arg(nargs, 2);
    g.yd = vb_arg(nargs, 3);
    g.yl = vb_arg(nargs, 4);
    g.dinfo = vb_arg(nargs, 5);
    g.linfo = vb_arg(nargs, 6);
    g.Xd = vb_arg(nargs, 9);
    g.Xl = vb_arg(nargs, 10);
    g.c = vb_arg(nargs, 11);
    g.result = vb_arg(nargs, 12);
    g.crow = vb_arg(nargs, 13);
    g.A = vb_arg(nargs, 14);
    g.b = vb_arg(nargs, 15);
    double npd, rowsd;
    if (xtdpd_real_array(g.Zd) || xtdpd_real_array(g.Ed) || xtdpd_real_array(g.El) || xtdpd_real_column(g.yd) ||
        xtdpd_real_column(g.yl) || xtdpd_real_array(g.dinfo) || xtdpd_real_array(g.linfo) ||
        xtdpd_real_scalar(vb_arg(nargs, 7), &npd) || xtdpd_real_scalar(vb_arg(nargs, 8), &rowsd) ||
        xtdpd_real_array(g.Xd) || xtdpd_real_array(g.Xl) || xtdpd_real_column(g.c) ||
        xtdpd_real_array(g.result) || xtdpd_array(g.crow) || xtdpd_array(g.A) || xtdpd_array(g.b))
        return;
    g.np = xtdpd_int(npd);
    g.rows = xtdpd_int(rowsd);
    if (mka3j_run(g)) return;
    vb_return_void(nargs);
}

void vb_xtdpd_mka3j_sysi(int nargs)
{
    vb_enter("_xtdpd_mka3j_sysi()");
    mka3j_args g{};
    g.system = true;
    g.Zd = vb_arg(nargs, 0);
    g.Zl = vb_arg(nargs, 1);
    g.Z3 = vb_arg(nargs, 2);
    g.X3 = vb_arg(nargs, 3);
    g.yd = vb_arg(nargs, 4);
    g.yl = vb_arg(nargs, 5);
    g.dinfo = vb_arg(nargs, 6);
    g.linfo = vb_arg(nargs, 7);
    g.Xd = vb_arg(nargs, 10);
    g.Xl = vb_arg(nargs, 11);
    g.c = vb_arg(nargs, 12);
    g.result = vb_arg(nargs, 13);
    g.crow = vb_arg(nargs, 14);
    g.A = vb_arg(nargs, 15);
    g.b = vb_arg(nargs, 16);
    double npd, rowsd;
    if (xtdpd_real_array(g.Zd) || xtdpd_real_array(g.Zl) || xtdpd_real_array(g.Z3) || xtdpd_real_array(g.X3) ||
        xtdpd_real_column(g.yd) || xtdpd_real_column(g.yl) || xtdpd_real_array(g.dinfo) ||
        xtdpd_real_array(g.linfo) || xtdpd_real_scalar(vb_arg(nargs, 8), &npd) ||
        xtdpd_real_scalar(vb_arg(nargs, 9), &rowsd) || xtdpd_real_array(g.Xd) || xtdpd_real_array(g.Xl) ||
        xtdpd_real_column(g.c) || xtdpd_real_array(g.result) || xtdpd_array(g.crow) || xtdpd_array(g.A) ||
        xtdpd_array(g.b))
        return;
    // The third instrument set comes with its regressors or not at all.
    if ((g.Z3->cols > 0) != (g.X3->cols > 0)) return (void)vm_set_error(VM_E_ASSERT);
    g.np = xtdpd_int(npd);
    g.rows = xtdpd_int(rowsd);
    if (mka3j_run(g)) return;
    vb_return_void(nargs);
}

void vb_xtdpd_level_mka2i(int nargs)
{
    vb_enter("_xtdpd_level_mka2i()");
    double mode;
    value_object* Q[4];
    value_object *r1 = vb_arg(nargs, 5), *r2 = vb_arg(nargs, 6), *w1 = vb_arg(nargs, 7), *w2 = vb_arg(nargs, 8);
    value_object *X = vb_arg(nargs, 9), *F = vb_arg(nargs, 10), *G = vb_arg(nargs, 11), *res = vb_arg(nargs, 12);
    if (xtdpd_real_scalar(vb_arg(nargs, 0), &mode)) return;
    for (int j = 0; j < 4; ++j)
        if (xtdpd_real_array(Q[j] = vb_arg(nargs, 1 + j))) return;
    if (xtdpd_real_array(r1) || xtdpd_real_array(r2) || xtdpd_real_column(w1) || xtdpd_real_column(w2) ||
        xtdpd_real_array(X) || xtdpd_array(F) || xtdpd_array(G) || xtdpd_real_array(res))
        return;
    const int64_t u = Q[0]->cols, v = Q[1]->cols, w = Q[2]->cols, B = u + v + w, np = r1->rows;
    const bool cross = mode != 0;
    const int64_t rc = cross ? X->cols : B;
    if (Q[3]->cols != w || info_fits(r1, np, 7) || info_fits(r2, np, 3)) {
        if (!g_vm.error) vm_set_error(VM_E_CONFORM);
        return;
    }
    if (xtdpd_zeroed(res, B, rc) || xtdpd_zeroed(F, 1, B) || xtdpd_zeroed(G, 1, cross ? X->cols : 0)) return;
    for (int64_t i = 1; i <= np; ++i) {
        if (vb_poll()) return;
        const int64_t n1 = xtdpd_int(*xtdpd_at(r1, i, 5)), f1 = xtdpd_int(*xtdpd_at(r1, i, 6)),
                      l1 = xtdpd_int(*xtdpd_at(r1, i, 7));
        const int64_t f2 = xtdpd_int(*xtdpd_at(r2, i, 1)), l2 = xtdpd_int(*xtdpd_at(r2, i, 2)),
                      n2 = xtdpd_int(*xtdpd_at(r2, i, 3));
        // F = (w1' Q1, w2' Q2, w1' Q3 + w2' Q4) over the panel's two ranges.
        if (vec_block(F, 1, w1, n1, f1, l1, Q[0]) || vec_block(F, u + 1, w2, n2, f2, l2, Q[1]) ||
            vec_block(F, u + v + 1, w1, n1, f1, l1, Q[2]))
            return;
        if (n2 >= 1 && add_product(w2, f2, l2, 1, Q[3], f2, w, F, 1, u + v + 1, 1)) return;
        const double* f = vm_reals(F);
        if (!cross) {
            if (outer_add(res, f, B, f, B)) return;
        } else {
            if (vec_block(G, 1, w1, n1, f1, l1, X) || outer_add(res, f, B, vm_reals(G), rc)) return;
        }
    }
    vb_return_void(nargs);
}

void vb_xtdpd_inmult4i(int nargs)
{
    vb_enter("_xtdpd_inmult4i()");
    value_object *pinfo = vb_arg(nargs, 0), *e = vb_arg(nargs, 3), *a = vb_arg(nargs, 4), *Z = vb_arg(nargs, 5);
    value_object *B = vb_arg(nargs, 6), *work = vb_arg(nargs, 7), *wrow = vb_arg(nargs, 8), *res = vb_arg(nargs, 9);
    double ccd, npd;
    if (xtdpd_real_array(pinfo) || xtdpd_real_scalar(vb_arg(nargs, 1), &ccd) ||
        xtdpd_real_scalar(vb_arg(nargs, 2), &npd) || xtdpd_real_column(e) || xtdpd_real_column(a) ||
        xtdpd_real_array(Z) || xtdpd_real_array(B) || xtdpd_array(work) || xtdpd_array(wrow) ||
        xtdpd_real_array(res))
        return;
    const int64_t cc = xtdpd_int(ccd), np = xtdpd_int(npd), q = Z->cols;
    if (cc < 1 || info_fits(pinfo, np, cc)) {
        if (!g_vm.error) vm_set_error(VM_E_CONFORM);
        return;
    }
    const bool same = B == Z;
    const int64_t kb = same ? q : B->cols;
    if (xtdpd_zeroed(res, q, kb)) return;
    if (same ? xtdpd_zeroed(work, 1, q) : xtdpd_zeroed(work, q, 1) || xtdpd_zeroed(wrow, 1, kb)) return;
    int64_t s = 0;
    for (int64_t i = 1; i <= np; ++i) {
        if (vb_poll()) return;
        const double nd = *xtdpd_at(pinfo, i, cc);
        if (!(nd >= 1)) continue;
        const int64_t n = xtdpd_int(nd);
        if (same) {
            // work = e_i' Z_i; result += work' work.
            memset(work->data, 0, (size_t)q * sizeof(double));
            if (add_product(e, s + 1, s + n, 1, Z, s + 1, q, work, 1, 1, 1) ||
                outer_add(res, vm_reals(work), q, vm_reals(work), q))
                return;
        } else {
            // work = Z_i' e_i, the work row a_i' B_i; result += work x row.
            memset(work->data, 0, (size_t)q * sizeof(double));
            memset(wrow->data, 0, (size_t)kb * sizeof(double));
            if (add_product(Z, s + 1, s + n, q, e, s + 1, 1, work, 1, 1, 1) ||
                add_product(a, s + 1, s + n, 1, B, s + 1, kb, wrow, 1, 1, 1) ||
                outer_add(res, vm_reals(work), q, vm_reals(wrow), kb))
                return;
        }
        s += n;
    }
    vb_return_void(nargs);
}

void vb_xtdpd_inmult3i(int nargs)
{
    vb_enter("_xtdpd_inmult3i()");
    value_object* M[3];
    int64_t bd[3][4];
    for (int m = 0; m < 3; ++m) {
        if (xtdpd_real_array(M[m] = vb_arg(nargs, 5 * m))) return;
        for (int j = 0; j < 4; ++j) {
            double x;
            if (xtdpd_real_scalar(vb_arg(nargs, 5 * m + 1 + j), &x)) return;
            bd[m][j] = xtdpd_int(x);
        }
    }
    double zero, ta, tb;
    if (xtdpd_real_scalar(vb_arg(nargs, 15), &zero) || xtdpd_real_scalar(vb_arg(nargs, 16), &ta) ||
        xtdpd_real_scalar(vb_arg(nargs, 17), &tb))
        return;
    // Each block inside its matrix; op(first) is m x p, op(second) p x q,
    // the target block m x q.
    for (int m = 0; m < 3; ++m)
        if (!xtdpd_fits(M[m], bd[m][0], bd[m][2], bd[m][1], bd[m][3])) return (void)vm_set_error(VM_E_CONFORM);
    const int64_t ar = bd[0][2] - bd[0][0] + 1, ac = bd[0][3] - bd[0][1] + 1;
    const int64_t br = bd[1][2] - bd[1][0] + 1, bc = bd[1][3] - bd[1][1] + 1;
    const int64_t m = ta != 0 ? ac : ar, p = ta != 0 ? ar : ac;
    const int64_t p2 = tb != 0 ? bc : br, q = tb != 0 ? br : bc;
    if (p != p2 || bd[2][2] - bd[2][0] + 1 != m || bd[2][3] - bd[2][1] + 1 != q)
        return (void)vm_set_error(VM_E_CONFORM);
    value_object* C = M[2];
    if (zero == 0)
        for (int64_t i = 0; i < m; ++i)
            for (int64_t j = 0; j < q; ++j) *xtdpd_at(C, bd[2][0] + i, bd[2][1] + j) = 0;
    for (int64_t i = 0; i < m; ++i)
        for (int64_t l = 0; l < p; ++l) {
            const double x =
                ta != 0 ? *xtdpd_at(M[0], bd[0][0] + l, bd[0][1] + i) : *xtdpd_at(M[0], bd[0][0] + i, bd[0][1] + l);
            if (x == 0) continue;
            double* crow = xtdpd_at(C, bd[2][0] + i, bd[2][1]);
            for (int64_t j = 0; j < q; ++j)
                crow[j] += x * (tb != 0 ? *xtdpd_at(M[1], bd[1][0] + j, bd[1][1] + l)
                                        : *xtdpd_at(M[1], bd[1][0] + l, bd[1][1] + j));
        }
    vb_return_void(nargs);
}

void vb_xtdpd_glsaccum3i(int nargs)
{
    vb_enter("_xtdpd_glsaccum3i()");
    value_object *Z = vb_arg(nargs, 0), *Om = vb_arg(nargs, 1), *pl = vb_arg(nargs, 2), *X = vb_arg(nargs, 3);
    value_object *WB = vb_arg(nargs, 5), *wrow = vb_arg(nargs, 6), *res = vb_arg(nargs, 7);
    double nwd;
    if (xtdpd_real_array(Z) || xtdpd_real_array(Om) || xtdpd_real_array(pl) || xtdpd_real_array(X) ||
        xtdpd_real_scalar(vb_arg(nargs, 4), &nwd) || xtdpd_array(WB) || xtdpd_array(wrow) || xtdpd_real_array(res))
        return;
    const int64_t q = Z->cols, k = X->cols, nw = xtdpd_int(nwd);
    if (xtdpd_zeroed(res, q, k)) return;
    if (k == 0) return vb_return_void(nargs);
    if (nw < 0 || (pl->rows > 0 && pl->cols < 3)) return (void)vm_set_error(VM_E_CONFORM);
    if (xtdpd_zeroed(WB, nw, k) || xtdpd_zeroed(wrow, 1, nw)) return;
    double* om = vm_reals(wrow);
    for (int64_t i = 1; i <= pl->rows; ++i) {
        if (vb_poll()) return;
        const double wd = *xtdpd_at(pl, i, 1);
        if (!(wd >= 1)) continue;
        const int64_t w = xtdpd_int(wd), first = xtdpd_int(*xtdpd_at(pl, i, 2));
        // The panel's periods, its rows of Z and X and the work block's rows.
        if (w > nw || !xtdpd_fits(pl, i, i, 4, 3 + w) || !xtdpd_fits(X, first, first + w - 1, 1, k))
            return (void)vm_set_error(VM_E_CONFORM);
        for (int64_t p = 1; p <= w; ++p) {
            const int64_t r = xtdpd_int(*xtdpd_at(pl, i, 3 + p));
            if (r < 1 || r > Om->rows) return (void)vm_set_error(VM_E_CONFORM);
        }
        if (zero_rows(WB, 1, w, k)) return;
        for (int64_t p = 1; p <= w; ++p) {
            // The work row holds Omega's row of period p at the panel's periods.
            const int64_t r = xtdpd_int(*xtdpd_at(pl, i, 3 + p));
            for (int64_t l = 1; l <= w; ++l) {
                const int64_t c = xtdpd_int(*xtdpd_at(pl, i, 3 + l));
                if (c > Om->cols) return (void)vm_set_error(VM_E_CONFORM);
                om[l - 1] = *xtdpd_at(Om, r, c);
            }
            if (add_product(wrow, 1, 1, w, X, first, k, WB, p, 1, 0)) return;
        }
        // result += Z_i' (Omega_i X_i).
        if (add_product(Z, first, first + w - 1, q, WB, 1, k, res, 1, 1, 1)) return;
    }
    vb_return_void(nargs);
}
