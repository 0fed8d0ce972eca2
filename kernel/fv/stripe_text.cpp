// Stripe element text: an element written back as eq:name in the canonical
// form that the element reader takes (factor parts first, marks in a fixed
// order), in four forms and three quoting styles.
#include <cstdio>
#include <cstring>

#include "kernel/fv/stripe.h"

namespace {

enum { RC_LIMIT = 1000 };

// Letters of the contrast operators by code (0 none).
const char* const k_contrast[] = {"",  "a", "ar", "g", "gw", "h", "hw", "j",
                                  "jw", "p", "pw", "q", "qw", "r", "u"};

// Appends pieces to a caller buffer of max bytes; a piece that does not fit fails.
struct text_out {
    char* dest;  // destination
    int max;     // its size in bytes
    int pos;     // characters written
    int put(const char* piece)
    {
        const int n = (int)strlen(piece);
        if (pos + n > max - 1) return RC_LIMIT;
        memcpy(dest + pos, piece, (size_t)n + 1);
        pos += n;
        return 0;
    }
    int putc(char c)
    {
        const char p[2] = {c, '\0'};
        return put(p);
    }
};

int factor_text(text_out& o, const stripe_fterm* f, int li, int omitted, int mark_no_base,
                int marks)
{
    char buf[48];
    const int contrast = f->contrast >= 0 && f->contrast <= 14 ? f->contrast : 0;
    int rc = o.put(k_contrast[contrast]);
    snprintf(buf, sizeof buf, "%d", f->levels[li]);
    if (!rc) rc = o.put(buf);
    if (!rc && f->refs[li] >= 0) {
        snprintf(buf, sizeof buf, "vs%d", f->refs[li]);
        rc = o.put(buf);
    }
    if (!rc && marks) {
        if (f->base >= 0 && f->levels[li] == f->base) {
            rc = o.put("b");
        } else {
            if (mark_no_base && contrast == 0 && f->base < 0 && li == 0 && f->nlevels > 1)
                rc = o.put("bn");
            if (!rc && omitted) rc = o.put("o");
        }
    }
    if (!rc && f->op) rc = o.put(f->op);
    if (!rc) rc = o.putc('.');
    if (!rc) rc = o.put(f->name ? f->name : "");
    return rc;
}

// A plain variable, with 'c' inside '#' interactions and 'o' when omitted.
int plain_text(text_out& o, const stripe_pterm* p, int c_mark, int omitted)
{
    int rc = 0;
    if (c_mark) rc = o.putc('c');
    if (!rc && omitted) rc = o.putc('o');
    const bool has_op = p->op && p->op[0];
    if (!rc && has_op) rc = o.put(p->op);
    if (!rc && (has_op || c_mark || omitted)) rc = o.putc('.');
    if (!rc) rc = o.put(p->name ? p->name : "");
    return rc;
}

int empty_text(text_out& o, const stripe_pterm* p)
{
    int rc = p->op ? o.put(p->op) : 0;
    if (!rc) rc = o.put("e.");
    if (!rc) rc = o.put(p->name ? p->name : "");
    return rc;
}

int name_part(text_out& o, const stripe_element* e, int mark_no_base, int marks)
{
    const stripe_term* t = e->term;
    if (!t || !t->detail) return 0;
    const int omitted = marks && e->omitted;
    switch (t->kind) {
    case STRIPE_PLAIN:
        return plain_text(o, (const stripe_pterm*)t->detail, 0, omitted);
    case STRIPE_EMPTY:
        return empty_text(o, (const stripe_pterm*)t->detail);
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        if (e->level < 0 || e->level >= f->nlevels) return RC_LIMIT;
        return factor_text(o, f, e->level, omitted, mark_no_base, marks);
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        const char join = it->product ? '*' : '#';
        int rc = 0;
        if (it->nfactors > 0 && (e->level < 0 || e->level >= it->ncells)) return RC_LIMIT;
        for (int j = 0; j < it->nfactors && !rc; j++) {
            const int li = it->cells[(int64_t)e->level * it->nfactors + j];
            rc = factor_text(o, it->factors[j], li, omitted, mark_no_base, marks);
            if (!rc && j + 1 < it->nfactors) rc = o.putc(it->seps[j] ? (char)it->seps[j] : join);
        }
        if (!rc && it->nfactors > 0 && it->nvars > 0) rc = o.putc(join);
        for (int j = 0; j < it->nvars && !rc; j++) {
            if (j) rc = o.putc(join);
            if (!rc)
                rc = it->empty[j] ? empty_text(o, it->vars[j])
                                  : plain_text(o, it->vars[j], !it->product, omitted);
        }
        return rc;
    }
    default:
        return 0;
    }
}

}  // namespace

int stripe_element_text(matrix_stripe* s, int i, int mark_no_base, int show_marks, int max,
                        int form, int quoting, char* dest)
{
    if (max < 1) return RC_LIMIT;
    dest[0] = '\0';
    if (!s || i < 0 || i >= s->nel) return RC_LIMIT;
    const stripe_element* e = s->slots[i].el;
    text_out o = {dest, max, 0};
    const char* eq = e->eq && e->eq->name[0] ? e->eq->name : "";
    const bool names = form >= 1;
    const bool with_eq = form == 0 || form == 3 || (form == 2 && eq[0]);
    const char* shown = eq[0] ? eq : "_";
    int rc = 0;
    if (with_eq) {
        if (quoting == 1) {
            rc = o.putc('[');
            if (!rc) rc = o.put(shown);
            if (!rc) rc = o.putc(']');
        } else if (quoting == 2) {
            rc = o.put(names ? "`\"\"" : "\"");
            if (!rc) rc = o.put(shown);
            if (!rc) rc = o.putc('"');
            if (!rc && names) rc = o.putc(':');
        } else {
            rc = o.put(shown);
            if (!rc && names) rc = o.putc(':');
        }
    } else if (names && quoting == 2) {
        rc = o.put("`\"");
    }
    if (!rc && names) rc = name_part(o, e, mark_no_base, show_marks);
    if (!rc && quoting == 2) rc = o.put("\"'");
    return rc;
}
