// LA_DSYEVX() and LA_ZHEEVX(): selected eigenvalues and eigenvectors of a
// real symmetric or complex Hermitian matrix by the library's expert drivers.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

extern "C" {
void dsyevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, double* work,
             const int* lwork, int* iwork, int* ifail, int* info, size_t l1, size_t l2, size_t l3);
void zheevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, double* work,
             const int* lwork, double* rwork, int* iwork, int* ifail, int* info, size_t l1,
             size_t l2, size_t l3);
}

namespace {

enum { IWORK_PER_N = 5, RWORK_PER_N = 7 };

void syevx_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    char jobz = 0, range = 0, uplo = 0;
    int n = 0, lda = 0, il = 0, iu = 0, ldz = 0, lwork = 0;
    // The selection the range does not use reaches the routine as 0.
    double vl = 0.0, vu = 0.0, abstol = 0.0;
    if (!la_option(c, 1, "NV", &jobz) || !la_option(c, 2, "AIV", &range) || !la_option(c, 3, "LU", &uplo))
        return;
    if (!la_dim(c, 4, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* a = la_matrix(c, 5, el);
    if (!a) return;
    if (n == VB_LA_DIM_DEFAULT) n = a->rows;
    if (n != a->rows) return la_invalid(4);
    if (!la_dim(c, 6, VB_LA_DIM_DEFAULT, &lda)) return;
    if (lda == VB_LA_DIM_DEFAULT) lda = a->cols;
    if (lda != a->cols) return la_invalid(6);
    if (range == 'V' && (!la_real(c, 7, &vl) || !la_real(c, 8, &vu))) return;
    if (range == 'I' && (!la_int(c, 9, &il) || !la_int(c, 10, &iu))) return;
    if (!la_real(c, 11, &abstol)) return;
    const int64_t mcol = range == 'I' ? (int64_t)iu - il + 1 : n;
    if (!la_out_scalar(c, 12)) return;
    value_object* w = la_out_array(c, 13, VM_REAL, 1, n);
    // LDZ is read before Z: missing means N, anything else is truncated as it is.
    double ldz_value = 0.0;
    if (!w || !la_real(c, 15, &ldz_value)) return;
    if (ldz_value >= MISSING_DOT) ldz_value = n;
    if (!(ldz_value > -2147483649.0 && ldz_value < 2147483648.0)) return la_invalid(15);
    ldz = (int)std::trunc(ldz_value);
    if (mcol < 0 || mcol > LAPACK_INT_MAX) return la_invalid(14);
    value_object* z = la_out_array(c, 14, el, (int)mcol, ldz);
    if (!z) return;
    value_object* work = la_workspace(c, 16, 17, el, &lwork);
    if (!work) return;
    const int kifail = cplx ? 20 : 19, kinfo = cplx ? 21 : 20;
    value_object* ifail = la_out_array(c, kifail, VM_REAL, 1, n);
    if (!ifail) return;
    value_object* rwork = cplx ? la_out_array(c, 18, VM_REAL, 1, RWORK_PER_N * n) : nullptr;
    if (cplx && !rwork) return;
    if (!la_out_scalar(c, kinfo)) return;
    int m = (int)mcol, info = 0, jumped = 0;
    int32_t* ifail_ints = lapack_ints(n);
    int32_t* iwork = ifail_ints ? lapack_ints((int64_t)IWORK_PER_N * n) : nullptr;
    if (!iwork) {
        lapack_free_ints();
        return (void)vm_set_error(LAPACK_E_TEMP);
    }
    const char oj[2] = {jobz, 0}, orng[2] = {range, 0}, ou[2] = {uplo, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zheevx_(oj, orng, ou, &n, vm_reals(a), &lda, &vl, &vu, &il, &iu, &abstol, &m,
                           vm_reals(w), vm_reals(z), &ldz, vm_reals(work), &lwork, vm_reals(rwork),
                           iwork, ifail_ints, &info, 1, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dsyevx_(oj, orng, ou, &n, vm_reals(a), &lda, &vl, &vu, &il, &iu, &abstol, &m,
                           vm_reals(w), vm_reals(z), &ldz, vm_reals(work), &lwork, iwork, ifail_ints,
                           &info, 1, 1, 1));
    if (!jumped)
        for (int k = 0; k < n; ++k) vm_reals(ifail)[k] = ifail_ints[k] != 0 ? 1.0 : 0.0;
    lapack_free_ints();
    vm_reals(la_arg(c, 12))[0] = jumped ? (double)mcol : m;
    la_finish(c, kinfo, info, jumped);
}

}  // namespace

void vb_la_dsyevx(int nargs) { syevx_call(nargs, "LA_DSYEVX", false); }
void vb_la_zheevx(int nargs) { syevx_call(nargs, "LA_ZHEEVX", true); }
