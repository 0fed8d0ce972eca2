// Records of factor-variable varlists: creation, release, copies, moves
// between nesting levels and the interning of variables and terms.
//
// Every record and array is a named object whose kind is its base kind plus
// the nesting level; moving a varlist to another level relinks each object.

#include <cstdio>
#include <cstring>

#include "kernel/fv/fv.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"
#include "kernel/system/settings/settings.h"

namespace {

// Builds, copies, relevels, merges and frees varlists: a header object, six arrays, and counts
// that say how much of each array is in use. Terms point at variable, factor or interaction
// records, interactions point at variable and factor records, and columns point at terms, so
// records are shared and matched by address. The nesting level lives in each object's kind, so a
// record and its arrays must change level together. A base kind left out of this table is neither
// recognised by fv_obj_level nor swept by fv_clear_level_owner. Where a function here returns a
// code, 103 means a full list and 950 a failed allocation.
const int ARRAY_BASES[] = {FV_KIND_VARLIST, FV_KIND_ARRAYS, FV_KIND_SVAR, FV_KIND_FVAR,
                           FV_KIND_ITERM, FV_KIND_TERM, FV_KIND_FVAR_ARR, FV_KIND_ITERM_ARR,
                           FV_KIND_OMARK, FV_KIND_OLEVELS, FV_KIND_IVAR};

// Read once per list, in fv_varlist_new. The arrays are not enlarged afterwards, so a later change
// of maxvar affects only lists created after it.
int list_capacity()
{
    return g_set.maxvar > 0 ? g_set.maxvar : 5000;
}

// The zero fill is relied on by the callers: counts, flags and pointers they do not set start as 0
// or null. A size of 0 is raised to 1 byte.
void* obj_new(const char* name, int base, int level, size_t size)
{
    void* p = nobj_create(name, base + level, 0, (int)(size ? size : 1));
    if (p) std::memset(p, 0, size ? size : 1);
    return p;
}

// Name, value and size come from the source's header, so arrays of any length are duplicated
// without the caller knowing it. The copy is shallow: pointers inside still lead to the source's
// records until the caller replaces them. Null comes back both for a null source and for a failed
// allocation, so a caller that must tell them apart has to test the source too.
void* obj_dup(const void* src, int base, int level)
{
    if (!src) return nullptr;
    nobj_header* h = nobj_head(const_cast<void*>(src));
    void* p = nobj_create(h->name, base + level, h->value, h->size);
    if (p) std::memcpy(p, src, (size_t)h->size);
    return p;
}

// Optional arrays may be absent, so a null is skipped here and not at each call.
void obj_move(void* p, int base, int level)
{
    if (p) nobj_set_kind(p, base + level);
}

void fvar_free(fv_fvar* f)
{
    nobj_free(f->levels);
    nobj_free(f->shares);
    nobj_free(f->sumw);
    nobj_free(f->omit);
    nobj_free(f->ignored);
    nobj_free(f->drop);
    nobj_free(f->excl);
    nobj_free(f->contrasts);
    nobj_free(f);
}

// The factor and variable records in f and c are left alone: they are listed in the varlist and
// may serve other terms as well.
void iterm_free(fv_iterm* it)
{
    nobj_free(it->cell_levels);
    nobj_free(it->cell_index);
    nobj_free(it->cell_means);
    nobj_free(it->cell_sumw);
    nobj_free(it->cell_omit);
    fv_iterm_contrasts_free(it);
    nobj_free(it);
}

// Compares addresses, not contents. The copy uses the position found in the source's list to pick
// the matching record in its own.
template <class T>
int index_of(T* const* list, int n, const void* rec)
{
    for (int i = 0; i < n; ++i)
        if (list[i] == rec) return i;
    return -1;
}

}  // namespace

// Finds the base whose range of FV_LEVELS consecutive kinds holds the object's kind. With a base
// of B, a kind of B + 2 gives level 2. The result is -1 when no range matches, a value
// fv_varlist_set_level ignores.
int fv_obj_level(const void* obj)
{
    const int kind = nobj_head(const_cast<void*>(obj))->kind;
    for (int base : ARRAY_BASES)
        if (kind >= base && kind < base + FV_LEVELS) return kind - base;
    return -1;
}

// A null record counts as one without operators, so null equals an all-zero record. Seasonal
// entries are compared position by position: the lists 4, 12 and 12, 4 differ although they hold
// the same values.
bool fv_ops_equal(const tsop_rec* a, const tsop_rec* b)
{
    static const tsop_rec none{};
    if (!a) a = &none;
    if (!b) b = &none;
    if (a->lag != b->lag || a->diff != b->diff || a->nseas != b->nseas) return false;
    for (int i = 0; i < a->nseas && i < PARSE_TS_SEAS; ++i)
        if (a->seas[i] != b->seas[i]) return false;
    return true;
}

// The new list is at level 0, and so is what fv_varlist_from_records builds in it.
fv_varlist* fv_varlist_new()
{
    const int cap = list_capacity();
    fv_varlist* v = (fv_varlist*)obj_new("_toc", FV_KIND_VARLIST, 0, sizeof(fv_varlist));
    if (!v) return nullptr;
    v->capacity = v->col_capacity = cap;
    v->svars = (fv_svar**)obj_new("_svars", FV_KIND_ARRAYS, 0, sizeof(void*) * (size_t)cap);
    v->fvars = (fv_fvar**)obj_new("_fvars", FV_KIND_ARRAYS, 0, sizeof(void*) * (size_t)cap);
    v->iterms = (fv_iterm**)obj_new("_iterms", FV_KIND_ARRAYS, 0, sizeof(void*) * (size_t)cap);
    v->terms = (fv_term**)obj_new("_termlocs", FV_KIND_ARRAYS, 0, sizeof(void*) * (size_t)cap);
    v->slash = (uint8_t*)obj_new("_slash", FV_KIND_ARRAYS, 0, (size_t)cap);
    v->cols = (fv_ivar**)obj_new("_ivars", FV_KIND_ARRAYS, 0, sizeof(void*) * (size_t)cap);
    if (!v->svars || !v->fvars || !v->iterms || !v->terms || !v->slash || !v->cols) {
        // A shallow free is enough, since no records exist yet; the zeroed header makes an array
        // that was not reached a null pointer.
        fv_varlist_free(v, 0);
        return nullptr;
    }
    v->state = FV_STATE_EMPTY;
    return v;
}

// Deep also frees the records counted in the lists; otherwise only the arrays and the header go.
// Records are freed through these lists and not through the pointers of terms or interactions, so
// one shared by several terms is freed once, provided it is listed once.
void fv_varlist_free(fv_varlist* v, int deep)
{
    if (!v) return;
    if (deep) {
        for (int i = 0; i < v->nsvars; ++i) nobj_free(v->svars[i]);
        for (int i = 0; i < v->nfvars; ++i) fvar_free(v->fvars[i]);
        for (int i = 0; i < v->niterms; ++i) iterm_free(v->iterms[i]);
        for (int i = 0; i < v->nterms; ++i) nobj_free(v->terms[i]);
        for (int i = 0; i < v->ncols; ++i) nobj_free(v->cols[i]);
    }
    nobj_free(v->svars);
    nobj_free(v->fvars);
    nobj_free(v->iterms);
    nobj_free(v->terms);
    nobj_free(v->slash);
    nobj_free(v->cols);
    nobj_free(v);
}

// Empties a list for reuse and keeps its arrays and capacity. Variable and factor records are only
// dropped from the lists, not freed, and terms are freed only on request. Columns always go.
void fv_varlist_reset(fv_varlist* v, int free_terms)
{
    // An interaction may have other holders: its count drops by one and the record is freed only
    // when none is left. With refs at 2 it survives this reset with refs at 1.
    for (int i = 0; i < v->niterms; ++i)
        if (--v->iterms[i]->refs <= 0) iterm_free(v->iterms[i]);
    if (free_terms)
        for (int i = 0; i < v->nterms; ++i) nobj_free(v->terms[i]);
    for (int i = 0; i < v->ncols; ++i) nobj_free(v->cols[i]);
    v->nsvars = v->nfvars = v->niterms = 0;
    v->nfactor_terms = v->ncont_terms = v->nterms = v->nomit_marks = 0;
    v->nobs = 0;
    v->sumw = 0;
    v->ncols = v->nomitted = v->nbound = 0;
    std::memset(v->bound_end, 0, sizeof v->bound_end);
    v->has_ts = 0;
    v->has_slash = 0;
    std::memset(v->slash, 0, (size_t)v->capacity);
    v->state = FV_STATE_EMPTY;
}

namespace {

// The arrays must follow their record. One left at the old level would be freed when that level is
// cleared, while the record still pointed at it.
void set_level_fvar(fv_fvar* f, int level)
{
    obj_move(f, FV_KIND_FVAR, level);
    obj_move(f->levels, FV_KIND_FVAR_ARR, level);
    obj_move(f->shares, FV_KIND_FVAR_ARR, level);
    obj_move(f->sumw, FV_KIND_FVAR_ARR, level);
    obj_move(f->omit, FV_KIND_FVAR_ARR, level);
    obj_move(f->ignored, FV_KIND_FVAR_ARR, level);
    obj_move(f->drop, FV_KIND_FVAR_ARR, level);
    obj_move(f->excl, FV_KIND_FVAR_ARR, level);
    obj_move(f->contrasts, FV_KIND_FVAR_ARR, level);
}

void set_level_iterm(fv_iterm* it, int level)
{
    obj_move(it, FV_KIND_ITERM, level);
    obj_move(it->cell_levels, FV_KIND_ITERM_ARR, level);
    obj_move(it->cell_index, FV_KIND_ITERM_ARR, level);
    obj_move(it->cell_means, FV_KIND_ITERM_ARR, level);
    obj_move(it->cell_sumw, FV_KIND_ITERM_ARR, level);
    obj_move(it->cell_omit, FV_KIND_ITERM_ARR, level);
    fv_iterm_contrasts_move(it, level);
}

}  // namespace

// An out-of-range level leaves the list untouched, since the resulting kind would lie outside the
// range fv_obj_level accepts for its base.
void fv_varlist_set_level(fv_varlist* v, int level)
{
    if (!v || level < 0 || level >= FV_LEVELS) return;
    obj_move(v, FV_KIND_VARLIST, level);
    obj_move(v->svars, FV_KIND_ARRAYS, level);
    obj_move(v->fvars, FV_KIND_ARRAYS, level);
    obj_move(v->iterms, FV_KIND_ARRAYS, level);
    obj_move(v->terms, FV_KIND_ARRAYS, level);
    obj_move(v->slash, FV_KIND_ARRAYS, level);
    obj_move(v->cols, FV_KIND_ARRAYS, level);
    for (int i = 0; i < v->nsvars; ++i) obj_move(v->svars[i], FV_KIND_SVAR, level);
    for (int i = 0; i < v->nfvars; ++i) set_level_fvar(v->fvars[i], level);
    for (int i = 0; i < v->niterms; ++i) set_level_iterm(v->iterms[i], level);
    for (int i = 0; i < v->nterms; ++i) obj_move(v->terms[i], FV_KIND_TERM, level);
    for (int i = 0; i < v->ncols; ++i) obj_move(v->cols[i], FV_KIND_IVAR, level);
}

// Frees by kind and not by following pointers, so it takes each object of the listed kinds at that
// level, whichever varlist holds it. Pointers into the level are invalid afterwards; the owner's
// own pointer is cleared only for level 0.
void fv_clear_level_owner(parse_ctx* owner, int level)
{
    if (level < 0 || level >= FV_LEVELS) return;
    for (int base : ARRAY_BASES) nobj_free_kind(base + level);
    if (level == 0 && owner) owner->fv = nullptr;
}

void fv_clear_level(int level)
{
    fv_clear_level_owner(nullptr, level);
}

// Makes a deep copy at the source's level. Records are duplicated first and their internal
// pointers then redirected to the copy's records, so the two lists can be freed independently.
fv_varlist* fv_varlist_copy(const fv_varlist* src)
{
    if (!src) return nullptr;
    const int level = fv_obj_level(src);
    fv_varlist* v = (fv_varlist*)obj_dup(src, FV_KIND_VARLIST, level);
    if (!v) return nullptr;
    // The header copy still carries the source's array pointers. All six are replaced before any
    // path can free the copy, or the source's arrays would be freed with it.
    v->svars = (fv_svar**)obj_dup(src->svars, FV_KIND_ARRAYS, level);
    v->fvars = (fv_fvar**)obj_dup(src->fvars, FV_KIND_ARRAYS, level);
    v->iterms = (fv_iterm**)obj_dup(src->iterms, FV_KIND_ARRAYS, level);
    v->terms = (fv_term**)obj_dup(src->terms, FV_KIND_ARRAYS, level);
    v->slash = (uint8_t*)obj_dup(src->slash, FV_KIND_ARRAYS, level);
    v->cols = (fv_ivar**)obj_dup(src->cols, FV_KIND_ARRAYS, level);
    // The counts say what the copy owns: raise them only as records are made,
    // so that a failure frees exactly what was copied.
    const int ns = src->nsvars, nf = src->nfvars, ni = src->niterms, nt = src->nterms,
              ncol = src->ncols;
    // Past these counts the duplicated arrays still hold the source's record pointers, which a
    // deep free must not reach.
    v->nsvars = v->nfvars = v->niterms = v->nterms = v->ncols = 0;
    v->has_slash = 0;
    v->keep_omitted = 0;
    v->nbound = 0;
    std::memset(v->bound_end, 0, sizeof v->bound_end);
    bool ok = v->svars && v->fvars && v->iterms && v->terms && v->slash && v->cols;
    // The order follows the pointers: variables and factors before the interactions that use them,
    // then terms, then columns. Each later loop looks up records the earlier ones have already
    // made.
    for (int i = 0; ok && i < ns; ++i) {
        v->svars[i] = (fv_svar*)obj_dup(src->svars[i], FV_KIND_SVAR, level);
        ok = v->svars[i] != nullptr;
        if (ok) v->nsvars = i + 1;
    }
    for (int i = 0; ok && i < nf; ++i) {
        const fv_fvar* s = src->fvars[i];
        fv_fvar* f = (fv_fvar*)obj_dup(s, FV_KIND_FVAR, level);
        if (!f) { ok = false; break; }
        // All eight array pointers are replaced before the record is listed, so freeing a partly
        // copied factor cannot touch the source's arrays.
        f->levels = (int32_t*)obj_dup(s->levels, FV_KIND_FVAR_ARR, level);
        f->shares = (double*)obj_dup(s->shares, FV_KIND_FVAR_ARR, level);
        f->sumw = (double*)obj_dup(s->sumw, FV_KIND_FVAR_ARR, level);
        f->omit = (uint8_t*)obj_dup(s->omit, FV_KIND_FVAR_ARR, level);
        f->ignored = (uint8_t*)obj_dup(s->ignored, FV_KIND_FVAR_ARR, level);
        f->drop = (uint8_t*)obj_dup(s->drop, FV_KIND_FVAR_ARR, level);
        f->excl = (uint8_t*)obj_dup(s->excl, FV_KIND_FVAR_ARR, level);
        f->contrasts = (double*)obj_dup(s->contrasts, FV_KIND_FVAR_ARR, level);
        v->fvars[i] = f;
        // Counted before the arrays are checked: the record exists even if one of its arrays
        // failed, and the cleanup below has to free it.
        v->nfvars = i + 1;
        // A null array is a failure only if the source had one.
        ok = (!s->levels || f->levels) && (!s->shares || f->shares) && (!s->sumw || f->sumw) &&
             (!s->omit || f->omit) && (!s->ignored || f->ignored) &&
             (!s->drop || f->drop) && (!s->excl || f->excl) &&
             (!s->contrasts || f->contrasts);
    }
    for (int i = 0; ok && i < ni; ++i) {
        const fv_iterm* s = src->iterms[i];
        fv_iterm* it = (fv_iterm*)obj_dup(s, FV_KIND_ITERM, level);
        if (!it) { ok = false; break; }
        it->cell_levels = (int32_t*)obj_dup(s->cell_levels, FV_KIND_ITERM_ARR, level);
        it->cell_index = (int32_t*)obj_dup(s->cell_index, FV_KIND_ITERM_ARR, level);
        it->cell_means = (double*)obj_dup(s->cell_means, FV_KIND_ITERM_ARR, level);
        it->cell_sumw = (double*)obj_dup(s->cell_sumw, FV_KIND_ITERM_ARR, level);
        it->cell_omit = (uint8_t*)obj_dup(s->cell_omit, FV_KIND_ITERM_ARR, level);
        const bool ucon_ok = fv_iterm_contrasts_copy(it, s, level) == 0;
        for (int k = 0; k < s->nf; ++k) {
            // If the part is entry 2 of the source's factor list, the copy points at its own entry
            // 2. A part that is not listed becomes null, so the copy does not keep a pointer into
            // the source.
            const int j = index_of(src->fvars, nf, s->f[k]);
            it->f[k] = j >= 0 ? v->fvars[j] : nullptr;
        }
        for (int k = 0; k < s->nc; ++k) {
            const int j = index_of(src->svars, ns, s->c[k]);
            it->c[k] = j >= 0 ? v->svars[j] : nullptr;
        }
        v->iterms[i] = it;
        v->niterms = i + 1;
        ok = (!s->cell_levels || it->cell_levels) && (!s->cell_index || it->cell_index) &&
             (!s->cell_means || it->cell_means) && (!s->cell_sumw || it->cell_sumw) &&
             (!s->cell_omit || it->cell_omit) && ucon_ok;
    }
    for (int i = 0; ok && i < nt; ++i) {
        const fv_term* s = src->terms[i];
        fv_term* t = (fv_term*)obj_dup(s, FV_KIND_TERM, level);
        if (!t) { ok = false; break; }
        // The kind decides which list rec is looked up in; a kind that is neither continuous nor
        // factor is taken as an interaction.
        int j = -1;
        if (s->kind == FV_TERM_CONT) {
            j = index_of(src->svars, ns, s->rec);
            t->rec = j >= 0 ? (void*)v->svars[j] : nullptr;
        } else if (s->kind == FV_TERM_FACTOR) {
            j = index_of(src->fvars, nf, s->rec);
            t->rec = j >= 0 ? (void*)v->fvars[j] : nullptr;
        } else {
            j = index_of(src->iterms, ni, s->rec);
            t->rec = j >= 0 ? (void*)v->iterms[j] : nullptr;
        }
        v->terms[i] = t;
        v->nterms = i + 1;
    }
    for (int i = 0; ok && i < ncol; ++i) {
        const fv_ivar* s = src->cols[i];
        fv_ivar* c = (fv_ivar*)obj_dup(s, FV_KIND_IVAR, level);
        if (!c) { ok = false; break; }
        const int j = index_of(src->terms, nt, s->term);
        c->term = j >= 0 ? v->terms[j] : nullptr;
        v->cols[i] = c;
        v->ncols = i + 1;
    }
    if (!ok) {
        if (!v->svars || !v->fvars || !v->iterms || !v->terms || !v->slash || !v->cols)
            v->nsvars = v->nfvars = v->niterms = v->nterms = v->ncols = 0;
        fv_varlist_free(v, 1);
        return nullptr;
    }
    // The bound lists mark where the parenthesised groups of the terms lie.
    v->nbound = src->nbound;
    std::memcpy(v->bound_end, src->bound_end, sizeof v->bound_end);
    return v;
}

// ---- interning ----

int fv_var_intern(fv_varlist* v, const char* name, int var, const tsop_rec* ops, fv_svar** out)
{
    // Identity is name plus operators; var is not compared. Interning x, L.x and x again gives two
    // records, the third call returning the first one with its refs unchanged.
    for (int i = 0; i < v->nsvars; ++i) {
        fv_svar* s = v->svars[i];
        if (std::strcmp(s->name, name) == 0 && fv_ops_equal(&s->ops, ops)) {
            *out = s;
            return 0;
        }
    }
    if (v->nsvars >= v->capacity) return 103;
    // Created at the list's own level, so that clearing the level takes the list and its records
    // together.
    fv_svar* s = (fv_svar*)obj_new(name, FV_KIND_SVAR, fv_obj_level(v), sizeof(fv_svar));
    if (!s) return 950;
    std::snprintf(s->name, sizeof s->name, "%s", name);
    s->var = s->src_var = (int16_t)var;
    if (ops) s->ops = *ops;
    // Tested against no operators, so a non-null but all-zero operator record does not mark the
    // variable or the list as time-series.
    s->has_ops = !fv_ops_equal(ops, nullptr);
    if (s->has_ops) v->has_ts = 1;
    s->refs = 1;
    v->svars[v->nsvars++] = s;
    *out = s;
    return 0;
}

// The list takes over the term object but not a share in rec, whose refs stay as they are.
// Interactions raise neither of the per-kind counters, only nterms.
int fv_add_term(fv_varlist* v, int kind, void* rec, int o_flag)
{
    if (v->nterms >= v->capacity) return 103;
    fv_term* t = (fv_term*)obj_new("fv_term", FV_KIND_TERM, fv_obj_level(v), sizeof(fv_term));
    if (!t) return 950;
    t->kind = kind;
    t->o_flag = (uint8_t)(o_flag ? 1 : 0);
    t->rec = rec;
    v->terms[v->nterms++] = t;
    if (kind == FV_TERM_CONT) {
        ++v->ncont_terms;
        if (o_flag) ++v->nomit_marks;
    } else if (kind == FV_TERM_FACTOR) {
        ++v->nfactor_terms;
    }
    return 0;
}

// Variables are interned but terms are not: adding x twice yields one variable record and two
// terms pointing at it.
int fv_add_continuous_term(fv_varlist* v, const char* name, int var, const tsop_rec* ops, int o_flag)
{
    fv_svar* s = nullptr;
    const int rc = fv_var_intern(v, name, var, ops, &s);
    if (rc) return rc;
    return fv_add_term(v, FV_TERM_CONT, s, o_flag);
}

// ---- moving terms and columns between varlists ----

namespace {

// Lists a record in a pointer list once (moving it to the list's level).
template <class T>
int list_once(T** list, int32_t* n, int cap, T* rec)
{
    // The search comes before the capacity test, so a full list still accepts a record it already
    // holds.
    for (int i = 0; i < *n; ++i)
        if (list[i] == rec) return 0;
    if (*n >= cap) return 103;
    list[(*n)++] = rec;
    return 0;
}

// Brings the records behind a term to the target's level and lists them there. An interaction
// brings its factors and variables along, because a deep free, a copy or a change of level reaches
// them only through the lists.
int list_term_records(fv_varlist* into, const fv_term* t)
{
    const int level = fv_obj_level(into);
    if (t->kind == FV_TERM_CONT) {
        obj_move(t->rec, FV_KIND_SVAR, level);
        return list_once(into->svars, &into->nsvars, into->capacity, (fv_svar*)t->rec);
    }
    if (t->kind == FV_TERM_FACTOR) {
        set_level_fvar((fv_fvar*)t->rec, level);
        return list_once(into->fvars, &into->nfvars, into->capacity, (fv_fvar*)t->rec);
    }
    fv_iterm* it = (fv_iterm*)t->rec;
    set_level_iterm(it, level);
    for (int k = 0; k < it->nf; ++k) {
        set_level_fvar(it->f[k], level);
        const int rc = list_once(into->fvars, &into->nfvars, into->capacity, it->f[k]);
        if (rc) return rc;
    }
    for (int k = 0; k < it->nc; ++k) {
        obj_move(it->c[k], FV_KIND_SVAR, level);
        const int rc = list_once(into->svars, &into->nsvars, into->capacity, it->c[k]);
        if (rc) return rc;
    }
    return list_once(into->iterms, &into->niterms, into->capacity, it);
}

// The position of a term of the same kind and record in a varlist, -1 none.
int find_term(const fv_varlist* v, const fv_term* t)
{
    for (int i = 0; i < v->nterms; ++i)
        if (v->terms[i]->kind == t->kind && v->terms[i]->rec == t->rec) return i;
    return -1;
}

// Forgets the lists of a varlist whose records now belong to another.
void forget_lists(fv_varlist* v)
{
    // Zeroed before the reset so that its loops find nothing: otherwise it would release
    // interactions and columns that the other list now owns.
    v->nsvars = v->nfvars = v->niterms = 0;
    v->nterms = v->ncols = 0;
    fv_varlist_reset(v, 0);
}

}  // namespace

// Moves the terms, not copies of them, and leaves the source empty but usable. The source's
// columns are freed and not carried over.
int fv_varlist_take_terms(fv_varlist* from, fv_varlist* into, int dedupe)
{
    const int level = fv_obj_level(into);
    for (int i = 0; i < from->nterms; ++i) {
        fv_term* t = from->terms[i];
        // Duplicates are judged by kind and record address, so two terms on separate records with
        // equal names both stay.
        if (dedupe && find_term(into, t) >= 0) {
            nobj_free(t);
            continue;
        }
        if (into->nterms >= into->capacity) return 103;
        int rc = list_term_records(into, t);
        if (rc) return rc;
        obj_move(t, FV_KIND_TERM, level);
        // The slash flag belongs to a position: source term 1 that lands at position 4 puts its
        // flag in slash[4].
        into->slash[into->nterms] = from->slash[i];
        if (from->slash[i]) into->has_slash = 1;
        into->terms[into->nterms++] = t;
        if (t->kind == FV_TERM_CONT) {
            ++into->ncont_terms;
            if (t->o_flag) ++into->nomit_marks;
        } else if (t->kind == FV_TERM_FACTOR) {
            ++into->nfactor_terms;
        }
    }
    if (from->has_ts) into->has_ts = 1;
    for (int i = 0; i < from->ncols; ++i) nobj_free(from->cols[i]);
    forget_lists(from);
    return 0;
}

// Appends the columns of one list to another and takes over their terms and records, leaving the
// source empty.
int fv_varlist_merge(fv_varlist* into, fv_varlist* from)
{
    const int level = fv_obj_level(into);
    // Terms arrive through their columns. A factor term with three columns is moved at the first
    // one; for the other two find_term already finds it, and only the column is appended.
    for (int i = 0; i < from->ncols; ++i) {
        fv_ivar* c = from->cols[i];
        fv_term* t = c->term;
        const int at = find_term(into, t);
        if (at < 0 && t->rec) {
            if (into->nterms >= into->capacity) return 103;
            int rc = list_term_records(into, t);
            if (rc) return rc;
            obj_move(t, FV_KIND_TERM, level);
            into->terms[into->nterms++] = t;
            if (t->kind == FV_TERM_CONT) ++into->ncont_terms;
            else if (t->kind == FV_TERM_FACTOR) ++into->nfactor_terms;
        }
        if (into->ncols >= into->col_capacity) return 103;
        obj_move(c, FV_KIND_IVAR, level);
        into->cols[into->ncols++] = c;
        // Omission marks are counted per omitted column here, whereas fv_varlist_take_terms counts
        // marked continuous terms.
        if (c->omitted) {
            ++into->nomitted;
            ++into->nomit_marks;
        }
    }
    // Terms without columns belong to the merged list too.
    for (int i = 0; i < from->nterms; ++i) {
        fv_term* t = from->terms[i];
        bool used = false;
        for (int k = 0; k < into->nterms; ++k)
            if (into->terms[k] == t) used = true;
        // A term object that did not itself enter the merged list is freed; the record behind it
        // is not.
        if (!used) nobj_free(t);
    }
    if (from->has_ts) into->has_ts = 1;
    from->ncols = 0;
    forget_lists(from);
    return 0;
}

// ---- rebuilding from the records ----

int fv_varlist_from_records(const fv_varlist* src, fv_varlist** out)
{
    *out = nullptr;
    // Checked before anything is allocated, so this exit has nothing to release.
    for (int i = 0; i < src->nfvars; ++i) {
        if (src->fvars[i]->nlevels > FV_MAX_LEVELS) {
            out_msg_class = OUT_ERROR;
            out_print_text("too many levels");
            out_newline();
            return 198;
        }
    }
    fv_varlist* v = fv_varlist_new();
    if (!v) return 950;
    int rc = 0;
    // Variables listed only because an interaction uses them become terms of their own, as do such
    // factors below. Interactions are not rebuilt.
    for (int i = 0; i < src->nsvars && !rc; ++i) {
        const fv_svar* s = src->svars[i];
        if (s->var == 0) continue;
        rc = fv_add_continuous_term(v, s->name, s->var, &s->ops, 0);
    }
    for (int i = 0; i < src->nfvars && !rc; ++i) {
        const fv_fvar* s = src->fvars[i];
        if (v->nfvars >= v->capacity) {
            rc = 103;
            break;
        }
        fv_fvar* f = (fv_fvar*)obj_new(s->name, FV_KIND_FVAR, 0, sizeof(fv_fvar));
        if (!f) {
            rc = 950;
            break;
        }
        std::snprintf(f->name, sizeof f->name, "%s", s->name);
        f->var = s->var;
        f->src_var = s->src_var;
        f->ops = s->ops;
        f->has_ops = s->has_ops;
        f->refs = 1;
        f->contrast = s->contrast;
        f->first_level = -1;
        f->base_rule = s->base_rule;
        // After a scan the base index is a position; the rebuilt rule takes the value.
        if (s->levels_computed && s->base_rule == FV_BASE_KTH) f->base_index = s->base_index;
        else if (s->base_rule == FV_BASE_VALUE) f->base_index = s->base_value;
        else f->base_index = s->base_index;
        // Under the value rule with base_value 3 and a scanned base_index of 1, the rebuilt record
        // holds 3 in both fields. Under any other rule base_index is kept and base_value is -1.
        f->base_value = s->base_rule == FV_BASE_VALUE ? s->base_value : -1;
        // Listed before its arrays and term are made, so that the deep free on failure also
        // releases this record.
        v->fvars[v->nfvars++] = f;
        // Only fixed levels are carried over. For other factors nlevels stays 0 and the level
        // arrays stay null.
        if (s->levels_fixed && s->nlevels > 0) {
            f->levels = (int32_t*)obj_new(s->name, FV_KIND_FVAR_ARR, 0, sizeof(int32_t) * (size_t)s->nlevels);
            f->omit = (uint8_t*)obj_new(s->name, FV_KIND_FVAR_ARR, 0, (size_t)s->nlevels);
            if (!f->levels || !f->omit) {
                rc = 950;
                break;
            }
            for (int k = 0; k < s->nlevels; ++k) {
                f->levels[k] = s->levels[k];
                f->omit[k] = s->omit ? s->omit[k] : 0;
            }
            // Set only once both arrays exist, so the count never promises levels that could not
            // be allocated.
            f->nlevels = f->alen = s->nlevels;
            f->levels_fixed = 1;
        }
        rc = fv_add_term(v, FV_TERM_FACTOR, f, 0);
        if (f->has_ops) v->has_ts = 1;
    }
    if (rc) {
        fv_varlist_free(v, 1);
        return rc;
    }
    v->state = FV_STATE_PARSED;
    *out = v;
    return 0;
}

// Replaces the list with one separate term per variable and factor, at the same level. After
// success, pointers into the old list or its records are invalid; a null list is accepted and left
// as it is.
int fv_varlist_individuals(fv_varlist** list)
{
    fv_varlist* old = *list;
    if (!old) return 0;
    // Has to be read before the parking below, which overwrites it.
    const int level = fv_obj_level(old);
    fv_varlist_set_level(old, FV_LEVEL_PARK);
    fv_varlist* v = nullptr;
    const int rc = fv_varlist_from_records(old, &v);
    if (rc) {
        // On failure the old list goes back to its level and the caller's pointer is unchanged.
        fv_varlist_set_level(old, level);
        return rc;
    }
    // The old list can go only now, as the rebuild reads its records. The new one, built at level
    // 0, then takes over the old level.
    fv_varlist_free(old, 1);
    fv_varlist_set_level(v, level);
    *list = v;
    return 0;
}
