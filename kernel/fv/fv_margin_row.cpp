// Margins design rows over a coefficient stripe: the weight of every column
// when the factors of one term sit at given levels and every other factor
// is averaged over, balanced or as observed.
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/fv/fv_margin.h"
#include "kernel/fv/ms_weights.h"
#include "kernel/output/output.h"

namespace {

// Null and the empty string count as the same text, so a factor with a null op matches one whose
// op is empty.
bool same_text(const char* a, const char* b)
{
    if (!a || !*a) return !b || !*b;
    return b && std::strcmp(a, b) == 0;
}

// The slot of the design factor that f names, or null.
const fv_factor_slot* slot_of(const stripe_fterm* f, const fv_factor_slot* slots, int nslots)
{
    for (int i = 0; i < nslots; ++i) {
        const stripe_fterm* d = slots[i].factor;
        // Failing pointer identity, op and name must both agree, which lets a slot match a factor
        // held in a separate object. The first matching slot wins.
        if (d && (d == f || (same_text(d->op, f->op) && same_text(d->name, f->name)))) return &slots[i];
    }
    return nullptr;
}

// Weight of level position k of factor f.
double level_weight(const stripe_fterm* f, int k, const matrix_stripe* s, const fv_factor_slot* slot,
                    int asobserved)
{
    // A position outside the factor's levels weighs nothing; fill_row relies on this when it
    // passes -1 for a cell it cannot look up.
    if (k < 0 || k >= f->nlevels) return 0.0;
    if (slot && slot->in_term) {
        const stripe_fterm* d = slot->factor;
        if (slot->level < 0 || slot->level >= d->nlevels) return 0.0;
        // Level values are compared, not positions, because f and d may be different objects whose
        // level lists need not line up.
        return f->levels[k] == d->levels[slot->level] ? 1.0 : 0.0;
    }
    // A level holding 30 of a total weight of 120 gets 0.25 here. Without usable sums the balanced
    // share below applies, so one of five levels gets 0.2.
    if (asobserved && f->sumw && s->sumw > 0) return f->sumw[k] / s->sumw;
    return f->nlevels > 0 ? 1.0 / f->nlevels : 0.0;
}

// Fills only entries of row that are still missing and keeps numbers already there, so the caller
// must initialise row first. A null empty skips the test for data in the fixed cell.
int fill_row(matrix_stripe* s, int n, const fv_factor_slot* slots, int nslots, int asobserved,
             double other, double* row, int* empty)
{
    if (n > s->nel) n = s->nel;
    int in_term = 0;
    for (int i = 0; i < nslots; ++i) in_term += slots[i].factor && slots[i].in_term;
    if (empty) *empty = 1;
    for (int i = 0; i < n; ++i) {
        const stripe_element* e = s->slots[i].el;
        const stripe_term* t = e ? e->term : nullptr;
        if (t && t->detail && t->kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)t->detail;
            const fv_factor_slot* sl = slot_of(f, slots, nslots);
            const double w = level_weight(f, e->level, s, sl, asobserved);
            if (!(row[i] < MISSING_DOT)) row[i] = w;
            // A main-effect column settles emptiness only for a one-factor term: with two factors,
            // data at each level separately does not prove data in their joint cell.
            if (empty && in_term == 1 && sl && sl->in_term && w == 1.0 && f->sumw && e->level >= 0 &&
                e->level < f->nlevels && f->sumw[e->level] > 0)
                *empty = 0;
        } else if (t && t->detail && t->kind == STRIPE_INTERACTION) {
            const stripe_iterm* it = (const stripe_iterm*)t->detail;
            double w = 1.0;
            int matched = 0;  // factors of the cell that are in the term
            const bool cell_ok = e->level >= 0 && e->level < it->ncells && it->cells;
            for (int j = 0; j < it->nfactors; ++j) {
                const stripe_fterm* f = it->factors[j];
                const fv_factor_slot* sl = slot_of(f, slots, nslots);
                // Each cell takes nfactors consecutive entries: with 3 factors, cell 2 reads
                // entries 6, 7 and 8. The cast makes the multiplication 64-bit.
                const int k = cell_ok ? it->cells[(int64_t)e->level * it->nfactors + j] : -1;
                // One factor fixed at its level and another averaged over 4 balanced levels give 1
                // * 0.25 = 0.25; one mismatched fixed factor zeroes the whole cell.
                w *= level_weight(f, k, s, sl, asobserved);
                matched += sl && sl->in_term;
            }
            if (!(row[i] < MISSING_DOT)) row[i] = w;
            // The interaction must consist of exactly the term's factors, since the sum of a wider
            // or narrower one does not describe the fixed cell itself.
            if (empty && in_term > 0 && matched == in_term && matched == it->nfactors &&
                it->nvars == 0 && w == 1.0 && it->sumw && cell_ok && it->sumw[e->level] > 0)
                *empty = 0;
        } else if (!(row[i] < MISSING_DOT)) {
            row[i] = other;
        }
    }
    return 0;
}

// The refusal of joint cell weights over more factors than one interaction
// term of the results covers. 322.
int reweight_refused()
{
    out_msg_class = OUT_ERROR;
    out_print_text("too many factor variables for interaction;");
    out_newline();
    out_print_text("options asobserved and emptycells(reweight) require that the");
    out_newline();
    out_print_text("estimation results contain an interaction term involving all");
    out_newline();
    out_print_text("factor variables");
    out_newline();
    return 322;
}

}  // namespace

int fv_margin_row(matrix_stripe* design, int n, const fv_factor_slot* slots, int nslots,
                  int asobserved, double* row)
{
    if (!design || !row) return 0;
    return fill_row(design, n, slots, nslots, asobserved, 1.0, row, nullptr);
}

// Weights here are always balanced, and columns outside factors and interactions get 0 instead of
// 1. A null design or row leaves *empty at 1.
int fv_margin_row_zero(matrix_stripe* design, int n, const fv_factor_slot* slots, int nslots,
                       double* row, int* empty)
{
    int scratch = 1;
    if (!empty) empty = &scratch;
    *empty = 1;
    if (!design || !row) return 0;
    return fill_row(design, n, slots, nslots, 0, 0.0, row, empty);
}

int fv_margin_row_reweight(int nslots, matrix_stripe* design, int n, const fv_factor_slot* slots,
                           int asobserved, double* row, int* empty)
{
    int scratch = 1;
    if (!empty) empty = &scratch;
    *empty = 1;
    if (!design || !row || n <= 0) return 0;
    if (n > design->nel) n = design->nel;
    std::vector<fv_at_spec> specs;
    try {
        // Reserving for every slot keeps push_back below from reallocating, so running out of
        // memory for specs is caught here.
        specs.reserve((size_t)(nslots > 0 ? nslots : 0));
    } catch (...) {
        return RC_NO_MEMORY;
    }
    for (int i = 0; i < nslots; ++i) {
        const stripe_fterm* f = slots[i].factor;
        if (!f) continue;
        fv_at_spec a{};
        std::snprintf(a.op, sizeof a.op, "%s", f->op ? f->op : "");
        std::snprintf(a.name, sizeof a.name, "%s", f->name ? f->name : "");
        if (slots[i].in_term) {
            a.fixed = 1;
            // A level the design does not hold fixes the factor where no cell lies.
            a.level = slots[i].level >= 0 && slots[i].level < f->nlevels ? f->levels[slots[i].level]
                                                                           : INT_MIN;
        }
        specs.push_back(a);
    }
    if (asobserved && specs.size() > 8) return reweight_refused();
    // Unlike in fill_row, numbers the caller placed in row do not survive.
    for (int i = 0; i < n; ++i) row[i] = MISSING_DOT;
    int unlisted = -1;
    const int rc = fv_stripe_balance(design, n, specs.data(), (int)specs.size(), asobserved, row,
                                     &unlisted);
    if (rc == 322) return reweight_refused();
    if (rc) return rc;
    for (int i = 0; i < n; ++i) {
        const stripe_term* t = design->slots[i].el ? design->slots[i].el->term : nullptr;
        // One nonzero factor or interaction weight is enough; other columns say nothing about the
        // cell.
        if (t && (t->kind == STRIPE_FACTOR || t->kind == STRIPE_INTERACTION) && row[i] != 0) {
            *empty = 0;
            break;
        }
    }
    return 0;
}
