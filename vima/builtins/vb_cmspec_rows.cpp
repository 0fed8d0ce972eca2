// Design rows of contrast and margins lists: for every level of a
// factor term and every cell of an interaction term one row of weights over
// the columns of the coefficient stripe, such that the row times the
// coefficients is the margin of that level or cell on the linear scale.
#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/data/tsop_eval.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/output/rc_message.h"
#include "vima/builtins/vb_cmspec.h"

namespace {

enum { ROWS_RC_NOT_FOUND = 173, ROWS_RC_INTERNAL = 9999 };

const char EQNS_NAME[] = "_eqns";

// Null and "" count as the same text here, so a design record whose operator text is null matches
// the empty string that ops_of() gives for a factor without operators.
bool same_text(const char* a, const char* b)
{
    if (!a || !*a) return !b || !*b;
    return b && std::strcmp(a, b) == 0;
}

std::string ops_of(const tsop_rec& ops, uint8_t has)
{
    return has ? std::string(tsop_text(&ops, 0)) : std::string();
}

bool is_eqns(const fv_fvar* f) { return std::strcmp(f->name, EQNS_NAME) == 0; }

// Visits every factor record of the design: factor terms and the factors of
// interactions.
template <class F>
void each_design_factor(matrix_stripe* s, F&& visit)
{
    // A factor that takes part in several terms is visited once per appearance, so callers that
    // need distinct factors must drop repeats themselves. Slots without a term or without its
    // detail are passed over.
    for (int i = 0; i < s->nterm; ++i) {
        stripe_term* t = s->slots[i].term;
        if (!t || !t->detail) continue;
        if (t->kind == STRIPE_FACTOR) {
            visit((stripe_fterm*)t->detail);
        } else if (t->kind == STRIPE_INTERACTION) {
            stripe_iterm* it = (stripe_iterm*)t->detail;
            for (int j = 0; j < it->nfactors; ++j) visit(it->factors[j]);
        }
    }
}

// The slot of the design factor with this operator text and name, or null.
fv_factor_slot* find_slot(fv_factor_slot* slots, int nslots, const std::string& op, const char* name)
{
    // Slots that the collection left unused have a null factor and are skipped. The pointer
    // returned is into the caller's array, so the marks set through it are what the row evaluators
    // receive.
    for (int i = 0; i < nslots; ++i) {
        const stripe_fterm* d = slots[i].factor;
        if (d && same_text(d->op, op.c_str()) && same_text(d->name, name)) return &slots[i];
    }
    return nullptr;
}

// Position of level value v among the design record's levels, -1 none.
int design_level(const stripe_fterm* d, int v)
{
    // Translates by value because the list and the design may hold different sets of levels: with
    // design levels 1, 2, 4 the value 4 gives position 2, and the value 3 gives -1.
    for (int k = 0; k < d->nlevels; ++k)
        if (d->levels[k] == v) return k;
    return -1;
}

// The terms a row is written for.
struct row_job {
    matrix_stripe* design;
    int ncols;
    fv_factor_slot* slots;
    int nslots;
    int zero_fill, asobserved, reweight;
    double* out;
    // Capacity of out in rows; write_row() refuses to go past it.
    int max_rows;
    int row;  // next row to write
};

// The at-variables of the term being written (interactions), for the filter.
struct at_vars {
    int n = 0;
    std::string op[FV_MAX_PARTS];
    std::string name[FV_MAX_PARTS];
};

// Whether column i keeps its value after evaluation. single: a factor or
// _eqns term.
bool column_kept(const stripe_term* t, bool single, const at_vars& at)
{
    // Decides which coefficients enter a margin. For a#c.x the at-variable is x, so the columns of
    // x and of a#c.x stay while _cons and a are zeroed, which makes the row a slope. For a alone
    // it is the reverse: _cons, factors and interactions without variables stay.
    if (!t || !t->detail) return false;
    if (t->kind == STRIPE_PLAIN) {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        const bool cons = same_text(p->name, "_cons");
        if (single || at.n == 0) return cons;
        // A plain column holds one variable, so it can only match a term with exactly one
        // at-variable, and the operator text must agree too.
        return at.n == 1 && same_text(p->name, at.name[0].c_str()) && same_text(p->op, at.op[0].c_str());
    }
    if (t->kind == STRIPE_FACTOR) return single || at.n == 0;
    if (t->kind == STRIPE_INTERACTION) {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        if (it->product || it->nfactors == 0) return false;
        if (single) return it->nvars == 0;
        // The counts must agree first; otherwise a column of x#z would also be kept for a term
        // whose only at-variable is x.
        if (it->nvars != at.n) return false;
        for (int k = 0; k < at.n; ++k)
            if (contrast_find_at_var(it, at.op[k].c_str(), at.name[k].c_str()) < 0) return false;
        return true;
    }
    return false;
}

// Evaluates the next row over [first, last); *empty receives the
// evaluator's empty-cell report (1 for the plain evaluator).
int write_row(row_job& J, int first, int last, bool single, const at_vars& at, int reweight, int* empty)
{
    // Checked before anything is written, so a wrong row count from the caller ends in an error
    // instead of a write past the block.
    if (J.row >= J.max_rows) return rc_message(ROWS_RC_INTERNAL);
    double* row = J.out + (int64_t)J.row * J.ncols;
    for (int i = 0; i < J.ncols; ++i) row[i] = MISSING_DOT;
    int rc = 0;
    *empty = 1;
    // zero_fill takes precedence over reweight and ignores asobserved. The last branch has no
    // empty-cell argument, so there *empty keeps the 1 set above.
    if (J.zero_fill) rc = fv_margin_row_zero(J.design, J.ncols, J.slots, J.nslots, row, empty);
    else if (reweight)
        rc = fv_margin_row_reweight(J.nslots, J.design, J.ncols, J.slots, J.asobserved, row, empty);
    else rc = fv_margin_row(J.design, J.ncols, J.slots, J.nslots, J.asobserved, row);
    if (rc) return rc;
    const int n = J.ncols < J.design->nel ? J.ncols : J.design->nel;
    for (int i = 0; i < J.ncols; ++i) {
        // Columns outside the equation are cleared, as are those at or beyond nel, for which no
        // element is looked up. With first 4 and last 8, only columns 4 to 7 can stay nonzero.
        if (i < first || i >= last || i >= n) {
            row[i] = 0;
            continue;
        }
        const stripe_element* e = J.design->slots[i].el;
        if (!column_kept(e ? e->term : nullptr, single, at)) row[i] = 0;
    }
    // Advances only after a complete row, so a failed evaluation is not counted in the caller's
    // written total.
    ++J.row;
    return 0;
}

// The columns of equation e (0-based) of the design; all columns for a
// design with at most one equation.
void equation_columns(matrix_stripe* s, int e, int ncols, int* first, int* last)
{
    // The range lookup takes equation numbers from 1, hence e + 1. If it fails, the count of 0
    // gives an empty range and the row comes out all zeros.
    int f = 0, count = ncols;
    if (s->neq > 1 && stripe_eq_range(s, e + 1, &f, &count, 1) != 0) count = 0;
    *first = f;
    *last = f + count;
}

int rows_factor(row_job& J, fv_fvar* f, int first, int last, int margins)
{
    // Collecting again resets in_term and level in every slot, so nothing set for the previous
    // term leaks into this one.
    contrast_collect_factor_slots(J.slots, J.design, J.nslots);
    fv_factor_slot* slot = find_slot(J.slots, J.nslots, ops_of(f->ops, f->has_ops), f->name);
    if (!slot) return rc_message(ROWS_RC_NOT_FOUND);
    slot->in_term = 1;
    const at_vars none;
    for (int j = 0; j < f->nlevels; ++j) {
        // Must agree with the caller's row count: margins leave excluded levels out, while
        // contrasts need a row for each level.
        if (margins && fv_level_excluded(f, j)) continue;
        slot->level = design_level(slot->factor, f->levels[j]);
        int empty = 1;
        if (int rc = write_row(J, first, last, true, none, J.reweight, &empty)) return rc;
    }
    return 0;
}

// The pseudo-factor _eqns: one row per equation over that equation's
// columns.
int rows_eqns(row_job& J, fv_fvar* f)
{
    if (!is_eqns(f)) return rc_message(ROWS_RC_NOT_FOUND);
    contrast_collect_factor_slots(J.slots, J.design, J.nslots);
    const at_vars none;
    for (int j = 0; j < f->nlevels; ++j) {
        int first = 0, last = J.ncols;
        // The position j selects the equation, not the level value. No slot is marked as in the
        // term, so no factor is held at a level in these rows.
        if (f->nlevels > 1) equation_columns(J.design, j, J.ncols, &first, &last);
        int empty = 1;
        if (int rc = write_row(J, first, last, true, none, J.reweight, &empty)) return rc;
    }
    return 0;
}

int rows_interaction(row_job& J, fv_iterm* it, int first, int last, int margins)
{
    contrast_collect_factor_slots(J.slots, J.design, J.nslots);
    int reweight = J.reweight;
    int eqns_at = -1;
    fv_factor_slot* slot[FV_MAX_PARTS] = {};
    for (int i = 0; i < it->nf; ++i) {
        // A single '|' between any two factors switches reweighting on for the whole term,
        // whatever the option says.
        if (i + 1 < it->nf && it->join[i + 1] == '|') reweight = 1;
        if (is_eqns(it->f[i])) {
            // _eqns has no design record, so its slot stays null and must be skipped wherever
            // slots are used; its position picks the column range instead.
            eqns_at = i;
            continue;
        }
        slot[i] = find_slot(J.slots, J.nslots, ops_of(it->f[i]->ops, it->f[i]->has_ops), it->f[i]->name);
        if (!slot[i]) return rc_message(ROWS_RC_NOT_FOUND);
        slot[i]->in_term = 1;
    }
    at_vars at;
    at.n = it->nc;
    for (int k = 0; k < it->nc; ++k) {
        at.op[k] = ops_of(it->c[k]->ops, it->c[k]->has_ops);
        at.name[k] = it->c[k]->name;
    }
    for (int cell = 0; cell < it->ncells; ++cell) {
        // Each cell occupies FV_MAX_PARTS entries however many factors the term has, so the stride
        // is that constant and not nf.
        const int32_t* pos = it->cell_index + (int64_t)cell * FV_MAX_PARTS;
        bool skip = false;
        for (int i = 0; i < it->nf && margins; ++i)
            if (i != eqns_at && fv_level_excluded(it->f[i], pos[i])) skip = true;
        if (skip) continue;
        for (int i = 0; i < it->nf; ++i) {
            if (i == eqns_at) continue;
            const fv_fvar* f = it->f[i];
            // Goes from position to level value to design position. If the list holds levels 2 and
            // 3 and the design 1, 2, 3, position 0 becomes value 2 and then design position 1.
            const int v = pos[i] >= 0 && pos[i] < f->nlevels ? f->levels[pos[i]] : -1;
            slot[i]->level = pos[i] >= 0 ? design_level(slot[i]->factor, v) : -1;
        }
        int lo = first, hi = last;
        if (eqns_at >= 0) equation_columns(J.design, pos[eqns_at], J.ncols, &lo, &hi);
        int empty = 1;
        if (int rc = write_row(J, lo, hi, false, at, reweight, &empty)) return rc;
        if (J.zero_fill || reweight) {
            std::vector<double>& ind = contrast_cell_indicator(it);
            // Indexed by cell, not by row, so cells skipped for margins do not shift the others
            // and keep the initial 1.
            if ((int)ind.size() != it->ncells) ind.assign((size_t)it->ncells, 1.0);
            ind[(size_t)cell] = empty ? 0.0 : 1.0;
        }
    }
    return 0;
}

// The indicators of the interactions met since the last clear.
std::vector<std::pair<const fv_iterm*, std::vector<double>>> g_cell_indicators;

}  // namespace

std::vector<double>& contrast_cell_indicator(const fv_iterm* it)
{
    // Entries are keyed by the record's address, so they must be cleared before such records are
    // released and their addresses reused. The returned reference lasts only until another
    // interaction is added or the list is cleared.
    for (auto& e : g_cell_indicators)
        if (e.first == it) return e.second;
    g_cell_indicators.emplace_back(it, std::vector<double>());
    return g_cell_indicators.back().second;
}

void contrast_cell_indicators_clear() { g_cell_indicators.clear(); }

int contrast_design_factor_count(matrix_stripe* design)
{
    int n = 0;
    std::vector<const stripe_fterm*> seen;
    each_design_factor(design, [&](stripe_fterm* f) {
        // This return leaves only the visitor, so the walk goes on. The test for repeats has to
        // stay the same as in contrast_collect_factor_slots(), because this count sizes the array
        // filled there.
        for (const stripe_fterm* g : seen)
            if (same_text(g->op, f->op) && same_text(g->name, f->name)) return;
        seen.push_back(f);
        ++n;
    });
    return n;
}

int contrast_collect_factor_slots(fv_factor_slot* slots, matrix_stripe* design, int nslots)
{
    for (int i = 0; i < nslots; ++i) slots[i] = fv_factor_slot{nullptr, 0, 0};
    int n = 0, rc = 0;
    each_design_factor(design, [&](stripe_fterm* f) {
        for (int i = 0; i < n; ++i)
            if (same_text(slots[i].factor->op, f->op) && same_text(slots[i].factor->name, f->name)) return;
        // Too small an array does not stop the walk; the code is kept and reported once at the
        // end, with the slots already filled left in place.
        if (n >= nslots) {
            rc = ROWS_RC_NOT_FOUND;
            return;
        }
        slots[n++].factor = f;
    });
    return rc ? rc_message(rc) : 0;
}

int contrast_find_at_var(const stripe_iterm* column, const char* op, const char* name)
{
    for (int k = 0; k < column->nvars; ++k) {
        const stripe_pterm* p = column->vars[k];
        if (p && same_text(p->name, name) && same_text(p->op, op)) return k;
    }
    return -1;
}

int contrast_term_rows(double* out, int max_rows, matrix_stripe* design, fv_varlist* spec,
                       int first, int last, int zero_fill, int asobserved, int reweight,
                       fv_factor_slot* slots, int nslots, int margins, int* written)
{
    // One job spans all terms, so rows follow one another in list order: a three-level factor and
    // then a 2 x 2 interaction fill rows 0 to 2 and 3 to 6 when nothing is excluded.
    row_job J{design, design->capacity, slots, nslots, zero_fill, asobserved, reweight, out, max_rows, 0};
    int rc = 0;
    for (int t = 0; t < spec->nterms && !rc; ++t) {
        const fv_term* term = spec->terms[t];
        if (term->kind == FV_TERM_FACTOR) {
            fv_fvar* f = (fv_fvar*)term->rec;
            rc = is_eqns(f) ? rows_eqns(J, f) : rows_factor(J, f, first, last, margins);
        } else if (term->kind == FV_TERM_INTER) {
            rc = rows_interaction(J, (fv_iterm*)term->rec, first, last, margins);
        } else {
            rc = rc_message(ROWS_RC_INTERNAL);
        }
    }
    // Set on failure as well, giving the number of rows completed before the error.
    if (written) *written = J.row;
    return rc;
}
