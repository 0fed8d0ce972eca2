// LA_* built-ins of the standard eigenproblem: Hessenberg reduction and its
// factor, balancing and the complete eigen driver, in their real and complex
// forms, each one call of its library routine in the LA_* frame. Matrices
// are handed over in place in the library's layout (see _flopin()).
#include <cstddef>

#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_args.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/vm/rtobj.h"
#include "vima/builtins/vb_hooks.h"

extern "C" {
void dgehrd_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda, double* tau,
             double* work, const int* lwork, int* info);
void zgehrd_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda, double* tau,
             double* work, const int* lwork, int* info);
void dorghr_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda,
             const double* tau, double* work, const int* lwork, int* info);
void zunghr_(const int* n, const int* ilo, const int* ihi, double* a, const int* lda,
             const double* tau, double* work, const int* lwork, int* info);
void dgebal_(const char* job, const int* n, double* a, const int* lda, int* ilo, int* ihi,
             double* scale, int* info, size_t job_len);
void zgebal_(const char* job, const int* n, double* a, const int* lda, int* ilo, int* ihi,
             double* scale, int* info, size_t job_len);
void dgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* wr, double* wi, double* vl, const int* ldvl, double* vr, const int* ldvr,
            double* work, const int* lwork, int* info, size_t l1, size_t l2);
void zgeev_(const char* jobvl, const char* jobvr, const int* n, double* a, const int* lda,
            double* w, double* vl, const int* ldvl, double* vr, const int* ldvr, double* work,
            const int* lwork, double* rwork, int* info, size_t l1, size_t l2);
}

namespace {

// N, ILO, IHI, A, LDA, TAU, WORK, LWORK, INFO: GEHRD (tau made) or
// ORGHR/UNGHR (tau given).
void hessenberg_call(int nargs, const char* tbname, bool cplx, bool generate)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    int n = 0, ilo = 0, ihi = 0, lda = 0, lwork = 0, info = 0, jumped = 0;
    if (!la_dim(c, 1, VB_LA_DIM_DEFAULT, &n) || !la_int(c, 2, &ilo) || !la_int(c, 3, &ihi)) return;
    value_object* a = la_matrix(c, 4, el);
    if (!a || !la_settle(&n, a->rows, 1) || !la_dim(c, 5, VB_LA_DIM_DEFAULT, &lda) || !la_settle(&lda, a->cols, 5))
        return;
    value_object* tau = nullptr;
    if (generate) {
        tau = la_matrix(c, 6, el);
        if (tau && (tau->rows != 1 || tau->cols != n - 1)) tau = nullptr, la_invalid(6);
    } else {
        tau = la_out_array(c, 6, el, 1, n - 1);
    }
    if (!tau) return;
    value_object* work = la_workspace(c, 7, 8, el, &lwork);
    if (!work || !la_out_scalar(c, 9)) return;
    double *ad = vm_reals(a), *td = vm_reals(tau), *wd = vm_reals(work);
    if (!generate && !cplx)
        LAPACK_CALL(jumped, 1, dgehrd_(&n, &ilo, &ihi, ad, &lda, td, wd, &lwork, &info));
    else if (!generate)
        LAPACK_CALL(jumped, 1, zgehrd_(&n, &ilo, &ihi, ad, &lda, td, wd, &lwork, &info));
    else if (!cplx)
        LAPACK_CALL(jumped, 1, dorghr_(&n, &ilo, &ihi, ad, &lda, td, wd, &lwork, &info));
    else
        LAPACK_CALL(jumped, 1, zunghr_(&n, &ilo, &ihi, ad, &lda, td, wd, &lwork, &info));
    la_finish(c, 9, info, jumped);
}

// JOB, N, A, LDA, ILO, IHI, SCALE, INFO.
void balance_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    char job = 0;
    int n = 0, lda = 0, ilo = 0, ihi = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BNPS", &job) || !la_dim(c, 2, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* a = la_matrix(c, 3, cplx ? VM_COMPLEX : VM_REAL);
    if (!a || !la_settle(&n, a->rows, 2) || !la_dim(c, 4, VB_LA_DIM_DEFAULT, &lda) || !la_settle(&lda, a->cols, 4))
        return;
    value_object* vilo = la_result_scalar(c, 5);
    value_object* vihi = vilo ? la_result_scalar(c, 6) : nullptr;
    value_object* scale = vihi ? la_out_array(c, 7, VM_REAL, 1, n) : nullptr;
    if (!scale || !la_out_scalar(c, 8)) return;
    const char opt[2] = {job, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1, zgebal_(opt, &n, vm_reals(a), &lda, &ilo, &ihi, vm_reals(scale), &info, 1));
    else
        LAPACK_CALL(jumped, 1, dgebal_(opt, &n, vm_reals(a), &lda, &ilo, &ihi, vm_reals(scale), &info, 1));
    if (info >= 0) {
        vm_reals(vilo)[0] = jumped ? 0 : ilo;
        vm_reals(vihi)[0] = jumped ? 0 : ihi;
    }
    la_finish(c, 8, info, jumped);
}

// JOBVL, JOBVR, N, A, LDA, WR, WI, VL, LDVL, VR, LDVR, WORK, LWORK, INFO
// (complex: W in place of WR and WI, RWORK before INFO).
void geev_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    char jl = 0, jr = 0;
    int n = 0, lda = 0, ldvl = 0, ldvr = 0, lwork = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "NV", &jl) || !la_option(c, 2, "NV", &jr) || !la_dim(c, 3, VB_LA_DIM_DEFAULT, &n))
        return;
    value_object* a = la_matrix(c, 4, el);
    if (!a || !la_settle(&n, a->rows, 3) || !la_dim(c, 5, VB_LA_DIM_DEFAULT, &lda) || !la_settle(&lda, a->cols, 5))
        return;
    const int s = cplx ? -1 : 0;   // positions after WR/WI shift by one in the complex form
    value_object* wr = la_out_array(c, 6, el, 1, n);
    value_object* wi = cplx ? wr : (wr ? la_out_array(c, 7, VM_REAL, 1, n) : nullptr);
    if (!wi || !la_int(c, 9 + s, &ldvl)) return;
    value_object* vl = la_out_array(c, 8 + s, el, n, ldvl);
    if (!vl || !la_int(c, 11 + s, &ldvr)) return;
    value_object* vr = la_out_array(c, 10 + s, el, n, ldvr);
    if (!vr) return;
    value_object* work = la_workspace(c, 12 + s, 13 + s, el, &lwork);
    if (!work) return;
    value_object* rwork = cplx ? la_out_array(c, 13, VM_REAL, 1, 2 * n) : nullptr;
    if (cplx && !rwork) return;
    const int kinfo = 14;
    if (!la_out_scalar(c, kinfo)) return;
    const char ol[2] = {jl, 0}, orr[2] = {jr, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zgeev_(ol, orr, &n, vm_reals(a), &lda, vm_reals(wr), vm_reals(vl), &ldvl,
                          vm_reals(vr), &ldvr, vm_reals(work), &lwork, vm_reals(rwork), &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dgeev_(ol, orr, &n, vm_reals(a), &lda, vm_reals(wr), vm_reals(wi), vm_reals(vl),
                          &ldvl, vm_reals(vr), &ldvr, vm_reals(work), &lwork, &info, 1, 1));
    la_finish(c, kinfo, info, jumped);
}

}  // namespace

// LA_DGEHRD() runs timer 1 around its work: started before the first
// argument check (one already running keeps its earlier start) and stopped
// on a normal return or after Break. An argument error or a negative INFO
// leaves it running, so the next normal return adds all the time since the
// first attempt.
void vb_la_dgehrd(int nargs)
{
    if (g_vb_hooks.la_timer) g_vb_hooks.la_timer(1, 1);
    hessenberg_call(nargs, "LA_DGEHRD()", false, false);
    if (g_vb_hooks.la_timer && (g_vm.error == 0 || g_vm.error == VM_ERR_BREAK)) g_vb_hooks.la_timer(1, 0);
}
void vb_la_zgehrd(int nargs) { hessenberg_call(nargs, "LA_ZGEHRD()", true, false); }
void vb_la_dorghr(int nargs) { hessenberg_call(nargs, "LA_DORGHR()", false, true); }
void vb_la_zunghr(int nargs) { hessenberg_call(nargs, "LA_ZUNGHR()", true, true); }
void vb_la_dgebal(int nargs) { balance_call(nargs, "LA_DGEBAL()", false); }
void vb_la_zgebal(int nargs) { balance_call(nargs, "LA_ZGEBAL()", true); }
void vb_la_dgeev(int nargs) { geev_call(nargs, "LA_DGEEV()", false); }
void vb_la_zgeev(int nargs) { geev_call(nargs, "LA_ZGEEV()", true); }
