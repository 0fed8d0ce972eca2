// Anova and manova designs: making, freeing, saving with the estimation
// results and loading back, in the four forms.
#include "stats/anova/anova.h"

#include "kernel/base/alloc.h"
#include "kernel/base/nobj.h"
#include "kernel/base/scratch.h"
#include "kernel/system/settings/settings.h"

#include <cstddef>

namespace {

// What sets one design form apart from another in naming, tagging and sizing. The functions below
// take a form number and look up its row, so the four forms share one implementation.
struct form_info {
    const char* name;  // saved object name
    int tag;           // first tag short
    int per_matsize;   // chain bytes per matsize unit of a new design
    int lower;         // smallest chain buffer
    bool v10;          // version-10: free gives back the scratch block
    bool current;      // current form: term sets carry flag arrays
};

// Indexed directly by the FORM_ constants with no range check, so the rows must keep the order of
// those constants.
const form_info kForms[4] = {
    {"anova", ANOVA_TAG_ANOVA10, 88, 40000, true, false},
    {"yanova", ANOVA_TAG_YANOVA, 96, 42000, false, true},
    {"manova", ANOVA_TAG_MANOVA10, 88, 40000, true, false},
    {"zmanova", ANOVA_TAG_ZMANOVA, 96, 42000, false, true},
};

// Header words of a saved object before the record copy.
enum { ANOVA_SAVED_HEAD = 8, MANOVA_SAVED_HEAD = 12 };

// Returns zeroed memory, and asks for one byte when n is 0, so null means failure and not an empty
// array. The zeros matter: a half-built design can be released by testing its pointers, and a
// fresh chain already reads as ended.
void* zalloc(size_t n)
{
    void* p = mem_alloc(n ? n : 1);
    if (p) std::memset(p, 0, n ? n : 1);
    return p;
}

// Reads header word i, at byte 4 * i, by copying, so the block needs no particular alignment.
int32_t saved_i32(const void* saved, int i)
{
    int32_t v;
    std::memcpy(&v, (const char*)saved + 4 * i, 4);
    return v;
}

// ---- anova ----

void anova_release(anova_design* d, bool give_back_scratch)
{
    if (!d) return;
    if (d->vars) mem_free(d->vars);
    if (d->kinds) mem_free(d->kinds);
    if (d->chain) mem_free(d->chain);
    // The scratch block goes back through its own release call, not mem_free, and only when the
    // caller asks for it.
    if (give_back_scratch && d->scratch) mem_scratch_release(d->scratch);
    mem_free(d);
}

// Allocates an empty design, sized from a saved object's header or, when saved is null, from the
// current matsize. It copies no contents; anova_load does that. If any array fails, what was
// obtained is released and null is returned.
anova_design* anova_make(int form, const void* saved)
{
    int32_t cap, chaincap;
    if (saved) {
        // The header counts become the capacities, so the arrays fit the saved contents exactly: 5
        // variables and 200 chain bytes give cap 5 and chaincap 200, with no room to append.
        cap = saved_i32(saved, 0);
        chaincap = saved_i32(saved, 1);
    } else {
        cap = g_set.matsize;
        chaincap = anova_chain_size(form, g_set.matsize);
    }
    anova_design* d = (anova_design*)zalloc(sizeof(anova_design));
    if (!d) return nullptr;
    d->form = (uint8_t)form;
    d->cap = cap;
    d->chaincap = chaincap;
    d->workcap = g_set.matsize;
    d->vars = (int16_t*)zalloc(2 * (size_t)cap);
    d->kinds = (uint8_t*)zalloc((size_t)cap);
    d->chain = (uint8_t*)zalloc((size_t)chaincap);
    if (!d->vars || !d->kinds || !d->chain) {
        anova_release(d, false);
        return nullptr;
    }
    return d;
}

// Packs the design into one named block: the two counts, the record, then variables, kinds and the
// used part of the chain. anova_load reads the same sequence, so both must change together.
// Returns null if the object can't be created.
void* anova_save(int form, const anova_design* d, int value, const char* name)
{
    const form_info& f = kForms[form];
    if (!name) name = f.name;
    const int32_t nv = d->nvars;
    const int32_t L = anova_chain_used(d->chain);
    // Each variable takes 3 bytes, 2 for its index and 1 for its kind. With 3 variables and a
    // chain of 100 bytes, 109 bytes follow the record.
    const size_t size = ANOVA_SAVED_HEAD + sizeof(anova_design) + 3 * (size_t)nv + (size_t)L;
    char* p = (char*)nobj_create_tagged(name, NK_EST_RESULT, value, (int)size, f.tag, -1);
    if (!p) return nullptr;
    std::memcpy(p, &nv, 4);
    std::memcpy(p + 4, &L, 4);
    char* q = p + ANOVA_SAVED_HEAD;
    // The record is copied with its pointers. They mean nothing in the saved block, and loading
    // replaces them.
    std::memcpy(q, d, sizeof(anova_design));
    q += sizeof(anova_design);
    std::memcpy(q, d->vars, 2 * (size_t)nv);
    q += 2 * (size_t)nv;
    std::memcpy(q, d->kinds, (size_t)nv);
    q += nv;
    std::memcpy(q, d->chain, (size_t)L);
    return p;
}

// The form's saved object when saved is null; null when absent or of another form.
const void* find_saved(int form, const void* saved)
{
    // A block passed in by the caller is used as it is; the tag is compared only for an object
    // found by name.
    if (saved) return saved;
    void* p = nobj_find_quiet(kForms[form].name, NK_EST_RESULT);
    if (!p || nobj_head(p)->tag1 != kForms[form].tag) return nullptr;
    return p;
}

// Rebuilds a working design from a saved block, and returns null when there is no matching object
// or no memory. The result is independent of the saved object and belongs to the caller.
anova_design* anova_load(int form, const void* saved)
{
    saved = find_saved(form, saved);
    if (!saved) return nullptr;
    anova_design* d = anova_make(form, saved);
    if (!d) return nullptr;
    const int32_t nv = saved_i32(saved, 0);
    const int32_t L = saved_i32(saved, 1);
    const char* q = (const char*)saved + ANOVA_SAVED_HEAD;
    // The new arrays and capacities are set aside because copying the record overwrites them.
    // Without putting them back, the design would use the pointers of the one that was saved and
    // lose its own memory.
    int16_t* vars = d->vars;
    uint8_t* kinds = d->kinds;
    uint8_t* chain = d->chain;
    const int32_t cap = d->cap, chaincap = d->chaincap;
    std::memcpy(d, q, sizeof(anova_design));
    d->vars = vars;
    d->kinds = kinds;
    d->chain = chain;
    d->cap = cap;
    d->chaincap = chaincap;
    // The saved scratch pointer belonged to another design; keeping it would let the free of this
    // one release that block.
    d->scratch = nullptr;
    d->form = (uint8_t)form;
    q += sizeof(anova_design);
    std::memcpy(d->vars, q, 2 * (size_t)nv);
    q += 2 * (size_t)nv;
    std::memcpy(d->kinds, q, (size_t)nv);
    q += nv;
    std::memcpy(d->chain, q, (size_t)L);
    return d;
}

// ---- manova ----

void manova_release(manova_design* d, bool give_back_scratch)
{
    if (!d) return;
    if (d->ymeans) mem_free(d->ymeans);
    if (d->depvars) mem_free(d->depvars);
    if (d->vars) mem_free(d->vars);
    if (d->kinds) mem_free(d->kinds);
    if (d->chain) mem_free(d->chain);
    if (give_back_scratch && d->scratch) mem_scratch_release(d->scratch);
    mem_free(d);
}

// The manova counterpart of anova_make, with a second capacity, mcap, for the responses. A new
// design allows matsize of both; a loaded one gets exactly the saved counts. The zeroed record
// lets manova_release clean up after any failed allocation.
manova_design* manova_make(int form, const void* saved)
{
    int32_t cap, mcap, chaincap;
    if (saved) {
        cap = saved_i32(saved, 0);
        mcap = saved_i32(saved, 1);
        chaincap = saved_i32(saved, 2);
    } else {
        cap = mcap = g_set.matsize;
        chaincap = anova_chain_size(form, g_set.matsize);
    }
    manova_design* d = (manova_design*)zalloc(sizeof(manova_design));
    if (!d) return nullptr;
    d->form = (uint8_t)form;
    d->cap = cap;
    d->mcap = mcap;
    d->chaincap = chaincap;
    d->workcap = g_set.matsize;
    d->vars = (int16_t*)zalloc(2 * (size_t)cap);
    d->kinds = (uint8_t*)zalloc((size_t)cap);
    d->chain = (uint8_t*)zalloc((size_t)chaincap);
    d->depvars = (int16_t*)zalloc(2 * (size_t)mcap);
    d->ymeans = (double*)zalloc(8 * (size_t)mcap);
    if (!d->vars || !d->kinds || !d->chain || !d->depvars || !d->ymeans) {
        manova_release(d, false);
        return nullptr;
    }
    return d;
}

// Uses the layout of anova_save with a third header word, the number of responses, and with
// response indexes and means after the chain. manova_load depends on this order.
void* manova_save(int form, const manova_design* d, int value, const char* name)
{
    const form_info& f = kForms[form];
    if (!name) name = f.name;
    const int32_t nv = d->nvars, nd = d->ndep;
    const int32_t L = anova_chain_used(d->chain);
    // A response takes 10 bytes, 2 for its index and 8 for its mean. With 4 variables, 3 responses
    // and a chain of 120 bytes, 12 + 120 + 30 = 162 bytes follow the record.
    const size_t size = MANOVA_SAVED_HEAD + sizeof(manova_design) + 3 * (size_t)nv + (size_t)L +
                        10 * (size_t)nd;
    char* p = (char*)nobj_create_tagged(name, NK_EST_RESULT, value, (int)size, f.tag, -1);
    if (!p) return nullptr;
    std::memcpy(p, &nv, 4);
    std::memcpy(p + 4, &nd, 4);
    std::memcpy(p + 8, &L, 4);
    char* q = p + MANOVA_SAVED_HEAD;
    std::memcpy(q, d, sizeof(manova_design));
    q += sizeof(manova_design);
    std::memcpy(q, d->vars, 2 * (size_t)nv);
    q += 2 * (size_t)nv;
    std::memcpy(q, d->kinds, (size_t)nv);
    q += nv;
    std::memcpy(q, d->chain, (size_t)L);
    q += L;
    std::memcpy(q, d->depvars, 2 * (size_t)nd);
    q += 2 * (size_t)nd;
    // The means can begin at any byte offset, since the kinds and the chain before them vary in
    // length. They are therefore copied, not accessed as doubles in place.
    std::memcpy(q, d->ymeans, 8 * (size_t)nd);
    return p;
}

manova_design* manova_load(int form, const void* saved)
{
    saved = find_saved(form, saved);
    if (!saved) return nullptr;
    manova_design* d = manova_make(form, saved);
    if (!d) return nullptr;
    const int32_t nv = saved_i32(saved, 0), nd = saved_i32(saved, 1), L = saved_i32(saved, 2);
    const char* q = (const char*)saved + MANOVA_SAVED_HEAD;
    // A copy of the fresh record keeps the five array pointers and three capacities while the
    // saved record is laid over d.
    manova_design own = *d;
    std::memcpy(d, q, sizeof(manova_design));
    d->vars = own.vars;
    d->kinds = own.kinds;
    d->chain = own.chain;
    d->depvars = own.depvars;
    d->ymeans = own.ymeans;
    d->cap = own.cap;
    d->mcap = own.mcap;
    d->chaincap = own.chaincap;
    d->scratch = nullptr;
    d->form = (uint8_t)form;
    q += sizeof(manova_design);
    std::memcpy(d->vars, q, 2 * (size_t)nv);
    q += 2 * (size_t)nv;
    std::memcpy(d->kinds, q, (size_t)nv);
    q += nv;
    std::memcpy(d->chain, q, (size_t)L);
    q += L;
    std::memcpy(d->depvars, q, 2 * (size_t)nd);
    q += 2 * (size_t)nd;
    std::memcpy(d->ymeans, q, 8 * (size_t)nd);
    return d;
}

// ---- term sets ----

void terms_release(term_set* t)
{
    // Copes with a partly built set and with a version-10 set, whose three flag arrays are null.
    if (!t) return;
    void* arrays[] = {t->ends, t->entries, t->sorted, t->distinct, t->ops,
                      t->cflags, t->sorted_cflags, t->distinct_cflags};
    for (void* a : arrays)
        if (a) mem_free(a);
    mem_free(t);
}

// Allocates the work arrays for a list of terms, all of one length. The flag arrays are made only
// for the current forms, so code handling version-10 sets must not touch them.
term_set* terms_make(int32_t workcap, bool current)
{
    term_set* t = (term_set*)zalloc(sizeof(term_set));
    if (!t) return nullptr;
    // A capacity of zero or less becomes 1, and cap records the adjusted size.
    const size_t n = workcap > 0 ? (size_t)workcap : 1;
    t->cap = (int32_t)n;
    t->current = current;
    t->ends = (int32_t*)zalloc(4 * n);
    t->entries = (int16_t*)zalloc(2 * n);
    t->sorted = (int16_t*)zalloc(2 * n);
    t->distinct = (int16_t*)zalloc(2 * n);
    t->ops = (uint8_t*)zalloc(n);
    bool ok = t->ends && t->entries && t->sorted && t->distinct && t->ops;
    if (ok && current) {
        t->cflags = (uint8_t*)zalloc(n);
        t->sorted_cflags = (uint8_t*)zalloc(n);
        t->distinct_cflags = (uint8_t*)zalloc(n);
        ok = t->cflags && t->sorted_cflags && t->distinct_cflags;
    }
    if (!ok) {
        terms_release(t);
        return nullptr;
    }
    return t;
}

}  // namespace

// Scales the chain buffer with matsize within fixed bounds. For version-10 anova, matsize 400
// gives 35200, raised to 40000, and matsize 450 gives 39600, also raised. The upper limit is
// applied last, so it wins, and the product is formed in 64 bits so that it can't overflow before
// the limit.
int32_t anova_chain_size(int form, int matsize)
{
    const form_info& f = kForms[form];
    int64_t n = (int64_t)f.per_matsize * matsize;
    if (n < f.lower) n = f.lower;
    if (n > ANOVA_CHAIN_MAX) n = ANOVA_CHAIN_MAX;
    return (int32_t)n;
}

// Each term starts with its own length in bytes, and a zero length ends the chain. The result
// includes that 4-byte end mark: terms of 40 and 56 bytes give 100, and an empty chain gives 4.
// The chain must be terminated, as there is no bound on the walk.
int32_t anova_chain_used(const uint8_t* chain)
{
    int32_t off = 0, len;
    while ((len = chain_i32(chain + off)) != 0) off += len;
    return off + 4;
}

const char* anova_form_name(int form) { return kForms[form].name; }
int anova_form_tag(int form) { return kForms[form].tag; }

// With saved null these make an empty design sized by matsize; otherwise one with just enough room
// for the saved contents, still unfilled.
anova_design* anova_design_new(const void* saved) { return anova_make(FORM_ANOVA10, saved); }
anova_design* yanova_design_new(const void* saved) { return anova_make(FORM_YANOVA, saved); }
manova_design* manova10_design_new(const void* saved) { return manova_make(FORM_MANOVA10, saved); }
manova_design* zmanova_design_new(const void* saved) { return manova_make(FORM_ZMANOVA, saved); }

// The version-10 frees also give back the scratch block and the current ones leave it alone, so a
// design has to be freed with the function of its form.
void anova_design_free(anova_design* d) { anova_release(d, true); }
void yanova_design_free(anova_design* d) { anova_release(d, false); }
void manova10_design_free(manova_design* d) { manova_release(d, true); }
void zmanova_design_free(manova_design* d) { manova_release(d, false); }

void* anova_design_save(const anova_design* d, int value) { return anova_save(FORM_ANOVA10, d, value, nullptr); }
void* yanova_design_save(const anova_design* d, int value) { return anova_save(FORM_YANOVA, d, value, nullptr); }
void* manova10_design_save(const manova_design* d, int value) { return manova_save(FORM_MANOVA10, d, value, nullptr); }
void* zmanova_design_save(const manova_design* d, int value) { return manova_save(FORM_ZMANOVA, d, value, nullptr); }
// The form comes from the design itself, so only the object name differs from the plain save; a
// null name falls back to the form's own.
void* anova_design_save_as(const anova_design* d, int value, const char* name)
{
    return anova_save(d->form, d, value, name);
}
void* manova_design_save_as(const manova_design* d, int value, const char* name)
{
    return manova_save(d->form, d, value, name);
}
anova_design* anova_form_load(int form, const void* saved) { return anova_load(form, saved); }
manova_design* manova_form_load(int form, const void* saved) { return manova_load(form, saved); }
anova_design* anova_form_new(int form, const void* saved) { return anova_make(form, saved); }
manova_design* manova_form_new(int form, const void* saved) { return manova_make(form, saved); }

anova_design* anova_design_load(const void* saved) { return anova_load(FORM_ANOVA10, saved); }
anova_design* yanova_design_load(const void* saved) { return anova_load(FORM_YANOVA, saved); }
manova_design* manova10_design_load(const void* saved) { return manova_load(FORM_MANOVA10, saved); }
manova_design* zmanova_design_load(const void* saved) { return manova_load(FORM_ZMANOVA, saved); }

// The reference decides both the size and whether flag arrays exist. Either free function below
// accepts the result.
term_set* termset_new(const design_ref& d) { return terms_make(d.workcap, d.current); }
void anova_terms_free(term_set* t) { terms_release(t); }
void zmanova_terms_free(term_set* t) { terms_release(t); }

// The reference borrows the chain and kinds, so it must not outlive the design. An anova has no
// response columns ahead of its design columns, hence the 0.
design_ref design_ref_of(const anova_design* d)
{
    return {d->chain, d->chaincap, d->workcap, d->form == FORM_YANOVA, d->form, d->constant, 0, d->kinds, d->nterms};
}

design_ref design_ref_of(const manova_design* d)
{
    return {d->chain, d->chaincap, d->workcap, d->form == FORM_ZMANOVA, d->form, d->constant, d->ndep, d->kinds,
            d->nterms};
}

// Turns a stored column number into a 0-based index in the design matrix. In version-10 anova,
// stored column 2 is index 1 after a constant and index 0 without one. Version-10 manova with 3
// responses does the same from stored column 4. The current forms put the constant last, so its
// presence shifts nothing.
int design_column_index(const design_ref& d, int c)
{
    switch (d.form) {
    case FORM_ANOVA10: return c - 1 - (d.constant ? 0 : 1);
    case FORM_MANOVA10: return c - d.ndep - (d.constant ? 0 : 1);
    case FORM_YANOVA: return c - 1;
    default: return c - d.ndep;
    }
}
