// Constant-only starting fits of the ordered and multinomial models that
// `_rmcoll` returns to the command-language estimators. Without regressors
// both fits have closed forms: the ordered cut points are the link's inverse
// of the cumulative outcome shares, the multinomial constants the log ratios
// of each outcome's share to the base outcome's, and the log likelihood is
// the sum of (weighted) counts times the log of the shares.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/rmcoll.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Tabulates the dependent variable over the estimation sample and turns the counts into r()
// scalars and row matrices. Both entry points take the same path: outcome_counts fills two
// parallel vectors, the entry point derives parameters and log likelihood from them, and post_row
// writes each row. A failed count or an unknown base outcome returns before anything is posted,
// while a later failure can leave earlier results in r().
const int MAX_CATEGORIES = 50; // the ordered and multinomial models' limit
const int NAME_BYTES = 40;

// The weighted count of each outcome value of the dependent variable over
// the sample, in ascending order of value.
int outcome_counts(parse_ctx* ctx, std::vector<double>* values, std::vector<double>* counts)
{
    // The ordered map yields the values ascending without a separate sort. The cut points depend
    // on that order, because shares are accumulated from the lowest outcome up.
    std::map<double, double> tab;
    dataset* ds = ds_current;
    const int dep = ctx->vars[0];
    const bool weighted = ctx->exp_given && ctx->weight_type != 0 && res_sample_weight > 0;
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++) {
        if (ds_get_num(obs, ds, res_sample_marker) == 0) continue;
        double w = weighted ? ds_get_num(obs, ds, res_sample_weight) : 1.0;
        // Missing values compare at or above MISSING_DOT, so an observation with a missing weight
        // is skipped.
        if (!(w < MISSING_DOT)) continue;
        tab[ds_get_num(obs, ds, dep)] += w;
    }
    values->clear();
    counts->clear();
    for (const auto& [v, c] : tab) {
        // An outcome whose weights sum to zero is dropped, so each share is positive and its
        // logarithm finite. It does not count toward MAX_CATEGORIES either.
        if (!(c > 0)) continue;
        values->push_back(v);
        counts->push_back(c);
    }
    if (values->empty()) {
        rc_message(RC_NO_OBS);
        return RC_NO_OBS;
    }
    if ((int)values->size() > MAX_CATEGORIES) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many outcomes\n");
        return RC_TOO_MANY_CATEGORIES;
    }
    return 0;
}

// An r() row vector with the given column names (equation eqs[j] when given).
int post_row(const char* name, const std::vector<double>& x, const std::vector<std::string>& cols,
             const std::vector<std::string>& eqs)
{
    // The kind is a global, switched for the length of this function. Errors are kept in rc rather
    // than returned at once, so that the restore at the end is reached on each path.
    const int saved = mat_cur_kind;
    mat_drop_kind(NK_R_MATRIX, name);
    mat_cur_kind = NK_R_MATRIX;
    matrix_handle h;
    const int n = (int)x.size();
    int rc = 0;
    if (!mat_create(name, 1, n, MAT_FULL, &h)) {
        rc = RC_NO_MEMORY;
    } else {
        for (int j = 0; j < n; j++) mat_put(&h, 0, j, x[j]);
        if (!cols.empty()) {
            matrix_stripe* s = stripe_new_for_matrix(NK_R_MATRIX, name, MAT_COLS, n);
            if (!s) rc = RC_NO_MEMORY;
            for (int j = 0; !rc && j < n; j++)
                if (stripe_append_element(s, cols[j].c_str(), eqs.empty() ? "" : eqs[j].c_str(), 0, ""))
                    rc = RC_NO_MEMORY;
        }
    }
    mat_cur_kind = saved;
    return rc;
}

// Both vectors run parallel by outcome, and each probability must be above zero.
double log_likelihood(const std::vector<double>& counts, const std::vector<double>& probs)
{
    double ll = 0;
    for (size_t j = 0; j < counts.size(); j++) ll += counts[j] * std::log(probs[j]);
    return ll;
}

}  // namespace

int ologit_rmcoll_init(parse_ctx* ctx, int oprobit)
{
    std::vector<double> values, counts;
    int rc = outcome_counts(ctx, &values, &counts);
    if (rc) return rc;
    const int k = (int)values.size();
    double W = 0;
    for (double c : counts) W += c;
    std::vector<double> shares(k), cuts;
    std::vector<std::string> names, none;
    double cum = 0;
    for (int j = 0; j < k; j++) {
        shares[j] = counts[j] / W;
        // The last outcome has no cut: its cumulative share is 1 and the link would be infinite.
        // Counts 20, 30, 50 give F = 0.2 and 0.5, so the logit cuts are log(0.25) = -1.386 and 0.
        // A single outcome leaves cuts empty, and b0 is then not posted.
        if (j == k - 1) break;
        cum += counts[j];
        const double F = cum / W;
        cuts.push_back(oprobit ? mathf_invnormal(F) : std::log(F / (1 - F)));
        char buf[NAME_BYTES];
        std::snprintf(buf, sizeof buf, "cut%d", j + 1);
        names.push_back(buf);
    }
    if (res_set_r_scalar(k, "k_cat", RES_VISIBLE) ||
        res_set_r_scalar(log_likelihood(counts, shares), "ll_0", RES_VISIBLE))
        return RC_NO_MEMORY;
    if ((rc = post_row("cat", values, none, none))) return rc;
    if (!cuts.empty() && (rc = post_row("b0", cuts, names, none))) return rc;
    return 0;
}

int mlogit_rmcoll_init(parse_ctx* ctx, int cons, double baseoutcome)
{
    std::vector<double> values, counts;
    int rc = outcome_counts(ctx, &values, &counts);
    if (rc) return rc;
    const int k = (int)values.size();
    int base = -1;
    if (baseoutcome < MISSING_DOT) {
        for (int j = 0; j < k; j++)
            if (values[j] == baseoutcome) base = j;
        if (base < 0) {
            char buf[80];
            std::snprintf(buf, sizeof buf, "outcome %.10g not found\n", baseoutcome);
            out_msg_class = OUT_ERROR;
            out_print_text(buf);
            return RC_NOT_FOUND;
        }
    } else {
        // max_element returns the first largest count, so a tie goes to the lowest outcome value.
        base = (int)(std::max_element(counts.begin(), counts.end()) - counts.begin());
    }
    double W = 0;
    for (double c : counts) W += c;
    std::vector<double> probs(k), b0(k);
    std::vector<std::string> cols, eqs;
    for (int j = 0; j < k; j++) {
        probs[j] = cons ? counts[j] / W : 1.0 / k;
        // Counts 20, 30, 50 with the third as base give log(0.4) = -0.916, log(0.6) = -0.511 and
        // 0. Without a constant the outcomes are equally likely, here 1/3 each, and the constants
        // are zero.
        b0[j] = cons ? std::log(counts[j] / counts[base]) : 0.0;
        char buf[NAME_BYTES];
        // Equations are numbered by position, not by outcome value: outcomes 1, 2, 5 become eq1,
        // eq2, eq3.
        std::snprintf(buf, sizeof buf, "eq%d", j + 1);
        eqs.push_back(buf);
        cols.push_back("_cons");
    }
    if (res_set_r_scalar(k, "k_out", RES_VISIBLE) ||
        res_set_r_scalar(values[base], "baseout", RES_VISIBLE) ||
        res_set_r_scalar(base + 1, "ibaseout", RES_VISIBLE) ||
        res_set_r_scalar(log_likelihood(counts, probs), "ll_0", RES_VISIBLE))
        return RC_NO_MEMORY;
    if ((rc = post_row("out", values, std::vector<std::string>(), std::vector<std::string>())))
        return rc;
    return post_row("b0", b0, cols, eqs);
}
