// Single-equation prediction: coefficient names to design columns, the
// design row of each observation, the perfect-prediction rules of probit
// and logit, and the per-observation statistic.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/postest/predict.h"
#include "kernel/expr/expr.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/numfmt.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

// Column state shared by the mapping functions, which fill it, and the row functions, which read
// it. predict_single and predict_multi reset the operator part before mapping and drop the ops
// array and the factor-variable list when they finish, so it describes one command at a time.
predict_cols g_pred_cols;

namespace {

// Large enough to settle a probability: the logit branch returns 1 for +1e37, and for -1e37 the
// exponential is 0, giving 0 / (1 + 0) = 0.
const double BIG_XB = 1e37;       // linear predictor of a rule-determined observation
// At 18 the exact value is already within about 1.5e-8 of 1.
const double LOGIT_ONE_XB = 18;   // logit probability is 1 from here on
const double EXP_LIMIT = 709;     // exp() of the expression language: missing above, 0 below minus

double expr_exp(double x)
{
    if (is_missing(x) || x > EXP_LIMIT) return MISSING_DOT;
    if (x < -EXP_LIMIT) return 0;
    return std::exp(x);
}

// Copies the internal "_b" into req->b (stride matsize; the first row).
int copy_b(predict_request* req)
{
    // The rows are copied one after another, so the first row occupies the leading entries of
    // req->b. The shape is dropped and req->k stays as the caller set it.
    int rows = 0, cols = 0;
    return predict_read_b(req, &rows, &cols);
}

// Registers an operator set among the distinct sets of the command.
int register_ops(const tsop_rec* rec, const tsop_rec** out)
{
    predict_cols& pc = g_pred_cols;
    // Records are compared byte by byte, padding included, so callers must zero a record before
    // filling it or equal operators would count as distinct.
    for (int i = 0; i < pc.nsets; i++)
        if (std::memcmp(&pc.sets[i], rec, sizeof *rec) == 0) {
            *out = &pc.sets[i];
            return 0;
        }
    // The limit applies to distinct operator sets: ten columns with the same operator use one
    // entry.
    if (pc.nsets >= PRED_MAX_TS) {
        out_msg_class = OUT_ERROR;
        out_print_text("too many time-series operators\n");
        return RC_LIMIT;
    }
    // The record is copied, so the caller's may be a local; columns keep pointers to the shared
    // entry.
    pc.sets[pc.nsets] = *rec;
    *out = &pc.sets[pc.nsets++];
    return 0;
}

// The value of a plain column's variable at obs, through its operators.
double column_value(int c, int var, int64_t obs)
{
    const tsop_rec* r = g_pred_cols.ops ? g_pred_cols.ops[c] : nullptr;
    if (r && g_pred_cols.ts_in_use) return tsop_eval(obs, r, var);
    return ds_get_num(obs, ds_current, var);
}

}  // namespace

// Offset and dependent variable of obs; false when the observation is excluded.
bool predict_fill_offset(predict_request* req, int64_t obs)
{
    if (req->offset_var) {
        double o = ds_get_num(obs, ds_current, req->offset_var);
        if (is_missing(o)) return false;
        if (req->offset_is_log) {
            // A logged offset needs a positive value: 100 adds about 4.605 to the linear
            // predictor, while 0 or a negative value excludes the observation.
            if (!(o > 0)) return false;
            o = std::log(o);
        }
        req->offset_value = o;
    }
    return true;
}

bool predict_fill_y(predict_request* req, int64_t obs)
{
    // A missing dependent variable excludes the observation only when the statistic uses it, so
    // predictions can be made where the outcome is unknown.
    if (!req->need_y) return true;
    const double y = req->depvar_ops ? tsop_eval(obs, req->depvar_ops, req->depvar)
                                     : ds_get_num(obs, ds_current, req->depvar);
    if (is_missing(y)) return false;
    req->y = y;
    return true;
}

double predict_constant_value(const predict_request* req, int64_t obs)
{
    // The value may be missing when it comes from a variable; the row builders test it.
    return req->constant_var ? ds_get_num(obs, ds_current, req->constant_var) : 1.0;
}

namespace {

// The linear predictor of a rule-determined observation, or 0 when the
// rules pass; *missing is set when the observation is determined and the
// rules option is off.
int rules_test(const predict_request* req, int64_t obs, double* xb)
{
    for (int r = 0; r < req->n_rules; r++) {
        const predict_rule& ru = req->rules[r];
        double v = ds_get_num(obs, ds_current, ru.var);
        // For a factor level the value becomes an indicator: with level 4, a value of 4 turns into
        // 1 and a value of 2 into 0. Missing stays missing.
        if (ru.is_level && !is_missing(v)) v = v == ru.level ? 1 : 0;
        // A value equal to the rule's passes it; the first rule that is not passed decides, and
        // later ones are not read.
        if (v == ru.value) continue;
        // With the rules option off, -1 tells predict_value to return missing.
        if (!req->use_rules) return -1;
        // An inequality rule stores the outcome it implies. The two ordered relations derive it
        // from the side on which the value falls: for PPRED_ABOVE and a rule value of 3, 5 gives
        // +1e37 and 2 gives -1e37.
        if (ru.relation == PPRED_NOT_EQUAL) *xb = ru.outcome ? BIG_XB : -BIG_XB;
        else if (ru.relation == PPRED_ABOVE) *xb = v > ru.value ? BIG_XB : -BIG_XB;
        else *xb = v < ru.value ? BIG_XB : -BIG_XB;
        return 1;
    }
    return 0;
}

}  // namespace

void predict_free_fv()
{
    if (g_pred_cols.fv) fv_varlist_free(g_pred_cols.fv, 1);
    // Clearing the pointer allows repeated calls: predict_map_fv starts with one, and the command
    // ends with another.
    g_pred_cols.fv = nullptr;
}

int predict_map_names(int first, int end, matrix_stripe* stripe, int* map)
{
    // Each map entry is a code for the row builders: a positive number is a variable, 0 is the
    // constant, and a negative number is a column of zeros.
    for (int c = first; c < end; c++) {
        if (!stripe || c >= stripe->nel) return 1000;
        char op[STRIPE_OP_BYTES], name[STRIPE_NAME_BYTES];
        int rc = stripe_element_op(c, stripe, op, 0);
        if (!rc) rc = stripe_element_name(c, stripe, name);
        if (rc) return rc;
        if (g_pred_cols.ops) g_pred_cols.ops[c] = nullptr;
        if (std::strcmp(name, "_cons") == 0) {
            map[c] = 0;
            continue;
        }
        const int v = var_lookup_cur(!g_set.varabbrev, name, 1);
        if (v <= 0) return -v;
        map[c] = v;
        if (!op[0]) continue;
        tsop_rec rec;
        // Zeroed in full because register_ops compares whole records.
        std::memset(&rec, 0, sizeof rec);
        if ((rc = tsop_parse(&rec, op))) return rc;
        // An operator that parses to nothing leaves the column without a record, so the variable
        // is read directly.
        if (tsop_rec_empty(&rec)) continue;
        const tsop_rec* set = nullptr;
        if ((rc = register_ops(&rec, &set))) return rc;
        if (g_pred_cols.ops) g_pred_cols.ops[c] = set;
        // Tells the observation loop's caller to load the time-series settings before any row is
        // built.
        g_pred_cols.ts_in_use = 1;
    }
    return 0;
}

int predict_map_fv(int e1, matrix_stripe* stripe, int e2, int* map, int limit)
{
    predict_free_fv();
    // The list is built up to the later of the two equations, so that it covers the columns of
    // both.
    const int last = e2 > e1 ? e2 : e1;
    fv_varlist* list = nullptr;
    int has_ops = 0;
    // Leniently: an element that names no variable (an ancillary parameter
    // such as _se) becomes a column of 0; a mapped column behind a variable
    // that no longer exists is reported below.
    int rc = fv_varlist_from_stripe(stripe_has_eqs(stripe) ? last : -1, stripe, 0, 1, 1, &list,
                                    &has_ops);
    if (rc) return rc;
    list->state = FV_STATE_COLUMNS;
    g_pred_cols.fv = list;
    if (has_ops) g_pred_cols.ts_in_use = 1;
    const int eqs[2] = {e1, e2};
    for (int q = 0; q < 2; q++) {
        // A negative equation number stands for no second equation.
        if (eqs[q] < 0) continue;
        int from = 0, count = 0;
        if ((rc = stripe_eq_range(stripe, eqs[q], &from, &count, 0))) return rc;
        if (from + count > stripe->nel) count = stripe->nel - from;
        // Columns from limit on are cut off: with limit 10, an equation starting at 8 with 5
        // columns keeps 2, and one starting at 10 or later keeps none.
        if (limit >= 0 && from + count > limit) count = limit > from ? limit - from : 0;
        for (int c = from; c < from + count; c++) {
            if (c >= list->ncols) return rc_message(171);
            if ((rc = fv_column_check_vars(c, list))) return rc;
            // Stored one higher than the column index because 0 is taken by the constant;
            // predict_row_fv subtracts it again.
            map[c] = c + 1;
        }
        // The constant is looked for only in the equation's last column. Code 0 makes it go
        // through predict_constant_value, so a constant variable named in the request is
        // respected.
        if (count > 0) {
            char name[STRIPE_NAME_BYTES];
            if (stripe_element_basename(from + count - 1, stripe, name) == 0 &&
                std::strcmp(name, "_cons") == 0)
                map[from + count - 1] = 0;
        }
    }
    return 0;
}

void predict_row_plain(predict_request* req, int64_t obs, const int* map)
{
    // Stays set on each early return; it is cleared only after the offset, all columns and the
    // dependent variable have proved usable.
    req->excluded = 1;
    if (!parse_obs_if_ok_ctx(req->ctx, obs)) return;
    if (!predict_fill_offset(req, obs)) return;
    for (int c = 0; c < req->n_cols; c++) {
        double x;
        if (map[c] < 0) x = 0;
        else if (map[c] == 0) x = predict_constant_value(req, obs);
        else x = column_value(c, map[c], obs);
        // One missing column excludes the observation, even if its coefficient is 0.
        if (is_missing(x)) return;
        req->x[c] = x;
    }
    if (!predict_fill_y(req, obs)) return;
    req->excluded = 0;
}

void predict_row_fv(predict_request* req, int64_t obs, const int* map)
{
    req->excluded = 1;
    if (!parse_obs_if_ok_ctx(req->ctx, obs)) return;
    if (!predict_fill_offset(req, obs)) return;
    for (int c = 0; c < req->n_cols; c++) {
        double x;
        if (map[c] < 0) x = 0;
        else if (map[c] == 0) x = predict_constant_value(req, obs);
        else x = fv_column_value_ts(map[c] - 1, g_pred_cols.fv, obs);
        if (is_missing(x)) return;
        req->x[c] = x;
    }
    if (!predict_fill_y(req, obs)) return;
    req->excluded = 0;
}

double predict_value(predict_request* req, int64_t obs)
{
    if (req->excluded) return MISSING_DOT;
    double xb = 0;
    if (req->need_b) {
        int determined = 0;
        if (req->n_rules > 0) {
            determined = rules_test(req, obs, &xb);
            if (determined < 0) return MISSING_DOT;
        }
        // A rule that fires replaces the whole linear predictor, so neither the coefficients nor
        // the offset are added to it.
        if (!determined) {
            for (int j = 0; j < req->k; j++) xb += req->x[j] * req->b[j];
            if (req->offset_var) xb += req->offset_value;
        }
    }
    const double e = req->need_y ? req->y - xb : 0;
    double h = 0;
    if (req->need_V && req->k > 0) {
        const int ms = g_set.matsize;
        double diag = 0, off = 0;
        // h is x'Vx, computed from the upper triangle because V is symmetric. With variances 4 and
        // 9, covariance 1 and x = (1, 2), diag is 4 + 36 = 40, off is 2, and h = 44.
        for (int i = 0; i < req->k; i++) {
            const double* row = req->V + (int64_t)i * ms;
            diag += row[i] * req->x[i] * req->x[i];
            for (int j = i + 1; j < req->k; j++) off += row[j] * req->x[i] * req->x[j];
        }
        h = diag + 2 * off;
    }
    const double s = req->s, s2 = req->s2;
    // A missing scale makes every statistic that uses it missing.
    const int st = req->stat;
    if ((st == PRED_STDP || st == PRED_STDDP || st == PRED_STDR || st == PRED_RSTANDARD ||
         st == PRED_STDF) && is_missing(s))
        return MISSING_DOT;
    if ((st == PRED_COOKSD || st == PRED_RSTUDENT) && (is_missing(s2) || is_missing(req->s2_jack)))
        return MISSING_DOT;
    switch (req->stat) {
    case PRED_XB: return xb;
    case PRED_RESID: return e;
    case PRED_STDP:
    // A negative h has no square root and gives missing; the other standard errors guard their own
    // radicands in the same way.
    case PRED_STDDP: return h < 0 ? MISSING_DOT : s * std::sqrt(h);
    case PRED_STDR: return 1 - h < 0 ? MISSING_DOT : s * std::sqrt(1 - h);
    case PRED_HAT: return h;
    case PRED_RSTANDARD: {
        if (1 - h < 0) return MISSING_DOT;
        const double d = s * std::sqrt(1 - h);
        return d == 0 ? MISSING_DOT : e / d;
    }
    case PRED_COOKSD: {
        // With 2 parameters, s2 = 4, h = 0.5 and e = 2, d is 2 * 4 * 0.25 = 2 and the result is
        // 0.5 * 4 / 2 = 1. At h = 1 the divisor is 0 and the result missing.
        const double d = req->k_params * s2 * (1 - h) * (1 - h);
        return d == 0 || is_missing(d) ? MISSING_DOT : h * e * e / d;
    }
    case PRED_PR:
        if (est_kind_code == ML_KIND_PROBIT) return mathf_normal(xb);
        if (est_kind_code == ML_KIND_LOGIT) {
            // Must come before the exponential, which is missing above 709 and would turn a
            // rule-determined +1e37 into missing.
            if (xb >= LOGIT_ONE_XB) return 1;
            const double ex = expr_exp(xb);
            return is_missing(ex) ? MISSING_DOT : ex / (1 + ex);
        }
        // For the remaining kinds the statistic is the exponential itself, missing once xb exceeds
        // 709.
        return expr_exp(xb);
    case PRED_RSTUDENT: {
        if (!req->rstudent_ok || h == 1) return MISSING_DOT;
        // The observation's own share is taken out of the variance: with s2_jack = 5, e = 2,
        // df_r_minus_1 = 8 and h = 0.5, d = 5 - 4 / 4 = 4 and the result is 2 / sqrt(2), about
        // 1.414.
        const double d = req->s2_jack - e * e / (req->df_r_minus_1 * (1 - h));
        if (d == 0 || d * (1 - h) < 0) return MISSING_DOT;
        return e / std::sqrt(d * (1 - h));
    }
    case PRED_STDF: return 1 + h < 0 ? MISSING_DOT : s * std::sqrt(1 + h);
    default: return MISSING_DOT;
    }
}

int predict_load_rules(predict_request* req)
{
    // Reset before the early returns, so that asif or absent rules leave none from an earlier
    // request in force.
    req->n_rules = 0;
    if (req->asif) return 0;
    const int n = rules_count();
    matrix_stripe* rs = stripe_find(STRIPE_EST, "rules_stripe");
    if (n <= 0 || !rs) return 0;
    if (n > g_set.matsize) return rc_message(RC_MATSIZE);
    for (int i = 0; i < n; i++) {
        const ppred_rule* r = rules_get(i);
        // Collinear columns and levels without observations determine no outcome.
        if (!r || r->relation == PPRED_COLLINEAR || r->relation == PPRED_NO_OBS) continue;
        char name[STRIPE_NAME_BYTES];
        // Rule i and stripe element i belong together, so skipped rules must still advance the
        // index.
        int rc = stripe_element_basename(i, rs, name);
        if (rc) return rc;
        // A rule about a factor level (4.g != 0) tests the level's indicator,
        // not the factor variable's value.
        stripe_spec spec;
        if ((rc = stripe_get_spec(&spec, i, rs))) return rc;
        const bool level = spec.kind == STRIPE_FACTOR && spec.nfactors == 1;
        const int v = name[0] ? var_find_exact(name) : 0;
        if (v > 0) {
            // Kept rules are packed without gaps, so n_rules can end up below the stored count.
            predict_rule& p = req->rules[req->n_rules++];
            p.value = r->value;
            p.var = v;
            p.relation = r->relation;
            p.outcome = r->outcome;
            p.is_level = level ? 1 : 0;
            p.level = level ? spec.factors[0].level : 0;
            continue;
        }
        // The rule's variable is not in the data: the rule is dropped and the note tells the user
        // that its passing value is assumed.
        char num[64];
        fmt_number_to_buffer_n("%9.0g", r->value, num, (int)sizeof num);
        char line[STRIPE_NAME_BYTES + 96];
        std::snprintf(line, sizeof line, "(note: assuming %s == %s)\n", name, num);
        out_msg_class = OUT_TEXT;
        out_print_text(line);
    }
    return 0;
}

int predict_single(matrix_stripe* stripe, predict_request* req, int var)
{
    int rc = copy_b(req);
    if (rc) return rc;
    const int ms = g_set.matsize;
    int* map = (int*)mem_alloc(sizeof(int) * (size_t)ms);
    const tsop_rec** ops = map ? (const tsop_rec**)mem_alloc(sizeof(tsop_rec*) * (size_t)ms) : nullptr;
    // ops is null if either allocation failed, so one test covers both.
    if (!ops) {
        mem_free(map);
        return rc_message(RC_OS_MEMORY);
    }
    for (int c = 0; c < ms; c++) ops[c] = nullptr;
    g_pred_cols.ops = ops;
    g_pred_cols.nsets = 0;
    g_pred_cols.ts_in_use = 0;
    req->n_cols = req->k;
    // Omitted, factor or interaction terms need the factor-variable list; other names map straight
    // to variables.
    const bool plain = !stripe || (stripe->nomitted == 0 && stripe->nfterm == 0 && stripe->niterm == 0);
    if (plain) rc = predict_map_names(0, req->k, stripe, map);
    else rc = predict_map_fv(1, stripe, -1, map, req->k);

    if (!rc) rc = copy_b(req);
    if (!rc && (g_pred_cols.ts_in_use || req->depvar_ops)) rc = tsop_load_settings();
    if (!rc) {
        dataset* ds = ds_current;
        const int64_t n = ds_nobs();
        const int64_t last = req->ctx->last_obs < n ? req->ctx->last_obs : n;
        for (int64_t i = req->ctx->first_obs < 1 ? 1 : req->ctx->first_obs; i <= last; i++) {
            // Leaves the loop instead of returning, so that the cleanup below still runs;
            // predictions already stored remain.
            if ((rc = poll_step())) break;
            if (plain) predict_row_plain(req, i, map);
            else predict_row_fv(req, i, map);
            const double v = predict_value(req, i);
            if (is_missing(v)) req->n_missing++;
            ds_put_num(v, i, ds, var);
        }
    }
    predict_free_fv();
    // The array is about to be freed, and the shared state must not keep pointing to it.
    g_pred_cols.ops = nullptr;
    mem_free(ops);
    mem_free(map);
    return rc;
}
