// Stripes from and to variable lists: the coefficient stripe of a plain or a
// factor-variable varlist, and stripe elements back to variables.
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/base/version.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


const char* or_empty(const char* t)
{
    return t ? t : "";
}

// The canonical operator text of a record (empty without operators), copied
// out of the operator module's shared buffer.
void op_text(const tsop_rec* rec, bool has, char out[STRIPE_OP_BYTES])
{
    out[0] = '\0';
    if (rec && has && !tsop_rec_empty(rec)) snprintf(out, STRIPE_OP_BYTES, "%s", tsop_text(rec, 0));
}

// The name of a 1-based variable of the current dataset ("" outside it).
const char* var_name(int v)
{
    // The range check also covers 0 and -1, which other functions here use for no variable and for
    // a missing one.
    const dataset* ds = ds_current;
    return ds && v >= 1 && v <= ds->k ? ds->names[v - 1] : "";
}

bool at_base(const fv_fvar* f, int value)
{
    // base_value counts only when base_index is above 0, so a term without a base matches no
    // level.
    return f->base_index > 0 && f->base_value == value;
}

// The separator the stripe stores after factor component j of an
// interaction: '|' or '@' when the next component is joined by one, else 0.
uint8_t sep_after(const fv_iterm* it, int j)
{
    if (j + 1 >= it->nf) return 0;
    // The list keeps each joiner with the component that follows it, and the stripe with the one
    // before it, hence j + 1. Any other joiner becomes 0, which the text writers replace by the
    // term's usual one.
    const uint8_t c = it->join[j + 1];
    return c == '|' || c == '@' ? c : 0;
}

// Mean and sum of weights of expanded column c; false when the list carries
// no statistics for it.
bool column_stats(const fv_varlist* list, const fv_ivar* c, double* mean, double* sumw)
{
    const int li = c->level;
    switch (c->term->kind) {
    case FV_TERM_CONT: {
        // Below this state the means are not taken from the list and the column counts as having
        // no statistics.
        if (list->state < FV_STATE_LEVELS) return false;
        *mean = ((const fv_svar*)c->term->rec)->mean;
        *sumw = list->sumw;
        return true;
    }
    case FV_TERM_FACTOR: {
        const fv_fvar* f = (const fv_fvar*)c->term->rec;
        // A level's share of the weight serves as the mean of its 0/1 column. All conditions are
        // tested before the outputs are written, so they keep their old values on false.
        if (!f->levels_computed || !f->shares || !f->sumw || li < 0 || li >= f->nlevels) return false;
        *mean = f->shares[li];
        *sumw = f->sumw[li];
        return true;
    }
    default: {
        const fv_iterm* it = (const fv_iterm*)c->term->rec;
        // For an interaction the column's level is a cell number and indexes the cell arrays
        // directly.
        if (!it->cells_computed || !it->cell_means || !it->cell_sumw || li < 0 || li >= it->ncells)
            return false;
        *mean = it->cell_means[li];
        *sumw = it->cell_sumw[li];
        return true;
    }
    }
}

// The interaction term and cell of element i, or null.
stripe_iterm* iterm_at(matrix_stripe* s, int i, int* cell)
{
    if (!s || i < 0 || i >= s->nel) return nullptr;
    const stripe_element* e = s->slots[i].el;
    if (!e->term || e->term->kind != STRIPE_INTERACTION) return nullptr;
    stripe_iterm* it = (stripe_iterm*)e->term->detail;
    // Without factors there are no cells to check against. The cell number is then handed out
    // unchecked, and the loops over zero factors never use it.
    if (it->nfactors > 0 && (e->level < 0 || e->level >= it->ncells)) return nullptr;
    *cell = e->level;
    return it;
}

// Writes values[m] into the level means (or, with sumw, the level sums of
// weights) of each factor m of interaction element i at the element's cell:
// the interaction, or null when i is no such element.
stripe_iterm* set_factor_levels(int i, matrix_stripe* s, const double* values, bool sumw)
{
    int cell = 0;
    stripe_iterm* it = iterm_at(s, i, &cell);
    if (!it) return nullptr;
    // values follows the factor order of the stored term, not that of the varlist. Cells with a
    // common level write the same place, so the last call decides.
    for (int m = 0; m < it->nfactors; m++) {
        stripe_fterm* f = it->factors[m];
        double* target = sumw ? f->sumw : f->means;
        const int li = it->cells[(int64_t)cell * it->nfactors + m];
        // A missing array or a level index out of range is passed over, so a partly filled term is
        // no error.
        if (target && li >= 0 && li < f->nlevels) target[li] = values[m];
    }
    return it;
}

bool same_text(const char* a, const char* b)
{
    // Null and the empty string count as the same text, so an absent operator matches an empty
    // one.
    return strcmp(or_empty(a), or_empty(b)) == 0;
}

// A variable by a unique leading part of its name, 0 when none or several.
int var_by_abbrev(const char* name)
{
    const dataset* ds = ds_current;
    if (!ds) return 0;
    const size_t len = strlen(name);
    int found = 0;
    // The whole table is scanned, because a second match makes the name ambiguous. With income and
    // index, "in" gives 0 and "inc" finds income. An empty name would match everything;
    // stripe_name_to_var turns it away first.
    for (int v = 1; v <= ds->k; v++) {
        if (strncmp(ds->names[v - 1], name, len) != 0) continue;
        if (found) return 0;
        found = v;
    }
    return found;
}

}  // namespace

// ---- stripes from varlists ----

int stripe_fill_from_varlist(matrix_stripe* s, int from, int to, parse_ctx* ctx, const char* eq,
                             int add_cons)
{
    const bool has_ts = ctx->ts_nrecs > 0 && ctx->ts_slots;
    for (int i = from; i < to; i++) {
        const tsop_rec* rec = has_ts ? ctx->ts_slots[i].rec : nullptr;
        // A variable with an operator is taken from its slot, which holds the underlying variable
        // next to the record; otherwise the plain list is used.
        const int v = rec ? ctx->ts_slots[i].var : ctx->vars[i];
        char op[STRIPE_OP_BYTES];
        op_text(rec, rec != nullptr, op);
        int rc = stripe_append_element(s, var_name(v), eq, 0, op);
        // Elements appended before the failure stay in the stripe.
        if (rc) return rc;
    }
    if (add_cons) return stripe_append_element(s, "_cons", eq, 0, nullptr);
    return 0;
}

int stripe_append_fv_interaction(matrix_stripe* s, const char* eq, int omitted,
                                 const fv_term* term, int level)
{
    const fv_iterm* it = (const fv_iterm*)term->rec;
    stripe_spec spec;
    stripe_spec_init(&spec);
    spec.kind = STRIPE_INTERACTION;
    spec.omitted = omitted ? 1 : 0;
    // Rows are FV_MAX_PARTS wide whatever the number of factors, so cell 2 starts at entry 2 *
    // FV_MAX_PARTS. One table holds level values, the other level indexes.
    const int32_t* values = it->cell_levels ? it->cell_levels + (int64_t)level * FV_MAX_PARTS : nullptr;
    const int32_t* index = it->cell_index ? it->cell_index + (int64_t)level * FV_MAX_PARTS : nullptr;
    // Kept beyond the loop, since the statistics further down are looked up by index and not by
    // level value.
    int level_index[STRIPE_PARTS];
    for (int j = 0; j < it->nf && j < STRIPE_PARTS; j++) {
        const fv_fvar* f = it->f[j];
        stripe_part& p = spec.factors[j];
        snprintf(p.name, sizeof p.name, "%s", f->name);
        op_text(&f->ops, f->has_ops, p.op);
        level_index[j] = index ? index[j] : -1;
        // The value comes from the cell table if there is one, else from the factor's levels by
        // index, else it is 0. It must be set before the base test below, which compares level
        // values.
        p.level = values ? values[j]
                         : (level_index[j] >= 0 && level_index[j] < f->nlevels ? f->levels[level_index[j]] : 0);
        spec.base[j] = at_base(f, p.level);
        spec.contrast[j] = f->contrast;
        spec.refs[j] = fv_contrast_reference_level(f, level_index[j]);
        spec.seps[j] = sep_after(it, j);
        spec.factor_omitted[j] = spec.omitted;
        // The counts grow with the filled parts, so they never exceed STRIPE_PARTS even when the
        // term has more.
        spec.nfactors = j + 1;
    }
    for (int j = 0; j < it->nc && j < STRIPE_PARTS; j++) {
        const fv_svar* c = it->c[j];
        snprintf(spec.vars[j].name, sizeof spec.vars[j].name, "%s", c->name);
        op_text(&c->ops, c->has_ops, spec.vars[j].op);
        spec.var_omitted[j] = spec.omitted;
        spec.nvars = j + 1;
    }
    // The element must exist before its equation and term can be set at nel - 1. Each step runs
    // only if the previous one succeeded, and an element already added is not removed here on
    // failure.
    int rc = stripe_add_element(s);
    const int i = s->nel - 1;
    if (!rc) rc = stripe_set_element_eq(eq, s, i, MISSING_DOT);
    if (!rc) rc = stripe_set_element_iterm(s, &spec, i);
    if (rc) return rc;

    // The stored term may list its factors in another order than the list
    // (found through an element written another way): pair them by name.
    int cell = 0;
    const stripe_iterm* st = iterm_at(s, i, &cell);
    if (!st) return 0;
    // The first STRIPE_PARTS entries of means are for factors and the rest for continuous
    // variables, the layout that stripe_set_iterm_level_means reads. Weights exist for factors
    // only.
    double means[STRIPE_PARTS * 2], sumw[STRIPE_PARTS];
    for (int m = 0; m < st->nfactors; m++) {
        // These defaults remain when no factor matches or the list has no figures: a missing mean
        // and a weight of 0.
        means[m] = MISSING_DOT;
        sumw[m] = 0;
        for (int j = 0; j < spec.nfactors; j++) {
            const fv_fvar* f = it->f[j];
            // Name and operator must both agree, since one variable can occur with different
            // operators. For a list a#b stored as b#a, m = 0 finds j = 1 and takes the figures of
            // b.
            if (!same_text(st->factors[m]->name, spec.factors[j].name) ||
                !same_text(st->factors[m]->op, spec.factors[j].op))
                continue;
            const int li = level_index[j];
            if (li >= 0 && li < f->nlevels) {
                if (f->shares) means[m] = f->shares[li];
                if (f->sumw) sumw[m] = f->sumw[li];
            }
            break;
        }
    }
    for (int m = 0; m < st->nvars; m++) {
        means[STRIPE_PARTS + m] = MISSING_DOT;
        for (int j = 0; j < spec.nvars; j++) {
            if (same_text(st->vars[m]->name, spec.vars[j].name) &&
                same_text(st->vars[m]->op, spec.vars[j].op)) {
                // A continuous part has a single mean, so no level index is needed.
                means[STRIPE_PARTS + m] = it->c[j]->mean;
                break;
            }
        }
    }
    stripe_set_iterm_level_means(i, s, means);
    return stripe_set_iterm_level_sumw(i, s, sumw);
}

int stripe_fill_from_fv(matrix_stripe* s, int from, int to, const char* eq, fv_varlist* list,
                        int keep_marks, int add_cons)
{
    // from and to are columns of the expanded list, with to exclusive; the check comes before the
    // stripe is changed.
    if (from < 0 || to > list->ncols) return rc_message(RC_LIMIT);
    // Slash marks: the slash flag of a term goes to the last element of that
    // term; the term of column `from` fixes the place in the term list.
    int spos = -1;
    if (list->has_slash && list->slash && from < to) {
        for (int k = 0; k < list->nterms && spos < 0; k++)
            if (list->terms[k] == list->cols[from]->term) spos = k;
    }
    auto apply_slash = [&]() {
        // A negative spos means that there are no slash marks or the first term was not found, and
        // then nothing is marked.
        if (spos < 0 || spos >= list->nterms || !list->slash[spos] || s->nel == 0) return;
        s->slots[s->nel - 1].slash = 1;
        s->has_slash = 1;
    };
    for (int c = from; c < to; c++) {
        const fv_ivar* col = list->cols[c];
        // A new term begins at column c. This must run before the column's element is appended,
        // while the last element still belongs to the finished term. spos moves one place per
        // term, so the columns have to follow the order of the term list.
        if (c > from && col->term != list->cols[c - 1]->term) {
            apply_slash();
            if (spos >= 0) spos++;
        }
        // Without keep_marks each column goes in as not omitted.
        const int omitted = keep_marks ? col->omitted : 0;
        int rc = 0;
        switch (col->term->kind) {
        case FV_TERM_CONT: {
            const fv_svar* v = (const fv_svar*)col->term->rec;
            char op[STRIPE_OP_BYTES];
            op_text(&v->ops, v->has_ops, op);
            rc = stripe_add_element(s);
            if (!rc) rc = stripe_set_element_eq(eq, s, s->nel - 1, MISSING_DOT);
            if (!rc) rc = stripe_set_element_pterm(s, v->name, s->nel - 1, omitted, op);
            break;
        }
        case FV_TERM_FACTOR: {
            const fv_fvar* f = (const fv_fvar*)col->term->rec;
            if (col->level < 0 || col->level >= f->nlevels) return rc_message(RC_LIMIT);
            // The stripe is given the level's value, for instance 5, while the reference lookup
            // below needs its index in the term.
            const int value = f->levels[col->level];
            char op[STRIPE_OP_BYTES];
            op_text(&f->ops, f->has_ops, op);
            rc = stripe_add_element(s);
            if (!rc) rc = stripe_set_element_eq(eq, s, s->nel - 1, MISSING_DOT);
            if (!rc)
                rc = stripe_set_element_fterm(s, op, fv_contrast_reference_level(f, col->level),
                                              at_base(f, value), s->nel - 1, f->contrast, omitted,
                                              value, f->name);
            break;
        }
        default:
            // This call also stores the level figures of the single factors; the column's own mean
            // and weight follow after the switch, as for the other kinds.
            rc = stripe_append_fv_interaction(s, eq, omitted, col->term, col->level);
            break;
        }
        if (rc) return rc;
        double mean = MISSING_DOT, sumw = 0;
        // A column without statistics gets a missing mean and a weight of 0, not the figures of
        // the column before it.
        if (!column_stats(list, col, &mean, &sumw)) {
            mean = MISSING_DOT;
            sumw = 0;
        }
        // Each case has appended exactly one element, so nel - 1 is the element of this column.
        stripe_element_set_mean(mean, s->nel - 1, s);
        stripe_element_set_sumw(sumw, s->nel - 1, s);
    }
    // The last term has no following column that would trigger its slash mark in the loop, so it
    // is handled here.
    if (from < to) apply_slash();
    if (add_cons) {
        int rc = stripe_append_element(s, "_cons", eq, 0, nullptr);
        if (rc) return rc;
        // The constant is 1 in every observation, and so is its mean.
        stripe_element_set_mean(1, s->nel - 1, s);
    }
    // The totals are replaced by those of the list even when the range is empty or the stripe
    // already had elements.
    s->nobs = list->nobs;
    s->sumw = list->sumw;
    return 0;
}

int stripe_set_iterm_level_means(int i, matrix_stripe* s, const double* values)
{
    stripe_iterm* it = set_factor_levels(i, s, values, false);
    // An element that is no interaction is passed over with success, so callers need not test the
    // kind first.
    if (!it) return 0;
    // Continuous means start at STRIPE_PARTS however many factors the term has.
    for (int j = 0; j < it->nvars; j++) it->vars[j]->mean = values[STRIPE_PARTS + j];
    return 0;
}

int stripe_set_iterm_level_sumw(int i, matrix_stripe* s, const double* values)
{
    set_factor_levels(i, s, values, true);
    return 0;
}

// ---- stripes to variables ----

int stripe_name_to_var(int* var, const char* name, const char* op, int allow_missing,
                       tsop_rec* ops, stripe_var_ops* combined, int* has_ops)
{
    *var = 0;
    // The records are cleared before any return, so a name without an operator leaves them empty.
    // *has_ops is not cleared, because stripe_to_varlist collects it over many names.
    if (ops) memset(ops, 0, sizeof *ops);
    if (combined) memset(combined, 0, sizeof *combined);
    // No name and the constant are no error: *var stays 0, which tells them apart from a missing
    // variable at -1.
    if (!name || !name[0] || strcmp(name, "_cons") == 0) return 0;
    int v = var_find_exact(name);
    // Abbreviations are tried only after an exact match fails, under a version below 800 and with
    // the setting switched on. An exact name therefore wins over longer names that begin with it.
    if (!v && kern_version < 800 && g_set.varabbrev) v = var_by_abbrev(name);
    if (!v) {
        if (!allow_missing) return rc_variable_not_found(name);
        *var = -1;
        return 0;
    }
    *var = v;
    if (!op || !op[0]) return 0;
    tsop_rec rec;
    memset(&rec, 0, sizeof rec);
    int rc = tsop_parse(&rec, op);
    if (rc) return rc;
    // combined is filled only for a record with operators in it and otherwise stays all zero, even
    // though *var is set.
    if (combined && !tsop_rec_empty(&rec)) {
        combined->var = v;
        combined->ops = rec;
    }
    if (ops) *ops = rec;
    if (has_ops) *has_ops = 1;
    return 0;
}

int stripe_to_varlist(int from, matrix_stripe* s, int to, int32_t* vars, int* count,
                      tsop_rec* ops, stripe_var_ops* combined, int max, int allow_missing,
                      int* has_ops)
{
    if (from < 0 || to > s->nel) return rc_message(RC_LIMIT);
    // The count is added to what the caller already had: 3 before and a range of 4 give 7. It is
    // tested against max before any output is written.
    if (to > from) {
        *count += to - from;
        if (*count > max) return rc_message(RC_TOO_MANY_VARS);
    }
    // Cleared once before the loop; a single element with an operator is enough to set it.
    if (has_ops) *has_ops = 0;
    for (int i = from; i < to; i++) {
        const stripe_term* t = s->slots[i].el->term;
        // Factor, interaction and empty-cell elements do not name a single variable, so they end
        // the conversion, as does an element without a term.
        if (!t || t->kind != STRIPE_PLAIN) return RC_SYNTAX;
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        int v = 0;
        int rc = stripe_name_to_var(&v, p->name, p->op, allow_missing, ops, combined, has_ops);
        if (rc) return rc;
        // Each output array is optional and moves on by itself, so entry i - from always belongs
        // to element i.
        if (vars) *vars++ = v;
        if (ops) ops++;
        if (combined) combined++;
    }
    return 0;
}

int stripe_varlist_set(matrix_stripe* s, int from, int to, int allow_missing, int* has_ops)
{
    parse_ctx* ctx = &g_parse;
    const int maxvar = g_set.maxvar > 0 ? g_set.maxvar : 5000;
    // The lists are replaced only when absent or too small, and then get room for maxvar + 1
    // entries.
    if (!ctx->vars || !ctx->ts_slots || ctx->list_cap < maxvar + 1) {
        int32_t* v = (int32_t*)mem_alloc(sizeof(int32_t) * (size_t)(maxvar + 1));
        parse_ts_slot* t = (parse_ts_slot*)mem_alloc(sizeof(parse_ts_slot) * (size_t)(maxvar + 1));
        // Both new blocks must exist before the old ones are freed, so running out of memory
        // leaves the parse lists as they were.
        if (!v || !t) {
            if (v) mem_free(v);
            if (t) mem_free(t);
            return rc_message(RC_NO_MEMORY);
        }
        if (ctx->vars) mem_free(ctx->vars);
        if (ctx->ts_slots) mem_free(ctx->ts_slots);
        ctx->vars = v;
        ctx->ts_slots = t;
        ctx->list_cap = maxvar + 1;
    }
    const int n = to > from ? to - from : 0;
    // Results are gathered here first, so a name that cannot be resolved returns before the
    // entries of the parse lists are touched.
    std::vector<tsop_rec> recs((size_t)n + 1);
    std::vector<int32_t> vars((size_t)n + 1);
    int count = 0, any = 0;
    // Passing maxvar as the limit also bounds n, so the writes below stay within list_cap.
    int rc = stripe_to_varlist(from, s, to, vars.data(), &count, recs.data(), nullptr, maxvar,
                               allow_missing, &any);
    if (rc) return rc;
    // The list takes the variables; equal operator records are shared.
    ctx->nvars = 0;
    ctx->ts_nrecs = 0;
    for (int i = 0; i < n; i++) {
        tsop_rec* rec = nullptr;
        if (!tsop_rec_empty(&recs[(size_t)i])) {
            // Records are compared byte by byte with those already stored. When two variables
            // carry the same operator, the second points to the first one's record and ts_nrecs
            // grows by one only.
            for (int k = 0; k < ctx->ts_nrecs && !rec; k++)
                if (memcmp(&ctx->ts_recs[k], &recs[(size_t)i], sizeof(tsop_rec)) == 0)
                    rec = &ctx->ts_recs[k];
            if (!rec) {
                // The limit is on different records, not on variables. On this return nvars counts
                // just the entries completed so far.
                if (ctx->ts_nrecs >= PARSE_TS_RECS) return rc_message(RC_TOO_MANY_VARS);
                rec = &ctx->ts_recs[ctx->ts_nrecs++];
                *rec = recs[(size_t)i];
            }
        }
        // The variable goes into both lists, and a null rec marks one without an operator.
        // stripe_fill_from_varlist relies on that to choose between them.
        ctx->vars[i] = vars[(size_t)i];
        ctx->ts_slots[i].rec = rec;
        ctx->ts_slots[i].var = vars[(size_t)i];
        ctx->nvars = i + 1;
    }
    if (has_ops) *has_ops = any;
    return 0;
}
