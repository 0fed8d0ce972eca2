// Prediction after results whose design columns are cells of a saved anova
// or manova design (version-10 anova, version-10 manova, manova): each
// observation's row is found by matching its values, in single precision,
// against the cells of every term; the manova classes predict one chosen
// equation (its block of the coefficients and of the variance).
#include <cmath>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/postest/predict.h"
#include "kernel/fv/stripe.h"
#include "kernel/expr/expr.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "stats/anova/anova.h"

namespace {

// The design of a class, loaded through one of its two types.
struct pd_design {
    anova_design* a = nullptr;
    manova_design* m = nullptr;
    ~pd_design()
    {
        if (a) anova_design_free(a);
        // Both manova designs share one type, so the form stored in the design picks the matching
        // release function.
        if (m) (m->form == FORM_MANOVA10 ? manova10_design_free : zmanova_design_free)(m);
    }
};

// Fills the row of observation obs; false leaves the observation excluded.
bool pd_row(predict_request* req, int64_t obs, const design_ref& ref, const std::vector<int>& vars, int c0,
            bool cons_first)
{
    // Exclusion is set first and lifted only at the end, so every early return leaves the
    // observation excluded.
    req->excluded = 1;
    if (!parse_obs_if_ok_ctx(req->ctx, obs)) return false;
    if (!predict_fill_offset(req, obs)) return false;
    const int k = req->k;
    // A term writes one column below; the others must start at 0 or they would keep the previous
    // observation's values.
    for (int j = 0; j < k; j++) req->x[j] = 0;
    if (ref.constant) {
        const double c = predict_constant_value(req, obs);
        if (is_missing(c)) return false;
        req->x[cons_first ? 0 : k - 1] = c;
    }
    dataset* ds = ds_current;
    float kept[ANOVA_MAX_TERM_VARS];
    for (int off = term_next(ref, -1); off >= 0; off = term_next(ref, off)) {
        const int n = term_nvars(ref.chain, off);
        double prod = 1;
        for (int i = 0; i < n; i++) {
            const int pos = term_var(ref.chain, off, i);
            // vars has one spare entry at its end: with 3 names its size is 4, and positions 0 to
            // 2 pass.
            if (pos < 0 || (size_t)pos + 1 >= vars.size()) return false;  // a design the names do not cover
            const double v = ds_get_num(obs, ds, vars[(size_t)pos]);
            if (is_missing(v)) return false;
            const bool cont = ref.current ? term_cflag(ref.chain, off, i, true) != 0 : ref.kinds[pos] == 1;
            // Continuous values multiply into the entry and categorical ones leave it alone: a
            // category crossed with a continuous 2.5 enters 2.5 in its cell's column, a purely
            // categorical term enters 1.
            if (cont) prod *= v;
            // Cell keys are single precision, and a double 0.1 would not equal its float key, so
            // the value is narrowed before comparing.
            kept[i] = (float)v;
        }
        const int nc = term_ncells(ref.chain, off);
        const int first = term_cells_at(ref.chain, off, ref.current);
        const int size = term_cell_size(n);
        int column = -1;
        for (int c = 0; c < nc && column < 0; c++) {
            const int cell = first + c * size;
            bool match = true;
            for (int i = 0; i < n && match; i++) {
                const float key = cell_key(ref.chain, cell, i);
                // A key at or above MISSING_FLOAT accepts any value, so that variable does not
                // restrict the cell.
                match = key >= MISSING_FLOAT || key == kept[i];
            }
            if (match) column = cell_column(ref.chain, cell);
            // The first matching cell decides: if it has no column, the observation is excluded
            // and later cells are not tried.
            if (match && column < 0) return false;
        }
        if (column < 0) return false;
        const int j = column - c0;
        if (j < 0 || j >= k) return false;
        req->x[j] = prod;
    }
    if (!predict_fill_y(req, obs)) return false;
    req->excluded = 0;
    return true;
}

// The statistic of one equation's block (and eq2's for the difference).
double pd_manova_value(const predict_request* req, int stat)
{
    if (req->excluded) return MISSING_DOT;
    const bool stddp = stat == PRED_STDDP;
    if (stddp && req->eq1 == req->eq2) return 0;
    const int k = req->k, ms = g_set.matsize;
    // Coefficients lie equation after equation, k apiece: with k = 4, equation index 2 starts at
    // entry 8 of b and at row and column 8 of V.
    const int o1 = k * req->eq1, o2 = stddp ? k * req->eq2 : 0;
    double xb = 0;
    for (int j = 0; j < k; j++) xb += req->x[j] * req->b[o1 + j];
    if (req->offset_var) xb += req->offset_value;
    auto form = [&](int a, int b) {
        double s = 0;
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) s += req->x[i] * req->x[j] * req->V[(int64_t)(a + i) * ms + b + j];
        return s;
    };
    double h = 0;
    if (req->need_V) {
        h = form(o1, o1);
        // Variance of a difference: variances 4 and 9 with covariance 5 give 4 + 9 - 10 = 3.
        if (stddp) h += form(o2, o2) - 2 * form(o1, o2);
    }
    switch (stat) {
    case PRED_XB: return xb;
    case PRED_RESID: return req->y - xb;
    case PRED_HAT: return h;
    case PRED_STDP:
    case PRED_STDDP: return h < 0 || is_missing(h) ? MISSING_DOT : req->s * std::sqrt(h);
    default: return MISSING_DOT;
    }
}

}  // namespace

int predict_design(int cls, predict_request* req, int var)
{
    // The coefficient rows of every equation; k stays one equation's columns.
    const int k = req->k;
    int rc = predict_copy_b_whole(req);
    // The copy sets k to rows times columns, such as 15 for 3 equations of 5; the row and the
    // block offsets need the 5 back.
    req->k = k;
    if (rc) return rc;
    // Declared ahead of the loads so that its destructor releases the design on each later return.
    pd_design d;
    design_ref ref{};
    const char* stripe_name;
    int c0;
    bool cons_first;
    if (cls == EST_CLASS_ANOVA10) {
        d.a = anova_design_load(nullptr);
        if (!d.a) return rc_message(RC_OS_MEMORY);
        ref = design_ref_of(d.a);
        stripe_name = "vn";
        // c0 is the design column that lands in x[0]. Column 3 goes to x[2] with a constant, which
        // takes x[0], and to x[1] without one.
        c0 = d.a->constant ? 1 : 2;
        cons_first = true;
    } else {
        d.m = cls == EST_CLASS_MANOVA10 ? manova10_design_load(nullptr) : zmanova_design_load(nullptr);
        if (!d.m) return rc_message(RC_OS_MEMORY);
        ref = design_ref_of(d.m);
        stripe_name = cls == EST_CLASS_MANOVA10 ? "mvn" : "mvns";
        cons_first = cls == EST_CLASS_MANOVA10;
        // Columns are counted after the ndep dependent variables: with ndep = 2, column 5 goes to
        // x[3], or to x[2] in a version-10 design without a constant.
        c0 = d.m->ndep + (cls == EST_CLASS_MANOVA10 && !d.m->constant ? 1 : 0);
        if (!stripe_find(STRIPE_EST, "_bn")) return rc_message(RC_NO_ESTIMATES);
    }
    const matrix_stripe* names = stripe_find(STRIPE_EST, stripe_name);
    if (!names) return rc_message(RC_NO_ESTIMATES);
    std::vector<int> vars((size_t)names->nel + 1, 0);
    for (int i = 0; i < names->nel; i++) {
        const stripe_term* t = names->slots[i].el ? names->slots[i].el->term : nullptr;
        const char* name = t && t->kind == STRIPE_PLAIN ? ((const stripe_pterm*)t->detail)->name : "";
        const int v = var_index_or_error(name, 1);
        // A negative result carries the return code, and 0 becomes RC_NOT_FOUND. All names are
        // resolved before the loop, so a failure here stores no prediction.
        if (v <= 0) return v < 0 ? -v : RC_NOT_FOUND;
        vars[(size_t)i] = v;
    }
    const int stat = req->stat;
    const int64_t n = ds_nobs();
    const int64_t last = req->ctx->last_obs < n ? req->ctx->last_obs : n;
    dataset* ds = ds_current;
    for (int64_t i = req->ctx->first_obs < 1 ? 1 : req->ctx->first_obs; i <= last; i++) {
        if ((rc = poll_step())) return rc;
        // The result can be ignored because req->excluded carries it to the statistic, which then
        // gives missing.
        pd_row(req, i, ref, vars, c0, cons_first);
        const double v = cls == EST_CLASS_ANOVA10 ? predict_value(req, i) : pd_manova_value(req, stat);
        if (is_missing(v)) req->n_missing++;
        ds_put_num(v, i, ds, var);
    }
    return 0;
}
