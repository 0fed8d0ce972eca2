// LA_* built-ins of the generalized eigenproblem A x = lambda B x: balancing
// of the pencil and its back-transformation, reduction to generalized
// Hessenberg form, the QZ iteration and the generalized eigenvectors, in
// their real and complex forms.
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
// These routines follow the Fortran calling convention: scalars go by address, and each character
// argument adds a hidden length, passed by value after INFO. Complex arrays are declared as double
// pointers, with real and imaginary part side by side. A wrong argument order here would still
// compile and link, because the linker does not check extern "C" signatures.
void dggbal_(const char* job, const int* n, double* a, const int* lda, double* b, const int* ldb,
             int* ilo, int* ihi, double* lscale, double* rscale, double* work, int* info, size_t l1);
void zggbal_(const char* job, const int* n, double* a, const int* lda, double* b, const int* ldb,
             int* ilo, int* ihi, double* lscale, double* rscale, double* work, int* info, size_t l1);
void dggbak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi,
             const double* lscale, const double* rscale, const int* m, double* v, const int* ldv,
             int* info, size_t l1, size_t l2);
void zggbak_(const char* job, const char* side, const int* n, const int* ilo, const int* ihi,
             const double* lscale, const double* rscale, const int* m, double* v, const int* ldv,
             int* info, size_t l1, size_t l2);
void dgghrd_(const char* compq, const char* compz, const int* n, const int* ilo, const int* ihi,
             double* a, const int* lda, double* b, const int* ldb, double* q, const int* ldq,
             double* z, const int* ldz, int* info, size_t l1, size_t l2);
void zgghrd_(const char* compq, const char* compz, const int* n, const int* ilo, const int* ihi,
             double* a, const int* lda, double* b, const int* ldb, double* q, const int* ldq,
             double* z, const int* ldz, int* info, size_t l1, size_t l2);
void dhgeqz_(const char* job, const char* compq, const char* compz, const int* n, const int* ilo,
             const int* ihi, double* h, const int* ldh, double* t, const int* ldt, double* alphar,
             double* alphai, double* beta, double* q, const int* ldq, double* z, const int* ldz,
             double* work, const int* lwork, int* info, size_t l1, size_t l2, size_t l3);
void zhgeqz_(const char* job, const char* compq, const char* compz, const int* n, const int* ilo,
             const int* ihi, double* h, const int* ldh, double* t, const int* ldt, double* alpha,
             double* beta, double* q, const int* ldq, double* z, const int* ldz, double* work,
             const int* lwork, double* rwork, int* info, size_t l1, size_t l2, size_t l3);
void dtgevc_(const char* side, const char* howmny, const int* select, const int* n, const double* s,
             const int* lds, const double* p, const int* ldp, double* vl, const int* ldvl, double* vr,
             const int* ldvr, const int* mm, int* m, double* work, int* info, size_t l1, size_t l2);
// The complex routine has an extra RWORK before INFO, so its parameter list is not that of dtgevc_
// with a different element type. The callers therefore spell out both calls instead of choosing a
// function pointer.
void ztgevc_(const char* side, const char* howmny, const int* select, const int* n, const double* s,
             const int* lds, const double* p, const int* ldp, double* vl, const int* ldvl, double* vr,
             const int* ldvr, const int* mm, int* m, double* work, double* rwork, int* info, size_t l1,
             size_t l2);
void dtgsen_(const int* ijob, const int* wantq, const int* wantz, const int* select, const int* n,
             double* a, const int* lda, double* b, const int* ldb, double* alphar, double* alphai,
             double* beta, double* q, const int* ldq, double* z, const int* ldz, int* m, double* pl,
             double* pr, double* dif, double* work, const int* lwork, int* iwork, const int* liwork,
             int* info);
void ztgsen_(const int* ijob, const int* wantq, const int* wantz, const int* select, const int* n,
             double* a, const int* lda, double* b, const int* ldb, double* alpha, double* beta,
             double* q, const int* ldq, double* z, const int* ldz, int* m, double* pl, double* pr,
             double* dif, double* work, const int* lwork, int* iwork, const int* liwork, int* info);
}

namespace {

// A square matrix argument k with its order and leading dimension at
// position kld: the defaults taken, order = rows (else report korder),
// leading dimension = cols (else report kbad, kld when 0).
value_object* governed(const la_call& c, int k, int el, int* n, int korder, int kld, int* ld, int kbad = 0)
{
    // A null result means the argument was refused, and callers must return at once without
    // calling LAPACK. They chain the next argument on the previous pointer so that a later check
    // does not run after an earlier one has failed.
    value_object* m = la_matrix(c, k, el);
    if (!m) return nullptr;
    // The order n is shared between calls: the first matrix replaces the default and later ones
    // must agree with it. With N omitted, a 4 x 4 A sets n to 4, and a B with 3 rows then fails
    // the next test and is reported under the korder given for B.
    if (*n == VB_LA_DIM_DEFAULT) *n = m->rows;
    if (*n != m->rows) return la_invalid(korder), nullptr;
    if (!la_dim(c, kld, VB_LA_DIM_DEFAULT, ld)) return nullptr;
    if (*ld == VB_LA_DIM_DEFAULT) *ld = m->cols;
    // The column count is what LAPACK receives as leading dimension, the distance between Fortran
    // columns. A row of the array here therefore plays the part of a Fortran column. A count
    // larger than the order is accepted: 4 rows and 6 columns give order 4 and leading dimension
    // 6.
    if (*ld != m->cols) return la_invalid(kbad ? kbad : kld), nullptr;
    return m;
}

// JOB, N, A, LDA, B, LDB, ILO, IHI, LSCALE, RSCALE, WORK, INFO.
void ggbal_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    char job = 0;
    int n = 0, lda = 0, ldb = 0, ilo = 0, ihi = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BNPS", &job) || !la_dim(c, 2, VB_LA_DIM_DEFAULT, &n)) return;
    // A disagreement between N and A is reported at position 2, since N may be the wrong one. By
    // the time B is examined N has been confirmed by A, so a mismatch there is blamed on B itself,
    // at position 5.
    value_object* a = governed(c, 3, el, &n, 2, 4, &lda);
    value_object* b = a ? governed(c, 5, el, &n, 5, 6, &ldb) : nullptr;
    if (!b || !la_out_scalar(c, 7) || !la_out_scalar(c, 8)) return;
    // The output vectors can be sized only now, because n may still have been the default marker
    // until A was read. They are 1 x n and real in the complex form too, since balancing uses real
    // scale factors and permutation indices.
    value_object* ls = la_out_array(c, 9, VM_REAL, 1, n);
    value_object* rs = ls ? la_out_array(c, 10, VM_REAL, 1, n) : nullptr;
    // The scaling step of the routine needs six doubles per row, so n = 4 asks for a 1 x 24 array.
    // The workspace is real for zggbal_ as well.
    value_object* work = rs ? la_out_array(c, 11, VM_REAL, 1, 6 * n) : nullptr;
    if (!work || !la_out_scalar(c, 12)) return;
    // LAPACK looks at one character only, as the hidden length 1 at the end of the call says.
    const char oj[2] = {job, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zggbal_(oj, &n, vm_reals(a), &lda, vm_reals(b), &ldb, &ilo, &ihi, vm_reals(ls),
                           vm_reals(rs), vm_reals(work), &info, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dggbal_(oj, &n, vm_reals(a), &lda, vm_reals(b), &ldb, &ilo, &ihi, vm_reals(ls),
                           vm_reals(rs), vm_reals(work), &info, 1));
    // A negative info means LAPACK rejected an argument and ilo and ihi hold no result, so the
    // output arguments are left as they are. When jumped is set the call did not deliver its
    // results, and 0 is stored in place of the locals.
    if (info >= 0) {
        vm_reals(la_arg(c, 7))[0] = jumped ? 0 : ilo;
        vm_reals(la_arg(c, 8))[0] = jumped ? 0 : ihi;
    }
    la_finish(c, 12, info, jumped);
}

// JOB, SIDE, N, ILO, IHI, LSCALE, RSCALE, M, V, LDV, INFO.
void ggbak_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    char job = 0, side = 0;
    int n = 0, ilo = 0, ihi = 0, m = 0, ldv = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BNPS", &job) || !la_option(c, 2, "LR", &side) || !la_dim(c, 3, VB_LA_DIM_DEFAULT, &n) ||
        !la_int(c, 4, &ilo) || !la_int(c, 5, &ihi))
        return;
    // The scale vectors are inputs here, so they are fetched as existing matrices and not created.
    // Their shapes cannot be tested yet, because an omitted N is taken from V, which comes later
    // in the argument list.
    value_object* ls = la_matrix(c, 6, VM_REAL);
    value_object* rs = ls ? la_matrix(c, 7, VM_REAL) : nullptr;
    if (!rs || !la_dim(c, 8, VB_LA_DIM_DEFAULT, &m)) return;
    value_object* v = la_matrix(c, 9, cplx ? VM_COMPLEX : VM_REAL);
    if (!v || !la_dim(c, 10, VB_LA_DIM_DEFAULT, &ldv)) return;
    // V holds one vector per row: its rows count the vectors and its columns their length. If N, M
    // and LDV are all omitted, a 2 x 4 V gives n = 4, m = 2 and ldv = 4, and both scale vectors
    // must then be 1 x 4.
    if (n == VB_LA_DIM_DEFAULT) n = v->cols;
    if (m == VB_LA_DIM_DEFAULT) m = v->rows;
    if (ldv == VB_LA_DIM_DEFAULT) ldv = v->cols;
    // Only an explicit N can differ from ldv at this point. With N = 3, a 2 x 4 V is accepted and
    // the scale vectors must be 1 x 3; the fourth column of V is then padding that the routine
    // skips.
    if (v->rows != m || v->cols != ldv) return la_invalid(9);
    if (ls->rows != 1 || ls->cols != n) return la_invalid(6);
    if (rs->rows != 1 || rs->cols != n) return la_invalid(7);
    if (!la_out_scalar(c, 11)) return;
    const char oj[2] = {job, 0}, os[2] = {side, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zggbak_(oj, os, &n, &ilo, &ihi, vm_reals(ls), vm_reals(rs), &m, vm_reals(v), &ldv, &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dggbak_(oj, os, &n, &ilo, &ihi, vm_reals(ls), vm_reals(rs), &m, vm_reals(v), &ldv, &info, 1, 1));
    la_finish(c, 11, info, jumped);
}

// COMPQ, COMPZ, N, ILO, IHI, A, LDA, B, LDB, Q, LDQ, Z, LDZ, INFO.
void gghrd_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    char cq = 0, cz = 0;
    int n = 0, ilo = 0, ihi = 0, lda = 0, ldb = 0, ldq = 0, ldz = 0, info = 0, jumped = 0;
    // ILO and IHI are only converted to integers here. Whether they form a valid range within 1 to
    // n is left to LAPACK, which answers with a negative info.
    if (!la_option(c, 1, "INV", &cq) || !la_option(c, 2, "INV", &cz) || !la_dim(c, 3, VB_LA_DIM_DEFAULT, &n) ||
        !la_int(c, 4, &ilo) || !la_int(c, 5, &ihi))
        return;
    value_object* a = governed(c, 6, el, &n, 3, 7, &lda);
    value_object* b = a ? governed(c, 8, el, &n, 8, 9, &ldb) : nullptr;
    // Q and Z are checked in full whatever COMPQ and COMPZ say, so a caller who wants neither must
    // still pass arrays with n rows. The last argument moves a column mismatch from the LD
    // position to the array: a 4 x 5 Q with LDQ = 4 is reported at 10, while the same fault in A
    // is reported at 7.
    value_object* q = b ? governed(c, 10, el, &n, 10, 11, &ldq, 10) : nullptr;
    value_object* z = q ? governed(c, 12, el, &n, 12, 13, &ldz, 12) : nullptr;
    if (!z || !la_out_scalar(c, 14)) return;
    const char oq[2] = {cq, 0}, oz[2] = {cz, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zgghrd_(oq, oz, &n, &ilo, &ihi, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(q), &ldq,
                           vm_reals(z), &ldz, &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dgghrd_(oq, oz, &n, &ilo, &ihi, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(q), &ldq,
                           vm_reals(z), &ldz, &info, 1, 1));
    la_finish(c, 14, info, jumped);
}

// JOB, COMPQ, COMPZ, N, ILO, IHI, A, LDA, B, LDB, ALPHAR, ALPHAI, BETA, Q,
// LDQ, Z, LDZ, WORK, LWORK, INFO (complex: ALPHA and BETA complex, RWORK
// before INFO).
void hgeqz_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    // The shift s accounts for ALPHA taking one position where the real form has ALPHAR and
    // ALPHAI. BETA moves from 13 to 12 and WORK from 18 to 17. RWORK at 19 then fills the gap, so
    // INFO is number 20 in both forms and is used without s.
    const int el = cplx ? VM_COMPLEX : VM_REAL, s = cplx ? -1 : 0;
    char job = 0, cq = 0, cz = 0;
    int n = 0, ilo = 0, ihi = 0, lda = 0, ldb = 0, ldq = 0, ldz = 0, lwork = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "ES", &job) || !la_option(c, 2, "INV", &cq) || !la_option(c, 3, "INV", &cz) ||
        !la_dim(c, 4, VB_LA_DIM_DEFAULT, &n) || !la_int(c, 5, &ilo) || !la_int(c, 6, &ihi))
        return;
    value_object* a = governed(c, 7, el, &n, 4, 8, &lda);
    value_object* b = a ? governed(c, 9, el, &n, 9, 10, &ldb) : nullptr;
    if (!b) return;
    value_object* ar = la_out_array(c, 11, el, 1, n);
    // In the complex form ai is only an alias of ar that keeps the chain of null tests going.
    // Position 12 must not be fetched as ALPHAI there, because it holds BETA. The complex call
    // below never passes ai.
    value_object* ai = cplx ? ar : (ar ? la_out_array(c, 12, VM_REAL, 1, n) : nullptr);
    value_object* be = ai ? la_out_array(c, 13 + s, el, 1, n) : nullptr;
    if (!be) return;
    // Q and Z are required even for option N, and their order must match the n already settled by
    // A. A wrong row or column count is reported at the array's own position, 14 or 16 in the real
    // form and 13 or 15 in the complex one.
    value_object* q = governed(c, 14 + s, el, &n, 14 + s, 15 + s, &ldq, 14 + s);
    value_object* z = q ? governed(c, 16 + s, el, &n, 16 + s, 17 + s, &ldz, 16 + s) : nullptr;
    if (!z) return;
    value_object* work = la_workspace(c, 18 + s, 19 + s, el, &lwork);
    if (!work) return;
    value_object* rwork = cplx ? la_out_array(c, 19, VM_REAL, 1, n) : nullptr;
    // RWORK exists only in the complex form, so its null pointer is an error only when cplx is
    // set. Without that condition the real form would return here before calling LAPACK.
    if ((cplx && !rwork) || !la_out_scalar(c, 20)) return;
    const char oj[2] = {job, 0}, oq[2] = {cq, 0}, oz[2] = {cz, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   zhgeqz_(oj, oq, oz, &n, &ilo, &ihi, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(ar),
                           vm_reals(be), vm_reals(q), &ldq, vm_reals(z), &ldz, vm_reals(work), &lwork,
                           vm_reals(rwork), &info, 1, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dhgeqz_(oj, oq, oz, &n, &ilo, &ihi, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(ar),
                           vm_reals(ai), vm_reals(be), vm_reals(q), &ldq, vm_reals(z), &ldz, vm_reals(work),
                           &lwork, &info, 1, 1, 1));
    // Nothing is copied back before this: the eigenvalue arrays, H, T, Q and Z were handed to
    // LAPACK as the arguments' own storage. Only info, a local int, still has to reach its
    // argument.
    la_finish(c, 20, info, jumped);
}

// SIDE, HOWMNY, SELECT, N, A, LDA, B, LDB, VL, LDVL, VR, LDVR, MM, M, WORK,
// INFO (complex: RWORK before INFO).
void tgevc_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    const int el = cplx ? VM_COMPLEX : VM_REAL;
    char side = 0, howmny = 0;
    int n = 0, lda = 0, ldb = 0, ldvl = 0, ldvr = 0, mm = 0, m = 0, info = 0, jumped = 0;
    if (!la_option(c, 1, "BLR", &side) || !la_option(c, 2, "ABS", &howmny)) return;
    // SELECT must be given whatever HOWMNY is. Its shape is tested only after A has been read,
    // because until then n may still be the default marker.
    value_object* select = la_logical(c, 3);
    if (!select || !la_dim(c, 4, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* a = governed(c, 5, el, &n, 4, 6, &lda);
    if (!a) return;
    if (select->rows != 1 || select->cols != n) return la_invalid(3);
    value_object* b = governed(c, 7, el, &n, 7, 8, &ldb);
    value_object *vl = nullptr, *vr = nullptr;
    // The helper covers positions 9 to 13, that is VL, LDVL, VR, LDVR and MM. Both vector arrays
    // are handed to vm_reals in the calls below whatever SIDE says, so vl and vr must both be set
    // when it succeeds.
    if (!b || !la_side_vectors(c, 9, el, side, &vl, &ldvl, &vr, &ldvr, &mm)) return;
    if (!la_out_scalar(c, 14)) return;
    // The two forms need different workspaces: for n = 5 the real one takes 30 doubles, the
    // complex one 10 complex elements plus 10 doubles in RWORK. Both are sized from n, so they
    // have to follow the check of A.
    value_object* work = la_out_array(c, 15, el, 1, cplx ? 2 * n : 6 * n);
    value_object* rwork = cplx && work ? la_out_array(c, 16, VM_REAL, 1, 2 * n) : nullptr;
    const int kinfo = cplx ? 17 : 16;
    if (!work || (cplx && !rwork) || !la_out_scalar(c, kinfo)) return;
    // The integer copy of SELECT is made after the last argument check, so the early returns above
    // have nothing to release. From here on, each path that got a copy must reach
    // lapack_free_ints.
    int32_t* sel = la_logical_ints(select);
    if (!sel) return;
    const char os[2] = {side, 0}, oh[2] = {howmny, 0};
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   ztgevc_(os, oh, sel, &n, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(vl), &ldvl,
                           vm_reals(vr), &ldvr, &mm, &m, vm_reals(work), vm_reals(rwork), &info, 1, 1));
    else
        LAPACK_CALL(jumped, 1,
                   dtgevc_(os, oh, sel, &n, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(vl), &ldvl,
                           vm_reals(vr), &ldvr, &mm, &m, vm_reals(work), &info, 1, 1));
    // The flags must be copied back before the integers are freed. After a jump the copy is
    // skipped and SELECT keeps the values the caller passed.
    if (!jumped) la_logical_back(select, sel);
    lapack_free_ints();
    if (info >= 0) vm_reals(la_arg(c, 14))[0] = jumped ? 0 : m;
    la_finish(c, kinfo, info, jumped);
}

constexpr double TGSEN_IJOB_LIMIT = 6.0;   // IJOB runs from 0 to 5 (truncated)

// A flag: a real scalar, true when its truncated value is nonzero; missing is false.
bool flag_arg(const la_call& c, int k, int* out)
{
    // Truncation comes before the test, so 0.7 counts as false while 1.2 and -1 count as true. The
    // return value tells only whether the argument could be read; the flag itself goes to out. A
    // caller that mixed the two up would treat a false flag as an error.
    double x = 0;
    if (!la_real(c, k, &x)) return false;
    *out = x < MISSING_DOT && std::trunc(x) != 0.0 ? 1 : 0;
    return true;
}

// Q or Z of the reordering with its optional leading dimension: when wanted,
// a negative (or missing) LD takes Q's column count, LD below N and shapes
// other than N x LD are invalid; otherwise the routine gets LD 1.
value_object* optional_factor(const la_call& c, int k, int el, bool wanted, int n, int* ld)
{
    value_object* q = la_matrix(c, k, el);
    double x = 0;
    if (!q || !la_real(c, k + 1, &x)) return nullptr;
    // An unwanted factor still has to be a matrix of the right element type, but its shape is
    // free, since LAPACK does not reference it. LD is set to 1 because the routine insists on at
    // least 1 even then; the value the caller gave is dropped.
    if (!wanted) {
        *ld = 1;
        return q;
    }
    *ld = x >= MISSING_DOT || x < 0 ? q->cols : (x < 2147483648.0 ? (int)std::trunc(x) : -1);
    // A value too large for an int was turned into -1 above, so it fails here instead of
    // overflowing in the conversion. For n = 4, LD = -1 with a 4 x 6 array gives 6 and passes, LD
    // = 4.7 becomes 4, and LD = 0 is refused because it is not negative and so gets no default.
    if (*ld < n) return la_invalid(k + 1), nullptr;
    if (q->rows != n) return la_invalid(k), nullptr;
    if (q->cols != *ld) return la_invalid(k + 1), nullptr;
    return q;
}

// IJOB, WANTQ, WANTZ, SELECT, N, A, LDA, B, LDB, ALPHAR, ALPHAI, BETA, Q,
// LDQ, Z, LDZ, M, PL, PR, DIF, WORK, LWORK, IWORK, LIWORK, INFO (complex:
// ALPHA and BETA complex, every later position one less).
void tgsen_call(int nargs, const char* tbname, bool cplx)
{
    vb_enter(tbname);
    la_call c{nargs};
    // Unlike the QZ iteration, the complex form has no RWORK to make up for the missing ALPHAI.
    // The shift therefore lasts to the end of the list, and INFO is number 25 in the real form and
    // 24 in the complex one.
    const int el = cplx ? VM_COMPLEX : VM_REAL, s = cplx ? -1 : 0;
    double jx = 0;
    int ijob = 0, wantq = 0, wantz = 0, n = 0, lda = 0, ldb = 0, ldq = 0, ldz = 0, lwork = 0, liwork = 0;
    int m = 0, info = 0, jumped = 0;
    if (!la_real(c, 1, &jx)) return;
    // The test is made on the untruncated value: 5.9 passes and becomes 5, whereas -0.5 is refused
    // although it would truncate to 0. Writing it as a negated range also refuses NaN, for which
    // both comparisons are false.
    if (!(jx >= 0.0 && jx < TGSEN_IJOB_LIMIT)) return la_invalid(1);
    ijob = (int)std::trunc(jx);
    if (!flag_arg(c, 2, &wantq) || !flag_arg(c, 3, &wantz)) return;
    value_object* select = la_logical(c, 4);
    if (!select || !la_dim(c, 5, VB_LA_DIM_DEFAULT, &n)) return;
    value_object* a = governed(c, 6, el, &n, 5, 7, &lda);
    // Both matrices report a wrong order at position 5, so a B that disagrees with A is also
    // reported as a bad N.
    value_object* b = a ? governed(c, 8, el, &n, 5, 9, &ldb) : nullptr;
    if (!b) return;
    if (select->rows != 1 || select->cols != n) return la_invalid(4);
    value_object* ar = la_out_array(c, 10, el, 1, n);
    value_object* ai = cplx ? ar : (ar ? la_out_array(c, 11, VM_REAL, 1, n) : nullptr);
    value_object* be = ai ? la_out_array(c, 12 + s, el, 1, n) : nullptr;
    if (!be) return;
    value_object* q = optional_factor(c, 13 + s, el, wantq, n, &ldq);
    value_object* z = q ? optional_factor(c, 15 + s, el, wantz, n, &ldz) : nullptr;
    if (!z || !la_out_scalar(c, 17 + s)) return;
    // PL, PR and DIF are real arrays that LAPACK fills directly, so they need no copying
    // afterwards. M is an int in the routine and a real number in the argument, which is why it
    // goes through a local.
    value_object* pl = la_out_array(c, 18 + s, VM_REAL, 1, 1);
    value_object* pr = pl ? la_out_array(c, 19 + s, VM_REAL, 1, 1) : nullptr;
    value_object* dif = pr ? la_out_array(c, 20 + s, VM_REAL, 1, 2) : nullptr;
    if (!dif) return;
    value_object* work = la_workspace(c, 21 + s, 22 + s, el, &lwork);
    if (!work || !la_int(c, 24 + s, &liwork)) return;
    // IWORK is taken as it is, without a type or shape check, because the integers LAPACK works on
    // come from lapack_ints. That is why the store into iw after the call first tests what iw is.
    value_object* iw = la_arg(c, 23 + s);
    // LIWORK = -1 is LAPACK's workspace query: the routine reports the sizes it needs and reorders
    // nothing. Zero and other negative values are mapped to it, and IWORK is made a 1 x 1 array so
    // that the size has somewhere to go.
    if (liwork <= 0) {
        liwork = -1;
        iw = la_out_array(c, 23 + s, VM_REAL, 1, 1);
        if (!iw) return;
    }
    if (!la_out_scalar(c, 25 + s)) return;
    int32_t* sel = la_logical_ints(select);
    if (!sel) return;
    // At least one integer is requested, since a query also writes the needed size to iwork[0].
    int32_t* iwork = lapack_ints(liwork > 0 ? liwork : 1);
    // By now sel is held as well. lapack_free_ints takes no pointer, so one call releases what has
    // been obtained so far; returning without it would leave sel behind.
    if (!iwork) {
        lapack_free_ints();
        return (void)vm_set_error(LAPACK_E_TEMP);
    }
    if (cplx)
        LAPACK_CALL(jumped, 1,
                   ztgsen_(&ijob, &wantq, &wantz, sel, &n, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(ar),
                           vm_reals(be), vm_reals(q), &ldq, vm_reals(z), &ldz, &m, vm_reals(pl), vm_reals(pr),
                           vm_reals(dif), vm_reals(work), &lwork, iwork, &liwork, &info));
    else
        LAPACK_CALL(jumped, 1,
                   dtgsen_(&ijob, &wantq, &wantz, sel, &n, vm_reals(a), &lda, vm_reals(b), &ldb, vm_reals(ar),
                           vm_reals(ai), vm_reals(be), vm_reals(q), &ldq, vm_reals(z), &ldz, &m, vm_reals(pl),
                           vm_reals(pr), vm_reals(dif), vm_reals(work), &lwork, iwork, &liwork, &info));
    if (!jumped) {
        la_logical_back(select, sel);
        // IWORK's first element, when it is a real array that can hold it.
        if (!vm_is_function(iw) && !vm_is_view(iw) && iw->eltype == VM_REAL && iw->rows > 0 && iw->cols > 0)
            vm_reals(iw)[0] = iwork[0];
    }
    // This has to follow both the copy of SELECT and the read of iwork[0], since sel and iwork are
    // invalid afterwards.
    lapack_free_ints();
    if (info >= 0) vm_reals(la_arg(c, 17 + s))[0] = jumped ? 0 : m;
    la_finish(c, 25 + s, info, jumped);
}

}  // namespace

// The entry points differ only in the name they hand on and in the flag that selects the complex
// routine. The flag must match the Z or D in the name, because it decides the element type
// demanded of the arguments as well as which routine runs.
void vb_la_dtgsen(int nargs) { tgsen_call(nargs, "LA_DTGSEN()", false); }
void vb_la_ztgsen(int nargs) { tgsen_call(nargs, "LA_ZTGSEN()", true); }
void vb_la_dggbal(int nargs) { ggbal_call(nargs, "LA_DGGBAL()", false); }
void vb_la_zggbal(int nargs) { ggbal_call(nargs, "LA_ZGGBAL()", true); }
void vb_la_dggbak(int nargs) { ggbak_call(nargs, "LA_DGGBAK()", false); }
void vb_la_zggbak(int nargs) { ggbak_call(nargs, "LA_ZGGBAK()", true); }
void vb_la_dgghrd(int nargs) { gghrd_call(nargs, "LA_DGGHRD()", false); }
void vb_la_zgghrd(int nargs) { gghrd_call(nargs, "LA_ZGGHRD()", true); }
void vb_la_dhgeqz(int nargs) { hgeqz_call(nargs, "LA_DHGEQZ()", false); }
void vb_la_zhgeqz(int nargs) { hgeqz_call(nargs, "LA_ZHGEQZ()", true); }
void vb_la_dtgevc(int nargs) { tgevc_call(nargs, "LA_DTGEVC()", false); }
void vb_la_ztgevc(int nargs) { tgevc_call(nargs, "LA_ZTGEVC()", true); }
