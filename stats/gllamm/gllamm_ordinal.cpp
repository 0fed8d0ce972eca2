// gllamm ordinal responses: the log probability of each observation's
// category under a cumulative link with cut points, response by response.
#include <cmath>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/mathf.h"
#include "stats/gllamm/gllamm.h"

namespace {

// Turns each observation's predictors into the log probability of its observed category.
// gll_ordinal_run takes the responses in turn and evaluates cumulative at eta minus each
// successive cut point; the difference between neighbouring values is the probability of one
// category, and log_positive puts its log into out_var. Missing values pass through the helpers as
// missing, and the closing pass writes the floor over missing results in the rows it visits.
constexpr double kFloorLl = -100;  // log likelihood given to a missing contribution

double cumulative(int link, double x, double s)
{
    if (is_missing(x)) return MISSING_DOT;
    switch (link) {
    case 1: {
        const double e = mathf_exp(-x);
        return is_missing(e) ? MISSING_DOT : 1 / (1 + e);
    }
    case 2: return mathf_normal(x);
    case 3: {
        const double e = mathf_exp(x);
        return is_missing(e) ? MISSING_DOT : 1 - mathf_exp(-e);
    }
    // The scaled link divides by s, so a missing or zero scale gives missing rather than a
    // division by zero.
    default: return is_missing(s) || s == 0 ? MISSING_DOT : mathf_normal(x / s);
    }
}

double log_positive(double x)
{
    return is_missing(x) || x <= 0 ? MISSING_DOT : std::log(x);
}

double rounded(double x)
{
    return is_missing(x) ? x : std::round(x);
}

}  // namespace

int gll_ordinal_run(const gll_ord* r)
{
    int64_t first, last;
    gll_range(r->ctx, &first, &last);
    dataset* ds = ds_current;
    auto get = [&](int64_t i, int32_t v) { return v ? ds_get_num(i, ds, v) : MISSING_DOT; };
    int cut = 1;  // index into xb of the response's first cut point
    double c = 0;
    for (int j = 0; j < r->nlog; j++) {
        const int D = (int)rounded(r->nresp[j]);
        c = rounded(r->olog[j]);
        auto cat = [&](int k) { return rounded(r->resp[(size_t)(k - 1) * r->resp_cols + j]); };
        for (int64_t i = first; i <= last; i++) {
            if (poll_step()) return g_break.pending;
            const double y = get(i, r->y_var);
            const bool ours = !r->lv_var || get(i, r->lv_var) == c;
            const double xb = get(i, r->xb[0]), zu = get(i, r->zu_var), s = get(i, r->st_var);
            const double eta = is_missing(xb) || is_missing(zu) ? MISSING_DOT : xb + zu;
            auto F = [&](int k) {
                const double kap = get(i, r->xb[cut + k - 1]);
                return is_missing(eta) || is_missing(kap) ? MISSING_DOT : cumulative(r->link[j], eta - kap, s);
            };
            // W is the upper tail at the previous cut and Z the one at the next. With tails 0.8
            // and 0.3, the first of three categories gets 1 - 0.8 = 0.2, the second 0.8 - 0.3 =
            // 0.5 and the last 0.3.
            double W = F(1);
            if (ours && y == cat(1)) ds_put_num(is_missing(W) ? MISSING_DOT : log_positive(1 - W), i, ds, r->out_var);
            for (int k = 2; k <= D - 1; k++) {
                const double Z = F(k);
                if (ours && y == cat(k))
                    ds_put_num(is_missing(W) || is_missing(Z) ? MISSING_DOT : log_positive(W - Z), i, ds, r->out_var);
                W = Z;
            }
            if (ours && D >= 1 && y == cat(D)) ds_put_num(log_positive(W), i, ds, r->out_var);
        }
        // D categories use D - 1 cut points: after a first response with 3 categories, the next
        // one's cuts start at index 1 + 2 = 3.
        cut += D - 1;
    }
    for (int64_t i = first; i <= last; i++) {
        if (poll_step()) return g_break.pending;
        if (r->lv_var && get(i, r->lv_var) != c) continue;
        if (is_missing(get(i, r->out_var))) ds_put_num(kFloorLl, i, ds, r->out_var);
    }
    return 0;
}
