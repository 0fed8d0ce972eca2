// Matrix stripe builders: the slot tables, equations, operator texts, names,
// terms, factor levels and interaction cells, elements, default names, the
// finds in a stripe's own tables and the conversion to and from stripe_spec.
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {


// A zeroed part object of the stripe's name in its part kind.
void* part_new(matrix_stripe* s, int value, int64_t size)
{
    // The object size is passed on as an int, so a larger request is turned down here rather than
    // cut by the cast. Callers see null and return RC_NO_MEMORY.
    if (size > 0x7fffffffLL) return nullptr;
    void* p = nobj_create(stripe_name(s), stripe_parts_kind(s), value, (int)size);
    if (p && size > 0) memset(p, 0, (size_t)size);
    return p;
}

// Makes room for one more entry of a table that has `count` entries.
int room_for(matrix_stripe* s, int count)
{
    // All tables share one slot array, so a slot added for one table serves the others too. With 4
    // slots and 4 terms the next term makes 5 slots, and the fifth equation or name then finds its
    // slot ready.
    return count < s->nslots ? 0 : stripe_reserve(s, count + 1);
}

// The capacity is the value word that part_new stored with the table, so a growing table must be
// created with its entry count as the value. A table not yet made counts as 0.
int table_capacity(const void* table)
{
    return table ? nobj_head((void*)table)->value : 0;
}

// Terms without an operator hold a null op pointer while specifications hold an empty text; both
// must compare and print alike.
const char* or_empty(const char* t)
{
    return t ? t : "";
}

// Null, an empty text and a lone underscore all stand for the unnamed equation, which is stored
// with an empty name.
bool is_unnamed(const char* eq)
{
    return !eq || !eq[0] || strcmp(eq, "_") == 0;
}

// Prints the text and hands the code back, so that a check can report and return in one statement.
int print_error(const char* text, int code)
{
    out_print_error(text);
    return code;
}

// The term just added (the last of the term table).
stripe_term* last_term(matrix_stripe* s)
{
    // Needs at least one term. Keep the pointer before adding more terms, since each new term
    // becomes the last one.
    return s->slots[s->nterm - 1].term;
}

// Finds the operator text (exact) or adds it when it is not empty; *out the entry or null.
int op_entry(matrix_stripe* s, const char* op, char** out)
{
    *out = nullptr;
    // No operator is kept as a null pointer and takes no table entry.
    if (!op || !op[0]) return 0;
    int i = stripe_find_op(s, op);
    if (i < 0) {
        int rc = stripe_add_op(s, op);
        if (rc) return rc;
        i = s->nop - 1;
    }
    *out = s->slots[i].op;
    return 0;
}

// Finds the name by exact match or adds it. Unlike an operator, an empty name does get an entry,
// so *out is not null on success.
int name_entry(matrix_stripe* s, const char* name, char** out)
{
    int i = stripe_find_name(s, or_empty(name), 0);
    if (i < 0) {
        int rc = stripe_add_name(s, or_empty(name));
        if (rc) return rc;
        i = s->nname - 1;
    }
    *out = s->slots[i].name;
    return 0;
}

// Adds a term entry with its zeroed detail. Room in the slot array is made first and nterm rises
// last, so a failure leaves no half-made term in the table.
int new_term(matrix_stripe* s, int kind, int64_t detail_size)
{
    int rc = room_for(s, s->nterm);
    if (rc) return rc;
    stripe_term* t = (stripe_term*)part_new(s, s->nterm, sizeof(stripe_term));
    if (!t) return RC_NO_MEMORY;
    t->kind = kind;
    t->detail = part_new(s, s->nterm, detail_size);
    if (!t->detail) {
        // The entry is in no slot yet, so it has to be freed here.
        nobj_free(t);
        return RC_NO_MEMORY;
    }
    s->slots[s->nterm++].term = t;
    return 0;
}

// Shared by plain and empty-cell terms, which differ only in kind. When a later step fails, an
// operator or name already added stays in its table and is found again by the next lookup. It does
// not look for an equal term; stripe_get_pterm and stripe_get_eterm do that first.
int add_plain_like(const char* op, matrix_stripe* s, const char* name, int kind)
{
    char *o, *n;
    int rc = op_entry(s, op, &o);
    if (!rc) rc = name_entry(s, name, &n);
    if (!rc) rc = new_term(s, kind, sizeof(stripe_pterm));
    if (rc) return rc;
    stripe_pterm* p = (stripe_pterm*)last_term(s)->detail;
    p->op = o;
    p->name = n;
    return 0;
}

// Returns null for a null stripe or an index outside 0 to nel - 1, so the element setters need
// only one test.
stripe_element* element_at(matrix_stripe* s, int i)
{
    return s && i >= 0 && i < s->nel ? s->slots[i].el : nullptr;
}

// Counts an element only when its mark changes, which keeps nomitted equal to the number of marked
// elements even when one is marked twice.
void mark(stripe_element* e, matrix_stripe* s)
{
    if (!e->omitted) {
        e->omitted = 1;
        s->nomitted++;
    }
}

// A factor has one base level for the whole stripe. The first level marked base is taken; after 1
// was taken, marking 1 again passes and marking 2 is a syntax error.
int check_base(stripe_fterm* f, int level)
{
    if (f->base < 0) f->base = level;
    else if (f->base != level) return print_error("too many base levels specified\n", RC_SYNTAX);
    return 0;
}

// The index in the term table of a variable part's term (empty-cell or plain), or -1.
int find_var_term(matrix_stripe* s, const stripe_spec* spec, int j)
{
    return spec->var_empty[j] ? stripe_find_eterm(s, spec->vars[j].op, spec->vars[j].name)
                              : stripe_find_term(s, spec->vars[j].op, spec->vars[j].name, 0);
}

// Builds an interaction or product term from a specification, adding the factor and variable terms
// it lacks. It makes no cell; stripe_get_iterm_cell does that afterwards. On failure the new term
// stays in the term table, partly filled.
int add_iterm(matrix_stripe* s, const stripe_spec* spec, stripe_term** out)
{
    const int k = spec->nfactors, p = spec->nvars;
    int rc = stripe_new_iterm(s, spec->kind == STRIPE_PRODUCT);
    if (rc) return rc;
    // Taken now because the loops below may append factor and variable terms behind this one.
    stripe_term* term = last_term(s);
    stripe_iterm* t = (stripe_iterm*)term->detail;
    *out = term;
    if (k > 0) {
        t->factors = (stripe_fterm**)part_new(s, k, (int64_t)k * sizeof(stripe_fterm*));
        t->seps = (uint8_t*)part_new(s, k, k);
        if (!t->factors || !t->seps) return RC_NO_MEMORY;
    }
    if (p > 0) {
        t->vars = (stripe_pterm**)part_new(s, p, (int64_t)p * sizeof(stripe_pterm*));
        if (!t->vars) return RC_NO_MEMORY;
    }
    // The level is registered with the factor here, but its index is not kept:
    // stripe_iterm_add_cell looks it up again when the cell is made.
    for (int j = 0; j < k; j++) {
        stripe_term* ft;
        int li;
        const stripe_part& part = spec->factors[j];
        rc = stripe_get_fterm_level(part.name, part.level, s, &ft, &li, spec->contrast[j],
                                    spec->base[j], spec->refs[j], part.op);
        if (rc) return rc;
        t->factors[j] = (stripe_fterm*)ft->detail;
        // The count follows the filled entries, so after a failure it never covers a factor
        // pointer that was not set.
        t->nfactors = j + 1;
        t->seps[j] = spec->seps[j];
        if (spec->seps[j]) t->any_sep = 1;
    }
    for (int j = 0; j < p; j++) {
        stripe_term* vt;
        rc = spec->var_empty[j] ? stripe_get_eterm(s, &vt, spec->vars[j].op, spec->vars[j].name)
                                : stripe_get_pterm(s, &vt, spec->vars[j].op, spec->vars[j].name);
        if (rc) return rc;
        t->vars[j] = (stripe_pterm*)vt->detail;
        t->empty[j] = spec->var_empty[j];
        t->nvars = j + 1;
    }
    return 0;
}

bool same_name(const char* a, const char* b)
{
    return strcmp(or_empty(a), or_empty(b)) == 0;
}

}  // namespace

// ---- tables ----

int stripe_reserve(matrix_stripe* s, int n)
{
    // The array never shrinks; a request that already fits changes nothing.
    if (n <= s->nslots) return 0;
    stripe_slot* slots = (stripe_slot*)part_new(s, n, (int64_t)n * sizeof(stripe_slot));
    if (!slots) return RC_NO_MEMORY;
    if (s->slots) {
        // Only pointers are copied, so entries stay where they are and pointers to them held by
        // terms and elements remain valid. A pointer to a slot itself does not survive this call.
        // The old array is freed only after the new one exists.
        memcpy(slots, s->slots, (size_t)s->nslots * sizeof(stripe_slot));
        nobj_free(s->slots);
    }
    s->slots = slots;
    s->nslots = n;
    return 0;
}

// Adds an entry without looking for an equal name; stripe_set_element_eq decides when a new one is
// needed. The element count of the entry starts at 0.
int stripe_add_eq(matrix_stripe* s, const char* name, double value)
{
    if (s->neq >= s->capacity) return rc_message(RC_LIMIT);
    int rc = room_for(s, s->neq);
    if (rc) return rc;
    stripe_equation* e = (stripe_equation*)part_new(s, s->neq, sizeof(stripe_equation));
    if (!e) return RC_NO_MEMORY;
    // An unnamed equation keeps the empty name left by zeroing. Longer names are cut to 127
    // characters.
    if (!is_unnamed(name)) snprintf(e->name, sizeof e->name, "%s", name);
    e->value = value;
    s->slots[s->neq++].eq = e;
    return 0;
}

int stripe_add_op(matrix_stripe* s, const char* text)
{
    int rc = room_for(s, s->nop);
    if (rc) return rc;
    char* o = (char*)part_new(s, s->nop, STRIPE_OP_BYTES);
    if (!o) return RC_NO_MEMORY;
    // At most 19 characters are kept, and null is stored as an empty text.
    snprintf(o, STRIPE_OP_BYTES, "%s", or_empty(text));
    s->slots[s->nop++].op = o;
    return 0;
}

int stripe_add_name(matrix_stripe* s, const char* name)
{
    int rc = room_for(s, s->nname);
    if (rc) return rc;
    char* n = (char*)part_new(s, s->nname, STRIPE_NAME_BYTES);
    if (!n) return RC_NO_MEMORY;
    snprintf(n, STRIPE_NAME_BYTES, "%s", or_empty(name));
    s->slots[s->nname++].name = n;
    return 0;
}

// The new element has no equation, no term and level 0; the stripe_set_element functions fill it
// through its index nel - 1. More elements than the matrix dimension are refused with a message.
int stripe_add_element(matrix_stripe* s)
{
    if (s->nel >= s->capacity) return rc_message(RC_LIMIT);
    int rc = room_for(s, s->nel);
    if (rc) return rc;
    stripe_element* e = (stripe_element*)part_new(s, s->nel, sizeof(stripe_element));
    if (!e) return RC_NO_MEMORY;
    s->slots[s->nel++].el = e;
    return 0;
}

// The operator and name pointers of the new detail are null, so the caller has to set the name.
int stripe_new_pterm(matrix_stripe* s)
{
    return new_term(s, STRIPE_PLAIN, sizeof(stripe_pterm));
}

// The base must be set to -1, because the zero of a fresh detail would read as level 0 being the
// base.
int stripe_new_fterm(matrix_stripe* s)
{
    int rc = new_term(s, STRIPE_FACTOR, sizeof(stripe_fterm));
    if (rc) return rc;
    ((stripe_fterm*)last_term(s)->detail)->base = -1;
    s->nfterm++;
    return 0;
}

int stripe_new_iterm(matrix_stripe* s, int product)
{
    int rc = new_term(s, STRIPE_INTERACTION, sizeof(stripe_iterm));
    if (rc) return rc;
    ((stripe_iterm*)last_term(s)->detail)->product = product ? 1 : 0;
    s->niterm++;
    return 0;
}

int stripe_add_term(const char* op, matrix_stripe* s, const char* name)
{
    return add_plain_like(op, s, name, STRIPE_PLAIN);
}

int stripe_add_eterm(const char* op, matrix_stripe* s, const char* name)
{
    return add_plain_like(op, s, name, STRIPE_EMPTY);
}

// Adds a factor term together with its first level, which therefore has index 0. It does not
// search for an equal factor; go through stripe_get_fterm_level to keep factors unique.
int stripe_add_fterm(const char* name, const char* op, matrix_stripe* s, int contrast, int base,
                     int level, int ref)
{
    if (!name || !name[0]) return rc_invalid("name");
    char *o, *n;
    int rc = op_entry(s, op, &o);
    if (!rc) rc = name_entry(s, name, &n);
    if (!rc) rc = stripe_new_fterm(s);
    if (rc) return rc;
    stripe_fterm* f = (stripe_fterm*)last_term(s)->detail;
    f->op = o;
    f->name = n;
    f->contrast = contrast;
    f->base = base ? level : -1;
    return stripe_fterm_add_level(f, s, level, ref);
}

// Appends a level without checking for a duplicate, so callers search with stripe_fterm_find_level
// first. The four tables run in parallel and grow together by 32 entries: the first level makes
// room for 32, the 33rd for 64. Only the capacity of the level table is read.
int stripe_fterm_add_level(stripe_fterm* f, matrix_stripe* s, int level, int ref)
{
    const int cap = table_capacity(f->levels);
    if (f->nlevels >= cap) {
        const int ncap = cap + STRIPE_GROW;
        int32_t* lv = (int32_t*)part_new(s, ncap, (int64_t)ncap * 4);
        int32_t* rf = (int32_t*)part_new(s, ncap, (int64_t)ncap * 4);
        double* mn = (double*)part_new(s, ncap, (int64_t)ncap * 8);
        double* sw = (double*)part_new(s, ncap, (int64_t)ncap * 8);
        // The old tables are still attached at this point, so a failure leaves the factor as it
        // was.
        if (!lv || !rf || !mn || !sw) {
            nobj_free(lv);
            nobj_free(rf);
            nobj_free(mn);
            nobj_free(sw);
            return RC_NO_MEMORY;
        }
        if (f->nlevels) {
            memcpy(lv, f->levels, (size_t)f->nlevels * 4);
            memcpy(rf, f->refs, (size_t)f->nlevels * 4);
            memcpy(mn, f->means, (size_t)f->nlevels * 8);
            memcpy(sw, f->sumw, (size_t)f->nlevels * 8);
        }
        nobj_free(f->levels);
        nobj_free(f->refs);
        nobj_free(f->means);
        nobj_free(f->sumw);
        f->levels = lv;
        f->refs = rf;
        f->means = mn;
        f->sumw = sw;
    }
    f->levels[f->nlevels] = level;
    f->refs[f->nlevels] = ref;
    f->means[f->nlevels] = 0;
    f->sumw[f->nlevels] = 0;
    f->nlevels++;
    return 0;
}

// Appends one cell, a row of one level index per factor, without looking for an equal one. levels
// holds level values in the term's own factor order; refs may be null for no reference levels.
int stripe_iterm_add_cell(matrix_stripe* s, stripe_iterm* t, const int* levels, const int* refs)
{
    const int k = t->nfactors;
    // The capacity counts ints, not cells. With 2 factors and 16 cells a table of 32 ints is full:
    // the next cell needs 34, so it grows to 64. The means and weight sums get as many entries,
    // which is at least one per cell.
    const int64_t need = (int64_t)(t->ncells + 1) * k;
    int cap = table_capacity(t->cells);
    if (need > cap) {
        int64_t ncap = cap + STRIPE_GROW;
        while (ncap < need) ncap += STRIPE_GROW;
        int32_t* cells = (int32_t*)part_new(s, (int)ncap, ncap * 4);
        double* mn = (double*)part_new(s, (int)ncap, ncap * 8);
        double* sw = (double*)part_new(s, (int)ncap, ncap * 8);
        if (!cells || !mn || !sw) {
            nobj_free(cells);
            nobj_free(mn);
            nobj_free(sw);
            return RC_NO_MEMORY;
        }
        if (t->ncells) {
            memcpy(cells, t->cells, (size_t)t->ncells * k * 4);
            memcpy(mn, t->means, (size_t)t->ncells * 8);
            memcpy(sw, t->sumw, (size_t)t->ncells * 8);
        }
        nobj_free(t->cells);
        nobj_free(t->means);
        nobj_free(t->sumw);
        t->cells = cells;
        t->means = mn;
        t->sumw = sw;
    }
    // Adding levels below replaces tables of the factors, not this one, so the pointer stays good
    // through the loop.
    int32_t* cell = t->cells + (int64_t)t->ncells * k;
    for (int j = 0; j < k; j++) {
        stripe_fterm* f = t->factors[j];
        const int ref = refs ? refs[j] : -1;
        // The cell stores the position of the level, not its value: with factor levels 1, 3, 5 the
        // value 5 is stored as 2. Level positions must therefore never be reordered while cells
        // refer to them.
        int li = stripe_fterm_find_level(f, levels[j], ref);
        if (li < 0) {
            int rc = stripe_fterm_add_level(f, s, levels[j], ref);
            if (rc) return rc;
            li = f->nlevels - 1;
        }
        cell[j] = li;
    }
    t->means[t->ncells] = 0;
    t->sumw[t->ncells] = 0;
    // Counted last, so a cell whose levels could not all be added is not visible. Levels added
    // before the failure remain with their factors.
    t->ncells++;
    return 0;
}

// Finds or adds a factor and one of its levels, and returns the shared term with the level's
// position. Both outputs are set only on success.
int stripe_get_fterm_level(const char* name, int level, matrix_stripe* s, stripe_term** term,
                           int* level_index, int contrast, int base, int ref, const char* op)
{
    int i = stripe_find_fterm(s, op, name, 0);
    if (i < 0) {
        int rc = stripe_add_fterm(name, op, s, contrast, base, level, ref);
        if (rc) return rc;
        *term = last_term(s);
        *level_index = 0;
        return 0;
    }
    stripe_term* t = s->slots[i].term;
    stripe_fterm* f = (stripe_fterm*)t->detail;
    // Code 0 asks for nothing and accepts the stored contrast. A nonzero code must equal it, so a
    // factor first added with 0 refuses a later nonzero code.
    if (contrast && contrast != f->contrast)
        return print_error("conflicting coding operators detected\n", RC_SYNTAX);
    int li = stripe_fterm_find_level(f, level, ref);
    if (li < 0) {
        int rc = stripe_fterm_add_level(f, s, level, ref);
        if (rc) return rc;
        li = f->nlevels - 1;
    }
    // Checked after the level was added, so a conflicting base mark fails but leaves the level in
    // the table.
    if (base) {
        int rc = check_base(f, level);
        if (rc) return rc;
    }
    *term = t;
    *level_index = li;
    return 0;
}

// Finds or adds the interaction term of a specification and then the cell for its levels. The
// outputs are set once the term and base marks are settled, before a missing cell is added.
int stripe_get_iterm_cell(matrix_stripe* s, const stripe_spec* spec, stripe_term** term,
                          int* cell)
{
    stripe_term* t;
    int i = stripe_find_iterm(s, spec);
    if (i >= 0) {
        t = s->slots[i].term;
    } else {
        int rc = add_iterm(s, spec, &t);
        if (rc) return rc;
    }
    stripe_iterm* it = (stripe_iterm*)t->detail;
    // A term found through another element may list its factors in another
    // order than the specification: pair each factor with its part.
    int part_of[STRIPE_PARTS];
    // With stored factors a, b and a specification of level 2 of b, then level 1 of a, part_of
    // becomes 1, 0 and the levels are read as 1, 2. Details can be compared by pointer because
    // equal factors share one detail.
    for (int m = 0; m < it->nfactors; m++) {
        part_of[m] = m;
        for (int j = 0; j < spec->nfactors; j++) {
            int i = stripe_find_fterm(s, spec->factors[j].op, spec->factors[j].name, 0);
            if (i >= 0 && s->slots[i].term->detail == it->factors[m]) {
                part_of[m] = j;
                break;
            }
        }
    }
    // stripe_find_iterm only searches, so for a term that already existed the base marks of this
    // specification have to be applied here.
    for (int m = 0; m < it->nfactors; m++) {
        const int j = part_of[m];
        if (!spec->base[j]) continue;
        int rc = check_base(it->factors[m], spec->factors[j].level);
        if (rc) return rc;
    }
    *term = t;
    *cell = 0;
    // A term of variables alone has no cell table; its elements use cell 0.
    if (it->nfactors == 0) return 0;
    int levels[STRIPE_PARTS], refs[STRIPE_PARTS];
    for (int m = 0; m < it->nfactors; m++) {
        levels[m] = spec->factors[part_of[m]].level;
        refs[m] = spec->refs[part_of[m]];
    }
    int c = stripe_iterm_find_cell(it, levels, refs);
    if (c < 0) {
        int rc = stripe_iterm_add_cell(s, it, levels, refs);
        if (rc) return rc;
        c = it->ncells - 1;
    }
    *cell = c;
    return 0;
}

// Finds the plain term by exact operator and name or adds it. The slot is read after the add,
// since adding may have replaced the slot array.
int stripe_get_pterm(matrix_stripe* s, stripe_term** term, const char* op, const char* name)
{
    int i = stripe_find_term(s, op, name, 0);
    if (i < 0) {
        int rc = stripe_add_term(op, s, name);
        if (rc) return rc;
        i = s->nterm - 1;
    }
    *term = s->slots[i].term;
    return 0;
}

int stripe_get_eterm(matrix_stripe* s, stripe_term** term, const char* op, const char* name)
{
    int i = stripe_find_eterm(s, op, name);
    if (i < 0) {
        int rc = stripe_add_eterm(op, s, name);
        if (rc) return rc;
        i = s->nterm - 1;
    }
    *term = s->slots[i].term;
    return 0;
}

// ---- elements ----

int stripe_set_element_eq(const char* name, matrix_stripe* s, int i, double value)
{
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    const char* want = is_unnamed(name) ? "" : name;
    // Only the last equation is compared, because an entry stands for a run of consecutive
    // elements. The names y1, y1, y2, y1 give three entries with counts 2, 1, 1. Elements must
    // therefore be given their equations in order.
    stripe_equation* eq = s->neq > 0 ? s->slots[s->neq - 1].eq : nullptr;
    if (!eq || strcmp(eq->name, want) != 0) {
        // The value is used only for a new entry; an element joining the current run does not
        // change the value already there.
        int rc = stripe_add_eq(s, want, value);
        if (rc) return rc;
        eq = s->slots[s->neq - 1].eq;
    }
    e->eq = eq;
    // Every call adds to the run, so call this once per element.
    eq->count++;
    return 0;
}

// The element must exist before its equation and term can be set by index. If a later step fails,
// the element stays in the stripe, possibly without a term.
int stripe_append_element(matrix_stripe* s, const char* name, const char* eq, int omitted,
                          const char* op)
{
    int rc = stripe_add_element(s);
    if (!rc) rc = stripe_set_element_eq(eq, s, s->nel - 1, MISSING_DOT);
    if (!rc) rc = stripe_set_element_pterm(s, name, s->nel - 1, omitted, op);
    return rc;
}

int stripe_set_element_pterm(matrix_stripe* s, const char* name, int i, int omitted,
                             const char* op)
{
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    stripe_term* t;
    int rc = stripe_get_pterm(s, &t, op, name);
    if (rc) return rc;
    e->term = t;
    e->level = 0;
    if (omitted) mark(e, s);
    return 0;
}

int stripe_set_element_eterm(matrix_stripe* s, const char* name, int i, const char* op)
{
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    stripe_term* t;
    int rc = stripe_get_eterm(s, &t, op, name);
    if (rc) return rc;
    e->term = t;
    e->level = 0;
    return 0;
}

// The level given is a level value; what the element stores is its position in the factor's level
// table.
int stripe_set_element_fterm(matrix_stripe* s, const char* op, int ref, int base, int i,
                             int contrast, int omitted, int level, const char* name)
{
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    stripe_term* t;
    int li;
    int rc = stripe_get_fterm_level(name, level, s, &t, &li, contrast, base, ref, op);
    if (rc) return rc;
    e->term = t;
    e->level = li;
    // An element at the base level is omitted even when another element set the base. Elements
    // bound earlier to that level are not revisited here.
    if (omitted || ((stripe_fterm*)t->detail)->base == level) mark(e, s);
    return 0;
}

// Only the specification's own omitted flag counts here; a base level among the factors does not
// mark the element.
int stripe_set_element_iterm(matrix_stripe* s, const stripe_spec* spec, int i)
{
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    stripe_term* t;
    int cell;
    int rc = stripe_get_iterm_cell(s, spec, &t, &cell);
    if (rc) return rc;
    e->term = t;
    e->level = cell;
    if (spec->omitted) mark(e, s);
    return 0;
}

void stripe_mark_omitted(int i, matrix_stripe* s)
{
    stripe_element* e = element_at(s, i);
    if (e) mark(e, s);
}

// With a null stripe or buffer nothing is written and 0 is returned. Otherwise dest is emptied
// first, so it holds a valid text even when the index is refused.
int stripe_element_eqname(matrix_stripe* s, int i, char* dest)
{
    if (!dest || !s) return 0;
    dest[0] = '\0';
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    if (e->eq) snprintf(dest, STRIPE_EQ_BYTES, "%s", e->eq->name);
    return 0;
}

// ---- equations ----

int stripe_set_eq_value(matrix_stripe* s, int eq, double value)
{
    if (eq < 0 || eq >= s->neq) return rc_message(RC_LIMIT);
    s->slots[eq].eq->value = value;
    return 0;
}

// The vector must be a single row with exactly one column per equation entry, repeated names
// included. A vector that is not found gives the same conformability error, and no value is
// changed in either case.
int stripe_set_eq_values(matrix_stripe* s, const char* vector)
{
    matrix_handle h;
    if (!mat_lookup(vector, &h) || h.rows != 1 || h.cols != s->neq)
        return rc_message(RC_CONFORM);
    for (int j = 0; j < s->neq; j++) s->slots[j].eq->value = mat_get(&h, 0, j);
    return 0;
}

// ---- default names ----

int stripe_fill_default(matrix_stripe* s, const char* prefix)
{
    // Fills a stripe that has no elements yet up to its capacity. Prefix c with capacity 3 gives
    // c1, c2, c3; without a prefix the names are 1, 2, 3.
    for (int i = 1; i <= s->capacity; i++) {
        char name[STRIPE_NAME_BYTES];
        if (prefix) snprintf(name, sizeof name, "%s%d", prefix, i);
        else snprintf(name, sizeof name, "%d", i);
        int rc = stripe_add_element(s);
        // All elements fall into one unnamed equation, whose count ends up equal to the capacity.
        if (!rc) rc = stripe_set_element_eq(nullptr, s, s->nel - 1, MISSING_DOT);
        // Every default name is new: add name and term without searching.
        if (!rc) rc = stripe_add_name(s, name);
        if (!rc) rc = stripe_new_pterm(s);
        if (rc) return rc;
        stripe_pterm* p = (stripe_pterm*)last_term(s)->detail;
        // The name was the last one added, so it is taken straight from the end of the name table.
        // The operator stays null.
        p->name = s->slots[s->nname - 1].name;
        s->slots[s->nel - 1].el->term = last_term(s);
    }
    // A pending break makes the result nonzero although all names were filled in.
    return g_break.pending;
}

int stripe_default_for_matrix(const char* matrix_name, int matrix_kind, int side,
                              const char* prefix)
{
    // mat_lookup takes no kind argument, so the global kind is switched just for the call and
    // restored before any return.
    const int saved = mat_cur_kind;
    mat_cur_kind = matrix_kind;
    matrix_handle h;
    const bool found = mat_lookup(matrix_name, &h) != nullptr;
    mat_cur_kind = saved;
    if (!found) return rc_matrix_not_found(matrix_name);
    matrix_stripe* s = stripe_new_for_matrix(matrix_kind, matrix_name, side, side ? h.cols : h.rows);
    if (!s) return rc_message(RC_NO_MEMORY);
    return stripe_fill_default(s, prefix);
}

// ---- specifications ----

void stripe_spec_init(stripe_spec* spec)
{
    memset(spec, 0, sizeof *spec);
    spec->eq_value = MISSING_DOT;
    // Zero is a possible reference level, so none has to be written as -1 after the clearing.
    for (int j = 0; j < STRIPE_PARTS; j++) spec->refs[j] = -1;
}

// Appends one element and binds it to the term the specification describes, adding what is
// missing. The element is not taken back when a later step fails.
int stripe_append_spec(const stripe_spec* spec, matrix_stripe* s)
{
    int rc = stripe_add_element(s);
    if (rc) return rc;
    const int i = s->nel - 1;
    rc = stripe_set_element_eq(spec->eq, s, i, spec->eq_value);
    if (rc) return rc;
    // A plain or empty-cell specification without a variable part is stored under an empty name.
    const stripe_part* v = spec->nvars > 0 ? &spec->vars[0] : nullptr;
    switch (spec->kind) {
    case STRIPE_PLAIN:
        return stripe_set_element_pterm(s, v ? v->name : "", i, spec->omitted, v ? v->op : "");
    case STRIPE_EMPTY:
        rc = stripe_set_element_eterm(s, v ? v->name : "", i, v ? v->op : "");
        // The empty-cell setter takes no omitted flag, so the mark is applied separately.
        if (!rc && spec->omitted) stripe_mark_omitted(i, s);
        return rc;
    case STRIPE_FACTOR: {
        const stripe_part& f = spec->factors[0];
        return stripe_set_element_fterm(s, f.op, spec->refs[0], spec->base[0], i,
                                        spec->contrast[0], spec->omitted, f.level, f.name);
    }
    // Interactions and products both end here; stripe_new_iterm records the difference in the
    // product flag.
    default:
        return stripe_set_element_iterm(s, spec, i);
    }
}

// The reverse of stripe_append_spec. Omission is recorded for the whole element only; the flags
// per factor and variable part stay 0.
int stripe_get_spec(stripe_spec* spec, int i, matrix_stripe* s)
{
    stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    stripe_spec_init(spec);
    if (e->eq) {
        snprintf(spec->eq, sizeof spec->eq, "%s", e->eq->name);
        spec->eq_value = e->eq->value;
    }
    // The specification was cleared above and already holds the equation, so it must not be
    // cleared again.
    int rc = stripe_spec_from_term(spec, e->term, e->level, 0);
    spec->omitted = e->omitted;
    return rc;
}

// level is the position in the factor's level table or the cell number, and is ignored for plain
// and empty-cell terms. With init 0 the caller must have cleared spec, because fields that do not
// apply to the term's kind are not reset.
int stripe_spec_from_term(stripe_spec* spec, const stripe_term* term, int level, int init)
{
    if (!term || !term->detail) return RC_LIMIT;
    if (init) stripe_spec_init(spec);
    switch (term->kind) {
    case STRIPE_PLAIN:
    case STRIPE_EMPTY: {
        const stripe_pterm* p = (const stripe_pterm*)term->detail;
        spec->kind = term->kind;
        spec->nvars = 1;
        snprintf(spec->vars[0].op, STRIPE_OP_BYTES, "%s", or_empty(p->op));
        snprintf(spec->vars[0].name, STRIPE_NAME_BYTES, "%s", or_empty(p->name));
        spec->var_empty[0] = term->kind == STRIPE_EMPTY;
        return 0;
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)term->detail;
        if (level < 0 || level >= f->nlevels) return RC_LIMIT;
        spec->kind = STRIPE_FACTOR;
        spec->nfactors = 1;
        snprintf(spec->factors[0].op, STRIPE_OP_BYTES, "%s", or_empty(f->op));
        snprintf(spec->factors[0].name, STRIPE_NAME_BYTES, "%s", or_empty(f->name));
        spec->factors[0].level = f->levels[level];
        spec->refs[0] = f->refs[level];
        spec->contrast[0] = f->contrast;
        // A base of -1 means none, so it has to be ruled out before it is compared with a level
        // value.
        spec->base[0] = f->base >= 0 && f->base == f->levels[level];
        return 0;
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* t = (const stripe_iterm*)term->detail;
        spec->kind = t->product ? STRIPE_PRODUCT : STRIPE_INTERACTION;
        // Terms without factors have no cells, so their level is not checked.
        if (t->nfactors > 0 && (level < 0 || level >= t->ncells)) return RC_LIMIT;
        spec->nfactors = t->nfactors;
        for (int j = 0; j < t->nfactors; j++) {
            const stripe_fterm* f = t->factors[j];
            // Cells are rows of nfactors positions: with 2 factors, cell 3 is read from entries 6
            // and 7. Each position then leads to the level value and its reference in the factor.
            const int li = t->cells[(int64_t)level * t->nfactors + j];
            snprintf(spec->factors[j].op, STRIPE_OP_BYTES, "%s", or_empty(f->op));
            snprintf(spec->factors[j].name, STRIPE_NAME_BYTES, "%s", or_empty(f->name));
            spec->factors[j].level = f->levels[li];
            spec->refs[j] = f->refs[li];
            spec->contrast[j] = f->contrast;
            spec->base[j] = f->base >= 0 && f->base == f->levels[li];
            spec->seps[j] = t->seps[j];
        }
        spec->nvars = t->nvars;
        for (int j = 0; j < t->nvars; j++) {
            snprintf(spec->vars[j].op, STRIPE_OP_BYTES, "%s", or_empty(t->vars[j]->op));
            snprintf(spec->vars[j].name, STRIPE_NAME_BYTES, "%s", or_empty(t->vars[j]->name));
            spec->var_empty[j] = t->empty[j];
        }
        return 0;
    }
    default:
        return RC_LIMIT;
    }
}

// ---- table lookups ----

int stripe_find_op(matrix_stripe* s, const char* text)
{
    // An empty operator has no entry, so it is reported as absent.
    if (!text || !text[0]) return -1;
    for (int i = 0; i < s->nop; i++)
        if (strcmp(s->slots[i].op, text) == 0) return i;
    return -1;
}

int stripe_find_name(matrix_stripe* s, const char* name, int prefix)
{
    // With prefix set, name is the abbreviation: pr finds a stored price, but price does not find
    // a stored pr. The first hit is returned without a test for ambiguity. name must not be null.
    const size_t len = strlen(name);
    for (int i = 0; i < s->nname; i++) {
        const char* n = s->slots[i].name;
        if (prefix ? strncmp(n, name, len) == 0 : strcmp(n, name) == 0) return i;
    }
    return -1;
}

namespace {

// Returns 0 for no match, 1 for equal names and 2 for an abbreviation. The operators must be equal
// in every case, with null and empty taken as the same.
int name_match(const char* op_have, const char* name_have, const char* op, const char* name,
               int prefix)
{
    if (!same_name(op_have, op)) return 0;
    const char* a = or_empty(name_have);
    const char* b = or_empty(name);
    if (!prefix) return strcmp(a, b) == 0 ? 1 : 0;
    const size_t la = strlen(a), lb = strlen(b);
    if (la == lb) return strcmp(a, b) == 0 ? 1 : 0;
    // The shorter length is compared, so either name may be the abbreviation of the other: pr and
    // price match both ways.
    return strncmp(a, b, la < lb ? la : lb) == 0 ? 2 : 0;
}

// The plain (kind 0) or factor (kind 2) term lookup with exact and abbreviation matches.
int find_kind(matrix_stripe* s, int kind, const char* op, const char* name, int prefix)
{
    // An empty name is never found, so stripe_get_pterm adds a new term each time it is asked for
    // one.
    if (!name || !name[0]) return -1;
    // These two checks end the search early: a name or operator missing from its own table cannot
    // occur in a term.
    if (stripe_find_name(s, name, prefix) < 0) return -1;
    if (op && op[0] && stripe_find_op(s, op) < 0) return -1;
    int found = -1, abbrev = 0;
    for (int i = 0; i < s->nterm; i++) {
        const stripe_term* t = s->slots[i].term;
        if (t->kind != kind) continue;
        const int m = kind == STRIPE_FACTOR
                          ? stripe_fterm_name_match((const stripe_fterm*)t->detail, op, name, prefix)
                          : stripe_term_name_match((const stripe_pterm*)t->detail, op, name, prefix);
        // An exact match wins even after abbreviations were seen. Looking for pri among price,
        // prize and pri gives the third; without it the result is -2. When prefix is 0 only exact
        // matches occur, so a negative result then means absent.
        if (m == 1) return i;
        if (m == 2) {
            abbrev++;
            if (found < 0) found = i;
        }
    }
    if (abbrev > 1) return -2;
    return found;
}

}  // namespace

int stripe_term_name_match(const stripe_pterm* t, const char* op, const char* name, int prefix)
{
    return name_match(t->op, t->name, op, name, prefix);
}

int stripe_fterm_name_match(const stripe_fterm* t, const char* op, const char* name, int prefix)
{
    return name_match(t->op, t->name, op, name, prefix);
}

int stripe_find_term(matrix_stripe* s, const char* op, const char* name, int prefix)
{
    return find_kind(s, STRIPE_PLAIN, op, name, prefix);
}

int stripe_find_fterm(matrix_stripe* s, const char* op, const char* name, int prefix)
{
    return find_kind(s, STRIPE_FACTOR, op, name, prefix);
}

// Matches exactly and knows no abbreviations. Unlike the plain lookup it also finds a term with an
// empty name.
int stripe_find_eterm(matrix_stripe* s, const char* op, const char* name)
{
    for (int i = 0; i < s->nterm; i++) {
        const stripe_term* t = s->slots[i].term;
        if (t->kind != STRIPE_EMPTY) continue;
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        if (same_name(p->op, op) && same_name(p->name, name)) return i;
    }
    return -1;
}

// A level is identified by its value together with its reference. A negative ref accepts any
// reference, so level 2 with ref -1 finds a level 2 stored with reference 1; ref 3 would not.
int stripe_fterm_find_level(const stripe_fterm* f, int level, int ref)
{
    for (int i = 0; i < f->nlevels; i++)
        if (f->levels[i] == level && (ref < 0 || f->refs[i] == ref)) return i;
    return -1;
}

// levels and refs follow the term's factor order, not that of a specification. Level values are
// compared through the stored positions, and a null refs or a negative entry accepts any
// reference.
int stripe_iterm_find_cell(const stripe_iterm* t, const int* levels, const int* refs)
{
    const int k = t->nfactors;
    for (int c = 0; c < t->ncells; c++) {
        const int32_t* cell = t->cells + (int64_t)c * k;
        int j = 0;
        for (; j < k; j++) {
            const stripe_fterm* f = t->factors[j];
            if (f->levels[cell[j]] != levels[j]) break;
            if (refs && refs[j] >= 0 && f->refs[cell[j]] != refs[j]) break;
        }
        if (j == k) return c;
    }
    return -1;
}

// Looks for an existing term with the same parts. A factor or variable that has no term of its own
// ends the search, since an interaction containing it cannot exist.
int stripe_find_iterm(matrix_stripe* s, const stripe_spec* spec)
{
    const int k = spec->nfactors, p = spec->nvars;
    const void* want_f[STRIPE_PARTS];
    const void* want_v[STRIPE_PARTS];
    for (int j = 0; j < k; j++) {
        int i = stripe_find_fterm(s, spec->factors[j].op, spec->factors[j].name, 0);
        if (i < 0) return -1;
        // Equal parts share one detail, so comparing pointers below is enough to compare operator
        // and name.
        want_f[j] = s->slots[i].term->detail;
    }
    for (int j = 0; j < p; j++) {
        int i = find_var_term(s, spec, j);
        if (i < 0) return -1;
        want_v[j] = s->slots[i].term->detail;
    }
    const int product = spec->kind == STRIPE_PRODUCT;
    // The search runs over the elements, so an interaction term is found only once an element
    // points to it. An element just appended has no term yet and is skipped.
    for (int e = 0; e < s->nel; e++) {
        const stripe_term* t = s->slots[e].el->term;
        if (!t || t->kind != STRIPE_INTERACTION) continue;
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        // Separators are not compared; a term that is found keeps those it was built with.
        if (it->nfactors != k || it->nvars != p || it->product != product) continue;
        // The parts must agree as multisets, in any order: each stored part
        // pairs with one wanted part, so c.x#c.x never matches c.x#c.y.
        bool all = true;
        bool used[STRIPE_PARTS] = {};
        for (int j = 0; j < k && all; j++) {
            bool in = false;
            for (int m = 0; m < k && !in; m++)
                if (!used[m] && it->factors[m] == want_f[j]) in = used[m] = true;
            all = in;
        }
        bool used_v[STRIPE_PARTS] = {};
        for (int j = 0; j < p && all; j++) {
            bool in = false;
            for (int m = 0; m < p && !in; m++)
                if (!used_v[m] && it->vars[m] == want_v[j]) in = used_v[m] = true;
            all = in;
        }
        if (!all) continue;
        // Elements hold a pointer to the term, while callers expect its index in the term table.
        for (int i = 0; i < s->nterm; i++)
            if (s->slots[i].term == t) return i;
    }
    return -1;
}
