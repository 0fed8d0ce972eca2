// Stripe element means and sums of weights over the estimation sample, single
// and in the flat layouts the matrix-language built-ins exchange, and the
// e() design lists of factor variables.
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
        p.sumw = &s->sumw;
        break;
    case STRIPE_FACTOR: {
        stripe_fterm* f = (stripe_fterm*)t->detail;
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

// Values of element i in the flat layout: 1 plain, 2 factor, 2 + 2k interaction, 0 else.
int flat_width(int i, matrix_stripe* s)
{
    const stripe_element* e = s->slots[i].el;
    const stripe_term* t = e->term;
    if (!t) return 0;
    if (t->kind == STRIPE_PLAIN) return 1;
    if (t->kind == STRIPE_FACTOR) return 2;
    if (t->kind == STRIPE_INTERACTION) return 2 + 2 * ((const stripe_iterm*)t->detail)->nfactors;
    return 0;
}

// The k factor levels of interaction element i, as (factor, level index) pairs via a callback.
template <class F>
void each_cell_level(int i, matrix_stripe* s, F fn)
{
    const stripe_element* e = s->slots[i].el;
    const stripe_iterm* it = (const stripe_iterm*)e->term->detail;
    if (e->level < 0 || e->level >= it->ncells) return;
    for (int j = 0; j < it->nfactors; j++)
        fn(it->factors[j], it->cells[(int64_t)e->level * it->nfactors + j]);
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

void stripe_stats_set_pairs(const double* pairs, matrix_stripe* s, int n)
{
    if (!s) return;
    if (n > s->nel) n = s->nel;
    s->sumw = pairs[0];
    for (int i = 0; i < n; i++) {
        const double mean = pairs[2 * (i + 1)], sumw = pairs[2 * (i + 1) + 1];
        if (is_missing(mean)) continue;
        stripe_element_set_mean(mean, i, s);
        stripe_element_set_sumw(sumw, i, s);
    }
}

void stripe_stats_get_pairs(int n, matrix_stripe* s, double* pairs)
{
    if (n < 0) return;
    memset(pairs, 0, sizeof(double) * 2 * ((size_t)n + 1));
    if (n == 0 || !s) return;
    if (n > s->nel) n = s->nel;
    pairs[0] = s->sumw;
    for (int i = 0; i < n; i++) {
        const double mean = stripe_element_mean(i, s), sumw = stripe_element_sumw(i, s);
        if (!is_missing(mean)) pairs[2 * (i + 1)] = mean;
        if (!is_missing(sumw)) pairs[2 * (i + 1) + 1] = sumw;
    }
}

int stripe_stats_get_all(matrix_stripe* s, int n, int* count, double* values)
{
    if (!s || n < 0 || n > s->nel) return rc_message(RC_INTERNAL);
    int pos = 0;
    if (values) values[pos] = s->sumw;
    pos++;
    for (int i = 0; i < n; i++) {
        const int w = flat_width(i, s);
        if (w == 0) continue;
        if (values) {
            values[pos] = stripe_element_mean(i, s);
            if (w > 1) values[pos + 1] = stripe_element_sumw(i, s);
            if (w > 2) {
                int q = pos + 2;
                each_cell_level(i, s, [&](const stripe_fterm* f, int li) {
                    values[q++] = f->means[li];
                    values[q++] = f->sumw[li];
                });
            }
        }
        pos += w;
    }
    *count = pos;
    return 0;
}

int stripe_stats_put_all(matrix_stripe* s, int n, const double* values)
{
    if (!s || n < 0 || n > s->nel) return rc_message(RC_INTERNAL);
    int pos = 0;
    s->sumw = values[pos++];
    for (int i = 0; i < n; i++) {
        const int w = flat_width(i, s);
        if (w == 0) continue;
        stripe_element_set_mean(values[pos], i, s);
        if (w > 1) stripe_element_set_sumw(values[pos + 1], i, s);
        if (w > 2) {
            int q = pos + 2;
            each_cell_level(i, s, [&](const stripe_fterm* f, int li) {
                f->means[li] = values[q++];
                f->sumw[li] = values[q++];
            });
        }
        pos += w;
    }
    return 0;
}

int stripe_fv_design(matrix_stripe* s)
{
    if (!s || s->nfterm == 0) return 0;
    std::string balanced, observed;
    const size_t limit = (size_t)kern_line_len;
    for (int i = 0; i < s->nterm; i++) {
        const stripe_term* t = s->slots[i].term;
        if (t->kind != STRIPE_FACTOR) continue;
        const char* name = ((const stripe_fterm*)t->detail)->name;
        char text[16];
        char_get("_fv_design", text, sizeof text, name);
        std::string* list = strcmp(text, "asbalanced") == 0   ? &balanced
                            : strcmp(text, "asobserved") == 0 ? &observed
                                                              : nullptr;
        if (!list) continue;
        if (list->size() + 1 + strlen(name) >= limit) return RC_LIMIT;
        if (!list->empty()) *list += ' ';
        *list += name;
    }
    int rc = 0;
    if (!balanced.empty()) rc = res_set_e_macro("asbalanced", balanced.c_str(), 0);
    if (!rc && !observed.empty()) rc = res_set_e_macro("asobserved", observed.c_str(), 0);
    return rc;
}
