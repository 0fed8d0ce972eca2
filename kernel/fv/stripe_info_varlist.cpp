// A factor-variable list rebuilt from the elements of a stripe, and the
// sample statistics of a list's levels and cells over a command's sample.
//
// The rebuild runs in two passes: the first interns the variables and terms
// and collects each factor's levels from the elements, the second makes one
// column per element (its level index found in the finished level list, or a
// new interaction cell) and takes the stripe's means and sums of weights.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "kernel/base/frontend/bridge.h"
#include "kernel/base/breakctl.h"
#include "kernel/base/poll.h"
#include "kernel/data/dataset.h"
#include "kernel/expr/expr.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/weight_rule.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/settings/settings.h"

namespace {


// Zeroed named object of a factor-variable kind at level 0.
template <class T>
T* obj_new(const char* name, int base, int n)
{
    // At least one element is allocated, so a factor with no levels still gets non-null tables and
    // null can only mean failure.
    const size_t size = sizeof(T) * (size_t)(n > 0 ? n : 1);
    T* p = (T*)nobj_create(name, base, 0, (int)size);
    if (p) std::memset((void*)p, 0, size);
    return p;
}

int fail_text(const char* text, int rc)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_newline();
    return rc;
}

// Elements [from, to) of equations [first_eq, end_eq).
void element_range(const matrix_stripe* s, int end_eq, int first_eq, int* from, int* to)
{
    // A stripe without equations counts as one here, so the clamps below also work for it.
    const int neq = s->neq > 0 ? s->neq : 1;
    if (end_eq < 0 || end_eq > neq) end_eq = neq;
    if (first_eq < 0 || first_eq >= end_eq) first_eq = 0;
    if (s->neq == 0) {
        *from = 0;
        *to = s->nel;
        return;
    }
    // Equations own consecutive runs of elements, so the bounds are running sums of their counts.
    // With counts 3, 2 and 4, first_eq 1 and end_eq 2 give from 3 and to 5.
    int start = 0;
    *from = *to = 0;
    for (int e = 0; e < end_eq && e < s->neq; e++) {
        // The slots array serves two indexes: slots[e].eq is equation e, while slots[i].el
        // elsewhere is element i. An equation slot without a record adds no elements.
        const int n = s->slots[e].eq ? s->slots[e].eq->count : 0;
        if (e == first_eq) *from = start;
        start += n;
    }
    *to = std::min(start, s->nel);
    // Keeps the range valid after the end is cut to nel; the callers' loops then run zero times.
    if (*from > *to) *from = *to;
}

// The rebuild under way, with what the first pass collects per record.
struct rebuild {
    matrix_stripe* s;           // the stripe
    fv_varlist* list;           // the list being built
    int lenient;                // unknown variables become -1
    bool has_ops;               // some element had time-series operators
    // levels and bases run parallel to list->fvars, and cells to list->iterms. Adding a record to
    // the list without adding an entry here would break the lookups by position.
    std::vector<std::set<int>> levels;  // per fv_fvar (list order): levels named
    std::vector<int> bases;     // per fv_fvar: the stripe's base level value, -1 none
    std::vector<int> cells;     // per fv_iterm (list order): elements using it
};

// The variable of a name with its operator text (stripe_name_to_var rules).
int resolve(rebuild& rb, const char* name, const char* op, int* var, tsop_rec* ops)
{
    int has = 0;
    // Cleared first because the record is compared with those of known factors and copied into new
    // ones; leftover bytes could make equal variables look different.
    std::memset(ops, 0, sizeof *ops);
    const int rc = stripe_name_to_var(var, name, op, rb.lenient, ops, nullptr, &has);
    if (rc) return rc;
    if (has && !tsop_rec_empty(ops)) rb.has_ops = true;
    return 0;
}

int fvar_index(const fv_varlist* v, const fv_fvar* f)
{
    // Compares addresses, not names: the same name with different operators has separate records.
    // The position found also indexes rb.levels.
    for (int i = 0; i < v->nfvars; i++)
        if (v->fvars[i] == f) return i;
    return -1;
}

// The factor record of a stripe factor term (found by name and operators, or
// made), with one more named level.
int fvar_intern(rebuild& rb, const stripe_fterm* sf, int level, fv_fvar** out)
{
    int var = 0;
    tsop_rec ops;
    int rc = resolve(rb, sf->name, sf->op, &var, &ops);
    if (rc) return rc;
    fv_varlist* v = rb.list;
    fv_fvar* f = nullptr;
    // Name and operators must both match, so a variable and its lagged form become two factors
    // with separate level sets.
    for (int i = 0; i < v->nfvars && !f; i++)
        if (std::strcmp(v->fvars[i]->name, sf->name) == 0 && fv_ops_equal(&v->fvars[i]->ops, &ops))
            f = v->fvars[i];
    if (!f) {
        if (v->nfvars >= v->capacity) return RC_TOO_MANY_VARS;
        f = obj_new<fv_fvar>(sf->name, FV_KIND_FVAR, 1);
        if (!f) return RC_NO_MEMORY;
        std::snprintf(f->name, sizeof f->name, "%s", sf->name);
        f->var = f->src_var = (int16_t)var;
        f->ops = ops;
        f->has_ops = !fv_ops_equal(&ops, nullptr);
        if (f->has_ops) v->has_ts = 1;
        f->refs = 1;
        // Contrast and base are taken from the first stripe term that names this factor; later
        // terms for the same factor add levels but do not change them.
        f->contrast = sf->contrast;
        f->first_level = -1;
        f->base_value = -1;
        v->fvars[v->nfvars++] = f;
        // Must be pushed in the same step as the record joins fvars, since position i in both
        // vectors means fvars[i].
        rb.levels.emplace_back();
        rb.bases.push_back(sf->base);
    }
    // The set drops duplicates and keeps the values ascending, the order that level_pos needs. In
    // the second pass the level is already there, so the insert changes nothing.
    rb.levels[(size_t)fvar_index(v, f)].insert(level);
    *out = f;
    return 0;
}

int svar_intern(rebuild& rb, const stripe_pterm* p, fv_svar** out)
{
    int var = 0;
    tsop_rec ops;
    int rc = resolve(rb, p->name, p->op, &var, &ops);
    if (rc) return rc;
    // Both passes call this for the same components. The second pass finds its interaction by
    // comparing record addresses, so it depends on getting the same record back for the same
    // variable.
    return fv_var_intern(rb.list, p->name, var, &ops, out);
}

int term_find(const fv_varlist* v, int kind, const void* rec)
{
    // Terms are matched by the address of their record, which works because equal variables,
    // factors and interactions were interned to one record beforehand.
    for (int i = 0; i < v->nterms; i++)
        if (v->terms[i]->kind == kind && v->terms[i]->rec == rec) return i;
    return -1;
}

int term_once(fv_varlist* v, int kind, void* rec, int o_flag)
{
    // A term met again, for instance in a second equation, is accepted without a new entry, and
    // the o_flag of the repeat is ignored.
    if (term_find(v, kind, rec) >= 0) return 0;
    return fv_add_term(v, kind, rec, o_flag);
}

int invalid_element()
{
    return rc_invalid("varname");
}

// First pass over element i: its variables, levels and term.
int intern_element(rebuild& rb, int i, int omitted)
{
    const stripe_element* e = rb.s->slots[i].el;
    const stripe_term* t = e->term;
    // Checked before the kind is used, because every case below casts detail to its own type. The
    // second pass repeats those casts without testing again.
    if (!t || !t->detail) return invalid_element();
    fv_varlist* v = rb.list;
    switch (t->kind) {
    case STRIPE_PLAIN: {
        fv_svar* sv = nullptr;
        int rc = svar_intern(rb, (const stripe_pterm*)t->detail, &sv);
        if (rc) return rc;
        return term_once(v, FV_TERM_CONT, sv, omitted);
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* sf = (const stripe_fterm*)t->detail;
        // e->level is a position in sf->levels, not the level's value. The second pass indexes
        // with it unchecked, relying on this test.
        if (e->level < 0 || e->level >= sf->nlevels) return rc_message(RC_FV_NOT_COMPLETE);
        fv_fvar* f = nullptr;
        int rc = fvar_intern(rb, sf, sf->levels[e->level], &f);
        if (rc) return rc;
        // No omitted mark is passed for a factor term, as omission belongs to single levels;
        // element_column records it on the level and the column.
        return term_once(v, FV_TERM_FACTOR, f, 0);
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* st = (const stripe_iterm*)t->detail;
        if (st->product) return invalid_element();
        // Has to come before the component loops, which fill arrays of FV_MAX_PARTS entries.
        if (st->nfactors > FV_MAX_PARTS || st->nvars > FV_MAX_PARTS)
            return fail_text("too many terms in interaction", RC_TOO_MANY_VARS);
        // An interaction of continuous variables alone has no cells to look up, so its level is
        // not tested.
        if (st->nfactors > 0 && (e->level < 0 || e->level >= st->ncells))
            return rc_message(RC_FV_NOT_COMPLETE);
        fv_fvar* fs[FV_MAX_PARTS];
        fv_svar* cs[FV_MAX_PARTS];
        uint8_t joins[FV_MAX_PARTS] = {};
        for (int m = 0; m < st->nfactors; m++) {
            const stripe_fterm* sf = st->factors[m];
            // The cell table is stored row by row, one level position per factor: with 2 factors,
            // factor 1 of cell 3 is at 3 * 2 + 1 = 7. The cast keeps the product in 64 bits for
            // large tables.
            const int li = st->cells[(int64_t)e->level * st->nfactors + m];
            if (li < 0 || li >= sf->nlevels) return rc_message(RC_FV_NOT_COMPLETE);
            int rc = fvar_intern(rb, sf, sf->levels[li], &fs[m]);
            if (rc) return rc;
            // A join belongs to the factor on its right, so joins[0] stays 0 and m factors use m -
            // 1 separators. A zero separator is read as '#'.
            if (m > 0) joins[m] = st->seps[m - 1] ? st->seps[m - 1] : '#';
        }
        for (int j = 0; j < st->nvars; j++) {
            if (st->empty[j]) return invalid_element();
            int rc = svar_intern(rb, st->vars[j], &cs[j]);
            if (rc) return rc;
        }
        fv_iterm* it = nullptr;
        // Components are compared position by position together with their joins, so a#b and b#a,
        // or a#b and a|b, are separate interactions.
        for (int k = 0; k < v->niterms && !it; k++) {
            fv_iterm* o = v->iterms[k];
            bool same = o->nf == st->nfactors && o->nc == st->nvars;
            for (int m = 0; m < o->nf && same; m++) same = o->f[m] == fs[m] && o->join[m] == joins[m];
            for (int j = 0; j < o->nc && same; j++) same = o->c[j] == cs[j];
            if (same) it = o;
        }
        if (!it) {
            if (v->niterms >= v->capacity) return RC_TOO_MANY_VARS;
            it = obj_new<fv_iterm>("fv_iterm", FV_KIND_ITERM, 1);
            if (!it) return RC_NO_MEMORY;
            it->nf = st->nfactors;
            it->nc = st->nvars;
            for (int m = 0; m < it->nf; m++) {
                it->f[m] = fs[m];
                it->join[m] = joins[m];
                if (joins[m] == '|' || joins[m] == '@') it->has_bar = 1;
            }
            for (int j = 0; j < it->nc; j++) it->c[j] = cs[j];
            it->refs = 1;
            v->iterms[v->niterms++] = it;
            rb.cells.push_back(0);
        }
        // Counts elements, not distinct cells: this sum becomes the capacity of the cell arrays,
        // and the second pass adds one cell for each element.
        for (int k = 0; k < v->niterms; k++)
            if (v->iterms[k] == it) rb.cells[(size_t)k]++;
        return term_once(v, FV_TERM_INTER, it, 0);
    }
    default:
        return invalid_element();
    }
}

// Level tables of every factor from the collected levels; base: the
// stripe's base when it is among them, none when the stripe has none, else
// the first of two or more levels.
int install_levels(rebuild& rb)
{
    fv_varlist* v = rb.list;
    for (int i = 0; i < v->nfvars; i++) {
        fv_fvar* f = v->fvars[i];
        const std::set<int>& lv = rb.levels[(size_t)i];
        const int n = (int)lv.size();
        // The four tables share one index: entry k of each belongs to the k-th smallest level.
        f->levels = obj_new<int32_t>(f->name, FV_KIND_FVAR_ARR, n);
        f->shares = obj_new<double>(f->name, FV_KIND_FVAR_ARR, n);
        f->sumw = obj_new<double>(f->name, FV_KIND_FVAR_ARR, n);
        f->omit = obj_new<uint8_t>(f->name, FV_KIND_FVAR_ARR, n);
        if (!f->levels || !f->shares || !f->sumw || !f->omit) return RC_NO_MEMORY;
        int k = 0;
        for (int value : lv) {
            f->levels[k] = value;
            // Missing rather than 0, so that a level without a figure is not taken for one with a
            // zero share.
            f->shares[k] = MISSING_DOT;
            k++;
        }
        f->nlevels = f->alen = n;
        f->levels_fixed = 1;
        f->levels_computed = 1;
        // Set only for levels without gaps: 3, 4, 5 give 5 - 3 = 2 = n - 1 and first_level 3,
        // while 1, 3 give 2 against 1 and leave -1.
        f->first_level = n > 0 && f->levels[n - 1] - f->levels[0] == n - 1 ? f->levels[0] : -1;
        const int base = rb.bases[(size_t)i];
        int index = -1;
        if (base < 0) {
            f->base_rule = FV_BASE_NONE;
        } else if (lv.count(base)) {
            f->base_rule = FV_BASE_VALUE;
            // Base positions are 1-based, with -1 for no base. Levels 1, 3, 5 and base 3 give
            // distance 1, index 2 and base_value levels[1] = 3.
            index = (int)std::distance(lv.begin(), lv.find(base)) + 1;
        } else {
            f->base_rule = FV_BASE_DEFAULT;
            // A single level is not made the base by default, since that would mark the factor's
            // only level as omitted.
            if (n > 1) index = 1;
        }
        f->base_index = index;
        f->base_value = index > 0 ? f->levels[index - 1] : -1;
        // The base level counts as omitted from the start; the second pass can add further marks
        // but does not clear this one.
        if (index > 0) f->omit[index - 1] = 1;
    }
    for (int i = 0; i < v->niterms; i++) {
        fv_iterm* it = v->iterms[i];
        // Room for as many cells as the first pass counted elements, and at least one so that the
        // arrays exist.
        const int n = std::max(rb.cells[(size_t)i], 1);
        fv_cell_arrays ca;
        if (!fv_cell_arrays_new(FV_KIND_ITERM_ARR, n, &ca)) return RC_NO_MEMORY;
        fv_iterm_install_cells(it, ca.levels, ca.index, ca.means, ca.sumw, ca.omit, n, 0);
        it->ncells = 0;  // cells are appended element by element
    }
    return 0;
}

int level_pos(const fv_fvar* f, int value)
{
    const int32_t* begin = f->levels;
    const int32_t* end = begin + f->nlevels;
    // A binary search, so the levels must be ascending. In levels 1, 3, 5 the value 3 gives 1, and
    // 4 stops at 5, differs from it and gives -1.
    const int32_t* p = std::lower_bound(begin, end, value);
    return p != end && *p == value ? (int)(p - f->levels) : -1;
}

int new_column(fv_varlist* v, fv_term* term, int level, int omitted)
{
    if (v->ncols >= v->col_capacity) return RC_TOO_MANY_VARS;
    fv_ivar* c = obj_new<fv_ivar>("fv_ivar", FV_KIND_IVAR, 1);
    if (!c) return RC_NO_MEMORY;
    c->term = term;
    // What level means depends on the term: a level position for a factor, a cell number for an
    // interaction, 0 for a continuous variable.
    c->level = level;
    c->omitted = (uint8_t)(omitted ? 1 : 0);
    v->cols[v->ncols++] = c;
    // nomitted must stay equal to the number of columns with the mark, so both change here
    // together.
    if (omitted) ++v->nomitted;
    return 0;
}

fv_term* term_of(const fv_varlist* v, int kind, const void* rec)
{
    const int k = term_find(v, kind, rec);
    return k >= 0 ? v->terms[k] : nullptr;
}

// Second pass over element i: its column with the stripe's statistics.
int element_column(rebuild& rb, int i, int omitted)
{
    matrix_stripe* s = rb.s;
    fv_varlist* v = rb.list;
    const stripe_element* e = s->slots[i].el;
    const stripe_term* t = e->term;
    const double mean = stripe_element_mean(i, s);
    const double sumw = stripe_element_sumw(i, s);
    switch (t->kind) {
    case STRIPE_PLAIN: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        fv_svar* sv = nullptr;
        int rc = svar_intern(rb, p, &sv);
        if (rc) return rc;
        sv->mean = mean;
        return new_column(v, term_of(v, FV_TERM_CONT, sv), 0, omitted);
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* sf = (const stripe_fterm*)t->detail;
        fv_fvar* f = nullptr;
        int rc = fvar_intern(rb, sf, sf->levels[e->level], &f);
        if (rc) return rc;
        // The position is looked up again because the rebuilt table can hold more levels, in
        // another order, than the stripe term's own table.
        const int li = level_pos(f, sf->levels[e->level]);
        if (li < 0) return rc_message(RC_FV_NOT_COMPLETE);
        // When two equations name the same level, the later element's figures replace the earlier
        // ones; the columns stay separate but share this entry.
        f->shares[li] = mean;
        // Any missing code is reduced to the plain missing value.
        f->sumw[li] = is_missing(sumw) ? MISSING_DOT : sumw;
        if (omitted) f->omit[li] = 1;
        return new_column(v, term_of(v, FV_TERM_FACTOR, f), li, omitted);
    }
    default: {
        const stripe_iterm* st = (const stripe_iterm*)t->detail;
        fv_iterm* it = nullptr;
        // The interaction is the one the first pass made for these components.
        fv_fvar* fs[FV_MAX_PARTS];
        fv_svar* cs[FV_MAX_PARTS];
        int values[FV_MAX_PARTS] = {};
        for (int m = 0; m < st->nfactors; m++) {
            const stripe_fterm* sf = st->factors[m];
            // Level values, not positions, are kept, because positions in the stripe's factor and
            // in the rebuilt factor can differ.
            values[m] = sf->levels[st->cells[(int64_t)e->level * st->nfactors + m]];
            int rc = fvar_intern(rb, sf, values[m], &fs[m]);
            if (rc) return rc;
        }
        for (int j = 0; j < st->nvars; j++) {
            int rc = svar_intern(rb, st->vars[j], &cs[j]);
            if (rc) return rc;
        }
        for (int k = 0; k < v->niterms && !it; k++) {
            fv_iterm* o = v->iterms[k];
            bool same = o->nf == st->nfactors && o->nc == st->nvars;
            for (int m = 0; m < o->nf && same; m++) same = o->f[m] == fs[m];
            for (int j = 0; j < o->nc && same; j++) same = o->c[j] == cs[j];
            if (same) it = o;
        }
        // Guards the arrays sized by install_levels: a cell may be added only while the number
        // counted in the first pass is not used up.
        if (!it || it->ncells >= it->cell_cap) return rc_message(RC_FV_NOT_COMPLETE);
        // A cell is added even if the same combination is already listed, so the columns of an
        // interaction and its cells stay one to one.
        const int c = it->ncells++;
        for (int m = 0; m < FV_MAX_PARTS; m++) {
            // Unused parts get level 0, which could also be a real level; the -1 in cell_index is
            // what tells them apart.
            it->cell_levels[c * FV_MAX_PARTS + m] = m < it->nf ? values[m] : 0;
            it->cell_index[c * FV_MAX_PARTS + m] = m < it->nf ? level_pos(it->f[m], values[m]) : -1;
        }
        it->cell_means[c] = mean;
        it->cell_sumw[c] = sumw;
        it->cell_omit[c] = (uint8_t)(omitted ? 1 : 0);
        return new_column(v, term_of(v, FV_TERM_INTER, it), c, omitted);
    }
    }
}

// Sparse marks and the stripe's sample figures once every column is made.
void finish(rebuild& rb)
{
    fv_varlist* v = rb.list;
    for (int i = 0; i < v->niterms; i++) {
        fv_iterm* it = v->iterms[i];
        if (it->nf == 0 && it->ncells == 0) it->ncells = 1;  // a term with no column of its own
        // Held as a double because the product of many level counts could overflow an int.
        double product = 1;
        for (int m = 0; m < it->nf; m++) product *= it->f[m]->nlevels;
        // Sparse means that the cells listed differ in number from the full crossing: 2 and 3
        // levels make 6, so 5 cells set the mark. Interactions without factors never get it.
        it->sparse = it->nf > 0 && product != it->ncells ? 1 : 0;
    }
    v->nobs = rb.s->nobs;
    v->sumw = rb.s->sumw;
    v->state = FV_STATE_LEVELS;
}

// ---- sample statistics ----

// The sample of a context: range, if-condition and weights.
struct sample {
    parse_ctx* ctx;   // the context
    int64_t first;    // first observation (1-based)
    int64_t last;     // last observation
    bool weighted;    // a weight expression applies
};

double value_of(int var, int src, const tsop_rec* ops, bool has_ops, int64_t obs)
{
    // Variable 0 acts as a column of ones, and a negative one, which lenient rebuilds give to
    // unknown names, as a column of zeros.
    if (var == 0) return 1;
    if (var < 0) return 0;
    // Operators are applied to the source variable src, while the plain read uses var.
    if (has_ops) return tsop_eval(obs, ops, src);
    return ds_get_num(obs, ds_current, var);
}

// Per interaction: the cell of a combination of level values.
using cellkey = std::array<int, FV_MAX_PARTS>;

// Share and sum-of-weights tables of a factor record that lacks them.
int ensure_stats(fv_fvar* f)
{
    // The kind is shifted by the record's own level, so that the new tables belong to the same
    // level as the factor they hang on.
    const int kind = FV_KIND_FVAR_ARR + fv_obj_level(f);
    const int n = f->nlevels > 0 ? f->nlevels : 1;
    if (!f->shares) f->shares = obj_new<double>(f->name, kind, n);
    if (!f->sumw) f->sumw = obj_new<double>(f->name, kind, n);
    return f->shares && f->sumw ? 0 : RC_NO_MEMORY;
}

}  // namespace

int fv_varlist_from_stripe(int end_eq, matrix_stripe* s, int first_eq, int lenient,
                           int use_omitted, fv_varlist** out, int* has_ops)
{
    *out = nullptr;
    if (has_ops) *has_ops = 0;
    int from = 0, to = 0;
    element_range(s, end_eq, first_eq, &from, &to);
    fv_varlist* v = fv_varlist_new();
    if (!v) return RC_NO_MEMORY;
    rebuild rb{s, v, lenient, false, {}, {}, {}};
    int rc = 0;
    // All elements must be seen before a column is made, since a level's position depends on the
    // full set: if 5.a comes before 1.a, level 5 ends up at position 1, not 0.
    for (int i = from; i < to && !rc; i++)
        rc = intern_element(rb, i, use_omitted ? s->slots[i].el->omitted : 0);
    if (!rc) rc = install_levels(rb);
    for (int i = from; i < to && !rc; i++)
        rc = element_column(rb, i, use_omitted ? s->slots[i].el->omitted : 0);
    if (rc) {
        // Frees the list with the records made so far; *out is still null from the start, so the
        // caller has nothing to release.
        fv_varlist_free(v, 1);
        return rc;
    }
    finish(rb);
    if (rb.has_ops) {
        v->has_ts = 1;
        if (has_ops) *has_ops = 1;
    }
    *out = v;
    return 0;
}

int fv_varlist_stats(parse_ctx* ctx)
{
    fv_varlist* v = ctx->fv;
    if (!v) return 0;
    if (v->state < FV_STATE_PARSED) return rc_message(RC_FV_NOT_PARSED);
    sample sm{ctx, 1, ds_nobs(), false};
    // A first observation below 1 means that no range was given, and the whole dataset is used.
    // The end of a given range is cut to the data.
    if (ctx->first_obs >= 1) {
        sm.first = ctx->first_obs;
        sm.last = std::min<int64_t>(ctx->last_obs, ds_nobs());
    }
    // All three are needed: a weight type, a compiled expression and the sign that one was given.
    // Otherwise each observation weighs 1.
    sm.weighted = ctx->weight_type != WGT_NONE && ctx->weight_prog && ctx->exp_given;

    // Accumulators: continuous sums, level weights, cell weights and weighted
    // products, each compensated through long double.
    std::vector<long double> xsum((size_t)v->nsvars, 0), xw((size_t)v->nsvars, 0);
    std::vector<std::vector<long double>> lw((size_t)v->nfvars);
    for (int i = 0; i < v->nfvars; i++) lw[(size_t)i].assign((size_t)std::max(v->fvars[i]->nlevels, 0), 0);
    // A cell listed twice (one term in two equations) shares the figures of
    // its first listing: same[c] is that first cell.
    std::vector<std::map<cellkey, int>> cellmap((size_t)v->niterms);
    std::vector<std::vector<int>> same((size_t)v->niterms);
    std::vector<std::vector<long double>> cw((size_t)v->niterms), cp((size_t)v->niterms);
    for (int i = 0; i < v->niterms; i++) {
        const fv_iterm* it = v->iterms[i];
        cw[(size_t)i].assign((size_t)it->ncells, 0);
        cp[(size_t)i].assign((size_t)it->ncells, 0);
        same[(size_t)i].assign((size_t)it->ncells, 0);
        for (int c = 0; c < it->ncells; c++) {
            cellkey key;
            key.fill(-1);
            for (int m = 0; m < it->nf; m++) key[(size_t)m] = it->cell_levels[c * FV_MAX_PARTS + m];
            // emplace keeps an existing entry, so a repeated combination gets the first cell's
            // number: cells (1,2), (1,3), (1,2) give 0, 1, 0.
            same[(size_t)i][(size_t)c] = cellmap[(size_t)i].emplace(key, c).first->second;
        }
    }
    long double total = 0;
    int n = 0;
    for (int64_t obs = sm.first; obs <= sm.last; ++obs) {
        // A pending Break returns from here before any result is stored; the list is written only
        // after the loop, so its old figures stay intact. The weight errors below behave the same
        // way.
        if (const int b = poll_step()) return b;
        if (!parse_obs_if_ok_ctx(ctx, obs)) continue;
        double wt = 1;
        if (sm.weighted) {
            wt = expr_eval(ctx, ctx->weight_prog, obs);
            const int rule = wgt_rule(wt, ctx->weight_type);
            // A positive rule is a return code and ends the scan; any other value than
            // WGT_RULE_USE just drops the observation, before it is counted in n or total.
            if (rule > 0) return rc_message(rule);
            if (rule != WGT_RULE_USE) continue;
        }
        ++n;
        total += wt;
        for (int i = 0; i < v->nsvars; i++) {
            const fv_svar* sv = v->svars[i];
            const double x = value_of(sv->var, sv->src_var, &sv->ops, sv->has_ops, obs);
            // Each variable leaves out its own missing values and keeps its own weight in xw. With
            // unit weights, values 2, missing and 4 give 6 / 2 = 3.
            if (is_missing(x)) continue;
            xsum[(size_t)i] += (long double)wt * x;
            xw[(size_t)i] += wt;
        }
        for (int i = 0; i < v->nfvars; i++) {
            const fv_fvar* f = v->fvars[i];
            if (f->var <= 0) continue;
            const double x = value_of(f->var, f->src_var, &f->ops, f->has_ops, obs);
            // Missing or fractional values fit no level. Such an observation has already been
            // added to total, so the shares of a factor can sum to less than 1.
            if (is_missing(x) || x != std::floor(x)) continue;
            const int li = level_pos(f, (int)x);
            if (li >= 0) lw[(size_t)i][(size_t)li] += wt;
        }
        for (int i = 0; i < v->niterms; i++) {
            const fv_iterm* it = v->iterms[i];
            cellkey key;
            key.fill(-1);
            bool ok = true;
            for (int m = 0; m < it->nf && ok; m++) {
                const fv_fvar* f = it->f[m];
                const double x = f->var > 0 ? value_of(f->var, f->src_var, &f->ops, f->has_ops, obs) : 0;
                ok = !is_missing(x) && x == std::floor(x);
                // The key is made of level values, like the keys taken from cell_levels, with -1
                // in the unused parts on both sides; otherwise the lookup would fail.
                if (ok) key[(size_t)m] = (int)x;
            }
            if (!ok) continue;
            auto found = cellmap[(size_t)i].find(key);
            // A combination without a listed cell adds to no cell, though its weight is already in
            // total.
            if (found == cellmap[(size_t)i].end()) continue;
            const int c = found->second;
            // Starting from 1 makes the product 1 for an interaction of factors alone, so its cell
            // mean comes out as the cell's share of the weight.
            double prod = 1;
            for (int j = 0; j < it->nc && !is_missing(prod); j++) {
                const fv_svar* sv = it->c[j];
                const double x = value_of(sv->var, sv->src_var, &sv->ops, sv->has_ops, obs);
                prod = is_missing(x) ? MISSING_DOT : prod * x;
            }
            // The cell's weight counts even when a continuous part is missing; only the product is
            // then left out.
            cw[(size_t)i][(size_t)c] += wt;
            if (!is_missing(prod)) cp[(size_t)i][(size_t)c] += (long double)wt * prod;
        }
    }
    const double sw = (double)total;
    for (int i = 0; i < v->nsvars; i++)
        v->svars[i]->mean = xw[(size_t)i] > 0 ? (double)(xsum[(size_t)i] / xw[(size_t)i]) : MISSING_DOT;
    for (int i = 0; i < v->nfvars; i++) {
        fv_fvar* f = v->fvars[i];
        // Must precede the writes below, as a list that was not rebuilt from a stripe may lack
        // these tables.
        if (int rc = ensure_stats(f)) return rc;
        for (int k = 0; k < f->nlevels; k++) {
            const long double w = lw[(size_t)i][(size_t)k];
            f->sumw[k] = (double)w;
            // Divided by the weight of the whole sample: a level with weight 3 in a total of 12
            // gets 0.25. An empty sample gives 0, whereas a continuous mean becomes missing.
            f->shares[k] = total > 0 ? (double)(w / total) : 0;
        }
    }
    for (int i = 0; i < v->niterms; i++) {
        fv_iterm* it = v->iterms[i];
        for (int c = 0; c < it->ncells; c++) {
            // Repeated cells read the sums of their first listing, since the scan adds to that one
            // alone; their own accumulators stay 0.
            const size_t k = (size_t)same[(size_t)i][(size_t)c];
            if (it->cell_sumw) it->cell_sumw[c] = (double)cw[(size_t)i][k];
            // The divisor is the total weight, not the cell's. With 4 observations of weight 1,
            // two of them in the cell with products 3 and 5, the mean is 8 / 4 = 2 and the sum of
            // weights 2.
            if (it->cell_means) it->cell_means[c] = total > 0 ? (double)(cp[(size_t)i][k] / total) : 0;
        }
    }
    v->nobs = n;
    v->sumw = sw;
    // Raises the state but never lowers it, so a list that was already further along stays there.
    if (v->state < FV_STATE_LEVELS) v->state = FV_STATE_LEVELS;
    return 0;
}
