// The `_rmcoll` command: runs the estimation-sample preparation on a varlist
// without fitting anything. Collinear variables are removed with the same
// notes as the estimators print; with a binary model option the
// perfect-prediction checks run too and the constant-only starting value and
// outcome counts are returned. Before version 11 the command has an older,
// simpler form that also leaves the result in the global macro S_1.
//
// The varlist is a plain one (time-series operators allowed): the sample
// preparation works on plain varlists, so omitted columns are written with
// the "o." mark in r(varlist) by this command itself.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/estimation/commands.h"
#include "kernel/estimation/est_hooks.h"
#include "kernel/estimation/est_options_cmd.h"
#include "kernel/estimation/est_results.h"
#include "kernel/estimation/est_sample.h"
#include "kernel/estimation/ml.h"
#include "kernel/estimation/estimators/rmcoll.h"
#include "kernel/expr/mathf.h"
#include "kernel/fv/fv.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/varlist.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/estimation/esample.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

const int VERSION_NEW_FORM = 1100;  // the option-rich form from here on
const int OLD_SCRATCH_BYTES = 8192; // the old form's text limit
const int FV_TEXT_BYTES = 1 << 17;  // the factor-variable varlist text

const char* vname(int v)
{
    return v >= 1 && v <= ds_current->k ? ds_current->names[v - 1] : "";
}

// The display name of varlist column k: operator text and variable name.
std::string column_text(const parse_ctx* ctx, int k)
{
    const tsop_rec* rec = ctx->ts_slots ? ctx->ts_slots[k].rec : nullptr;
    std::string s;
    if (rec && !tsop_rec_empty(rec)) s = tsop_text(rec, 1);
    s += vname(rec ? ctx->ts_slots[k].var : ctx->vars[k]);
    return s;
}

// One remembered column: its variable and operator record.
struct column_id {
    int32_t var;          // variable number as listed (work variable for an operator)
    const tsop_rec* rec;  // operator record, or null
};

column_id column_at(const parse_ctx* ctx, int k)
{
    column_id c;
    c.var = ctx->vars[k];
    c.rec = ctx->ts_slots ? ctx->ts_slots[k].rec : nullptr;
    return c;
}

void error_text(const char* s)
{
    out_msg_class = OUT_ERROR;
    out_print_text(s);
}

// Puts variable v in front of the varlist as a placeholder dependent variable.
int insert_placeholder(parse_ctx* ctx, int32_t v)
{
    if (ctx->list_cap > 0 && ctx->nvars + 1 > ctx->list_cap) return rc_message(RC_TOO_MANY_VARS);
    for (int i = ctx->nvars; i > 0; i--) {
        ctx->vars[i] = ctx->vars[i - 1];
        if (ctx->ts_slots) ctx->ts_slots[i] = ctx->ts_slots[i - 1];
    }
    ctx->vars[0] = v;
    if (ctx->ts_slots) {
        ctx->ts_slots[0].rec = nullptr;
        ctx->ts_slots[0].var = v;
    }
    ctx->nvars++;
    for (int g = 0; g <= ctx->ngroups && g <= PARSE_MAX_GROUPS; g++) ctx->group_end[g]++;
    return 0;
}

// The constant-only index of a binary model: logit or inverse normal of the
// success share, less the mean offset over the sample.
double binary_b0(const ml_opts* o, int is_logit, int32_t offset)
{
    const double tot = o->n_pos + o->n_neg;
    if (!(tot > 0)) return MISSING_DOT;
    const double p = o->n_pos / tot;
    double b0;
    if (is_logit) {
        const double odds = p < 1 ? p / (1 - p) : 0;
        b0 = odds > 0 ? std::log(odds) : MISSING_DOT;
    } else {
        b0 = mathf_invnormal(p);
    }
    if (offset <= 0 || b0 >= MISSING_DOT) return b0;
    // The mean offset over the sample, weighted like the outcome counts.
    const parse_ctx* ctx = &g_parse;
    dataset* ds = ds_current;
    const bool weighted = ctx->exp_given && ctx->weight_type != 0 && res_sample_weight > 0;
    double sw = 0, swx = 0;
    for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++) {
        if (ds_get_num(obs, ds, res_sample_marker) == 0) continue;
        double w = weighted ? ds_get_num(obs, ds, res_sample_weight) : 1.0;
        if (!(w < MISSING_DOT)) w = 0;
        sw += w;
        swx += w * ds_get_num(obs, ds, offset);
    }
    return sw > 0 ? b0 - swx / sw : b0;
}

// Model options; at most one may be given.
enum { MODEL_NONE = 0, MODEL_LOGIT, MODEL_PROBIT, MODEL_OLOGIT, MODEL_OPROBIT, MODEL_MLOGIT };

int read_model(int* model)
{
    static const struct { const char* name; int min; int code; } words[] = {
        {"logit", 5, MODEL_LOGIT},   {"probit", 6, MODEL_PROBIT},   {"ologit", 6, MODEL_OLOGIT},
        {"oprobit", 7, MODEL_OPROBIT}, {"mlogit", 6, MODEL_MLOGIT}};
    int n = 0;
    *model = MODEL_NONE;
    for (const auto& w : words) {
        if (parse_opt_find(&g_tok, &g_parse, w.name, w.min, 0)) {
            *model = w.code;
            n++;
        }
    }
    return n > 1 ? rc_message(RC_SYNTAX) : 0;
}

bool is_base(const fv_fvar* f, int value)
{
    return f->base_index > 0 && f->base_value == value;
}

// A base column: the base level of a factor, or an interaction cell of
// factors only, each at its base level. The list keeps such columns omitted,
// but the texts mark them b, not o.
bool base_column(const fv_ivar* c)
{
    if (c->term->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)c->term->rec;
        return is_base(f, f->levels[c->level]);
    }
    if (c->term->kind != FV_TERM_INTER) return false;
    const fv_iterm* it = (const fv_iterm*)c->term->rec;
    if (it->nc > 0 || it->nf == 0) return false;
    for (int k = 0; k < it->nf; k++)
        if (!is_base(it->f[k], it->cell_levels[c->level * FV_MAX_PARTS + k])) return false;
    return true;
}

// r(k_omitted) of a factor-variable list: its columns marked omitted (by
// collinearity, by a level without observations in the sample, by an o. the
// user wrote), the columns r(varlist) writes with "o"; base columns are not
// counted.
int omitted_columns(const fv_varlist* list)
{
    int n = 0;
    for (int i = 0; i < list->ncols; i++)
        if (list->cols[i]->omitted && !base_column(list->cols[i])) n++;
    return n;
}

// The factor-variable form: the sample marker in front as the placeholder
// term, the columns expanded over the sample, collinear columns marked
// omitted; r(varlist) and r(k_omitted) from the list.
int rmcoll_factor(parse_ctx* ctx, const ml_opts* opts, int expand)
{
    const int weighted = ctx->exp_given && ctx->weight_type != 0 && res_sample_weight > 0;
    int rc = fv_varlist_prepend_var(ctx, res_sample_marker);
    if (rc) return rc;
    if ((rc = fv_varlist_expand(ctx, res_sample_marker, weighted ? res_sample_weight : 0, 0)))
        return rc;
    fv_varlist* list = ctx->fv;
    if (!list) return 0;
    if (opts->collinear != 1 && (rc = rmcoll_fv_collinear(ctx, opts->cons, weighted))) return rc;
    std::vector<char> buf(FV_TEXT_BYTES);
    rc = expand ? fv_columns_list_text(list, buf.data(), (int)buf.size(), 1, -1)
                : fv_varlist_text(list, buf.data(), 1, -1);
    if (rc) return rc_message(rc);
    if (res_set_r_macro("varlist", buf.data(), RES_VISIBLE)) return RC_NO_MEMORY;
    if (res_set_r_scalar(omitted_columns(list), "k_omitted", RES_VISIBLE)) return RC_NO_MEMORY;
    return 0;
}

// r(varlist) and r(k_omitted) of a plain varlist: the columns before the
// preparation (cols, with their texts) against those left, the dropped ones
// marked o. (or left out with forcedrop).
int plain_list_results(parse_ctx* ctx, const std::vector<column_id>& cols,
                       const std::vector<std::string>& names, int has_model, int forcedrop)
{
    // Which listed columns are left: the survivors keep their order.
    const int before = (int)cols.size();
    std::vector<char> kept(before, 0);
    for (int k = 0, j = 0; k < before && j < ctx->nvars; k++) {
        const column_id c = column_at(ctx, j);
        if (c.var == cols[k].var && c.rec == cols[k].rec) {
            kept[k] = 1;
            j++;
        }
    }
    std::string text;
    const int start = has_model ? 0 : 1;
    for (int k = start; k < before; k++) {
        if (!kept[k] && forcedrop) continue;
        if (!text.empty()) text += ' ';
        if (kept[k]) {
            text += names[k];
        } else {
            // The omitted mark goes in front of the operators: o.x, oL.x.
            const bool ops = cols[k].rec && !tsop_rec_empty(cols[k].rec);
            const std::string n = (ops ? "o" : "o.") + names[k];
            text += n;
        }
    }
    if (res_set_r_macro("varlist", text.c_str(), RES_VISIBLE)) return RC_NO_MEMORY;
    const int omitted = (int)cols.size() - ctx->nvars;
    if (res_set_r_scalar(omitted, "k_omitted", RES_VISIBLE)) return RC_NO_MEMORY;
    return 0;
}

int rmcoll_new()
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    est_legacy_clear();
    // No varlist is answered after the options are read: 102 with a model
    // option, success with r(k_omitted) = 0 without one.
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 1;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->by_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;

    ml_opts opts;
    ml_opts_init(&opts);
    opts.ctx = ctx;
    opts.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    opts.collinear = parse_opt_flag(&g_tok, ctx, "collinear", 3, 0) == 1;
    int model = MODEL_NONE;
    if ((rc = read_model(&model))) return rc;
    double base = MISSING_DOT;
    parse_opt_numbers(&g_tok, ctx, "baseoutcome", 1, &base, 1, 1);
    const int asis = parse_opt_flag(&g_tok, ctx, "asis", 4, 0) == 1;
    const int forcedrop = parse_opt_flag(&g_tok, ctx, "forcedrop", 5, 0) == 1;
    const int expand = parse_opt_flag(&g_tok, ctx, "expand", 3, 0) == 1;
    int skipline = parse_opt_flag(&g_tok, ctx, "skipline", 4, 1) != 0;
    int32_t offset = 0, touse = 0;
    if ((rc = est_opt_varname("offset", 3, &offset))) return rc;
    if ((rc = est_opt_varname("touse", 5, &touse))) return rc;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (touse > 0 && ds_current->types[touse - 1] != ST_BYTE) {
        error_text((std::string(vname(touse)) + " not byte\n").c_str());
        return RC_SYNTAX;
    }
    if (model != MODEL_NONE && forcedrop) return rc_message(RC_SYNTAX);
    if (forcedrop && expand) {
        error_text("only one of force or expand is allowed\n");
        return RC_SYNTAX;
    }
    const int factors = fv_varlist_has_fv(ctx);
    // forcedrop removes columns from a plain varlist.
    if (factors && forcedrop) return rc_not_allowed("factor variables");
    // A list without factor parts becomes a plain varlist.
    if (!factors && (rc = fv_varlist_finish(ctx))) return rc;
    // An absent varlist names no variables (the parser's default list of
    // every variable does not stand in for it).
    if (!ctx->varlist_given || ctx->nvars < 1) {
        if (model != MODEL_NONE) return rc_message(RC_TOO_FEW_VARS);
        return res_set_r_scalar(0, "k_omitted", RES_VISIBLE) ? RC_NO_MEMORY : 0;
    }

    // A model over factor terms prepares its sample on the expanded columns.
    const bool fv_model = factors && model != MODEL_NONE;
    if (fv_model) {
        if ((rc = est_fit_columns_begin(ctx))) return rc;
    } else if (ctx->ts_nrecs > 0 && ((rc = tsop_load_settings()) || (rc = tsop_make_vars(ctx)))) {
        return rc;
    }
    if ((rc = res_mark_sample(ctx, 0, RES_OUTCOME_ASK, offset, 0, 0))) return est_rc_filter(rc);

    if (factors && !fv_model) {
        if ((rc = rmcoll_factor(ctx, &opts, expand))) return rc;
        return 0;
    }
    std::vector<int> pivots;
    if (fv_model && (rc = est_fit_columns_expand(ctx, opts.cons, &pivots))) return rc;
    opts.offset = offset;
    switch (model) {
    case MODEL_LOGIT: opts.kind = asis ? ML_KIND_LOGIT_NOCHECK : ML_KIND_LOGIT; break;
    case MODEL_PROBIT: opts.kind = asis ? ML_KIND_PROBIT_NOCHECK : ML_KIND_PROBIT; break;
    case MODEL_OLOGIT: opts.kind = 14; break;
    case MODEL_OPROBIT: opts.kind = 13; break;
    case MODEL_MLOGIT: opts.kind = 10; break;
    default: opts.kind = 1; break;
    }
    const int has_model = model != MODEL_NONE;
    if (!has_model) {
        if ((rc = insert_placeholder(ctx, res_sample_marker))) return rc;
        skipline = 0;
    }
    // The columns before removal; the dependent variable or placeholder is column 0.
    const int before = ctx->nvars;
    std::vector<column_id> cols;
    std::vector<std::string> names;
    for (int k = 0; k < before; k++) {
        cols.push_back(column_at(ctx, k));
        names.push_back(column_text(ctx, k));
    }
    if (has_model) parse_weight_note(ctx, WGT_FWEIGHT);
    opts.log = 1;

    rc = est_sample_prepare(&opts, has_model, pivots.empty() ? nullptr : pivots.data(), skipline);
    if (rc > 0) return rc;
    if (rc < 0) return est_rc_filter(rc);
    if (ctx->fv) {
        // The factor-variable list keeps its columns, the dropped ones omitted.
        std::vector<char> buf(FV_TEXT_BYTES);
        rc = expand ? fv_columns_list_text(ctx->fv, buf.data(), (int)buf.size(), 0, -1)
                    : fv_varlist_text(ctx->fv, buf.data(), 0, -1);
        if (rc) return rc_message(rc);
        if (res_set_r_macro("varlist", buf.data(), RES_VISIBLE) ||
            res_set_r_scalar(omitted_columns(ctx->fv), "k_omitted", RES_VISIBLE))
            return RC_NO_MEMORY;
    } else if ((rc = plain_list_results(ctx, cols, names, has_model, forcedrop))) {
        return rc;
    }

    if (model == MODEL_LOGIT || model == MODEL_PROBIT) {
        const double b0 = binary_b0(&opts, model == MODEL_LOGIT, offset);
        if (res_set_r_scalar(b0, "b0", RES_VISIBLE) ||
            res_set_r_scalar(opts.n_neg, "n0", RES_VISIBLE) ||
            res_set_r_scalar(opts.n_pos, "n1", RES_VISIBLE))
            return RC_NO_MEMORY;
        if ((rc = rules_post(0)) || (rc = mns_post(0))) return rc;
    } else if (model == MODEL_OLOGIT || model == MODEL_OPROBIT) {
        if (!g_est_hooks.rmcoll_ordered_init) return rc_message(RC_UNRECOGNIZED);
        if ((rc = g_est_hooks.rmcoll_ordered_init(ctx, model == MODEL_OPROBIT))) return rc;
    } else if (model == MODEL_MLOGIT) {
        if (!g_est_hooks.rmcoll_multinomial_init) return rc_message(RC_UNRECOGNIZED);
        if ((rc = g_est_hooks.rmcoll_multinomial_init(ctx, opts.cons, base))) return rc;
    }

    if (touse > 0) {
        dataset* ds = ds_current;
        for (int64_t obs = ctx->first_obs; obs <= ctx->last_obs; obs++)
            if (ds_get_num(obs, ds, res_sample_marker) == 0) ds_put_num(0, obs, ds, touse);
    }
    return 0;
}

int rmcoll_old()
{
    parse_ctx* ctx = &g_parse;
    res_clear_r();
    est_legacy_clear();
    macro_drop("S_1");
    ctx->varlist_elem = ELEM_OPTIONAL;
    ctx->existing_vars = 1;
    ctx->fv_elem = 3;
    ctx->ts_elem = ELEM_OPTIONAL;
    ctx->exp_elem = ELEM_REFUSED;
    ctx->using_elem = ELEM_REFUSED;
    ctx->weight_elem = ELEM_OPTIONAL;
    ctx->options_elem = ELEM_OPTIONAL;
    ctx->weight_types = WGT_AWEIGHT | WGT_FWEIGHT | WGT_PWEIGHT | WGT_IWEIGHT;
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    ml_opts opts;
    ml_opts_init(&opts);
    opts.ctx = ctx;
    opts.cons = parse_opt_flag(&g_tok, ctx, "constant", 3, 1) != 0;
    opts.collinear = parse_opt_flag(&g_tok, ctx, "collinear", 3, 0) == 1;
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (!ctx->varlist_given || ctx->nvars < 1) return 0;
    if (ctx->ts_nrecs > 0 && ((rc = tsop_load_settings()) || (rc = tsop_make_vars(ctx))))
        return rc;
    opts.offset = 0;
    opts.kind = 1;
    opts.log = 1;
    parse_weight_note(ctx, WGT_FWEIGHT);
    if (ctx->list_cap > 0 && ctx->nvars >= ctx->list_cap - 1) return rc_message(RC_TOO_MANY_VARS);
    // The first variable again in front, as the placeholder dependent variable.
    {
        const int32_t v = ctx->vars[0];
        const parse_ts_slot slot = ctx->ts_slots ? ctx->ts_slots[0] : parse_ts_slot{nullptr, v};
        if ((rc = insert_placeholder(ctx, v))) return rc;
        if (ctx->ts_slots) ctx->ts_slots[0] = slot;
    }
    // Sample problems (no observations) end the old form with success.
    if ((rc = res_mark_sample(ctx, 0, RES_OUTCOME_ASK, 0, 0, 0)))
        return rc == RC_NO_OBS || rc == RC_FEW_OBS ? 0 : rc;
    rc = est_sample_prepare(&opts, 0, nullptr, 0);
    if (rc > 0) return rc;
    if (rc < 0) return 0;
    if (ctx->nvars > 1) {
        std::string text;
        for (int k = 1; k < ctx->nvars; k++) {
            if (!text.empty()) text += ' ';
            text += column_text(ctx, k);
            if ((int)text.size() >= OLD_SCRATCH_BYTES) return rc_message(RC_TOO_MANY_VARS);
        }
        if (macro_set("S_1", text.c_str())) return RC_NO_MEMORY;
        if (res_set_r_macro("varlist", text.c_str(), RES_VISIBLE)) return RC_NO_MEMORY;
    }
    return 0;
}

}  // namespace

int est_cmd_rmcoll(int arg)
{
    (void)arg;
    return kern_version >= VERSION_NEW_FORM ? rmcoll_new() : rmcoll_old();
}
