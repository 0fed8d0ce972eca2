// The saved version-10 anova and manova designs as the coefficient
// references read them (_b[a[2]*b[1]], [y1]_b[a[2]]): per term its variables
// (places in the "vn"/"mvn" names) and, per design column, the levels and
// the column number as the design stores it.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/matrix/coef_refs.h"

#include <vector>

namespace {

// One block: the record, then the term words it points to.
coef_design* coef_design_build(const design_ref& r, int ncols, int constant, int neq)
{
    std::vector<int32_t> words;
    int nterms = 0;
    for (int off = term_next(r, -1); off >= 0; off = term_next(r, off)) {
        const int n = term_nvars(r.chain, off), E = term_ncells(r.chain, off);
        const size_t start = words.size();
        words.push_back(0);
        words.push_back(n);
        for (int i = 0; i < n; i++) words.push_back(term_var(r.chain, off, i) + 1);
        words.push_back(E);
        int cell = term_cells_at(r.chain, off, false);
        for (int k = 0; k < E; k++, cell += term_cell_size(n)) {
            for (int i = 0; i < n; i++) words.push_back(cell_level(r.chain, cell, i));
            words.push_back(cell_column(r.chain, cell));
        }
        words[start] = (int32_t)(words.size() - start);
        nterms++;
    }
    coef_design* d = (coef_design*)mem_alloc(sizeof(coef_design) + sizeof(int32_t) * (words.size() + 1));
    if (!d) return nullptr;
    int32_t* w = (int32_t*)(d + 1);
    for (size_t i = 0; i < words.size(); i++) w[i] = words[i];
    d->ncols = ncols;
    d->constant = (uint8_t)constant;
    d->neq = neq;
    d->ndep = neq;
    d->nterms = nterms;
    d->nwords = (int32_t)words.size();
    d->terms = w;
    return d;
}

}  // namespace

coef_design* anova10_coef_design_new(const void* saved)
{
    anova_design* a = anova_design_load(saved);
    if (!a) return nullptr;
    coef_design* d = coef_design_build(design_ref_of(a), a->ncells + a->constant, a->constant, 1);
    anova_design_free(a);
    return d;
}

coef_design* manova10_coef_design_new(const void* saved)
{
    manova_design* m = manova10_design_load(saved);
    if (!m) return nullptr;
    coef_design* d = coef_design_build(design_ref_of(m), m->ncells + m->constant, m->constant, m->ndep);
    manova10_design_free(m);
    return d;
}

void anova10_coef_design_free(coef_design* d)
{
    if (d) mem_free(d);
}
