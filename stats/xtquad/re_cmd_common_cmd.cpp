// Option reading and matrix helpers shared by the random-effects commands.
#include "stats/xtquad/re_cmd_common_cmd.h"

#include <cstdint>
#include <cstdio>

#include "kernel/base/nobj.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/system/settings/settings.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "stats/xtquad/gauss_hermite.h"
#include "stats/xtquad/re_model.h"

// Turns the command line into checked inputs for the random-effects commands and moves vectors
// between matrices and arrays. A command first calls re_parse_line, which fills the parse context
// that the option readers then consult. Once the data are loaded, re_fv_columns and re_rule
// complete the same re_data with expanded covariates and quadrature nodes. Failures come back as
// nonzero codes, except in re_var_opt, where 0 stands for no usable variable.
int re_parse_line(parse_ctx* ctx, int varlist_required)
{
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 1;  // factor variables among the covariates
    ctx->fv_opt1 = 0;
    ctx->fv_opt2 = 0;
    ctx->ts_elem = 3;
    ctx->if_elem = ELEM_REFUSED;
    ctx->in_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_REFUSED;
    ctx->options_elem = ELEM_OPTIONAL;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (varlist_required && (!ctx->varlist_given || ctx->nvars < 1)) return rc_message(RC_TOO_FEW_VARS);
    return 0;
}

int re_var_opt(parse_ctx* ctx, const char* name, int min)
{
    int32_t v[2] = {0, 0};
    // There is room for two variables, but only a count of exactly one is accepted. Variable
    // numbers start at 1 and the types array at 0, hence the subtraction.
    if (parse_opt_newvar(&g_tok, ctx, name, min, v, 2) != 1) return 0;
    return ds_current->types[v[0] - 1] > ST_STR_MAX ? v[0] : 0;
}

int re_fail(const char* msg, int code)
{
    out_msg_class = OUT_ERROR;
    out_print_text(msg);
    out_flush_if_visible();
    return code;
}

int re_load_vector(const char* name, std::vector<double>* out, int* k, int absent_as_vector)
{
    char msg[96];
    if (int rc = mat_name_check(name, nullptr)) return rc;
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (!mat_lookup(name, &h)) {
        std::snprintf(msg, sizeof msg, absent_as_vector ? "could not load vector %s \n" : "could not load matrix %s\n",
                      name);
        return re_fail(msg, RC_SYNTAX);
    }
    // This has to precede the copy: out gets matsize entries, and a wider matrix would be written
    // past its end.
    if (h.cols > g_set.matsize || h.storage == MAT_SPARSE) {
        std::snprintf(msg, sizeof msg, "could not load vector %s \n", name);
        return re_fail(msg, RC_SYNTAX);
    }
    if (h.rows != 1) return re_fail("rowsof(beta) not 1 \n", RC_SYNTAX);
    // Entries after the last column stay 0.
    out->assign((size_t)g_set.matsize, 0.0);
    for (int j = 0; j < h.cols; j++) (*out)[(size_t)j] = mat_get(&h, 0, j);
    *k = h.cols;
    return 0;
}

int re_family_flags(parse_ctx* ctx, unsigned mask, int* family)
{
    struct flag {
        const char* name;
        int min, code;
    };
    static const flag flags[] = {{"probit", 3, RE_PROBIT},   {"logit", 4, RE_LOGIT},
                                 {"cloglog", 3, RE_CLOGLOG}, {"poisson", 3, RE_POISSON},
                                 {"regress", 3, RE_REGRESS}, {"intreg", 3, RE_INTREG}};
    int count = 0;
    for (const flag& f : flags) {
        // A family outside the mask is not looked for, so its name is not consumed here. With
        // several flags given, *family ends as the last match in table order, not in typing order.
        if (!(mask & (1u << f.code))) continue;
        if (parse_opt_flag(&g_tok, ctx, f.name, f.min, 0)) {
            count++;
            *family = f.code;
        }
    }
    return count;
}

int re_quad_check(int q)
{
    if (q < 1) return parse_check_int_range(q, "quad()", INT32_MAX, 1);
    // re_rule may read the nodes from observations 1..q, so q cannot exceed the number of
    // observations.
    if (q > ds_nobs())
        return re_fail("number of quadrature points must be less than or equal to number of obs\n",
                       RC_DATA_NOT_TRUE);
    return 0;
}

int re_store_user(const char* name, const double* a, int stride, int rows, int cols)
{
    mat_cur_kind = NK_MATRIX;
    // The old matrix goes first, so a failed post does not bring it back.
    mat_drop(name);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (mat_post_default_names(&h, name, MAT_FULL, rows, cols)) return RC_NO_MEMORY;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) mat_put(&h, i, j, a[(size_t)i * stride + j]);
    return 0;
}

int re_check_columns(int k, int want)
{
    return k == want ? 0 : rc_message(RC_CONFORM);
}

int re_fv_columns(parse_ctx* ctx, int ndep, re_data* d)
{
    // Without factor terms the columns already in d are kept.
    if (!ctx->fv) return 0;
    int rc = fv_check_depvar(ndep, ctx->fv, nullptr, ndep == 1);
    if (rc) return rc;
    if ((rc = fv_varlist_expand(ctx, 0, 0, 1))) return rc;
    const int ncols = fv_column_count(ctx);
    if (ncols < ndep) return rc_message(RC_TOO_FEW_VARS);
    // Five expanded columns with one outcome give ncov = 4, and k = 5 with a constant.
    d->ncov = ncols - ndep;
    d->k = d->ncov + (d->cons ? 1 : 0);
    // Rows are indexed by observation number, so the array starts at row 0 and the rows before
    // first stay 0.
    d->x.assign((size_t)(d->last + 1) * (size_t)d->ncov, 0.0);
    for (int64_t t = d->first; t <= d->last; t++)
        for (int j = 0; j < d->ncov; j++)
            d->x[(size_t)t * d->ncov + j] = fv_column_value(ndep + j, ctx->fv, t);
    return 0;
}

int re_rule(int q, int avar, int wvar, re_data* d)
{
    // One variable alone is not enough; the rule is then computed and the given variable goes
    // unread.
    if (!avar || !wvar) return gauss_hermite_rule(q, d->xn, d->xw);
    d->xn.resize((size_t)q);
    d->xw.resize((size_t)q);
    for (int i = 0; i < q; i++) {
        d->xn[(size_t)i] = ds_get_num(i + 1, ds_current, avar);
        d->xw[(size_t)i] = ds_get_num(i + 1, ds_current, wvar);
    }
    return 0;
}
