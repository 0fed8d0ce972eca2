// The optimizer's linear predictors: one equation's predictor as a new
// column (_mopt_xb), every equation's predictor into the caller's matrix
// (_mopt_xbmat), and the hold, unhold and shift of one column of such a
// matrix that the numerical derivatives use.
#include <cmath>
#include <cstdint>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_opt_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

// The offset term of observation j: the offset, or the log of the exposure
// ("." for an exposure of 0 or less, and for a missing one).
double xb_offset_term(value_object* O, int64_t j, bool exposure)
{
    const double o = mopt_get(O, j, 0);
    if (!exposure) return o;
    return o > 0 && !is_missing(o) ? std::log(o) : MISSING_DOT;
}

// A missing partial sum stays exactly "."; otherwise t + a.
double xb_add(double t, double a)
{
    if (is_missing(t)) return t;
    if (is_missing(a)) return MISSING_DOT;
    return t + a;
}

// The not-a-view, real, vector checks of the per-equation rows of _mopt_xbmat().
int xbmat_real_vector(const value_object* v)
{
    if (mopt_real(v, true)) return 1;
    if (v->rows != 1 && v->cols != 1) return mopt_fail(VM_E_VECTOR);
    return 0;
}

int xbmat_pointer_vector(const value_object* v)
{
    if (vb_need_array(v)) return 1;
    if (v->eltype != VM_POINTER) return mopt_fail(MOPT_E_NONPTR);
    if (v->rows != 1 && v->cols != 1) return mopt_fail(VM_E_VECTOR);
    return 0;
}

}  // namespace

void vb_mopt_xb(int nargs)
{
    vb_enter("_mopt_xb()");
    value_object* pX = vb_arg(nargs, 0);
    value_object* hascons = vb_arg(nargs, 1);
    value_object* b = vb_arg(nargs, 2);
    value_object* first = vb_arg(nargs, 3);
    value_object* last = vb_arg(nargs, 4);
    value_object* pO = vb_arg(nargs, 5);
    value_object* expo = vb_arg(nargs, 6);
    value_object* added = vb_arg(nargs, 7);
    value_object *X = nullptr, *O = nullptr;
    if (mopt_pointer(pX, &X) || mopt_real_scalar(hascons)) return;
    if (mopt_real(b, true)) return;
    if (b->rows != 1) return (void)mopt_fail(VM_E_ROWVEC);
    if (mopt_real_scalar(first) || mopt_real_scalar(last)) return;
    if (mopt_pointer(pO, &O) || mopt_real_scalar(expo) || mopt_real_scalar(added)) return;
    const double fd = std::trunc(vm_reals(first)[0]) - 1, gd = std::trunc(vm_reals(last)[0]) - 1;
    if (!(fd >= 0) || !(gd >= fd) || !(gd < b->cols)) return (void)mopt_fail(VM_E_CONFORM);
    const int f = (int)fd, g = (int)gd;
    const bool cons = vm_reals(hascons)[0] != 0;
    int64_t N = -1;
    if (X) {
        if (mopt_real(X, false)) return;
        if (g - f + 1 != X->cols + (cons ? 1 : 0)) return (void)mopt_fail(VM_E_CONFORM);
        if (vm_is_view(X) && vm_view_refresh(X)) return;
        N = X->rows;
    }
    if (O) {
        if (O->eltype == VM_REAL && vm_check_opvar_view(O)) return;
        if (N < 0) N = O->rows;
        else if (O->rows != N) return (void)mopt_fail(VM_E_CONFORM);
    }
    double c = vm_reals(added)[0];
    if (is_missing(c)) c = 0;
    if (N < 0) N = 1;
    value_object* r = mopt_new_zero((int)N, 1);
    if (!r) return;
    double* out = vm_reals(r);
    const double* bd = vm_reals(b);
    const double d = !cons ? 0 : X ? bd[g] : bd[f];
    const int p = X ? X->cols : 0;
    const double* Xd = p > 0 && !vm_is_view(X) ? vm_reals(X) : nullptr;
    for (int64_t j = 0; j < N; ++j) {
        double t;
        if (p >= 1) {
            t = 0;
            for (int col = 0; col < p; ++col) {
                const double v = Xd ? Xd[j * p + col] : vm_view_get(X, (int)j, col);
                if (is_missing(v)) {
                    t = MISSING_DOT;
                    break;
                }
                t += v * bd[f + col];
            }
            if (d != 0) t = xb_add(t, d);
            if (c != 0) t = xb_add(t, c);
        } else {
            t = c + d;
        }
        if (O) t = xb_add(t, xb_offset_term(O, j, vm_reals(expo)[0] != 0));
        out[j] = t;
    }
    vb_return(nargs, r);
}

void vb_mopt_xbmat(int nargs)
{
    vb_enter("_mopt_xbmat()");
    value_object* P = vb_arg(nargs, 0);
    value_object* Hc = vb_arg(nargs, 1);
    value_object* b = vb_arg(nargs, 2);
    value_object* Ov = vb_arg(nargs, 3);
    value_object* E = vb_arg(nargs, 4);
    value_object* C = vb_arg(nargs, 5);
    value_object* XB = vb_arg(nargs, 6);
    if (xbmat_pointer_vector(P) || xbmat_real_vector(Hc)) return;
    if (mopt_real(b, true)) return;
    if (b->rows != 1) return (void)mopt_fail(VM_E_ROWVEC);
    if (xbmat_pointer_vector(Ov) || xbmat_real_vector(E) || xbmat_real_vector(C)) return;
    if (mopt_real(XB, false)) return;
    // The equations are counted by the columns of P: a column of pointers
    // is one equation, its first pointer. A 0 x 1 P has no pointer for it.
    const int k = P->cols;
    if (P->rows == 0 && k > 0) return (void)mopt_fail(VM_E_CONFORM);
    for (const value_object* v : {Hc, Ov, E, C})
        if (v->rows != 1 || v->cols != k) return (void)mopt_fail(VM_E_CONFORM);

    // idx[i]: the number of coefficients of equations 1..i.
    std::vector<int64_t> idx((size_t)k + 1, 0);
    value_object** px = vm_slots(P);
    value_object** po = vm_slots(Ov);
    const double* hc = vm_reals(Hc);
    double* cc = vm_reals(C);
    int64_t n = 0, N = -1;
    for (int i = 0; i < k; ++i) {
        if (value_object* X = px[i]) {
            n += X->cols;
            if (N < 0) N = X->rows;
            else if (X->rows != N) return (void)mopt_fail(VM_E_CONFORM);
        } else if (hc[i] == 0) {
            return (void)mopt_fail(VM_E_CONFORM);  // neither design variables nor a constant
        }
        if (value_object* O = po[i]) {
            if (N < 0) N = O->rows;
            else if (O->rows != N) return (void)mopt_fail(VM_E_CONFORM);
        }
        if (hc[i] != 0) ++n;
        idx[(size_t)i + 1] = n;
        if (is_missing(cc[i])) cc[i] = 0;
    }
    if (N < 0) N = XB->rows;
    if (XB->rows != N || XB->cols != k || b->cols != n) return (void)mopt_fail(VM_E_CONFORM);
    for (int i = 0; i < k; ++i)
        if (px[i] && vm_is_view(px[i]) && vm_view_refresh(px[i])) return;

    const double* bd = vm_reals(b);
    const double* ev = vm_reals(E);
    for (int i = 0; i < k; ++i) {
        value_object* X = px[i];
        value_object* O = po[i];
        if (O && O->eltype == VM_REAL && vm_check_opvar_view(O)) return;
        const int64_t s = idx[(size_t)i];
        const int p = X ? X->cols : 0;
        const double* Xd = p > 0 && !vm_is_view(X) ? vm_reals(X) : nullptr;
        const double d = hc[i] != 0 ? bd[idx[(size_t)i + 1] - 1] : 0;
        for (int64_t j = 0; j < N; ++j) {
            double t = 0;
            for (int col = 0; col < p; ++col) {
                const double v = Xd ? Xd[j * p + col] : vm_view_get(X, (int)j, col);
                if (is_missing(v)) {
                    t = MISSING_DOT;
                    break;
                }
                t += v * bd[s + col];
            }
            if (!is_missing(t)) {
                if (hc[i] != 0) t = xb_add(t, d);
                if (O) t = xb_add(t, xb_offset_term(O, j, ev[i] != 0));
                t = xb_add(t, cc[i]);
            }
            mopt_put(XB, j, i, t);
        }
    }
    vb_return_void(nargs);
}

void vb_mopt_holdxbi(int nargs)
{
    vb_enter("_mopt_holdxbi()");
    value_object* M = vb_arg(nargs, 0);
    value_object* iv = vb_arg(nargs, 1);
    value_object* h = vb_arg(nargs, 2);
    if (mopt_real(M, false) || mopt_real_scalar(iv) || mopt_real(h, false)) return;
    const int c = mopt_column(iv, M->cols);
    if (c < 0) return;
    if (vm_reshape(h, VM_REAL, 0, M->rows, 1)) return (void)mopt_fail(VM_E_NOMEM);
    double* hd = vm_reals(h);
    for (int64_t r = 0; r < M->rows; ++r) hd[r] = mopt_get(M, r, c);
    vb_return_void(nargs);
}

void vb_mopt_unholdxbi(int nargs)
{
    vb_enter("_mopt_unholdxbi()");
    value_object* M = vb_arg(nargs, 0);
    value_object* iv = vb_arg(nargs, 1);
    value_object* h = vb_arg(nargs, 2);
    if (mopt_real(M, false) || mopt_real_scalar(iv) || mopt_real(h, true)) return;
    if (vm_check_opvar_view(M)) return;
    const int c = mopt_column(iv, M->cols);
    if (c < 0) return;
    if (h->rows != M->rows || h->cols != 1) return (void)mopt_fail(VM_E_CONFORM);
    const double* hd = vm_reals(h);
    for (int64_t r = 0; r < M->rows; ++r) mopt_put(M, r, c, hd[r]);
    vb_return_void(nargs);
}

void vb_mopt_xbdelta(int nargs)
{
    vb_enter("_mopt_xbdelta()");
    value_object* M = vb_arg(nargs, 0);
    value_object* iv = vb_arg(nargs, 1);
    value_object* dv = vb_arg(nargs, 2);
    if (mopt_real(M, false) || mopt_real_scalar(iv) || mopt_real_scalar(dv)) return;
    const int c = mopt_column(iv, M->cols);
    if (c < 0) return;
    const double d = vm_reals(dv)[0];
    if (d != 0 && !is_missing(d))
        for (int64_t r = 0; r < M->rows; ++r) mopt_put(M, r, c, mopt_get(M, r, c) + d);
    vb_return_void(nargs);
}
