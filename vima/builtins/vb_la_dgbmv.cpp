// LA_DGBMV(): the BLAS banded matrix-vector product on Vima arrays in place.
// The routine neither polls nor jumps, so no jump buffer is armed; its own
// argument errors make it return at once with Y unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_args.h"
#include "vima/builtins/vb_lapack.h"
#include "vima/vm/rtobj.h"

extern "C" void dgbmv_(const char* trans, const int* m, const int* n, const int* kl, const int* ku,
                       const double* alpha, const double* a, const int* lda, const double* x,
                       const int* incx, const double* beta, double* y, const int* incy, size_t len);

namespace {

// An integer that must not be missing (nor 0 when nonzero is set).
bool present_int(const la_call& c, int k, bool nonzero, int* out)
{
    double x = 0;
    if (!la_real(c, k, &x)) return false;
    if (x >= MISSING_DOT || !(std::fabs(x) < 2147483648.0) || (nonzero && std::trunc(x) == 0)) {
        la_invalid(k);
        return false;
    }
    *out = (int)std::trunc(x);
    return true;
}

// A real array with elements, holding at least 1 + (count - 1)|inc| of them.
value_object* strided(const la_call& c, int k, int kinc, int count, int* inc)
{
    value_object* v = la_arg(c, k);
    if (vm_is_function(v) || vm_is_view(v) || v->eltype != VM_REAL || v->rows < 1 || v->cols < 1) {
        la_invalid(k);
        return nullptr;
    }
    if (!present_int(c, kinc, true, inc)) return nullptr;
    if ((int64_t)v->rows * v->cols < 1 + (int64_t)(count - 1) * std::abs((int64_t)*inc)) {
        la_invalid(kinc);
        return nullptr;
    }
    return v;
}

}  // namespace

void vb_la_dgbmv(int nargs)
{
    vb_enter("LA_DGBMV()");
    la_call c{nargs};
    char trans = 0;
    double mv = 0, alpha = 0, beta = 0;
    int m = 0, n = 0, kl = 0, ku = 0, lda = 0, incx = 0, incy = 0;
    if (!la_option(c, 1, "NTC", &trans, true) || !la_real(c, 2, &mv)) return;
    m = mv >= MISSING_DOT || !(std::fabs(mv) < 2147483648.0) ? -1 : (int)std::trunc(mv);
    if (!la_dim(c, 3, VB_LA_DIM_DEFAULT, &n) || !present_int(c, 4, false, &kl) ||
        !present_int(c, 5, false, &ku) || !la_real(c, 6, &alpha))
        return;
    value_object* a = la_matrix(c, 7, VM_REAL);
    if (!a || !la_settle(&n, a->rows, 3) || !la_dim(c, 8, VB_LA_DIM_DEFAULT, &lda) ||
        !la_settle(&lda, a->cols, 8))
        return;
    const bool plain = trans == 'N';
    value_object* x = strided(c, 9, 10, plain ? n : m, &incx);
    if (!x || !la_real(c, 11, &beta)) return;
    value_object* y = strided(c, 12, 13, plain ? m : n, &incy);
    if (!y) return;
    const char ot[2] = {trans, 0};
    vb_la_quiet = 1;
    dgbmv_(ot, &m, &n, &kl, &ku, &alpha, vm_reals(a), &lda, vm_reals(x), &incx, &beta, vm_reals(y), &incy, 1);
    vb_la_quiet = 0;
    vb_return_void(nargs);
}
