// The optimizer's weighted sums over observations: score-weighted column sums
// (_mopt_vecsum) and the cross products x'd x (_mopt_matsum_xx) and x1'd x2
// (_mopt_matsum_xy), each with its older form that never skips an
// observation. A missing value the sum needs sets the caller's lnf to "."
// instead of raising an error; lnf = "." on entry gives a zero result.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"
#include "vima/builtins/vb_opt_args.h"
#include "vima/builtins/vb_opt_sums.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/view_rows.h"
#include "vima/vm/value.h"

int mopt_eq_args(value_object* ptr, value_object* cons, mopt_eq* e)
{
    e->X = nullptr;
    if (mopt_pointer(ptr, &e->X) || mopt_real_scalar(cons)) return 1;
    e->cons = vm_reals(cons)[0] != 0;
    return 0;
}

int mopt_eq_target(mopt_eq* e, int64_t* N, bool exact)
{
    e->p = 0;
    e->Xd = nullptr;
    if (e->X) {
        if (mopt_real(e->X, false)) return 1;
        if (exact ? e->X->rows != *N : (*N != 1 && e->X->rows != *N)) return mopt_fail(VM_E_CONFORM);
        *N = e->X->rows;
        if (vm_is_view(e->X) && vm_view_refresh(e->X)) return 1;
        e->p = e->X->cols;
        if (e->p > 0 && !vm_is_view(e->X)) e->Xd = vm_reals(e->X);
    }
    e->k = e->p + (e->cons ? 1 : 0);
    return 0;
}

int mopt_weights_target(value_object** wt, int64_t* N, bool exact)
{
    value_object* w = *wt;
    if (!w) return 0;
    if (mopt_real(w, true)) return 1;
    if (w->cols != 1) return mopt_fail(VM_E_COLVEC);
    if (w->rows == 1) {
        *wt = nullptr;  // one row: no weights
        return 0;
    }
    if (exact ? w->rows != *N : (*N != 1 && w->rows != *N)) return mopt_fail(VM_E_CONFORM);
    *N = w->rows;
    return 0;
}

bool mopt_eq_row(const mopt_eq& e, int64_t i, double* x)
{
    for (int c = 0; c < e.p; ++c) {
        const double v = e.Xd ? e.Xd[i * e.p + c] : vm_view_get(e.X, (int)i, c);
        if (is_missing(v)) return false;
        x[c] = v;
    }
    if (e.cons) x[e.p] = 1;
    return true;
}

namespace {

// The common argument checks of the three forms. The design pointers and
// their flags are arguments 0 and 1 (and 2 and 3 for xy), the weights
// pointer follows; then the score or D matrix.
struct sums_call {
    mopt_eq eq[2];      // the equations (one for vecsum and xx)
    int neq;            // 1 or 2
    value_object* wt;   // weights column or null
    value_object* S;    // the score matrix G or the column D
    value_object* lnf;  // the caller's log likelihood
    int col;            // the score column (vecsum), else 0
    bool skip;          // leave out observations with missing design values
    int64_t N;          // observation count
};

int sums_args(int nargs, int neq, bool vecsum, int fixed, sums_call* sc)
{
    int a = 0;
    sc->neq = neq;
    for (int e = 0; e < neq; ++e, a += 2)
        if (mopt_eq_args(vb_arg(nargs, a), vb_arg(nargs, a + 1), &sc->eq[e])) return 1;
    sc->wt = nullptr;
    if (mopt_pointer(vb_arg(nargs, a++), &sc->wt)) return 1;
    sc->S = vb_arg(nargs, a++);
    if (mopt_real(sc->S, false)) return 1;
    if (!vecsum && sc->S->cols != 1) return mopt_fail(VM_E_COLVEC);
    value_object* jv = nullptr;
    if (vecsum) {
        jv = vb_arg(nargs, a++);
        if (mopt_real_scalar(jv)) return 1;
    }
    sc->lnf = vb_arg(nargs, a++);
    if (mopt_real_scalar(sc->lnf)) return 1;
    sc->skip = false;
    if (nargs > fixed) {
        value_object* sk = vb_arg(nargs, a);
        if (mopt_real_scalar(sk)) return 1;
        const double s = vm_reals(sk)[0];
        sc->skip = s != 0 && !is_missing(s);
    }
    if (vm_check_opvar_view(sc->S)) return 1;
    if (vm_is_view(sc->S) && vm_view_refresh(sc->S)) return 1;
    sc->N = sc->S->rows;
    for (int e = 0; e < neq; ++e)
        if (mopt_eq_target(&sc->eq[e], &sc->N, false)) return 1;
    if (mopt_weights_target(&sc->wt, &sc->N, false)) return 1;
    sc->col = 0;
    if (vecsum) {
        const double j = std::trunc(vm_reals(jv)[0]) - 1;
        if (!(j >= 0 && j < sc->S->cols)) return mopt_fail(VM_E_CONFORM);
        sc->col = (int)j;
    }
    return 0;
}

// The multiplier of observation i: the score or D value (the one-row form
// for every observation) times the weight; "." when the value is missing.
double sums_multiplier(const sums_call& sc, int64_t i)
{
    const double s = sc.S->rows == 1 ? mopt_get(sc.S, 0, sc.col) : mopt_get(sc.S, i, sc.col);
    if (is_missing(s)) return MISSING_DOT;
    return sc.wt ? s * vm_reals(sc.wt)[i] : s;
}

// The engine path: the sum into r, then r pushed (also when lnf became ".");
// on an error r is released and the arguments stay.
void engine_entry(int nargs, int kind, const sums_call& sc, value_object* r)
{
    const mopt_engine_call c{kind, sc.eq, sc.wt, sc.S, sc.col, sc.skip, sc.N};
    if (mopt_engine_sum(c, vm_reals(r), vm_reals(sc.lnf))) return vm_free_value(r);
    vb_return(nargs, r);
}

// Two designs go to the engine together when each present one is a dataset
// view (a plain one joins by its variables) and one is a factor-variable view.
bool engine_pair(const value_object* X1, const value_object* X2)
{
    auto usable = [](const value_object* X) {
        return !X || mopt_is_fv_view(X) || X->rep == VM_REP_RANGE || X->rep == VM_REP_LIST;
    };
    if (!usable(X1) || !usable(X2) || !(mopt_is_fv_view(X1) || mopt_is_fv_view(X2))) return false;
    // The engine reads both equations at one observation per row.
    if (X1 && X2)
        for (int64_t i = 0; i < X1->rows; ++i)
            if (vm_view_obs(X1, i) != vm_view_obs(X2, i)) return false;
    return true;
}

void vecsum_entry(int nargs, int fixed, bool allow_skip)
{
    sums_call sc;
    if (sums_args(nargs, 1, true, allow_skip ? fixed : nargs, &sc)) return;
    const mopt_eq& e = sc.eq[0];
    value_object* r = mopt_new_zero(1, e.k);
    if (!r) return;
    double* out = vm_reals(r);
    double* lnf = vm_reals(sc.lnf);
    if (is_missing(lnf[0])) return vb_return(nargs, r);
    if (allow_skip && mopt_is_fv_view(e.X)) return engine_entry(nargs, MOPT_ENGINE_VEC, sc, r);
    double* x = e.p > 0 ? (double*)vm_work_alloc((int)(e.k * sizeof(double))) : nullptr;
    if (e.p > 0 && !x) return vm_free_value(r);
    bool failed = sc.S->rows == 1 && is_missing(mopt_get(sc.S, 0, sc.col));
    bool broke = false;
    for (int64_t i = 0; i < sc.N && !failed; ++i) {
        if (vb_poll()) {
            failed = broke = true;
            break;
        }
        const double s = sums_multiplier(sc, i);
        if (is_missing(s)) {
            failed = true;
            break;
        }
        if (e.p > 0) {
            if (s == 0) continue;
            if (!mopt_eq_row(e, i, x)) {
                if (sc.skip) continue;
                failed = true;
                break;
            }
            for (int c = 0; c < e.p; ++c) out[c] += s * x[c];
        }
        if (e.cons) out[e.p] += s;
    }
    if (x) mem_free(x);
    if (failed) lnf[0] = MISSING_DOT;
    if (broke) return vm_free_value(r);  // the error slot holds 1
    vb_return(nargs, r);
}

void matsum_xx_entry(int nargs, int fixed, bool allow_skip)
{
    sums_call sc;
    if (sums_args(nargs, 1, false, allow_skip ? fixed : nargs, &sc)) return;
    const mopt_eq& e = sc.eq[0];
    const int k = e.k;
    value_object* r = mopt_new_zero(k, k);
    if (!r) return;
    double* R = vm_reals(r);
    double* lnf = vm_reals(sc.lnf);
    if (is_missing(lnf[0])) return vb_return(nargs, r);
    if (allow_skip && mopt_is_fv_view(e.X)) return engine_entry(nargs, MOPT_ENGINE_XX, sc, r);
    double* x = (double*)vm_work_alloc((int)(k * sizeof(double)));
    if (!x) return vm_free_value(r);
    // A one-row D serves every observation and is not tested for missing.
    const double d0 = sc.S->rows == 1 ? mopt_get(sc.S, 0, 0) : 0;
    bool failed = false, broke = false;
    for (int64_t i = 0; i < sc.N; ++i) {
        if (vb_poll()) {
            failed = broke = true;
            break;
        }
        double d = d0;
        if (sc.S->rows != 1) {
            d = mopt_get(sc.S, i, 0);
            if (is_missing(d)) {
                failed = true;
                break;
            }
        }
        if (sc.wt) d *= vm_reals(sc.wt)[i];
        if (d == 0) continue;
        if (!mopt_eq_row(e, i, x)) {
            if (sc.skip) continue;
            failed = true;
            break;
        }
        for (int a = 0; a < k; ++a) {
            const double da = d * x[a];
            double* row = R + (int64_t)a * k;
            for (int c = a; c < k; ++c) row[c] += da * x[c];
        }
    }
    mem_free(x);
    if (broke) return vm_free_value(r);
    if (failed) lnf[0] = MISSING_DOT;
    else mopt_mirror_upper(R, k);
    vb_return(nargs, r);
}

void matsum_xy_entry(int nargs, int fixed, bool allow_skip)
{
    sums_call sc;
    if (sums_args(nargs, 2, false, allow_skip ? fixed : nargs, &sc)) return;
    const mopt_eq& e1 = sc.eq[0];
    const mopt_eq& e2 = sc.eq[1];
    const int k1 = e1.k, k2 = e2.k;
    value_object* r = mopt_new_zero(k1, k2);
    if (!r) return;
    double* R = vm_reals(r);
    double* lnf = vm_reals(sc.lnf);
    if (is_missing(lnf[0])) return vb_return(nargs, r);
    if (allow_skip && k1 > 0 && k2 > 0 && engine_pair(e1.X, e2.X))
        return engine_entry(nargs, MOPT_ENGINE_XY, sc, r);
    double* x1 = (double*)vm_work_alloc((int)(k1 * sizeof(double)));
    double* x2 = x1 ? (double*)vm_work_alloc((int)(k2 * sizeof(double))) : nullptr;
    if (!x2) {
        if (x1) mem_free(x1);
        return vm_free_value(r);
    }
    const double d0 = sc.S->rows == 1 ? mopt_get(sc.S, 0, 0) : 0;
    bool failed = false, broke = false;
    for (int64_t i = 0; i < sc.N; ++i) {
        if (vb_poll()) {
            failed = broke = true;
            break;
        }
        double d = d0;
        if (sc.S->rows != 1) {
            d = mopt_get(sc.S, i, 0);
            if (is_missing(d)) {
                failed = true;
                break;
            }
        }
        if (sc.wt) d *= vm_reals(sc.wt)[i];
        if (d == 0) continue;
        if (!mopt_eq_row(e1, i, x1) || !mopt_eq_row(e2, i, x2)) {
            if (sc.skip) continue;
            failed = true;
            break;
        }
        for (int a = 0; a < k1; ++a) {
            const double da = d * x1[a];
            double* row = R + (int64_t)a * k2;
            for (int c = 0; c < k2; ++c) row[c] += da * x2[c];
        }
    }
    mem_free(x1);
    mem_free(x2);
    if (broke) return vm_free_value(r);
    if (failed) lnf[0] = MISSING_DOT;
    vb_return(nargs, r);
}

}  // namespace

void vb_mopt_vecsum(int nargs)
{
    vb_enter("_mopt_vecsum()");
    vecsum_entry(nargs, 6, true);
}
void vb_mopt_oldvecsum(int nargs)
{
    vb_enter("_mopt_oldvecsum()");
    vecsum_entry(nargs, 6, false);
}
void vb_mopt_matsum_xx(int nargs)
{
    vb_enter("_mopt_matsum_xx()");
    matsum_xx_entry(nargs, 5, true);
}
void vb_mopt_oldmatsum_xx(int nargs)
{
    vb_enter("_mopt_oldmatsum_xx()");
    matsum_xx_entry(nargs, 5, false);
}
void vb_mopt_matsum_xy(int nargs)
{
    vb_enter("_mopt_matsum_xy()");
    matsum_xy_entry(nargs, 7, true);
}
void vb_mopt_oldmatsum_xy(int nargs)
{
    vb_enter("_mopt_oldmatsum_xy()");
    matsum_xy_entry(nargs, 7, false);
}
