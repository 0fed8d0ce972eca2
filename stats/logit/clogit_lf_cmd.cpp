// `_clogit_lf`: the conditional-logit log likelihood at given coefficients
// for ado-code that runs its own maximizer, with the gradient, the
// information matrix and per-observation scores on request.
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/base/version.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/fv.h"
#include "kernel/estimation/robust.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/name_report.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/scalars.h"
#include "kernel/system/settings/settings.h"
#include "stats/commands.h"
#include "stats/logit/clogit.h"

namespace {

const int NAME_BYTES = 33;
const int VERSION_FV = 1100;  // factor-variable covariates from here on

// The command zeroes the whole struct before parsing, so later code tests a number, or the first
// byte of a name, to learn whether the option was given.
struct lf_opts {
    int group_var;              // group() or strata()
    int offset_var;             // offset(), 0 none
    int sorted;                 // data already in prepared order
    int score_var;              // score() variable, 0 none
    char lnf[NAME_BYTES];       // lnf() scalar
    char beta[NAME_BYTES];      // beta() matrix
    char grad[NAME_BYTES];      // grad() matrix
    char h[NAME_BYTES];         // h() matrix
};

// A user matrix with default names holding a (row stride stride).
int store_matrix(const char* name, const double* a, int rows, int cols, int stride)
{
    // An existing matrix of this name is dropped first. The elements are copied one by one because
    // the source rows may be wider than the matrix: the rows of H lie matsize apart while only p
    // columns are stored.
    mat_cur_kind = NK_MATRIX;
    mat_drop(name);
    mat_cur_kind = NK_MATRIX;
    matrix_handle h;
    if (mat_post_default_names(&h, name, MAT_FULL, rows, cols)) return RC_NO_MEMORY;
    for (int i = 0; i < rows; i++)
        for (int j = 0; j < cols; j++) mat_put(&h, i, j, a[(size_t)i * stride + j]);
    return 0;
}

int read_opts(parse_ctx* ctx, lf_opts* o)
{
    int32_t v[2];
    if (parse_opt_newvar(&g_tok, ctx, "group", 2, v, 1) == 1) o->group_var = v[0];
    else if (parse_opt_newvar(&g_tok, ctx, "strata", 2, v, 1) == 1) o->group_var = v[0];
    if (parse_opt_newvar(&g_tok, ctx, "offset", 3, v, 1) == 1) o->offset_var = v[0];
    parse_opt_text_short(3, "lnf", &g_tok, ctx, o->lnf, NAME_BYTES);
    o->sorted = parse_opt_flag(&g_tok, ctx, "sorted", 4, 0) == 1;
    // beta(), grad(), score() and h() have a meaning only with covariates. Without any they are
    // not read here and are left for parse_opts_unused() below.
    if (ctx->nvars > 1) {
        parse_opt_text_short(4, "beta", &g_tok, ctx, o->beta, NAME_BYTES);
        parse_opt_text_short(4, "grad", &g_tok, ctx, o->grad, NAME_BYTES);
        char score[NAME_BYTES] = "";
        parse_opt_text_short(2, "score", &g_tok, ctx, score, NAME_BYTES);
        if (score[0]) {
            const int s = score_var_named(score);
            // A negative result is a negated return code; a positive one is the variable's number.
            if (s < 0) return -s;
            o->score_var = s;
            ds_note_vars_added(ds_current->k);
        }
        parse_opt_text_short(1, "h", &g_tok, ctx, o->h, NAME_BYTES);
    }
    if (!o->group_var) return rc_required("group");
    return parse_opts_unused(&g_tok, ctx);
}

int run(parse_ctx* ctx, lf_opts* o)
{
    // The sample, then the design columns of the covariates over it.
    sample_allow_empty = 1;
    int rc = res_mark_sample(ctx, 0, RES_OUTCOME_ASK, o->offset_var, o->group_var, 0);
    sample_allow_empty = 0;
    if (rc) return est_rc_filter(rc);
    std::vector<int> pivots;
    if ((rc = est_fit_columns_expand(ctx, 0, &pivots))) return rc;
    // Counted after the expansion, so p is the number of design columns, less one for the outcome,
    // and can differ from the number of names typed.
    const int p = fv_column_count(ctx) - 1;
    std::vector<double> beta((size_t)(p > 0 ? p : 1), 0);
    if (p >= 1) {
        if (!o->beta[0]) {
            rc_invalid("beta()");
            return RC_SYNTAX;
        }
        matrix_handle h;
        mat_cur_kind = NK_MATRIX;
        if ((rc = mat_name_check(o->beta, &h))) return rc;
        // Coefficients are matched to design columns by position, from the first row of beta();
        // its column names are not compared, so the caller must keep the same order.
        if (h.cols != p) {
            out_msg_class = OUT_ERROR;
            out_print_text("dimension of beta incorrect\n");
            return RC_CONFORM;
        }
        for (int j = 0; j < p; j++) beta[(size_t)j] = mat_get(&h, 0, j);
    }
    // The scalar is set to missing before the evaluation, so that a later error return leaves
    // missing in it and not the value of an earlier call.
    if (o->lnf[0]) {
        if (name_check(o->lnf, 1)) return RC_SYNTAX;
        if ((rc = res_scalar_set(o->lnf, MISSING_DOT))) return rc;
    }
    // The output names are checked before the sample is prepared, so a bad name fails before the
    // costly work.
    if ((o->grad[0] && name_check(o->grad, 1)) || (o->h[0] && name_check(o->h, 1))) return RC_SYNTAX;
    parse_weight_note(ctx, WGT_FWEIGHT);
    clogit_data d;
    clogit_scan scan;
    // Unlike in _clogit, clear_dropped is 0 here: the e(sample) marks of dropped groups stay as
    // they are.
    rc = clogit_prepare(ctx, o->group_var, o->offset_var, o->sorted, 1, 0, &d, &scan);
    // Too few observations comes back as -2000, the code an estimator has
    // before its final filtering: this evaluator applies no filter.
    if (rc) return rc;
    // h() needs level 2, which includes the gradient; grad() alone needs level 1. score() does not
    // raise the level by itself, so scores are computed only along with grad() or h().
    const int level = p == 0 ? 0 : o->h[0] ? 2 : o->grad[0] ? 1 : 0;
    // With neither covariates nor an offset every risk is equal, so the scan's value is already
    // the answer and clogit_eval is not called.
    double lnL = scan.ll_0;
    const int stride = g_set.matsize;
    std::vector<double> g((size_t)(p > 0 ? p : 1)), H((size_t)stride * (p > 0 ? p : 1));
    std::vector<double> score((size_t)d.n);
    if (p > 0 || o->offset_var) {
        // The rows of H are stride apart, so a p above stride would make them overlap.
        if (p > stride) return rc_message(RC_MATSIZE);
        if ((rc = clogit_eval(&d, beta.data(), &lnL, g.data(), H.data(), stride, level,
                              level >= 1 && o->score_var ? score.data() : nullptr)))
            return rc;
    }
    // Scores come back by list position; d.obs leads each to its dataset observation. Observations
    // outside the kept groups are not written here.
    if (level >= 1 && o->score_var)
        for (int i = 0; i < d.n; i++) ds_put_num(score[(size_t)i], d.obs[(size_t)i], ds_current, o->score_var);
    if (o->grad[0] && level >= 1 && (rc = store_matrix(o->grad, g.data(), 1, p, stride))) return rc_message(rc);
    if (o->h[0] && level >= 2 && (rc = store_matrix(o->h, H.data(), p, p, stride))) return rc_message(rc);
    if (o->lnf[0] && (rc = res_scalar_set(o->lnf, lnL))) return rc;
    // A Break that is still pending is returned only now, after the results have been stored.
    return g_break.pending;
}

}  // namespace

int stats_cmd_clogit_lf(int)
{
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->fv_elem = kern_version >= VERSION_FV ? 1 : 3;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_FWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if ((rc = est_fit_columns_begin(ctx))) return rc;
    lf_opts o;
    // read_opts() writes only the fields whose options it finds, so the rest must start at zero.
    std::memset(&o, 0, sizeof o);
    if ((rc = read_opts(ctx, &o))) return rc;
    return run(ctx, &o);
}
