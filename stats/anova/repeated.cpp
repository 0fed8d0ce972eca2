// Repeated-measures analysis of a current anova fit: the between-subjects
// error term, the groups and subjects of the sample, the pooled
// within-subject covariance of the cell responses (e(Srep)) and, for each
// set of repeated variables, Box's, the Greenhouse-Geisser and the
// Huynh-Feldt epsilons, kept as estimation objects for the tables.
#include "stats/anova/anova.h"
#include "stats/anova/epsilon.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/expr/expr.h"
#include "kernel/matrix/matrix_services.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The sample in memory: one entry per observation of the estimation sample.
struct rm_sample {
    std::vector<int64_t> obs;  // observation numbers, ascending at first
    std::vector<double> w;     // weights
};

double cell(int64_t obs, int var) { return ds_get_num(obs, ds_current, var); }

int dataset_var(const anova_design* d, int off, int i) { return d->vars[term_var(d->chain, off, i)]; }

// Sorts the sample positions (order) by the key variables, lexicographically.
void sort_by(const rm_sample& s, std::vector<int>& order, const std::vector<int>& keys,
             const std::vector<double>* lead = nullptr, const std::vector<double>* second = nullptr)
{
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (lead && (*lead)[(size_t)a] != (*lead)[(size_t)b]) return (*lead)[(size_t)a] < (*lead)[(size_t)b];
        if (second && (*second)[(size_t)a] != (*second)[(size_t)b])
            return (*second)[(size_t)a] < (*second)[(size_t)b];
        for (int v : keys) {
            const double x = cell(s.obs[(size_t)a], v), y = cell(s.obs[(size_t)b], v);
            if (x != y) return x < y;
        }
        return false;
    });
}

bool same_keys(const rm_sample& s, int a, int b, const std::vector<int>& keys)
{
    for (int v : keys)
        if (cell(s.obs[(size_t)a], v) != cell(s.obs[(size_t)b], v)) return false;
    return true;
}

// Record offset of the error term found by its variables: the design's
// factor variables that are not repeated, as one term; -1 when none.
int bse_term_default(const anova_design* d, const anova_rm_spec& spec)
{
    int16_t vars[ANOVA_MAX_TERM_VARS];
    uint8_t kinds[ANOVA_MAX_TERM_VARS] = {0};
    int n = 0;
    for (int i = 0; i < d->nvars; i++) {
        const bool factor = d->form == FORM_ANOVA10 ? d->kinds[i] == 0 : d->kinds[i] == 2 || d->kinds[i] == 3;
        if (!factor) continue;
        bool rep = false;
        for (int j = 0; j < spec.count; j++) rep |= spec.vars[j] == d->vars[i];
        if (rep) continue;
        if (n == ANOVA_MAX_TERM_VARS) return -1;
        vars[n++] = d->vars[i];
    }
    if (n == 0) return -1;
    const design_ref r = design_ref_of(d);
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off))
        if (anova_term_match(d, off, n, vars, kinds)) return off;
    return -1;
}

bool term_names(const anova_design* d, int off, int var)
{
    for (int i = 0; i < term_nvars(d->chain, off); i++)
        if (dataset_var(d, off, i) == var) return true;
    return false;
}

// Every in-set variable is in the term and no out-set variable is.
bool term_has_subset(const anova_design* d, int off, const std::vector<int>& in, const std::vector<int>& out)
{
    for (int v : in)
        if (!term_names(d, off, v)) return false;
    for (int v : out)
        if (term_names(d, off, v)) return false;
    return true;
}

// Every variable of the term is in the set.
bool term_within_set(const anova_design* d, int off, const std::vector<int>& set)
{
    for (int i = 0; i < term_nvars(d->chain, off); i++)
        if (std::find(set.begin(), set.end(), dataset_var(d, off, i)) == set.end()) return false;
    return true;
}

// Levels of the error term: the distinct combinations of its factor
// variables over the sample (positive weights only).
int count_bse_levels(const anova_design* d, int off, const rm_sample& s)
{
    if (d->form == FORM_ANOVA10) return term_ncells(d->chain, off);
    std::vector<int> keys;
    for (int i = 0; i < term_nvars(d->chain, off); i++)
        if (!term_cflag(d->chain, off, i, true)) keys.push_back(dataset_var(d, off, i));
    if (keys.empty() || s.obs.empty()) return 0;
    std::vector<int> order(s.obs.size());
    std::iota(order.begin(), order.end(), 0);
    sort_by(s, order, keys);
    int n = 1;
    for (size_t i = 1; i < order.size(); i++)
        if (!same_keys(s, order[i - 1], order[i], keys)) n++;
    return n;
}

// Stores an estimation object of raw bytes.
bool put_object(const char* name, int value, const void* data, int size, int tag)
{
    if (void* old = nobj_find_quiet(name, NK_EST_RESULT)) nobj_free(old);
    void* p = nobj_create_tagged(name, NK_EST_RESULT, value, size, tag, -1);
    if (!p) return false;
    std::memcpy(p, data, (size_t)size);
    return true;
}

int store_failed()
{
    est_clear_all(0);
    return g_break.pending ? RC_BREAK : RC_NO_MEMORY;
}

struct work_array {
    double* W;
    work_array() { W = (double*)mem_alloc(sizeof(double) * (size_t)g_set.matsize * (size_t)g_set.matsize); }
    ~work_array() { if (W) mem_free(W); }
};

}  // namespace

bool anova_term_match(const anova_design* d, int off, int n, const int16_t* vars, const uint8_t* kinds)
{
    if (term_nvars(d->chain, off) != n) return false;
    const bool cur = d->form == FORM_YANOVA;  // version-10 records carry no kinds
    bool used[ANOVA_MAX_TERM_VARS] = {false};
    for (int i = 0; i < n; i++) {
        bool found = false;
        for (int j = 0; j < n && !found; j++) {
            if (used[j]) continue;
            if (dataset_var(d, off, j) == vars[i] && (term_cflag(d->chain, off, j, cur) != 0) == (kinds[i] != 0)) {
                used[j] = true;
                found = true;
            }
        }
        if (!found) return false;
    }
    return true;
}

int anova_repeated_run(const anova_design* d, const anova_rm_spec& spec, parse_ctx* ctx)
{
    if (spec.count == 0) return 0;
    if (spec.count < 1) return 9126;
    if (spec.count > 4) return 9128;
    const int h = spec.count;
    const int ms = g_set.matsize;

    // The sample and its weights, judged by the weight rule of the fit.
    rm_sample s;
    const int marker = res_sample_marker;
    const bool weighted = ctx->weight_type != WGT_NONE && ctx->weight_prog;
    for (int64_t i = ctx->first_obs; i <= ctx->last_obs; i++) {
        if (poll_step()) return RC_BREAK;
        if (marker <= 0 || ds_get_num(i, ds_current, marker) == 0) continue;
        double w = 1.0;
        if (weighted) {
            w = expr_eval(ctx, ctx->weight_prog, i);
            const int rule = wgt_rule(w, ctx->weight_type);
            if (rule > 0) return rc_message(rule);
            if (rule != WGT_RULE_USE) {
                ds_put_num(0, i, ds_current, marker);
                continue;
            }
        }
        s.obs.push_back(i);
        s.w.push_back(w);
    }
    const int n = (int)s.obs.size();

    // The between-subjects error term.
    const design_ref r = design_ref_of(d);
    int beto = spec.bse >= 0 ? term_at_position(r, spec.bse) : bse_term_default(d, spec);
    if (beto < 0) {
        out_qmrkf("{err}could not determine between-subject error term; use bse() option\n");
        return 421;
    }
    work_array work;
    if (!work.W) return rc_message(RC_OS_MEMORY);
    int df_bse = 0;
    {
        anova_est_namespace g;
        int rc = term_df(r, beto, &df_bse, work.W);
        if (rc) return rc;
    }
    const int n_bse = count_bse_levels(d, beto, s);

    // Cells: the distinct combinations of the repeated variables.
    std::vector<int> repv(spec.vars, spec.vars + h);
    std::vector<int> order((size_t)n);
    std::iota(order.begin(), order.end(), 0);
    sort_by(s, order, repv);
    int F = n > 0 ? 1 : 0;
    for (int i = 1; i < n; i++)
        if (!same_keys(s, order[(size_t)i - 1], order[(size_t)i], repv)) F++;

    // Groups: by the grouping variable, or by the error term's variables
    // other than the subject variable D.
    const int D = spec.bseunit > 0 ? spec.bseunit : dataset_var(d, beto, 0);
    std::vector<double> group((size_t)n, 1.0), dval((size_t)n);
    for (int i = 0; i < n; i++) dval[(size_t)i] = cell(s.obs[(size_t)i], D);
    std::vector<int> gkeys;
    if (spec.grouping > 0) gkeys.push_back(spec.grouping);
    else
        for (int i = 0; i < term_nvars(d->chain, beto); i++)
            if (dataset_var(d, beto, i) != D) gkeys.push_back(dataset_var(d, beto, i));
    if (!gkeys.empty() && n > 0) {
        // Sorted by the keys first and D within them, so that each group is
        // one run whatever subject numbers the groups share.
        std::vector<int> sort_keys = gkeys;
        sort_keys.push_back(D);
        std::iota(order.begin(), order.end(), 0);
        sort_by(s, order, sort_keys);
        double g = 1;
        group[(size_t)order[0]] = g;
        for (int i = 1; i < n; i++) {
            if (!same_keys(s, order[(size_t)i - 1], order[(size_t)i], gkeys)) g++;
            group[(size_t)order[(size_t)i]] = g;
        }
    }
    if (spec.grouping > 0) {
        const char* gname = ds_current->names[spec.grouping - 1];
        if (!put_object("gpvnm", (int)std::strlen(gname), gname, (int)std::strlen(gname), 10) &&
            !put_object("gpvnm", (int)std::strlen(gname), gname, (int)std::strlen(gname), 10))
            return store_failed();
    }

    // Subjects: runs of equal (group, D) in the order (group, D, repeated variables).
    std::iota(order.begin(), order.end(), 0);
    sort_by(s, order, repv, &group, &dval);
    std::vector<int> subj((size_t)n);
    for (int i = 0, sn = 0; i < n; i++) {
        if (poll_step()) return RC_BREAK;
        const int a = order[(size_t)i];
        if (i == 0 || group[(size_t)a] != group[(size_t)order[(size_t)i - 1]] ||
            dval[(size_t)a] != dval[(size_t)order[(size_t)i - 1]])
            sn++;
        else if (same_keys(s, order[(size_t)i - 1], a, repv)) {
            out_qmrkf("{err}could not determine between-subject basic unit; use bseunit() option\n");
            return 422;
        }
        subj[(size_t)i] = sn;
    }

    // Pooled within-group covariance of the complete subjects' responses.
    if (F >= ms) return 9131;
    std::vector<double> S((size_t)F * F, 0.0), x((size_t)F), sum((size_t)F, 0.0);
    double T = 0, P = 0;
    const int y = d->depvar;
    int j = 0;
    double g = n > 0 ? group[(size_t)order[0]] : 0;
    while (j < n) {
        if (poll_step()) return RC_BREAK;
        const int sn = subj[(size_t)j];
        const double ws = s.w[(size_t)order[(size_t)j]];
        // Fewer positions left than cells: an incomplete last subject.
        bool complete = j + F <= n;
        if (!complete) j = n;
        for (int c = 0; c < F && complete; c++) {
            if (j >= n || subj[(size_t)j] != sn) {
                complete = false;
                break;
            }
            const int a = order[(size_t)j];
            if (s.w[(size_t)a] != ws) {
                out_qmrkf("{err}weights not constant for same observation across repeated variables\n");
                return 407;
            }
            x[(size_t)c] = ws * cell(s.obs[(size_t)a], y);
            j++;
        }
        if (complete) {
            T += ws;
            for (int c = 0; c < F; c++) {
                sum[(size_t)c] += x[(size_t)c];
                for (int e = 0; e <= c; e++) S[(size_t)c * F + e] += x[(size_t)c] * x[(size_t)e];
            }
        } else {
            // An incomplete subject: skip what is left of it.
            while (j < n && subj[(size_t)j] == sn) j++;
        }
        if (j >= n || group[(size_t)order[(size_t)j]] != g) {
            if (T > 0) {
                for (int c = 0; c < F; c++)
                    for (int e = 0; e <= c; e++) S[(size_t)c * F + e] -= sum[(size_t)c] * sum[(size_t)e] / T;
                P += T - 1;
            }
            T = 0;
            std::fill(sum.begin(), sum.end(), 0.0);
            if (j < n) g = group[(size_t)order[(size_t)j]];
        }
    }
    const bool ok = P > 0;
    for (int c = 0; c < F; c++)
        for (int e = 0; e <= c; e++) {
            if (ok) S[(size_t)c * F + e] /= P;
            S[(size_t)e * F + c] = S[(size_t)c * F + e];
        }
    if (F > 0) {
        const int saved = mat_cur_kind;
        mat_cur_kind = NK_E_MATRIX;
        mat_drop_kind(NK_E_MATRIX, "Srep");
        const bool stored = mat_store("Srep", MAT_PACKED, S.data(), F, 0, 0, F - 1, F - 1) != nullptr;
        mat_cur_kind = saved;
        if (!stored) return store_failed();
        int rc = mat_names_default("Srep", NK_E_MATRIX, MAT_ROWS, F, "r");
        if (!rc) rc = mat_names_default("Srep", NK_E_MATRIX, MAT_COLS, F, "c");
        if (rc) return rc;
    }

    // The reference subject: the first with all F cells, in cell order.
    const int p0 = (int)rm_reference_subject(subj.data(), n, F);

    double box[15], gg[15], hf[15];
    const int nsets = (1 << h) - 1;
    for (int k = 0; k < 15; k++) box[k] = gg[k] = hf[k] = -1.0;
    int L = 0;
    for (int set = 1; set <= nsets; set++) {
        if (poll_step()) return RC_BREAK;
        std::vector<int> in, out;
        for (int b = 0; b < h; b++) ((set >> b) & 1 ? in : out).push_back(spec.vars[b]);
        int J = -1;
        bool tested = false;
        for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
            if (!term_has_subset(d, off, in, out)) continue;
            if (term_within_set(d, off, in)) J = off;
            if (term_link(d->chain, off) != TERM_LINK_ERROR) tested = true;
        }
        if (J < 0 || !tested) continue;
        int dfJ = 0;
        {
            anova_est_namespace gd;
            int rc = term_df(r, J, &dfJ, work.W);
            if (rc) return rc;
        }
        rm_epsilon eps{dfJ < 1 ? MISSING_DOT : 1.0 / dfJ, MISSING_DOT, MISSING_DOT};
        if (ok && p0 >= 0) {
            std::vector<std::vector<double>> vals(in.size(), std::vector<double>((size_t)F));
            std::vector<const double*> ptrs;
            for (size_t v = 0; v < in.size(); v++) {
                for (int c = 0; c < F; c++) vals[v][(size_t)c] = cell(s.obs[(size_t)order[(size_t)(p0 + c)]], in[v]);
                ptrs.push_back(vals[v].data());
            }
            std::vector<double> M;
            const int p = rm_contrast_rows(ptrs.data(), (int)in.size(), F, &M);
            std::vector<double> A((size_t)p * p);
            rm_quad_form(M.data(), p, F, S.data(), F, A.data());
            eps = rm_epsilons(A.data(), p, dfJ, n_bse, df_bse, true);
        }
        box[set - 1] = eps.box;
        gg[set - 1] = eps.gg;
        hf[set - 1] = eps.hf;
        L++;
        std::vector<int16_t> iv(in.begin(), in.end());
        int rc = anova_post_repvar_set(L, iv.data(), (int)iv.size(), eps.box, eps.gg, eps.hf);
        if (rc) return rc;
    }

    const char* subv = ds_current->names[D - 1];
    const int32_t beto32 = beto;
    if (!put_object("repeated", h, spec.vars, 2 * h, 11) || !put_object("gg", nsets, gg, sizeof gg, 12) ||
        !put_object("hf", nsets, hf, sizeof hf, 12) || !put_object("box", nsets, box, sizeof box, 12) ||
        !put_object("subv", (int)std::strlen(subv), subv, (int)std::strlen(subv), 10) ||
        !put_object("beto", 0, &beto32, 4, 13))
        return store_failed();
    int rc = anova_post_repvars(spec.vars, h);
    if (rc) return rc;
    res_set_e_scalar("N_bse", n_bse, RES_VISIBLE);
    res_set_e_scalar("df_bse", df_bse, RES_VISIBLE);
    return g_break.pending ? RC_BREAK : 0;
}
