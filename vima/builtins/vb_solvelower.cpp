// _solvelower_u(A, B, X [, rank [, tol [, d]]]): X = inverse(L) B for the
// lower triangle L of A, real or complex, with the tolerant inverse of
// _invlower_u() (pivots not above tol rejected, their rows zero; d replacing
// the diagonal when it is not missing). Nothing above A's diagonal is read.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_dense.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/value.h"

namespace {

enum { SL_E_NONREAL = 3253 };

int sl_fail(int code) { return vm_set_error(code), 1; }

// An optional 1 x 1 argument: 3204 unless 1 x 1, 3103 for a view (it is read
// or written directly), then the element-type test of the caller.
int sl_scalar(const value_object* v)
{
    if (v->rows != 1 || v->cols != 1) return sl_fail(VM_E_SCALAR);
    if (vm_is_view(v)) return sl_fail(VM_E_VIEW);
    return 0;
}

}  // namespace

void vb_solvelower_u(int nargs)
{
    vb_enter("_solvelower_u()");
    value_object* A = vb_arg(nargs, 0);
    value_object* B = vb_arg(nargs, 1);
    value_object* X = vb_arg(nargs, 2);
    value_object* rank = nargs > 3 ? vb_arg(nargs, 3) : nullptr;
    value_object* tolv = nargs > 4 ? vb_arg(nargs, 4) : nullptr;
    value_object* dv = nargs > 5 ? vb_arg(nargs, 5) : nullptr;
    if (vb_need_value(A)) return;
    if (A->rows != A->cols) return (void)sl_fail(VM_E_SQUARE);
    if (vb_need_value(B) || vb_need_value(X)) return;
    if (A->eltype != B->eltype || A->eltype != X->eltype) return (void)sl_fail(VM_E_CONFORM);
    if (A->eltype != VM_REAL && A->eltype != VM_COMPLEX) return (void)sl_fail(VM_E_NONNUMERIC);
    // A, B and X are addressed directly, so views are refused.
    if (vm_is_view(A) || vm_is_view(B) || vm_is_view(X)) return (void)sl_fail(VM_E_VIEW);
    if (rank && (sl_scalar(rank) || (rank->eltype != VM_REAL && sl_fail(SL_E_NONREAL)))) return;
    if (tolv && (sl_scalar(tolv) || (tolv->eltype != VM_REAL && sl_fail(SL_E_NONREAL)))) return;
    const bool cplx = A->eltype == VM_COMPLEX;
    if (dv) {
        if (sl_scalar(dv)) return;
        if (!cplx && dv->eltype != VM_REAL) return (void)sl_fail(SL_E_NONREAL);
        if (cplx && dv->eltype != VM_COMPLEX) return (void)sl_fail(VM_E_TYPE);
    }
    if (B->rows != A->rows) return (void)sl_fail(VM_E_CONFORM);
    const double tol = tolv ? vm_reals(tolv)[0] : 0;
    const double dr = dv ? vm_reals(dv)[0] : MISSING_DOT;
    const double di = dv && cplx ? vm_imags(dv)[0] : MISSING_DOT;

    const int64_t n = A->rows, q = B->cols, nn = n * n, nq = n * q;
    // The inverse of the lower triangle, from a copy of A's lower triangle.
    std::vector<double> lr((size_t)nn, 0.0), li(cplx ? (size_t)nn : 0, 0.0);
    const double* ar = vm_reals(A);
    const double* ai = cplx ? vm_imags(A) : nullptr;
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = 0; j <= i; ++j) {
            lr[(size_t)(i * n + j)] = ar[i * n + j];
            if (cplx) li[(size_t)(i * n + j)] = ai[i * n + j];
        }
    const int count = cplx ? vb_invlower_complex(lr.data(), li.data(), n, tol, dr, di)
                           : vb_invlower_abs(n, lr.data(), tol, dr);
    // The product into work first, so that X may be B itself.
    std::vector<double> xr((size_t)nq, 0.0), xi(cplx ? (size_t)nq : 0, 0.0);
    const double* br = vm_reals(B);
    const double* bi = cplx ? vm_imags(B) : nullptr;
    for (int64_t a = 0; a < n; ++a)
        for (int64_t c = 0; c < q; ++c) {
            double sr = 0, si = 0;
            for (int64_t k = 0; k <= a; ++k) {
                const double pr = lr[(size_t)(a * n + k)], qr = br[k * q + c];
                if (!cplx) {
                    sr += pr * qr;
                } else {
                    const double pi = li[(size_t)(a * n + k)], qi = bi[k * q + c];
                    sr += pr * qr - pi * qi;
                    si += pr * qi + pi * qr;
                }
            }
            xr[(size_t)(a * q + c)] = sr;
            if (cplx) xi[(size_t)(a * q + c)] = si;
        }
    if (vm_reshape(X, A->eltype, 0, (int)n, (int)q)) {
        if (!g_vm.error) sl_fail(VM_E_NOMEM);
        return;
    }
    if (nq > 0) {
        memcpy(vm_reals(X), xr.data(), (size_t)nq * sizeof(double));
        if (cplx) memcpy(vm_imags(X), xi.data(), (size_t)nq * sizeof(double));
    }
    if (rank) vm_reals(rank)[0] = count;
    vb_return_void(nargs);
}
