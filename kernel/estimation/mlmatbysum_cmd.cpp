// mlmatbysum and _mlmatbysum: matrices summed over groups of observations for
// likelihoods of panel data. Within a group (a run of equal values of the by
// variable) the contributions are summed into A = sum w a, U = sum b x and
// V = sum c z, where x and z are the columns of the row and the column
// equation; the group then adds A U U' (one equation) or U A V' (two
// equations) to the result. The model globals, the equation columns and the
// storing of the result are those of mlmatsum (ml_eval_cmd.h).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/ml_eval_cmd.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/names.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {

enum {
    
    OPT_TEXT_BYTES = 64,     // the argument of a variable option
    GROUP_TEXT_BYTES = 248   // a string by value
};

bool is_string_var(int v)
{
    const int t = ds_current->types[v - 1];
    return t >= 1 && t <= ST_STR_MAX;
}

void error_text(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
}

// The request of one run.
struct bysum_req {
    char sname[NAME_MAX_LEN + 1] = "";  // the log-likelihood scalar
    char mname[NAME_MAX_LEN + 1] = "";  // the result
    int by = 0;                         // the by variable
    int a = 0, b = 0, c = 0;            // the variables a, b and c (c: 0 with one equation)
    int eq1 = 1, eq2 = 1;               // the row and the column equation
    int samp = 0;                       // the sample marker
    int wvar = 0;                       // the weight variable, 0 none
};

// An option naming one variable: 0 with *var (0 when absent); *given tells
// whether it was written; the lookup's code after its message.
int var_option(const char* name, int min, int* var, bool* given)
{
    *var = 0;
    char text[OPT_TEXT_BYTES];
    parse_opt_text_short(min, name, &g_tok, &g_parse, text, sizeof text);
    *given = parse_opt_last > 0;
    if (!*given) return 0;
    std::string word(text);
    const size_t a = word.find_first_not_of(' ');
    const size_t b = word.find_last_not_of(' ');
    word = a == std::string::npos ? "" : word.substr(a, b - a + 1);
    if (word.empty() || word.find(' ') != std::string::npos) {
        out_msg_class = OUT_ERROR;
        out_printf("option %s() incorrectly specified\n", name);
        return RC_SYNTAX;
    }
    out_msg_class = OUT_ERROR;
    const int v = var_lookup_cur(!g_set.varabbrev, word.c_str(), 1);
    if (v < 0) return -v;
    *var = v;
    return 0;
}

// The names and the rest of the line; the varlist as the caller allows it.
int open_line(bysum_req* r, bool varlist)
{
    int rc = ml_read_name(&g_tok, r->sname);
    if (!rc) rc = ml_read_name(&g_tok, r->mname);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = varlist ? ELEM_OPTIONAL : ELEM_REFUSED;
    ctx->existing_vars = 1;
    ctx->fv_elem = ELEM_REFUSED;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    return parse_command_line(ctx, &g_tok);
}

int parse_mlmatbysum(bysum_req* r)
{
    int rc = open_line(r, true);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    bool given = false;
    if ((rc = var_option("by", 2, &r->by, &given))) return rc;
    if (!given) {
        error_text("mlmatbysum: option -by()- required\n");
        return RC_SYNTAX;
    }
    if (is_string_var(r->by)) {
        error_text("mlmatbysum: string variable not allowed in -by()- option\n");
        return RC_TYPE_MISMATCH;
    }
    const uint16_t* sl = ds_current->sortlist;
    if (!sl || sl[0] != r->by) {
        error_text("mlmatbysum: data not sorted\n");
        return RC_NOT_SORTED;
    }
    const int n = ctx->varlist_given ? ctx->nvars : 0;
    if (n < 2) return rc_message(RC_TOO_FEW_VARS);
    if (n > 3) return rc_message(RC_TOO_MANY_VARS);
    r->a = ctx->vars[0];
    r->b = ctx->vars[1];
    r->c = n == 3 ? ctx->vars[2] : 0;
    ml_eq_option(&g_tok, ctx, 1, &r->eq1, &r->eq2);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (r->eq1 == r->eq2 && n == 3) {
        error_text("mlmatbysum: only two variables allowed when equation numbers are equal\n");
        return RC_TOO_MANY_VARS;
    }
    if (r->eq1 != r->eq2 && n == 2) {
        error_text("mlmatbysum: three variables required when equation numbers are not equal\n");
        return RC_TOO_FEW_VARS;
    }
    return 0;
}

int parse_internal(bysum_req* r)
{
    int rc = open_line(r, false);
    if (rc) return rc;
    parse_ctx* ctx = &g_parse;
    bool by = false, ga = false, gb = false, gc = false;
    if ((rc = var_option("by", 2, &r->by, &by))) return rc;
    if (!by) {
        error_text("_mlmatbysum: option -by()- required\n");
        return RC_SYNTAX;
    }
    if ((rc = var_option("a", 1, &r->a, &ga))) return rc;
    if ((rc = var_option("b", 1, &r->b, &gb))) return rc;
    if ((rc = var_option("c", 1, &r->c, &gc))) return rc;
    ml_eq_option(&g_tok, ctx, 1, &r->eq1, &r->eq2);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (r->eq1 == r->eq2 && gc) {
        error_text("_mlmatbysum: option c() not allowed when equation numbers equal\n");
        return RC_SYNTAX;
    }
    // The sums need a and b, and c with two equations.
    const char* absent = !ga ? "a" : !gb ? "b" : (r->eq1 != r->eq2 && !gc) ? "c" : nullptr;
    if (absent) {
        out_msg_class = OUT_ERROR;
        out_printf("_mlmatbysum: option %s() required\n", absent);
        return RC_SYNTAX;
    }
    return 0;
}

// Whether observations o and o + 1 hold the same by value (exact doubles,
// or the same text).
bool same_group(int by, int64_t o)
{
    dataset* ds = ds_current;
    if (is_string_var(by)) {
        char x[GROUP_TEXT_BYTES + 1], y[GROUP_TEXT_BYTES + 1];
        ds_get_str(o, ds, x, by);
        ds_get_str(o + 1, ds, y, by);
        return std::strcmp(x, y) == 0;
    }
    return ds_get_num(o, ds, by) == ds_get_num(o + 1, ds, by);
}

// The group sums and the result (row stride matsize).
int bysum(const bysum_req& r, const ml_columns& cols, double* out, bool* missing)
{
    parse_ctx* ctx = &g_parse;
    dataset* ds = ds_current;
    const int ms = g_set.matsize;
    const int k1 = cols.k1, k2 = cols.k2, k = k1 + k2;
    const int ncols = k2 ? k2 : k1;
    for (int i = 0; i < k1; i++)
        for (int j = 0; j < ncols; j++) out[(int64_t)i * ms + j] = 0;
    std::vector<double> x((size_t)k), u((size_t)k1, 0.0), v((size_t)(k2 > 0 ? k2 : 1), 0.0);
    double A = 0;
    bool contributed = false;
    const bool has_if = ctx->if_given && ctx->if_prog;
    const int64_t n = ds->n;
    for (int64_t o = 1; o <= n; o++) {
        const int rc = ml_poll();
        if (rc) return rc;
        if (ds_get_num(o, ds, r.samp) != 0 && (!has_if || expr_eval(ctx, ctx->if_prog, o) != 0)) {
            bool ok = true;
            for (int j = 0; j < k && ok; j++) {
                x[(size_t)j] = ml_column_value(ctx, j, o);
                ok = !is_missing(x[(size_t)j]);
            }
            double a = ds_get_num(o, ds, r.a);
            if (is_missing(a)) a = 0;
            const double w = r.wvar ? ds_get_num(o, ds, r.wvar) : 1.0;
            const double b = ds_get_num(o, ds, r.b);
            const double c = r.c ? ds_get_num(o, ds, r.c) : 0.0;
            if (!ok || is_missing(w) || is_missing(b) || is_missing(c)) {
                *missing = true;
            } else {
                A += w * a;
                for (int j = 0; j < k1; j++) u[(size_t)j] += b * x[(size_t)j];
                for (int j = 0; j < k2; j++) v[(size_t)j] += c * x[(size_t)(k1 + j)];
                contributed = true;
            }
        }
        if (o < n && same_group(r.by, o)) continue;
        if (contributed) {
            for (int i = 0; i < k1; i++) {
                const double ai = A * u[(size_t)i];
                if (ai == 0) continue;
                double* row = out + (int64_t)i * ms;
                if (k2) {
                    for (int j = 0; j < k2; j++) row[j] += ai * v[(size_t)j];
                } else {
                    for (int j = 0; j <= i; j++) row[j] += ai * u[(size_t)j];
                }
            }
        }
        A = 0;
        std::fill(u.begin(), u.end(), 0.0);
        std::fill(v.begin(), v.end(), 0.0);
        contributed = false;
    }
    if (!k2)
        for (int i = 0; i < k1; i++)
            for (int j = 0; j < i; j++) out[(int64_t)j * ms + i] = out[(int64_t)i * ms + j];
    return 0;
}

int run(bysum_req* r)
{
    int rc = ml_check_equation(r->eq1);
    if (!rc && r->eq2 != r->eq1) rc = ml_check_equation(r->eq2);
    if (!rc) rc = ml_sample_var(&r->samp);
    if (!rc) rc = ml_weight_var(&r->wvar);
    if (rc) return rc;
    for (int v : {r->a, r->b, r->c})
        if (v && is_string_var(v)) return rc_message(RC_TYPE_MISMATCH);
    const bool two = r->eq1 != r->eq2;
    if (!two) r->c = 0;
    ml_columns cols;
    if ((rc = ml_columns_build(&g_parse, r->eq1, two ? r->eq2 : 0, r->samp, r->wvar, &cols)))
        return rc;
    const int ms = g_set.matsize;
    double* out = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
    if (!out) return rc_message(RC_OS_MEMORY);
    bool missing = false;
    rc = bysum(*r, cols, out, &missing);
    if (!rc) rc = ml_store_matsum(r->mname, r->sname, out, ms, cols, two, &g_parse, missing);
    mem_free(out);
    return rc;
}

}  // namespace

int est_cmd_mlmatbysum(int)
{
    if (!ds_current) return rc_message(3);
    bysum_req r;
    int rc = parse_mlmatbysum(&r);
    if (!rc) rc = run(&r);
    return ml_cmd_finish(rc);
}

int est_cmd_mlmatbysum_internal(int)
{
    if (!ds_current) return rc_message(3);
    bysum_req r;
    int rc = parse_internal(&r);
    if (!rc) rc = run(&r);
    return ml_cmd_finish(rc);
}
