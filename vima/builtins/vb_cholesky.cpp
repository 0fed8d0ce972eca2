// Cholesky factorisation: the in-place kernel (real matrices by the
// program's own blocked factorisation, which keeps the library DPOTRF's
// arithmetic to the last bit; complex ones by the library's ZPOTRF), and the
// _cholesky() built-in.
#include "vima/builtins/vb_cholesky.h"

#include <cstddef>
#include <cstdint>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/lapack_frame.h"
#include "kernel/matrix/linalg.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

extern "C" {
void zpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info, size_t uplo_len);
}

namespace {

// Sets the elements above the diagonal of an n x n plane to 0.
void zero_upper(double* x, int64_t n)
{
    for (int64_t i = 0; i < n; ++i)
        for (int64_t j = i + 1; j < n; ++j) x[i * n + j] = 0.0;
}

bool any_missing(const double* x, int64_t count)
{
    for (int64_t k = 0; k < count; ++k)
        if (x[k] >= MISSING_DOT) return true;
    return false;
}

}  // namespace

void vb_cholesky_inplace(value_object* a, int* failed)
{
    *failed = 0;
    if (vb_need_value(a)) return;
    if (vm_is_view(a)) return (void)vm_set_error(VM_E_VIEW);
    if (a->eltype != VM_REAL && a->eltype != VM_COMPLEX) return (void)vm_set_error(VM_E_NONNUMERIC);
    if (a->rows != a->cols) return (void)vm_set_error(VM_E_SQUARE);
    const int n = a->cols;
    if (n == 0) return;
    const int64_t nn = (int64_t)n * n;
    if (any_missing(vm_reals(a), nn)) {
        *failed = 1;
        return;
    }
    int info = 0, jumped = 0;
    if (a->eltype == VM_REAL) {
        // The library's DPOTRF with UPLO 'U' on the row-major block (which
        // it reads as A', upper), to the last bit, arranged by rows.
        const int rc = mat_cholesky_rows(vm_reals(a), n, n, &info);
        if (rc == RC_OS_MEMORY) {
            vm_set_error(VM_E_NOMEM);
            *failed = 1;
            return;
        }
        if (rc) jumped = VM_ERR_BREAK;
    } else {
        if (vm_transpose_inplace(a)) return;
        LAPACK_CALL(jumped, 0, zpotrf_("L", &n, vm_reals(a), &n, &info, 1));
        if (!jumped && info == 0 && vm_transposeonly_inplace(a)) return;
    }
    if (jumped) {
        vm_set_error(jumped);
        *failed = 1;
        return;
    }
    if (info < 0) {
        vm_set_error(LAPACK_E_PARAM);
        *failed = 1;
        return;
    }
    if (info > 0) {
        *failed = 1;
        return;
    }
    zero_upper(vm_reals(a), n);
    if (a->eltype == VM_COMPLEX) zero_upper(vm_imags(a), n);
}

void vb_cholesky(int nargs)
{
    vb_enter("_cholesky()");
    value_object* a = vb_arg(nargs, 0);
    int failed = 0;
    vb_cholesky_inplace(a, &failed);
    if (failed) {
        // Whatever the cause: missing on and below the diagonal, 0 above.
        const int64_t n = a->rows;
        const int planes = a->eltype == VM_COMPLEX ? 2 : 1;
        for (int p = 0; p < planes; ++p) {
            double* x = vm_reals(a) + p * n * n;
            for (int64_t i = 0; i < n; ++i)
                for (int64_t j = 0; j < n; ++j) x[i * n + j] = j <= i ? MISSING_DOT : 0.0;
        }
    }
    if (g_vm.error != 0) return;
    vb_return_void(nargs);
}
