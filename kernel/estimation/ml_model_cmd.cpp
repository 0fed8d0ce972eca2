// The model globals of the ml evaluator commands, the columns of their
// equations and the storing of their results. See ml_eval_cmd.h.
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
#include "kernel/estimation/ml_eval_cmd.h"
#include "kernel/fv/fv.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/base/nobj.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/mat_ops.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"

namespace {

// Reads the model description from global macros, validates it, turns one or two equations into a
// single expanded column list, and stores results as user matrices and scalars. Functions that can
// fail return 0 or a return code, which callers pass straight on. ml_columns_build leaves its
// columns in the parse context, and ml_column_value and ml_store_result index that same list. It
// therefore has to run first, and the list must stay unchanged until the result's labels have been
// written.
enum {
    
    MACRO_NAME_BYTES = 24,  // "ML_delta" and an equation number below 1000
    LABEL_BYTES = 256       // one column text
};

// The value of a model global with surrounding blanks removed; false when absent.
bool global_text(const char* name, std::string* out)
{
    const char* v = macro_find(name);
    if (!v) return false;
    std::string s(v);
    const size_t a = s.find_first_not_of(' ');
    // A macro that holds only blanks still counts as present and gives an empty string. For "ML_n"
    // this leads to RC_ML_BAD_MODEL rather than RC_ML_NO_MODEL.
    if (a == std::string::npos) {
        out->clear();
        return true;
    }
    const size_t b = s.find_last_not_of(' ');
    *out = s.substr(a, b - a + 1);
    return true;
}

bool unsigned_integer(const std::string& s, long long* out)
{
    // At most nine digits keeps the value at 999999999 or below, so the accumulation cannot
    // overflow. Signs, inner blanks and decimal points are refused, while "012" gives 12.
    if (s.empty() || s.size() > 9) return false;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

// A variable named by a model global, by exact name or unique abbreviation;
// 0 with *var, or the lookup's code after its message.
int lookup_var(const std::string& name, int* var)
{
    out_msg_class = OUT_ERROR;
    // A negative result is a return code with its sign flipped. Variable numbers start at 1, which
    // is why the callers read types[v - 1].
    const int v = var_lookup_cur(!g_set.varabbrev, name.c_str(), 1);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

}  // namespace

int ml_poll()
{
    poll_step();
    return g_break.pending;
}

int ml_read_name(tok_state* ts, char* out)
{
    char word[TOK_MAX + 1];
    std::snprintf(word, sizeof word, "%s", tok_next(ts, TOK_SEP_CMD));
    if (name_check(word, 1)) return RC_SYNTAX;
    // Cuts the name to 32 characters plus the terminator, so out needs NAME_MAX_LEN + 1 bytes.
    std::snprintf(out, NAME_MAX_LEN + 1, "%.32s", word);
    return 0;
}

namespace {

// The number of equations "ML_n" gives: 0, or 304 or 305 after the message.
int model_equations(long long* n)
{
    std::string text;
    if (!global_text("ML_n", &text)) return rc_message(RC_ML_NO_MODEL);
    if (!unsigned_integer(text, n)) return rc_message(RC_ML_BAD_MODEL);
    return 0;
}

}  // namespace

int ml_check_model()
{
    long long n = 0;
    return model_equations(&n);
}

int ml_check_equation(int eq)
{
    long long n = 0;
    const int rc = model_equations(&n);
    if (rc) return rc;
    // Both bounds apply: with "ML_n" at 3, equation 4 fails, and with "ML_n" at 2000, equation
    // 1000 still fails. The fixed limit keeps numbers to three digits, so the macro names built
    // from them fit MACRO_NAME_BYTES.
    if (eq <= 0 || eq > n || eq >= ML_EQ_LIMIT) {
        out_msg_class = OUT_ERROR;
        out_printf("equation %d out of range\n", eq);
        return RC_SYNTAX;
    }
    return 0;
}

int ml_sample_var(int* var)
{
    std::string name;
    if (!global_text("ML_samp", &name)) return rc_message(RC_ML_NO_MODEL);
    int v = 0;
    const int rc = lookup_var(name, &v);
    if (rc) return rc;
    // The marker has to be stored as a byte. Otherwise two messages appear, the type mismatch
    // first, and the caller gets the model error. *var is set only on success.
    if (ds_current->types[v - 1] != ST_BYTE) {
        rc_message(RC_TYPE_MISMATCH);
        return rc_message(RC_ML_BAD_MODEL);
    }
    *var = v;
    return 0;
}

int ml_weight_var(int* var)
{
    *var = 0;
    std::string name;
    if (!global_text("ML_w", &name)) return 0;
    int v = 0;
    const int rc = lookup_var(name, &v);
    if (rc) return rc;
    const int t = ds_current->types[v - 1];
    // Types from 1 to ST_STR_MAX are strings, which cannot serve as weights.
    if (t >= 1 && t <= ST_STR_MAX) return rc_message(RC_TYPE_MISMATCH);
    *var = v;
    return 0;
}

void ml_eq_option(tok_state* ts, parse_ctx* ctx, int two, int* i, int* j)
{
    double v[2] = {1, 1};
    const int n = parse_opt_numbers(ts, ctx, "eq", 2, v, two ? 2 : 1, 0);
    // Limits the value before the cast, since converting an out-of-range double to int is
    // undefined. The negated first test also sends NaN to -2147483647. So 2.5 gives 3 and 1e12
    // gives 2147483647, and ml_check_equation rejects both extremes.
    auto to_int = [](double x) {
        const double r = std::round(x);
        if (!(r > -2147483647.0)) return -2147483647;
        if (!(r < 2147483647.0)) return 2147483647;
        return (int)r;
    };
    *i = n >= 1 ? to_int(v[0]) : 1;
    *j = n == 2 ? to_int(v[1]) : *i;
}

// Parses the equations into one term list, each constant directly after its own variables, then
// expands the list once and finds where the second equation's columns begin. For "x1 x2" and "z",
// both with constants, the terms are x1, x2, _cons, z, _cons: first_terms is 3, k1 is 3 and k2 is
// 2.
int ml_columns_build(parse_ctx* ctx, int eq1, int eq2, int samp, int wvar, ml_columns* out)
{
    *out = ml_columns{};
    ctx->fv_elem = 1;
    ctx->fv_opt1 = 0;
    ctx->fv_opt2 = 0;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->varlist_elem = ELEM_OPTIONAL;
    const int eqs[2] = {eq1, eq2};
    int first_terms = 0;
    for (int e = 0; e < 2 && eqs[e]; e++) {
        char name[MACRO_NAME_BYTES];
        std::snprintf(name, sizeof name, "ML_x%d", eqs[e]);
        const char* text = macro_find(name);
        // A missing variable list is parsed as empty, so an equation with only a constant works.
        // The last argument is 1 just for the first equation; the second call must leave the
        // earlier terms in place.
        int rc = fv_varlist_parse(&g_tok, ctx, text ? text : "", e == 0 ? 1 : 0);
        if (rc) return rc;
        std::snprintf(name, sizeof name, "ML_xc%d", eqs[e]);
        // Presence alone decides: "ML_xc#" suppresses the constant whatever text it holds.
        const int constant = macro_find(name) ? 0 : 1;
        if (constant && (rc = fv_add_continuous_term(ctx->fv, "_cons", 0, nullptr, 0)))
            return rc_message(rc);
        if (e == 0) {
            out->cons1 = constant;
            first_terms = ctx->fv->nterms;
        } else {
            out->cons2 = constant;
        }
        // Counts this equation's own terms, so an empty second equation is caught even when the
        // first has some.
        const int have = ctx->fv->nterms - (e == 0 ? 0 : first_terms);
        if (have == 0) return rc_message(RC_TOO_FEW_VARS);
    }
    int rc = fv_varlist_expand(ctx, samp, wvar, 1);
    if (rc) return rc;
    const fv_varlist* fv = ctx->fv;
    // The first equation's terms come first, so do their columns.
    int k1 = 0;
    // One factor term can expand into several columns, so first_terms cannot stand in for k1. The
    // loop counts leading columns whose term is among the first first_terms and stops at the first
    // that is not.
    while (k1 < fv->ncols) {
        const fv_term* t = fv->cols[k1]->term;
        bool first = false;
        for (int i = 0; i < first_terms && !first; i++) first = fv->terms[i] == t;
        if (!first) break;
        k1++;
    }
    out->k1 = eq2 ? k1 : fv->ncols;
    out->k2 = eq2 ? fv->ncols - k1 : 0;
    // Checked again because expansion may leave an equation without columns.
    if (out->k1 == 0 || (eq2 && out->k2 == 0)) return rc_message(RC_TOO_FEW_VARS);
    if (out->k1 >= g_set.matsize || out->k2 >= g_set.matsize) return rc_message(RC_MATSIZE);
    out->factors = fv_varlist_has_factors(fv) ? 1 : 0;
    return 0;
}

double ml_column_value(const parse_ctx* ctx, int col, int64_t obs)
{
    return fv_column_value_ts(col, ctx->fv, obs);
}

int ml_store_result(const char* name, const double* a, int stride, int rows, int cols,
                    int symmetric, const parse_ctx* ctx, int row_first, int col_first)
{
    // Collects the texts of n consecutive columns: first 3 and n 2 reads columns 3 and 4.
    auto texts = [&](int first, int n, std::vector<std::string>* terms) {
        char buf[LABEL_BYTES];
        for (int j = 0; j < n; j++) {
            if (fv_column_text(first + j, ctx->fv, buf, sizeof buf, 1)) return false;
            terms->push_back(buf);
        }
        return true;
    };
    std::vector<std::string> rterms, cterms;
    if (row_first < 0) rterms.push_back("r1");
    if ((row_first >= 0 && !texts(row_first, rows, &rterms)) || !texts(col_first, cols, &cterms))
        return rc_message(RC_NO_MEMORY);
    // All labels are ready by now, so a failure to build them leaves an existing matrix of this
    // name untouched.
    mat_drop(name);
    mat_cur_kind = NK_MATRIX;
    if (!mat_store(name, symmetric ? MAT_PACKED : MAT_FULL, a, stride, 0, 0, rows - 1, cols - 1))
        return RC_NO_MEMORY;
    const std::string q = std::string("m") + name;
    int rc = mat_side_write(q.c_str(), MAT_ROWS, std::vector<std::string>(rterms.size()), rterms);
    if (!rc) rc = mat_side_write(q.c_str(), MAT_COLS, std::vector<std::string>(cterms.size()), cterms);
    // Dropping the new matrix keeps one with incomplete labels from remaining. The earlier matrix
    // of that name is already gone.
    if (rc) {
        mat_drop(name);
        return rc_message(RC_NO_MEMORY);
    }
    return 0;
}

void ml_scalar_missing(const char* name)
{
    res_scalar_set(name, MISSING_DOT);
}
