// Design terms from a coefficient stripe: one term record per term of the
// stripe and one cell per column, with the factor levels of each column and
// the error links that the term list's "/" marks ask for.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"
#include "kernel/data/dataset.h"
#include "kernel/data/vartab.h"
#include "kernel/estimation/est_results.h"
#include "kernel/fv/stripe.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"
#include "kernel/system/settings/settings.h"

#include <cstdio>
#include <vector>

namespace {

// The variables, kind bytes and operators of one stripe term.
struct term_parts {
    int n = 0;                                      // variables
    int16_t vars[ANOVA_MAX_TERM_VARS] = {};          // dataset numbers
    uint8_t kinds[ANOVA_MAX_TERM_VARS] = {};         // 0 factor, 1 continuous
    uint8_t ops[ANOVA_MAX_TERM_VARS] = {};           // operator to the next variable
    bool constant = false;                           // the "_cons" term
};

// Exact names only, no abbreviations. The result is stored unchecked, and
// yanova_terms_from_regress rejects numbers that are not positive once all terms are in.
int lookup_var(const char* name) { return var_find_exact(name); }

// Translates one stripe term into the arrays that design_add_term takes. The parts are reset
// first, so a plain factor needs no kind or operator set.
int parts_of(const stripe_term* t, term_parts* p)
{
    *p = term_parts{};
    switch (t->kind) {
    case STRIPE_PLAIN: {
        const stripe_pterm* pt = (const stripe_pterm*)t->detail;
        // The constant has no variables; the flag tells the caller to make no record for it.
        if (std::strcmp(pt->name, "_cons") == 0) {
            p->constant = true;
            return 0;
        }
        p->n = 1;
        p->vars[0] = (int16_t)lookup_var(pt->name);
        p->kinds[0] = 1;
        return 0;
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* ft = (const stripe_fterm*)t->detail;
        p->n = 1;
        p->vars[0] = (int16_t)lookup_var(ft->name);
        return 0;
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        const int nf = it->nfactors, nc = it->nvars;
        // Too many variables for the arrays, or none at all, leaves the switch and ends in the
        // error below.
        if (nf + nc > ANOVA_MAX_TERM_VARS || nf + nc < 1) break;
        p->n = nf + nc;
        // Factors come first and continuous variables after them. cell_values fills its values in
        // the same order, so the two must be changed together.
        for (int j = 0; j < nf; j++) {
            p->vars[j] = (int16_t)lookup_var(it->factors[j]->name);
            // seps[j] stands between factor j and the next one, so the last factor has none and is
            // crossed with whatever follows. Factors a and b with seps[0] set and a continuous x
            // give nest, cross and, after the line below the loops, none.
            p->ops[j] = (j + 1 < nf && it->seps && it->seps[j]) ? TERM_OP_NEST : TERM_OP_CROSS;
        }
        for (int j = 0; j < nc; j++) {
            p->vars[nf + j] = (int16_t)lookup_var(it->vars[j]->name);
            p->kinds[nf + j] = 1;
            p->ops[nf + j] = TERM_OP_CROSS;
        }
        // The loops gave the last variable an operator too, but nothing follows it.
        p->ops[p->n - 1] = TERM_OP_NONE;
        return 0;
    }
    default:
        break;
    }
    out_qmrkf("{err}SHOULD NOT HAPPEN!\n");
    return 9921;
}

// The values of one column: the factor levels, missing for continuous parts.
void cell_values(const stripe_term* t, int row, float* v, bool* cont)
{
    *cont = false;
    if (t->kind == STRIPE_PLAIN) {
        v[0] = MISSING_FLOAT;
        *cont = true;
    } else if (t->kind == STRIPE_FACTOR) {
        const stripe_fterm* ft = (const stripe_fterm*)t->detail;
        v[0] = row < ft->nlevels ? (float)ft->levels[row] : MISSING_FLOAT;
    } else {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        for (int j = 0; j < it->nfactors; j++) {
            // The cells are stored column by column of the term, one level index per factor: with
            // 3 factors, row 2 reads entries 6 to 8.
            const int idx = it->cells[(size_t)row * it->nfactors + j];
            v[j] = idx >= 0 && idx < it->factors[j]->nlevels ? (float)it->factors[j]->levels[idx] : MISSING_FLOAT;
        }
        for (int j = 0; j < it->nvars; j++) v[it->nfactors + j] = MISSING_FLOAT;
        *cont = it->nvars > 0;
    }
}

}  // namespace

// Two passes, because the cells go into records that must already exist. Returns 0 or a code.
int design_terms_from_stripe(design_tables& t, const matrix_stripe* s)
{
    const int k = s->nel;
    // Pass 1: the term records.
    std::vector<int> offs;       // record of each real term
    // A new term is recognised by a different term pointer, so the columns of one term have to be
    // adjacent and share one term object.
    const stripe_term* cur = nullptr;
    term_parts pending;
    bool have_pending = false;
    bool prev_slash = false;     // the last column of the previous real term carried "/"
    bool cur_slash = false;
    bool constant_last = false;
    // Runs one step past the last column, where there is no term, to flush the one still pending.
    for (int i = 0; i <= k; i++) {
        const stripe_term* term = i < k ? s->slots[i].el->term : nullptr;
        if (i == k || term != cur) {
            if (have_pending) {
                int off;
                int rc = design_add_term(t, pending.n, pending.vars, pending.kinds, pending.ops,
                                         prev_slash && !offs.empty(), &off);
                // Only a full term table still needs its message here; other codes go back as they
                // are.
                if (rc) return rc == RC_TERMS_FULL ? rc_message(rc) : rc;
                offs.push_back(off);
                prev_slash = cur_slash;
            }
            have_pending = false;
            if (i == k) break;
            cur = term;
            cur_slash = false;
            int rc = parts_of(term, &pending);
            if (rc) return rc;
            constant_last = pending.constant;
            // The constant leaves prev_slash alone, so a "/" on the last real term survives a
            // following "_cons" column and reaches the test after the loop.
            have_pending = !pending.constant;
        }
        // One marked column is enough to mark the whole term.
        if (s->slots[i].slash && have_pending) cur_slash = true;
        if (poll_step()) return g_break.pending;
    }
    (void)constant_last;
    // A trailing "/" tests the last error term against the residual.
    if (prev_slash && !offs.empty()) chain_put_i32(t.chain + offs.back() + 4, TERM_LINK_RESIDUAL);

    // Pass 2: the cells. Cells inserted into a record move the records after
    // it, so the next record is found from the current one's new length.
    int roff = -1;
    int row = 0;
    cur = nullptr;
    for (int i = 0; i < k; i++) {
        const stripe_term* term = s->slots[i].el->term;
        if (term->kind == STRIPE_PLAIN && std::strcmp(((const stripe_pterm*)term->detail)->name, "_cons") == 0)
            continue;
        if (term != cur) {
            // The first record starts at offset 0. Later ones start where the current record ends,
            // measured now that its cells are in.
            roff = roff < 0 ? 0 : roff + term_length(t.chain, roff);
            // A zero length means the chain has run out of records while the stripe still has
            // terms.
            if (term_length(t.chain, roff) == 0) return 9921;
            cur = term;
            row = 0;
            // This byte of the record is cleared for each new term and set again below as soon as
            // a column has a continuous part.
            t.chain[roff + 13] = 0;
        }
        float v[ANOVA_MAX_TERM_VARS];
        bool cont;
        cell_values(term, row++, v, &cont);
        if (cont) t.chain[roff + 13] = 1;
        const int col = design_add_cell(t, roff, v);
        if (col < 0) return -col == RC_TERMS_FULL ? rc_message(-col) : -col;
    }
    return 0;
}

// Fills the design from the stored regression results. buf is only work space, read anew for the
// weight type, so the name of the dependent variable is copied out first.
int yanova_terms_from_regress(anova_design* d, char* buf, int buflen, int* aweight)
{
    res_e_macro_text("depvar", buflen, buf);
    // At most 32 characters are accepted.
    if (std::strlen(buf) >= 33) {
        out_qmrkf("{err}e(depvar) is longer than allowed\n");
        return RC_RESULTS_NOT_TRUE;
    }
    std::snprintf(d->depname, sizeof d->depname, "%s", buf);
    const int v = var_index_or_error(buf, 1);
    if (v <= 0) {
        out_qmrkf("{err}e(depvar) not found in dataset\n");
        return RC_RESULTS_NOT_TRUE;
    }
    d->depvar = (int16_t)v;
    res_e_macro_text("wtype", buflen, buf);
    *aweight = std::strcmp(buf, "aweight") == 0;

    const matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    if (!s) return rc_message(RC_NO_ESTIMATES);
    design_tables t = design_tables_of(d);
    int rc = design_terms_from_stripe(t, s);
    if (rc) return rc;
    // A stripe variable that is no longer in the data cannot be tested.
    for (int i = 0; i < d->nvars; i++)
        if (d->vars[i] <= 0) {
            out_qmrkf("{err}variables of e(b) not found in dataset\n");
            return RC_RESULTS_NOT_TRUE;
        }
    if (d->dev) {
        const regress_record* reg = est_regress();
        if (reg && reg->N > 0) d->ymean = reg->sum_y / reg->N;
    }
    // The generator runs only after the covariance matrix was stored in full successfully, both
    // for the number of stripe columns.
    rc = yanova_full_vce(s->nel);
    if (!rc) rc = yanova_generator(d, s->nel);
    if (rc) return rc;
    return poll_step();
}

// Rewrites the covariance matrix as a full k by k one. Without a stored matrix nothing is done and
// 0 is returned. All paths meet at the end, where the former matrix kind is put back.
int yanova_full_vce(int k)
{
    const int ms = g_set.matsize;
    const int saved = mat_cur_kind;
    mat_cur_kind = NK_EST_RESULT;
    matrix_handle h;
    int rc = 0;
    if (mat_lookup("VCE", &h)) {
        if (h.rows > ms || h.cols > ms || k > ms) {
            rc = rc_message(RC_MATSIZE);
        } else {
            double* W = (double*)mem_alloc(sizeof(double) * (size_t)ms * (size_t)ms);
            if (!W) {
                rc = rc_message(RC_OS_MEMORY);
            } else {
                // W has rows of matsize, hence the stride. Cells beyond the stored matrix are
                // filled with 0.
                for (int i = 0; i < k; i++)
                    for (int j = 0; j < k; j++)
                        W[(size_t)i * ms + j] = i < h.rows && j < h.cols ? mat_get(&h, i, j) : 0.0;
                if (k > 0 && !mat_store("VCE", MAT_FULL, W, ms, 0, 0, k - 1, k - 1)) rc = rc_message(RC_OS_MEMORY);
                mem_free(W);
            }
        }
    }
    mat_cur_kind = saved;
    return rc;
}

// Replaces any stripe of that name. Element i names vars[i], the order on which anova_var_name
// relies when it looks up a position.
int design_name_stripe(const char* name, const int16_t* vars, int nvars)
{
    stripe_delete(STRIPE_EST, name);
    matrix_stripe* s = stripe_new(name, STRIPE_EST, nvars > 0 ? nvars : 1);
    if (!s) return RC_NO_MEMORY;
    for (int i = 0; i < nvars; i++) {
        const int v = vars[i];
        // A number outside the dataset still gets an element, with an empty name, so the later
        // positions do not shift.
        const char* vn = ds_current && v >= 1 && v <= ds_current->k ? ds_current->names[v - 1] : "";
        if (stripe_append_element(s, vn, "", 0, nullptr)) return RC_NO_MEMORY;
    }
    return 0;
}
