// matrix score: fills a new (or, with replace, an existing) variable with
// the linear combination b[c] * x_c summed over the columns c of one
// equation of a row vector b, where x_c is the variable the column names
// (through its time-series operators), the value of a factor-variable term
// (a level indicator or a product over an interaction's parts), or 1 for a
// column named _cons.
//
// Columns are matched to variables by their names in the vector's column
// labels. Plain and time-series-operated names are looked up directly; names
// with factor-variable parts are parsed into expression terms of the
// factor-variable layer, whose value at an observation that layer computes.
// A term marked as a base level or omitted (1b.g, o.x, 1b.g#2.h) is worth 0
// wherever its value is not missing, as omitted design columns are.
#include "kernel/matrix/score_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv_services.h"
#include "kernel/base/alloc.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/tsop.h"
#include "kernel/base/version.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/commands.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/matrix/stripe_col.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    EQ_NAME_MAX = 32,        // longest equation() argument
    VERSION_EXACT = 800      // column names match variables exactly from here
};

const char kMsgTypeReplace[] = "may not set storage type of variable when using replace option";
const char kCons[] = "_cons";

// The options and targets of one run.
struct score_req {
    int type = 0;              // storage type given, 0 none
    char var_name[TOK_MAX + 1] = "";  // the new or replaced variable
    char b[MAT_NAME_MAX + 1] = "";    // the coefficient vector
    char eq[EQ_NAME_MAX + 1] = "";    // equation(), "#1" by default
    bool has_missval = false;  // missval() was given
    double missval = MISSING_DOT;  // its value
    bool replace = false;      // replace an existing variable
    bool forcezero = false;    // columns naming no variable are left out
};

bool is_string_var(int v)
{
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

// The variable a column's name part denotes: exactly the name (from version
// 8 on) or, before, its unique abbreviation when abbreviations are allowed.
// 0 when none.
int find_var(const std::string& name)
{
    const dataset* ds = ds_current;
    if (!ds || name.empty() || name.size() > NAME_MAX_LEN) return 0;
    const int exact = var_find_exact(name.c_str());
    if (exact || kern_version >= VERSION_EXACT || !g_set.varabbrev) return exact;
    int found = 0;
    for (int v = 1; v <= ds->k; v++) {
        if (strncmp(ds->names[v - 1], name.c_str(), name.size()) != 0) continue;
        if (found) return 0;
        found = v;
    }
    return found;
}

// A name that matches no variable: nothing with forcezero, else the report.
int unmatched(const std::string& name, const score_req& rq, stripe_col* col)
{
    col->kind = STRIPE_COL_NONE;
    if (rq.forcezero) return 0;
    return rc_variable_not_found(name.c_str());
}

// A column with factor-variable parts (2.g, 1b.g#c.x, o.x): every part's
// variable is resolved, then the term is parsed with the full names.
int match_term(const std::string& text, const score_req& rq, stripe_col* col, bool* uses_ts)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (;;) {
        const size_t hash = text.find('#', from);
        pieces.push_back(text.substr(from, hash == std::string::npos ? std::string::npos : hash - from));
        if (hash == std::string::npos) break;
        from = hash + 1;
    }
    std::string full;
    for (size_t i = 0; i < pieces.size(); i++) {
        std::string ops, name;
        stripe_col_split_ops(pieces[i], &ops, &name);
        if (name_check(name.c_str(), 0)) return rc_invalid_name(text.c_str());
        const int v = find_var(name);
        if (!v) return unmatched(name, rq, col);
        if (is_string_var(v)) return rc_message(RC_TYPE_MISMATCH);
        if (i) full += '#';
        if (!ops.empty()) full += ops + ".";
        full += ds_current->names[v - 1];
    }
    int rc = fv_expr_term_parse(full.c_str(), ds_current->names, ds_current->k, &col->term);
    if (rc) return rc;
    stripe_col_term_done(col, uses_ts);
    return 0;
}

// Matches one column label (its term text) to what it stands for.
int match_column(const std::string& text, const score_req& rq, stripe_col* col, bool* uses_ts)
{
    if (text == kCons) {
        col->kind = STRIPE_COL_CONS;
        return 0;
    }
    std::string ops, name;
    stripe_col_split_ops(text, &ops, &name);
    if (name == kCons && text.find('#') == std::string::npos) {
        // An omitted constant (o._cons) adds nothing; other operators make no sense on it.
        if (ops.find_first_not_of("oO") == std::string::npos) return 0;
        return rc_invalid_name(text.c_str());
    }
    if (text.find('#') != std::string::npos || (!ops.empty() && !stripe_col_ts_ops(ops, &col->ops)))
        return match_term(text, rq, col, uses_ts);
    if (name_check(name.c_str(), 0)) {
        if (rq.forcezero) return 0;
        return rc_invalid_name(text.c_str());
    }
    const int v = find_var(name);
    if (!v) return unmatched(name, rq, col);
    if (is_string_var(v)) return rc_message(RC_TYPE_MISMATCH);
    col->kind = STRIPE_COL_VAR;
    col->var = v;
    col->has_ops = !ops.empty() && !tsop_rec_empty(&col->ops);
    if (col->has_ops) *uses_ts = true;
    return 0;
}

// The score at observation i; missing when a needed value is missing and no
// missval() stands in for it.
double score_at(int64_t i, const std::vector<stripe_col>& cols, const double* coef,
                const score_req& rq)
{
    double sum = 0;
    for (size_t c = 0; c < cols.size(); c++) {
        double x;
        if (!stripe_col_value(i, cols[c], &x)) continue;
        if (is_missing(x)) {
            if (!rq.has_missval) return MISSING_DOT;
            x = rq.missval;
            if (is_missing(x)) return MISSING_DOT;
        }
        sum += coef[c] * x;
    }
    // An overflow is no score: a stored infinity would read as a number.
    return std::isfinite(sum) && !is_missing(sum) ? sum : MISSING_DOT;
}

// [type] newvar = b
int read_head(tok_state* ts, score_req* rq)
{
    char first[TOK_MAX + 1];
    snprintf(first, sizeof first, "%s", tok_next(ts, TOK_SEP_CMD));
    const int type = var_type_code(first);
    if (type > ST_STR_MAX) {
        rq->type = type;
        snprintf(first, sizeof first, "%s", tok_next(ts, TOK_SEP_CMD));
    }
    if (!first[0]) return rc_message(RC_SYNTAX);
    if (name_check(first, 1)) return RC_SYNTAX;
    snprintf(rq->var_name, sizeof rq->var_name, "%s", first);
    if (strcmp(tok_next(ts, TOK_SEP_CMD), "=") != 0) return rc_message(RC_SYNTAX);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    return mat_parse_name(ts, rq->b, &h);
}

// [if] [in] [, options]
int read_tail(tok_state* ts, score_req* rq)
{
    parse_ctx* ctx = &g_parse;
    parse_ctx_reset_flags(ctx);
    ctx->options_elem = ELEM_OPTIONAL;
    expr_reset_all(nullptr);
    int rc = parse_if_in_only(ctx, ts);
    if (rc) return rc;
    if (!parse_opt_text(1, "equation", ts, ctx, rq->eq, sizeof rq->eq, 1)) return rc_message(RC_OS_MEMORY);
    double x = MISSING_DOT;
    if (parse_opt_numbers(ts, ctx, "missval", 1, &x, 1, 1) == 1) {
        rq->has_missval = true;
        rq->missval = x;
    }
    rq->replace = parse_opt_flag(ts, ctx, "replace", 7, 0) != 0;
    rq->forcezero = parse_opt_flag(ts, ctx, "forcezero", 9, 0) != 0;
    rc = parse_opts_unused(ts, ctx);
    if (rc) return rc;
    if (!rq->eq[0]) snprintf(rq->eq, sizeof rq->eq, "#1");
    return 0;
}

// The target: an existing variable (replace) or a new one of the type.
int target_var(const score_req& rq, int* out)
{
    if (rq.replace) {
        if (rq.type) {
            out_msg_class = OUT_ERROR;
            out_print_text(kMsgTypeReplace);
            out_newline();
            return RC_NOT_ALLOWED;
        }
        const int v = var_lookup_cur(!g_set.varabbrev, rq.var_name, 1);
        if (v < 0) return -v;
        if (is_string_var(v)) return rc_message(RC_TYPE_MISMATCH);
        *out = v;
        return 0;
    }
    const int rc = var_add(rq.var_name, rq.type ? rq.type : (g_set.type ? g_set.type : ST_FLOAT));
    if (rc) return rc;
    *out = ds_current->k;
    return 0;
}

// Steps after the target exists: the vector, the equation, the matching and
// the walk over the observations.
int score_into(const score_req& rq, int v, double* coef)
{
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(rq.b, &h)) return rc_matrix_not_found(rq.b);
    if (h.rows != 1) return rc_message(RC_CONFORM);
    if (h.cols > g_set.matsize) return rc_message(RC_MATSIZE);
    int first = 0, last = -1;
    int rc = mat_eq_columns(rq.b, rq.eq, &first, &last);
    if (rc) return rc;
    mat_cur_kind = NK_MATRIX;
    mat_lookup(rq.b, &h);
    const int n = last - first + 1;
    bool coef_missing = false;
    for (int c = 0; c < n; c++) {
        coef[c] = mat_get(&h, 0, first + c);
        if (is_missing(coef[c])) coef_missing = true;
    }

    std::vector<std::string> eqs, terms;
    const std::string q = std::string("m") + rq.b;
    mat_side_labels(q.c_str(), MAT_COLS, h.cols, &eqs, &terms);
    std::vector<stripe_col> cols((size_t)(n > 0 ? n : 0));
    bool uses_ts = false;
    for (int c = 0; c < n; c++) {
        rc = match_column(terms[(size_t)(first + c)], rq, &cols[(size_t)c], &uses_ts);
        if (rc) return rc;
    }
    if (uses_ts && (rc = tsop_load_settings())) return rc;

    dataset* ds = ds_current;
    parse_ctx* ctx = &g_parse;
    const int64_t nobs = ds->n;
    const int64_t s = std::max<int64_t>(ctx->first_obs, 1);
    const int64_t e = std::min<int64_t>(ctx->last_obs, nobs);
    if (!rq.replace) {
        for (int64_t i = 1; i <= nobs; i++)
            if (i < s || i > e) ds_put_num(MISSING_DOT, i, ds, v);
    }
    for (int64_t i = s; i <= e; i++) {
        poll_step();
        if (g_break.pending) return g_break.pending;
        if (ctx->if_given && !parse_obs_if_ok_ctx(ctx, i)) {
            if (!rq.replace) ds_put_num(MISSING_DOT, i, ds, v);
            continue;
        }
        ds_put_num(coef_missing ? MISSING_DOT : score_at(i, cols, coef, rq), i, ds, v);
    }
    return 0;
}

}  // namespace

int matrix_score(tok_state* ts)
{
    if (!ds_current) return rc_message(3);
    score_req rq;
    int rc = read_head(ts, &rq);
    if (!rc) rc = read_tail(ts, &rq);
    if (rc) return rc;
    const int kept = ds_current->k;
    int v = 0;
    rc = target_var(rq, &v);
    if (rc) return rc;

    const int64_t m = g_set.matsize;
    double* coef = (double*)mem_alloc((size_t)m * sizeof(double));
    if (!coef) {
        rc = rc_message(RC_OS_MEMORY);
    } else {
        rc = score_into(rq, v, coef);
        mem_free(coef);
    }
    if (rc) {
        // A new variable never outlives a failed run.
        if (!rq.replace && ds_current->k > kept) ds_drop_vars_from(ds_current, kept, 0);
        return rc;
    }
    ds_note_var_changed(v);
    if (rq.replace) {
        const int32_t list[1] = {v};
        ds_sort_forget_vars(list, 1);
    }
    ds_kept_vars = std::max(ds_kept_vars, ds_current->k);
    return 0;
}
