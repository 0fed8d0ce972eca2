// The sample information of a stripe as plain numbers (stripe_values.h).
#include "kernel/fv/stripe_values.h"

#include <cstddef>

#include "kernel/base/missing.h"
#include "kernel/fv/stripe.h"

namespace {

enum { STRIPE_VALUES_RANGE = 9999 };

// The places of element i's mean and sum of weights (null where the term
// keeps none).
void element_slots(matrix_stripe* s, int i, double** mean, double** sumw)
{
    *mean = *sumw = nullptr;
    // i is not checked here; each caller keeps it below s->nel.
    const stripe_element* el = s->slots[i].el;
    if (!el || !el->term) return;
    switch (el->term->kind) {
    case STRIPE_PLAIN:
    case STRIPE_EMPTY:
        *mean = &((stripe_pterm*)el->term->detail)->mean;
        // Only the mean is set, so the sum of weights stays null and is later read as missing.
        break;
    case STRIPE_FACTOR: {
        stripe_fterm* f = (stripe_fterm*)el->term->detail;
        // A level outside the term leaves both places null instead of failing, and readers then
        // report missing numbers.
        if (el->level < 0 || el->level >= f->nlevels) return;
        if (f->means) *mean = &f->means[el->level];
        if (f->sumw) *sumw = &f->sumw[el->level];
        break;
    }
    // Every remaining kind is handled as an interaction, with the element's level used as the cell
    // number.
    default: {
        stripe_iterm* t = (stripe_iterm*)el->term->detail;
        if (el->level < 0 || el->level >= t->ncells) return;
        if (t->means) *mean = &t->means[el->level];
        if (t->sumw) *sumw = &t->sumw[el->level];
        break;
    }
    }
}

double read_or_missing(const double* p) { return p ? *p : MISSING_DOT; }

// Walks the values table of element i: visit(place) for each number in order.
template <class F>
void walk_element(matrix_stripe* s, int i, F visit)
{
    double *mean, *sumw;
    element_slots(s, i, &mean, &sumw);
    const stripe_element* el = s->slots[i].el;
    // An element without a term counts as plain, so it still takes one number in the table.
    int kind = el && el->term ? el->term->kind : STRIPE_PLAIN;
    // Absent places are visited as null. The number of visits therefore depends on the kinds of
    // term and not on which arrays exist, and saving and restoring stay in step.
    visit(mean);
    if (kind == STRIPE_PLAIN || kind == STRIPE_EMPTY) return;
    visit(sumw);
    if (kind == STRIPE_FACTOR) return;
    stripe_iterm* t = (stripe_iterm*)el->term->detail;
    // Each factor adds two numbers after the cell's own two, so a cell of two factors takes six.
    for (int f = 0; f < t->nfactors; f++) {
        stripe_fterm* ft = t->factors ? t->factors[f] : nullptr;
        int li = t->cells && el->level >= 0 && el->level < t->ncells
                     ? t->cells[(size_t)el->level * t->nfactors + f]
                     : -1;
        bool ok = ft && li >= 0 && li < ft->nlevels;
        visit(ok && ft->means ? &ft->means[li] : nullptr);
        visit(ok && ft->sumw ? &ft->sumw[li] : nullptr);
    }
}

}  // namespace

void stripe_fvinfo_get(matrix_stripe* s, double* out)
{
    out[0] = s->sumw;
    out[1] = 0;
    for (int i = 0; i < s->nel; i++) {
        double *mean, *sumw;
        element_slots(s, i, &mean, &sumw);
        // Row 0 belongs to the stripe, so element 0 fills out[2] and out[3]; out needs 2 * (nel +
        // 1) numbers.
        out[2 * (i + 1)] = read_or_missing(mean);
        out[2 * (i + 1) + 1] = read_or_missing(sumw);
    }
}

void stripe_fvinfo_set(matrix_stripe* s, int n, const double* in)
{
    if (!is_missing(in[0])) s->sumw = in[0];
    // Surplus rows are ignored here, while the values table functions refuse them.
    if (n > s->nel) n = s->nel;
    for (int i = 0; i < n; i++) {
        double *mean, *sumw;
        element_slots(s, i, &mean, &sumw);
        double m = in[2 * (i + 1)], w = in[2 * (i + 1) + 1];
        if (mean && !is_missing(m)) *mean = m;
        if (sumw && !is_missing(w)) *sumw = w;
    }
}

int stripe_values_serialize(matrix_stripe* s, int n, int* len, double* out)
{
    if (n > s->nel) return STRIPE_VALUES_RANGE;
    int k = 0;
    // With a null out the walk only counts. A plain term, a factor level and a two-factor cell
    // need 1 + 1 + 2 + 6 = 10 numbers.
    if (out) out[k] = s->sumw;
    ++k;
    for (int i = 0; i < n; i++)
        walk_element(s, i, [&](double* p) {
            if (out) out[k] = read_or_missing(p);
            ++k;
        });
    *len = k;
    return 0;
}

int stripe_values_restore(matrix_stripe* s, int n, const double* in, int len)
{
    int need = 0;
    // A counting pass runs before anything is stored, so a table that is too short leaves the
    // stripe unchanged.
    if (stripe_values_serialize(s, n, &need, nullptr) || need > len) return STRIPE_VALUES_RANGE;
    int k = 0;
    s->sumw = in[k++];
    for (int i = 0; i < n; i++)
        walk_element(s, i, [&](double* p) {
            // k moves on even when there is no place to store to. Missing numbers are stored as
            // they are. Cells that share a factor level write the same place again, and the last
            // number stays.
            if (p) *p = in[k];
            ++k;
        });
    return 0;
}
