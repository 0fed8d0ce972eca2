// Stripe lookups: equations by name, number or value; elements by text with
// exact, abbreviated or wildcard matching and ambiguity detection; the
// questions other code asks of a stripe; the term runs of a stripe.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/base/tokenizer.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"

namespace {

enum {
    PHRASE_AMBIGUOUS = 43  // "%s ambiguous abbreviation"
};

// Stored and probe texts may be null. This turns null into an empty string so that strcmp and
// strncmp can run on it.
const char* or_empty_text(const char* t)
{
    return t ? t : "";
}

// Takes in every value from MISSING_DOT upward, not MISSING_DOT alone. A NaN compares false here
// and so does not count as missing.
bool is_missing_value(double x)
{
    return x >= MISSING_DOT;
}

// Bounds-checked access: a null stripe or an index outside 0 to nel - 1 gives null, so
// element_match and stripe_element_is_base can take unchecked indexes.
stripe_element* element_of(matrix_stripe* s, int i)
{
    return s && i >= 0 && i < s->nel ? s->slots[i].el : nullptr;
}

// The name rules of a mode, a stored name against a probe name (null: absent).
bool name_rule(const char* stored, const char* probe, int mode)
{
    // A probe "pri" fits a stored "price", but not the reverse. An empty probe has length 0, so
    // strncmp compares nothing and it fits every stored name, like a null one.
    if (mode == STRIPE_MATCH_ABBREV) {
        if (!probe) return true;
        return strncmp(or_empty_text(stored), probe, strlen(probe)) == 0;
    }
    if (mode == STRIPE_MATCH_WILD) {
        if (!probe || !probe[0]) return true;
        return strcmp(or_empty_text(stored), probe) == 0;
    }
    // In exact mode null equals only null. A null name and an empty one are different here, unlike
    // in same_op.
    if (!stored || !probe) return stored == probe;
    return strcmp(stored, probe) == 0;
}

// Operator texts are equal when both are absent or empty, or the same text.
bool same_op(const char* a, const char* b)
{
    return strcmp(or_empty_text(a), or_empty_text(b)) == 0;
}

// An equation name read as an element body. The forms var(...), cov(...) and
// corr(...) are read without their wrapper (commas as '*') and must pass the
// special check. read: the name read as a body; form: it is such a form.
struct eq_body {
    stripe_spec spec;  // the body
    bool read;         // the name read as a body
    bool form;         // the name is a var, cov or corr form
};

// Starts with read and form false, so each early return (text too long, parse failure, failed
// special check) leaves read false and eq_name_match falls back to comparing the plain texts.
void read_eq_body(const char* name, eq_body* out)
{
    static const struct {
        const char* prefix;  // form prefix
        int corr;            // correlation flag of the special check
    } forms[] = {{"var(", 0}, {"cov(", 0}, {"corr(", 1}};
    out->read = out->form = false;
    const size_t len = strlen(name);
    char body[STRIPE_EQ_BYTES];
    int corr = -1;
    for (const auto& f : forms) {
        const size_t pl = strlen(f.prefix);
        // The strict length test ensures there is room for the closing parenthesis after the
        // prefix. For "cov(x,y)" len is 8 and pl is 4, so n is 3 and the body "x,y" becomes "x*y".
        if (len > pl && strncmp(name, f.prefix, pl) == 0 && name[len - 1] == ')') {
            const size_t n = len - pl - 1;
            if (n >= sizeof body) return;
            memcpy(body, name + pl, n);
            body[n] = '\0';
            for (char* p = body; *p; p++)
                if (*p == ',') *p = '*';
            corr = f.corr;
            break;
        }
    }
    // corr still at -1 means no wrapper was found, so the whole name is copied. Otherwise body
    // already holds the inner text and must not be overwritten.
    if (corr < 0) {
        if (len >= sizeof body) return;
        memcpy(body, name, len + 1);
    }
    // With a text given, stripe_spec_parse does not touch the tokenizer, so an empty local state
    // is enough and the caller's position stays put. The read is quiet because a name that is no
    // valid body is an ordinary result here.
    tok_state tok = {};
    if (stripe_spec_parse(&tok, &out->spec, STRIPE_PARSE_VERSION, 1, STRIPE_PARSE_BODY, 1, body))
        return;
    if (corr >= 0) {
        // The check may rewrite the spec: a product of two identical variable parts is cut down to
        // a single part. The comparison in spec_match then sees the reduced form.
        if (stripe_special_check(&out->spec, corr) == STRIPE_SPECIAL_NONE) return;
        out->form = true;
    }
    out->read = true;
}

// Declared ahead because the two comparisons call each other: spec_match compares equations
// through eq_name_match, which compares names read as bodies through spec_match. The body reader
// assigns no equation, so the nesting does not go on from there.
bool spec_match(const stripe_spec* a, const stripe_spec* b, int mode);

// The equation-name comparison of a mode, a stored name against a probe name.
bool eq_name_match(const char* stored, const char* probe, int mode)
{
    const bool stored_empty = !stored || !stored[0];
    // An empty probe equation matches only an unnamed equation in exact mode, and any equation in
    // the other two modes.
    if (!probe || !probe[0]) return stored_empty || mode != STRIPE_MATCH_EXACT;
    // An unnamed stored equation answers to the name "_", so a probe "_" finds it.
    if (stored_empty) return name_rule("_", probe, mode);
    // Equal texts read alike and match in every mode: spare the two reads.
    if (strcmp(stored, probe) == 0) return true;
    eq_body a, b;
    read_eq_body(stored, &a);
    read_eq_body(probe, &b);
    // Both names must be read, and both must be wrapped or both bare. Without the form test
    // "var(x)" would equal the bare name "x", since both have the body x.
    if (a.read && b.read && a.form == b.form) return spec_match(&a.spec, &b.spec, mode);
    return strcmp(stored, probe) == 0;
}

// Pairs every item of one side with a distinct item of the other for which
// ok(stored k, probe m) holds, in any order (at most STRIPE_PARTS items).
template <class Ok>
bool pair_all(int n, Ok ok, int m = 0, unsigned used = 0)
{
    if (m == n) return true;
    for (int k = 0; k < n; k++) {
        if (used & (1u << k)) continue;
        if (ok(k, m) && pair_all(n, ok, m + 1, used | (1u << k))) return true;
    }
    return false;
}

bool spec_factor_match(const stripe_spec* a, int k, const stripe_spec* b, int m, int mode)
{
    if (!same_op(a->factors[k].op, b->factors[m].op)) return false;
    if (!name_rule(a->factors[k].name, b->factors[m].name, mode)) return false;
    if (a->factors[k].level != b->factors[m].level) return false;
    // The base mark works one way: a probe written with the mark needs a stored base level, while
    // a probe without it accepts a stored level whether base or not.
    return !b->base[m] || a->base[k];
}

bool spec_var_match(const stripe_spec* a, int k, const stripe_spec* b, int m, int mode)
{
    return a->var_empty[k] == b->var_empty[m] && same_op(a->vars[k].op, b->vars[m].op) &&
           name_rule(a->vars[k].name, b->vars[m].name, mode);
}

bool spec_match(const stripe_spec* a, const stripe_spec* b, int mode)
{
    // The equation is checked first, then the kind. The kinds must agree before the switch,
    // because the kind decides which parts of both specs are compared.
    if (!eq_name_match(a->eq, b->eq, mode)) return false;
    if (a->kind != b->kind) return false;
    switch (a->kind) {
    case STRIPE_PLAIN:
    case STRIPE_EMPTY:
        if (!same_op(a->vars[0].op, b->vars[0].op)) return false;
        if (!name_rule(a->vars[0].name, b->vars[0].name, mode)) return false;
        break;
    case STRIPE_FACTOR:
        if (!spec_factor_match(a, 0, b, 0, mode)) return false;
        break;
    // Interactions and products land here. Their parts may stand in any order, so a#b matches b#a,
    // but the counts must agree and must fit STRIPE_PARTS before pair_all is called.
    default:
        if (a->nfactors != b->nfactors || a->nvars != b->nvars) return false;
        if (a->nfactors > STRIPE_PARTS || a->nvars > STRIPE_PARTS) return false;
        if (!pair_all(a->nfactors, [&](int k, int m) { return spec_factor_match(a, k, b, m, mode); }))
            return false;
        if (!pair_all(a->nvars, [&](int k, int m) { return spec_var_match(a, k, b, m, mode); }))
            return false;
        break;
    }
    // Like the base mark, omission is demanded only when the probe has it. An omitted stored spec
    // still matches a probe that does not mention it.
    return !b->omitted || a->omitted;
}

// A factor at level index la against a probe factor at level index lb.
bool factor_match(const stripe_fterm* fa, int la, const stripe_fterm* fb, int lb, int mode)
{
    if (!same_op(fa->op, fb->op)) return false;
    if (!name_rule(fa->name, fb->name, mode)) return false;
    if (la < 0 || la >= fa->nlevels || lb < 0 || lb >= fb->nlevels) return false;
    const int va = fa->levels[la], vb = fb->levels[lb];
    if (va != vb) return false;
    // A negative base means that the factor has no base level, so it never counts as one on either
    // side.
    const bool probe_base = fb->base >= 0 && fb->base == vb;
    return !probe_base || (fa->base >= 0 && fa->base == va);
}

bool pterm_match(const stripe_pterm* a, const stripe_pterm* b, int mode)
{
    return same_op(a->op, b->op) && name_rule(a->name, b->name, mode);
}

bool iterm_match(const stripe_iterm* a, int ca, const stripe_iterm* b, int cb, int mode)
{
    if (a->product != b->product) return false;
    if (a->nfactors != b->nfactors || a->nvars != b->nvars) return false;
    if (a->nfactors > STRIPE_PARTS || a->nvars > STRIPE_PARTS) return false;
    const int nf = a->nfactors;
    // Cell numbers matter only when there are factors. An interaction of variables alone has no
    // cell to look up, so any cell number passes.
    if (nf > 0 && (ca < 0 || ca >= a->ncells || cb < 0 || cb >= b->ncells)) return false;
    // The cell table holds nf level positions per cell, one after the other: with nf 2, cell 3
    // uses entries 6 and 7. The multiplication is done in 64 bits so that a large table does not
    // overflow int.
    const int32_t* cell_a = nf ? a->cells + (int64_t)ca * nf : nullptr;
    const int32_t* cell_b = nf ? b->cells + (int64_t)cb * nf : nullptr;
    if (!pair_all(nf, [&](int k, int m) {
            return factor_match(a->factors[k], cell_a[k], b->factors[m], cell_b[m], mode);
        }))
        return false;
    // Variables are paired separately from factors, and an empty-cell variable pairs only with
    // another empty-cell one.
    return pair_all(a->nvars, [&](int k, int m) {
        return a->empty[k] == b->empty[m] && pterm_match(a->vars[k], b->vars[m], mode);
    });
}

// Remembers the equation result of the last equation entry seen, so that a
// search compares each run's equation once per mode.
struct eq_memo {
    const stripe_equation* eq = nullptr;  // the stored equation entry last compared
    bool valid = false;                   // eq and result are set
    bool result = false;                  // its result
};

bool eq_match(const stripe_equation* ea, const stripe_equation* eb, int mode, eq_memo* memo)
{
    // valid is tested along with the pointer because a null equation entry is a legal key, and a
    // fresh memo also holds null.
    if (memo && memo->valid && memo->eq == ea) return memo->result;
    bool r;
    // Two equal nonmissing equation values settle the match whatever the names or mode are.
    // Differing or missing values do not refuse it; the names then decide.
    if (ea && eb && !is_missing_value(ea->value) && !is_missing_value(eb->value) &&
        ea->value == eb->value)
        r = true;
    else
        r = eq_name_match(ea ? ea->name : "", eb ? eb->name : "", mode);
    if (memo) {
        memo->eq = ea;
        memo->valid = true;
        memo->result = r;
    }
    return r;
}

bool element_match(matrix_stripe* a, int i, matrix_stripe* b, int j, int mode, eq_memo* memo)
{
    // An element matches itself without further comparison, provided the index is valid.
    if (a == b && i == j && element_of(a, i)) return true;
    const stripe_element* ea = element_of(a, i);
    const stripe_element* eb = element_of(b, j);
    if (!ea || !eb || !ea->term || !eb->term) return false;
    if (!eq_match(ea->eq, eb->eq, mode, memo)) return false;
    const stripe_term* ta = ea->term;
    const stripe_term* tb = eb->term;
    // Equal kinds are required before the switch, since the kind selects the type both detail
    // pointers are cast to.
    if (ta->kind != tb->kind) return false;
    bool ok = false;
    switch (ta->kind) {
    case STRIPE_PLAIN:
    case STRIPE_EMPTY:
        ok = pterm_match((const stripe_pterm*)ta->detail, (const stripe_pterm*)tb->detail, mode);
        break;
    case STRIPE_FACTOR:
        ok = factor_match((const stripe_fterm*)ta->detail, ea->level,
                          (const stripe_fterm*)tb->detail, eb->level, mode);
        break;
    case STRIPE_INTERACTION:
        ok = iterm_match((const stripe_iterm*)ta->detail, ea->level,
                         (const stripe_iterm*)tb->detail, eb->level, mode);
        break;
    default:
        break;
    }
    // An omitted probe element demands an omitted stored element; a probe that is not omitted
    // accepts both.
    return ok && (!eb->omitted || ea->omitted);
}

// True when the spec is an equation alone (eq:).
bool equation_only(const stripe_spec* spec)
{
    return spec->kind == STRIPE_PLAIN && spec->nfactors == 0 && !spec->vars[0].name[0] &&
           !spec->vars[0].op[0];
}

// Searches s for a parsed element through a one-element temporary stripe.
// *index: the element, -1 or -2. 0, or 950 (message unless quiet) or a
// builder's code.
int find_spec(matrix_stripe* s, tok_state* tok, int limit, const stripe_spec* spec, int mode,
              int quiet, int* index)
{
    matrix_stripe* probe = stripe_new("", STRIPE_USER_COLS, 1);
    if (!probe) return quiet ? RC_NO_MEMORY : rc_message(RC_NO_MEMORY);
    // The spec becomes element 0 of the temporary stripe, so the search compares stored elements
    // with an element of the same structure. If appending fails, *index keeps the caller's value;
    // the probe is freed on both paths.
    int rc = stripe_append_spec(spec, probe);
    if (!rc) *index = stripe_find_element(tok, limit, mode, s, probe);
    stripe_free(probe);
    return rc;
}

// An optionally signed decimal integer filling the whole text.
bool read_signed_int(const char* text, int* out)
{
    const char* p = text;
    if (*p == '+' || *p == '-') p++;
    // Requires a digit after the optional sign, so an empty text, "+" and "-" are refused, as are
    // leading blanks, which strtol alone would skip.
    if (*p < '0' || *p > '9') return false;
    for (const char* q = p; *q; q++)
        if (*q < '0' || *q > '9') return false;
    errno = 0;
    const long v = strtol(text, nullptr, 10);
    // errno catches values beyond long; the comparison with the int limits is also needed where
    // long is wider than int. On failure *out is left unchanged.
    if (errno || v < INT_MIN || v > INT_MAX) return false;
    *out = (int)v;
    return true;
}

}  // namespace

// ---- equations ----

bool stripe_has_eqs(const matrix_stripe* s)
{
    if (!s || s->neq == 0) return false;
    // The slots carry parallel lists: slots[k].eq is equation k and slots[k].el is element k, and
    // the two need not belong together. Slot 0 therefore gives the first equation.
    return s->neq >= 2 || s->slots[0].eq->name[0] != '\0';
}

int stripe_find_eq(tok_state* tok, matrix_stripe* s, const char* name)
{
    if (!s) return -1;
    for (int k = 0; k < s->neq; k++)
        if (eq_name_match(s->slots[k].eq->name, or_empty_text(name), STRIPE_MATCH_EXACT)) return k;
    return -1;
}

int stripe_find_eq_value(matrix_stripe* s, double value)
{
    // Equations may themselves hold a missing value, so a missing probe is refused here; otherwise
    // it could compare equal to one of them.
    if (!s || is_missing_value(value)) return -1;
    for (int k = 0; k < s->neq; k++)
        if (s->slots[k].eq->value == value) return k;
    return -1;
}

int stripe_eq_lookup(matrix_stripe* s, tok_state* tok, int* number, const char* text, int quiet)
{
    text = or_empty_text(text);
    const int neq = s ? s->neq : 0;
    int result = -1, k;
    double value;
    // With no name given and at most one equation there is no choice to make, even if that
    // equation has a name. With two or more, the empty text goes on to the name search.
    if (!text[0] && neq <= 1) {
        // The tests run in a fixed order: name, then #n, then value. An equation whose name looks
        // like a number is thus found by name before any value is tried.
        result = 1;
    } else if ((k = stripe_find_eq(tok, s, text)) >= 0) {
        result = k + 1;
    } else if (text[0] == '#') {
        if (!read_signed_int(text + 1, &result))
            return quiet ? RC_SYNTAX : rc_message(RC_SYNTAX);
    } else if (!str_to_double(text, &value, 0)) {
        // A value no equation has names no equation.
        k = stripe_find_eq_value(s, value);
        if (k >= 0) result = k + 1;
    }
    // Number 1 is accepted even when the stripe has no equation entry, which agrees with
    // stripe_eq_range treating it as the whole stripe. The initial -1 and numbers above neq fall
    // through to the error.
    if (result == 1 || (result >= 0 && result <= neq)) {
        *number = result;
        return 0;
    }
    return quiet ? RC_EQUATION_NOT_FOUND : rc_equation_not_found(text);
}

int stripe_eq_range(matrix_stripe* s, int n, int* first, int* count, int quiet)
{
    const int neq = s ? s->neq : 0;
    // Tested before the range check so that a null stripe or one without equation entries still
    // has an equation 1; a null stripe gives a count of 0.
    if (n == 1 && neq <= 1) {
        *first = 0;
        *count = s ? s->capacity : 0;
        return 0;
    }
    if (n < 1 || n > neq) {
        if (quiet) return RC_NOT_FOUND;
        char num[24];
        snprintf(num, sizeof num, "%d", n);
        out_print_error("equation ");
        return rc_not_found(num);
    }
    int start = 0;
    // An equation's elements follow those of the equations before it. With counts 3, 2, 4 and n 3,
    // the start is 3 + 2 = 5 and the count is 4.
    for (int k = 0; k < n - 1; k++) start += s->slots[k].eq->count;
    *first = start;
    *count = s->slots[n - 1].eq->count;
    return 0;
}

// ---- elements ----

int stripe_element_match(tok_state* tok, matrix_stripe* a, int i, matrix_stripe* b, int j,
                         int mode)
{
    return element_match(a, i, b, j, mode, nullptr) ? 0 : 1;
}

int stripe_find_element(tok_state* tok, int limit, int mode, matrix_stripe* s,
                        matrix_stripe* probe)
{
    if (!s || !probe || probe->nel < 1) return STRIPE_FIND_NONE;
    const int n = limit < 0 || limit > s->nel ? s->nel : limit;
    // Separate memos, because the same stored equation can fail the wildcard comparison and pass
    // the abbreviation one.
    eq_memo memo, memo_wild;
    if (mode != STRIPE_MATCH_ABBREV) {
        for (int i = 0; i < n; i++)
            if (element_match(s, i, probe, 0, mode, &memo)) return i;
        return STRIPE_FIND_NONE;
    }
    int found = STRIPE_FIND_NONE;
    bool ambiguous = false;
    for (int i = 0; i < n; i++) {
        // A full-name match wins at once over abbreviations already seen, so ambiguity can be
        // declared only after the whole scan. With stored mpg2, mpg3, mpg and the probe mpg, the
        // first two are abbreviations and the third returns index 2.
        if (element_match(s, i, probe, 0, STRIPE_MATCH_WILD, &memo_wild)) return i;
        if (!element_match(s, i, probe, 0, STRIPE_MATCH_ABBREV, &memo)) continue;
        if (found < 0) found = i;
        else ambiguous = true;
    }
    return ambiguous ? STRIPE_FIND_AMBIGUOUS : found;
}

int stripe_lookup(matrix_stripe* s, tok_state* tok, int limit, const char* text, int mode,
                  int quiet, int* index)
{
    text = or_empty_text(text);
    if (!text[0]) {
        *index = 0;
        return 0;
    }
    stripe_spec spec;
    int rc = stripe_spec_parse(tok, &spec, STRIPE_PARSE_VERSION, quiet, STRIPE_PARSE_ELEMENT, 1,
                               text);
    if (rc) return rc;
    // In wildcard mode an equation alone means its first element, found by adding the element
    // counts of the equations before it. If no equation has that name, the general search below
    // still runs.
    if (mode == STRIPE_MATCH_WILD && equation_only(&spec)) {
        const int k = stripe_find_eq(tok, s, spec.eq);
        if (k >= 0) {
            int first = 0;
            for (int e = 0; e < k; e++) first += s->slots[e].eq->count;
            *index = first;
            return 0;
        }
    }
    int found = STRIPE_FIND_NONE;
    rc = find_spec(s, tok, limit, &spec, mode, quiet, &found);
    if (rc) return rc;
    if (found >= 0) {
        *index = found;
        return 0;
    }
    if (quiet) return RC_NOT_FOUND;
    // Ambiguity returns the same code as a missing element; only the message differs, so a quiet
    // caller cannot tell them apart.
    if (found == STRIPE_FIND_AMBIGUOUS) return rc_phrase_message(text, PHRASE_AMBIGUOUS, RC_NOT_FOUND);
    return rc_not_found(text);
}

// ---- questions ----

bool stripe_element_is_base(matrix_stripe* s, int i)
{
    const stripe_element* e = element_of(s, i);
    if (!e || !e->term || !e->term->detail) return false;
    if (e->term->kind == STRIPE_FACTOR) {
        const stripe_fterm* f = (const stripe_fterm*)e->term->detail;
        // e->level is a position in the factor's level table, so the level value is read from it
        // and compared with the base value. A negative base means none.
        return e->level >= 0 && e->level < f->nlevels && f->base >= 0 &&
               f->levels[e->level] == f->base;
    }
    // Base cells are consulted only from the finalized state on, and the table may still be
    // absent, hence the null test.
    if (e->term->kind == STRIPE_INTERACTION && s->state >= STRIPE_FINALIZED) {
        const stripe_iterm* t = (const stripe_iterm*)e->term->detail;
        return t->base_cells && e->level >= 0 && e->level < t->ncells && t->base_cells[e->level];
    }
    return false;
}

bool stripe_has_fv_info(matrix_stripe* s)
{
    if (!s) return false;
    // The term counts answer without a scan. The elements are walked only to find an omission
    // among other terms.
    if (s->nfterm > 0 || s->niterm > 0) return true;
    for (int i = 0; i < s->nel; i++)
        if (s->slots[i].el->omitted) return true;
    return false;
}

bool stripe_colnames_has_fv()
{
    matrix_stripe* s = stripe_find(STRIPE_EST, "colnames");
    return s && (s->nop > 0 || stripe_has_fv_info(s));
}

// ---- term runs ----

namespace {

// Walks the runs of the first n elements (n limited to the capacity and the
// elements): fn(run, first element, past-the-end element). The number of runs.
template <class F>
int each_run(matrix_stripe* s, int n, F fn)
{
    if (!s) return 0;
    if (n > s->nel) n = s->nel;
    int runs = 0, start = 0;
    // The loop goes one past the last element so that the final run is closed too. For terms A, A,
    // B it calls fn(0, 0, 2) and fn(1, 2, 3) and returns 2. With n 0 it makes no call.
    for (int i = 1; i <= n; i++) {
        if (i < n) {
            const stripe_element* a = s->slots[i - 1].el;
            const stripe_element* b = s->slots[i].el;
            // Runs are told apart by pointer identity of equation and term, so a term that comes
            // back after another one starts a new run.
            if (a->eq == b->eq && a->term == b->term) continue;
        }
        fn(runs++, start, i);
        start = i;
    }
    return runs;
}

// n limited to the capacity, and the first n outputs cleared.
int clear_outputs(double* out, int per, matrix_stripe* s, int n)
{
    if (!s || n < 0) return 0;
    if (n > s->capacity) n = s->capacity;
    // Clears n times per values, although there may be fewer runs than elements; entries after the
    // last run therefore read 0. The caller's array must hold that many doubles.
    if (out) memset(out, 0, sizeof(double) * (size_t)n * (size_t)per);
    return n;
}

double term_levels(const stripe_term* t)
{
    if (!t || !t->detail) return 1;
    if (t->kind == STRIPE_FACTOR) return ((const stripe_fterm*)t->detail)->nlevels;
    if (t->kind == STRIPE_INTERACTION) {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        // Accumulates in double, so many large factors cannot overflow an integer. Factors with 3
        // and 2 levels give 6, whatever number of cells the stripe holds.
        double p = 1;
        for (int j = 0; j < it->nfactors; j++) p *= it->factors[j]->nlevels;
        return p;
    }
    return 1;
}

}  // namespace

int stripe_term_index(double* pairs, matrix_stripe* s, int n)
{
    n = clear_outputs(pairs, 2, s, n);
    if (!s) return 0;
    if (n > s->nel) n = s->nel;
    int eq = 0, term = 0;
    for (int i = 0; i < n; i++) {
        const stripe_element* e = s->slots[i].el;
        const stripe_element* prev = i ? s->slots[i - 1].el : nullptr;
        // A new equation restarts the term ordinal. Terms t1, t1, t2 in one equation and t3 in the
        // next give the pairs (1,1), (1,1), (1,2), (2,1), and the function returns 3 runs.
        if (!prev || prev->eq != e->eq) {
            eq++;
            term = 1;
        } else if (prev->term != e->term) {
            term++;
        }
        pairs[2 * i] = eq;
        pairs[2 * i + 1] = term;
    }
    return each_run(s, n, [](int, int, int) {});
}

int stripe_term_levels(int n, matrix_stripe* s, double* out)
{
    n = clear_outputs(out, 1, s, n);
    // All elements of a run share one term, so its first element is enough.
    return each_run(s, n, [&](int r, int first, int) { out[r] = term_levels(s->slots[first].el->term); });
}

int stripe_term_size(double* out, matrix_stripe* s, int n)
{
    n = clear_outputs(out, 1, s, n);
    return each_run(s, n, [&](int r, int first, int end) { out[r] = end - first; });
}

int stripe_term_omit(double* out, matrix_stripe* s, int n)
{
    n = clear_outputs(out, 1, s, n);
    return each_run(s, n, [&](int r, int first, int end) {
        int k = 0;
        for (int i = first; i < end; i++) k += s->slots[i].el->omitted ? 1 : 0;
        out[r] = k;
    });
}
