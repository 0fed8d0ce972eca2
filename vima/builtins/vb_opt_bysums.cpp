// The optimizer's group sums: within each run of equal group identifiers the
// b-weighted design rows are summed into u (u1 and u2 for two equations),
// and each group adds one outer product A u'u (A u1'u2) with A the group's
// sum of w a. The cost is N k for the vectors plus G k^2 for the groups.
// lnf = "." on entry gives a zero result, as for the observation sums.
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
#include "vima/vm/value.h"

namespace {

// a, b or c: a real column array.
int bysum_column(const value_object* v)
{
    if (mopt_real(v, true)) return 1;
    if (v->cols != 1) return mopt_fail(VM_E_COLVEC);
    return 0;
}

bool bysum_has_missing(const value_object* v)
{
    const double* d = vm_reals(v);
    for (int64_t i = 0; i < v->rows; ++i)
        if (is_missing(d[i])) return true;
    return false;
}

// Adds f times row i of the equation to u; false at a missing design value.
bool bysum_add_row(const mopt_eq& e, int64_t i, double f, double* u)
{
    for (int c = 0; c < e.p; ++c) {
        const double v = e.Xd ? e.Xd[i * e.p + c] : vm_view_get(e.X, (int)i, c);
        if (is_missing(v)) return false;
        u[c] += f * v;
    }
    if (e.cons) u[e.p] += f;
    return true;
}

// Shared body of the two forms: neq = 1 (xx) or 2 (xy).
void bysum_entry(int nargs, int neq)
{
    value_object* id = vb_arg(nargs, 0);
    if (mopt_real(id, false)) return;
    if (id->cols != 1) return (void)mopt_fail(VM_E_COLVEC);
    mopt_eq eq[2];
    int a = 1;
    for (int e = 0; e < neq; ++e, a += 2)
        if (mopt_eq_args(vb_arg(nargs, a), vb_arg(nargs, a + 1), &eq[e])) return;
    value_object* wt = nullptr;
    if (mopt_pointer(vb_arg(nargs, a++), &wt)) return;
    value_object* mult[3];  // a, b and (xy) c
    const int nmult = neq + 1;
    for (int m = 0; m < nmult; ++m) {
        mult[m] = vb_arg(nargs, a++);
        if (bysum_column(mult[m])) return;
    }
    value_object* lnfv = vb_arg(nargs, a);
    if (mopt_real_scalar(lnfv)) return;
    int64_t N = id->rows;
    for (int e = 0; e < neq; ++e)
        if (mopt_eq_target(&eq[e], &N, true)) return;
    if (mopt_weights_target(&wt, &N, true)) return;
    for (int m = 0; m < nmult; ++m)
        if (mult[m]->rows != N) return (void)mopt_fail(VM_E_CONFORM);
    if (vm_is_view(id) && vm_view_refresh(id)) return;

    const int k1 = eq[0].k, k2 = neq == 2 ? eq[1].k : k1;
    value_object* r = mopt_new_zero(k1, k2);
    if (!r) return;
    double* R = vm_reals(r);
    double* lnf = vm_reals(lnfv);
    // An evaluation that has already failed sums nothing: the zero result.
    if (is_missing(lnf[0])) return vb_return(nargs, r);
    double* u1 = (double*)vm_work_alloc((int)(k1 * sizeof(double)));
    double* u2 = u1 && neq == 2 ? (double*)vm_work_alloc((int)(k2 * sizeof(double))) : u1;
    if (!u2) {
        if (u1) mem_free(u1);
        return vm_free_value(r);
    }
    bool failed = false, broke = false;
    for (int m = 0; m < nmult && !failed; ++m) failed = bysum_has_missing(mult[m]);
    const double* av = vm_reals(mult[0]);
    const double* bv = vm_reals(mult[1]);
    const double* cv = neq == 2 ? vm_reals(mult[2]) : nullptr;
    const double* wd = wt ? vm_reals(wt) : nullptr;
    double A = 0;
    bool fresh = true;
    for (int64_t i = 0; i < N && !failed; ++i) {
        if (fresh) {
            memset(u1, 0, (size_t)k1 * sizeof(double));
            if (neq == 2) memset(u2, 0, (size_t)k2 * sizeof(double));
            A = 0;
            fresh = false;
        }
        const double e = wd ? av[i] * wd[i] : av[i];
        if (!bysum_add_row(eq[0], i, bv[i], u1) || (neq == 2 && !bysum_add_row(eq[1], i, cv[i], u2))) {
            failed = true;
            break;
        }
        if (vb_poll()) {
            failed = broke = true;
            break;
        }
        A += e;
        const double gi = mopt_get(id, i, 0);
        if (i + 1 < N && mopt_get(id, i + 1, 0) == gi) continue;
        // The group ends at i.
        fresh = true;
        for (int p = 0; p < k1; ++p) {
            const double ap = A * u1[p];
            double* row = R + (int64_t)p * k2;
            for (int c = neq == 2 ? 0 : p; c < k2; ++c) row[c] += ap * u2[c];
        }
    }
    mem_free(u1);
    if (neq == 2) mem_free(u2);
    if (broke) {
        lnf[0] = MISSING_DOT;
        return vm_free_value(r);  // the error slot holds 1
    }
    if (failed) lnf[0] = MISSING_DOT;
    else if (neq == 1) mopt_mirror_upper(R, k1);
    vb_return(nargs, r);
}

}  // namespace

void vb_mopt_matbysum_xx(int nargs)
{
    vb_enter("_mopt_matbysum_xx()");
    bysum_entry(nargs, 1);
}

void vb_mopt_matbysum_xy(int nargs)
{
    vb_enter("_mopt_matbysum_xy()");
    bysum_entry(nargs, 2);
}
