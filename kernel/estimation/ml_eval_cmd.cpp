// The ml evaluator commands mleval, mlsum, mlvecsum and mlmatsum. See
// ml_eval_cmd.h for the model globals they read.
//
// mleval turns coefficients fp..lp of a row vector into one equation's linear
// prediction: each column label names what multiplies its coefficient (a
// variable, possibly under time-series operators, a factor-variable term, or
// _cons). mlvecsum and mlmatsum take their columns from the equation varlists
// "ML_x#"; with factor variables they sum through the cross-product engine,
// which visits only the active level of each factor, and otherwise column by
// column. A missing value never fails a sum: it marks the result and the
// log-likelihood scalar missing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/ml_eval_cmd.h"
#include "kernel/estimation/xpx.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_services.h"
#include "kernel/base/alloc.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/tsop.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/matrix/stripe_col.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    
    
    // The longest stem here is the 8 characters of "ML_delta"; an int prints in at most 11, so
    // with the terminator 20 bytes are enough and snprintf never cuts a name.
    MACRO_NAME_BYTES = 24,  // "ML_delta" and an equation number below 1000
    XPX_IWEIGHT = 8         // the weight code the score sums receive with "ML_w"
};

const char kCons[] = "_cons";

// Compensated addition ordered by binary exponents: the operand with the
// larger exponent is the major one (the sum when they are equal).
int exponent_of(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    // Drops the 52 fraction bits and masks off the sign, leaving the biased exponent: 1.0 and -1.0
    // both give 1023, 3.0 gives 1024 and 0 gives 0.
    return (int)((bits >> 52) & 0x7ff);
}
void comp_add(double& s, double& c, double x)
{
    const double t = s + x;
    // Recovers what rounding lost in t. With s = 1e16 and x = 1, t stays 1e16 and c gains 1; after
    // a second 1, c is 2 and s + c is 1e16 + 2, where plain addition would still show 1e16.
    // Subtracting from the major operand is what makes the recovered part exact.
    if (exponent_of(s) >= exponent_of(x)) c += (s - t) + x;
    else c += (x - t) + s;
    s = t;
}

void eq_macro(char* out, const char* stem, int eq)
{
    // Stem "ML_fp" with equation 2 gives "ML_fp2"; out must have room for MACRO_NAME_BYTES.
    std::snprintf(out, MACRO_NAME_BYTES, "%s%d", stem, eq);
}

// The command line after the leading names: "= exp [if] [, options]".
int parse_sum_line(parse_ctx* ctx)
{
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->fv_elem = ELEM_REFUSED;
    // The parsed "= exp" is reached through ctx->weight_prog: run_mlsum and sum_obs evaluate that
    // program as the value to sum, although weights themselves are refused on this line.
    ctx->exp_elem = ELEM_REQUIRED;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_command_line(ctx, &g_tok);
}

// ---- mleval ----

// The numeric variable exactly named: 0 with *var, 111 or 109 after the message.
int exact_numeric_var(const std::string& name, int* var)
{
    // An overlong name skips the search and is reported as not found. Variable numbers start at 1,
    // so 0 can stand for "none" and the type is read at v - 1.
    const int v = name.size() <= NAME_MAX_LEN ? var_find_exact(name.c_str()) : 0;
    if (!v) return rc_variable_not_found(name.c_str());
    const int t = ds_current->types[v - 1];
    // Type codes 1 to ST_STR_MAX are the string types, which cannot multiply a coefficient.
    if (t >= 1 && t <= ST_STR_MAX) return rc_message(RC_TYPE_MISMATCH);
    *var = v;
    return 0;
}

// A label with factor-variable parts (2.g, 1b.g#c.x, o.x).
int match_term(const std::string& text, stripe_col* col, bool* uses_ts)
{
    // Walks the parts between "#" signs and checks that each names an existing numeric variable
    // before the term as a whole is parsed. For "1b.g#c.x" the first pass checks g and the second
    // x.
    size_t from = 0;
    for (;;) {
        const size_t hash = text.find('#', from);
        std::string ops, name;
        stripe_col_split_ops(
            text.substr(from, hash == std::string::npos ? std::string::npos : hash - from), &ops,
            &name);
        // The message shows the whole label, not just the part that failed.
        if (name_check(name.c_str(), 0)) return rc_invalid_name(text.c_str());
        int v = 0;
        const int rc = exact_numeric_var(name, &v);
        if (rc) return rc;
        // No further "#" means that this was the last part.
        if (hash == std::string::npos) break;
        from = hash + 1;
    }
    // The full text is parsed here, operators included, since the loop looked only at the bare
    // names.
    const int rc = fv_expr_term_parse(text.c_str(), nullptr, 0, &col->term);
    if (rc) return rc;
    stripe_col_term_done(col, uses_ts);
    return 0;
}

// What the column labelled text stands for.
int match_column(const std::string& text, stripe_col* col, bool* uses_ts)
{
    if (text == kCons) {
        col->kind = STRIPE_COL_CONS;
        return 0;
    }
    std::string ops, name;
    stripe_col_split_ops(text, &ops, &name);
    // A "#" label is kept out of this branch even if the split leaves _cons as its name; it goes
    // to match_term below.
    if (name == kCons && text.find('#') == std::string::npos) {
        // An omitted constant (o._cons) adds nothing.
        if (!ops.empty() && ops.find_first_not_of("oO") == std::string::npos) return 0;
        // Any operator on _cons other than o, such as a lag, has no meaning and is refused.
        return rc_invalid_name(text.c_str());
    }
    // Interactions, and operators that stripe_col_ts_ops does not accept, are tried as
    // factor-variable terms. What passes this test is a single variable, with col->ops already
    // filled if it had operators.
    if (text.find('#') != std::string::npos || (!ops.empty() && !stripe_col_ts_ops(ops, &col->ops)))
        return match_term(text, col, uses_ts);
    if (name_check(name.c_str(), 0)) return rc_invalid_name(text.c_str());
    const int rc = exact_numeric_var(name, &col->var);
    if (rc) return rc;
    col->kind = STRIPE_COL_VAR;
    // Operator text whose parsed record comes out empty leaves the column a plain variable.
    col->has_ops = !ops.empty() && !tsop_rec_empty(&col->ops);
    // The flag is only ever raised, so one operated column among many is enough for run_mleval to
    // load the time-series settings.
    if (col->has_ops) *uses_ts = true;
    return 0;
}

// The linear prediction at observation o before offsets: "." at the first
// missing value.
double eval_xb(int64_t o, const std::vector<stripe_col>& cols, const double* b)
{
    double xb = 0;
    for (size_t c = 0; c < cols.size(); c++) {
        double x;
        // A false return means that the column contributes nothing at this observation, so its
        // coefficient is not looked at either.
        if (!stripe_col_value(o, cols[c], &x)) continue;
        if (is_missing(x)) return MISSING_DOT;
        // Tested before the coefficient: a missing b[c] spoils only observations whose column
        // value is nonzero. With b = (2, .) and x = (3, 0) the result is 6, while x = (3, 1) gives
        // missing.
        if (x == 0) continue;
        if (is_missing(b[c])) return MISSING_DOT;
        xb += b[c] * x;
    }
    // An overflow in the products or the sum also ends as ".", so callers have just one failure
    // value to test.
    return std::isfinite(xb) && !is_missing(xb) ? xb : MISSING_DOT;
}

// A position macro "ML_fp#" or "ML_lp#": an unsigned integer, else 304.
int position_macro(const char* stem, int eq, long* out)
{
    char name[MACRO_NAME_BYTES];
    eq_macro(name, stem, eq);
    const char* v = macro_find(name);
    // Unlike the optional macros below, a position macro must exist; without it there is no usable
    // model.
    if (!v) return rc_message(RC_ML_NO_MODEL);
    std::string s(v);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t i = s.find_first_not_of(' ');
    // At most nine digits are accepted, so the largest value, 999999999, fits a 32-bit long and
    // the loop below cannot overflow.
    if (i == std::string::npos || s.size() - i > 9) return rc_message(RC_ML_NO_MODEL);
    long x = 0;
    for (; i < s.size(); i++) {
        // Signs, decimal points and inner blanks are all refused. " 12 " loses its outer blanks
        // and builds 1, then 12; "-1" fails at the minus sign.
        if (s[i] < '0' || s[i] > '9') return rc_message(RC_ML_NO_MODEL);
        x = x * 10 + (s[i] - '0');
    }
    *out = x;
    return 0;
}

// The optional variable an "ML_xo#" or "ML_xe#" macro names: 0 without one.
int optional_var_macro(const char* stem, int eq, int* var)
{
    *var = 0;
    char name[MACRO_NAME_BYTES];
    eq_macro(name, stem, eq);
    const char* v = macro_find(name);
    // A macro that does not exist and one holding only blanks both mean "no such variable", which
    // is success with *var = 0.
    if (!v) return 0;
    std::string s(v);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    out_msg_class = OUT_ERROR;
    // This lookup follows the varabbrev setting, whereas the column labels go through
    // exact_numeric_var and must match in full.
    const int found = var_lookup_cur(!g_set.varabbrev, s.c_str() + i, 1);
    // A failed lookup comes back as a negated return code.
    if (found < 0) return -found;
    const int t = ds_current->types[found - 1];
    if (t >= 1 && t <= ST_STR_MAX) return rc_message(RC_TYPE_MISMATCH);
    *var = found;
    return 0;
}

// The value of the scalar "ML_delta#" names; 0 when there is none.
double delta_value(int eq)
{
    char name[MACRO_NAME_BYTES];
    eq_macro(name, "ML_delta", eq);
    const char* v = macro_find(name);
    if (!v) return 0;
    std::string s(v);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    const size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos) return 0;
    double x = 0;
    // A name without a readable scalar counts as no shift rather than as an error; the callers
    // skip the addition when the result is 0.
    if (res_scalar_get(0, s.c_str() + i, &x)) return 0;
    return x;
}

// Filled by eval_parse and read by run_mleval; the defaults stand for a command without options,
// which means equation 1 and a new variable.
struct eval_req {
    char newname[NAME_MAX_LEN + 1] = "";  // the new variable or scalar
    char vec[NAME_MAX_LEN + 1] = "";      // the coefficient vector
    int scalar = 0;                       // the scalar option
    int eq = 1;                           // eq(#)
};

// Reads "newname = vector [, options]". The names and the equals sign are taken token by token,
// and the rest goes to the common parser with everything but options refused.
int eval_parse(eval_req* r)
{
    int rc = ml_read_name(&g_tok, r->newname);
    if (rc) return rc;
    if (std::strcmp(tok_next(&g_tok, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(&g_tok, TOK_SEP_CMD));
    // Catches a command that ends after the equals sign or goes straight to its options, as in "xb
    // = , eq(2)".
    if (!word[0] || std::strcmp(word, ",") == 0) return rc_message(RC_SYNTAX);
    if (name_check(word, 1)) return RC_SYNTAX;
    std::snprintf(r->vec, sizeof r->vec, "%.32s", word);
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REFUSED;
    ctx->fv_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    // There is no if here because the sample marker alone decides which observations eval_fill
    // computes.
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    r->scalar = parse_opt_flag(&g_tok, ctx, "scalar", 3, 0);
    int j = 0;
    // mleval works on one equation, so the second number goes into the unused j.
    ml_eq_option(&g_tok, ctx, 0, &r->eq, &j);
    return parse_opts_unused(&g_tok, ctx);
}

// The prediction into the new double variable v.
int eval_fill(const std::vector<stripe_col>& cols, const double* b, int samp, int offset,
              int exposure, double delta, int v)
{
    dataset* ds = ds_current;
    const int64_t n = ds->n;
    for (int64_t o = 1; o <= n; o++) {
        // A nonzero code leaves the variable partly filled; run_mleval then drops it.
        const int rc = ml_poll();
        if (rc) return rc;
        double xb = MISSING_DOT;
        // Observations outside the sample keep the "." set above, and it is stored for them too,
        // so the new variable is written in every row.
        if (ds_get_num(o, ds, samp) != 0) {
            xb = eval_xb(o, cols, b);
            // Offset and exposure exclude each other, offset first; run_mleval looks for an
            // exposure only when it found no offset.
            if (!is_missing(xb) && offset) {
                const double off = ds_get_num(o, ds, offset);
                xb = is_missing(off) ? MISSING_DOT : xb + off;
            } else if (!is_missing(xb) && exposure) {
                const double e = ds_get_num(o, ds, exposure);
                // Exposure enters as its logarithm, so zero or negative values give ".". A
                // prediction of 1.5 with exposure 1 stays 1.5, as log(1) is 0.
                xb = is_missing(e) || !(e > 0) ? MISSING_DOT : xb + std::log(e);
            }
            if (!is_missing(xb) && delta != 0) xb += delta;
            if (!std::isfinite(xb) || is_missing(xb)) xb = MISSING_DOT;
        }
        ds_put_num(xb, o, ds, v);
    }
    return 0;
}

// Everything that can be checked about the model, the vector and its labels is checked before
// var_add, so those errors leave the data unchanged. The scalar form returns earlier and never
// touches the data.
int run_mleval()
{
    eval_req r;
    int rc = eval_parse(&r);
    if (rc) return rc;
    if ((rc = ml_check_equation(r.eq))) return rc;
    // Set ahead of mat_lookup, both here and before the second lookup further down.
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(r.vec, &h)) {
        out_msg_class = OUT_ERROR;
        out_printf("vector %s not found\n", r.vec);
        return RC_NOT_FOUND;
    }
    long fp = 0, lp = 0;
    if ((rc = position_macro("ML_fp", r.eq, &fp)) || (rc = position_macro("ML_lp", r.eq, &lp)))
        return rc;
    // Positions count from 1 and must lie inside the vector. With four columns, fp = 3 and lp = 4
    // pass and select two coefficients; with three columns the same pair is refused.
    if (fp <= 0 || lp < fp || lp > h.cols) return rc_message(RC_ML_NO_MODEL);
    char name[MACRO_NAME_BYTES];
    const double delta = delta_value(r.eq);

    if (r.scalar) {
        eq_macro(name, "ML_ip", r.eq);
        const char* ip = macro_find(name);
        // A single number can stand for the prediction only if the equation has nothing but a
        // constant, which an "ML_ip#" value beginning with 1 signals.
        if (!ip || ip[0] != '1') {
            out_msg_class = OUT_ERROR;
            out_printf("mleval, scalar: eq(%d) not constant\n", r.eq);
            return RC_SYNTAX;
        }
        eq_macro(name, "ML_xo", r.eq);
        char name2[MACRO_NAME_BYTES];
        eq_macro(name2, "ML_xe", r.eq);
        // Offset or exposure would vary by observation, so the mere presence of either macro rules
        // out a scalar.
        if (macro_find(name) || macro_find(name2)) {
            out_msg_class = OUT_ERROR;
            out_printf("mleval, scalar: eq(%d) may not have offset\n", r.eq);
            return RC_SYNTAX;
        }
        // The constant's coefficient, shifted by the equation's delta.
        double x = mat_get(&h, 0, (int)fp - 1);
        if (!is_missing(x) && delta != 0) x += delta;
        if (!std::isfinite(x)) x = MISSING_DOT;
        return res_scalar_set(r.newname, x);
    }

    int samp = 0, offset = 0, exposure = 0;
    if ((rc = ml_sample_var(&samp))) return rc;
    if ((rc = optional_var_macro("ML_xo", r.eq, &offset))) return rc;
    if (!offset && (rc = optional_var_macro("ML_xe", r.eq, &exposure))) return rc;
    const std::string q = std::string("m") + r.vec;
    int named = mat_names_count(r.vec, NK_MATRIX, MAT_COLS);
    // A negative count is taken as "no stored names to compare", and the width of the vector is
    // used instead.
    if (named < 0) named = h.cols;
    // The names must reach column lp, since the labels up to there are matched below.
    if (named < lp) return rc_message(RC_ML_BAD_MODEL);
    std::vector<std::string> eqs, terms;
    mat_side_labels(q.c_str(), MAT_COLS, h.cols, &eqs, &terms);
    // The buffer b below holds matsize doubles; with this limit and lp <= h.cols, the k
    // coefficients fit.
    if (h.cols > g_set.matsize) return rc_message(RC_MATSIZE);
    const int k = (int)(lp - fp + 1);
    std::vector<stripe_col> cols((size_t)k);
    bool uses_ts = false;
    for (int c = 0; c < k; c++) {
        // Turns the 1-based position into an index: with fp = 3, column c = 0 reads terms[2].
        // cols[c] and b[c] must describe the same column, and b is filled below with the same
        // shift.
        rc = match_column(terms[(size_t)(fp - 1 + c)], &cols[(size_t)c], &uses_ts);
        if (rc) return rc;
    }
    if (uses_ts && (rc = tsop_load_settings())) return rc;
    // The variable count before the addition is the point to which a failed run cuts the dataset
    // back.
    const int kept = ds_current->k;
    if ((rc = var_add(r.newname, ST_DOUBLE))) return rc;
    // The new variable is the last one, so its number equals the new count.
    const int v = ds_current->k;
    double* b = (double*)mem_alloc(sizeof(double) * (size_t)g_set.matsize);
    if (!b) {
        rc = rc_message(RC_OS_MEMORY);
    } else {
        mat_cur_kind = NK_MATRIX;
        // The handle is fetched again after var_add and the allocation, so the coefficients are
        // not read through the one obtained before them.
        mat_lookup(r.vec, &h);
        for (int c = 0; c < k; c++) b[c] = mat_get(&h, 0, (int)fp - 1 + c);
        rc = eval_fill(cols, b, samp, offset, exposure, delta, v);
        mem_free(b);
    }
    if (rc) {
        // A failed run leaves no new variable behind.
        if (ds_current->k > kept) ds_drop_vars_from(ds_current, kept, 0);
        return rc;
    }
    ds_note_var_changed(v);
    // The maximum only ever raises ds_kept_vars, here far enough to include the new variable.
    ds_kept_vars = std::max(ds_kept_vars, ds_current->k);
    return 0;
}

// ---- mlsum ----

int run_mlsum()
{
    char sname[NAME_MAX_LEN + 1];
    int rc = ml_read_name(&g_tok, sname);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    if ((rc = parse_sum_line(ctx))) return rc;
    const int weight = parse_opt_flag(&g_tok, ctx, "weight", 3, 1);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    int samp = 0, wvar = 0;
    if ((rc = ml_check_model()) || (rc = ml_sample_var(&samp))) return rc;
    // With the weight flag off, wvar stays 0 and the values are summed as they are.
    if (weight && (rc = ml_weight_var(&wvar))) return rc;
    dataset* ds = ds_current;
    const int64_t n = ds->n;
    bool use_if = ctx->if_given && ctx->if_prog;
    // The check needs its own pass over the data, because a partial sample has to be refused
    // before any sum is stored.
    if (weight && use_if && macro_find("ML_wtyp")) {
        // Weighted sums are only meaningful over the whole sample.
        for (int64_t o = 1; o <= n; o++) {
            if ((rc = ml_poll())) return rc;
            // Only a sample observation that fails the if is an error; those outside the sample
            // are passed over.
            if (ds_get_num(o, ds, samp) == 0 || parse_obs_if_ok_ctx(ctx, o)) continue;
            out_msg_class = OUT_ERROR;
            out_print_text("mlsum must be over entire estimation sample when weights\n");
            out_print_text("are specified\n");
            return RC_WEIGHT_PART;
        }
        // The pass showed that the if holds for every sample observation, so the summing loop need
        // not evaluate it again.
        use_if = false;
    }
    // s is the running sum and c the accumulated rounding error; with no observation to add, the
    // result is 0.
    double s = 0, c = 0;
    for (int64_t o = 1; o <= n; o++) {
        if ((rc = ml_poll())) return rc;
        if (ds_get_num(o, ds, samp) == 0) continue;
        if (use_if && !parse_obs_if_ok_ctx(ctx, o)) continue;
        double v = expr_eval(ctx, ctx->weight_prog, o);
        if (!is_missing(v) && wvar) {
            const double w = ds_get_num(o, ds, wvar);
            v = is_missing(w) ? MISSING_DOT : v * w;
        }
        // One missing value settles the result, so the loop ends here. The scalar becomes "." and
        // the command still succeeds if it can be stored.
        if (is_missing(v) || !std::isfinite(v)) return res_scalar_set(sname, MISSING_DOT);
        comp_add(s, c, v);
    }
    // The correction is applied once, after the last addition; folding it in earlier would round
    // it away again.
    const double total = s + c;
    return res_scalar_set(sname, std::isfinite(total) && !is_missing(total) ? total : MISSING_DOT);
}

// ---- mlvecsum and mlmatsum ----

struct sum_req {
    char sname[NAME_MAX_LEN + 1] = "";  // the log-likelihood scalar
    char mname[NAME_MAX_LEN + 1] = "";  // the result
    int eq1 = 1;                        // first (row) equation
    int eq2 = 1;                        // second (column) equation
    int oldbuildraw = 0;                // sum column by column even with factor variables
    int samp = 0;                       // the sample marker
    int wvar = 0;                       // the weight variable, 0 none
};

// Common opening of mlvecsum and mlmatsum: "scalar result = exp [if] [, options]", then the model
// checks. A nonzero two is passed on for the command whose eq() can name two equations.
int sum_open(sum_req* r, int two)
{
    int rc = ml_read_name(&g_tok, r->sname);
    if (!rc) rc = ml_read_name(&g_tok, r->mname);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    if ((rc = parse_sum_line(ctx))) return rc;
    ml_eq_option(&g_tok, ctx, two, &r->eq1, &r->eq2);
    r->oldbuildraw = parse_opt_flag(&g_tok, ctx, "oldbuildraw", 11, 0);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if ((rc = ml_check_equation(r->eq1))) return rc;
    // A repeated equation number is checked only once.
    if (r->eq2 != r->eq1 && (rc = ml_check_equation(r->eq2))) return rc;
    if ((rc = ml_sample_var(&r->samp))) return rc;
    return ml_weight_var(&r->wvar);
}

// The factor s * w of a usable observation and its column values into x
// (k columns); false when the observation adds nothing (outside the sample
// or the if, a zero weight, or a missing value, which sets *missing).
bool sum_obs(const sum_req& r, parse_ctx* ctx, int64_t o, int k, double* f, double* x,
             bool* missing)
{
    dataset* ds = ds_current;
    // The tests run from the marker to the columns, so no expression is evaluated outside the
    // sample.
    if (ds_get_num(o, ds, r.samp) == 0) return false;
    // Only a result of exactly 0 excludes the observation; a missing condition counts as true.
    if (ctx->if_given && ctx->if_prog && expr_eval(ctx, ctx->if_prog, o) == 0) return false;
    const double s = expr_eval(ctx, ctx->weight_prog, o);
    const double w = r.wvar ? ds_get_num(o, ds, r.wvar) : 1.0;
    // Comes before the zero-weight test, so a missing score marks the result even where the weight
    // is 0.
    if (is_missing(s) || is_missing(w)) {
        *missing = true;
        return false;
    }
    // Comes before the columns are read, so a missing regressor in a zero-weight observation does
    // no harm.
    if (w == 0) return false;
    for (int j = 0; j < k; j++) {
        x[j] = ml_column_value(ctx, j, o);
        // x may be partly filled at this point; callers must not use it, or f, after a false
        // return.
        if (is_missing(x[j])) {
            *missing = true;
            return false;
        }
    }
    *f = s * w;
    return true;
}

// Describes the sum to the cross-product engine: constants of either equation, sample marker and
// weight. Callers read missing_found back from the same record after the call, so it must stay in
// scope until then.
xpx_opts engine_request(const sum_req& r, const ml_columns& cols)
{
    xpx_opts o = {};
    o.plain_values = 0;
    o.constant = (uint8_t)cols.cons1;
    o.constant2 = (uint8_t)cols.cons2;
    o.depvar_mode = XPX_DEPVAR_NORMAL;
    o.marker_var = r.samp;
    // Without weights, wtype and weight_var keep the zeros of the initializer.
    if (r.wvar) {
        o.wtype = XPX_IWEIGHT;
        o.weight_var = r.wvar;
    }
    return o;
}

int run_mlvecsum()
{
    sum_req r;
    int rc = sum_open(&r, 0);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    ml_columns cols;
    if ((rc = ml_columns_build(ctx, r.eq1, 0, r.samp, r.wvar, &cols))) return rc;
    const int k = cols.k1;
    const int ms = g_set.matsize;
    double* out = (double*)mem_alloc(sizeof(double) * (size_t)ms);
    // x is tried only after out was obtained, so the single null test below covers both
    // allocations.
    double* x = out ? (double*)mem_alloc(sizeof(double) * (size_t)ms) : nullptr;
    if (!x) {
        mem_free(out);
        return rc_message(RC_OS_MEMORY);
    }
    bool missing = false;
    // The engine is used only when the equation has factor variables; oldbuildraw forces the plain
    // loop even then.
    if (!r.oldbuildraw && cols.factors) {
        xpx_opts o = engine_request(r, cols);
        rc = xpx_vecsum(&o, ctx, out);
        missing = o.missing_found != 0;
    } else {
        for (int j = 0; j < k; j++) out[j] = 0;
        for (int64_t o = 1; o <= ds_current->n && !rc; o++) {
            if ((rc = ml_poll())) break;
            double f = 0;
            // A missing value does not stop the loop: it sets the flag, and the remaining
            // observations are still added.
            if (!sum_obs(r, ctx, o, k, &f, x, &missing)) continue;
            // For f = 0.5 and x = (2, 1) the sums grow by 1 and 0.5.
            for (int j = 0; j < k; j++) out[j] += f * x[j];
        }
    }
    if (!rc) {
        // The first element alone carries the mark; the other sums are stored as computed.
        if (missing) out[0] = MISSING_DOT;
        rc = ml_store_result(r.mname, out, k, 1, k, 0, ctx, -1, 0);
        // The scalar is touched only after the result was stored, so a failed store leaves it as
        // it was. After an error or Break neither is written.
        if (!rc && missing) ml_scalar_missing(r.sname);
    }
    mem_free(x);
    mem_free(out);
    return rc;
}

// The direct sums of mlmatsum: one equation (k x k, lower triangle, then
// mirrored) or the block of the first equation's k1 columns by the second's k2.
int matsum_direct(const sum_req& r, parse_ctx* ctx, const ml_columns& cols, double* out,
                  double* x, bool* missing)
{
    const int ms = g_set.matsize;
    // x holds the first equation's k1 columns followed by the second's k2; k2 is 0 when there is
    // just one equation.
    const int k = cols.k1 + cols.k2;
    const int rows = cols.k1, ncols = cols.k2 ? cols.k2 : cols.k1;
    // Clears only the block in use; the rest of the matsize-wide work array stays uninitialized
    // and must not be read.
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < ncols; j++) out[(int64_t)i * ms + j] = 0;
    for (int64_t o = 1; o <= ds_current->n; o++) {
        const int rc = ml_poll();
        if (rc) return rc;
        double f = 0;
        if (!sum_obs(r, ctx, o, k, &f, x, missing)) continue;
        for (int i = 0; i < rows; i++) {
            // A zero makes the whole row's contribution zero, which saves the inner loop.
            if (x[i] == 0) continue;
            const double fi = f * x[i];
            double* row = out + (int64_t)i * ms;
            if (cols.k2) {
                for (int j = 0; j < cols.k2; j++) row[j] += fi * x[cols.k1 + j];
            } else {
                // Stops at the diagonal. For x = (1, 2) and f = 3, row 0 gains 3 and row 1 gains 6
                // and 12; the mirroring below then copies the 6 into row 0.
                for (int j = 0; j <= i; j++) row[j] += fi * x[j];
            }
        }
    }
    // Only the one-equation sum is symmetric; a two-equation block was filled completely and must
    // not be mirrored.
    if (!cols.k2)
        for (int i = 0; i < rows; i++)
            for (int j = 0; j < i; j++) out[(int64_t)j * ms + i] = out[(int64_t)i * ms + j];
    return 0;
}

int run_mlmatsum()
{
    sum_req r;
    int rc = sum_open(&r, 1);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    // Naming the same equation twice is handled as one equation, which gives the symmetric form.
    const bool two = r.eq1 != r.eq2;
    ml_columns cols;
    if ((rc = ml_columns_build(ctx, r.eq1, two ? r.eq2 : 0, r.samp, r.wvar, &cols))) return rc;
    const int ms = g_set.matsize;
    // The size_t casts come before the multiplication, so the product of two matsize values is not
    // formed in int.
    double* out = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    // Twice matsize, because one observation's columns of both equations lie side by side in x.
    double* x = out ? (double*)mem_alloc(sizeof(double) * (size_t)ms * 2) : nullptr;
    if (!x) {
        mem_free(out);
        return rc_message(RC_OS_MEMORY);
    }
    bool missing = false;
    if (!r.oldbuildraw && cols.factors) {
        xpx_opts o = engine_request(r, cols);
        if (two) {
            // Tells the engine where the second equation's columns begin.
            o.split = cols.k1;
            rc = xpx_matsum2(&o, ctx, out);
        } else {
            // With one equation there is no second constant to add.
            o.constant2 = 0;
            rc = xpx_matsum(&o, ctx, out);
        }
        missing = o.missing_found != 0;
    } else {
        rc = matsum_direct(r, ctx, cols, out, x, &missing);
    }
    // Reached by both ways of summing, so the missing mark and the labels are treated alike.
    if (!rc) rc = ml_store_matsum(r.mname, r.sname, out, ms, cols, two, ctx, missing);
    mem_free(x);
    mem_free(out);
    return rc;
}

// Runs an evaluator command on the data in memory.
int run_cmd(int (*run)())
{
    if (!ds_current) return rc_message(3);
    // ml_cmd_finish runs whether the command succeeded or failed, since its cleanup is needed
    // either way.
    return ml_cmd_finish(run());
}

}  // namespace

// Stores a k1 x k2 block for two equations, with the column labels starting k1 places further on,
// or a symmetric k1 x k1 matrix for one. A missing sum marks the first element beforehand and the
// scalar afterwards, the latter only if storing worked; out is changed in place.
int ml_store_matsum(const char* name, const char* sname, double* out, int stride,
                    const ml_columns& cols, bool two, const parse_ctx* ctx, bool missing)
{
    if (missing) out[0] = MISSING_DOT;
    const int rc = two ? ml_store_result(name, out, stride, cols.k1, cols.k2, 0, ctx, 0, cols.k1)
                       : ml_store_result(name, out, stride, cols.k1, cols.k1, 1, ctx, 0, 0);
    if (!rc && missing) ml_scalar_missing(sname);
    return rc;
}

// Releases the factor-level ownership tied to g_parse and passes rc through unchanged, so it can
// wrap the return value of a command.
int ml_cmd_finish(int rc)
{
    fv_clear_level_owner(&g_parse, 0);
    return rc;
}

int est_cmd_mleval(int)
{
    return run_cmd(run_mleval);
}

int est_cmd_mlsum(int)
{
    return run_cmd(run_mlsum);
}

int est_cmd_mlvecsum(int)
{
    return run_cmd(run_mlvecsum);
}

int est_cmd_mlmatsum(int)
{
    return run_cmd(run_mlmatsum);
}
