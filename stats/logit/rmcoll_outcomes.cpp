// Constant-only models of the ordered and multinomial outcomes for
// `_rmcoll`. Without covariates both fits have closed forms: the ordered
// cut points are the link's inverse of the cumulative shares, the
// multinomial constants the log ratios of each outcome's count to the
// base's, and the log likelihood is the sum of counts times the log shares.
#include "stats/logit/rmcoll_outcomes.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/esample.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"
#include "stats/logit/mlogit.h"
#include "stats/logit/ologit.h"

namespace {

// The weighted counts of the outcome values of ctx's sample, ascending. The
// table has no limit of its own; each new category is checked against
// matsize with the number of covariates. 0, 908, 2001 or 148.
int count_outcomes(parse_ctx* ctx, mlogit_outcomes* o)
{
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    const int ncov = ctx->nvars - 1;
    int64_t n = 0;
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++) {
        int rc = poll_step();
        if (rc) return rc;
        if (ds_get_num(obs, ds_current, res_sample_marker) != 1) continue;
        const double w = weighted ? ds_get_num(obs, ds_current, res_sample_weight) : 1.0;
        const size_t before = o->values.size();
        mlogit_outcome_add(o, ds_get_num(obs, ds_current, ctx->vars[0]), w, 1 << 30);
        if (o->values.size() > before && ncov + (int)o->values.size() > g_set.matsize)
            return rc_message(RC_MATSIZE);
        n++;
    }
    if (n < 2) return rc_message(RC_FEW_OBS);
    if (o->values.size() < 2) return rc_message(RC_TOO_FEW_CATEGORIES);
    return 0;
}

// sum n_j ln(n_j / N); a term whose ratio is not positive makes it missing.
double null_ll(const std::vector<double>& counts)
{
    double N = 0, ll = 0;
    for (double c : counts) N += c;
    for (double c : counts) {
        if (!(c / N > 0)) return MISSING_DOT;
        ll += c * std::log(c / N);
    }
    return ll;
}

// An r() row vector; with a prefix its column stripe has the equations
// prefix1, prefix2, ... and the name "_cons".
int post_row(const char* name, const std::vector<double>& x, const char* eq_prefix)
{
    const int saved = mat_cur_kind;
    r_state_flags |= RES_R_OBJECTS;  // so the next clearing of r() drops it
    mat_drop_kind(NK_R_MATRIX, name);
    mat_cur_kind = NK_R_MATRIX;
    matrix_handle h;
    const int n = (int)x.size();
    int rc = 0;
    if (!mat_create(name, 1, n, MAT_FULL, &h)) {
        rc = RC_NO_MEMORY;
    } else {
        for (int j = 0; j < n; j++) mat_put(&h, 0, j, x[(size_t)j]);
        if (eq_prefix) {
            matrix_stripe* s = stripe_new_for_matrix(NK_R_MATRIX, name, MAT_COLS, n);
            if (!s) rc = RC_NO_MEMORY;
            for (int j = 0; !rc && j < n; j++) {
                const std::string eq = eq_prefix + std::to_string(j + 1);
                if (stripe_append_element(s, "_cons", eq.c_str(), 0, "")) rc = RC_NO_MEMORY;
            }
        }
    }
    mat_cur_kind = saved;
    return rc;
}

}  // namespace

int ologit_rmcoll_init(parse_ctx* ctx, int oprobit)
{
    mlogit_outcomes o;
    int rc = count_outcomes(ctx, &o);
    if (rc) return rc;
    double N = 0;
    for (double c : o.counts) N += c;
    std::vector<double> props;
    for (double c : o.counts) props.push_back(c / N);
    const std::vector<double> cuts = ologit_null_cuts(props, !oprobit);
    if (res_set_r_scalar((double)o.values.size(), "k_cat", RES_VISIBLE) ||
        res_set_r_scalar(null_ll(o.counts), "ll_0", RES_VISIBLE))
        return RC_NO_MEMORY;
    if ((rc = post_row("rcat", o.values, nullptr))) return rc;
    return post_row("rb0", cuts, "cut");
}

int mlogit_rmcoll_init(parse_ctx* ctx, int cons, double baseoutcome)
{
    mlogit_outcomes o;
    int rc = count_outcomes(ctx, &o);
    if (rc) return rc;
    const int base = mlogit_base(&o, baseoutcome);
    if (base < 0) {
        rc_not_found("basecategory");
        return RC_NOT_FOUND;
    }
    const int m = (int)o.values.size();
    if ((ctx->nvars - 1 + (cons ? 1 : 0)) * (m - 1) >= g_set.matsize) return rc_message(RC_MATSIZE);
    std::vector<double> b0;
    for (int j = 0; j < m; j++) {
        if (j == base) continue;
        const double ratio = o.counts[(size_t)j] / o.counts[(size_t)base];
        b0.push_back(!cons ? 0.0 : ratio > 0 ? std::log(ratio) : MISSING_DOT);
    }
    if (res_set_r_scalar(m, "k_out", RES_VISIBLE) ||
        res_set_r_scalar(o.values[(size_t)base], "baseout", RES_VISIBLE) ||
        res_set_r_scalar(base + 1, "ibaseout", RES_VISIBLE) ||
        res_set_r_scalar(cons ? null_ll(o.counts) : 0.0, "ll_0", RES_VISIBLE))
        return RC_NO_MEMORY;
    if ((rc = post_row("rout", o.values, nullptr))) return rc;
    return post_row("rb0", b0, "eq");
}
