// _fv_term_info: per-term information of a factor-variable varlist over the
// sample: the type of each term, its base level, its levels and level (or
// cell) means; with `individuals`, checked against the coefficient stripe.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/parse_ctx.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"
#include "kernel/data/dataset.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/estimation/esample.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/commands.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/fv_util_cmd.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/lang/cmdline.h"
#include "kernel/lang/options.h"
#include "kernel/lang/parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

// Prints the message in the error class and returns 322, so a caller can return the result
// directly. The prefix goes before the quoted name: "level 3 of factor variable " with g gives
// "level 3 of factor variable 'g' not found in list of covariates".
int not_in_covariates(const char* prefix, const std::string& name)
{
    out_msg_class = OUT_ERROR;
    out_printf("%s'%s' not found in list of covariates\n", prefix, name.c_str());
    return 322;
}

// The operator text, if any, followed by the dataset name of variable src (1-based). An index
// outside the dataset gives an empty name rather than a read past the name table.
std::string var_text(const tsop_rec& ops, bool has, int src)
{
    std::string s = has ? std::string(tsop_text(&ops, 1)) : std::string();
    return s + (src >= 1 && src <= ds_nvars() ? ds_current->names[src - 1] : "");
}

// State shared by the per-term functions while the command walks the varlist. The number t is the
// suffix of the results being posted.
struct info_state {
    fv_varlist* v;
    matrix_stripe* s;      // the stripe with individuals, else null
    bool tsrestripe;
    bool fvrestripe;
    int t = 1;             // next result number
    char name[32] = {};
};

// Builds the name in the one buffer of the state, so the pointer holds only until the next call:
// with t at 2, "mean" gives mean2. Use each name before asking for another.
const char* rname(info_state* st, const char* what)
{
    std::snprintf(st->name, sizeof st->name, "%s%d", what, st->t);
    return st->name;
}

int set_type(info_state* st, const char* type)
{
    return res_set_r_macro(rname(st, "type"), type, RES_VISIBLE) ? RC_NO_MEMORY : 0;
}

int set_base(info_state* st, double base)
{
    return res_set_r_scalar(base, rname(st, "base"), RES_VISIBLE) ? RC_NO_MEMORY : 0;
}

// Posts one continuous term as type "variable" and a 1 by 1 mean matrix labelled with the
// variable. With tsrestripe the variable must be in the stripe, and the label becomes the stripe's
// own text for that element.
int continuous(info_state* st, int col)
{
    const fv_svar* s = (const fv_svar*)st->v->cols[col]->term->rec;
    std::string label = var_text(s->ops, s->has_ops, s->src_var);
    if (st->tsrestripe && st->s) {
        tok_state ts;
        tok_begin(&ts, label.c_str());
        int index = -1;
        if (stripe_lookup(st->s, &ts, -1, label.c_str(), STRIPE_MATCH_EXACT, 1, &index) || index < 0)
            return not_in_covariates("", label);
        char buf[256];
        // A nonzero return keeps the label built from the dataset.
        if (!stripe_element_text(st->s, index, 0, 0, sizeof buf, 1, 0, buf)) label = buf;
    }
    int rc = set_type(st, "variable");
    if (!rc) rc = fvc_post_r_named(rname(st, "mean"), 1, 1, {s->mean}, {label});
    return rc;
}

// Posts one factor variable in one of two shapes. Normally it is a single "factor" result with
// base, levels and means; with fvrestripe it becomes a series of "variable" results, one per level
// of the stripe. With tsrestripe alone the stripe is only checked for the variable, and the normal
// shape follows.
int factor(info_state* st, int col, char* buf, int cap)
{
    const fv_fvar* f = (const fv_fvar*)st->v->cols[col]->term->rec;
    const int n = f->nlevels;
    const std::string label = var_text(f->ops, f->has_ops, f->src_var);
    const fv_term* term = st->v->cols[col]->term;
    if ((st->tsrestripe || st->fvrestripe) && st->s) {
        const std::string op = f->has_ops ? tsop_text(&f->ops, 0) : "";
        const char* nm = f->src_var >= 1 ? ds_current->names[f->src_var - 1] : f->name;
        const int ti = stripe_find_fterm(st->s, op.c_str(), nm, 0);
        if (ti < 0) return not_in_covariates(st->fvrestripe ? "factor variable " : "", label);
        if (st->fvrestripe) {
            const stripe_fterm* sf = (const stripe_fterm*)st->s->slots[ti].term->detail;
            // Each sample level must exist in the stripe. The reverse is not required: a stripe
            // level absent from the sample is still posted below, with mean 0.
            for (int k = 0; k < n; ++k) {
                if (stripe_fterm_find_level(sf, f->levels[k], -1) < 0) {
                    char pre[64];
                    std::snprintf(pre, sizeof pre, "level %d of factor variable ", f->levels[k]);
                    return not_in_covariates(pre, label);
                }
            }
            // A conflict needs both a base rule given for the variable and a base recorded in the
            // stripe; a default base gives way to the stripe's.
            if (f->base_rule != FV_BASE_DEFAULT && sf->base >= 0 && f->base_value != sf->base) {
                out_msg_class = OUT_ERROR;
                out_printf("specified base level of '%s' is in conflict with e(b)\n", label.c_str());
                return 322;
            }
            // Every level the stripe lists becomes a result of its own.
            for (int k = 0; k < sf->nlevels; ++k) {
                double mean = 0;
                for (int j = 0; j < n; ++j)
                    if (f->levels[j] == sf->levels[k] && f->shares) mean = f->shares[j];
                // This text hides the integer parameter col inside the loop. Stripe levels 1 2 3
                // with base 1 give 1b.g, 2.g and 3.g.
                const std::string col = std::to_string(sf->levels[k]) + (sf->base == sf->levels[k] ? "b." : ".") + label;
                int rc = set_type(st, "variable");
                if (!rc) rc = fvc_post_r_named(rname(st, "mean"), 1, 1, {mean}, {col});
                if (rc) return rc;
                ++st->t;
            }
            // The caller adds one after every term, so one step is taken back. Starting at 4,
            // three levels post 4, 5 and 6 and leave t at 7; it returns as 6 and the next term
            // gets 7.
            --st->t;
            return 0;
        }
    }
    std::vector<double> levels((size_t)n), means((size_t)n);
    std::vector<std::string> names;
    for (int k = 0; k < n; ++k) {
        levels[(size_t)k] = f->levels[k];
        means[(size_t)k] = f->shares ? f->shares[k] : MISSING_DOT;
        // Relies on the columns of a factor being consecutive, one per level in level order. The
        // term check below is made only when the text call succeeded, which also proves that the
        // column index is in range; a column of another term gives 174.
        int rc = fv_column_text(col + k, st->v, buf, cap, 1);
        if (rc || st->v->cols[col + k]->term != term) return rc ? rc : 174;
        names.push_back(buf);
    }
    int rc = set_type(st, "factor");
    // Without a base level, the base result is missing.
    if (!rc) rc = set_base(st, f->base_index > 0 ? f->base_value : MISSING_DOT);
    if (!rc) rc = fvc_post_r_named(rname(st, "level"), 1, n, levels, names);
    if (!rc) rc = fvc_post_r_named(rname(st, "mean"), 1, n, means, names);
    return rc;
}

// Posts an interaction by cells. The level matrix has a row per factor part and a column per cell,
// stored by rows: with 3 cells, part 1 of cell 1 (both from 0) is element 1 * 3 + 1 = 4. The width
// is at least 1 so that the caller's walk moves on even without cells.
int interaction(info_state* st, int col, int* width)
{
    const fv_iterm* it = (const fv_iterm*)st->v->cols[col]->term->rec;
    const int nc = it->ncells;
    *width = nc > 0 ? nc : 1;
    std::vector<double> levels((size_t)it->nf * nc), means((size_t)nc);
    for (int c = 0; c < nc; ++c) {
        for (int k = 0; k < it->nf; ++k)
            levels[(size_t)k * nc + c] = it->cell_levels[c * FV_MAX_PARTS + k];
        means[(size_t)c] = it->cell_means ? it->cell_means[c] : MISSING_DOT;
    }
    double base = MISSING_DOT;
    // The base of an interaction is the number of a cell, not a level value; it stays missing when
    // there is none.
    const int bc = fv_iterm_base_cell(it);
    if (bc > 0) base = bc;
    int rc = set_type(st, "interaction");
    if (!rc) rc = set_base(st, base);
    if (!rc && it->nf > 0) rc = fvc_post_r_named(rname(st, "level"), it->nf, nc, levels, {});
    if (!rc && nc > 0) rc = fvc_post_r_named(rname(st, "mean"), 1, nc, means, {});
    return rc;
}

}  // namespace

int fv_cmd_term_info(int arg)
{
    (void)arg;
    parse_ctx* ctx = &g_parse;
    fvc_release rel{ctx};
    fvc_set_flags(ctx, ELEM_REQUIRED, ELEM_OPTIONAL);
    ctx->if_elem = ELEM_OPTIONAL;
    ctx->in_elem = ELEM_OPTIONAL;
    fvc_set_weights(ctx);
    int rc = parse_command_line(ctx, &g_tok);
    if (rc) return rc;
    const bool noc = parse_opt_flag(&g_tok, ctx, "noc", 3, 0) == 1;
    const bool individuals = parse_opt_flag(&g_tok, ctx, "individuals", 5, 0) == 1;
    bool tsrestripe = parse_opt_flag(&g_tok, ctx, "tsrestripe", 10, 0) == 1;
    const bool fvrestripe = parse_opt_flag(&g_tok, ctx, "fvrestripe", 10, 0) == 1;
    char mname[64] = "";
    // Without individuals the matrix() option is not read here, so it is still unread when
    // parse_opts_unused runs.
    if (individuals) parse_opt_text_short(3, "matrix", &g_tok, ctx, mname, sizeof mname);
    if ((rc = parse_opts_unused(&g_tok, ctx))) return rc;
    if (!ctx->fv) return rc_message(172);
    if (noc && ctx->fv->nsvars > 0) {
        out_msg_class = OUT_ERROR;
        out_printf("only factor variables and their interactions are allowed\n");
        return RC_SYNTAX;
    }
    if (!individuals && (tsrestripe || fvrestripe)) {
        out_msg_class = OUT_ERROR;
        out_printf("option %s requires option individuals\n", fvrestripe ? "fvrestripe" : "tsrestripe");
        return RC_SYNTAX;
    }
    matrix_stripe* s = nullptr;
    if (individuals) {
        // Takes the address of the context's varlist pointer and may change it, so v is read from
        // the context only after this step.
        if (ctx->fv->niterms > 0 && (rc = fv_varlist_individuals(&ctx->fv))) return rc;
        if ((rc = fvc_find_stripe(mname, 0, &s))) return rc;
        // Restriping factors also restripes continuous terms, which test only tsrestripe.
        if (fvrestripe) tsrestripe = true;
    }
    fv_varlist* v = ctx->fv;
    const int kept = ds_nvars();
    if ((rc = fv_varlist_revar(ctx))) return rc;
    const uint8_t saved_allow = sample_allow_empty;
    // The global setting is changed for this one call and put back before rc is tested, so an
    // error return cannot leave it changed.
    sample_allow_empty = 1;
    rc = res_mark_sample(ctx, 0, 0, 0, 0, 0);
    sample_allow_empty = saved_allow;
    if (rc) return est_rc_filter(rc);
    const bool weighted = ctx->exp_given && ctx->weight_prog;
    rc = fv_levels_from_sample(res_sample_marker, v, ctx, weighted ? res_sample_weight : 0);
    (void)kept;
    if (rc) return est_rc_filter(rc);
    // Expansion must follow the level computation: the walk below counts one column for each level
    // found in the sample.
    if ((rc = fv_terms_expand(v))) return rc;

    // From here results are posted term by term, so an error midway leaves those of the earlier
    // terms in r().
    res_clear_r();
    fvc_text_buf buf;
    if (!buf.data) return SCRATCH_NO_BLOCK;
    info_state st{v, s, tsrestripe, fvrestripe};
    int pos = 0;
    // pos is the first column of term i and moves by the term's width. For x, a factor g with 3
    // levels and then z, it takes the values 0, 1 and 4.
    for (int i = 0; i < v->nterms && pos < v->ncols; ++i) {
        const fv_term* t = v->cols[pos]->term;
        int width = 1;
        if (t->kind == FV_TERM_CONT) {
            rc = continuous(&st, pos);
        } else if (t->kind == FV_TERM_FACTOR) {
            rc = factor(&st, pos, buf.data, buf.size);
            width = ((const fv_fvar*)t->rec)->nlevels;
        } else {
            rc = interaction(&st, pos, &width);
        }
        if (rc) return rc;
        pos += width;
        ++st.t;
    }
    // k_terms counts the terms of the varlist. With fvrestripe the numbered results can run
    // higher, since one factor may use several numbers.
    if (res_set_r_scalar(v->has_ts ? 1 : 0, "tsops", RES_VISIBLE) ||
        res_set_r_scalar(v->nterms, "k_terms", RES_VISIBLE))
        return RC_NO_MEMORY;
    if ((rc = fv_columns_list_text(v, buf.data, buf.size, 0, -1))) return rc;
    if (res_set_r_macro("varlist", buf.data, RES_VISIBLE)) return RC_NO_MEMORY;
    if (s) {
        // The buffer is used again for the stripe's terms; the varlist text in it has already been
        // posted.
        if (stripe_terms_text(s, buf.data)) return RC_LIMIT;
        if (res_set_r_macro("individuals", buf.data, RES_VISIBLE)) return RC_NO_MEMORY;
    }
    return g_break.pending;
}
