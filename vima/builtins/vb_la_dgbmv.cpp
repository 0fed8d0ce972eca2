// LA_DGBMV(): the BLAS banded matrix-vector product on Vima arrays in place,
// and SPMATbandedmultfull(), a banded matrix times a full one through it.
// The routine neither polls nor jumps, so no jump buffer is armed; its own
// argument errors make it return at once with Y unchanged.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_inplace.h"
#include "vima/builtins/vb_la_args.h"
#include "vima/vm/rterror.h"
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
    lapack_quiet = 1;
    dgbmv_(ot, &m, &n, &kl, &ku, &alpha, vm_reals(a), &lda, vm_reals(x), &incx, &beta, vm_reals(y), &incy, 1);
    lapack_quiet = 0;
    vb_return_void(nargs);
}

namespace {

// A bandwidth of SPMATbandedmultfull(): a real 1 x 1 value; missing reads as
// -1, any other value is truncated. 0, or the code in the error slot.
int band_width(value_object* v, int* out)
{
    if (vb_need_value(v)) return g_vm.error;
    if (v->rows != 1 || v->cols != 1) return vm_set_error(VM_E_SCALAR);
    if (v->eltype != VM_REAL) return vm_set_error(3253);
    const double x = vb_real_first(v);
    *out = x >= MISSING_DOT ? -1 : (int)std::max(-1.0, std::min(2147483647.0, std::trunc(x)));
    return 0;
}

}  // namespace

// SPMATbandedmultfull(A, kl, ku, B): the n x n banded matrix held in band
// form in A times the full matrix B, column by column through DGBMV. The
// library wants the band column-major, so the products run on a transposed
// copy of A's band (n (kl + ku + 1) elements, small beside B and C): A is
// never changed, and when the copy cannot be made nothing is computed.
void vb_spmat_banded_multfull(int nargs)
{
    vb_enter("SPMATbandedmultfull()");
    value_object* a = vb_arg(nargs, 0);
    value_object* b = vb_arg(nargs, 3);
    int kl = 0, ku = 0;
    if (vb_need_array(a)) return;
    if (a->eltype != VM_REAL) return (void)vm_set_error(3253);
    if (band_width(vb_arg(nargs, 1), &kl) || band_width(vb_arg(nargs, 2), &ku)) return;
    if (vb_need_array(b)) return;
    if (b->eltype != VM_REAL) return (void)vm_set_error(3253);
    const int n = a->cols;
    if (kl < 0 || ku < 0 || b->rows != n || a->rows != kl + ku + 1 || kl >= n || ku >= n)
        return (void)vm_set_error(VM_E_ARGS);
    const int ld = kl + ku + 1, m = b->cols;
    double* band = (double*)std::malloc(sizeof(double) * (size_t)ld * (size_t)n);
    if (!band) return (void)vm_set_error(3900);
    const double* src = vm_reals(a);
    for (int r = 0; r < ld; ++r)
        for (int j = 0; j < n; ++j) band[(size_t)j * ld + r] = src[(size_t)r * n + j];
    value_object* c = vm_new_matrix(VM_REAL, n, m);
    if (!c) {
        std::free(band);
        return;
    }
    vb_fill_zero(c);
    const double one = 1.0, zero = 0.0;
    const int inc = m;
    lapack_quiet = 1;
    for (int col = 0; col < m; ++col)
        dgbmv_("n", &n, &n, &kl, &ku, &one, band, &ld, vm_reals(b) + col, &inc, &zero, vm_reals(c) + col,
               &inc, 1);
    lapack_quiet = 0;
    std::free(band);
    vb_return(nargs, c);
}
