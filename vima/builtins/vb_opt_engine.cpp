// The optimizer's observation sums over designs that are dataset views of
// factor-variable varlists: instead of reading such a view cell by cell, the
// sums go to the kernel's cross-product engine, which visits only the active
// level column of each factor term and zeroes the omitted (base) columns.
#include <cstdint>

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/xpx.h"
#include "kernel/fv/fv.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_opt_args.h"
#include "vima/builtins/vb_opt_sums.h"
#include "vima/vm/rterror.h"
#include "vima/vm/rtobj.h"
#include "vima/vm/view_rows.h"

bool mopt_is_fv_view(const value_object* X)
{
    if (!X || !ds_current || (X->rep != VM_REP_OPRANGE && X->rep != VM_REP_OPLIST)) return false;
    if (!vm_view_whole_opvars(X)) return false;
    const vm_opvar* rec = vm_view_opvar(X);
    return rec->list->state == FV_STATE_COLUMNS;
}

namespace {

// The multipliers and dataset observations of the rows the engine is to sum:
// rows whose multiplier is 0 count for nothing and are left out, so their
// design values are never read. false at a missing multiplier, a row outside
// the dataset (unless skipping); *broke when a Break is pending (error slot 1).
bool engine_scores(const mopt_engine_call& c, const value_object* X, int64_t* obs, double* u,
                   int32_t* n, bool* broke)
{
    int32_t m = 0;
    *broke = false;
    for (int64_t i = 0; i < c.N; ++i) {
        if (vb_poll()) {
            *broke = true;
            return false;
        }
        const double s = c.S->rows == 1 ? mopt_get(c.S, 0, c.col) : mopt_get(c.S, i, c.col);
        if (is_missing(s)) return false;
        const double f = c.wt ? s * vm_reals(c.wt)[i] : s;
        if (f == 0) continue;
        const int64_t o = vm_view_obs(X, i);
        if (o == 0) {
            if (c.skip) continue;
            return false;
        }
        obs[m] = o;
        u[m++] = f;
    }
    *n = m;
    return true;
}

}  // namespace

int mopt_engine_sum(const mopt_engine_call& c, double* out, double* lnf)
{
    const mopt_eq& e1 = c.eq[0];
    const value_object* X = e1.X ? e1.X : c.eq[1].X;
    auto* obs = (int64_t*)vm_work_alloc((int)(c.N * (int64_t)sizeof(int64_t)) + 8);
    if (!obs) return 1;
    auto* u = (double*)vm_work_alloc((int)(c.N * (int64_t)sizeof(double)) + 8);
    if (!u) {
        mem_free(obs);
        return 1;
    }
    int32_t n = 0;
    bool broke = false;
    const bool ok = engine_scores(c, X, obs, u, &n, &broke);
    if (broke) {
        mem_free(obs);
        mem_free(u);
        return 1;
    }
    if (!ok) {
        lnf[0] = MISSING_DOT;
        mem_free(obs);
        mem_free(u);
        return 0;
    }
    // The varlist the engine expands: the view's own record, or for two
    // equations a merged copy of both views' records (first equation first).
    fv_varlist* merged = nullptr;
    fv_varlist* list = c.kind != MOPT_ENGINE_XY ? vm_view_opvar(e1.X)->list : nullptr;
    int rc = 0;
    if (c.kind == MOPT_ENGINE_XY) {
        merged = e1.X ? vm_view_build_opvars(e1.X) : nullptr;
        fv_varlist* second = c.eq[1].X ? vm_view_build_opvars(c.eq[1].X) : nullptr;
        if ((e1.X && !merged) || (c.eq[1].X && !second)) {
            rc = vm_set_error(MOPT_E_UNALLOC);
            fv_varlist_free(second, 1);
        } else if (merged && second) {
            const int mrc = fv_varlist_merge(merged, second);
            if (mrc) rc = vm_set_error(mrc);
            // The merge moved the second list's columns and terms (or, when
            // it stopped, some of them) into the first: only its arrays are left.
            fv_varlist_free(second, 0);
        } else if (!merged) {
            merged = second;
        }
        list = merged;
    }
    if (!rc) {
        parse_ctx ctx{};
        ctx.fv = list;
        ctx.fv_set = 1;
        ctx.sample_count = n;
        xpx_opts opts{};
        opts.constant = e1.cons ? 1 : 0;
        opts.wtype = 1;
        int erc = 0;
        if (c.kind == MOPT_ENGINE_VEC) {
            erc = xpx_vecsum_vima(&ctx, &opts, obs, u, c.skip ? 1 : 0, out);
        } else if (c.kind == MOPT_ENGINE_XX) {
            erc = xpx_matsum_xx(&ctx, &opts, obs, u, c.skip ? 1 : 0, out);
        } else {
            opts.split = e1.k;
            opts.constant2 = c.eq[1].cons ? 1 : 0;
            erc = xpx_matsum_xy(&ctx, &opts, obs, u, c.skip ? 1 : 0, out);
        }
        if (erc) rc = vm_set_error(erc);
        else if (opts.missing_found) lnf[0] = MISSING_DOT;
    }
    if (merged) fv_varlist_free(merged, 1);
    mem_free(obs);
    mem_free(u);
    return rc ? 1 : 0;
}
