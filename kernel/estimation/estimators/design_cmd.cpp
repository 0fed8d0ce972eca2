// The _ROBUST command: score variables and design options in, the robust
// (linearized) variance of the current estimation results or of a user
// matrix out, with r() describing the design. Also the covariates read from
// the column stripe.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/estimators/design.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

namespace {

// The colnames entry under STRIPE_EST is the column stripe used when variance() names no matrix.
// It then supplies both the covariate list and the dimension of the problem.
const char* const EST_COLNAMES = "colnames";
const int INPUT_NAME_BYTES = 33;   // variance(): at most 32 characters

int error_text(const char* text, int code)
{
    // The class is set first so that the text is printed as an error; returning the code lets a
    // caller print and leave in one statement.
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    return code;
}

// A variable of the stripe by exact name; 111 with its message when absent.
int stripe_var(const char* name, int32_t* var)
{
    // An absent or empty name and "_cons" all give variable 0, which the evaluating code reads as
    // the value 1. They are therefore never looked up as dataset variables.
    if (!name || !name[0] || std::strcmp(name, "_cons") == 0) {
        *var = 0;
        return 0;
    }
    *var = var_find_exact(name);
    return *var ? 0 : rc_variable_not_found(name);
}

// Fills one factor of a column's product. any_op is shared by the whole stripe, so the operator
// settings are loaded at the first operated part and not again for later ones.
int part_from(design_part* p, const char* name, const char* op, int factor, int level,
              bool* any_op)
{
    std::memset(p, 0, sizeof *p);
    int rc = stripe_var(name, &p->var);
    if (rc) return rc;
    p->factor = factor;
    p->level = level;
    // Operators on the constant are ignored: with variable 0 the part keeps has_op at 0. has_op is
    // set only after the operator text has parsed, so rec is valid whenever has_op is 1.
    if (op && op[0] && p->var) {
        if (!*any_op) {
            if ((rc = tsop_load_settings())) return rc;
            *any_op = true;
        }
        if ((rc = tsop_parse(&p->rec, op))) return rc;
        p->has_op = 1;
    }
    return 0;
}

// The column of stripe element i: its parts; *plain set when it is a plain
// variable (or the constant) without operators.
int column_from_element(matrix_stripe* s, int i, design_column* col, bool* plain, bool* any_op)
{
    // Clearing leaves nparts at 0, which design_column_value evaluates as 0; each kind below
    // raises it to the number of parts it fills.
    std::memset(col, 0, sizeof *col);
    const stripe_element* el = s->slots[i].el;
    const stripe_term* t = el->term;
    *plain = false;
    int rc = 0;
    switch (t->kind) {
    case STRIPE_PLAIN: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        rc = part_from(&col->parts[0], p->name, p->op, 0, 0, any_op);
        col->nparts = 1;
        *plain = !col->parts[0].has_op;
        break;
    }
    // No part is filled here, so the column is 0 in each row and its entry of z is 0 as well.
    case STRIPE_EMPTY:
        col->nparts = 0;
        break;
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        // el->level is an index into the factor's level table, not the level value. With levels 1,
        // 3, 7 and index 1, the part tests for the value 3.
        rc = part_from(&col->parts[0], f->name, f->op, 1, f->levels[el->level], any_op);
        col->nparts = 1;
        break;
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        for (int f = 0; f < it->nfactors && !rc; f++) {
            // The cell table holds nfactors level indexes per cell. Cell 2 of a two-factor
            // interaction reads entries 4 and 5, one for each factor.
            const int idx = it->cells[el->level * it->nfactors + f];
            const stripe_fterm* ft = it->factors[f];
            if (idx < 0) {
                // Parts may already have been stored for earlier factors; setting nparts back to 0
                // discards them, so the column is a plain 0 and not a partial product.
                col->nparts = 0;  // a cell whose level is gone: the column is 0
                return 0;
            }
            rc = part_from(&col->parts[col->nparts++], ft->name, ft->op, 1, ft->levels[idx],
                           any_op);
        }
        for (int j = 0; j < it->nvars && !rc; j++) {
            if (it->empty[j]) {
                col->nparts = 0;  // an empty cell: the column is 0
                return 0;
            }
            rc = part_from(&col->parts[col->nparts++], it->vars[j]->name, it->vars[j]->op, 0, 0,
                           any_op);
        }
        break;
    }
    default:
        return rc_invalid("varname");
    }
    return rc;
}

// Equations and covariates of the column stripe into the record.
int design_equations(matrix_stripe* s, robust_design* rd, std::vector<design_column>& cols,
                     std::vector<int32_t>& covs, std::vector<design_range>& ranges)
{
    // Turns the stripe into equation ranges and per-position covariates. The record receives
    // pointers into the caller's three vectors, so these must stay alive and unresized for as long
    // as the record is used.
    const int n = s->nel;
    // Equations: runs of elements with the same equation entry.
    ranges.clear();
    for (int i = 0; i < n; i++) {
        // Only neighbours are compared. Columns x1, x2, _cons of one equation followed by _cons of
        // another give the ranges 0-2 and 3-3, and so call for two score variables.
        if (i == 0 || s->slots[i].el->eq != s->slots[i - 1].el->eq)
            ranges.push_back({i, i});
        else
            ranges.back().last = i;
    }
    if (ranges.empty()) ranges.push_back({0, n - 1});
    if ((int)ranges.size() != rd->n_scores)
        return error_text("number of scores must equal number of equations\n", RC_SYNTAX);
    cols.assign((size_t)n, design_column{});
    covs.assign((size_t)n + 1, 0);
    bool any_op = false;
    bool all_plain = true;
    for (int i = 0; i < n; i++) {
        bool plain;
        int rc = column_from_element(s, i, &cols[(size_t)i], &plain, &any_op);
        if (rc) return rc;
        if (!plain) all_plain = false;
        else covs[(size_t)i] = cols[(size_t)i].parts[0].var;
    }
    // One column with operators or factor terms switches the whole record to fv_list. Plain
    // columns are held there too, as a single part, while covs stays 0 at the positions that are
    // not plain and must not be read in this mode.
    rd->fv_mode = !all_plain;
    rd->fv_list = cols.data();
    rd->covariates = covs.data();
    rd->eq_ranges = ranges.data();
    rd->n_cols = n;
    return 0;
}

// r() of the design, with the legacy slots 1 to 6 in the same order.
void post_results(const robust_design* rd, bool fweights, bool weighted)
{
    // Frequency weights count observations: two rows with weights 2 and 3 give N = 5. With other
    // weights N is the number of rows, here 2, and the 5 appears only as sum_w.
    const double N = fweights ? rd->sum_w : rd->n_obs;
    // An empty sample skips the kernels, so the strata and PSU counts were never set; only N = 0
    // is posted.
    if (rd->n_obs == 0) {
        res_set_r_scalar(0, "N", RES_VISIBLE);
        res_legacy[1] = 0;
        return;
    }
    double vals[6];
    const char* names[6] = {"N", "N_strata", "N_clust", "sum_w", "N_sub", "sum_wsub"};
    vals[0] = N;
    vals[1] = rd->n_strata;
    vals[2] = rd->n_clust;
    vals[3] = weighted ? rd->sum_w : N;
    vals[4] = fweights ? rd->sum_wsub : rd->n_sub;
    vals[5] = weighted ? rd->sum_wsub : rd->n_sub;
    // The two subpopulation results come last in the arrays, so a count of 4 leaves them out
    // without moving the legacy slots of the others.
    const int count = rd->subpop_var ? 6 : 4;
    for (int i = 0; i < count; i++) {
        res_set_r_scalar(vals[i], names[i], RES_VISIBLE);
        res_legacy[i + 1] = vals[i];
    }
}

}  // namespace

int est_cmd_robust(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    ctx->varlist_elem = ELEM_REQUIRED;
    ctx->existing_vars = 1;
    ctx->ts_elem = ELEM_REFUSED;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    if (ctx->nvars > DESIGN_MAX_SCORES) return rc_message(103);

    // The zeroed record matters: list_var 0 makes robust_design_compute mark the sample itself,
    // and a variable number of 0 stands for an option not given.
    robust_design rd;
    std::memset(&rd, 0, sizeof rd);
    rd.ctx = ctx;
    rd.n_scores = ctx->nvars;
    std::vector<int32_t> scores(ctx->vars, ctx->vars + ctx->nvars);
    rd.score_vars = scores.data();

    int32_t v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "strata", 3, &v, 1)) rd.strata_var = v;
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "psu", 3, &v, 1)) {
        rd.psu_var = v;
        rd.psu_word = 1;
    }
    // cluster() stands for the PSUs only when psu() gives none; read either
    // way so that giving both is no error.
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "cluster", 2, &v, 1) && !rd.psu_var) rd.psu_var = v;
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "fpc", 3, &v, 1)) rd.fpc_var = v;
    v = 0;
    if (parse_opt_newvar(&g_tok, ctx, "subpop", 3, &v, 1)) rd.subpop_var = v;
    rd.minus = parse_opt_int(&g_tok, ctx, "minus", 5, 1);
    rd.zeroweight = (uint8_t)(parse_opt_flag(&g_tok, ctx, "zeroweight", 4, 0) == 1);
    char input[INPUT_NAME_BYTES] = "";
    parse_opt_text_short(1, "variance", &g_tok, ctx, input, INPUT_NAME_BYTES);
    char vsrs[INPUT_NAME_BYTES + 2] = "";
    parse_opt_text_short(4, "vsrs", &g_tok, ctx, vsrs, INPUT_NAME_BYTES + 1);
    rd.vsrs = vsrs[0] != '\0';
    // srssubpop is read only when both vsrs() and subpop() are present, since it has no meaning
    // without them; otherwise it is left for parse_opts_unused.
    if (rd.vsrs && rd.subpop_var)
        rd.srssubpop = (uint8_t)(parse_opt_flag(&g_tok, ctx, "srssubpop", 3, 0) == 1);
    rd.fatal = (uint8_t)(parse_opt_flag(&g_tok, ctx, "fatal", 5, 1) == 1);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (rd.minus < 0) return error_text("minus() must be >= 0\n", RC_SYNTAX);
    if (rd.vsrs && (rc = mat_name_check(vsrs, nullptr))) return rc;
    rd.vsrs_name = vsrs;
    parse_weight_note(ctx, WGT_PWEIGHT);

    // The input variance and its column stripe.
    matrix_stripe* cols;
    if (input[0]) {
        // mat_lookup searches the namespace held in the global mat_cur_kind. It is switched for
        // this one call and put back before any return, so later lookups are not redirected.
        const int saved = mat_cur_kind;
        mat_cur_kind = DESIGN_NS_USER;
        matrix_handle h;
        const bool found = mat_lookup(input, &h) != nullptr;
        mat_cur_kind = saved;
        if (!found) return rc_matrix_not_found(input);
        // Symmetry is required because D M D uses D on both sides and the result is stored back as
        // a symmetric matrix.
        if (!mat_is_symmetric(DESIGN_NS_USER, input)) return rc_message(505);
        cols = stripe_find(STRIPE_USER_COLS, input);
        if (!cols) return RC_INTERNAL_NO_STRIPE;
        rd.input_kind = DESIGN_NS_USER;
        rd.input_name = input;
        rd.dim = h.rows;
    } else {
        const int cls = est_kind();
        if (cls != 6 && cls != 7) return rc_message(301);
        cols = stripe_find(STRIPE_EST, EST_COLNAMES);
        if (!cols) return RC_INTERNAL_NO_STRIPE;
        rd.input_kind = DESIGN_NS_EST;
        rd.input_name = "VCE";
        rd.dim = cols->nel;
    }
    // These vectors own the storage that rd points to, so they are declared at this level and live
    // until the computation has returned.
    std::vector<design_column> fv_cols;
    std::vector<int32_t> covs;
    std::vector<design_range> ranges;
    if ((rc = design_equations(cols, &rd, fv_cols, covs, ranges))) return rc;
    // This can differ only for a user matrix, whose dimension comes from its rows; for estimation
    // results both numbers are the length of the stripe.
    if (rd.n_cols != rd.dim) return rc_message(503);

    // Earlier r() results are cleared only after the options, names and stripe have been accepted,
    // so a command refused before this point leaves them in place.
    res_clear_r_all();
    // matsize is the row stride of the work arrays, so a larger dimension would make one row run
    // into the next.
    if (rd.dim > g_set.matsize) return rc_message(908);
    std::vector<double> work;
    try {
        work.assign((size_t)g_set.matsize * (size_t)g_set.matsize, 0.0);
    } catch (...) {
        return rc_message(909);
    }
    rc = robust_design_compute(&rd, work.data());
    if (rc) return rc;
    post_results(&rd, rd.weight_type == WGT_FWEIGHT, rd.weight_var != 0);
    // A Break still pending after the results are posted becomes the return code of the command.
    return g_break.pending;
}
