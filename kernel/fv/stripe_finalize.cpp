// Stripe finalization: the base cells of factor-variable interactions, worked
// out once the stripe is complete, one equation at a time.
#include <cstring>

#include "kernel/fv/stripe.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

namespace {


// A cell stores a position in the level table while base holds a level value, so the position goes
// through levels before the comparison. A negative base means the factor has none, and then no
// level counts as base.
bool at_base(const stripe_fterm* f, int level_index)
{
    return f->base >= 0 && f->levels[level_index] == f->base;
}

// Flags every cell in which all factors of the mask stand at their base levels.
void flag_cells(stripe_iterm* t, unsigned mask)
{
    const int k = t->nfactors;
    for (int c = 0; c < t->ncells; c++) {
        // Cells lie row by row with k level positions each: for k = 2, cell 3 starts at entry 6.
        // The 64-bit product keeps the offset from overflowing.
        const int32_t* cell = t->cells + (int64_t)c * k;
        bool all = true;
        for (int j = 0; j < k && all; j++)
            if (mask & (1u << j)) all = at_base(t->factors[j], cell[j]);
        if (all) t->base_cells[c] = 1;
    }
}

}  // namespace

// Searches the slots from up to but excluding to for a term made of exactly these parts, in
// whatever order. Parts are matched by pointer, so a match needs both sides to share the same
// factor and variable records.
bool stripe_has_term_set(matrix_stripe* s, int from, int to, int n, stripe_fterm* const* factors,
                         int p, stripe_pterm* const* vars)
{
    if (n + p == 0) return false;
    if (to > s->nel) to = s->nel;
    for (int i = from < 0 ? 0 : from; i < to; i++) {
        const stripe_term* t = s->slots[i].el->term;
        if (!t) return false;
        // A single part is held as a factor or plain term, not as an interaction, so it needs its
        // own comparison.
        if (n + p == 1) {
            if (n == 1 && t->kind == STRIPE_FACTOR && t->detail == factors[0]) return true;
            if (p == 1 && t->kind == STRIPE_PLAIN && t->detail == vars[0]) return true;
            continue;
        }
        if (t->kind != STRIPE_INTERACTION) continue;
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        if (it->nfactors != n || it->nvars != p) continue;
        bool all = true;
        for (int j = 0; j < n && all; j++) {
            bool in = false;
            for (int m = 0; m < n && !in; m++) in = it->factors[m] == factors[j];
            all = in;
        }
        // A variable may occur twice in a term, so each match uses up its partner: for x, x
        // against x, z the second x finds nothing left and the term is rejected.
        bool used[STRIPE_PARTS] = {};
        for (int j = 0; j < p && all; j++) {
            bool in = false;
            for (int m = 0; m < p && !in; m++) {
                if (!used[m] && it->vars[m] == vars[j]) in = used[m] = true;
            }
            all = in;
        }
        if (all) return true;
    }
    return false;
}

int stripe_iterm_base_cells(stripe_iterm* t, matrix_stripe* s, int from, int to)
{
    const int k = t->nfactors;
    if (k == 0 || t->ncells == 0) return 0;
    nobj_free(t->base_cells);
    t->base_cells = (uint8_t*)nobj_create(stripe_name(s), stripe_parts_kind(s), t->ncells, t->ncells);
    if (!t->base_cells) return RC_NO_MEMORY;
    memset(t->base_cells, 0, (size_t)t->ncells);
    // Without variables, the cell with all factors at base is flagged here, because the lookup
    // below answers false for an empty set of parts.
    if (t->nvars == 0) flag_cells(t, (1u << k) - 1);
    // Every non-empty set M of factors whose complement, with all the
    // variables, is a term of the same equation: cells with M at base are base.
    for (unsigned mask = 1; mask < (1u << k); mask++) {
        // For factors A and B, mask 2 leaves rest = A; if A is a term in this range, the cells
        // with B at base are flagged.
        stripe_fterm* rest[STRIPE_PARTS];
        int n = 0;
        for (int j = 0; j < k; j++)
            if (!(mask & (1u << j))) rest[n++] = t->factors[j];
        if (!stripe_has_term_set(s, from, to, n, rest, t->nvars, t->vars)) continue;
        t->lower_order = 1;
        flag_cells(t, mask);
    }
    return 0;
}

int stripe_finalize_range(matrix_stripe* s, int from, int to)
{
    if (from < 0 || to > s->capacity) return rc_message(RC_LIMIT);
    const int end = to < s->nel ? to : s->nel;
    for (int i = from; i < end; i++) {
        const stripe_term* t = s->slots[i].el->term;
        if (!t || t->kind != STRIPE_INTERACTION) continue;
        int rc = stripe_iterm_base_cells((stripe_iterm*)t->detail, s, from, to);
        if (rc) return rc;
    }
    return 0;
}

int stripe_finalize(matrix_stripe* s)
{
    if (s->state >= STRIPE_FINALIZED || s->nfterm == 0) return 0;
    if (s->neq == 0) {
        int rc = stripe_finalize_range(s, 0, s->capacity);
        if (rc) return rc;
    } else {
        int start = 0;
        for (int i = 0; i < s->neq; i++) {
            const stripe_equation* eq = s->slots[i].eq;
            if (!eq) return rc_message(RC_SYNTAX);
            int rc = stripe_finalize_range(s, start, start + eq->count);
            if (rc) return rc;
            // Equations occupy consecutive slots: counts 3 and 2 give the ranges 0 to 3 and 3 to
            // 5, end excluded.
            start += eq->count;
        }
    }
    s->state = STRIPE_FINALIZED;
    return 0;
}
