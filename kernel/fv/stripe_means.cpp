// Stripe element means and sums of weights over the estimation sample, and
// the e() design lists of factor variables.
#include <cstring>
#include <string>

#include "kernel/base/scratch.h"
#include "kernel/data/chars.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {


// Where an element's numbers live: the mean and the sum of weights, null when
// the element has none (empty-cell terms, absent tables). A plain element's
// sum of weights is the stripe's.
struct stat_place {
    double* mean;  // the mean's storage
    double* sumw;  // the sum of weights' storage
};

// The getters and setters below go through this one lookup, so they agree on which elements have
// numbers. The pointers lead into the stripe itself, and writing through them changes it.
stat_place place_of(int i, matrix_stripe* s)
{
    stat_place p = {nullptr, nullptr};
    if (!s || i < 0 || i >= s->nel) return p;
    const stripe_element* e = s->slots[i].el;
    const stripe_term* t = e->term;
    if (!t || !t->detail) return p;
    switch (t->kind) {
    case STRIPE_PLAIN:
        p.mean = &((stripe_pterm*)t->detail)->mean;
        // This storage is shared: setting the sum of weights through one plain element changes it
        // for every plain element of the stripe.
        p.sumw = &s->sumw;
        break;
    case STRIPE_FACTOR: {
        stripe_fterm* f = (stripe_fterm*)t->detail;
        // The level must lie inside the table and both tables must exist; if one is absent,
        // neither number is available.
        if (e->level >= 0 && e->level < f->nlevels && f->means && f->sumw) {
            p.mean = &f->means[e->level];
            p.sumw = &f->sumw[e->level];
        }
        break;
    }
    case STRIPE_INTERACTION: {
        stripe_iterm* it = (stripe_iterm*)t->detail;
        if (e->level >= 0 && e->level < it->ncells && it->means && it->sumw) {
            p.mean = &it->means[e->level];
            p.sumw = &it->sumw[e->level];
        }
        break;
    }
    default:
        break;
    }
    return p;
}

}  // namespace

double stripe_element_mean(int i, matrix_stripe* s)
{
    stat_place p = place_of(i, s);
    return p.mean ? *p.mean : MISSING_DOT;
}

double stripe_element_sumw(int i, matrix_stripe* s)
{
    stat_place p = place_of(i, s);
    return p.sumw ? *p.sumw : MISSING_DOT;
}

int stripe_element_set_mean(double value, int i, matrix_stripe* s)
{
    // An element without storage is skipped and the result is still 0, so the caller gets no sign
    // that nothing was stored.
    stat_place p = place_of(i, s);
    if (p.mean) *p.mean = value;
    return 0;
}

int stripe_element_set_sumw(double value, int i, matrix_stripe* s)
{
    stat_place p = place_of(i, s);
    if (p.sumw) *p.sumw = value;
    return 0;
}

int stripe_fv_design(matrix_stripe* s)
{
    // Without factor terms no macro is touched and the result is 0.
    if (!s || s->nfterm == 0) return 0;
    std::string balanced, observed;
    const size_t limit = (size_t)kern_line_len;
    for (int i = 0; i < s->nterm; i++) {
        // slots[i].term is the stripe's term i, so the loop goes over terms and not elements, and
        // a factor with many levels is looked at once per term.
        const stripe_term* t = s->slots[i].term;
        if (t->kind != STRIPE_FACTOR) continue;
        const char* name = ((const stripe_fterm*)t->detail)->name;
        char text[16];
        char_get("_fv_design", text, sizeof text, name);
        std::string* list = strcmp(text, "asbalanced") == 0   ? &balanced
                            : strcmp(text, "asobserved") == 0 ? &observed
                                                              : nullptr;
        // Factors whose _fv_design text is neither of the two words go into no list.
        if (!list) continue;
        // The 1 counts the separating blank, even for the first name. The test comes before any
        // macro is set, so a list that is too long leaves both unset.
        if (list->size() + 1 + strlen(name) >= limit) return RC_LIMIT;
        if (!list->empty()) *list += ' ';
        *list += name;
    }
    int rc = 0;
    if (!balanced.empty()) rc = res_set_e_macro("asbalanced", balanced.c_str(), 0);
    // Runs only if the first macro was stored without error. An empty list sets no macro.
    if (!rc && !observed.empty()) rc = res_set_e_macro("asobserved", observed.c_str(), 0);
    return rc;
}
