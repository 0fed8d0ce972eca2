// Prediction after results with several equations: multinomial logit, whose
// coefficients hold one row per equation, and results posted with equation
// names in one row. The design row of an observation is laid out in
// equation blocks of n_cols entries; the statistic refers to one chosen
// equation, to the difference of two (stddp), or, after multinomial logit,
// to the probability of an outcome. Saved anova and manova designs build
// their rows from the design's cells (predict_design.cpp).
#include <cmath>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/postest/predict.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

const double EXP_LIMIT = 709;  // exp() overflows above this; below minus it the term is 0

// Moves block from of the design row to block to (the base outcome and
// blocks past the last equation take nothing), then zeroes block from.
void predict_shift_eq(predict_request* req, int to, int from)
{
    if (to == from) return;
    const int n = req->n_cols;
    double* x = req->x;
    if (to != PRED_EQ_BASE && to < req->n_eq)
        std::memcpy(x + (int64_t)to * n, x + (int64_t)from * n, sizeof(double) * (size_t)n);
    for (int c = 0; c < n; c++) x[(int64_t)from * n + c] = 0;
}

// Block e2 := block e2 - block e1; nothing for the base outcome, whose
// coefficients are zero.
void predict_diff_eq(predict_request* req, int e2, int e1)
{
    if (e2 == PRED_EQ_BASE) return;
    const int n = req->n_cols;
    double* x = req->x;
    for (int c = 0; c < n; c++) x[(int64_t)e2 * n + c] -= x[(int64_t)e1 * n + c];
}

// Probability of outcome eq1 from the first block of the row: the row is
// walked through every equation block in turn.
double predict_mlogit_pr(predict_request* req, int64_t obs)
{
    const int saved = req->stat;
    req->stat = PRED_XB;
    double sum = 1, p = 1;
    bool missing = false;
    for (int e = 0; e < req->n_eq; e++) {
        const double v = predict_value(req, obs);
        if (!(v <= EXP_LIMIT)) {
            missing = true;
            break;
        }
        const double t = v < -EXP_LIMIT ? 0 : std::exp(v);
        if (e == req->eq1) p = t;
        sum += t;
        predict_shift_eq(req, e + 1, e);
    }
    req->stat = saved;
    if (missing || sum == 0) return MISSING_DOT;
    return req->eq1 == PRED_EQ_BASE ? 1 / sum : p / sum;
}

// The observation loop over the `in` range with the column map.
int multi_loop(int cls, predict_request* req, int var, const int* map, bool fv)
{
    int rc = predict_copy_b_whole(req);
    if (rc) return rc;
    const int n_cols = req->n_cols;
    const int stat = req->stat;
    const bool stddp = stat == PRED_STDDP;
    if (stat == PRED_PR) req->stat = PRED_XB;
    if (stddp) {
        if (req->eq1 > req->eq2) {
            const int t = req->eq1;
            req->eq1 = req->eq2;
            req->eq2 = t;
        }
        req->stat = PRED_STDP;
    }
    // Class 7: the columns of eq2, negated for the difference.
    int neg_first = 0, neg_end = 0;
    if (cls == EST_CLASS_POSTED_EQ && stddp && est_eq_range(req->eq2, &neg_first, &neg_end) != 0)
        neg_first = neg_end = 0;
    if (neg_end > req->k) neg_end = req->k;

    if (g_pred_cols.ts_in_use || req->depvar_ops) rc = tsop_load_settings();
    if (!rc) {
        dataset* ds = ds_current;
        const int64_t n = ds_nobs();
        const int64_t last = req->ctx->last_obs < n ? req->ctx->last_obs : n;
        for (int64_t i = req->ctx->first_obs < 1 ? 1 : req->ctx->first_obs; i <= last; i++) {
            if ((rc = poll_step())) break;
            if (fv) predict_row_fv(req, i, map);
            else predict_row_plain(req, i, map);
            double v;
            if (cls == EST_CLASS_POSTED_EQ) {
                if (stddp && !req->excluded)
                    for (int c = neg_first; c < neg_end; c++) req->x[c] = -req->x[c];
                v = predict_value(req, i);
                if (stddp && req->eq1 == req->eq2 && !is_missing(v)) v = 0;
            } else {
                for (int c = n_cols; c < req->k; c++) req->x[c] = 0;
                if (stat == PRED_PR) {
                    v = predict_mlogit_pr(req, i);
                } else {
                    predict_shift_eq(req, req->eq1, 0);
                    if (stddp) predict_diff_eq(req, req->eq2, req->eq1);
                    v = predict_value(req, i);
                }
            }
            if (is_missing(v)) req->n_missing++;
            ds_put_num(v, i, ds, var);
        }
    }
    req->stat = stat;
    return rc;
}

}  // namespace

// Copies the whole internal "_b" (every row) into req->b in row order and
// gives its shape.
int predict_read_b(predict_request* req, int* rows, int* cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    const bool found = mat_lookup("_b", &h) != nullptr;
    mat_cur_kind = saved;
    if (!found) return rc_message(321);
    const int ms = g_set.matsize;
    if (h.rows > ms || h.cols > ms || (int64_t)h.rows * h.cols > ms) return rc_message(RC_MATSIZE);
    int n = 0;
    for (int i = 0; i < h.rows; i++)
        for (int j = 0; j < h.cols; j++) req->b[n++] = mat_get(&h, i, j);
    *rows = h.rows;
    *cols = h.cols;
    return 0;
}

// The same, setting n_eq, n_cols and k from the shape.
int predict_copy_b_whole(predict_request* req)
{
    int rows = 0, cols = 0;
    const int rc = predict_read_b(req, &rows, &cols);
    if (rc) return rc;
    req->n_eq = rows;
    req->n_cols = cols;
    req->k = rows * cols;
    return 0;
}

int predict_multi(int cls, predict_request* req, int var)
{
    if (cls != EST_CLASS_MLOGIT && cls != EST_CLASS_POSTED_EQ) return predict_design(cls, req, var);
    matrix_stripe* colnames = stripe_find(STRIPE_EST, "colnames");
    const int k = colnames ? colnames->nel : 0;
    const int ms = g_set.matsize;
    if (k >= ms) return rc_message(RC_MATSIZE);
    int* map = (int*)mem_alloc(sizeof(int) * (size_t)ms);
    const tsop_rec** ops = map ? (const tsop_rec**)mem_alloc(sizeof(tsop_rec*) * (size_t)ms) : nullptr;
    if (!ops) {
        mem_free(map);
        return rc_message(RC_OS_MEMORY);
    }
    for (int c = 0; c < ms; c++) {
        ops[c] = nullptr;
        map[c] = -1;
    }
    g_pred_cols.ops = ops;
    g_pred_cols.nsets = 0;
    g_pred_cols.ts_in_use = 0;
    req->n_cols = k;
    int first = 0, end = k;
    const bool stddp7 = cls == EST_CLASS_POSTED_EQ && req->stat == PRED_STDDP;
    if (cls == EST_CLASS_POSTED_EQ && req->eq1 >= 0 && req->eq1 != PRED_EQ_BASE) {
        int from = 0, count = 0;
        if (colnames && stripe_eq_range(colnames, req->eq1 + 1, &from, &count, 1) == 0) {
            first = from;
            end = from + count < k ? from + count : k;
        }
    }
    const bool plain = !colnames || (colnames->nomitted == 0 && colnames->nfterm == 0 &&
                                     colnames->niterm == 0);
    int rc = 0;
    if (plain) {
        rc = predict_map_names(first, end, colnames, map);
        if (!rc && stddp7) {
            int f2 = 0, e2 = 0;
            if (est_eq_range(req->eq2, &f2, &e2) == 0)
                rc = predict_map_names(f2, e2 < k ? e2 : k, colnames, map);
        }
    } else {
        // Multinomial coefficients share one equation of names; the equation
        // stripe of posted results is mapped per chosen equation.
        const int e1 = cls == EST_CLASS_MLOGIT ? 1 : req->eq1 + 1;
        const int e2 = stddp7 ? req->eq2 + 1 : -1;
        rc = predict_map_fv(e1, colnames, e2, map);
    }
    if (!rc) rc = multi_loop(cls, req, var, map, !plain);
    predict_free_fv();
    g_pred_cols.ops = nullptr;
    mem_free(ops);
    mem_free(map);
    return rc;
}
