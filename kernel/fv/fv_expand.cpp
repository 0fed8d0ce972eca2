// Expansion of factor-variable terms into design columns and the value of
// every column at an observation.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "kernel/fv/fv.h"
#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {


// Columns are appended in call order, so the columns of one term stay adjacent, which
// fv_column_layout relies on. The codes 103 (no capacity left) and 950 (no memory) are returned
// bare; fv_varlist_expand passes them through rc_message.
int add_column(fv_varlist* v, fv_term* t, int level, bool omitted)
{
    if (v->ncols >= v->col_capacity) return 103;
    // The record is created at the varlist's own object level, so it belongs to the same level as
    // the list that points to it.
    fv_ivar* c = (fv_ivar*)nobj_create("fv_ivar", FV_KIND_IVAR + fv_obj_level(v), 0, sizeof(fv_ivar));
    if (!c) return 950;
    c->term = t;
    c->level = level;
    c->omitted = omitted ? 1 : 0;
    v->cols[v->ncols++] = c;
    // nomitted must equal the number of columns whose omitted mark is set; fv_note_omitted keeps
    // the same count when it marks a column later.
    if (omitted) ++v->nomitted;
    return 0;
}

// With ts set, an operated variable is computed from its source variable src at this observation.
// Otherwise var is read from the current dataset, so an operated record needs var to hold the
// operated values already, as arranged by fv_varlist_revar.
double read_var(int var, int src, const tsop_rec* ops, bool has_ops, int64_t obs, bool ts)
{
    if (ts && has_ops) return tsop_eval(obs, ops, src);
    return ds_get_num(obs, ds_current, var);
}

// col counts from 0 and obs from 1; anything outside the list or the dataset gives missing. A
// missing variable is tested before the omitted mark, so an omitted column is still missing where
// its data are missing.
double column_value(int col, const fv_varlist* v, int64_t obs, bool ts)
{
    if (!v || col < 0 || col >= v->ncols || obs < 1 || obs > ds_nobs()) return MISSING_DOT;
    const fv_ivar* c = v->cols[col];
    const fv_term* t = c->term;
    // An omitted column reads as 0 unless keep_omitted is set, in which case its real value is
    // returned although the column stays marked.
    const bool zero = c->omitted && !v->keep_omitted;
    if (t->kind == FV_TERM_CONT) {
        const fv_svar* s = (const fv_svar*)t->rec;
        // A var of 0 stands for the constant, with value 1; a negative var is a name without a
        // variable and contributes 0.
        if (s->var == 0) return 1;
        if (s->var < 0) return 0;
        const double x = read_var(s->var, s->src_var, &s->ops, s->has_ops, obs, ts);
        if (is_missing(x)) return x;
        return zero ? 0 : x;
    }
    if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        if (f->var < 0) return 0;
        const double x = read_var(f->var, f->src_var, &f->ops, f->has_ops, obs, ts);
        if (is_missing(x)) return MISSING_DOT;
        if (zero) return 0;
        // c->level is a position in f->levels, not the level's value. With levels 1, 3, 7 and
        // c->level 1, the column is 1 where the variable equals 3.
        return (int)x == f->levels[c->level] ? 1 : 0;
    }
    const fv_iterm* it = (const fv_iterm*)t->rec;
    double r = 1;
    for (int k = 0; k < it->nf; ++k) {
        const fv_fvar* f = it->f[k];
        double x = 0;
        if (f->var >= 0) {
            x = read_var(f->var, f->src_var, &f->ops, f->has_ops, obs, ts);
            if (is_missing(x)) return MISSING_DOT;
        }
        // A mismatch sets r to 0 but the loop goes on, because a missing value in a later part
        // must still make the whole column missing.
        if ((int)x != it->cell_levels[c->level * FV_MAX_PARTS + k]) r = 0;
    }
    for (int k = 0; k < it->nc; ++k) {
        const fv_svar* s = it->c[k];
        double x = 0;
        if (s->var == 0) x = 1;
        else if (s->var > 0) x = read_var(s->var, s->src_var, &s->ops, s->has_ops, obs, ts);
        if (is_missing(x)) return MISSING_DOT;
        if (r != 0) {
            r *= x;
            // A product can leave the range of nonmissing numbers even when both operands are
            // nonmissing, so the result is tested again.
            if (is_missing(r)) return MISSING_DOT;
        }
    }
    return zero ? 0 : r;
}

}  // namespace

// Rebuilds the columns from the terms: one for a continuous term, one per level of a factor, one
// per cell of an interaction. Levels must have been determined first. It can be run again, since
// the old columns are freed before the new ones are added.
int fv_terms_expand(fv_varlist* v)
{
    if (!v || v->state < FV_STATE_LEVELS) return rc_message(171);
    for (int i = 0; i < v->ncols; ++i) nobj_free(v->cols[i]);
    v->ncols = v->nomitted = 0;
    for (int i = 0; i < v->nterms; ++i) {
        fv_term* t = v->terms[i];
        int rc = 0;
        if (t->kind == FV_TERM_CONT) {
            rc = add_column(v, t, 0, t->o_flag != 0);
        } else if (t->kind == FV_TERM_FACTOR) {
            const fv_fvar* f = (const fv_fvar*)t->rec;
            for (int k = 0; k < f->nlevels && !rc; ++k) {
                // base_index counts from 1, and 0 or less means no base level. The base level
                // still gets a column, marked omitted, so that column offsets within the term
                // equal level positions.
                const bool base = f->base_index > 0 && f->levels[k] == f->base_value;
                rc = add_column(v, t, k, base || (f->omit && f->omit[k]));
            }
        } else {
            const fv_iterm* it = (const fv_iterm*)t->rec;
            for (int k = 0; k < it->ncells && !rc; ++k) rc = add_column(v, t, k, it->cell_omit[k] != 0);
        }
        // After a failure the columns made so far stay counted in ncols, so the next expansion
        // frees them.
        if (rc) return rc;
    }
    v->state = FV_STATE_COLUMNS;
    return 0;
}

double fv_column_value(int col, const fv_varlist* v, int64_t obs)
{
    return column_value(col, v, obs, false);
}

double fv_column_value_ts(int col, const fv_varlist* v, int64_t obs)
{
    return column_value(col, v, obs, true);
}

// The mean comes from figures stored with the term, without reading data. For a factor column it
// is the share of the level, the mean of its 0/1 indicator; arrays that were not filled give
// missing.
double fv_column_mean(int col, const fv_varlist* v)
{
    if (!v || col < 0 || col >= v->ncols) return MISSING_DOT;
    const fv_ivar* c = v->cols[col];
    if (c->term->kind == FV_TERM_CONT) return ((const fv_svar*)c->term->rec)->mean;
    if (c->term->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)c->term->rec;
        return f->shares ? f->shares[c->level] : MISSING_DOT;
    }
    const fv_iterm* it = (const fv_iterm*)c->term->rec;
    return it->cell_means ? it->cell_means[c->level] : MISSING_DOT;
}

// Returns the 0-based position of the observation's level in f->levels, or -1 when the variable is
// absent, the value is missing or not an integer, or the level is not in the list.
int fv_level_index(const fv_fvar* f, int64_t obs)
{
    if (f->var <= 0) return -1;
    const double x = f->has_ops ? tsop_eval(obs, &f->ops, f->src_var) : ds_get_num(obs, ds_current, f->var);
    if (is_missing(x) || x != std::floor(x)) return -1;
    const int level = (int)x;
    // A nonnegative first_level means the levels are consecutive integers, so the position is a
    // subtraction: with first_level 3 and 4 levels, value 5 gives 2 and value 7 gives -1.
    if (f->first_level >= 0) {
        const int k = level - f->first_level;
        return k >= 0 && k < f->nlevels ? k : -1;
    }
    if (f->nlevels <= 16) {
        for (int k = 0; k < f->nlevels; ++k)
            if (f->levels[k] == level) return k;
        return -1;
    }
    // The binary search for longer lists needs f->levels in ascending order; the scan above does
    // not.
    int lo = 0, hi = f->nlevels - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (f->levels[mid] == level) return mid;
        if (f->levels[mid] < level) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

bool fv_varlist_has_factors(const fv_varlist* v)
{
    if (v->nfactor_terms > 0) return true;
    for (int i = 0; i < v->niterms; ++i)
        if (v->iterms[i]->nf > 0) return true;
    return false;
}

// Refuses factor variables and interactions among the first count terms. A count of 0 or less, or
// beyond the list, checks all terms. The singular wording depends on count being exactly 1, and
// role, if not empty, replaces the default name. The message is printed here, so 198 comes back
// already explained.
int fv_check_depvar(int count, fv_varlist* v, const char* role, int single)
{
    const int n = count <= 0 || count > v->nterms ? v->nterms : count;
    for (int i = 0; i < n; ++i) {
        const int kind = v->terms[i]->kind;
        if (kind == FV_TERM_CONT) continue;
        std::string who;
        std::string msg;
        if (count == 1) {
            who = role && role[0] ? role : single ? "depvar" : "the first variable in varlist";
            msg = kind == FV_TERM_FACTOR ? "may not be a factor variable" : "may not be an interaction";
        } else {
            who = "depvars";
            msg = kind == FV_TERM_FACTOR ? "may not be factor variables" : "may not be interactions";
        }
        out_msg_class = OUT_ERROR;
        out_print_text((who + " " + msg).c_str());
        out_newline();
        return 198;
    }
    return 0;
}

// Takes a parsed varlist to the column state: levels from the sample marked by marker, then
// columns. No varlist, or one already expanded, is a success with nothing done. A list without
// factor parts goes to fv_varlist_finish unless force is set.
int fv_varlist_expand(parse_ctx* ctx, int marker, int wvar, int force)
{
    fv_varlist* v = ctx->fv;
    if (!v) return 0;
    if (v->state == FV_STATE_COLUMNS) return 0;
    if (v->state < FV_STATE_PARSED) return rc_message(171);
    if (!fv_has_factor_parts(v) && !force) return fv_varlist_finish(ctx);
    int rc = 0;
    // Levels that are already known are kept, and the sample is not consulted again.
    if (v->state < FV_STATE_LEVELS) {
        rc = fv_levels_from_sample(marker, v, ctx, wvar);
        if (rc) return rc;
    }
    rc = fv_terms_expand(v);
    // 103 and 950 arrive bare from add_column, while 171 has already been through rc_message in
    // fv_terms_expand and must not go through it twice.
    if (rc) return rc == 103 || rc == 950 ? rc_message(rc) : rc;
    if (ctx->fv_opt2) v->keep_omitted = 1;
    return 0;
}

int fv_column_count(parse_ctx* ctx)
{
    return ctx->fv ? ctx->fv->ncols : ctx->nvars;
}

// Reads a column the same way for both kinds of list: through the varlist if there is one,
// otherwise from the plain variable list, with the same bounds and missing result.
double fv_value_at(parse_ctx* ctx, int col, int64_t obs)
{
    if (ctx->fv) return fv_column_value(col, ctx->fv, obs);
    if (col < 0 || col >= ctx->nvars || obs < 1 || obs > ds_nobs()) return MISSING_DOT;
    return ds_get_num(obs, ds_current, ctx->vars[col]);
}

// ---- column operations ----

int fv_column_of_obs(const fv_varlist* v, int col, int64_t obs)
{
    // The result is a position within the columns of col's term, not a column number of the
    // varlist, and any column of that term gives the same answer. A continuous term has no such
    // position and gives -1.
    if (!v || col < 0 || col >= v->ncols) return -1;
    const fv_term* t = v->cols[col]->term;
    if (t->kind == FV_TERM_FACTOR) return fv_level_index((const fv_fvar*)t->rec, obs);
    if (t->kind != FV_TERM_INTER) return -1;
    const fv_iterm* it = (const fv_iterm*)t->rec;
    int idx[FV_MAX_PARTS];
    for (int k = 0; k < it->nf; ++k) {
        idx[k] = fv_level_index(it->f[k], obs);
        if (idx[k] < 0) return -1;
    }
    if (!it->sparse) {
        int pos = 0;
        // Without sparse storage the cells are the full crossing with the last factor varying
        // fastest. For factors of 2 and 3 levels, positions 1 and 2 give 1 * 3 + 2 = 5, the last
        // of 6 cells.
        for (int k = 0; k < it->nf; ++k) pos = pos * it->f[k]->nlevels + idx[k];
        return pos < it->ncells ? pos : -1;
    }
    // Compares cell c with the observation, first factor first: negative if the cell sorts before
    // it, positive if after. The binary search below needs the sparse cells stored in this order.
    auto cmp = [&](int c) {
        for (int k = 0; k < it->nf; ++k) {
            const int ci = it->cell_index[c * FV_MAX_PARTS + k];
            if (ci != idx[k]) return ci < idx[k] ? -1 : 1;
        }
        return 0;
    };
    if (it->ncells <= 16) {
        for (int c = 0; c < it->ncells; ++c)
            if (cmp(c) == 0) return c;
        return -1;
    }
    int lo = 0, hi = it->ncells - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int r = cmp(mid);
        if (r == 0) return mid;
        if (r < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

// Marks a column omitted after expansion and, with print set, writes the note that says why.
// *marked tells the caller whether the column was treated as newly noted; it stays 0 on an error
// or when there was nothing to do.
int fv_note_omitted(int col, fv_varlist* v, int print, int* marked)
{
    *marked = 0;
    if (!v || v->state < FV_STATE_COLUMNS) return rc_message(171);
    if (col < 0 || col >= v->ncols) return rc_message(174);
    fv_ivar* c = v->cols[col];
    fv_term* t = c->term;
    double sumw = 1;  // a continuous column never identifies no observations
    uint8_t* flag = nullptr;
    if (t->kind == FV_TERM_FACTOR) {
        fv_fvar* f = (fv_fvar*)t->rec;
        if (f->sumw) sumw = f->sumw[c->level];
        flag = f->omit ? &f->omit[c->level] : nullptr;
    } else if (t->kind == FV_TERM_INTER) {
        fv_iterm* it = (fv_iterm*)t->rec;
        if (it->cell_sumw) sumw = it->cell_sumw[c->level];
        flag = it->cell_omit ? &it->cell_omit[c->level] : nullptr;
    }
    // A column already omitted needs no second note, except when its weight sum is 0 or
    // keep_omitted is set; those go on, and the test below keeps nomitted from counting them
    // twice.
    if (c->omitted && sumw != 0 && !v->keep_omitted) return 0;
    if (!c->omitted) {
        c->omitted = 1;
        ++v->nomitted;
    }
    // The mark is also stored in the term, since fv_terms_expand reads o_flag, omit and cell_omit;
    // without this a later expansion would bring the column back.
    if (t->kind == FV_TERM_CONT) t->o_flag = 1;
    else if (flag) *flag = 1;
    *marked = 1;
    if (print) {
        char name[1024];
        if (fv_column_text(col, v, name, (int)sizeof name, 0)) name[0] = '\0';
        const std::string text = std::string("{p 0 6 2}note: ") + name +
                                 (sumw == 0 ? " identifies no observations in the sample"
                                            : " omitted because of collinearity") +
                                 "{p_end}\n";
        // The note is printed as text whatever class was current, and the caller's class is put
        // back afterwards.
        const uint8_t saved = out_msg_class;
        out_msg_class = OUT_TEXT;
        out_print_qmrk(text.c_str());
        out_msg_class = saved;
    }
    return 0;
}

// Writes a column order to out as 1-based numbers ending in -1: main effects, then interactions by
// number of parts, then omitted columns. out needs room for the mapped columns, the constant if
// asked for, and the -1.
int fv_column_map(int with_constant, const fv_varlist* v, int constant_last, int start, int* out)
{
    if (!v || v->state < FV_STATE_COLUMNS) return rc_message(171);
    std::vector<int> groups[11];
    for (int i = start < 0 ? 0 : start; i < v->ncols; ++i) {
        const fv_ivar* c = v->cols[i];
        int g = 0;
        if (c->omitted) {
            g = 10;
        } else if (c->term->kind == FV_TERM_INTER) {
            const fv_iterm* it = (const fv_iterm*)c->term->rec;
            // All continuous parts together count as one, so two factors with three continuous
            // variables fall in group 3. The cap of 9 keeps group 10 for omitted columns.
            g = std::min(9, it->nf + (it->nc > 0 ? 1 : 0));
        }
        groups[g].push_back(i + 1);
    }
    if (with_constant) {
        // The constant is numbered after the last column. With 3 columns, the second omitted, the
        // order is 4 1 3 2 when the constant comes first and 1 3 2 4 when it comes last.
        if (constant_last) groups[10].push_back(v->ncols + 1);
        else groups[0].insert(groups[0].begin(), v->ncols + 1);
    }
    int n = 0;
    for (const auto& g : groups)
        for (int x : g) out[n++] = x;
    out[n] = -1;
    return 0;
}

void fv_zero_omitted_diagonal(int start, double* m, int stride, const fv_varlist* v)
{
    // Row and column 0 of m are left alone: column i sits at index i + 1, so with stride 4 column
    // 1 clears m[10].
    for (int i = start < 0 ? 0 : start; i < v->ncols; ++i)
        if (v->cols[i]->omitted) m[(size_t)(i + 1) * (size_t)stride + (size_t)(i + 1)] = 0;
}

bool fv_varlist_has_nesting(const fv_varlist* v)
{
    if (v->has_slash) return true;
    for (int i = 0; i < v->niterms; ++i)
        if (v->iterms[i]->has_bar) return true;
    return false;
}

// A negative var marks a name that has no variable; the first such part of the column's term is
// reported by name. A var of 0, the constant, passes.
int fv_column_check_vars(int col, const fv_varlist* v)
{
    if (!v || v->state < FV_STATE_COLUMNS) return rc_message(171);
    if (col < 0 || col >= v->ncols) return rc_message(174);
    const fv_term* t = v->cols[col]->term;
    if (t->kind == FV_TERM_CONT) {
        const fv_svar* s = (const fv_svar*)t->rec;
        if (s->var < 0) return rc_variable_not_found(s->name);
    } else if (t->kind == FV_TERM_FACTOR) {
        const fv_fvar* f = (const fv_fvar*)t->rec;
        if (f->var < 0) return rc_variable_not_found(f->name);
    } else {
        const fv_iterm* it = (const fv_iterm*)t->rec;
        for (int k = 0; k < it->nf; ++k)
            if (it->f[k]->var < 0) return rc_variable_not_found(it->f[k]->name);
        for (int k = 0; k < it->nc; ++k)
            if (it->c[k]->var < 0) return rc_variable_not_found(it->c[k]->name);
    }
    return 0;
}

// Returns the 1-based number of the cell where every factor is at its base, 0 if some factor has
// no base, and -1 if there are no factors or there is a continuous part. With 2 and 3 levels and
// bases 1 and 2, pos is 0 * 3 + 1 and the result is 2.
int fv_iterm_base_cell(const fv_iterm* it)
{
    if (it->nf == 0 || it->nc > 0) return -1;
    int pos = 0;
    for (int k = 0; k < it->nf; ++k) {
        const fv_fvar* f = it->f[k];
        if (f->base_index <= 0) return 0;
        pos = pos * f->nlevels + (f->base_index - 1);
    }
    return pos + 1;
}

// Gives operated records real variables by lending them to the plain-list code: they are copied
// into ctx's list, tsop_make_vars runs on it, and the resulting numbers are copied back. Whatever
// ctx's plain list held before is overwritten.
int fv_varlist_revar(parse_ctx* ctx)
{
    fv_varlist* v = ctx->fv;
    if (!v) return tsop_make_vars(ctx);
    if (v->state < FV_STATE_PARSED) return rc_message(172);
    if (!v->has_ts) return 0;
    // The operated records in order (simple, then factor) as a plain list.
    const int n = v->nsvars + v->nfvars;
    if (n >= ctx->list_cap) return rc_message(103);
    ctx->nvars = 0;
    ctx->ts_nrecs = 0;
    for (int i = 0; i < n; ++i) {
        const bool simple = i < v->nsvars;
        const tsop_rec* ops = simple ? &v->svars[i]->ops : &v->fvars[i - v->nsvars]->ops;
        const bool has = simple ? v->svars[i]->has_ops : v->fvars[i - v->nsvars]->has_ops;
        const int src = simple ? v->svars[i]->src_var : v->fvars[i - v->nsvars]->src_var;
        tsop_rec* rec = nullptr;
        if (has) {
            if (ctx->ts_nrecs >= PARSE_TS_RECS) return rc_message(103);
            // The operators are copied into ctx's own array and the slot points to that copy, so
            // the varlist's record is not the one handed over.
            ctx->ts_recs[ctx->ts_nrecs] = *ops;
            rec = &ctx->ts_recs[ctx->ts_nrecs++];
        }
        ctx->vars[i] = src;
        ctx->ts_slots[i] = parse_ts_slot{rec, src};
        ++ctx->nvars;
    }
    const int rc = tsop_make_vars(ctx);
    if (rc) return rc;
    // The same order as in the loading loop is essential here, because position alone ties a
    // variable to its record. Nothing is written back if tsop_make_vars failed.
    for (int i = 0; i < n; ++i) {
        if (i < v->nsvars) v->svars[i]->var = (int16_t)ctx->vars[i];
        else v->fvars[i - v->nsvars]->var = (int16_t)ctx->vars[i];
    }
    return 0;
}

int fv_varlist_prepend_var(parse_ctx* ctx, int var)
{
    if (!ctx->fv) {
        if (ctx->nvars + 1 >= ctx->list_cap) return 103;
        // Shifting runs from the end so that no entry is overwritten before it is moved; ts_slots
        // must move with vars because the two are parallel.
        for (int i = ctx->nvars; i > 0; --i) {
            ctx->vars[i] = ctx->vars[i - 1];
            ctx->ts_slots[i] = ctx->ts_slots[i - 1];
        }
        ctx->vars[0] = var;
        ctx->ts_slots[0] = parse_ts_slot{nullptr, var};
        ++ctx->nvars;
        // Every group end moves up by one, since the new variable lies in front of all groups.
        for (int g = 0; g <= ctx->ngroups && g <= PARSE_MAX_GROUPS; ++g) ++ctx->group_end[g];
        return 0;
    }
    fv_varlist* old = ctx->fv;
    if (old->state != FV_STATE_PARSED) return rc_message(172);
    // Terms cannot be pushed in front of an existing varlist, so a new one starts with var and
    // then takes over the old terms. ctx->fv changes after everything has succeeded, so a failure
    // leaves ctx pointing to the old list.
    fv_varlist* v = fv_varlist_new();
    if (!v) return rc_message(950);
    int rc = fv_add_continuous_term(v, ds_current->names[var - 1], var, nullptr, 0);
    if (!rc) rc = fv_varlist_take_terms(old, v, 0);
    if (rc) {
        fv_varlist_free(v, 0);
        return rc_message(rc);
    }
    v->state = FV_STATE_PARSED;
    fv_varlist_free(old, 0);
    ctx->fv = v;
    return 0;
}

// Gives an interaction the full crossing of its factors' levels, with means, sums and omit marks
// all zero. An interaction without factors gets one cell. Either all five arrays are installed or
// the term is left as it was.
int fv_iterm_full_cells(fv_iterm* it)
{
    double product = 1;
    for (int k = 0; k < it->nf; ++k) product *= it->f[k]->nlevels;
    const int n = it->nf == 0 ? 1 : (int)product;
    const int kind = FV_KIND_ITERM_ARR + fv_obj_level(it);
    auto make = [&](const char* name, size_t size) {
        void* p = nobj_create(name, kind, 0, (int)(size ? size : 1));
        if (p) std::memset(p, 0, size ? size : 1);
        return p;
    };
    int32_t* lev = (int32_t*)make("fv_levels", sizeof(int32_t) * FV_MAX_PARTS * (size_t)n);
    int32_t* idx = (int32_t*)make("fv_ilevels", sizeof(int32_t) * FV_MAX_PARTS * (size_t)n);
    double* means = (double*)make("fv_means", sizeof(double) * (size_t)n);
    double* sums = (double*)make("fv_means", sizeof(double) * (size_t)n);
    uint8_t* omit = (uint8_t*)make("fv_omit", (size_t)n);
    if (!lev || !idx || !means || !sums || !omit) {
        nobj_free(lev);
        nobj_free(idx);
        nobj_free(means);
        nobj_free(sums);
        nobj_free(omit);
        return 950;
    }
    for (int c = 0; c < n; ++c) {
        int rest = c;
        // Splits the cell number from the last factor backwards, the inverse of the position
        // computed in fv_column_of_obs. For 2 and 3 levels, cell 4 gives 4 % 3 = 1 for the second
        // factor and then 1 for the first.
        for (int k = it->nf - 1; k >= 0; --k) {
            const int nl = it->f[k]->nlevels;
            idx[c * FV_MAX_PARTS + k] = rest % nl;
            lev[c * FV_MAX_PARTS + k] = it->f[k]->levels[rest % nl];
            rest /= nl;
        }
    }
    fv_iterm_install_cells(it, lev, idx, means, sums, omit, n, 0);
    return 0;
}

// The header and its four arrays share one allocation, so the arrays must not be freed separately.
// The byte array comes last, which keeps the int32_t arrays aligned. Zeroing starts all counters
// at 0, and an empty list still gets one slot.
fv_layout* fv_layout_alloc(int ncols)
{
    const size_t n = (size_t)(ncols > 0 ? ncols : 1);
    const size_t size = sizeof(fv_layout) + 3 * n * sizeof(int32_t) + n;
    uint8_t* block = (uint8_t*)mem_alloc(size);
    if (!block) return nullptr;
    std::memset(block, 0, size);
    fv_layout* l = (fv_layout*)block;
    l->single = (int32_t*)(block + sizeof(fv_layout));
    l->block_first = l->single + n;
    l->block_count = l->block_first + n;
    l->block_cont = (uint8_t*)(l->block_count + n);
    return l;
}

fv_layout* fv_column_layout(const fv_varlist* v, int split)
{
    fv_layout* l = fv_layout_alloc(v->ncols);
    if (!l) return nullptr;
    int i = 0;
    while (i < v->ncols) {
        const fv_term* t = v->cols[i]->term;
        // Adjacent columns with the same term pointer form one run, handled as a unit.
        int width = 1;
        while (i + width < v->ncols && v->cols[i + width]->term == t) ++width;
        bool block = t->kind == FV_TERM_FACTOR;
        bool cont = false;
        if (t->kind == FV_TERM_INTER) {
            const fv_iterm* it = (const fv_iterm*)t->rec;
            block = it->nf > 0;
            cont = it->nc > 0;
        }
        if (block) {
            l->block_first[l->nblocks] = i;
            l->block_count[l->nblocks] = width;
            l->block_cont[l->nblocks] = cont ? 1 : 0;
            ++l->nblocks;
            l->block_cols += width;
            // A block is counted as before split by its first column alone, with its full width,
            // even if it extends past split. For a continuous term followed by a 3-level factor
            // and split 1, one single and no block lie before it.
            if (i < split) {
                ++l->nblocks_before;
                l->block_cols_before += width;
            }
        } else {
            for (int k = 0; k < width; ++k) {
                const bool constant =
                    t->kind == FV_TERM_CONT && ((const fv_svar*)t->rec)->var == 0;
                if (constant) continue;
                l->single[l->nsingle++] = i + k;
                if (i + k < split) ++l->nsingle_before;
            }
        }
        i += width;
    }
    return l;
}

// A varlist that is not yet in the column state is passed over, and the layout then comes from
// ctx's plain list, where each entry is a single column and a 0 entry, the constant, is left out.
fv_layout* fv_kept_columns(parse_ctx* ctx, int split)
{
    if (ctx->fv && ctx->fv->state == FV_STATE_COLUMNS) return fv_column_layout(ctx->fv, split);
    fv_layout* l = fv_layout_alloc(ctx->nvars);
    if (!l) return nullptr;
    for (int i = 0; i < ctx->nvars; ++i) {
        if (ctx->vars[i] == 0) continue;
        l->single[l->nsingle++] = i;
        if (i < split) ++l->nsingle_before;
    }
    return l;
}
