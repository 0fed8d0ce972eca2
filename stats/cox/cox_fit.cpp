// The Cox fit: sample marking beyond the shared marker (entry times, strata,
// time-varying covariates, frailty groups), the model copied out of the
// dataset, the event list with implied entry times, the starting value, the
// maximization and its refine pass, evaluation-only mode and the posted
// results.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "kernel/base/alloc.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_services.h"
#include "kernel/estimation/ml.h"
#include "kernel/expr/expr.h"
#include "kernel/base/version.h"
#include "kernel/estimation/robust.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "stats/cox/cox.h"
#include "stats/cox/cox_resid.h"
#include "kernel/estimation/est_hooks.h"

namespace {

const int VERSION_TVC_EQ_NAMES = 1100;  // main and tvc from here on, rh and t before

// Variable numbers are 1-based throughout, with 0 standing for an option not given, while the
// names array is 0-based; v must therefore be at least 1.
const char* vname(int v)
{
    return ds_current->names[v - 1];
}

// Whether the covariates are the columns of an expanded factor-variable list.
bool fv_columns(const parse_ctx* ctx)
{
    return ctx->fv && ctx->fv->state == FV_STATE_COLUMNS;
}

// A type code from 1 to ST_STR_MAX marks a text variable. Callers branch on this before reading a
// cell, because text and numbers go through different accessors.
bool is_str(int v)
{
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

// A cell counts as missing when numeric and missing, or text and empty.
bool cell_missing(int64_t obs, int v)
{
    if (is_str(v)) return *(const char*)ds_cell_addr(ds_current, obs, v) == '\0';
    return is_missing(ds_get_num(obs, ds_current, v));
}

// Sets the message class before printing, so the text goes out as an error whatever class the last
// output used.
void error_text(const char* s)
{
    out_msg_class = OUT_ERROR;
    out_print_text(s);
}

// Ranks of the values of variable v at the observations obs (ties share a
// rank), in ascending order of the values (text by bytes).
std::vector<int64_t> value_ranks(int v, const std::vector<int64_t>& obs)
{
    const size_t n = obs.size();
    // Sorts positions rather than values, then walks them in order: a new value gets its sorted
    // position as rank, a repeat copies the rank before it. Values 5, 3, 5 give ranks 1, 0, 1.
    // Ranks can have gaps after ties, so use them for order and equality, not as a count of
    // groups.
    std::vector<int64_t> rank(n);
    std::vector<size_t> ord(n);
    std::iota(ord.begin(), ord.end(), 0);
    if (is_str(v)) {
        std::vector<std::string> s(n);
        char buf[ST_STR_MAX + 2];
        for (size_t i = 0; i < n; i++) s[i] = ds_get_str(obs[i], ds_current, buf, v);
        std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) { return s[a] < s[b]; });
        for (size_t r = 0; r < n; r++)
            rank[ord[r]] = r > 0 && s[ord[r]] == s[ord[r - 1]] ? rank[ord[r - 1]] : (int64_t)r;
    } else {
        std::vector<double> x(n);
        for (size_t i = 0; i < n; i++) x[i] = ds_get_num(obs[i], ds_current, v);
        std::stable_sort(ord.begin(), ord.end(), [&](size_t a, size_t b) { return x[a] < x[b]; });
        for (size_t r = 0; r < n; r++)
            rank[ord[r]] = r > 0 && x[ord[r]] == x[ord[r - 1]] ? rank[ord[r - 1]] : (int64_t)r;
    }
    return rank;
}

// Combines a key with the ranks of one more variable, keeping the order of
// (key, rank) pairs.
void combine_key(std::vector<int64_t>& key, const std::vector<int64_t>& more)
{
    const size_t n = key.size();
    std::vector<size_t> ord(n);
    std::iota(ord.begin(), ord.end(), 0);
    // An unstable sort is enough here, since elements that compare equal receive the same combined
    // rank below.
    std::sort(ord.begin(), ord.end(), [&](size_t a, size_t b) {
        return key[a] != key[b] ? key[a] < key[b] : more[a] < more[b];
    });
    std::vector<int64_t> out(n);
    // Walking in sorted order guarantees out[p] is already filled when a tie copies it. Keys 0, 0,
    // 1 with ranks 1, 0, 0 become 1, 0, 2. Both inputs must have the same length, one element per
    // sample observation.
    for (size_t r = 0; r < n; r++) {
        const size_t i = ord[r], p = r > 0 ? ord[r - 1] : 0;
        out[i] = r > 0 && key[i] == key[p] && more[i] == more[p] ? out[p] : (int64_t)r;
    }
    key.swap(out);
}

// Stores a dense block as an estimation-internal matrix.
int store_est(const char* name, int storage, const double* a, int rows, int cols)
{
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    // The kind is set once more after the drop, so the store does not depend on what the drop
    // leaves in this global. The caller's kind comes back before returning, on failure too.
    mat_cur_kind = NK_EST_RESULT;
    // The source block is read with a row stride of matsize, so callers pass arrays laid out that
    // way even when rows and cols are smaller.
    matrix_block* blk = mat_store(name, storage, a, g_set.matsize, 0, 0, rows - 1, cols - 1);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

// A user matrix with default row and column names holding a (stride matsize).
int store_user_matrix(const char* name, const double* a, int rows, int cols)
{
    mat_cur_kind = NK_MATRIX;
    mat_drop(name);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (mat_post_default_names(&h, name, MAT_FULL, rows, cols)) return RC_NO_MEMORY;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) mat_put(&h, i, j, a[(size_t)i * g_set.matsize + j]);
    return 0;
}

// The sample: the shared marker, then the Cox variables the marker does not
// know. Fills obs with the observation numbers of the sample.
int mark_sample(parse_ctx* ctx, ml_opts* opts, const cox_request* req, std::vector<int64_t>* obs)
{
    // The flag is raised only around this one call and lowered before rc is tested, so a failed
    // call cannot leave it set. An empty sample is then dealt with by the size check further down.
    sample_allow_empty = 1;
    int rc = res_mark_sample(ctx, 1, 0, opts->offset, req->id_var, req->dead_var);
    sample_allow_empty = 0;
    if (rc) return rc;
    // Only variables the shared marker was not given are collected here. The offset, identifier
    // and failure variables went into the call above.
    std::vector<int> extra;
    if (req->t0_var) extra.push_back(req->t0_var);
    if (req->cluster_var) extra.push_back(req->cluster_var);
    for (int i = 0; i < req->n_strata; i++) extra.push_back(req->strata_vars[i]);
    for (int i = 0; i < req->n_tvc; i++) extra.push_back(req->tvc_vars[i]);
    const int tvar = ctx->vars[0];
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
        if ((rc = poll_step())) return rc;
        if (ds_get_num(o, ds_current, res_sample_marker) != 1) continue;
        bool out = false;
        for (int v : extra) out = out || cell_missing(o, v);
        // An observation with a missing extra variable leaves the sample for good: its marker is
        // cleared and its stored weight zeroed, so later code reading either one agrees with obs.
        if (out) {
            ds_put_byte_cur(o, res_sample_marker, 0);
            if (res_sample_weight > 0) ds_put_num(0, o, ds_current, res_sample_weight);
            continue;
        }
        // Entry must come strictly before exit: entry 5 with exit 5 stops the command, entry 4
        // with exit 5 passes. Missing entry times were dropped just above, so they do not end up
        // here.
        if (req->t0_var && !(ds_get_num(o, ds_current, req->t0_var) < ds_get_num(o, ds_current, tvar))) {
            char line[200];
            std::snprintf(line, sizeof line, "t0(%s) >= %s in some obs.\n", vname(req->t0_var), vname(tvar));
            error_text(line);
            return RC_OUT_OF_RANGE;
        }
        obs->push_back(o);
    }
    if (obs->size() < 2) {
        rc_message(obs->empty() ? RC_NO_OBS : RC_FEW_OBS);
        return RC_NO_OBS;
    }
    // Frailty groups are numbered 1, 2, ...: one coefficient per number.
    if (req->gampen_var) {
        for (int64_t o : *obs) {
            const double v = ds_get_num(o, ds_current, req->gampen_var);
            // Written as a negated test so that anything failing a comparison is rejected. The
            // upper bound keeps the later cast to int32_t in build_model within range, and values
            // such as 0 or 1.5 are refused.
            if (!(v >= 1 && v == std::floor(v) && v < 2147483647.0)) {
                error_text("gampen() variable not positive integers\n");
                return RC_DATA_NOT_TRUE;
            }
        }
    }
    return 0;
}

// The texp() value at every failure of the sample (the model's texp).
int eval_texp(parse_ctx* ctx, const cox_request* req, const std::vector<int64_t>& obs, cox_model* m)
{
    compiled_expr ce;
    expr_reset_all(nullptr);
    int rc = expr_compile_text(&ce, req->texp, EXPR_KIND_NUM);
    if (rc) {
        error_text("texp() contains invalid expression\n");
        return rc;
    }
    // Entries of observations that did not fail stay missing. That is harmless because cox_lnf
    // reads texp only at a failure, taking the value of the first record in each tied group.
    m->texp.assign(obs.size(), MISSING_DOT);
    for (size_t i = 0; i < obs.size(); i++) {
        if ((rc = poll_step())) return rc;
        // Reads m->dead, so build_model must have filled the model before this runs. The
        // expression may be missing at a censored time without stopping the fit.
        if (!m->dead[i]) continue;
        const double v = expr_eval(ctx, &ce, obs[i]);
        if (is_missing(v)) {
            error_text("texp() evaluates to missing at one or more failure times\n");
            return RC_DATA_NOT_TRUE;
        }
        m->texp[i] = v;
    }
    return expr_pending_report();
}

// Copies the sample into the model and builds the event list.
int build_model(parse_ctx* ctx, ml_opts* opts, const cox_request* req, const std::vector<int64_t>& obs,
                cox_model* m)
{
    const size_t n = obs.size();
    const int tvar = ctx->vars[0];
    m->n = (int)n;
    const bool cols = fv_columns(ctx);
    // The column count includes the time variable, which is not a covariate. With time and three
    // covariates it is 4 and p is 3; hence the j + 1 in the copy loop below.
    m->p = fv_column_count(ctx) - 1;
    m->n_tvc = req->n_tvc;
    m->ties = req->ties;
    m->theta = req->theta;
    m->t.resize(n);
    m->dead.resize(n);
    // Both x and z are stored row by row, one row per observation, so element j of observation i
    // sits at i * p + j. Empty w, offset, t0 or stratum vectors mean the feature is absent, and
    // cox_lnf tests for exactly that.
    m->x.resize(n * (size_t)m->p);
    m->z.resize(n * (size_t)m->n_tvc);
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    if (weighted) m->w.resize(n);
    if (opts->offset) m->offset.resize(n);
    if (req->t0_var) m->t0.resize(n);
    for (size_t i = 0; i < n; i++) {
        const int64_t o = obs[i];
        m->t[i] = ds_get_num(o, ds_current, tvar);
        // Without a failure variable every observation counts as a failure; with one, any nonzero
        // value does.
        m->dead[i] = req->dead_var ? ds_get_num(o, ds_current, req->dead_var) != 0 : 1;
        for (int j = 0; j < m->p; j++)
            m->x[i * m->p + j] = cols ? fv_column_value(j + 1, ctx->fv, o) : ds_get_num(o, ds_current, ctx->vars[j + 1]);
        for (int j = 0; j < m->n_tvc; j++)
            m->z[i * m->n_tvc + j] = ds_get_num(o, ds_current, req->tvc_vars[j]);
        if (weighted) m->w[i] = ds_get_num(o, ds_current, res_sample_weight);
        if (opts->offset) m->offset[i] = ds_get_num(o, ds_current, opts->offset);
        if (req->t0_var) m->t0[i] = ds_get_num(o, ds_current, req->t0_var);
    }
    if (req->gampen_var) {
        m->group.resize(n);
        for (size_t i = 0; i < n; i++) {
            m->group[i] = (int32_t)ds_get_num(obs[i], ds_current, req->gampen_var);
            // The number of frailty coefficients is the largest group number, not the number of
            // distinct groups: groups 1, 2 and 5 give five coefficients.
            m->n_groups = std::max(m->n_groups, m->group[i]);
        }
    }
    // The coefficient order is covariates, tvc() variables, frailty groups. The row builder in
    // cox_lnf, the stripe and the k' = p + n_tvc blocks in postfit all rely on it.
    m->k = m->p + m->n_tvc + m->n_groups;
    // The key starts at zero for everyone, so without strata the whole sample is a single stratum.
    // Each strata variable then refines the key in turn.
    std::vector<int64_t> skey(n, 0);
    for (int s = 0; s < req->n_strata; s++) combine_key(skey, value_ranks(req->strata_vars[s], obs));
    if (req->n_strata > 0) m->stratum.assign(skey.begin(), skey.end());
    if (req->id_var) {
        // The identifier is added to a copy of the stratum key, so the key passed on separates
        // equal identifiers that lie in different strata, and skey itself stays unchanged.
        std::vector<int64_t> key = skey;
        combine_key(key, value_ranks(req->id_var, obs));
        // A negative result means the implied entry times are acceptable; zero or more signals a
        // record whose entry would not precede its exit.
        if (cox_implied_entry(m, key) >= 0) {
            char line[120];
            std::snprintf(line, sizeof line, "implied t0() >= %s\n", vname(tvar));
            error_text(line);
            return RC_OUT_OF_RANGE;
        }
    }
    // Built last, when times, entry times and strata are in place. The list holds signed 1-based
    // observation numbers, positive for an entry and negative for an exit, and cox_lnf walks it in
    // order, starting new sums whenever the stratum changes.
    cox_events_build(m);
    return g_break.pending;
}

// The column stripe: covariates, then tvc() variables under their own
// equation, then one element per frailty group.
int post_stripe(parse_ctx* ctx, const cox_request* req, const cox_model* m)
{
    stripe_delete(STRIPE_EST, "colnames");
    // The stripe has at least one element, even for a model without coefficients.
    matrix_stripe* s = stripe_new("colnames", STRIPE_EST, m->k > 0 ? m->k : 1);
    if (!s) return RC_NO_MEMORY;
    const bool tvc = req->n_tvc > 0;
    // Before version 11 the two equations were named rh and t.
    const bool old = kern_version < VERSION_TVC_EQ_NAMES;
    // Equation names appear only when there are tvc() variables to tell apart from the main
    // covariates; otherwise the main equation has an empty name.
    const char* main_eq = tvc ? (old ? "rh" : "main") : "";
    const char* tvc_eq = old ? "t" : "tvc";
    if (fv_columns(ctx)) {
        // The source range starts at 1 to skip the time variable at column 0, in line with p being
        // one less than the column count.
        const int rc = m->p > 0 ? stripe_fill_from_fv(s, 1, m->p + 1, main_eq, ctx->fv, 1, 0) : 0;
        if (rc) return rc;
    } else if (m->p > 0 && stripe_fill_from_varlist(s, 1, ctx->nvars, ctx, main_eq, 0)) {
        return RC_NO_MEMORY;
    }
    for (int j = 0; j < req->n_tvc; j++)
        if (stripe_append_element(s, vname(req->tvc_vars[j]), tvc_eq, 0, nullptr)) return RC_NO_MEMORY;
    // Frailty elements go last and under the main equation, matching their place at the end of the
    // coefficient vector: two groups give __w_1 and __w_2.
    for (int g = 1; g <= m->n_groups; g++) {
        char name[32];
        std::snprintf(name, sizeof name, "__w_%d", g);
        if (stripe_append_element(s, name, main_eq, 0, nullptr)) return RC_NO_MEMORY;
    }
    return fv_columns(ctx) ? stripe_finalize(s) : 0;
}

// Evaluation only: minus the log likelihood, gradient and Hessian at the
// starting values into the named scalar and matrices.
int post_evaluation(const cox_request* req, cox_model* m, const double* b, double* g, double* H)
{
    double f = MISSING_DOT;
    // Asks for derivatives, which the starting evaluation in fit_arrays left out. The sums are
    // compensated here, because fit_arrays has set plain to 0 by then.
    int rc = cox_lnf(m, b, &f, g, H, g_set.matsize, 1);
    if (rc) return rc;
    // Each output is optional: an empty name skips it. The scalar receives f as cox_lnf returns
    // it, the negated log likelihood, or missing when a term was undefined.
    if (req->lnf_name[0] && (rc = res_scalar_set(req->lnf_name, f))) return rc;
    if (req->gradient_name[0] && (rc = store_user_matrix(req->gradient_name, g, 1, m->k)))
        return rc_message(rc);
    if (req->hessian_name[0] && (rc = store_user_matrix(req->hessian_name, H, m->k, m->k)))
        return rc_message(rc);
    return g_break.pending;
}

// The e() values of the set-up: strata, texp, entry or identifier, ties.
int post_setup_macros(parse_ctx* ctx, const cox_request* req, const cox_model* m)
{
    int rc = 0;
    if (req->n_strata > 0) {
        std::string names;
        for (int s = 0; s < req->n_strata; s++) {
            if (s) names += ' ';
            names += vname(req->strata_vars[s]);
        }
        if (g_est_hooks.global_set_new && (rc = g_est_hooks.global_set_new("S_E_svn", names.c_str()))) return rc;
        if ((rc = res_set_e_macro("strata", names.c_str(), RES_VISIBLE))) return rc;
    }
    // Without texp() the time variable itself is reported, which is also what cox_lnf multiplies
    // the tvc() variables by in that case.
    if (req->n_tvc > 0 &&
        (rc = res_set_e_macro("texp", req->texp[0] ? req->texp : vname(ctx->vars[0]), RES_VISIBLE)))
        return rc;
    // An identifier takes precedence over an entry variable, so at most one of tvid and t0 is
    // posted.
    if (req->id_var) {
        if (g_est_hooks.global_set_new && (rc = g_est_hooks.global_set_new("S_E_tvid", vname(req->id_var)))) return rc;
        if ((rc = res_set_e_macro("tvid", vname(req->id_var), RES_VISIBLE))) return rc;
    } else if (req->t0_var) {
        if (g_est_hooks.global_set_new && (rc = g_est_hooks.global_set_new("S_E_t0", vname(req->t0_var)))) return rc;
        if ((rc = res_set_e_macro("t0", vname(req->t0_var), RES_VISIBLE))) return rc;
    }
    // Indexed directly by the ties code, which must lie between 0 and 4. Reordering the codes
    // means reordering this table.
    static const char* const kMethod[] = {"", "breslow", "efron", "marginal", "partial"};
    const char* method = kMethod[req->ties];
    // cox_lnf sets m->tied on meeting a group of two or more failures, so this must follow the
    // fit. Data without ties report "none" here, while the method below is still the one
    // requested.
    if ((rc = res_set_e_macro("ties", m->tied ? method : "none", RES_VISIBLE))) return rc;
    return res_set_e_macro("method", method, RES_VISIBLE);
}

// The post-fit variables at b, the robust variance (replacing H, with the
// model-based variance kept in Vmb) and the scaled Schoenfeld residuals.
int postfit(parse_ctx* ctx, ml_opts* opts, const cox_request* req, cox_model* m, const std::vector<int64_t>& obs,
            const double* b, double* H, std::vector<double>* Vmb)
{
    cox_postfit pf;
    pf.baseline = req->basesurv_var || req->basehc_var || req->basechazard_var;
    pf.mgale = req->mgale_var != 0;
    // The robust variance is built from the scores, so they are computed for it even when no score
    // variables were asked for.
    pf.scores = req->esr_first || req->robust;
    pf.schoenfeld = req->sch_first || req->scaledsch_first;
    pf.testb = req->testb;
    if (!pf.baseline && !pf.mgale && !pf.scores && !pf.schoenfeld) return 0;
    int rc = cox_postfit_run(m, b, &pf);
    if (rc) return rc;
    // Frailty columns are left out of kp, while H is k by k with rows matsize apart. Arrays from
    // the post-fit step are kp wide, hence the two different strides below.
    const int kp = m->p + m->n_tvc, ms = g_set.matsize;
    // Writes stop at the number of residual variables that exist, so no variable beyond the
    // reserved ones is touched.
    const int kr = kp < req->n_resid ? kp : req->n_resid;
    for (size_t i = 0; i < obs.size(); i++) {
        const int64_t o = obs[i];
        if (req->basesurv_var) ds_put_num(pf.basesurv[i], o, ds_current, req->basesurv_var);
        if (req->basehc_var) ds_put_num(pf.basehc[i], o, ds_current, req->basehc_var);
        if (req->basechazard_var) ds_put_num(pf.basechazard[i], o, ds_current, req->basechazard_var);
        if (req->mgale_var) ds_put_num(pf.mg[i], o, ds_current, req->mgale_var);
        if (req->sch_first)
            for (int j = 0; j < kr; j++) ds_put_num(pf.sch[i * kp + j], o, ds_current, req->sch_first + j);
    }
    if (req->robust) {
        // The sandwich D (sum of s s') D over observations or clusters, D the
        // model-based variance of the k' covariate columns.
        Vmb->assign((size_t)kp * kp, 0);
        // The copy must be taken before H is overwritten: it serves as both outer factors of the
        // sandwich and is later posted as V_modelbased.
        for (int i = 0; i < kp; i++)
            for (int j = 0; j < kp; j++) (*Vmb)[(size_t)i * kp + j] = H[(size_t)i * ms + j];
        std::vector<double> M((size_t)kp * kp, 0), s((size_t)kp, 0);
        std::vector<size_t> order(obs.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = i;
        if (req->cluster_var) {
            std::vector<int64_t> key(obs.size());
            std::vector<int64_t> o64(obs.begin(), obs.end());
            std::vector<int64_t> ranks = value_ranks(req->cluster_var, o64);
            // Sorting by cluster rank makes each cluster a contiguous run, which the loop below
            // then consumes in one pass.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t c) { return ranks[a] < ranks[c]; });
            int64_t groups = 0;
            for (size_t a = 0; a < order.size();) {
                size_t e = a;
                std::fill(s.begin(), s.end(), 0);
                // Scores are summed within the cluster before the outer product is taken, so
                // members' cross terms enter the variance. Scores 1 and 2 in one cluster add 9 to
                // M, whereas as separate observations they would add 1 + 4 = 5.
                while (e < order.size() && ranks[order[e]] == ranks[order[a]]) {
                    for (int j = 0; j < kp; j++) s[(size_t)j] += pf.esr[order[e] * kp + j];
                    e++;
                }
                for (int i = 0; i < kp; i++)
                    for (int j = 0; j < kp; j++) M[(size_t)i * kp + j] += s[(size_t)i] * s[(size_t)j];
                groups++;
                a = e;
            }
            // The small-sample factor is groups / (groups - 1), so 5 clusters scale M by 1.25. A
            // single cluster keeps a factor of 1, avoiding a division by zero.
            const double c = req->adjust && groups > 1 ? (double)groups / (groups - 1) : 1.0;
            for (double& v : M) v *= c;
            if ((rc = res_set_e_clustvar(vname(req->cluster_var))) || (rc = res_set_e_n_clust((int)groups)))
                return rc;
        } else {
            for (size_t i = 0; i < obs.size(); i++)
                for (int a = 0; a < kp; a++)
                    for (int j = 0; j < kp; j++) M[(size_t)a * kp + j] += pf.esr[i * kp + a] * pf.esr[i * kp + j];
            // Uses the posted N, which for frequency and importance weights is the rounded weight
            // sum rather than the number of rows in obs.
            const double N = opts->N;
            const double c = req->adjust && N > 1 ? N / (N - 1) : 1.0;
            for (double& v : M) v *= c;
        }
        // The product is formed in two steps, first D times M, then that times D. Both read D from
        // Vmb, so writing the result into H cannot disturb the calculation.
        std::vector<double> DM((size_t)kp * kp, 0);
        for (int i = 0; i < kp; i++)
            for (int j = 0; j < kp; j++) {
                double t = 0;
                for (int l = 0; l < kp; l++) t += (*Vmb)[(size_t)i * kp + l] * M[(size_t)l * kp + j];
                DM[(size_t)i * kp + j] = t;
            }
        for (int i = 0; i < kp; i++)
            for (int j = 0; j < kp; j++) {
                double t = 0;
                for (int l = 0; l < kp; l++) t += DM[(size_t)i * kp + l] * (*Vmb)[(size_t)l * kp + j];
                H[(size_t)i * ms + j] = t;
            }
    }
    // Comes after the robust step, so with robust requested H already holds the sandwich and the
    // scaling uses that variance.
    if (req->scaledsch_first) {
        double d = 0;
        // Counts failures without regard to weights, since dead is 0 or 1 per observation.
        for (int i = 0; i < m->n; i++) d += m->dead[(size_t)i];
        for (size_t i = 0; i < obs.size(); i++)
            for (int j = 0; j < kr; j++) {
                double v = MISSING_DOT;
                if (m->dead[i]) {
                    // Each value is the coefficient plus d times the residual row multiplied by
                    // column j of H. With one covariate, b = 1, d = 10, residual 0.2 and variance
                    // 0.5 this is 1 + 10 * 0.2 * 0.5 = 2. Observations that did not fail get
                    // missing.
                    v = b[j];
                    for (int c = 0; c < kp; c++) v += d * pf.sch[i * kp + c] * H[(size_t)c * ms + j];
                }
                ds_put_num(v, obs[i], ds_current, req->scaledsch_first + j);
            }
    }
    if (req->esr_first) {
        for (size_t i = 0; i < obs.size(); i++)
            for (int j = 0; j < kr; j++) {
                // The posted score has the observation's weight divided out, whereas the sandwich
                // above uses the score as computed.
                const double w = m->w.empty() ? 1.0 : m->w[i];
                ds_put_num(pf.esr[i * kp + j] / w, obs[i], ds_current, req->esr_first + j);
            }
    }
    return g_break.pending;
}

// The maximization, the results and their posting, on the work arrays.
int fit_arrays(parse_ctx* ctx, ml_opts* opts, const cox_request* req, cox_model* m,
               const std::vector<int64_t>& obs, double* b, double* g, double* H)
{
    const int k = m->k;
    // Must come before anything is written: b, g and H were allocated for matsize coefficients, so
    // a larger k would run past their ends.
    if (k > g_set.matsize) return rc_message(RC_MATSIZE);
    opts->n = k;
    opts->k = k;
    // The maximizer hands this pointer back to cox_ml_eval, so the model has to outlive every
    // ml_maximize call.
    opts->extra = m;
    for (int j = 0; j < k; j++) b[j] = 0;
    if (req->matfrom[0]) {
        matrix_handle h;
        mat_cur_kind = NK_MATRIX;
        // A starting matrix that is not found or has the wrong number of columns is ignored
        // without a message, and the fit starts from zero. Missing elements of a matching one also
        // become zero.
        if (mat_lookup(req->matfrom, &h) && h.cols == k) {
            for (int j = 0; j < k; j++) {
                const double v = mat_get(&h, 0, j);
                b[j] = is_missing(v) ? 0 : v;
            }
        }
    }
    m->plain = 0;
    double f0 = MISSING_DOT;
    // Evaluates the value alone at the starting coefficients, leaving g and H untouched. f0 is
    // kept because b is overwritten by the maximization, and it later supplies ll_0.
    int rc = cox_lnf(m, b, &f0, g, H, g_set.matsize, 0);
    if (rc) return rc;
    std::vector<double> Vmb;
    if (req->eval_only) {
        if ((rc = post_evaluation(req, m, b, g, H))) return rc;
        return postfit(ctx, opts, req, m, obs, b, H, &Vmb);
    }
    // The main maximization uses plain sums, which are cheaper per step; the refine pass switches
    // to compensated sums and continues from the b just reached. Postfit also sees plain at 0.
    m->plain = 1;
    if ((rc = ml_maximize(1, opts, cox_ml_eval, b, g, H))) return rc;
    m->plain = 0;
    if (req->refine) {
        if (opts->log) {
            out_msg_class = OUT_TEXT;
            out_print_text("Refining estimates:\n");
            out_flush_if_visible();
        }
        if ((rc = ml_maximize(1, opts, cox_ml_eval, b, g, H))) return rc;
    }
    // The evaluator works with the negated log likelihood, so the sign is turned back: f0 = 45.2
    // gives ll_0 = -45.2. This is the value at the starting coefficients, which are zeros unless a
    // matrix was supplied.
    opts->ll_0 = is_missing(f0) ? MISSING_DOT : -f0;
    // Has to precede the storing of VCE below, because it may replace H by the robust variance.
    if ((rc = postfit(ctx, opts, req, m, obs, b, H, &Vmb))) return rc;
    if ((rc = post_stripe(ctx, req, m))) return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
    if ((rc = store_est("_b", MAT_FULL, b, 1, k)) || (rc = store_est("VCE", MAT_PACKED, H, k, k)))
        return rc_message(rc);
    // True exactly when tvc() or frailty columns extend the model beyond its plain covariates.
    if (m->k != m->p) {
        const int saved = mat_cur_kind;
        mat_drop_kind(NK_EST_RESULT, "mns");
        mat_cur_kind = saved;
    }
    if ((rc = ml_record_save(opts))) return rc;
    // An omitted column (a base level) carries no degree of freedom.
    const int df_m = k - (fv_columns(ctx) ? ctx->fv->nomitted : 0);
    est_post_ml_stats(ctx, opts->N, df_m, -1, opts->offset, opts->state, opts->ll_0, opts->ll, MISSING_DOT, 0);
    if (req->robust) {
        // The model-based variance beside the robust one, and a Wald test.
        const int kp = m->p + m->n_tvc;
        const int saved = mat_cur_kind;
        mat_drop_kind(NK_E_MATRIX, "V_modelbased");
        mat_cur_kind = NK_E_MATRIX;
        matrix_handle h;
        if (!mat_create("V_modelbased", kp, kp, MAT_FULL, &h)) rc = RC_NO_MEMORY;
        for (int i = 0; !rc && i < kp; i++)
            for (int j = 0; j < kp; j++) mat_put(&h, i, j, Vmb[(size_t)i * kp + j]);
        // Both sides take their names from the first kp elements of the estimation stripe, so
        // post_stripe must already have run. After a failure the loop does nothing, and the error
        // is returned once the kind is restored.
        for (int side : {MAT_ROWS, MAT_COLS}) {
            matrix_stripe* s = rc ? nullptr : stripe_new_for_matrix(NK_E_MATRIX, "V_modelbased", side, kp);
            if (!rc && (!s || stripe_copy_elements(s, stripe_find(STRIPE_EST, "colnames"), 0, kp, 0))) rc = RC_NO_MEMORY;
        }
        mat_cur_kind = saved;
        if (rc) return rc_message(rc);
        int rank = 0;
        double chi2 = MISSING_DOT;
        // The test is given copies of b and H, so the caller's arrays keep the estimates whatever
        // the inversion does with its inputs.
        std::vector<double> bw(b, b + k), Vw((size_t)g_set.matsize * g_set.matsize);
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) Vw[(size_t)i * g_set.matsize + j] = H[(size_t)i * g_set.matsize + j];
        const int none[] = {-1};
        mat_cur_kind = NK_EST_RESULT;
        // Omitted columns (zero variance) are not part of the test.
        est_vce_invert(&rank, &chi2, fv_columns(ctx) ? df_m : -1, k, none, bw.data(), Vw.data());
        mat_cur_kind = saved;
        est_post_wald(rank, chi2);
        if ((rc = res_set_e_macro("vce", req->cluster_var ? "cluster" : "robust", RES_VISIBLE)) ||
            (rc = res_set_e_vcetype("Robust")))
            return rc;
    }
    return 0;
}

}  // namespace

// Runs the whole command in a fixed order: sample, column expansion, residual variables, model,
// fit, posting. The request is modified when late texts are given, since the number of residual
// variables is known only after factor-variable expansion. Any nonzero return ends the run before
// the remaining results are posted.
int cox_fit(parse_ctx* ctx, ml_opts* opts, cox_request* req, const cox_resid_texts* late)
{
    std::vector<int64_t> obs;
    int rc = mark_sample(ctx, opts, req, &obs);
    if (rc) return rc;
    opts->kind = COX_KIND;
    opts->cons = 0;
    std::vector<int> pivots;
    if ((rc = est_fit_columns_expand(ctx, 0, &pivots))) return rc;
    if (late) {
        // The residual variables of a factor-variable list: one per column.
        req->n_resid = fv_column_count(ctx) - 1 + req->n_tvc;
        if ((rc = cox_resid_vars("esr", late->esr, req->n_resid, &req->esr_first)) ||
            (rc = cox_resid_vars("schoenfeld", late->schoenfeld, req->n_resid, &req->sch_first)) ||
            (rc = cox_resid_vars("scaledsch", late->scaledsch, req->n_resid, &req->scaledsch_first)))
            return rc;
        ds_note_vars_added(ds_current->k);
    }
    if (fv_column_count(ctx) >= 2) {
        if ((rc = est_sample_prepare(opts, 1, pivots.empty() ? nullptr : pivots.data(),
                                     req->blank && !req->eval_only)))
            return rc < 0 ? RC_NO_OBS : rc;
    } else {
        // The time variable alone: no covariate to set up (a fit without
        // tvc() or frailty terms has no coefficients at all).
        est_clear_all(0);
        std::snprintf(opts->depname, sizeof opts->depname, "%s", vname(ctx->vars[0]));
    }
    // N: the observations, or the rounded sum of frequency and importance weights.
    opts->N = (int32_t)obs.size();
    const bool weighted = ctx->exp_given && ctx->weight_type != WGT_NONE && res_sample_weight > 0;
    if (weighted && (ctx->weight_type == WGT_FWEIGHT || ctx->weight_type == WGT_IWEIGHT)) {
        double sw = 0;
        for (int64_t o : obs) sw += ds_get_num(o, ds_current, res_sample_weight);
        // Rounds to the nearest integer, so 12.4 becomes 12. A sum that rounds to zero or exceeds
        // the int32_t range leaves N at the number of observations.
        const double r = std::floor(sw + 0.5);
        if (r > 0 && r < 2147483647.0) opts->N = (int32_t)r;
    }
    cox_model m;
    cox_model_clear(&m);
    if ((rc = build_model(ctx, opts, req, obs, &m))) return rc;
    // Follows build_model because it needs the failure flags; the sample and the model share the
    // same index i.
    if (req->n_tvc > 0 && req->texp[0] && (rc = eval_texp(ctx, req, obs, &m))) return rc;
    // An empty texp vector tells cox_lnf to use the failure time itself.
    if (req->n_tvc > 0 && !req->texp[0]) m.texp.clear();

    const size_t ms = (size_t)g_set.matsize;
    double* b = (double*)mem_alloc(sizeof(double) * ms);
    double* g = (double*)mem_alloc(sizeof(double) * ms);
    // H is a full matsize by matsize square, since the evaluator and the maximizer address rows
    // with that stride whatever k is.
    double* H = (double*)mem_alloc(sizeof(double) * ms * ms);
    if (!b || !g || !H) rc = rc_message(RC_OS_MEMORY);
    else rc = fit_arrays(ctx, opts, req, &m, obs, b, g, H);
    mem_free(b);
    mem_free(g);
    mem_free(H);
    // Evaluation-only runs stop here, having delivered their scalar, matrices and variables; none
    // of the e() macros below are set.
    if (rc || req->eval_only) return rc;

    est_kind_code = req->n_tvc > 0 ? COX_KIND_TVC : COX_KIND;
    est_sample_flag = 1;
    if ((rc = post_setup_macros(ctx, req, &m))) return rc;
    if ((rc = res_set_e_macro("properties", "b V", RES_VISIBLE)) ||
        (rc = res_set_e_macro("predict", "cox_p", RES_VISIBLE)) ||
        (rc = res_set_e_macro("crittype", opts->crittype, RES_VISIBLE)))
        return rc;
    if ((rc = est_set_cmd_depname("cox", vname(ctx->vars[0])))) return rc;
    if (fv_columns(ctx)) {
        // The kind is a global shared by the matrix and stripe code, so it is switched for this
        // call and restored before rc is tested.
        const int saved = mat_cur_kind;
        matrix_stripe* cols = stripe_find(STRIPE_EST, "colnames");
        mat_cur_kind = NK_EST_RESULT;
        rc = cols ? stripe_fv_design(cols) : 0;
        mat_cur_kind = saved;
        if (rc) return rc;
    }
    return g_break.pending;
}

// In a by-group replay an existing variable of that name is reused, so later groups can write to
// it too. Otherwise the name goes to score_var_named, whose negative results cox_resid_vars turns
// into return codes.
int cox_option_var(const char* name)
{
    if (g_parse_run.by_state == PARSE_BY_REPLAY) {
        const int v = var_find_exact(name);
        if (v > 0) return v;
    }
    return score_var_named(name);
}

// Accepts either k names separated by spaces or a single stub ending in an asterisk: "r*" with k =
// 3 gives r1, r2, r3. Empty text means the option was not used and leaves *first at 0. Callers
// write column j to variable *first + j, so the k variables must have consecutive numbers.
int cox_resid_vars(const char* opt, const std::string& text, int k, int* first)
{
    *first = 0;
    if (text.empty()) return 0;
    std::vector<std::string> names;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        // Skips the empty pieces that repeated, leading or trailing spaces would produce.
        if (end > at) names.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // An asterisk on its own is not a stub, because at least one character must come before it.
    const bool stub = names.size() == 1 && names[0].size() > 1 && names[0].back() == '*';
    if (stub) {
        const std::string base = names[0].substr(0, names[0].size() - 1);
        names.clear();
        if (base.size() <= COX_NAME_BYTES)
            for (int j = 1; j <= k; j++) names.push_back(base + std::to_string(j));
    }
    // Also catches an overlong stub, which leaves the list empty and so fails this count whenever
    // k is positive.
    if ((int)names.size() != k) {
        out_msg_class = OUT_ERROR;
        out_print_text(opt);
        out_print_text("() incorrectly specified\n");
        return RC_SYNTAX;
    }
    for (int j = 0; j < k; j++) {
        const int v = cox_option_var(names[(size_t)j].c_str());
        // A negative variable number carries a return code with its sign flipped, so negating it
        // gives the caller a positive error.
        if (v < 0) return -v;
        if (j == 0) *first = v;
    }
    return 0;
}
