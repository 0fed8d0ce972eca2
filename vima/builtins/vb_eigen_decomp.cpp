// Eigen decompositions by the library: _eigen_la() for general square
// matrices (DGEEVX/ZGEEVX, with optional balancing and the reciprocal
// condition numbers of the eigenvalues) and _symeigen_la() for symmetric and
// Hermitian ones (DSYEVX/ZHEEVX).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/matrix/lapack_frame.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_la_decomp.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"

extern "C" {
void dgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense,
             const int* n, double* a, const int* lda, double* wr, double* wi, double* vl,
             const int* ldvl, double* vr, const int* ldvr, int* ilo, int* ihi, double* scale,
             double* abnrm, double* rconde, double* rcondv, double* work, const int* lwork,
             int* iwork, int* info, size_t, size_t, size_t, size_t);
void zgeevx_(const char* balanc, const char* jobvl, const char* jobvr, const char* sense,
             const int* n, double* a, const int* lda, double* w, double* vl, const int* ldvl,
             double* vr, const int* ldvr, int* ilo, int* ihi, double* scale, double* abnrm,
             double* rconde, double* rcondv, double* work, const int* lwork, double* rwork,
             int* info, size_t, size_t, size_t, size_t);
void dsyevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, double* work,
             const int* lwork, int* iwork, int* ifail, int* info, size_t, size_t, size_t);
void zheevx_(const char* jobz, const char* range, const char* uplo, const int* n, double* a,
             const int* lda, const double* vl, const double* vu, const int* il, const int* iu,
             const double* abstol, int* m, double* w, double* z, const int* ldz, double* work,
             const int* lwork, double* rwork, int* iwork, int* ifail, int* info, size_t, size_t,
             size_t);
double dlamch_(const char* cmach, size_t cmach_len);
}

namespace {

enum {
    EIG_FAILED = 1,        // result when the iteration did not converge
    EIG_E_IDENTICAL = 3002, // identical arguments not allowed
    EIG_SIDE_RIGHT = 1,    // eigenvectors as columns
    EIG_SIDE_LEFT = 2      // eigenvectors as rows
};

// Imaginary parts above this start a conjugate pair of DGEEVX's output.
constexpr double EIG_PAIR_EPS = 1e-16;

bool eig_set(double x) { return x != 0 && x < MISSING_DOT; }

// Buffers of one call, freed together on every way back.
struct eig_buffers {
    double* p[6] = {};
    int used = 0;
    double* take(int64_t doubles)
    {
        double* b = (double*)mem_alloc_min((size_t)(doubles > 0 ? doubles : 1) * sizeof(double));
        if (b) p[used++] = b;
        return b;
    }
    ~eig_buffers()
    {
        for (int i = 0; i < used; ++i) mem_free(p[i]);
    }
};

// The outputs of _eigen_la() as the call left them: an error code in the
// slot, or the shapes of step "empty" (n = 0, Break, no convergence).
struct eig_call {
    value_object* a;
    value_object* x;
    value_object* l;
    value_object* rc;    // rcond, or null when not requested
    int side;            // EIG_SIDE_RIGHT, EIG_SIDE_LEFT or 0
};

// Empties the outputs: L complex 1 x 0 (0 x 1 for left), rcond real likewise,
// X complex 0 x 0 when vectors were asked for.
int eig_empty(const eig_call& c)
{
    const bool left = c.side == EIG_SIDE_LEFT;
    if (vm_reshape(c.l, VM_COMPLEX, VM_REP_ARRAY, left ? 0 : 1, left ? 1 : 0)) return 1;
    if (c.rc && vm_reshape(c.rc, VM_REAL, VM_REP_ARRAY, left ? 0 : 1, left ? 1 : 0)) return 1;
    if (c.side && vm_reshape(c.x, VM_COMPLEX, VM_REP_ARRAY, 0, 0)) return 1;
    return 0;
}

// Real A: eigenvectors from DGEEVX's real n x n array v (column-major), a
// conjugate pair in two consecutive columns, into the complex X: as columns
// (right) or as conjugated rows (left). 0, or 3930 for a pair that would
// start at the last column.
int eig_expand_real(value_object* x, const double* v, const double* wi, int n, bool left)
{
    double* re = vm_reals(x);
    double* im = vm_imags(x);
    // Element (row i, column j) of the eigenvector matrix in the Vima layout.
    auto put = [&](int i, int j, double a, double b) {
        const int64_t at = left ? (int64_t)j * n + i : (int64_t)i * n + j;
        re[at] = a;
        im[at] = left ? -b : b;
    };
    for (int j = 0; j < n; ++j) {
        const double* c0 = v + (int64_t)j * n;
        if (std::fabs(wi[j]) > EIG_PAIR_EPS) {
            if (j + 1 >= n) return LAPACK_E_PARAM;
            const double* c1 = c0 + n;
            for (int i = 0; i < n; ++i) {
                put(i, j, c0[i], c1[i]);
                put(i, j + 1, c0[i], -c1[i]);
            }
            ++j;
        } else {
            for (int i = 0; i < n; ++i) put(i, j, c0[i], 0);
        }
    }
    return 0;
}

// Complex A, left vectors: X, holding VL in the Vima layout, becomes its
// conjugate transpose (square, in place).
void eig_conj_transpose(value_object* x)
{
    const int n = x->rows;
    double* re = vm_reals(x);
    double* im = vm_imags(x);
    for (int i = 0; i < n; ++i) {
        const int64_t d = (int64_t)i * n + i;
        im[d] = -im[d];
        for (int j = i + 1; j < n; ++j) {
            const int64_t u = (int64_t)i * n + j, l = (int64_t)j * n + i;
            std::swap(re[u], re[l]);
            const double t = im[u];
            im[u] = -im[l];
            im[l] = -t;
        }
    }
}

// The arguments of one DGEEVX / ZGEEVX call (the query or the real one).
struct geevx_args {
    bool cplx;
    const char *balanc, *jobvl, *jobvr, *sense;
    int n;
    double *a, *w, *wi, *vl;
    int ldvl;
    double* vr;
    int ldvr;
    double *scale, *rconde, *rcondv, *rwork;
    int info;    // the routine's INFO
};

// One call under the library frame: 0, or the Break code.
int eig_geevx(geevx_args& g, double* work, int lwork)
{
    int jumped = 0, ilo = 0, ihi = 0;
    double abnrm = 0;
    if (g.cplx)
        LAPACK_CALL(jumped, 0,
                   zgeevx_(g.balanc, g.jobvl, g.jobvr, g.sense, &g.n, g.a, &g.n, g.w, g.vl, &g.ldvl,
                           g.vr, &g.ldvr, &ilo, &ihi, g.scale, &abnrm, g.rconde, g.rcondv, work,
                           &lwork, g.rwork, &g.info, 1, 1, 1, 1));
    else
        LAPACK_CALL(jumped, 0,
                   dgeevx_(g.balanc, g.jobvl, g.jobvr, g.sense, &g.n, g.a, &g.n, g.w, g.wi, g.vl,
                           &g.ldvl, g.vr, &g.ldvr, &ilo, &ihi, g.scale, &abnrm, g.rconde, g.rcondv,
                           work, &lwork, nullptr, &g.info, 1, 1, 1, 1));
    return jumped;
}

// The arguments of one DSYEVX / ZHEEVX call.
struct syevx_args {
    bool cplx;
    const char* jobz;
    int n;
    double *a, *w, *z;
    int ldz;
    double abstol;
    double* rwork;
    int32_t *iwork, *ifail;
    int info;    // the routine's INFO
};

int eig_syevx(syevx_args& g, double* work, int lwork)
{
    const double unused = 0;
    const int iunused = 0;
    int jumped = 0, m = 0;
    if (g.cplx)
        LAPACK_CALL(jumped, 0,
                   zheevx_(g.jobz, "A", "L", &g.n, g.a, &g.n, &unused, &unused, &iunused,
                           &iunused, &g.abstol, &m, g.w, g.z, &g.ldz, work, &lwork, g.rwork,
                           g.iwork, g.ifail, &g.info, 1, 1, 1));
    else
        LAPACK_CALL(jumped, 0,
                   dsyevx_(g.jobz, "A", "L", &g.n, g.a, &g.n, &unused, &unused, &iunused,
                           &iunused, &g.abstol, &m, g.w, g.z, &g.ldz, work, &lwork, g.iwork,
                           g.ifail, &g.info, 1, 1, 1));
    return jumped;
}

// The library call and the outputs of _eigen_la() for a nonempty A without
// missing values: 0, EIG_FAILED, or -1 with the code in the error slot.
int eigen_run(const eig_call& c, bool balance)
{
    const int n = c.a->rows;
    const bool cplx = c.a->eltype == VM_COMPLEX;
    const bool left = c.side == EIG_SIDE_LEFT, right = c.side == EIG_SIDE_RIGHT;
    const bool want_l = c.rc || left, want_r = c.rc || right;
    const char jobvl[2] = {want_l ? 'V' : 'N', 0}, jobvr[2] = {want_r ? 'V' : 'N', 0};
    const char sense[2] = {c.rc ? 'E' : 'N', 0}, balanc[2] = {balance ? 'S' : 'N', 0};
    if (vm_reshape(c.l, VM_COMPLEX, VM_REP_ARRAY, left ? n : 1, left ? 1 : n)) return -1;
    if (c.rc && vm_reshape(c.rc, VM_REAL, VM_REP_ARRAY, left ? n : 1, left ? 1 : n)) return -1;
    if (c.side && vm_reshape(c.x, VM_COMPLEX, VM_REP_ARRAY, n, n)) return -1;
    eig_buffers buf;
    const int64_t nn = (int64_t)n * n, per = cplx ? 2 : 1;
    // A complex A writes its requested side straight into X.
    double* vl = want_l ? (cplx && left ? vm_reals(c.x) : buf.take(per * nn)) : nullptr;
    double* vr = want_r ? (cplx && right ? vm_reals(c.x) : buf.take(per * nn)) : nullptr;
    double* scale = buf.take(n);
    double* rcondv = buf.take(n);
    double* rwork = cplx ? buf.take(2 * (int64_t)n) : nullptr;
    double dummy[2] = {0, 0};
    if ((want_l && !vl) || (want_r && !vr) || !scale || !rcondv || (cplx && !rwork))
        return vm_set_error(VM_E_NOMEM), -1;
    double* rconde = c.rc ? vm_reals(c.rc) : dummy;
    if (!vl) vl = dummy;
    if (!vr) vr = dummy;
    const int ldv_l = want_l ? n : 1, ldv_r = want_r ? n : 1;
    if (vm_transpose_inplace(c.a)) return -1;
    geevx_args g{cplx, balanc, jobvl, jobvr, sense, n, vm_reals(c.a), vm_reals(c.l),
                 vm_imags(c.l), vl, ldv_l, vr, ldv_r, scale, rconde, rcondv, rwork, 0};
    double query[2] = {0, 0};
    double* work = query;
    int jumped = eig_geevx(g, query, -1);
    if (!jumped && g.info == 0) {
        int lwork = 0;
        if (vb_la_work_size(query[0], &lwork) == 0 && (work = buf.take(per * lwork)) == nullptr)
            return vm_set_error(VM_E_NOMEM), -1;
        if (work) jumped = eig_geevx(g, work, lwork);
    }
    const int info = g.info;
    if (vb_la_empty(c.a)) return -1;
    if (jumped) {
        eig_empty(c);
        return vm_set_error(LAPACK_BREAK), -1;
    }
    if (info < 0 || (work == query)) return vm_set_error(LAPACK_E_PARAM), -1;
    if (info > 0) return eig_empty(c) ? -1 : EIG_FAILED;
    if (cplx) {
        if (vm_transposeonly_inplace(c.l)) return -1;
        if (c.side && vm_transposeonly_inplace(c.x)) return -1;
        if (left) eig_conj_transpose(c.x);
    } else if (c.side) {
        if (eig_expand_real(c.x, right ? vr : vl, vm_imags(c.l), n, left))
            return vm_set_error(LAPACK_E_PARAM), -1;
    }
    vb_la_nonfinite_to_missing(c.l);
    if (c.side) vb_la_nonfinite_to_missing(c.x);
    if (c.rc) vb_la_nonfinite_to_missing(c.rc);
    return 0;
}

// A real 1 x 1 side, rcond, nobalance or vectors argument.
int eig_need_scalar(const value_object* v) { return vb_need_real_scalar(v); }

int eig_need_square(const value_object* a)
{
    if (vb_need_array(a) || vb_need_numeric(a)) return 1;
    return a->rows != a->cols ? vm_set_error(VM_E_SQUARE) : 0;
}

}  // namespace

void vb_eigen_la(int nargs)
{
    vb_enter("_eigen_la()");
    if (nargs != 6) return (void)vm_set_error(VM_E_ARGS);
    value_object* side = vb_arg(nargs, 0);
    value_object* a = vb_arg(nargs, 1);
    value_object* x = vb_arg(nargs, 2);
    value_object* l = vb_arg(nargs, 3);
    value_object* rc = vb_arg(nargs, 4);
    value_object* nobal = vb_arg(nargs, 5);
    if (eig_need_scalar(side) || eig_need_square(a)) return;
    if (vb_need_value(x) || vb_need_value(l)) return;
    if (eig_need_scalar(rc) || eig_need_scalar(nobal)) return;
    value_object* outs[4] = {a, x, l, rc};
    for (int i = 1; i < 4; ++i)
        for (int j = 0; j < i; ++j)
            if (outs[i] == outs[j]) return (void)vm_set_error(EIG_E_IDENTICAL);
    const double s = vm_reals(side)[0];
    eig_call c{a, x, l, eig_set(vm_reals(rc)[0]) ? rc : nullptr,
               s == 1.0 ? (int)EIG_SIDE_RIGHT : s == 2.0 ? (int)EIG_SIDE_LEFT : 0};
    const bool balance = !eig_set(vm_reals(nobal)[0]);
    const int n = a->rows;
    int result = 0;
    if (vm_has_missing(a, 1)) {
        // The shapes follow side rounded to the nearest integer.
        const double rounded = s < MISSING_DOT ? std::floor(s + 0.5) : 0;
        const int sd = rounded == 1.0 ? (int)EIG_SIDE_RIGHT : rounded == 2.0 ? (int)EIG_SIDE_LEFT : 0;
        const bool col = sd == EIG_SIDE_LEFT;
        if (vb_la_empty(a)) return;
        if (vm_reshape(l, VM_COMPLEX, VM_REP_ARRAY, col ? n : 1, col ? 1 : n)) return;
        vm_fill_missing(l);
        if (sd) {
            if (vm_reshape(x, VM_COMPLEX, VM_REP_ARRAY, n, n)) return;
            vm_fill_missing(x);
        }
        if (c.rc) {
            if (vm_reshape(rc, VM_REAL, VM_REP_ARRAY, col ? n : 1, col ? 1 : n)) return;
            vm_fill_missing(rc);
        }
    } else if (n == 0) {
        if (eig_empty(c)) return;
    } else {
        result = eigen_run(c, balance);
        if (result < 0) return;
    }
    vb_return_real(nargs, result);
}

void vb_symeigen_la(int nargs)
{
    vb_enter("_symeigen_la()");
    if (nargs != 4) return (void)vm_set_error(VM_E_ARGS);
    value_object* vec = vb_arg(nargs, 0);
    value_object* a = vb_arg(nargs, 1);
    value_object* x = vb_arg(nargs, 2);
    value_object* l = vb_arg(nargs, 3);
    if (eig_need_scalar(vec) || eig_need_square(a)) return;
    if (vb_need_value(x) || vb_need_value(l)) return;
    if (a == x || a == l || x == l) return (void)vm_set_error(EIG_E_IDENTICAL);
    const bool vectors = vm_reals(vec)[0] == 1;
    const bool cplx = a->eltype == VM_COMPLEX;
    const int el = a->eltype, n = a->rows;
    if (vm_has_missing(a, 1)) {
        if (vb_la_empty(a)) return;
        if (vectors && (vm_reshape(x, el, VM_REP_ARRAY, n, n) || vm_fill_missing(x))) return;
        if (vm_reshape(l, VM_REAL, VM_REP_ARRAY, 1, n) || vm_fill_missing(l)) return;
        return vb_return_real(nargs, 0);
    }
    auto empty = [&]() {
        if (vectors && vm_reshape(x, el, VM_REP_ARRAY, 0, 0)) return 1;
        return vm_reshape(l, VM_REAL, VM_REP_ARRAY, 1, 0);
    };
    if (n == 0) {
        if (empty()) return;
        return vb_return_real(nargs, 0);
    }
    if (vectors && vm_reshape(x, el, VM_REP_ARRAY, n, n)) return;
    if (vm_reshape(l, VM_REAL, VM_REP_ARRAY, 1, n)) return;
    const char jobz[2] = {vectors ? 'V' : 'N', 0};
    const double abstol = 2 * dlamch_("S", 1);
    const int ldz = vectors ? n : 1;
    eig_buffers buf;
    double* rwork = cplx ? buf.take(8 * (int64_t)n) : nullptr;
    int32_t* iwork = lapack_ints(5 * (int64_t)n);
    int32_t* ifail = lapack_ints(n);
    if (!iwork || !ifail || (cplx && !rwork)) {
        lapack_free_ints();
        return (void)vm_set_error(VM_E_NOMEM);
    }
    if (cplx && vm_transpose_inplace(a)) {
        lapack_free_ints();
        return;
    }
    double dummy[2] = {0, 0}, query[2] = {0, 0};
    syevx_args g{cplx, jobz, n, vm_reals(a), vm_reals(l), vectors ? vm_reals(x) : dummy, ldz,
                 abstol, rwork, iwork, ifail, 0};
    double* work = query;
    int jumped = eig_syevx(g, query, -1);
    if (!jumped && g.info == 0) {
        int lwork = 0;
        if (vb_la_work_size(query[0], &lwork) == 0 &&
            (work = buf.take((cplx ? 2 : 1) * (int64_t)lwork)) == nullptr) {
            lapack_free_ints();
            return (void)vm_set_error(VM_E_NOMEM);
        }
        if (work) jumped = eig_syevx(g, work, lwork);
    }
    const int info = g.info;
    lapack_free_ints();
    if (vb_la_empty(a)) return;
    if (jumped) {
        empty();
        return (void)vm_set_error(LAPACK_BREAK);
    }
    if (info < 0 || work == query) return (void)vm_set_error(LAPACK_E_PARAM);
    if (info > 0) {
        if (empty()) return;
        return vb_return_real(nargs, EIG_FAILED);
    }
    if (vectors) {
        if (vm_transposeonly_inplace(x)) return;
        vb_la_nonfinite_to_missing(x);
    }
    vb_la_nonfinite_to_missing(l);
    vb_return_real(nargs, 0);
}
