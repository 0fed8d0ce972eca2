// Logit and probit: the per-observation likelihood, the evaluators of the
// maximizer, the score variable and the fit with its posting.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/estimators/logit.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/robust.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/fv/fv.h"
#include "kernel/expr/mathf.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

const double EXP_LIMIT = 709;   // exp() overflows above, is taken as 0 below -709
const double INV_SQRT_2PI = 0.398942280401432677939946059934;

bool is_logit(const ml_opts* opts)
{
    return opts->kind == ML_KIND_LOGIT;
}

// Unweighted fits get 1, so callers can multiply without a test of their own.
double weight_at(const ml_opts* opts, int64_t obs)
{
    if (!opts->weighted || res_sample_weight <= 0) return 1;
    return ds_get_num(obs, ds_current, res_sample_weight);
}

// The linear index of obs without the threshold; x receives the regressors
// and the constant.
double linear_index(const ml_opts* opts, const double* b, int64_t obs, double* x)
{
    parse_ctx* ctx = opts->ctx;
    // The column count includes the outcome, which is column 0; the regressors are columns 1 to
    // nr, while x and b start at 0.
    const int nr = fv_column_count(ctx) - 1;
    double xb = 0;
    for (int k = 1; k <= nr; k++) {
        x[k - 1] = ctx->fv ? fv_column_value_ts(k, ctx->fv, obs) : tsop_value(obs, k, ctx);
        xb += x[k - 1] * b[k - 1];
    }
    // The constant is the last coefficient, at index nr, after the regressors.
    if (opts->cons) {
        x[nr] = 1;
        xb += b[nr];
    }
    // The offset enters with a coefficient fixed at 1 and has no place in x or b.
    if (opts->offset) xb += ds_get_num(obs, ds_current, opts->offset);
    return xb;
}

// Opens a reader over the observations with an outcome: the regressors as
// columns 0 .. nr - 1, the weights when weighted, the offset after them.
// Returns the offset's column, or -1 without an offset.
int open_index_rows(srows_reader& rd, ml_opts* opts)
{
    parse_ctx* ctx = opts->ctx;
    const int nr = fv_column_count(ctx) - 1;
    std::vector<int> cols((size_t)(nr > 0 ? nr : 0));
    // The shift by one skips the outcome, which the reader delivers through its mark instead.
    for (int k = 0; k < nr; k++) cols[(size_t)k] = k + 1;
    const int wvar = opts->weighted && res_sample_weight > 0 ? res_sample_weight : 0;
    srows_open(&rd, ctx, ctx->first_obs, ctx->last_obs, res_sample_outcome, wvar, cols.data(), nr,
               ctx->fv != nullptr);
    return opts->offset ? srows_add_var(&rd, opts->offset) : -1;
}

// The shared loop of both evaluators, a block of observations at a time:
// the likelihood and the gradient observation by observation, the Hessian's
// rows over each block's kept observations (each entry still sums the
// observations in order).
int binml_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request,
               bool logit)
{
    // n counts the coefficients, that is the nr regressors and the constant if there is one; it is
    // also the row length of the kept rows.
    const int n = opts->n;
    const int stride = g_set.matsize;
    // The loop below only accumulates into f, g, H and the tables in opts, so their starting
    // values have to be in place from here.
    ml_eval_begin(opts, f, request, H, g);
    parse_ctx* ctx = opts->ctx;
    // At these limits the probability of the unlikely outcome is about 1.5e-8 for logit (18) and
    // 1e-9 for probit (6).
    const double t = logit ? BINML_THRESH_LOGIT : BINML_THRESH_PROBIT;
    const int nr = fv_column_count(ctx) - 1;
    srows_reader rd;
    const int offcol = open_index_rows(rd, opts);
    std::vector<double> rows((size_t)SROWS_BLOCK * (size_t)n + SROWS_PAD, 0.0), fa(SROWS_BLOCK);
    while (srows_next(&rd)) {
        // A pending Break is noticed once per block, before any of the block's rows are used.
        if (g_break.pending) return g_break.pending;
        const double* off = offcol >= 0 ? srows_col(&rd, offcol) : nullptr;
        int kept = 0;
        for (int j = 0; j < rd.n; j++) {
            // The mark codes the outcome as 1 for failure and 2 for success, which gives y as 0 or
            // 1.
            const int y = (int)rd.mark[(size_t)j] - 1;
            // The row is written at the next free place, and kept moves on only when the
            // observation enters the Hessian. The row of a skipped observation is thus overwritten
            // by the next one.
            double* x = rows.data() + (size_t)kept * n;
            double xb = 0;
            for (int k = 0; k < nr; k++) {
                x[k] = srows_col(&rd, k)[j];
                xb += x[k] * b[k];
            }
            if (opts->cons) {
                x[nr] = 1;
                xb += b[nr];
            }
            if (off) xb += off[j];
            const int pred = xb >= 0 ? 1 : 0;
            // The table is filled before the threshold test, so completely determined observations
            // are in it too.
            opts->tab[y][pred] += 1;
            double w = 1;
            if (opts->weighted) {
                w = rd.w[(size_t)j];
                opts->wtab[y][pred] += w;
            }
            // Beyond the threshold a correct prediction is counted as completely determined and
            // adds nothing to f, g or H. A wrong one must still weigh against the fit, so its
            // index is pulled back to the limit: in logit, xb = 25 with y = 0 is treated as 18 and
            // adds about 18 to f, while with y = 1 it is skipped.
            if (std::fabs(xb) > t) {
                if (pred == y) {
                    if (pred == 0) opts->n_cdf++;
                    else opts->n_cds++;
                    if (opts->weighted) opts->wperfect[pred] += w;
                    continue;
                }
                xb = xb > 0 ? t : -t;
            }
            // P is the probability of the observed outcome, lambda the derivative of log P with
            // respect to xb, and A minus the second derivative. For y = 1 and xb = 0, logit gives
            // .5, .5 and .25, and probit gives .5, about .798 and about .637.
            double P, lambda, A;
            if (logit) {
                const double e = std::exp(xb);
                const double p = e / (1 + e);
                P = y ? p : 1 - p;
                lambda = y ? 1 - p : -p;
                A = p * (1 - p);
            } else {
                const double phi = std::exp(-xb * xb / 2) * INV_SQRT_2PI;
                // The lower tail is taken at -xb instead of as 1 minus the upper one, which would
                // lose digits when xb is large.
                P = y ? mathf_normal(xb) : mathf_normal(-xb);
                lambda = y ? phi / P : -phi / P;
                // Lambda carries the sign of the outcome, so this one formula serves both.
                A = lambda * (lambda + xb);
            }
            // The negated test also catches a P that is not a number. Once f is missing it stays
            // missing, since a later subtraction would turn it into an ordinary value.
            if (!(P > 0) || is_missing(*f)) {
                *f = MISSING_DOT;
            } else {
                *f -= w * std::log(P);
            }
            // Without request only f is wanted: kept stays 0, and each observation reuses the
            // first row.
            if (request) {
                for (int k = 0; k < n; k++) g[k] -= w * lambda * x[k];
                fa[(size_t)kept] = w * A;
                kept++;
            }
        }
        // Row k gets the entries from its diagonal to column n - 1 only. With n = 3 the rows
        // receive 3, 2 and 1 entries, and ml_hessian_symmetrize deals with the other half after
        // the last block.
        if (request)
            for (int k = 0; k < n; k++)
                srows_products_plain(rows.data(), (size_t)n, kept, fa.data(), k, k, n - 1,
                                     H + (size_t)k * stride + k);
    }
    if (request) return ml_hessian_symmetrize(opts, H);
    return g_break.pending;
}

// Stores a dense block as an estimation-internal matrix.
int store_internal(const char* name, int storage, const double* a, int stride, int rows, int cols)
{
    // The current matrix kind is global state: it is switched for the store and put back even when
    // the store fails. It is set again after the drop, so the store does not depend on what the
    // drop left there.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    matrix_block* blk = mat_store(name, storage, a, stride, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

}  // namespace

// The maximizer calls its evaluators without naming the model, so this wrapper and the next fix it
// for the shared loop.
int probit_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    return binml_eval(opts, b, f, g, H, request, false);
}

int logit_eval(ml_opts* opts, const double* b, double* f, double* g, double* H, int request)
{
    return binml_eval(opts, b, f, g, H, request, true);
}

// The score is the weight times the derivative of the log likelihood with respect to the index: in
// logit, y = 1, xb = 0 and weight 2 give 1. The index is used as it is, without the pull back to
// the threshold that binml_eval applies.
int binml_scores(int v, ml_opts* opts, const double* b)
{
    std::vector<double> x((size_t)g_set.matsize);
    parse_ctx* ctx = opts->ctx;
    dataset* ds = ds_current;
    const bool logit = is_logit(opts);
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++) {
        int rc = poll_step();
        if (rc) return rc;
        const double m = ds_get_num(obs, ds, res_sample_outcome);
        // A marker of 0 or missing means that the observation is outside the sample; its value in
        // v is left alone.
        if (m == 0 || is_missing(m)) continue;
        const int y = (int)m - 1;
        const double xb = linear_index(opts, b, obs, x.data());
        const double w = weight_at(opts, obs);
        double s;
        if (logit) {
            // The exponential is replaced beyond the limit: above 709, e is missing and p becomes
            // 1, and below -709 e is 0 and so is p.
            const double e = xb > EXP_LIMIT ? MISSING_DOT : xb < -EXP_LIMIT ? 0 : std::exp(xb);
            const double p = is_missing(e) ? 1.0 : e / (1 + e);
            s = y ? (1 - p) * w : -p * w;
        } else {
            const double h = -xb * xb / 2;
            const double phi = (h < -EXP_LIMIT ? 0 : std::exp(h)) * INV_SQRT_2PI;
            const double P = mathf_normal(xb);
            // When the probability reaches 0 or 1 exactly, the division is avoided and the score
            // set to 0.
            if (y) s = P == 0 ? 0 : phi * w / P;
            else s = P == 1 ? 0 : -phi * w / (1 - P);
        }
        ds_put_num(s, obs, ds, v);
    }
    return g_break.pending;
}

int binml_fit(ml_opts* opts, robust_req* req, double* b, double* g, double* H)
{
    parse_ctx* ctx = opts->ctx;
    const int stride = g_set.matsize;
    const int n = opts->n;
    const bool logit = is_logit(opts);
    dataset* ds = ds_current;

    double offmean = 0;
    if (opts->offset) {
        double s = 0;
        for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++)
            if (ds_get_num(o, ds, res_sample_marker) == 1) s += ds_get_num(o, ds, opts->offset);
        // The mean is used to centre the starting constant and, further down, to choose the form
        // of the model test.
        offmean = opts->N > 0 ? s / opts->N : 0;
    }
    for (int i = 0; i < n; i++) b[i] = 0;
    // The share of positive outcomes gives the starting constant, the one coefficient not started
    // at 0. With 30 positive and 70 negative outcomes p is .3, and the constant starts at log(.3 /
    // .7), about -.847, for logit and at about -.524 for probit.
    const double p = opts->n_pos / (opts->n_pos + opts->n_neg);
    if (opts->cons && n > 0) {
        double b0;
        if (logit) {
            const double odds = p / (1 - p);
            b0 = odds > 0 ? std::log(odds) : MISSING_DOT;
        } else {
            b0 = mathf_invnormal(p);
        }
        // Taking off the mean offset puts the index at b0 for an average offset. A missing start
        // is passed on unchanged, since arithmetic would hide it.
        b[n - 1] = is_missing(b0) ? b0 : b0 - offmean;
    }
    int rc = ml_maximize(1, opts, logit ? logit_eval : probit_eval, b, g, H);
    if (rc) return rc;

    const bool robust = req && req->robust;
    const bool scores = req && req->score_var;
    // The scores need the final coefficients, and they must be written before robust_vce, which
    // works from them.
    if (scores && (rc = binml_scores(req->score_var, opts, b))) return rc;
    if (robust || scores) {
        req->marker_var = res_sample_outcome;
        req->list_len = 0;
        // The number 0 stands for no weight variable, the convention weight_at uses as well.
        req->weight_var = opts->weighted && res_sample_weight > 0 ? res_sample_weight : 0;
        req->N = opts->N;
        req->k = fv_column_count(ctx) - 1;
        req->dof = 1;
        req->constant = opts->cons;
        req->first_covariate = 0;
        req->transform = 0;
        req->regress_adjust = 0;
        req->zero_variance = 0;
        req->no_multiplier = 0;
        if (robust) {
            const int saved = mat_cur_kind;
            mat_cur_kind = NK_EST_RESULT;
            // H goes in as the conventional variance and is the one stored as VCE below, so this
            // has to precede the store.
            rc = robust_vce(ctx, H, g, req);
            mat_cur_kind = saved;
            if (rc) return rc;
        }
        // binml_scores wrote weighted scores for the robust variance; the weight is taken out only
        // once that is done.
        if (scores && (rc = robust_score_unweight(req, ctx))) return rc;
    }
    // With frequency weights the note should count the observations represented, so the summed
    // weights replace the row counts: one determined row of weight 5 counts as 5.
    if (opts->weighted && !opts->nonfreq_weights) {
        opts->n_cdf = (int32_t)opts->wperfect[0];
        opts->n_cds = (int32_t)opts->wperfect[1];
    }
    // The constant-only log likelihood has a closed form that needs a constant; without one, or
    // with an offset of nonzero mean, it stays missing.
    opts->ll_0 = MISSING_DOT;
    if (opts->cons && offmean == 0) {
        // The sums of weights by outcome on the scale of the likelihood: the
        // moments hold analytic (and robust sampling) weights rescaled to sum
        // to N, while the evaluators use the weights as given, and ll and
        // ll_0 must share one scale for the LR statistic and pseudo-R2.
        double npos = opts->n_pos, nneg = opts->n_neg;
        if (opts->weighted && opts->nonfreq_weights) {
            npos = nneg = 0;
            for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
                const double m = ds_get_num(o, ds, res_sample_outcome);
                if (m == 0 || is_missing(m)) continue;
                (m == 2 ? npos : nneg) += weight_at(opts, o);
            }
        }
        const double a = p > 0 ? std::log(p) : MISSING_DOT;
        const double c = 1 - p > 0 ? std::log(1 - p) : MISSING_DOT;
        // A zero count contributes 0 even though its logarithm is missing. For 30 positive and 70
        // negative outcomes the sum is 30 log .3 + 70 log .7, about -61.09.
        const double t1 = npos == 0 ? 0 : npos * a;
        const double t0 = nneg == 0 ? 0 : nneg * c;
        opts->ll_0 = is_missing(a) || is_missing(c) ? MISSING_DOT : t1 + t0;
        // With the constant alone the model is the constant-only model: its
        // log likelihood is ll itself, not the same sum rounded another way
        // (which would give a chi2 of -1e-14).
        if (n == 1 && !is_missing(opts->ll_0)) opts->ll_0 = opts->ll;
    }
    if (n > 0) {
        if ((rc = store_internal("_b", MAT_FULL, b, stride, 1, n))) return rc;
        if ((rc = store_internal("VCE", MAT_PACKED, H, stride, n, n))) return rc;
    }

    // The model's degrees of freedom: the regressor columns not omitted.
    const int df = fv_column_count(ctx) - 1 - (ctx->fv ? ctx->fv->nomitted : 0);
    // Here the likelihoods are enough for the model test and chi2 is passed as missing. Otherwise
    // the test statistic and its degrees of freedom come from the variance matrix.
    if (!robust && offmean == 0) {
        est_post_ml_stats(ctx, opts->N, df, -1, opts->offset, opts->state, opts->ll_0, opts->ll,
                          MISSING_DOT, 0);
    } else {
        // est_vce_invert gets copies to work on, so b and H keep the values of the fit. At least
        // one row is allocated, even with no coefficients.
        std::vector<double> bc(b, b + n);
        std::vector<double> vc((size_t)stride * (size_t)(n > 0 ? n : 1));
        for (int i = 0; i < n; i++)
            std::memcpy(&vc[(size_t)i * stride], H + (size_t)i * stride, sizeof(double) * n);
        // The constant, the last coefficient, takes no part in the model test; -1 means that
        // nothing is excluded.
        int exclude[2] = {opts->cons ? n - 1 : -1, -1};
        int rank = 0;
        double chi2 = MISSING_DOT;
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_EST_RESULT;
        est_vce_invert(&rank, &chi2, -1, n, exclude, bc.data(), vc.data());
        mat_cur_kind = saved;
        est_post_ml_stats(ctx, opts->N, rank, -1, opts->offset, opts->state, opts->ll_0,
                          opts->ll, chi2, 1);
    }
    // binml_display reads this record back, so the model kind is set only after the record has
    // been saved.
    if ((rc = ml_record_save(opts))) return rc;
    est_kind_code = opts->kind;
    // Operator texts in "colnames" need the operator row-label layout, or a
    // lagged regressor would print under the bare variable name.
    est_set_op_labels(opts->depname);
    est_sample_flag = 1;  // "(e)" now marks the estimation sample

    res_set_e_macro("estat_cmd", logit ? "logit_estat" : "probit_estat", RES_VISIBLE);
    res_set_e_macro("properties", "b V", RES_VISIBLE);
    res_set_e_macro("predict", logit ? "logit_p" : "probit_p", RES_VISIBLE);
    res_set_e_macro("crittype", opts->crittype, RES_VISIBLE);
    res_set_e_scalar("N_cdf", opts->n_cdf, RES_VISIBLE);
    res_set_e_scalar("N_cds", opts->n_cds, RES_VISIBLE);
    char dep[ML_DEPOP_BYTES + 40];
    // The name is composed as in the display, so the stored results and the table header agree.
    if (opts->depop[0]) std::snprintf(dep, sizeof dep, "%s.%s", opts->depop, opts->depname);
    else std::snprintf(dep, sizeof dep, "%s", opts->depname);
    if ((rc = est_set_cmd_depname(logit ? "logit" : "probit", dep))) return rc;
    return g_break.pending;
}
