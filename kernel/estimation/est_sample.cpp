// Estimation-sample preparation: perfect prediction of a binary outcome,
// moments, collinearity, and the rules store of dropped regressors.
#include "kernel/estimation/est_sample.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/ml.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/base/version.h"
#include "kernel/estimation/xpsum.h"
#include "kernel/matrix/linalg.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/sample_rows.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"
#include "kernel/estimation/xpx.h"

namespace {

const char kRules[] = "rules";
const char kRulesStripe[] = "rules_stripe";
const char kColnames[] = "colnames";
// Tag word given to the rules object when it is created and again when rules_shrink copies it, so
// both forms of the store carry the same tag.
const int RULES_TAG = 17;
const int VERSION_OMITTED = 1100;  // "omitted" instead of "dropped" from here on
const int NAME_BYTES = 300;        // a column name with its operator text
// Start of the running minima, negated for the maxima, so that the first ordinary value read
// replaces both.
const float FLT_START = 1e30f;

bool by_running()
{
    return g_parse_run.by_state != PARSE_BY_NONE;
}

void print_text(const char* s)
{
    out_msg_class = OUT_TEXT;
    out_print_text(s);
}

// Variable numbers are 1-based; a number outside 1..k gives an empty name instead of an index past
// the table.
const char* vname(int v)
{
    return v >= 1 && v <= ds_current->k ? ds_current->names[v - 1] : "";
}

// A varlist with factor terms is worked on column by column of its
// expanded factor-variable list (column 0 the dependent variable); a
// dropped column stays in the list, marked omitted.
bool fv_mode(const parse_ctx* ctx)
{
    // A factor-variable list that has not yet reached the column state does not count: until then
    // the plain varlist fields are used.
    return ctx->fv && ctx->fv->state >= FV_STATE_COLUMNS;
}

int column_count(const parse_ctx* ctx)
{
    return fv_mode(ctx) ? ctx->fv->ncols : ctx->nvars;
}

// The value of varlist column k (operators applied) at obs.
double column_value(parse_ctx* ctx, int k, int64_t obs)
{
    if (fv_mode(ctx)) return fv_column_value_ts(k, ctx->fv, obs);
    return tsop_value(obs, k, ctx);
}

// Whether factor-variable column k is a level or cell without observations
// in the sample.
bool fv_column_empty(const fv_varlist* v, int k)
{
    const fv_ivar* c = v->cols[k];
    if (c->term->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)c->term->rec;
        // A level whose weights were not summed (null sumw) is taken as not empty, so it is
        // reported as collinear and not as lacking observations.
        return f->sumw && f->sumw[c->level] == 0;
    }
    if (c->term->kind == FV_TERM_INTER) {
        const fv_iterm* it = (const fv_iterm*)c->term->rec;
        return it->cell_sumw && it->cell_sumw[c->level] == 0;
    }
    return false;
}

// The display name of varlist column k: operator text and variable name.
void column_name(parse_ctx* ctx, int k, char* out)
{
    if (fv_mode(ctx)) {
        // When the text cannot be built the name becomes empty, so callers can print it without
        // testing for failure.
        if (fv_column_text(k, ctx->fv, out, NAME_BYTES, 0)) out[0] = '\0';
        return;
    }
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[k].rec : nullptr;
    // With an operator record the variable number comes from the slot and not from vars[k]; the
    // operator text is then put in front of its name.
    const char* name = vname(rec ? ctx->ts_slots[k].var : ctx->vars[k]);
    if (rec && !tsop_rec_empty(rec))
        std::snprintf(out, NAME_BYTES, "%s%s", tsop_text(rec, 1), name);
    else
        std::snprintf(out, NAME_BYTES, "%s", name);
}

// ---- the rules store ----

ppred_rule* rules_data(int* count)
{
    // The count is the object's value word, which rules_create starts at 0 and rules_add raises by
    // one per rule.
    void* p = nobj_find(kRules, NK_EST_RESULT, count);
    return (ppred_rule*)p;
}

void rules_drop()
{
    int n;
    void* p = nobj_find(kRules, NK_EST_RESULT, &n);
    if (p) nobj_free(p);
    stripe_delete(STRIPE_EST, kRulesStripe);
}

// Starts an empty store: the array "rules" and the stripe "rules_stripe" are parallel, rule i
// being named by element i. Both are made or neither, and a capacity of 0 still allocates one
// entry.
int rules_create(int capacity)
{
    rules_drop();
    void* p = nobj_create_tagged(kRules, NK_EST_RESULT, 0,
                                 (int)sizeof(ppred_rule) * (capacity > 0 ? capacity : 1),
                                 RULES_TAG, -1);
    if (!p) return RC_NO_MEMORY;
    if (!stripe_new(kRulesStripe, STRIPE_EST, capacity > 0 ? capacity : 1)) {
        nobj_free(p);
        return RC_NO_MEMORY;
    }
    return 0;
}

// Appends a rule. The caller must already have added its name through est_drop_column, otherwise
// the array and "rules_stripe" no longer match index for index.
int rules_add(const ppred_rule* r)
{
    int n = 0;
    ppred_rule* d = rules_data(&n);
    if (!d) return RC_NO_MEMORY;
    // matsize is also the capacity that est_sample_prepare passes to rules_create, so this test
    // keeps the write inside the array.
    if (n >= g_set.matsize) return RC_INTERNAL_RULES_FULL;
    d[n] = *r;
    nobj_head(d)->value = n + 1;
    return 0;
}

// Keeps exactly the rules stored (or nothing when there are none).
int rules_shrink()
{
    int n = 0;
    ppred_rule* d = rules_data(&n);
    matrix_stripe* s = stripe_find(STRIPE_EST, kRulesStripe);
    if (!d || n == 0 || !s) {
        rules_drop();
        return 0;
    }
    // The copies are built under temporary names and the full-size originals dropped afterwards,
    // because the copy reads from them. If an allocation fails the originals are still in place.
    void* copy = nobj_create_copy("<rules>", NK_EST_RESULT, n, (int)sizeof(ppred_rule) * n,
                                  RULES_TAG, -1, d);
    matrix_stripe* s2 = stripe_new("<rules_stripe>", STRIPE_EST, n);
    if (!copy || !s2 || stripe_copy_elements(s2, s, 0, n, 0)) {
        if (copy) nobj_free(copy);
        if (s2) stripe_free(s2);
        return RC_NO_MEMORY;
    }
    rules_drop();
    nobj_rename(copy, kRules);
    stripe_rename(s2, kRulesStripe);
    return 0;
}

// The relation text "name op value" with the value in %9.0g without blanks.
void relation_text(const char* name, int relation, double value, char* out, int cap)
{
    // Relation 6, like any code not listed, prints as "<=". Name x, relation 2 and value 3 give "x
    // > 3".
    const char* op = relation == 1 ? "!=" : relation == 2 ? ">" : relation == 3 ? "<"
                   : relation == 5 ? "==" : "<=";
    char num[DATEFMT_DEST_BYTES];
    fmt_number_into(value, "%9.0g", num);
    // %9.0g pads the number on the left, and the blanks would otherwise show up inside the
    // relation text.
    const char* v = num;
    while (*v == ' ') v++;
    std::snprintf(out, (size_t)cap, "%s %s %s", name, op, v);
}

// The name of stored rule i from "rules_stripe".
int rule_name(int i, char* out)
{
    matrix_stripe* s = stripe_find(STRIPE_EST, kRulesStripe);
    // An index without a stripe element falls back to the constant's name and counts as success.
    if (!s || i >= s->nel) {
        std::snprintf(out, NAME_BYTES, "_cons");
        return 0;
    }
    if (stripe_element_text(s, i, 0, 0, NAME_BYTES, 1, 0, out)) {
        out_msg_class = OUT_ERROR;
        out_print_text("unexpectedly out of memory\n");
        return RC_NO_SCRATCH;
    }
    return 0;
}

// Index of the newest element of "rules_stripe" (the column just dropped).
int last_rule_name()
{
    // The index comes from the stripe and not from the rule count: without posting, dropped
    // columns are named in the stripe but no rule is stored for them.
    matrix_stripe* s = stripe_find(STRIPE_EST, kRulesStripe);
    return s ? s->nel - 1 : 0;
}

// Prints the note of rule r under the name held at stripe index i. A pending Break is returned as
// the code, so callers stop on it as on an error.
int rule_note(int i, const ppred_rule* r)
{
    char name[NAME_BYTES];
    int rc = rule_name(i, name);
    if (rc) return rc;
    char rel[NAME_BYTES + 80];
    char line[2 * NAME_BYTES + 200];
    print_text("note: ");
    switch (r->relation) {
    case PPRED_NOT_EQUAL:
        relation_text(name, 1, r->value, rel, sizeof rel);
        std::snprintf(line, sizeof line, "%s predicts %s perfectly\n", rel,
                      r->outcome == 1 ? "success" : "failure");
        print_text(line);
        break;
    case PPRED_ABOVE:
    case PPRED_BELOW:
        relation_text(name, r->relation, r->value, rel, sizeof rel);
        std::snprintf(line, sizeof line, "outcome = %s predicts data perfectly except for\n", rel);
        print_text(line);
        relation_text(name, 5, r->value, rel, sizeof rel);
        std::snprintf(line, sizeof line, "      %s subsample:\n", rel);
        print_text(line);
        break;
    case PPRED_COLLINEAR:
        std::snprintf(line, sizeof line,
                      kern_version < VERSION_OMITTED ? "%s dropped because of collinearity\n"
                                                     : "%s omitted because of collinearity\n",
                      name);
        print_text(line);
        // Returns before the closing lines, since a collinear column costs no observations and a
        // count of unused ones would not apply.
        return g_break.pending;
    default:
        std::snprintf(line, sizeof line, "%s identifies no observations in the sample\n", name);
        print_text(line);
        return g_break.pending;
    }
    std::snprintf(line, sizeof line, "      %s dropped and %d obs not used\n", name, (int)r->nobs);
    print_text(line);
    print_text("\n");
    return g_break.pending;
}

// ---- perfect prediction ----

struct pp_work {
    // Both pairs are indexed by outcome (0 negative, 1 positive) and then by varlist column. Entry
    // 0 belongs to the dependent variable and is set but not compared.
    float* mn[2];  // minima by outcome, per column
    float* mx[2];  // maxima by outcome, per column
};

// Handles complete separation, where no subsample with both outcomes would remain: the message is
// printed here and the caller just passes the refusal up.
int separation_message(parse_ctx* ctx, int k, int relation, double value)
{
    char name[NAME_BYTES];
    column_name(ctx, k, name);
    char rel[NAME_BYTES + 80];
    relation_text(name, relation, value, rel, sizeof rel);
    char line[NAME_BYTES + 200];
    std::snprintf(line, sizeof line, "outcome = %s predicts data perfectly\n", rel);
    print_text(line);
    return EST_RC_REFUSED;
}

// Applies rule r to column k: removes the observations whose value differs
// from c, drops the column, stores the rule and prints its note (unless
// notes is 0).
int apply_rule(parse_ctx* ctx, int* nc, int k, ppred_rule r, int notes, int* fired)
{
    dataset* ds = ds_current;
    // The extremes were collected in float, so the comparison below must be in float too; a double
    // such as 0.1 would differ from its own rounded copy and its observation would be removed.
    const float c = (float)r.value;
    int32_t nobs = 0;
    for (int64_t o = ctx->first_obs; o <= ctx->last_obs; o++) {
        int rc = poll_step();
        if (rc) return rc;
        // A zero outcome code means the observation is outside the sample, so it is neither tested
        // nor counted again.
        if (ds_get_num(o, ds, res_sample_outcome) == 0) continue;
        if ((float)column_value(ctx, k, o) != c) {
            // Both variables are zeroed so that later detection passes, which read the outcome,
            // and later steps, which read the marker, agree on the sample.
            ds_put_num(0, o, ds, res_sample_outcome);
            ds_put_num(0, o, ds, res_sample_marker);
            nobs++;
        }
    }
    r.nobs = nobs;
    // The count held in the context no longer fits once observations have left the sample.
    if (nobs > 0) ctx->sample_count = -1;
    int dropped = 0;
    int rc = est_drop_column(ctx, k, &dropped);
    if (rc) return rc;
    *nc = column_count(ctx);
    // A factor-variable column that was already omitted yields no rule; fired stays 0 and the
    // caller goes on with its remaining tests.
    if (!dropped) return 0;
    // est_drop_column has just appended the column's name, so the rule lands at the matching
    // index.
    if ((rc = rules_add(&r))) return rc;
    if (notes && (rc = rule_note(last_rule_name(), &r))) return rc;
    *fired = 1;
    return 0;
}

// One detection pass: 0 when nothing fired, EST_RC_AGAIN after a rule,
// EST_RC_REFUSED after a refusal's message, or a return code.
int detect_pass(ml_opts* opts, parse_ctx* ctx, pp_work* w, int notes)
{
    int nc = column_count(ctx);
    // Column 0 is the dependent variable, so fewer than two columns without a constant leaves
    // nothing to fit.
    if (nc < 2 && !opts->cons) return rc_message(RC_TOO_FEW_VARS);
    for (int o = 0; o < 2; o++)
        for (int k = 0; k < nc; k++) {
            w->mn[o][k] = FLT_START;
            w->mx[o][k] = -FLT_START;
        }
    double n0 = 0, n1 = 0;
    std::vector<int> cols((size_t)(nc > 1 ? nc - 1 : 0));
    for (int k = 1; k < nc; k++) cols[(size_t)k - 1] = k;
    srows_reader rd;
    // Omitted factor-variable columns (base levels) read as 0 throughout and
    // so never form a rule.
    srows_open(&rd, ctx, ctx->first_obs, ctx->last_obs, res_sample_outcome, 0, cols.data(), nc - 1,
               fv_mode(ctx));
    while (srows_next(&rd)) {
        if (g_break.pending) return g_break.pending;
        for (int j = 0; j < rd.n; j++) {
            // Code 1 in the outcome variable is a negative outcome and other nonzero codes are
            // positive.
            const int y = rd.mark[(size_t)j] == 1 ? 0 : 1;
            (y ? n1 : n0) += 1;
            for (int k = 1; k < nc; k++) {
                const float x = (float)srows_col(&rd, k - 1)[j];
                if (x < w->mn[y][k]) w->mn[y][k] = x;
                if (x > w->mx[y][k]) w->mx[y][k] = x;
            }
        }
    }
    if (n0 + n1 == 0) {
        rc_message(RC_NO_OBS);
        return EST_RC_REFUSED;
    }
    // Extremes of an outcome that does not occur would still be at their start values, so the
    // comparisons below need both outcomes present.
    if (n0 == 0 || n1 == 0) {
        print_text("outcome does not vary; remember:\n");
        print_text("                                  0 = negative outcome,\n");
        print_text("        all other nonmissing values = positive outcome\n");
        return EST_RC_REFUSED;
    }
    for (int k = 1; k < nc; k++) {
        const float mn0 = w->mn[0][k], mx0 = w->mx[0][k];
        const float mn1 = w->mn[1][k], mx1 = w->mx[1][k];
        // A column that is constant over the whole sample separates nothing here; it is left to
        // the collinearity step.
        if (mn0 == mx0 && mx0 == mn1 && mn1 == mx1) continue;
        int fired = 0;
        const int nc_before = nc;
        // Negatives all share one value c, and c is an end of the positives' range, so x != c
        // occurs with positives alone. With negatives all 0 and positives from 0 to 1, "x != 0
        // predicts success perfectly" and the observations with x nonzero leave the sample.
        if (mn0 == mx0 && (mn0 == mn1 || mn0 == mx1)) {
            int rc = apply_rule(ctx, &nc, k, ppred_rule{mn0, 0, PPRED_NOT_EQUAL, 1}, notes, &fired);
            if (rc) return rc;
            // Removing observations can change the extremes of every other column, so the pass
            // ends and all of them are collected anew.
            if (fired) return EST_RC_AGAIN;
        }
        // The mirror case: positives all share one value at an end of the negatives' range, so any
        // other value means failure.
        if (nc == nc_before && mn1 == mx1 && (mn1 == mn0 || mn1 == mx0)) {
            int rc = apply_rule(ctx, &nc, k, ppred_rule{mn1, 0, PPRED_NOT_EQUAL, 0}, notes, &fired);
            if (rc) return rc;
            if (fired) return EST_RC_AGAIN;
        }
        // The two ranges touch at a single value. With negatives from 0 to 3 and positives from 3
        // to 5, x > 3 tells the outcome except where x == 3, and just that subsample is kept.
        if (nc == nc_before && mx0 == mn1) {
            int rc = apply_rule(ctx, &nc, k,
                                ppred_rule{mx0, 0, PPRED_ABOVE, PPRED_OUTCOME_DATA}, notes, &fired);
            if (rc) return rc;
            if (fired) return EST_RC_AGAIN;
        }
        if (nc == nc_before && mx1 == mn0) {
            int rc = apply_rule(ctx, &nc, k,
                                ppred_rule{mx1, 0, PPRED_BELOW, PPRED_OUTCOME_DATA}, notes, &fired);
            if (rc) return rc;
            if (fired) return EST_RC_AGAIN;
        }
        // The ranges do not meet at all. With negatives up to 3 and positives from 4, the message
        // reads "outcome = x > 3 predicts data perfectly" and the fit is refused.
        if (nc == nc_before && mn1 > mx0) return separation_message(ctx, k, 2, mx0);
        // The opposite direction is worded with "<=": positives up to 2 and negatives from 5 give
        // "x <= 2".
        if (nc == nc_before && mn0 > mx1) return separation_message(ctx, k, 6, mx1);
        if (g_break.pending) return g_break.pending;
    }
    return 0;
}

// Repeats detect_pass until no rule fires. This ends because each further pass follows a rule that
// removed a column or newly marked one omitted.
int detect_perfect(ml_opts* opts, parse_ctx* ctx, int notes)
{
    const size_t cap = (size_t)g_set.matsize;
    float* a = (float*)mem_alloc(sizeof(float) * cap * 2);
    float* b = (float*)mem_alloc(sizeof(float) * cap * 2);
    if (!a || !b) {
        mem_free(a);
        mem_free(b);
        return rc_message(RC_OS_MEMORY);
    }
    // Each allocation holds two rows of matsize: a the minima and b the maxima, the negative
    // outcome first.
    pp_work w{{a, a + cap}, {b, b + cap}};
    int rc;
    while ((rc = detect_pass(opts, ctx, &w, notes)) == EST_RC_AGAIN) {
    }
    mem_free(a);
    mem_free(b);
    return rc;
}

// ---- moments and collinearity ----

int store_row(const char* name, const double* a, int n)
{
    // The matrix routines work in the namespace named by this global, so it is switched for the
    // store and put back on both outcomes.
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    mat_drop_kind(NK_EST_RESULT, name);
    mat_cur_kind = NK_EST_RESULT;
    matrix_block* blk = mat_store_full(name, a, 1, n);
    mat_cur_kind = saved;
    return blk ? 0 : RC_NO_MEMORY;
}

// Accumulates the cross products, sweeps the regressor block, and derives the moments of y, the
// least-squares coefficients and the regressor means. Collinear columns are dropped on the way,
// and with post set the results are stored under the current names.
int moments_step(ml_opts* opts, parse_ctx* ctx, int post, const int* pivots, int notes)
{
    const int stride = g_set.matsize;
    const size_t cap = (size_t)stride;
    double* M = (double*)mem_alloc(sizeof(double) * cap * cap);
    double* errs = (double*)mem_alloc(sizeof(double) * cap * cap);
    double* row = (double*)mem_alloc(sizeof(double) * cap);
    if (!M || !errs || !row) {
        mem_free(M);
        mem_free(errs);
        mem_free(row);
        return rc_message(RC_OS_MEMORY);
    }
    int rc = 0;
    do {
        xpx_opts xo;
        std::memset(&xo, 0, sizeof xo);
        xo.plain_values = 1;
        // For probit and logit the dependent variable enters as an outcome, which is what lets its
        // sum serve as the number of positives below.
        xo.depvar_mode = (opts->kind == ML_KIND_PROBIT || opts->kind == ML_KIND_LOGIT)
                             ? XPX_DEPVAR_OUTCOME : XPX_DEPVAR_NORMAL;
        // The accumulation is bordered one index up: M[0] the constant.
        if ((rc = xpx_accum_select(M, &xo, ctx, row, errs, nullptr, nullptr))) break;
        const bool fv = fv_mode(ctx);
        const int nc = column_count(ctx);
        auto at = [&](int i, int j) -> double& { return M[(size_t)i * cap + (size_t)j]; };
        const double W = at(0, 0);
        if (!(W > 0)) {
            rc_message(RC_NO_OBS);
            rc = EST_RC_REFUSED;
            break;
        }
        const double mean = at(0, 1) / W;
        // The divisor is W, not W - 1. An outcome with W = 10 and sum 4 has mean 0.4 and variance
        // 0.4 - 0.16 = 0.24. Rounding can make this slightly negative, in which case the deviation
        // is set to missing.
        const double var = at(1, 1) / W - mean * mean;
        opts->depvar_mean = mean;
        opts->depvar_sd = var < 0 ? MISSING_DOT : std::sqrt(var);
        opts->N = (int32_t)std::floor(W + 0.5);
        opts->n_pos = at(0, 1);
        opts->n_neg = W - at(0, 1);
        int last = nc;
        if (opts->cons) {
            // Varlist column k sits at index k + 1, so the constant goes after the last one. With
            // nc = 3 the regressors are at 2 and 3 and the constant at 4. Its cross products are
            // the plain sums in row 0, and its product with itself is W.
            last = nc + 1;
            for (int j = 0; j <= nc; j++) {
                at(last, j) = at(0, j);
                at(j, last) = at(0, j);
            }
            at(last, last) = W;
        }
        // Row 0 and 1 keep the sums and cross products with y; the block 2..last is swept.
        double* save0 = row;  // the sums of the regressors before the sweep
        // The work buffers of the accumulation are free again and are reused, here for the sums
        // and next for X'y.
        for (int i = 2; i <= last; i++) save0[i] = at(0, i);
        double* ycross = errs;  // X'y
        for (int i = 2; i <= last; i++) ycross[i] = at(i, 1);
        // Without the caller's list the constant goes first and the regressors
        // follow in varlist order, so a column that repeats earlier ones is
        // the one found collinear whatever the sweep's pivot-ordering setting.
        std::vector<int> own;
        if (!pivots && last >= 2 && fv) {
            // The factor-variable order: base and omitted columns last.
            own.assign((size_t)nc + 3, -1);
            // The map has room for the columns, the constant and the closing -1.
            if ((rc = fv_column_map(opts->cons, ctx->fv, 0, 1, own.data()))) break;
        } else if (!pivots && last >= 2) {
            // Pivots are matrix indexes, not varlist columns, and the list ends with -1.
            if (opts->cons) own.push_back(last);
            for (int i = 2; i <= nc; i++) own.push_back(i);
            own.push_back(-1);
        }
        if (last >= 2) {
            rc = mat_invsym_sweep(M, 2, last, pivots ? pivots : own.data(), -1);
            if (rc) break;
        }
        // Multiplies the generalized inverse by X'y. Row 1 then holds the coefficients and row 0
        // the means, the constant's mean being W / W = 1.
        for (int i = 2; i <= last; i++) {
            double s = 0;
            for (int j = 2; j <= last; j++) s += at(i, j) * ycross[j];
            at(1, i) = s;
            at(0, i) = save0[i] / W;
        }
        // A setting of 1 skips the removal, and collinear columns keep their places.
        if (opts->collinear != 1) {
            int p = 2, k = 1;
            // i follows the unshifted diagonal while p and k follow the shrinking list. If index 3
            // (k = 2) is dropped, old index 4 moves to 3: the next turn tests diagonal 4 but works
            // with p = 3 and k = 2.
            for (int i = 2; p <= last; i++) {
                // The sweep leaves a zero diagonal for a column it found collinear with those
                // pivoted before it.
                if (at(i, i) == 0) {
                    ppred_rule r{0, 0, PPRED_COLLINEAR, 0};
                    const bool is_cons = opts->cons && p == last;
                    if (fv && !is_cons && fv_column_empty(ctx->fv, k)) r.relation = PPRED_NO_OBS;
                    if (is_cons) opts->cons = 0;
                    int dropped = 0;
                    // nc was taken before any removal and is at least the present column count, so
                    // est_drop_column reads it as the constant.
                    if ((rc = est_drop_column(ctx, is_cons ? nc : k, &dropped))) break;
                    if (dropped) {
                        // Rules are stored just for a posted fit; the name was appended in either
                        // case, which is all the note needs.
                        if (post && (rc = rules_add(&r))) break;
                        if (notes && (rc = rule_note(last_rule_name(), &r))) break;
                    }
                    if (fv && !is_cons) {
                        // The omitted column keeps its place (coefficient 0).
                        p++;
                        k++;
                        continue;
                    }
                    // Moves the later coefficients and means down one place to stay in step with
                    // the shortened varlist. The matrix itself is not moved.
                    for (int q = p; q < last; q++) {
                        at(0, q) = at(0, q + 1);
                        at(1, q) = at(1, q + 1);
                    }
                    last--;
                } else {
                    p++;
                    k++;
                }
            }
            // The breaks inside the loop leave just that loop, so the code has to be tested again
            // before anything is posted.
            if (rc) break;
        }
        if (post) {
            // Indexes 2 to last are the coefficients. With two regressors and a constant last is
            // 4, giving n = 3 and k = 2.
            opts->n = last - 1;
            opts->k = opts->n - opts->cons;
            stripe_delete(STRIPE_EST, kColnames);
            matrix_stripe* s = stripe_new(kColnames, STRIPE_EST, opts->n > 0 ? opts->n : 1);
            if (!s) {
                rc = RC_NO_MEMORY;
                break;
            }
            if (fv) {
                if ((rc = stripe_fill_from_fv(s, 1, nc, "", ctx->fv, 1, opts->cons)) ||
                    (rc = stripe_finalize(s)))
                    break;
            } else if ((rc = stripe_fill_from_varlist(s, 1, ctx->nvars, ctx, "", opts->cons))) {
                rc = RC_NO_MEMORY;
                break;
            }
            if (opts->n > 0) {
                // The rows are contiguous in M, so the stretch starting at index 2 can be stored
                // directly as a 1 x n matrix.
                if ((rc = store_row("_b", &at(1, 2), opts->n))) break;
                if ((rc = store_row("mns", &at(0, 2), opts->n))) break;
            }
            if (fv) {
                char name[NAME_BYTES] = "";
                fv_column_name_part(0, ctx->fv, name, (int)sizeof name);
                std::snprintf(opts->depname, sizeof opts->depname, "%s", name);
            } else {
                const int v = ctx->ts_slots && ctx->ts_slots[0].rec ? ctx->ts_slots[0].var : ctx->vars[0];
                std::snprintf(opts->depname, sizeof opts->depname, "%s", vname(v));
            }
        }
    } while (false);
    mem_free(M);
    mem_free(errs);
    mem_free(row);
    return rc;
}

}  // namespace

// ---- exported ----

int rules_count()
{
    int n = 0;
    return rules_data(&n) ? n : 0;
}

// The pointer leads into the store itself and is valid until the rules are dropped, recreated or
// shrunk. An index out of range gives null.
const ppred_rule* rules_get(int i)
{
    int n = 0;
    ppred_rule* d = rules_data(&n);
    return d && i >= 0 && i < n ? &d[i] : nullptr;
}

// Removes column k from the varlist and appends its name to "rules_stripe", which must already
// exist. A k at or past the column count stands for the constant. *dropped tells whether a name
// was added.
int est_drop_column(parse_ctx* ctx, int k, int* dropped)
{
    matrix_stripe* s = stripe_find(STRIPE_EST, kRulesStripe);
    if (!s) return rc_message(RC_OS_MEMORY);
    if (fv_mode(ctx) && k < ctx->fv->ncols) {
        // The list omits the column; it names a rule only when newly omitted.
        int marked = 0;
        int rc = fv_note_omitted(k, ctx->fv, 0, &marked);
        if (rc) return rc;
        *dropped = marked;
        // The name is added just for a newly omitted column, so a caller that stores a rule
        // whenever *dropped is set keeps both lists aligned.
        if (marked && stripe_fill_from_fv(s, k, k + 1, "", ctx->fv, 0, 0)) return RC_NO_MEMORY;
        return 0;
    }
    const int nc = column_count(ctx);
    int rc;
    // The name has to be taken before the shift below, after which position k belongs to the next
    // variable.
    if (k < nc)
        rc = stripe_fill_from_varlist(s, k, k + 1, ctx, "", 0);
    else
        rc = stripe_append_element(s, "_cons", "", 0, nullptr);
    if (rc) return RC_NO_MEMORY;
    if (k < nc && !fv_mode(ctx)) {
        for (int i = k; i + 1 < nc; i++) {
            ctx->vars[i] = ctx->vars[i + 1];
            if (ctx->ts_slots) ctx->ts_slots[i] = ctx->ts_slots[i + 1];
        }
        ctx->nvars = nc - 1;
        // Group ends beyond the removed position move down by one: ends 1 and 4 become 1 and 3
        // when column 2 goes.
        for (int g = 0; g <= ctx->ngroups && g <= PARSE_MAX_GROUPS; g++)
            if (ctx->group_end[g] > k) ctx->group_end[g]--;
    }
    *dropped = 1;
    return 0;
}

// Readies the varlist for a fit. Time-series settings are loaded before any operator is evaluated,
// and a factor-variable list takes its own conversion route in place of tsop_make_vars.
int est_fit_columns_begin(parse_ctx* ctx)
{
    int rc;
    if (ctx->fv && (rc = fv_check_depvar(1, ctx->fv, nullptr, 1))) return rc;
    const bool ts = ctx->ts_nrecs > 0 || (ctx->fv && ctx->fv->has_ts);
    if (ts && (rc = tsop_load_settings())) return rc;
    if (ctx->fv) return fv_varlist_revar(ctx);
    return ctx->ts_nrecs > 0 ? tsop_make_vars(ctx) : 0;
}

// Expands the factor terms over the marked sample, so the marker must be filled beforehand. For a
// plain varlist pivots stays empty; otherwise it receives the sweep order, ended by -1.
int est_fit_columns_expand(parse_ctx* ctx, int cons, std::vector<int>* pivots)
{
    pivots->clear();
    if (!ctx->fv) return 0;
    const bool weighted = ctx->exp_given && ctx->weight_type != 0 && res_sample_weight > 0;
    int rc = fv_varlist_expand(ctx, res_sample_marker, weighted ? res_sample_weight : 0, 0);
    if (rc || !fv_mode(ctx)) return rc;
    pivots->assign((size_t)ctx->fv->ncols + 3, -1);
    return fv_column_map(cons, ctx->fv, 0, 1, pivots->data());
}

// Gives the operator text of the dependent variable, or an empty string when it has none.
void est_fit_depop(parse_ctx* ctx, char* out, int cap)
{
    out[0] = '\0';
    if (fv_mode(ctx)) {
        fv_column_op_part(0, ctx->fv, out, cap);
        return;
    }
    const tsop_rec* rec = ctx->ts_nrecs > 0 && ctx->ts_slots ? ctx->ts_slots[0].rec : nullptr;
    if (rec && !tsop_rec_empty(rec)) std::snprintf(out, (size_t)cap, "%s", tsop_text(rec, 0));
}

// Runs the whole preparation: perfect prediction for posted probit and logit fits, then moments
// and collinearity. Without post, the rules exist just while this runs. On failure or Break the
// current results are cleared, whatever post is.
int est_sample_prepare(ml_opts* opts, int post, const int* pivots, int flags)
{
    parse_ctx* ctx = opts->ctx;
    // Must be read before the next two lines fold the unchecked kinds into the plain ones, or
    // those kinds would be checked after all.
    bool checks = opts->kind == ML_KIND_PROBIT || opts->kind == ML_KIND_LOGIT;
    if (opts->kind == ML_KIND_PROBIT_NOCHECK) opts->kind = ML_KIND_PROBIT;
    if (opts->kind == ML_KIND_LOGIT_NOCHECK) opts->kind = ML_KIND_LOGIT;
    if (opts->collinear > 1) opts->collinear = 0;
    const int notes = !(flags & EST_PREP_NO_NOTES);
    int rc = 0;
    do {
        // The constant is placed at index nc + 1, which must stay below matsize. At matsize 40, 38
        // columns put it at 39, the last valid index.
        if (column_count(ctx) > g_set.matsize - 2) {
            rc = rc_message(RC_MATSIZE);
            break;
        }
        if ((flags & EST_PREP_NEWLINE) && (by_running() || opts->log)) print_text("\n");
        out_msg_class = OUT_TEXT;
        // Earlier results go first: the rules and matrices made below are estimation results too
        // and would be lost in a later clear.
        if (post) est_clear_all(0);
        if ((rc = rules_create(g_set.matsize))) break;
        if (ctx->ts_nrecs > 0 && (rc = tsop_load_settings())) break;
        if (post && checks && (rc = detect_perfect(opts, ctx, notes))) break;
        // Tested again because the detection may have removed the last regressor.
        if (column_count(ctx) < 2 && !opts->cons) {
            rc = rc_message(RC_TOO_FEW_VARS);
            break;
        }
        rc = moments_step(opts, ctx, post, pivots, notes);
    } while (false);
    opts->stop_at_zero = 1;
    opts->n_aux = 0;
    opts->weighted = ctx->weight_type != 0 && ctx->exp_given;
    out_msg_class = OUT_TEXT;
    if (rc == 0 && g_break.pending == 0) {
        // The store was created for matsize rules; a posted fit keeps it cut to the number in use.
        if (post) return rules_shrink();
        rules_drop();
        return 0;
    }
    if (!post) rules_drop();
    est_clear_all(0);
    // A pending Break takes precedence over the return code.
    return g_break.pending ? g_break.pending : rc;
}

// Copies the rules to the matrix "rules" of e() or r(), one row per rule: relation, value,
// outcome, observations removed.
int rules_post(int e_flag)
{
    const int vkind = e_flag ? NK_E_MATRIX : NK_R_MATRIX;
    const int saved = mat_cur_kind;
    int n = 0;
    ppred_rule* d = rules_data(&n);
    if (!d) n = 0;
    mat_drop_kind(vkind, kRules);
    mat_cur_kind = vkind;
    matrix_handle h;
    // Without rules the matrix still exists, as a single row of zeros without row names.
    const int rows = n > 0 ? n : 1;
    int rc = 0;
    if (!mat_create(kRules, rows, 4, MAT_FULL, &h)) {
        rc = RC_NO_MEMORY;
    } else {
        for (int i = 0; i < rows; i++) {
            const bool have = i < n;
            mat_put(&h, i, 0, have ? d[i].relation : 0);
            mat_put(&h, i, 1, have ? d[i].value : 0);
            // Outcome code 2, used by the rules that split the data in both directions, is posted
            // as -1.
            mat_put(&h, i, 2, have ? (d[i].outcome == 2 ? -1.0 : (double)d[i].outcome) : 0);
            mat_put(&h, i, 3, have ? d[i].nobs : 0);
        }
        matrix_stripe* src = stripe_find(STRIPE_EST, kRulesStripe);
        if (n > 0 && src) {
            matrix_stripe* dst = stripe_new_for_matrix(vkind, kRules, MAT_ROWS, n);
            if (!dst || stripe_copy_elements(dst, src, 0, n, 0)) rc = RC_NO_MEMORY;
        }
    }
    mat_cur_kind = saved;
    return rc;
}

// Copies the regressor means to e() or r() with the coefficient names as column labels. Without
// "colnames" or stored means there is nothing to copy and the result is 0.
int mns_post(int e_flag)
{
    const int vkind = e_flag ? NK_E_MATRIX : NK_R_MATRIX;
    matrix_stripe* cn = stripe_find(STRIPE_EST, kColnames);
    if (!cn || cn->nel <= 0) return 0;
    const int c = cn->nel;
    const int saved = mat_cur_kind;
    mat_drop_kind(vkind, "mns");
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle src;
    const bool have = mat_lookup("mns", &src) != nullptr;
    int rc = 0;
    if (have) {
        // Source and target are both called "mns", so the namespace is switched between looking up
        // the one and creating the other.
        mat_cur_kind = vkind;
        matrix_handle h;
        if (!mat_create("mns", 1, c, MAT_FULL, &h)) {
            rc = RC_NO_MEMORY;
        } else {
            // Labels beyond the stored row get 0, so the width always equals that of "colnames".
            for (int j = 0; j < c; j++) mat_put(&h, 0, j, j < src.cols ? mat_get(&src, 0, j) : 0);
            matrix_stripe* dst = stripe_new_for_matrix(vkind, "mns", MAT_COLS, c);
            if (!dst || stripe_copy_elements(dst, cn, 0, c, 0)) rc = RC_NO_MEMORY;
        }
    }
    mat_cur_kind = saved;
    return rc;
}

// Prints the notes of the stored rules again, in the order in which the columns were dropped, and
// stops at the first error or Break.
int rules_replay_notes()
{
    int n = 0;
    if (!rules_data(&n)) return 0;
    print_text("\n");
    for (int i = 0; i < n; i++) {
        int rc = rule_note(i, rules_get(i));
        if (rc) return rc;
    }
    return g_break.pending;
}
