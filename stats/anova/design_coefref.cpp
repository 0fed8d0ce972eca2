// The saved version-10 anova design as the coefficient references read it
// (_b[a[2]*b[1]]): per term its variables (places in the "vn" names) and, per
// design column, the levels and the column number (constant = 1).
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/matrix/coef_refs.h"

#include <vector>

coef_design* anova10_coef_design_new(const void* saved)
{
    anova_design* a = anova_design_load(saved);
    if (!a) return nullptr;
    std::vector<int32_t> words;
    int nterms = 0;
    const design_ref r = design_ref_of(a);
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        const int n = term_nvars(a->chain, off), E = term_ncells(a->chain, off);
        const size_t start = words.size();
        words.push_back(0);
        words.push_back(n);
        for (int i = 0; i < n; i++) words.push_back(term_var(a->chain, off, i) + 1);
        words.push_back(E);
        int cell = term_cells_at(a->chain, off, false);
        for (int k = 0; k < E; k++, cell += term_cell_size(n)) {
            for (int i = 0; i < n; i++) words.push_back(cell_level(a->chain, cell, i));
            words.push_back(cell_column(a->chain, cell));
        }
        words[start] = (int32_t)(words.size() - start);
        nterms++;
    }
    // One block: the record, then the words it points to.
    coef_design* d = (coef_design*)mem_alloc(sizeof(coef_design) + sizeof(int32_t) * (words.size() + 1));
    if (d) {
        int32_t* w = (int32_t*)(d + 1);
        for (size_t i = 0; i < words.size(); i++) w[i] = words[i];
        d->ncols = a->ncells + a->constant;
        d->constant = a->constant;
        d->neq = 1;
        d->ndep = 1;
        d->nterms = nterms;
        d->nwords = (int32_t)words.size();
        d->terms = w;
    }
    anova_design_free(a);
    return d;
}

void anova10_coef_design_free(coef_design* d)
{
    if (d) mem_free(d);
}
