// Sample information of a coefficient stripe: the stripe is turned back into
// a factor-variable list, the list's levels and cells are measured over the
// command's sample, and the figures are copied into the elements.
#include "kernel/estimation/est_results.h"
#include "kernel/fv/fv.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_info.h"
#include "kernel/fv/stripe_varlist.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/output/rc_message.h"

int stripe_info_from_fv(matrix_stripe* s, const fv_varlist* list)
{
    // Column i is written to element i, so the counts must agree before anything is copied; a
    // mismatch returns with the stripe untouched.
    if (list->ncols != s->capacity || list->ncols > s->nel) return rc_message(RC_SYNTAX);
    for (int i = 0; i < list->ncols; i++) {
        const fv_ivar* col = list->cols[i];
        // An index, not a level value: for a factor with levels 1, 3 and 5, the column of level 3
        // has li 1. For an interaction it is the cell number.
        const int li = col->level;
        switch (col->term->kind) {
        case FV_TERM_CONT:
            stripe_element_set_mean(((const fv_svar*)col->term->rec)->mean, i, s);
            break;
        case FV_TERM_FACTOR: {
            const fv_fvar* f = (const fv_fvar*)col->term->rec;
            if (li < 0 || li >= f->nlevels) return rc_message(RC_CONFORM);
            stripe_element_set_mean(f->shares ? f->shares[li] : MISSING_DOT, i, s);
            stripe_element_set_sumw(f->sumw ? f->sumw[li] : MISSING_DOT, i, s);
            break;
        }
        default: {
            const fv_iterm* it = (const fv_iterm*)col->term->rec;
            if (li < 0 || li >= it->ncells) return rc_message(RC_CONFORM);
            stripe_element_set_mean(it->cell_means ? it->cell_means[li] : MISSING_DOT, i, s);
            stripe_element_set_sumw(it->cell_sumw ? it->cell_sumw[li] : MISSING_DOT, i, s);
            // Factor m's level in this cell: its mean at m, its sum of
            // weights at m; continuous variable j's mean at STRIPE_PARTS + j.
            double means[STRIPE_PARTS * 2], sumw[STRIPE_PARTS];
            // Slots beyond the term's own parts, and factors whose level is not found below, keep
            // this missing value.
            for (int m = 0; m < STRIPE_PARTS; m++) {
                means[m] = means[STRIPE_PARTS + m] = MISSING_DOT;
                sumw[m] = MISSING_DOT;
            }
            for (int m = 0; m < it->nf && m < STRIPE_PARTS; m++) {
                const fv_fvar* f = it->f[m];
                // cell_index holds FV_MAX_PARTS entries per cell, so factor 1 of cell 2 is at 2 *
                // FV_MAX_PARTS + 1.
                const int k = it->cell_index ? it->cell_index[li * FV_MAX_PARTS + m] : -1;
                if (k < 0 || k >= f->nlevels) continue;
                if (f->shares) means[m] = f->shares[k];
                if (f->sumw) sumw[m] = f->sumw[k];
            }
            for (int j = 0; j < it->nc && j < STRIPE_PARTS; j++) means[STRIPE_PARTS + j] = it->c[j]->mean;
            stripe_set_iterm_level_sumw(i, s, sumw);
            stripe_set_iterm_level_means(i, s, means);
            break;
        }
        }
    }
    // Set after the loop, so an error return above never marks a half-copied stripe as built.
    s->nobs = list->nobs;
    s->sumw = list->sumw;
    s->state = STRIPE_INFO_BUILT;
    return 0;
}

int stripe_build_info(parse_ctx* ctx, matrix_stripe* s)
{
    if (s->state == STRIPE_INFO_BUILT) return 0;
    if (s->nfterm == 0) {
        s->state = STRIPE_INFO_BUILT;
        return 0;
    }
    int rc = stripe_finalize(s);
    if (rc) return rc;
    // The rebuilt list is made of level 0 objects too, so older ones have to go before it is
    // created, not after.
    fv_clear_level_owner(ctx, 0);
    fv_varlist* list = nullptr;
    // Takes all equations (-1 as the end), fails on unknown variables and carries the omitted
    // marks over.
    rc = fv_varlist_from_stripe(-1, s, 0, 0, 1, &list, nullptr);
    if (rc) return rc;
    // fv_varlist_stats takes its list from ctx->fv, so the list must be attached before the scan.
    ctx->fv = list;
    rc = fv_varlist_stats(ctx);
    if (!rc) rc = stripe_info_from_fv(s, list);
    if (rc) return rc;
    fv_clear_level_owner(ctx, 0);
    return 0;
}

int stripe_colnames_build_info(parse_ctx* ctx)
{
    const int cls = est_kind();
    if (cls == EST_CLASS_ANOVA10 || cls > EST_CLASS_REGRESS2) return 0;
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    if (!s) return 0;
    return stripe_build_info(ctx, s);
}
