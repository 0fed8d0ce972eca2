// Row and column names of stored matrices, kept as matrix stripes: one stripe
// per side, of the side's stripe kind, named as the matrix. The label texts
// that the matrix routines exchange (an equation and a term such as "x",
// "L.x", "1b.f", "1.a#c.x") are read by the stripe element reader and
// written back from the elements.
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/fv/stripe.h"
#include "kernel/fv/stripe_lookup.h"
#include "kernel/base/missing.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/matrix/matrix.h"
#include "kernel/matrix/matrix_store.h"
#include "kernel/output/output.h"
#include "kernel/output/rc_message.h"
#include "kernel/system/results.h"

namespace {

enum { TEXT_BYTES = 4096 };

// Scratch name under which a copied side is built before it replaces the target.
const char k_scratch[] = "<stripe copy>";

int side_kind(int values_kind, int side)
{
    return side == MAT_ROWS ? mat_row_kind(values_kind) : mat_col_kind(values_kind);
}

matrix_stripe* find_side(const char* name, int values_kind, int side)
{
    return stripe_find(side_kind(values_kind, side), name);
}

// The equation of element i ("" for none) and its term text with marks.
std::string element_eq(matrix_stripe* s, int i)
{
    char eq[STRIPE_EQ_BYTES];
    stripe_element_eqname(s, i, eq);
    return eq;
}

std::string element_term(matrix_stripe* s, int i, int mark_no_base = 0)
{
    static char buf[TEXT_BYTES];
    if (stripe_element_text(s, i, mark_no_base, 1, sizeof buf, 1, 0, buf)) buf[0] = '\0';
    return buf;
}

// Splits a term into its operator part and its name at the last '.', unless
// the term is an interaction or a product.
void split_term(const char* term, char* op, char* nm)
{
    const char* dot = strpbrk(term, "#|@*") ? nullptr : strrchr(term, '.');
    if (dot) {
        if (op) snprintf(op, MAT_LABEL_MAX + 1, "%.*s", (int)(dot - term), term);
        if (nm) snprintf(nm, MAT_LABEL_MAX + 1, "%s", dot + 1);
    } else {
        if (op) op[0] = '\0';
        if (nm) snprintf(nm, MAT_LABEL_MAX + 1, "%s", term);
    }
}

// Appends one label to a stripe being built: the equation text is read as
// an equation part, the term text as an element body, both under the
// current element rules (messages printed; 198 and the like on failure).
int append_label(matrix_stripe* s, const char* eq, const char* term)
{
    stripe_spec spec;
    stripe_spec_init(&spec);
    int rc = 0;
    if (eq && eq[0])
        rc = stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 0, STRIPE_PARSE_EQ, 0, eq);
    if (!rc)
        rc = stripe_spec_parse(nullptr, &spec, STRIPE_PARSE_VERSION, 0, STRIPE_PARSE_BODY, 0,
                               term);
    return rc ? rc : stripe_append_spec(&spec, s);
}

// Replaces the target side by the stripe built under the scratch name.
int replace_with_scratch(matrix_stripe* t, const char* dst, int kind)
{
    int rc = stripe_finalize(t);
    if (rc) {
        stripe_delete(kind, k_scratch);
        return rc;
    }
    stripe_delete(kind, dst);
    return stripe_move(t, kind, dst);
}

}  // namespace

int mat_names_count(const char* name, int values_kind, int side)
{
    matrix_stripe* s = find_side(name, values_kind, side);
    return s ? s->nel : -1;
}

bool mat_names_get(const char* name, int values_kind, int side, int i, char* eq, char* op,
                   char* term_name)
{
    matrix_stripe* s = find_side(name, values_kind, side);
    if (!s || i < 0 || i >= s->nel) return false;
    if (eq) snprintf(eq, MAT_LABEL_MAX + 1, "%s", element_eq(s, i).c_str());
    split_term(element_term(s, i).c_str(), op, term_name);
    return true;
}

bool mat_names_term_listed(const char* name, int values_kind, int side, int i, char* out, int cap)
{
    matrix_stripe* s = find_side(name, values_kind, side);
    if (!s || i < 0 || i >= s->nel) return false;
    snprintf(out, cap, "%s", element_term(s, i, 1).c_str());
    return true;
}

void mat_names_text(const char* name, int values_kind, int side, int i, int form, char* out,
                    int cap)
{
    matrix_stripe* s = find_side(name, values_kind, side);
    if (!s || i < 0 || i >= s->nel) {
        if (form == 1) snprintf(out, cap, "_");
        else snprintf(out, cap, "%s%d", side == MAT_ROWS ? "r" : "c", i + 1);
        return;
    }
    const std::string e = element_eq(s, i), t = element_term(s, i);
    if (form == 0) snprintf(out, cap, "%s", t.c_str());
    else if (form == 1) snprintf(out, cap, "%s", e.empty() ? "_" : e.c_str());
    else if (!e.empty()) snprintf(out, cap, "%s:%s", e.c_str(), t.c_str());
    else snprintf(out, cap, "%s", t.c_str());
}

int mat_names_set(const char* name, int values_kind, int side, int n, const char* const* eqs,
                  const char* const* terms)
{
    const int kind = side_kind(values_kind, side);
    stripe_delete(kind, k_scratch);
    matrix_stripe* s = stripe_new(k_scratch, kind, n);
    if (!s) return rc_message(RC_NO_MEMORY);
    for (int i = 0; i < n; i++) {
        int rc = append_label(s, eqs ? eqs[i] : nullptr, terms[i] ? terms[i] : "");
        if (rc) {
            stripe_delete(kind, k_scratch);
            return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
        }
    }
    return replace_with_scratch(s, name, kind);
}

int mat_names_default(const char* name, int values_kind, int side, int n, const char* prefix)
{
    const int kind = side_kind(values_kind, side);
    stripe_delete(kind, name);
    matrix_stripe* s = stripe_new(name, kind, n);
    if (!s) return rc_message(RC_NO_MEMORY);
    int rc = stripe_fill_default(s, prefix);
    if (rc && rc != g_break.pending) {
        stripe_delete(kind, name);
        return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
    }
    return 0;
}

int mat_names_copy(const char* src, int src_kind, int src_side, int first, int count,
                   const char* dst, int dst_kind, int dst_side)
{
    const int kind = side_kind(dst_kind, dst_side);
    matrix_stripe* s = find_side(src, src_kind, src_side);
    if (count < 0) count = s ? s->nel - first : 0;
    if (s && first + count > s->nel) count = s->nel - first;
    if (count < 0) count = 0;
    stripe_delete(kind, k_scratch);
    matrix_stripe* t = stripe_new(k_scratch, kind, count);
    if (!t) return rc_message(RC_NO_MEMORY);
    int rc = 0;
    if (s && count > 0) {
        rc = stripe_copy_elements(t, s, first, first + count, 0);
    } else if (!s) {
        // A source without names: the default names of its side, by position.
        const char* prefix = src_side == MAT_ROWS ? "r" : "c";
        for (int i = 0; i < count && !rc; i++) {
            char nm[STRIPE_NAME_BYTES];
            snprintf(nm, sizeof nm, "%s%d", prefix, first + i + 1);
            rc = stripe_append_element(t, nm, nullptr, 0, nullptr);
        }
    }
    if (rc && rc != g_break.pending) {
        stripe_delete(kind, k_scratch);
        return rc == RC_NO_MEMORY ? rc_message(rc) : rc;
    }
    return replace_with_scratch(t, dst, kind);
}

void mat_names_drop(const char* name, int values_kind, int side)
{
    stripe_delete(side_kind(values_kind, side), name);
}

void mat_names_move(const char* src, int src_kind, const char* dst, int dst_kind)
{
    for (int side = 0; side < 2; side++) {
        int sk = side_kind(src_kind, side), dk = side_kind(dst_kind, side);
        if (sk == dk && strcmp(src, dst) == 0) continue;
        matrix_stripe* s = stripe_find(sk, src);
        if (!s) continue;
        stripe_delete(dk, dst);
        stripe_move(s, dk, dst);
    }
}

int mat_names_find(const char* name, int values_kind, int side, const char* text, bool any_eq)
{
    matrix_stripe* n = find_side(name, values_kind, side);
    int index = -1;
    if (!n || !text || !text[0]) return -1;
    const int mode = any_eq ? STRIPE_MATCH_WILD : STRIPE_MATCH_EXACT;
    if (stripe_lookup(n, nullptr, -1, text, mode, 1, &index)) return -1;
    return index;
}

int mat_names_lookup(const char* name, int values_kind, int side, const char* text, int* first,
                     int* last)
{
    matrix_stripe* n = find_side(name, values_kind, side);
    std::string eq, term;
    bool has_eq = false;
    const char* colon = strchr(text, ':');
    if (text[0] == '[') {
        const char* close = strchr(text, ']');
        if (close) {
            eq.assign(text + 1, close);
            term = close + 1;
            has_eq = true;
        }
    } else if (colon) {
        eq.assign(text, colon);
        term = colon + 1;
        has_eq = true;
    }
    if (!has_eq) term = text;
    if (eq == "_") eq.clear();
    if (n) {
        // An element: a term in the named equation (any equation when none is
        // given), matched as a stripe element; a text that reads as none is
        // compared as it stands.
        if (!term.empty()) {
            const std::string probe = has_eq ? (eq.empty() ? "_" : eq) + ":" + term : term;
            const int found = mat_names_find(name, values_kind, side, probe.c_str(), true);
            if (found >= 0) {
                *first = *last = found;
                return 0;
            }
            for (int i = 0; i < n->nel; i++) {
                if (term != element_term(n, i)) continue;
                if (has_eq && eq != element_eq(n, i)) continue;
                *first = *last = i;
                return 0;
            }
        }
        // A whole equation: eq: or a bare equation name. Equation names are
        // compared as the stripe compares them (as element bodies), so d.y:
        // names the equation D.y and corr(x,y): the equation cov(x,y).
        const std::string want = has_eq ? eq : term;
        if ((has_eq ? term.empty() : true) && (has_eq || !want.empty())) {
            const int k = stripe_find_eq(nullptr, n, want.c_str());
            int from = 0, count = 0;
            if (k >= 0 && !stripe_eq_range(n, k + 1, &from, &count, 1)) {
                if (from + count > n->nel) count = n->nel - from;
                if (count > 0) {
                    *first = from;
                    *last = from + count - 1;
                    return 0;
                }
            }
        }
    }
    return rc_not_found(text);
}

void stripe_delete(const char* matrix_name, int kind)
{
    stripe_delete(kind, matrix_name);
}
