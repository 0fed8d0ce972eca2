// Factor weights and balancing multipliers over stripe elements.
#include "kernel/fv/ms_weights.h"

#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/base/missing.h"
#include "kernel/base/poll.h"
#include "kernel/base/rc.h"

namespace {

enum { MAX_CELL_FACTORS = 8 };

// A null operator and an empty one count as equal, so a factor term without operator text matches
// an entry whose op is "".
bool same_op(const char* a, const char* b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

// The index of the at() entry that names this factor term, or -1.
int spec_of(const stripe_fterm* f, const fv_at_spec* specs, int nspecs)
{
    // The first matching entry wins, so a later duplicate of the same name and operator has no
    // effect.
    for (int k = 0; k < nspecs; k++)
        if (!std::strcmp(specs[k].name, f->name) && same_op(specs[k].op, f->op)) return k;
    return -1;
}

// Gives null outside the stripe; the weight functions turn that into weight 1, which lets n exceed
// the stripe's element count.
const stripe_element* element(matrix_stripe* s, int i)
{
    return i >= 0 && i < s->nel ? s->slots[i].el : nullptr;
}

// The level value of component m of cell c of an interaction.
int cell_level(const stripe_iterm* it, int c, int m)
{
    // cells holds level indices, nfactors per cell: with 2 factors, component 1 of cell 3 is at 3
    // * 2 + 1 = 7. The index is then translated to a level value through the factor's own table;
    // -1 stands for no valid level.
    const int li = it->cells[(int64_t)c * it->nfactors + m];
    const stripe_fterm* f = it->factors[m];
    return li >= 0 && li < f->nlevels ? f->levels[li] : -1;
}

double cell_sumw(const stripe_iterm* it, int c)
{
    return it->sumw && c >= 0 && c < it->ncells ? it->sumw[c] : MISSING_DOT;
}

double factor_weight(matrix_stripe* s, const stripe_element* e, const fv_at_spec* specs,
                     int nspecs, int observed)
{
    const stripe_fterm* f = (const stripe_fterm*)e->term->detail;
    const int k = spec_of(f, specs, nspecs);
    if (k < 0) return 1;
    const int level = e->level >= 0 && e->level < f->nlevels ? f->levels[e->level] : -1;
    // A fixed entry is settled before observed is looked at, so that flag affects free factors
    // only. Fixed at 2, the element of level 2 gets 1 and the others 0.
    if (specs[k].fixed) return level == specs[k].level ? 1 : 0;
    if (observed) {
        const double w = f->sumw && e->level < f->nlevels ? f->sumw[e->level] : MISSING_DOT;
        // A level sum of 30 in a stripe total of 120 gives 0.25. An unknown sum, or a total that
        // is unknown or zero, gives missing instead of a division.
        return is_missing(w) || is_missing(s->sumw) || s->sumw == 0 ? MISSING_DOT : w / s->sumw;
    }
    return f->nlevels > 0 ? 1.0 / f->nlevels : MISSING_DOT;
}

double cell_weight(matrix_stripe* s, const stripe_element* e, const fv_at_spec* specs, int nspecs,
                   int observed)
{
    const stripe_iterm* it = (const stripe_iterm*)e->term->detail;
    if (!it->cells || e->level < 0 || e->level >= it->ncells) return 1;
    std::vector<int> match((size_t)it->nfactors, -1);
    bool any = false;
    for (int m = 0; m < it->nfactors; m++) {
        match[(size_t)m] = spec_of(it->factors[m], specs, nspecs);
        if (match[(size_t)m] >= 0) any = true;
    }
    // An interaction with no listed component is left unweighted, just like an unlisted factor.
    if (!any) return 1;
    for (int m = 0; m < it->nfactors; m++) {
        const int k = match[(size_t)m];
        // One fixed component at another level is enough to zero the cell, whatever the free
        // components are.
        if (k >= 0 && specs[k].fixed && cell_level(it, e->level, m) != specs[k].level) return 0;
    }
    if (observed) {
        // Sums the cells that share this cell's levels on the free listed components; fixed and
        // unlisted components are summed over. For a 2 by 2 interaction with sums 10, 20, 30, 40
        // (second component fastest), total 100 and only the first factor listed and free, both
        // cells of its first level get (10 + 20) / 100 = 0.3.
        double sum = 0;
        for (int c = 0; c < it->ncells; c++) {
            bool agree = true;
            for (int m = 0; m < it->nfactors && agree; m++) {
                const int k = match[(size_t)m];
                if (k >= 0 && !specs[k].fixed)
                    agree = it->cells[(int64_t)c * it->nfactors + m] ==
                            it->cells[(int64_t)e->level * it->nfactors + m];
            }
            if (!agree) continue;
            const double w = cell_sumw(it, c);
            // A single unknown sum makes the whole share unknown, since a partial sum would
            // understate it.
            if (is_missing(w)) return MISSING_DOT;
            sum += w;
        }
        return is_missing(s->sumw) || s->sumw == 0 ? MISSING_DOT : sum / s->sumw;
    }
    // Free factors with 2 and 3 levels give 1/6. When the listed components are all fixed, the
    // product stays 1 and the cell that passed the fixed test gets 1.
    double prod = 1;
    for (int m = 0; m < it->nfactors; m++) {
        const int k = match[(size_t)m];
        if (k >= 0 && !specs[k].fixed) prod *= it->factors[m]->nlevels;
    }
    return prod > 0 ? 1.0 / prod : MISSING_DOT;
}

}  // namespace

int fv_stripe_at_weights(matrix_stripe* s, int n, const fv_at_spec* specs, int nspecs,
                         int observed, double* weights)
{
    for (int i = 0; i < n; i++) {
        // Weights that are not missing on entry are kept, so the caller must set to missing the
        // elements it wants computed. After a Break the remaining elements are still unfilled.
        if (!is_missing(weights[i])) continue;
        const stripe_element* e = element(s, i);
        if (!e || !e->term) {
            weights[i] = 1;
            continue;
        }
        switch (e->term->kind) {
        case STRIPE_FACTOR: weights[i] = factor_weight(s, e, specs, nspecs, observed); break;
        case STRIPE_INTERACTION: weights[i] = cell_weight(s, e, specs, nspecs, observed); break;
        default: weights[i] = 1; break;
        }
        if (poll_step()) return g_break.pending;
    }
    return 0;
}

int fv_stripe_balance(matrix_stripe* s, int n, const fv_at_spec* specs, int nspecs,
                      int use_cell_weights, double* weights, int* unlisted)
{
    // The grid's factors: one level table each (the stripe's factor term of
    // that name, or the first interaction component of it).
    std::vector<const stripe_fterm*> tables((size_t)nspecs, nullptr);
    for (int i = 0; i < s->nel; i++) {
        const stripe_element* e = element(s, i);
        if (!e || !e->term) continue;
        if (e->term->kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)e->term->detail;
            const int k = spec_of(f, specs, nspecs);
            if (k >= 0 && !tables[(size_t)k]) tables[(size_t)k] = f;
        } else if (e->term->kind == STRIPE_INTERACTION) {
            const stripe_iterm* it = (const stripe_iterm*)e->term->detail;
            for (int m = 0; m < it->nfactors; m++) {
                const int k = spec_of(it->factors[m], specs, nspecs);
                if (k >= 0 && !tables[(size_t)k]) tables[(size_t)k] = it->factors[m];
            }
        }
    }
    // Level choices per grid factor.
    std::vector<std::vector<int>> choices((size_t)nspecs);
    for (int k = 0; k < nspecs; k++) {
        if (specs[k].fixed) {
            choices[(size_t)k].push_back(specs[k].level);
        } else if (tables[(size_t)k]) {
            const stripe_fterm* f = tables[(size_t)k];
            choices[(size_t)k].assign(f->levels, f->levels + f->nlevels);
        }
        // A free factor that the stripe does not contain gets one placeholder level. An empty
        // choice list would make the cell count 0 and remove the whole grid.
        if (choices[(size_t)k].empty()) choices[(size_t)k].push_back(-1);
    }
    // The interaction of exactly the grid factors, for cell weights.
    const stripe_iterm* full = nullptr;
    if (use_cell_weights) {
        if (nspecs > MAX_CELL_FACTORS) return RC_RESULTS_NOT_TRUE;
        for (int i = 0; i < s->nel && !full; i++) {
            const stripe_element* e = element(s, i);
            if (!e || !e->term || e->term->kind != STRIPE_INTERACTION) continue;
            const stripe_iterm* it = (const stripe_iterm*)e->term->detail;
            // Equal counts plus a listed entry for each component make the match, in whatever
            // order the components stand. The search stops at the first such term.
            if (it->nfactors != nspecs || it->nvars != 0) continue;
            bool exact = true;
            for (int m = 0; m < it->nfactors && exact; m++) exact = spec_of(it->factors[m], specs, nspecs) >= 0;
            if (exact) full = it;
        }
        if (!full) return RC_RESULTS_NOT_TRUE;
    }

    // Walk the grid: which cells are empty, and their weights.
    size_t ncells = 1;
    for (const auto& c : choices) ncells *= c.size();
    std::vector<std::vector<int>> grid;
    std::vector<double> cw;
    grid.reserve(ncells);
    // One position per factor, advanced like an odometer at the end of the loop with the last
    // factor fastest. Choices of 2 and 3 levels give 6 cells in the order (0,0), (0,1), (0,2),
    // (1,0) and so on.
    std::vector<size_t> idx((size_t)nspecs, 0);
    for (size_t g = 0; g < ncells; g++) {
        std::vector<int> levels((size_t)nspecs);
        for (int k = 0; k < nspecs; k++) levels[(size_t)k] = choices[(size_t)k][idx[(size_t)k]];
        bool empty = false;
        double weight = 1;
        for (int i = 0; i < s->nel && !empty; i++) {
            const stripe_element* e = element(s, i);
            if (!e || !e->term) continue;
            if (e->term->kind == STRIPE_FACTOR) {
                const stripe_fterm* f = (const stripe_fterm*)e->term->detail;
                const int k = spec_of(f, specs, nspecs);
                if (k < 0 || e->level >= f->nlevels || f->levels[e->level] != levels[(size_t)k]) continue;
                const double w = f->sumw ? f->sumw[e->level] : MISSING_DOT;
                // Only a sum that is exactly zero empties the cell; an unknown sum leaves it in
                // the grid.
                if (w == 0) empty = true;
            } else if (e->term->kind == STRIPE_INTERACTION) {
                const stripe_iterm* it = (const stripe_iterm*)e->term->detail;
                if (it->nvars != 0 || !it->cells || e->level >= it->ncells) continue;
                bool only_grid = true, agree = true;
                for (int m = 0; m < it->nfactors && only_grid; m++) {
                    const int k = spec_of(it->factors[m], specs, nspecs);
                    if (k < 0) only_grid = false;
                    else if (cell_level(it, e->level, m) != levels[(size_t)k]) agree = false;
                }
                // A term that involves a factor outside the grid cannot tell whether a grid cell
                // is empty, and one at other levels concerns a different cell.
                if (!only_grid || !agree) continue;
                if (cell_sumw(it, e->level) == 0) empty = true;
                if (it == full) weight = cell_sumw(it, e->level);
            }
        }
        if (!empty) {
            grid.push_back(levels);
            // A cell whose weight is unknown stays in the grid with weight 0, which keeps the
            // missing value out of total.
            cw.push_back(is_missing(weight) ? 0 : weight);
        }
        for (int k = nspecs - 1; k >= 0; k--) {
            if (++idx[(size_t)k] < choices[(size_t)k].size()) break;
            idx[(size_t)k] = 0;
        }
        if (poll_step()) return g_break.pending;
    }
    double total = 0;
    for (double w : cw) total += w;

    for (int i = 0; i < n; i++) {
        const stripe_element* e = element(s, i);
        if (!e || !e->term || (e->term->kind != STRIPE_FACTOR && e->term->kind != STRIPE_INTERACTION)) {
            weights[i] = 1;
            continue;
        }
        // The element's levels by grid factor (-2: not fixed by the element).
        std::vector<int> want((size_t)nspecs, -2);
        bool listed = true;
        if (e->term->kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)e->term->detail;
            const int k = spec_of(f, specs, nspecs);
            if (k < 0) listed = false;
            else want[(size_t)k] = f->levels[e->level];
        } else {
            const stripe_iterm* it = (const stripe_iterm*)e->term->detail;
            for (int m = 0; m < it->nfactors && listed; m++) {
                const int k = spec_of(it->factors[m], specs, nspecs);
                if (k < 0) listed = false;
                else if (it->cells && e->level < it->ncells) want[(size_t)k] = cell_level(it, e->level, m);
            }
        }
        // This comes before the empty-grid case, so an unlisted factor is an error even when every
        // cell is empty. Weights before element i have already been written by then.
        if (!listed) {
            if (unlisted) *unlisted = i;
            return RC_SYNTAX;
        }
        if (grid.empty()) {
            weights[i] = 0;
            continue;
        }
        // With 2 by 3 levels and one empty cell at a = 1, 5 cells remain: the element a = 1 agrees
        // with 2 of them and gets 0.4, a = 2 gets 0.6. An interaction without cells leaves want at
        // -2 throughout and agrees with each grid cell.
        double agree = 0, count = 0;
        for (size_t g = 0; g < grid.size(); g++) {
            bool ok = true;
            for (int k = 0; k < nspecs && ok; k++)
                if (want[(size_t)k] != -2) ok = grid[g][(size_t)k] == want[(size_t)k];
            count += use_cell_weights ? cw[g] : 1;
            if (ok) agree += use_cell_weights ? cw[g] : 1;
        }
        // With cell weights, count adds up the same values as total, so testing count guards both
        // divisions. It is 0 when the remaining cells all have weight 0, and the element then gets
        // 0.
        weights[i] = count > 0 ? agree / (use_cell_weights ? total : count) : 0;
    }
    return 0;
}
