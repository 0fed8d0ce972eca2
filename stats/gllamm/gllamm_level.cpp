// One step of gllamm's level-by-level quadrature: the previous level's
// integrals folded into weighted logs, their sums within the current level's
// units, the point's log weight, and the rescaled running integral.
#include <cmath>
#include <cstdio>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/mathf.h"
#include "kernel/output/output.h"
#include "kernel/system/scalars.h"
#include "stats/gllamm/gllamm.h"

namespace {

constexpr double kUnderflow = 1e-308;  // a previous-level integral below this has underflowed
constexpr double kExponentCap = 500;   // stored exponents are kept at or below this

double get(int64_t i, int32_t v)
{
    return ds_get_num(i, ds_current, v);
}

void put(int64_t i, int32_t v, double x)
{
    ds_put_num(x, i, ds_current, v);
}

bool unit_changes(const gll_lnu* r, int64_t i)
{
    for (int v = 0; v < r->nsortlst; v++)
        if (get(i, r->sortlst[v]) != get(i - 1, r->sortlst[v])) return true;
    return false;
}

// Step 1: the underflow test, the moments' normalisation and the fold.
// *stop is set when the run ends successfully at the underflow.
int fold_previous(gll_lnu* r, const gll_env* env, int64_t first, int64_t last,
                  std::vector<int32_t>* moments, bool* stop)
{
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return g_break.pending;
        if (get(i, r->lintprv) < kUnderflow) {
            char text[48];
            std::snprintf(text, sizeof text, "overflow at level %d ", r->level - 1);
            out_msg_class = OUT_RESULT;
            out_print_text(text);
            out_newline();
            *stop = true;
            return res_scalar_set(r->lnf, MISSING_DOT) ? RC_NO_MEMORY : g_break.pending;
        }
    }
    int rc;
    if (r->what == 1) {
        const int g = (int)std::lround(gll_mat_entry("M_nrfc", 2, r->level - 1));
        const int cap = (g > 1 ? g - 1 : 0) * (r->tprf + 1) + 1;
        moments->assign((size_t)cap, 0);
        int count = 0;
        if ((rc = gll_prev_moments(r, env, moments->data(), &count, cap))) return rc;
        moments->resize((size_t)count);
        if ((rc = gll_moments_normalise(r, moments->data(), count))) return rc;
    }
    char name[32];
    std::snprintf(name, sizeof name, "HG_wt%d", r->level - 1);
    int w = 0;
    if ((rc = env->macro_var(name, &w))) return rc;
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return g_break.pending;
        const double ln = mathf_ln(get(i, r->lintprv));
        const double f = get(i, r->lfacprv);
        const double wv = get(i, w);
        put(i, r->lintprv, is_missing(ln) || is_missing(f) || is_missing(wv) ? MISSING_DOT : wv * (ln - f));
    }
    return 0;
}

}  // namespace

int gll_level_run(gll_lnu* r, const gll_env* env)
{
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    if (last < first) return 0;
    int rc;
    std::vector<int32_t> moments;
    if (r->level >= 3) {
        bool stop = false;
        rc = fold_previous(r, env, first, last, &moments, &stop);
        if (rc || stop) return rc;
    }
    // Step 2: each unit's last observation carries the unit's sum.
    double sum = get(first, r->lintprv);
    if (is_missing(sum)) sum = 0;
    for (int64_t e = first + 1; e <= last; e++) {
        if (poll_step()) return g_break.pending;
        if (unit_changes(r, e)) {
            put(e - 1, r->lprodlv, sum);
            sum = 0;
        } else {
            put(e - 1, r->lprodlv, MISSING_DOT);
        }
        const double x = get(e, r->lintprv);
        sum += is_missing(x) ? 0 : x;
    }
    put(last, r->lprodlv, sum);
    // Step 3: the point's log weight.
    if ((rc = gll_point_weight(r, env))) return rc;
    // Step 4: the running integral on its rescaled footing.
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return g_break.pending;
        const double d = get(i, r->delete_var), p = get(i, r->lprodlv);
        if (r->first) {
            put(i, r->extra, 0);
            put(i, r->lfaclv, is_missing(p) || is_missing(d) ? MISSING_DOT : -p - d);
            put(i, r->lintlv, 1);
            continue;
        }
        const double f = get(i, r->lfaclv);
        const double s = is_missing(d) || is_missing(p) || is_missing(f) ? MISSING_DOT : d + p + f;
        const double rr = !is_missing(s) && s > kExponentCap ? kExponentCap - s : 0;
        put(i, r->extra, rr);
        const double f2 = is_missing(f) ? MISSING_DOT : f + rr;
        put(i, r->lfaclv, f2);
        const double a = mathf_exp(rr), L = get(i, r->lintlv);
        const double b = is_missing(d) || is_missing(p) || is_missing(f2) ? MISSING_DOT : mathf_exp(d + p + f2);
        put(i, r->lintlv, is_missing(a) || is_missing(L) || is_missing(b) ? MISSING_DOT : L * a + b);
    }
    // Step 5: the posterior accumulations.
    if ((r->what == 1 || r->what == 2) && (rc = gll_moments_accumulate(r, env))) return rc;
    // Step 6: the previous level's accumulators start again at 0.
    if (r->level >= 3) {
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            for (int32_t v : moments) put(i, v, 0);
            put(i, r->lintprv, 0);
            put(i, r->lfacprv, 0);
        }
    }
    return 0;
}
