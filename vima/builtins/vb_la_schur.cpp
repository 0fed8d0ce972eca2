// LA_* built-ins of the Hessenberg QR algorithm, the Schur driver, the
// eigenvectors of a (quasi-)triangular matrix and the back-transformation
// after balancing, in their real and complex forms.
#include <cstddef>
#include <cstdint>

#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_args.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

extern "C" {
// WR and WI are separate real arrays here, while zhseqr_ has a single complex W. That one missing
// parameter is the source of the position shift s used by the functions below.
void dhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi,
             double* h, const int* ldh, double* wr, double* wi, double* z, const int* ldz,
             double* work, const int* lwork, int* info, size_t l1, size_t l2);
void zhseqr_(const char* job, const char* compz, const int* n, const int* ilo, const int* ihi,
             double* h, const int* ldh, double* w, double* z, const int* ldz, double* work,
             const int* lwork, int* info, size_t l1, size_t l2);
void dgebak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi,
             const double* scale, const int* m, double* v, const int* ldv, int* info, size_t l1,
             size_t l2);
void zgebak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi,
             const double* scale, const int* m, double* v, const int* ldv, int* info, size_t l1,
             size_t l2);
using select2_fn = int (*)(const double*, const double*);
using select1_fn = int (*)(const double*);
// The SELECT callback gets a real and an imaginary part as two pointers here, and one pointer to a
// complex number in zgees_. LAPACK calls it only when sorting is requested.
void dgees_(const char* jobvs, const char* sort, select2_fn select, const int* n, double* a,
            const int* lda, int* sdim, double* wr, double* wi, double* vs, const int* ldvs,
            double* work, const int* lwork, int* bwork, int* info, size_t l1, size_t l2);
void zgees_(const char* jobvs, const char* sort, select1_fn select, const int* n, double* a,
            const int* lda, int* sdim, double* w, double* vs, const int* ldvs, double* work,
            const int* lwork, double* rwork, int* bwork, int* info, size_t l1, size_t l2);
// SELECT is not const in this routine. When one eigenvalue of a complex conjugate pair is
// selected, the real routine normalises the flags of the pair, so its caller copies them back. The
// complex routines have no such pairs.
void dtrevc_(const char* side, const char* howmny, int* select, const int* n, const double* t,
             const int* ldt, double* vl, const int* ldvl, double* vr, const int* ldvr,
             const int* mm, int* m, double* work, int* info, size_t l1, size_t l2);
void dtrsen_(const char* job, const char* compq, const int* select, const int* n, double* t,
             const int* ldt, double* q, const int* ldq, double* wr, double* wi, int* m, double* s,
             double* sep, double* work, const int* lwork, int* iwork, const int* liwork, int* info,
             size_t l1, size_t l2);
void ztrsen_(const char* job, const char* compq, const int* select, const int* n, double* t,
             const int* ldt, double* q, const int* ldq, double* w, int* m, double* s, double* sep,
             double* work, const int* lwork, int* info, size_t l1, size_t l2);
// WR is not const either: the real routine may shift close eigenvalues slightly to get independent
// vectors, and that change lands in the caller's array. IFAILL and IFAILR are integer arrays,
// which the VM side has to convert.
void dhsein_(const char* side, const char* eigsrc, const char* initv, int* select, const int* n,
             const double* h, const int* ldh, double* wr, const double* wi, double* vl, const int* ldvl,
             double* vr, const int* ldvr, const int* mm, int* m, double* work, int* ifaill, int* ifailr,
             int* info, size_t l1, size_t l2, size_t l3);
void zhsein_(const char* side, const char* eigsrc, const char* initv, const int* select, const int* n,
             const double* h, const int* ldh, double* w, double* vl, const int* ldvl, double* vr,
             const int* ldvr, const int* mm, int* m, double* work, double* rwork, int* ifaill,
             int* ifailr, int* info, size_t l1, size_t l2, size_t l3);
void ztrevc_(const char* side, const char* howmny, const int* select, const int* n, double* t,
             const int* ldt, double* vl, const int* ldvl, double* vr, const int* ldvr,
             const int* mm, int* m, double* work, double* rwork, int* info, size_t l1, size_t l2);
}

namespace {

// JOB, COMPZ, N, ILO, IHI, H, LDH, WR, WI, Z, LDZ, WORK, LWORK, INFO (complex:
// W for WR and WI, every later position one less).
void hseqr_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    // The shift s applies from Z onwards: Z is argument 10 in the real form and 9 in the complex
    // one, and INFO is 14 or 13. H and the first eigenvalue array come before the gap and keep
    // their numbers.
    const int el = cplx ? VM_COMPLEX : VM_REAL, s = cplx ? -1 : 0;
    char job = 0, compz = 0;
    int n = 0, ilo = 0, ihi = 0, ldh = 0, ldz = 0, lwork = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "ES", &job) || !la_option(c, 2, "INV", &compz) || !la_dim(c, 3, VB_LA_DIM_DEFAULT, &n) ||
        !la_int(c, 4, &ilo) || !la_int(c, 5, &ihi))
        return;
    value_object* h = la_matrix(c, 6, el);
    // N is settled against H first and reported at 3 if it disagrees. LDH is then settled against
    // the column count, so H is N x LDH, with a row here standing for a Fortran column.
    if (!h || !la_settle(&n, h->rows, 3) || !la_dim(c, 7, VB_LA_DIM_DEFAULT, &ldh) || !la_settle(&ldh, h->cols, 7)) return;
    value_object* wr = la_out_array(c, 8, el, 1, n);
    // Setting wi to wr for the complex form lets one null test serve both cases. Argument 9 is Z
    // there and must not be turned into an output vector.
    value_object* wi = cplx ? wr : (wr ? la_out_array(c, 9, VM_REAL, 1, n) : nullptr);
    if (!wi) return;
    value_object* z = la_matrix(c, 10 + s, el);
    // Z is demanded even when COMPZ is N. As n was fixed by H, this call can only confirm it; a
    // mismatch is blamed on Z and not on N.
    if (!z || !la_settle(&n, z->rows, 10 + s)) return;
    if (!la_dim(c, 11 + s, VB_LA_DIM_DEFAULT, &ldz) || !la_settle(&ldz, z->cols, 11 + s)) return;
    value_object* work = la_workspace(c, 12 + s, 13 + s, el, &lwork);
    const int kinfo = 14 + s;
    if (!work || !la_out_scalar(c, kinfo)) return;
    const char oj[2] = {job, 0}, oc[2] = {compz, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zhseqr_(oj, oc, &n, &ilo, &ihi, vm_reals(h), &ldh, vm_reals(wr), vm_reals(z), &ldz,
                           vm_reals(work), &lwork, &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dhseqr_(oj, oc, &n, &ilo, &ihi, vm_reals(h), &ldh, vm_reals(wr), vm_reals(wi),
                           vm_reals(z), &ldz, vm_reals(work), &lwork, &info, 1, 1));
    // The eigenvalues, H and Z were written in place, so only info is left to hand over. A
    // positive info, LAPACK's sign that the iteration did not converge, is passed on unchanged
    // together with jumped.
    la_finish(c, kinfo, info, jumped);
}

// JOB, SIDE, N, ILO, IHI, SCALE, M, V, LDV, INFO.
void gebak_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    char job = 0, side = 0;
    int n = 0, ilo = 0, ihi = 0, m = 0, ldv = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BNPS", &job) || !la_option(c, 2, "LR", &side) || !la_dim(c, 3, VB_LA_DIM_DEFAULT, &n) ||
        !la_int(c, 4, &ilo) || !la_int(c, 5, &ihi))
        return;
    value_object* scale = la_matrix(c, 6, VM_REAL);
    if (!scale) return;
    // An omitted N comes from SCALE, so the vector can be checked before V is read. A 1 x 3 SCALE
    // gives n = 3.
    if (n == VB_LA_DIM_DEFAULT) n = scale->cols;
    if (scale->rows != 1 || scale->cols != n) return la_invalid(6);
    if (!la_dim(c, 7, VB_LA_DIM_DEFAULT, &m)) return;
    value_object* v = la_matrix(c, 8, cplx ? VM_COMPLEX : VM_REAL);
    if (!v || !la_dim(c, 9, VB_LA_DIM_DEFAULT, &ldv)) return;
    // M counts the rows of V, which hold one vector each. LDV may be larger than N: with a 1 x 3
    // SCALE, a 2 x 5 V gives m = 2 and ldv = 5, and the last two columns are padding. An LDV below
    // N is not caught here but by LAPACK's own argument check.
    if (m == VB_LA_DIM_DEFAULT) m = v->rows;
    if (ldv == VB_LA_DIM_DEFAULT) ldv = v->cols;
    if (v->rows != m || v->cols != ldv) return la_invalid(8);
    if (!la_out_scalar(c, 10)) return;
    const char oj[2] = {job, 0}, os[2] = {side, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zgebak_(oj, os, &n, &ilo, &ihi, vm_reals(scale), &m, vm_reals(v), &ldv, &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dgebak_(oj, os, &n, &ilo, &ihi, vm_reals(scale), &m, vm_reals(v), &ldv, &info, 1, 1));
    la_finish(c, 10, info, jumped);
}

// JOBVS, SORT, SELECT, N, A, LDA, SDIM, WR, WI, VS, LDVS, WORK, LWORK, BWORK,
// INFO (complex: W for WR and WI, RWORK before BWORK). SORT, SELECT and
// BWORK are ignored: the Schur form is never ordered.
void gees_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    // VS, LDVS, WORK and LWORK move down by one in the complex form. RWORK then takes the free
    // position 13, so BWORK and INFO are at 14 and 15 in both forms and INFO needs no shift.
    const int el = cplx ? VM_COMPLEX : VM_REAL, s = cplx ? -1 : 0;
    char jobvs = 0;
    // One int is enough for bwork, since the routine does not touch it when SORT is N.
    int n = 0, lda = 0, ldvs = 0, lwork = 0, sdim = 0, info = 0, jumped = 0, bwork = 0;
    if (!la_option(c, 1, "NV", &jobvs) || !la_dim(c, 4, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* a = la_matrix(c, 5, el);
    if (!a || !la_settle(&n, a->rows, 4) || !la_dim(c, 6, VB_LA_DIM_DEFAULT, &lda) || !la_settle(&lda, a->cols, 6)) return;
    if (!la_out_scalar(c, 7)) return;
    value_object* wr = la_out_array(c, 8, el, 1, n);
    value_object* wi = cplx ? wr : (wr ? la_out_array(c, 9, VM_REAL, 1, n) : nullptr);
    if (!wi) return;
    value_object* vs = nullptr;
    // Only with V does the caller have to supply an array of the right shape, n rows by LDVS
    // columns. An omitted LDVS is taken from the columns before the comparison.
    if (jobvs == 'V') {
        vs = la_matrix(c, 10 + s, el);
        if (!vs || !la_dim(c, 11 + s, VB_LA_DIM_DEFAULT, &ldvs)) return;
        if (ldvs == VB_LA_DIM_DEFAULT) ldvs = vs->cols;
        if (vs->rows != n || vs->cols != ldvs) return la_invalid(10 + s);
    } else {
        // Without vectors VS is made an n x 1 array and LDVS becomes 1, the smallest value LAPACK
        // accepts. The LDVS argument is still read, so one that la_dim refuses ends the call, but
        // its value is not used: 8 becomes 1.
        vs = la_out_array(c, 10 + s, el, n, 1);
        if (!vs || !la_dim(c, 11 + s, 1, &ldvs)) return;
        ldvs = 1;
    }
    value_object* work = la_workspace(c, 12 + s, 13 + s, el, &lwork);
    if (!work) return;
    value_object* rwork = cplx ? la_out_array(c, 13, VM_REAL, 1, n) : nullptr;
    if (cplx && !rwork) return;
    if (!la_out_scalar(c, 15)) return;
    const char oj[2] = {jobvs, 0};
    // The literal "N" stands in for the caller's SORT, and the null callback is valid only because
    // of it. Passing the caller's option through would make LAPACK call a null pointer.
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zgees_(oj, "N", nullptr, &n, vm_reals(a), &lda, &sdim, vm_reals(wr), vm_reals(vs), &ldvs,
                          vm_reals(work), &lwork, vm_reals(rwork), &bwork, &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dgees_(oj, "N", nullptr, &n, vm_reals(a), &lda, &sdim, vm_reals(wr), vm_reals(wi),
                          vm_reals(vs), &ldvs, vm_reals(work), &lwork, &bwork, &info, 1, 1));
    // Without sorting no eigenvalue is counted as selected, so SDIM is 0 and sdim need not be
    // read. For a negative info the argument is left alone.
    if (info >= 0) vm_reals(la_arg(c, 7))[0] = 0;
    la_finish(c, 15, info, jumped);
}

// SIDE, HOWMNY, SELECT, N, T, LDT, VL, LDVL, VR, LDVR, MM, M, WORK, INFO
// (complex: RWORK before INFO).
void trevc_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    char side = 0, howmny = 0;
    int n = 0, ldt = 0, ldvl = 0, ldvr = 0, mm = 0, m = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BLR", &side) || !la_option(c, 2, "ABS", &howmny)) return;
    value_object* select = la_logical(c, 3);
    if (!select || !la_dim(c, 4, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* t = la_matrix(c, 5, el);
    // T fixes n and LDT before anything is sized from them. The shape test of SELECT has to wait
    // for this line, since an omitted N would otherwise be compared as the default marker.
    if (!t || !la_settle(&n, t->rows, 4) || !la_dim(c, 6, VB_LA_DIM_DEFAULT, &ldt) || !la_settle(&ldt, t->cols, 6)) return;
    if (select->rows != 1 || select->cols != n) return la_invalid(3);
    value_object *vl = nullptr, *vr = nullptr;
    // Positions 7 to 11 are handled together: VL, LDVL, VR, LDVR and MM. They lie ahead of the
    // place where the real and complex lists part, so no shift is needed.
    if (!la_side_vectors(c, 7, el, side, &vl, &ldvl, &vr, &ldvr, &mm)) return;
    if (!la_out_scalar(c, 12)) return;
    // For n = 5 this is 15 doubles in the real form and 10 complex elements in the other, which
    // also needs 5 doubles of RWORK. That extra argument moves INFO from 14 to 15.
    value_object* work = la_out_array(c, 13, el, 1, cplx ? 2 * n : 3 * n);
    if (!work) return;
    value_object* rwork = cplx ? la_out_array(c, 14, VM_REAL, 1, n) : nullptr;
    if (cplx && !rwork) return;
    const int kinfo = cplx ? 15 : 14;
    if (!la_out_scalar(c, kinfo)) return;
    // The conversion to integers is the last step that can fail before the call. Doing it earlier
    // would oblige the argument checks above to free the integers on their way out.
    int32_t* sel = la_logical_ints(select);
    if (!sel) return;
    const char os[2] = {side, 0}, oh[2] = {howmny, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   ztrevc_(os, oh, sel, &n, vm_reals(t), &ldt, vm_reals(vl), &ldvl, vm_reals(vr), &ldvr, &mm,
                           &m, vm_reals(work), vm_reals(rwork), &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dtrevc_(os, oh, sel, &n, vm_reals(t), &ldt, vm_reals(vl), &ldvl, vm_reals(vr), &ldvr, &mm,
                           &m, vm_reals(work), &info, 1, 1));
    // This matters for dtrevc_, which may change the flags of a complex pair; the caller then sees
    // which columns were really used. It must come before the integers are freed, and it is
    // skipped after a jump.
    if (!jumped) la_logical_back(select, sel);
    lapack_free_ints();
    // M, the number of columns used for vectors, is an int in LAPACK and a real in the argument.
    // It is stored only if the arguments were accepted, and as 0 if the call was cut short.
    if (info >= 0) vm_reals(la_arg(c, 12))[0] = jumped ? 0 : m;
    la_finish(c, kinfo, info, jumped);
}

// JOB, COMPQ, SELECT, N, T, LDT, Q, LDQ, WR, WI, M, S, SEP, WORK, LWORK,
// IWORK, LIWORK, INFO (complex: W for WR and WI, no integer workspace).
void trsen_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL, s = cplx ? -1 : 0;
    char job = 0, compq = 0;
    int n = 0, ldt = 0, ldq = 0, lwork = 0, liwork = 0, m = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BENV", &job) || !la_option(c, 2, "NV", &compq)) return;
    value_object* select = la_logical(c, 3);
    if (!select || !la_dim(c, 4, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* t = la_matrix(c, 5, el);
    if (!t || !la_settle(&n, t->rows, 4) || !la_dim(c, 6, VB_LA_DIM_DEFAULT, &ldt) || !la_settle(&ldt, t->cols, 6))
        return;
    if (select->rows != 1 || select->cols != n) return la_invalid(3);
    value_object* q = nullptr;
    // Q is fetched only when it is to be updated. Otherwise argument 7 is not looked at and q
    // stays null, which the code before the call depends on.
    if (compq == 'V') {
        q = la_matrix(c, 7, el);
        if (!q || !la_dim(c, 8, VB_LA_DIM_DEFAULT, &ldq)) return;
        if (ldq == VB_LA_DIM_DEFAULT) ldq = q->cols;
        if (q->rows != n || q->cols != ldq) return la_invalid(7);
    } else {
        // LDQ is read so that la_dim can refuse it, and then replaced by 1, the least LAPACK
        // allows when Q is not used.
        if (!la_dim(c, 8, 1, &ldq)) return;
        ldq = 1;
    }
    value_object* wr = la_out_array(c, 9, el, 1, n);
    value_object* wi = cplx ? wr : (wr ? la_out_array(c, 10, VM_REAL, 1, n) : nullptr);
    if (!wi || !la_out_scalar(c, 11 + s)) return;
    value_object* sv = la_out_array(c, 12 + s, VM_REAL, 1, 1);
    value_object* sep = sv ? la_out_array(c, 13 + s, VM_REAL, 1, 1) : nullptr;
    if (!sep) return;
    value_object* work = la_workspace(c, 14 + s, 15 + s, el, &lwork);
    if (!work) return;
    // The real form has IWORK and LIWORK ahead of INFO, and ALPHAI's counterpart WI as well. Three
    // more arguments put INFO at 18 instead of 15.
    const int kinfo = cplx ? 15 : 18;
    if (!cplx) {
        // IWORK is prepared as a scalar, because only its first element is returned. The working
        // integers come from lapack_ints, sized by LIWORK.
        if (!la_out_scalar(c, 16) || !la_int(c, 17, &liwork)) return;
        // Zero and negative values all become -1, which asks LAPACK for the needed workspace sizes
        // without reordering anything.
        if (liwork <= 0) liwork = -1;
    }
    if (!la_out_scalar(c, kinfo)) return;
    int32_t* sel = la_logical_ints(select);
    if (!sel) return;
    // ztrsen_ has no integer workspace, so null is correct there and the failure test below has to
    // exclude it. In the real form a query still writes iwork[0], hence the minimum of one
    // element.
    int32_t* iwork = cplx ? nullptr : lapack_ints(liwork > 0 ? liwork : 1);
    if (!cplx && !iwork) {
        // The integers of sel are already held when the second request fails, so they must be
        // released before leaving.
        lapack_free_ints();
        return (void)vm_set_error(LAPACK_E_TEMP);
    }
    // When COMPQ is N, LAPACK does not reference Q, and the address of a local double together
    // with LDQ = 1 is enough to fill the parameter. This also avoids calling vm_reals on a null q.
    double qdummy = 0;
    double* qd = q ? vm_reals(q) : &qdummy;
    const char oj[2] = {job, 0}, oq[2] = {compq, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   ztrsen_(oj, oq, sel, &n, vm_reals(t), &ldt, qd, &ldq, vm_reals(wr), &m, vm_reals(sv),
                           vm_reals(sep), vm_reals(work), &lwork, &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dtrsen_(oj, oq, sel, &n, vm_reals(t), &ldt, qd, &ldq, vm_reals(wr), vm_reals(wi), &m,
                           vm_reals(sv), vm_reals(sep), vm_reals(work), &lwork, iwork, &liwork, &info, 1, 1));
    if (!jumped) la_logical_back(select, sel);
    // The needed or used size has to be read here, since iwork is gone after the next statement.
    // The complex form must skip this: it has no argument 16, and its iwork is null.
    if (!cplx) vm_reals(la_arg(c, 16))[0] = jumped ? 0 : iwork[0];
    lapack_free_ints();
    if (info >= 0) vm_reals(la_arg(c, 11 + s))[0] = jumped ? 0 : m;
    la_finish(c, kinfo, info, jumped);
}

// SIDE, EIGSRC, INITV, SELECT, N, H, LDH, WR, WI, VL, LDVL, VR, LDVR, MM, M,
// WORK, IFAILL, IFAILR, INFO (complex: W for WR and WI, RWORK after WORK).
void hsein_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL, s = cplx ? -1 : 0;
    char side = 0, eigsrc = 0, initv = 0;
    int n = 0, ldh = 0, ldvl = 0, ldvr = 0, mm = 0, m = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BLR", &side) || !la_option(c, 2, "NQ", &eigsrc) || !la_option(c, 3, "NU", &initv))
        return;
    value_object* select = la_logical(c, 4);
    if (!select || !la_dim(c, 5, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* h = la_matrix(c, 6, el);
    if (!h || !la_settle(&n, h->rows, 5) || !la_dim(c, 7, VB_LA_DIM_DEFAULT, &ldh) || !la_settle(&ldh, h->cols, 7))
        return;
    if (select->rows != 1 || select->cols != n) return la_invalid(4);
    // The eigenvalues are inputs for inverse iteration, so they are fetched as existing 1 x n
    // arrays and not created as in the QR functions. The test on wr in the next line lets a failed
    // fetch fall through to the null check on wi.
    value_object* wr = la_matrix(c, 8, el);
    if (wr && (wr->rows != 1 || wr->cols != n)) return la_invalid(8);
    value_object* wi = cplx ? wr : (wr ? la_matrix(c, 9, VM_REAL) : nullptr);
    if (!wi) return;
    // In the complex form wi is wr, which has just passed the same test, so position 9 can be
    // reported for the real form only.
    if (wi->rows != 1 || wi->cols != n) return la_invalid(9);
    value_object *vl = nullptr, *vr = nullptr;
    if (!la_side_vectors(c, 10 + s, el, side, &vl, &ldvl, &vr, &ldvr, &mm)) return;
    if (!la_out_scalar(c, 15 + s)) return;
    // The real form needs n extra pairs of doubles on top of the square: n = 4 gives 24 doubles,
    // against 16 complex elements plus 4 doubles of RWORK. WORK is shifted to 15 in the complex
    // form and RWORK takes 16, so the numbers from 17 on are the same in both.
    value_object* work = la_out_array(c, 16 + s, el, 1, cplx ? n * n : n * (n + 2));
    value_object* rwork = cplx && work ? la_out_array(c, 16, VM_REAL, 1, n) : nullptr;
    if (!work || (cplx && !rwork)) return;
    // The failure lists have one entry per available vector column, so they are sized by mm, which
    // la_side_vectors has set, and not by n.
    value_object* fl = la_out_array(c, 17, VM_REAL, 1, mm);
    value_object* fr = fl ? la_out_array(c, 18, VM_REAL, 1, mm) : nullptr;
    if (!fr || !la_out_scalar(c, 19)) return;
    int32_t* sel = la_logical_ints(select);
    if (!sel) return;
    // A count of 0 still asks for one integer so that LAPACK gets a real address. If either
    // request fails, ir ends up null, and the single test below covers both before everything, sel
    // included, is released.
    int32_t* il = lapack_ints(mm > 0 ? mm : 1);
    int32_t* ir = il ? lapack_ints(mm > 0 ? mm : 1) : nullptr;
    if (!ir) {
        lapack_free_ints();
        return (void)vm_set_error(LAPACK_E_TEMP);
    }
    const char os[2] = {side, 0}, oe[2] = {eigsrc, 0}, oi[2] = {initv, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zhsein_(os, oe, oi, sel, &n, vm_reals(h), &ldh, vm_reals(wr), vm_reals(vl), &ldvl,
                           vm_reals(vr), &ldvr, &mm, &m, vm_reals(work), vm_reals(rwork), il, ir, &info, 1, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dhsein_(os, oe, oi, sel, &n, vm_reals(h), &ldh, vm_reals(wr), vm_reals(wi), vm_reals(vl),
                           &ldvl, vm_reals(vr), &ldvr, &mm, &m, vm_reals(work), il, ir, &info, 1, 1, 1));
    if (!jumped) {
        la_logical_back(select, sel);
        // LAPACK reports failures as integers while the arguments hold reals, so the values are
        // converted one by one. This has to happen before lapack_free_ints, which ends the life of
        // il and ir as well as sel.
        for (int k = 0; k < mm; ++k) {
            vm_reals(fl)[k] = il[k];
            vm_reals(fr)[k] = ir[k];
        }
    }
    lapack_free_ints();
    vm_reals(la_arg(c, 15 + s))[0] = jumped ? 0 : m;
    la_finish(c, 19, info, jumped);
}

}  // namespace

// The boolean chooses the element type, the argument positions and the LAPACK routine together, so
// it has to agree with the D or Z in the name next to it. All the checking is done in the shared
// functions; nothing is tested here.
void vb_la_dhsein(int nargs) { hsein_call(nargs, "LA_DHSEIN()", false); }
void vb_la_zhsein(int nargs) { hsein_call(nargs, "LA_ZHSEIN()", true); }
void vb_la_dtrsen(int nargs) { trsen_call(nargs, "LA_DTRSEN()", false); }
void vb_la_ztrsen(int nargs) { trsen_call(nargs, "LA_ZTRSEN()", true); }
void vb_la_dhseqr(int nargs) { hseqr_call(nargs, "LA_DHSEQR()", false); }
void vb_la_zhseqr(int nargs) { hseqr_call(nargs, "LA_ZHSEQR()", true); }
void vb_la_dgebak(int nargs) { gebak_call(nargs, "LA_DGEBAK()", false); }
void vb_la_zgebak(int nargs) { gebak_call(nargs, "LA_ZGEBAK()", true); }
void vb_la_dgees(int nargs) { gees_call(nargs, "LA_DGEES()", false); }
void vb_la_zgees(int nargs) { gees_call(nargs, "LA_ZGEES()", true); }
void vb_la_dtrevc(int nargs) { trevc_call(nargs, "LA_DTREVC()", false); }
void vb_la_ztrevc(int nargs) { trevc_call(nargs, "LA_ZTREVC()", true); }
