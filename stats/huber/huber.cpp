// Huber/White sandwich: the walk over the observations that accumulates the
// bread and the (clustered) meat, and the product of the swept bread with it.
#include "stats/huber/huber.h"

#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/matrix/linalg.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

// The observation's regressor row into x; false when a value is missing.
bool huber_row(const huber_input* in, int64_t obs, double* x)
{
    for (int j = 0; j < in->k; j++) {
        const int v = in->x_var[j];
        if (v < 0) {
            x[j] = 0;
        } else if (v == 0) {
            x[j] = 1;
        } else {
            x[j] = ds_get_num(obs, ds_current, v);
            if (is_missing(x[j])) return false;
        }
    }
    return true;
}

}  // namespace

int huber_form(double* b, const double* m, double* V, int k, int cons, double* work)
{
    const int ms = g_set.matsize;
    // The sweep reads the upper triangle: mirror the bread's lower one.
    for (int i = 0; i < k; i++)
        for (int j = 0; j < i; j++) b[j * ms + i] = b[i * ms + j];
    const int first_list[2] = {cons, -1};
    int rc = mat_invsym_sweep(b, 0, k - 1, cons >= 0 ? first_list : nullptr, -1);
    if (rc) return rc;
    // work = B^-1 M, then V = work B^-1.
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) {
            double s = 0;
            for (int l = 0; l < k; l++) {
                const double mlj = l >= j ? m[l * ms + j] : m[j * ms + l];
                s += b[i * ms + l] * mlj;
            }
            work[i * ms + j] = s;
        }
    for (int i = 0; i < k; i++)
        for (int j = 0; j < k; j++) {
            double s = 0;
            for (int l = 0; l < k; l++) s += work[i * ms + l] * b[l * ms + j];
            V[i * ms + j] = s;
        }
    // Exactly symmetric: each pair replaced by its mean.
    for (int i = 0; i < k; i++)
        for (int j = 0; j < i; j++) {
            const double s = 0.5 * (V[i * ms + j] + V[j * ms + i]);
            V[i * ms + j] = V[j * ms + i] = s;
        }
    return 0;
}

int huber_sandwich(const huber_input* in, double* V, double* xsum, huber_sums* sums)
{
    const int ms = g_set.matsize;
    const int k = in->k;
    std::vector<double> bread, meat, work, x, g;
    try {
        bread.assign((size_t)ms * ms, 0.0);
        meat.assign((size_t)ms * ms, 0.0);
        work.assign((size_t)ms * ms, 0.0);
        x.assign((size_t)k + 1, 0.0);
        g.assign((size_t)k + 1, 0.0);
    } catch (...) {
        return RC_OS_MEMORY;
    }
    std::memset(sums, 0, sizeof *sums);
    for (int j = 0; j < k; j++) xsum[j] = 0;
    parse_ctx* ctx = in->ctx;
    const int64_t first = ctx->first_obs < 1 ? 1 : ctx->first_obs;
    const int64_t last = ctx->last_obs < ds_nobs() ? ctx->last_obs : ds_nobs();
    double wg = 0;           // weight of the current group
    bool open = false;       // a group has gathered scores
    double prev_group = 0;   // the previous observation's group value
    bool have_prev = false;
    // Closes the running group into the meat.
    auto close_group = [&]() {
        if (!open) return;
        const double div = in->fweights && !in->group_var ? wg : 1.0;
        for (int i = 0; i < k; i++)
            for (int j = 0; j <= i; j++) meat[(size_t)i * ms + j] += g[i] * g[j] / div;
        for (int j = 0; j < k; j++) g[j] = 0;
        wg = 0;
        open = false;
    };
    for (int64_t i = first; i <= last; i++) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        const double gv = in->group_var ? ds_get_num(i, ds_current, in->group_var) : 0;
        // Without group() every observation is its own group; with it, a
        // change of value starts a new one.
        if (!in->group_var || !have_prev || gv != prev_group) close_group();
        prev_group = gv;
        have_prev = true;
        const double y = ds_get_num(i, ds_current, in->dep_var);
        double e = ds_get_num(i, ds_current, in->e_var);
        double a = ds_get_num(i, ds_current, in->a_var);
        const double F = in->weighted ? expr_eval(ctx, ctx->weight_prog, i) : 1.0;
        if (is_missing(y) || is_missing(e) || is_missing(a) || is_missing(gv)) continue;
        if (!parse_obs_if_ok_ctx(ctx, i)) continue;
        if (in->weighted) {
            const int rule = wgt_rule(F, ctx->weight_type);
            if (rule > 0) return rc_message(rule);
            if (rule != WGT_RULE_USE) continue;
        }
        if (!huber_row(in, i, x.data())) continue;
        e *= F;
        a *= F;
        sums->sum_w += F;
        sums->sum_y += F * y;
        sums->n_used += 1;
        wg += F;
        open = true;
        for (int j = 0; j < k; j++) {
            g[j] += e * x[j];
            xsum[j] += F * x[j];
        }
        for (int r = 0; r < k; r++)
            for (int c = 0; c <= r; c++) bread[(size_t)r * ms + c] += a * x[r] * x[c];
    }
    close_group();
    return huber_form(bread.data(), meat.data(), V, k, in->cons, work.data());
}
