// Collinearity removal over the expanded columns of a factor-variable
// varlist for `_rmcoll`: the weighted cross products of the columns and the
// constant are swept in the collinearity order of the factor-variable layer
// (base and already omitted columns last); a column whose pivot vanishes is
// marked omitted in the list, which prints its note.
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/estimators/rmcoll.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


}  // namespace

int rmcoll_fv_collinear(parse_ctx* ctx, int cons, int weighted)
{
    fv_varlist* list = ctx->fv;
    const int nc = list->ncols;
    const int stride = g_set.matsize;
    // Index of column i is i + 1; the constant follows the last column.
    const int hi = cons ? nc + 1 : nc;
    if (hi + 1 > stride) return rc_message(RC_MATSIZE);
    if (nc < 2) return 0;
    const size_t cap = (size_t)stride;
    double* M = (double*)mem_alloc(sizeof(double) * cap * cap);
    int* pivots = (int*)mem_alloc(sizeof(int) * (size_t)(nc + 3));
    if (!M || !pivots) {
        mem_free(M);
        mem_free(pivots);
        return rc_message(M ? RC_NO_MEMORY : RC_OS_MEMORY);
    }
    std::memset(M, 0, sizeof(double) * cap * cap);
    auto at = [&](int i, int j) -> double& { return M[(size_t)i * cap + (size_t)j]; };
    std::vector<double> x((size_t)hi + 1, 0.0);
    dataset* ds = ds_current;
    int rc = 0;
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs && !rc; obs++) {
        poll_step();
        if (g_break.pending) {
            rc = g_break.pending;
            break;
        }
        if (ds_get_num(obs, ds, res_sample_marker) == 0) continue;
        const double w = weighted ? ds_get_num(obs, ds, res_sample_weight) : 1.0;
        if (!(w < MISSING_DOT) || w == 0) continue;
        for (int c = 1; c < nc; c++) x[(size_t)c + 1] = fv_column_value(c, list, obs);
        if (cons) x[(size_t)nc + 1] = 1.0;
        for (int i = 2; i <= hi; i++) {
            const double wi = w * x[(size_t)i];
            if (wi == 0) continue;
            for (int j = i; j <= hi; j++) at(i, j) += wi * x[(size_t)j];
        }
    }
    if (!rc) {
        fv_zero_omitted_diagonal(1, M, stride, list);
        if (!(rc = fv_column_map(cons, list, 0, 1, pivots))) rc = mat_invsym_sweep(M, 2, hi, pivots, -1);
    }
    for (int c = 1; !rc && c < nc; c++) {
        if (at(c + 1, c + 1) != 0) continue;
        int marked = 0;
        rc = fv_note_omitted(c, list, 1, &marked);
    }
    mem_free(M);
    mem_free(pivots);
    return rc;
}
