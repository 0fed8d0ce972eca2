// Matrix stripe store: kinds, creation, deletion, renaming, moving between
// kinds and copying of whole stripes.
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/estimation/est_hold.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {


// Base stripe kinds and their part kinds.
struct kind_pair {
    int stripe;  // stripe kind (a held or level block's first kind)
    int part;    // its part kind
};
// One row per stripe kind or per first kind of a block. A later slot of a block has no row: its
// part kind is the part base plus the slot's offset, so both blocks of a row must be laid out in
// the same slot order.
const kind_pair k_kinds[] = {
    {STRIPE_USER_ROWS, 50},       {STRIPE_USER_COLS, 51},      {STRIPE_R_ROWS, 52},
    {STRIPE_R_COLS, 53},          {STRIPE_E_ROWS, 54},         {STRIPE_E_COLS, 55},
    {STRIPE_EST, 56},             {STRIPE_HELD_E_ROWS, 3373},  {STRIPE_HELD_E_COLS, 3674},
    {STRIPE_HELD_USER_COLS, 4276}, {STRIPE_HELD_USER_ROWS, 3975}, {STRIPE_HELD_EST, 4577},
    {STRIPE_LEVEL_ROWS, 5563},    {STRIPE_LEVEL_COLS, 5627},   {STRIPE_HELD_R_ROWS, 5741},
    {STRIPE_HELD_R_COLS, 5751},
};

int base_part(int base)
{
    for (const kind_pair& k : k_kinds)
        if (k.stripe == base) return k.part;
    // Part kinds in the table are positive, so -1 can only mean that no row matches.
    return -1;
}

// Every part object of a name in a part kind, collected before anything is
// changed (renaming or moving relinks the objects).
std::vector<void*> parts_of(const char* name, int part_kind)
{
    std::vector<void*> out;
    for (void* p = nobj_find_quiet(name, part_kind); p; p = nobj_find_next_same_name(p, part_kind))
        out.push_back(p);
    return out;
}

void free_named(const char* name, int kind)
{
    void* p = nobj_find_quiet(name, kind);
    // The successor is fetched before the free, because the walk to the next same-named object
    // starts from the object about to go.
    while (p) {
        void* next = nobj_find_next_same_name(p, kind);
        nobj_free(p);
        p = next;
    }
}

}  // namespace

// Frees one term from the inside out: the arrays hang off the detail record and the detail off the
// term, so each pointer is read before its holder is released. Kinds other than factor and
// interaction give up only the detail record itself.
void stripe_term_free(stripe_term* t)
{
    if (!t) return;
    if (t->detail) {
        if (t->kind == STRIPE_FACTOR) {
            stripe_fterm* f = (stripe_fterm*)t->detail;
            nobj_free(f->levels);
            nobj_free(f->refs);
            nobj_free(f->means);
            nobj_free(f->sumw);
        } else if (t->kind == STRIPE_INTERACTION) {
            stripe_iterm* it = (stripe_iterm*)t->detail;
            nobj_free(it->factors);
            nobj_free(it->vars);
            nobj_free(it->seps);
            nobj_free(it->cells);
            nobj_free(it->base_cells);
            nobj_free(it->means);
            nobj_free(it->sumw);
        }
        nobj_free(t->detail);
    }
    nobj_free(t);
}

namespace {

// The part kind of a stripe kind, or -1.
int map_kind(int kind)
{
    int base = -1, offset = 0;
    if (kind > 5691) {
        base = kind >= STRIPE_HELD_R_COLS ? STRIPE_HELD_R_COLS : STRIPE_HELD_R_ROWS;
        offset = kind - base;
        if (offset >= STRIPE_HELD_R_SLOTS) offset = -1;
    } else if (kind >= 5372) {
        base = kind >= STRIPE_LEVEL_COLS ? STRIPE_LEVEL_COLS : STRIPE_LEVEL_ROWS;
        // The level comes from the kind itself, so a stripe of another level
        // than the running one still finds its own parts.
        offset = kind - base;
        if (offset >= STRIPE_LEVELS) offset = -1;
    } else if (kind >= 63 && kind <= 3071) {
        // The three middle ranges hold 301 kinds each (1266 to 1566, for example), the same as the
        // spacing of the held part bases, 3674 - 3373 = 301, so offsets within them do not run
        // into the next part block.
        if (kind <= 1265) base = STRIPE_HELD_E_ROWS;
        else if (kind <= 1566) base = STRIPE_HELD_E_COLS;
        else if (kind <= 1867) base = STRIPE_HELD_USER_COLS;
        else if (kind <= 2168) base = STRIPE_HELD_USER_ROWS;
        else base = STRIPE_HELD_EST;
        offset = kind - base;
    } else {
        // Single kinds have no slots and must match a table row exactly; an unlisted kind ends as
        // -1.
        base = kind;
    }
    int part = base_part(base);
    if (part < 0 || offset < 0) return -1;
    return part + offset;
}

}  // namespace

// Asks whether any object at all sits in a stripe or part kind, so parts left without their stripe
// count too.
bool stripe_any_exist()
{
    // Each stripe kind and its part kind begins a block of kinds: one slot
    // per hold, per program level or per held r(); the others are single.
    auto block = [](int base) {
        // The thresholds are tested from the highest down, since a held r() base would also pass
        // the two lower tests.
        if (base >= STRIPE_HELD_R_ROWS) return (int)STRIPE_HELD_R_SLOTS;
        if (base >= STRIPE_LEVEL_ROWS) return (int)STRIPE_LEVELS;
        if (base > NK_HELD_BASE) return (int)STRIPE_HELD_SLOTS;
        return 1;
    };
    auto any_in = [](int first, int count) {
        for (int k = first; k < first + count; ++k)
            if (nobj_kind_first(k)) return true;
        return false;
    };
    for (const kind_pair& k : k_kinds)
        if (any_in(k.stripe, block(k.stripe)) || any_in(k.part, block(k.stripe))) return true;
    // Estimation value labels, current and held (the last block of a hold).
    return any_in(NK_EST_VALUE_LABEL, 1) ||
           any_in(NK_HELD_BASE + (int)EST_HOLD_SLOTS * (int)EST_HELD_VALUE_LABELS, EST_HOLD_SLOTS);
}

// Callers compare the result with RC_LIMIT to detect failure, so that code must never equal a real
// part kind.
int stripe_part_kind(int kind)
{
    int part = map_kind(kind);
    return part < 0 ? rc_message(RC_LIMIT) : part;
}

// Recomputes the cached part kind from the kind in the object's header, which is the authority. If
// the kind does not map, the cached value stays and is returned.
int stripe_parts_kind(matrix_stripe* s)
{
    int part = map_kind(nobj_head(s)->kind);
    if (part >= 0) s->part_kind = part;
    return s->part_kind;
}


const char* stripe_name(const matrix_stripe* s)
{
    return nobj_head((void*)s)->name;
}

int stripe_kind(const matrix_stripe* s)
{
    return nobj_head((void*)s)->kind;
}

matrix_stripe* stripe_find(int kind, const char* name)
{
    if (kind < 0 || kind >= NOBJ_KINDS || !name) return nullptr;
    // A counted find: a record found often moves ahead of its many same-named parts.
    for (void* p = nobj_find(name, kind, nullptr); p; p = nobj_find_next_same_name(p, kind))
        if (nobj_head(p)->tag1 == STRIPE_TAG) {
            stripe_parts_kind((matrix_stripe*)p);
            return (matrix_stripe*)p;
        }
    return nullptr;
}

// Returns null when the kind has no part kind, or when creating the object or reserving its slots
// fails. A negative capacity counts as 0.
matrix_stripe* stripe_new(const char* name, int kind, int capacity)
{
    int pk = stripe_part_kind(kind);
    if (pk == RC_LIMIT) return nullptr;
    if (capacity < 0) capacity = 0;
    matrix_stripe* s =
        (matrix_stripe*)nobj_create_tagged(name, kind, capacity, sizeof(matrix_stripe), STRIPE_TAG, -1);
    if (!s) return nullptr;
    // Clearing comes before the fields are set, and it starts every count at zero and every
    // pointer at null.
    memset(s, 0, sizeof *s);
    s->part_kind = pk;
    s->capacity = capacity;
    if (stripe_reserve(s, capacity)) {
        nobj_free(s);
        return nullptr;
    }
    return s;
}

// A nonzero side selects columns. Any existing stripe of that name and kind is deleted first, so
// the result replaces it.
matrix_stripe* stripe_new_for_matrix(int matrix_kind, const char* name, int side, int n)
{
    int kind;
    if (matrix_kind == NK_MATRIX) kind = side ? STRIPE_USER_COLS : STRIPE_USER_ROWS;
    else if (matrix_kind == NK_R_MATRIX) kind = side ? STRIPE_R_COLS : STRIPE_R_ROWS;
    else if (matrix_kind == NK_E_MATRIX) kind = side ? STRIPE_E_COLS : STRIPE_E_ROWS;
    else kind = res_level_kind() + (side ? RES_LEVEL_COLS : RES_LEVEL_ROWS);
    if (stripe_delete(kind, name)) return nullptr;
    return stripe_new(name, kind, n);
}

// Works by name, not by walking a stripe's slots: every object of the name in the kind and in its
// part kind goes. Finding nothing still returns 0. The name is read again after the first pass, so
// it must not point into an object that pass frees.
int stripe_delete(int kind, const char* name)
{
    int pk = stripe_part_kind(kind);
    if (pk == RC_LIMIT) return RC_LIMIT;
    free_named(name, kind);
    free_named(name, pk);
    return 0;
}

void stripe_free(matrix_stripe* s)
{
    if (!s) return;
    if (s->slots) {
        // The slot array holds several lists side by side, each with its own count. With 8 slots,
        // 3 elements and 1 term, slot 0 frees an element and a term, slots 1 and 2 an element
        // each, and the rest nothing. An element's term and equation are only references; they are
        // freed through their own columns.
        for (int i = 0; i < s->nslots; i++) {
            stripe_slot& sl = s->slots[i];
            if (i < s->neq) nobj_free(sl.eq);
            if (i < s->nop) nobj_free(sl.op);
            if (i < s->nname) nobj_free(sl.name);
            if (i < s->nterm) stripe_term_free(sl.term);
            if (i < s->nel) nobj_free(sl.el);
        }
        nobj_free(s->slots);
    }
    nobj_free(s);
}

int stripe_rename(matrix_stripe* s, const char* name)
{
    char old[NOBJ_NAME_MAX + 1];
    // The old name is copied out because the parts must be looked up under it and renaming the
    // stripe replaces it.
    snprintf(old, sizeof old, "%s", stripe_name(s));
    if (strcmp(old, name) == 0) return 0;
    for (void* p : parts_of(old, stripe_parts_kind(s))) nobj_rename(p, name);
    nobj_rename(s, name);
    return 0;
}

int stripe_set_kind(matrix_stripe* s, int kind)
{
    if (stripe_kind(s) == kind) return 0;
    int pk = stripe_part_kind(kind);
    if (pk == RC_LIMIT) return RC_LIMIT;
    // This call also refreshes s->part_kind, which the next line reads. It has to run before the
    // stripe's own kind changes, or the parts would be sought under the new part kind.
    if (pk != stripe_parts_kind(s))
        for (void* p : parts_of(stripe_name(s), s->part_kind)) nobj_set_kind(p, pk);
    nobj_set_kind(s, kind);
    s->part_kind = pk;
    return 0;
}

int stripe_move(matrix_stripe* s, int kind, const char* name)
{
    const bool same_kind = stripe_kind(s) == kind;
    if (same_kind && strcmp(stripe_name(s), name) == 0) return 0;
    int pk = same_kind ? stripe_parts_kind(s) : stripe_part_kind(kind);
    // Needed when the kind changes: the loop below collects from s->part_kind, which must match
    // the stripe's present kind.
    stripe_parts_kind(s);
    if (pk == RC_LIMIT) return RC_LIMIT;
    // The parts are collected before anything changes, so another stripe that
    // already has the new name or kind is never touched.
    for (void* p : parts_of(stripe_name(s), s->part_kind)) {
        if (pk != s->part_kind) nobj_set_kind(p, pk);
        nobj_rename(p, name);
    }
    if (!same_kind) nobj_set_kind(s, kind);
    nobj_rename(s, name);
    s->part_kind = pk;
    return 0;
}

// Moves the stripe rather than copying it, so the matrix no longer has it under its own name. A
// matrix without a column stripe is not an error.
int stripe_to_colnames(const char* matrix_name)
{
    matrix_stripe* s = stripe_find(STRIPE_USER_COLS, matrix_name);
    if (!s) return 0;
    // An older "colnames" would otherwise share its name and kinds with the new one.
    stripe_delete(STRIPE_EST, "colnames");
    return stripe_move(s, STRIPE_EST, "colnames");
}

// ---- copying ----

int stripe_copy(const char* src, const char* dst, int dst_kind, int src_kind, int drop_target)
{
    if (dst_kind == src_kind && strcmp(src, dst) == 0) return 0;
    matrix_stripe* from = stripe_find(src_kind, src);
    // The source is looked up before the target is deleted, so a missing source leaves the old
    // target in place unless drop_target is set.
    if (!from) {
        if (drop_target) stripe_delete(dst_kind, dst);
        return rc_message(RC_NO_MEMORY);
    }
    int rc = stripe_delete(dst_kind, dst);
    if (rc) return rc;
    matrix_stripe* to = stripe_new(dst, dst_kind, from->capacity);
    if (!to) return RC_NO_MEMORY;
    rc = stripe_copy_elements(to, from, 0, from->nel, 0);
    if (!rc) rc = stripe_finalize_range(to, 0, to->nel);
    if (!rc) {
        to->state = from->state;
        rc = stripe_finalize(to);
    }
    // Any failure, including a break reported by the element copy, removes the half-built target.
    // A break first seen at the final return leaves a finished copy behind.
    if (rc) {
        stripe_delete(dst_kind, dst);
        return rc;
    }
    return g_break.pending;
}

int stripe_copy_rowcol(const char* src, const char* dst, int dst_side, int src_side)
{
    if (dst_side == src_side && strcmp(src, dst) == 0) return 0;
    return stripe_copy(src, dst, dst_side ? STRIPE_USER_COLS : STRIPE_USER_ROWS,
                       src_side ? STRIPE_USER_COLS : STRIPE_USER_ROWS, 0);
}

// Appends elements from up to but not including to; existing elements of dst stay. With 4 elements
// in dst, copying 2 to 5 fills positions 4, 5 and 6. An error midway leaves the elements added so
// far, and the caller must clean up.
int stripe_copy_elements(matrix_stripe* dst, matrix_stripe* src, int from, int to, int no_eqs)
{
    if (dst == src) return 0;
    if (!dst || !src) return rc_message(RC_NO_MEMORY);
    if (from < 0 || to > src->nel) return RC_LIMIT;
    for (int i = from; i < to; i++) {
        int rc = stripe_add_element(dst);
        if (!rc) rc = stripe_copy_element_term(dst, src, i);
        if (rc) return rc;
        const int j = dst->nel - 1;
        stripe_element* e = src->slots[i].el;
        if (!no_eqs && src->neq > 0 && e->eq) {
            rc = stripe_set_element_eq(e->eq->name, dst, j, e->eq->value);
            if (rc) return rc;
        }
        if (src->slots[i].slash) {
            dst->slots[j].slash = 1;
            dst->has_slash = 1;
        }
        stripe_element_set_mean(stripe_element_mean(i, src), j, dst);
        stripe_element_set_sumw(stripe_element_sumw(i, src), j, dst);
    }
    // The totals are taken over even for a partial range, but a source without observations leaves
    // those of dst alone.
    if (src->nobs) {
        dst->nobs = src->nobs;
        dst->sumw = src->sumw;
    }
    return g_break.pending;
}

// Fills the last element of dst, so the caller must have just added one. The term is obtained from
// dst by its description instead of sharing the pointer, since stripe_free releases each stripe's
// own terms.
int stripe_copy_element_term(matrix_stripe* dst, matrix_stripe* src, int i)
{
    if (!dst || !src || i < 0 || i >= src->nel || dst->nel < 1) return RC_LIMIT;
    const stripe_element* e = src->slots[i].el;
    const stripe_term* t = e->term;
    if (!t) return RC_LIMIT;
    stripe_term* nt = nullptr;
    int level = 0, rc = 0;
    switch (t->kind) {
    case STRIPE_PLAIN:
    case STRIPE_EMPTY: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        rc = t->kind == STRIPE_PLAIN ? stripe_get_pterm(dst, &nt, p->op, p->name)
                                     : stripe_get_eterm(dst, &nt, p->op, p->name);
        break;
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        if (e->level < 0 || e->level >= f->nlevels) return RC_LIMIT;
        // A level index means something only within its own stripe's term, so the lookup goes by
        // value. With levels 1, 3, 5 and index 1, value 3 is passed and the call supplies the
        // index for dst.
        const int value = f->levels[e->level];
        rc = stripe_get_fterm_level(f->name, value, dst, &nt, &level, f->contrast,
                                    f->base == value, f->refs[e->level], f->op);
        break;
    }
    case STRIPE_INTERACTION: {
        stripe_spec spec;
        rc = stripe_get_spec(&spec, i, src);
        if (!rc) rc = stripe_get_iterm_cell(dst, &spec, &nt, &level);
        break;
    }
    default:
        return RC_LIMIT;
    }
    if (rc) return rc;
    stripe_element* d = dst->slots[dst->nel - 1].el;
    d->term = nt;
    d->level = level;
    // The count rises only when the flag changes, so an element already marked omitted is not
    // counted twice.
    if (e->omitted && !d->omitted) {
        d->omitted = 1;
        dst->nomitted++;
    }
    return 0;
}
