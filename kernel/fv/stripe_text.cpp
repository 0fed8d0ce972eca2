// Stripe element text: elements and parsed specs written back as eq:name in
// the canonical form that the element reader takes (factor parts first, then
// continuous parts; time-series texts as normalized; marks in a fixed order),
// in four forms and three quoting styles; runs of elements, operator parts,
// names and the list of a stripe's individual terms.
//
// Every writer checks each piece against the caller's maximum before writing
// it and fails with 1000 when it would not fit, so no text is cut silently.
#include <cstdio>
#include <cstring>

#include "kernel/fv/fv_ops.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/missing.h"
#include "kernel/base/rc.h"
#include "kernel/base/scratch.h"

namespace {


// Appends pieces to a caller buffer of max bytes at *pos; a piece that does
// not fit fails and leaves the text up to the last piece that fitted.
struct text_out {
    char* dest;  // destination
    // Counts the terminating zero, so the text itself can be at most max - 1 characters long.
    int max;     // its size in bytes
    // Points to the caller's counter, so several writers can append to one buffer in turn. After a
    // successful put it is also the index of the terminating zero.
    int* pos;    // characters written
    int put(const char* piece)
    {
        const int n = (int)strlen(piece);
        // One byte stays reserved for the terminator. With max 8 and *pos 5, a piece of two
        // characters fits (7 > 7 is false) and one of three fails before any byte is written.
        if (*pos + n > max - 1) return RC_LIMIT;
        // The terminator is copied with the piece, so dest is a complete string after each put and
        // a later failure leaves readable text.
        memcpy(dest + *pos, piece, (size_t)n + 1);
        *pos += n;
        return 0;
    }
    int putc(char c)
    {
        const char p[2] = {c, '\0'};
        return put(p);
    }
    int putd(const char* fmt, int v)
    {
        // The formats passed here are a number with at most a short prefix such as "vs", so 32
        // bytes hold any int.
        char buf[32];
        snprintf(buf, sizeof buf, fmt, v);
        return put(buf);
    }
};

// Turns an absent name or operator into an empty piece, because put takes the length of its
// argument without a null check.
const char* str(const char* s) { return s ? s : ""; }

// The contrast letters, the level and its "vs" reference: the head of a
// factor level in both printers.
int level_head(text_out& o, int contrast, int level, int ref)
{
    int rc = o.put(fv_contrast_letters(contrast));
    if (!rc) rc = o.putd("%d", level);
    // A negative reference means there is none, while 0 is a real level. Level 3 against reference
    // 1 is written as "3vs1" after the contrast letters.
    if (!rc && ref >= 0) rc = o.putd("vs%d", ref);
    return rc;
}

// Level li of a factor term as the element printer writes it.
int factor_text(text_out& o, const stripe_fterm* f, int li, int omitted, int mark_no_base,
                int marks)
{
    // levels[li] is the level's value and li only its place in the term. A term without a refs
    // array is treated as having no reference level.
    int rc = level_head(o, f->contrast, f->levels[li], f->refs ? f->refs[li] : -1);
    if (!rc && marks) {
        // The base mark excludes the others: a base level shows "b" even when the element is
        // omitted.
        if (f->base >= 0 && f->levels[li] == f->base) {
            rc = o.put("b");
        } else {
            // A negative base means that the term has no base level. Only its first level says so,
            // and only without a contrast and with more than one level. If that level is omitted
            // too, level 1 reads "1bno" before the operator and the dot.
            if (mark_no_base && f->contrast == 0 && f->base < 0 && li == 0 && f->nlevels > 1)
                rc = o.put("bn");
            if (!rc && omitted) rc = o.put("o");
        }
    }
    if (!rc) rc = o.put(str(f->op));
    if (!rc) rc = o.putc('.');
    if (!rc) rc = o.put(str(f->name));
    return rc;
}

// A plain variable, with 'c' inside '#' interactions and 'o' when omitted.
int plain_text(text_out& o, const char* op, const char* name, int c_mark, int omitted)
{
    int rc = 0;
    // The marks come in the order c, o, so an omitted x inside a '#' interaction reads "co.x".
    if (c_mark) rc = o.putc('c');
    if (!rc && omitted) rc = o.putc('o');
    const bool has_op = op && op[0];
    if (!rc && has_op) rc = o.put(op);
    // The dot is written only when something stands before it: a bare x stays "x", while an
    // omitted one becomes "o.x".
    if (!rc && (has_op || c_mark || omitted)) rc = o.putc('.');
    if (!rc) rc = o.put(str(name));
    return rc;
}

// Takes no omitted flag, so an empty-cell term looks the same whether or not its element is
// omitted.
int empty_text(text_out& o, const char* op, const char* name)
{
    int rc = o.put(str(op));
    if (!rc) rc = o.put("e.");
    if (!rc) rc = o.put(str(name));
    return rc;
}

// The name part of an element.
int element_name_part(text_out& o, const stripe_element* e, int mark_no_base, int marks)
{
    const stripe_term* t = e->term;
    // An element without a term writes nothing and still succeeds, so its equation can be printed
    // alone.
    if (!t || !t->detail) return 0;
    // Without marks the omission is dropped here, once for all kinds of term below.
    const int omitted = marks && e->omitted;
    switch (t->kind) {
    case STRIPE_PLAIN: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        return plain_text(o, p->op, p->name, 0, omitted);
    }
    case STRIPE_EMPTY: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        return empty_text(o, p->op, p->name);
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        // e->level is an index into the term's levels, not a level value, and must be checked
        // before factor_text reads the array with it.
        if (e->level < 0 || e->level >= f->nlevels) return RC_LIMIT;
        return factor_text(o, f, e->level, omitted, mark_no_base, marks);
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        const char join = it->product ? '*' : '#';
        int rc = 0;
        // An interaction of continuous variables alone has no cells, so its level is not checked;
        // the factor loop does not run and never uses it.
        if (it->nfactors > 0 && (e->level < 0 || e->level >= it->ncells)) return RC_LIMIT;
        for (int j = 0; j < it->nfactors && !rc; j++) {
            // The cells table holds one row of nfactors level indexes per cell: cell 4 of a
            // two-factor term uses entries 8 and 9. The cast comes before the product, so a large
            // table does not overflow int.
            const int li = it->cells[(int64_t)e->level * it->nfactors + j];
            rc = factor_text(o, it->factors[j], li, omitted, mark_no_base, marks);
            // seps[j] belongs to the gap after factor j. Zero stands for the term's own join
            // character.
            if (!rc && j + 1 < it->nfactors) rc = o.putc(it->seps[j] ? (char)it->seps[j] : join);
        }
        if (!rc && it->nfactors > 0 && it->nvars > 0) rc = o.putc(join);
        for (int j = 0; j < it->nvars && !rc; j++) {
            if (j) rc = o.putc(join);
            // Only '#' terms put 'c' before a continuous variable. In a product the same two
            // variables read "x*y" instead of "c.x#c.y".
            if (!rc)
                rc = it->empty[j] ? empty_text(o, it->vars[j]->op, it->vars[j]->name)
                                  : plain_text(o, it->vars[j]->op, it->vars[j]->name,
                                               !it->product, omitted);
        }
        return rc;
    }
    default:
        return 0;
    }
}

// The name part of a spec, with the marks it records.
int spec_name_part(text_out& o, const stripe_spec* sp)
{
    switch (sp->kind) {
    // Specs carry their parts inline and by value, unlike elements, so no level index has to be
    // looked up here.
    case STRIPE_PLAIN:
        if (sp->nvars < 1) return 0;
        return plain_text(o, sp->vars[0].op, sp->vars[0].name, 0, sp->omitted);
    case STRIPE_EMPTY:
        if (sp->nvars < 1) return 0;
        return empty_text(o, sp->vars[0].op, sp->vars[0].name);
    default:
        break;
    }
    const bool single = sp->kind == STRIPE_FACTOR;
    const char join = sp->kind == STRIPE_PRODUCT ? '*' : '#';
    // A factor spec writes its first factor at most, and the return after the loop keeps its
    // variables out of the text.
    const int nf = single ? (sp->nfactors > 0 ? 1 : 0) : sp->nfactors;
    int rc = 0;
    for (int j = 0; j < nf && !rc; j++) {
        const stripe_part& p = sp->factors[j];
        rc = level_head(o, sp->contrast[j], p.level, sp->refs[j]);
        // Each factor has its own base flag, which wins over the omission mark; the omission flag
        // is shared by the whole spec. There is no "bn" here.
        if (!rc && sp->base[j]) rc = o.putc('b');
        else if (!rc && sp->omitted) rc = o.putc('o');
        if (!rc) rc = o.put(p.op);
        if (!rc) rc = o.putc('.');
        if (!rc) rc = o.put(p.name);
        if (!rc && j + 1 < nf) rc = o.putc(sp->seps[j] ? (char)sp->seps[j] : join);
    }
    if (single) return rc;
    if (!rc && nf > 0 && sp->nvars > 0) rc = o.putc(join);
    for (int j = 0; j < sp->nvars && !rc; j++) {
        if (j) rc = o.putc(join);
        if (!rc)
            rc = sp->var_empty[j]
                     ? empty_text(o, sp->vars[j].op, sp->vars[j].name)
                     : plain_text(o, sp->vars[j].op, sp->vars[j].name,
                                  sp->kind == STRIPE_INTERACTION, sp->omitted);
    }
    return rc;
}

// The equation piece of both printers (step 2 of the element text).
int eq_piece(text_out& o, const char* eq, bool names, int brackets, int compound)
{
    // An element without an equation name shows "_" in its place.
    const char* shown = eq && eq[0] ? eq : "_";
    int rc;
    if (brackets) {
        rc = o.putc('[');
        if (!rc) rc = o.put(shown);
        if (!rc) rc = o.putc(']');
    } else if (compound) {
        // With names, this opens an outer quote around an inner quoted equation, and the caller
        // closes the outer one after the name. Equation y and name x end up as `""y":x"'.
        rc = o.put(names ? "`\"\"" : "\"");
        if (!rc) rc = o.put(shown);
        if (!rc) rc = o.putc('"');
        if (!rc && names) rc = o.putc(':');
    } else {
        rc = o.put(shown);
        if (!rc && names) rc = o.putc(':');
    }
    return rc;
}

// The one range check for element numbers in the printers below: a null stripe and an index
// outside 0 to nel - 1 both give null.
stripe_element* element_at(matrix_stripe* s, int i)
{
    return s && i >= 0 && i < s->nel ? s->slots[i].el : nullptr;
}

}  // namespace

int stripe_element_text_at(int i, matrix_stripe* s, int eq, int always_eq, int name,
                           int mark_no_base, int show_marks, int brackets, int compound,
                           char* dest, int max, int* pos)
{
    // *pos must already lie inside the buffer, because the next line writes a terminator there.
    // Text in front of *pos is kept, which lets a caller join several elements.
    if (max < 1 || *pos > max - 1) return RC_LIMIT;
    dest[*pos] = '\0';
    const stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    text_out o = {dest, max, pos};
    const char* eqname = e->eq ? e->eq->name : "";
    // An empty equation name is skipped unless the caller asks for it with always_eq, in which
    // case it appears as "_".
    const bool with_eq = eq && (always_eq || eqname[0]);
    int rc = 0;
    // Compound quoting wins when both styles are requested.
    if (with_eq) rc = eq_piece(o, eqname, name != 0, brackets && !compound, compound);
    else if (name && compound) rc = o.put("`\"");
    if (!rc && name) rc = element_name_part(o, e, mark_no_base, show_marks);
    if (!rc && compound) rc = o.put("\"'");
    return rc;
}

int stripe_element_text(matrix_stripe* s, int i, int mark_no_base, int show_marks, int max,
                        int form, int quoting, char* dest)
{
    if (max < 1) return RC_LIMIT;
    dest[0] = '\0';
    int pos = 0;
    // Form 0 is the equation alone, 1 the name alone, 2 the name with its equation if that is not
    // empty, and 3 the name with the equation in every case. Quoting 1 selects brackets and 2
    // compound quotes.
    const int eq = form == 0 || form >= 2, always = form == 0 || form == 3, name = form >= 1;
    return stripe_element_text_at(i, s, eq, always, name, mark_no_base, show_marks,
                                  quoting == 1, quoting == 2, dest, max, &pos);
}

int stripe_fterm_text(const stripe_fterm* f, int omitted, int li, int mark_no_base,
                      int show_marks, char* dest, int max, int* pos)
{
    if (max < 1 || *pos > max - 1) return RC_LIMIT;
    // Nothing has been written at this point, so a bad level leaves dest and *pos as they were.
    if (!f || li < 0 || li >= f->nlevels) return RC_LIMIT;
    text_out o = {dest, max, pos};
    return factor_text(o, f, li, omitted, mark_no_base, show_marks);
}

int stripe_spec_text(const stripe_spec* spec, int quoting, char* dest, const char* eq, int max,
                     int form)
{
    if (max < 1) return RC_LIMIT;
    dest[0] = '\0';
    int pos = 0;
    text_out o = {dest, max, &pos};
    const bool names = form >= 1;
    // Form 2 depends on the equation passed in, since a spec text takes its equation from the
    // caller.
    const bool with_eq = form == 0 || form == 3 || (form == 2 && eq && eq[0]);
    int rc = 0;
    if (with_eq) rc = eq_piece(o, eq, names, quoting == 1, quoting == 2);
    else if (names && quoting == 2) rc = o.putc('"');
    if (!rc && names) rc = spec_name_part(o, spec);
    if (!rc && quoting == 2) rc = o.put(with_eq ? "\"'" : "\"");
    return rc;
}

int stripe_level_text(const stripe_fterm* f, int li, int flags, char* dest, int* pos, int max)
{
    // Unpacks the flag bits into separate switches. The argument order differs between the two
    // functions: pos comes before max here and after it there.
    return stripe_fterm_text(f, (flags & STRIPE_LEVEL_OMITTED) != 0, li,
                             (flags & STRIPE_LEVEL_NOBASE) != 0, (flags & STRIPE_LEVEL_MARKS) != 0,
                             dest, max, pos);
}

int stripe_element_op(int i, matrix_stripe* s, char* dest, int show_marks)
{
    if (!dest) return 0;
    // Emptied before the stripe is looked at, so the caller gets a valid string on every later
    // return. dest must hold STRIPE_OP_BYTES.
    dest[0] = '\0';
    if (!s) return 0;
    const stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    int pos = 0;
    text_out o = {dest, STRIPE_OP_BYTES, &pos};
    const stripe_term* t = e->term;
    if (!t || !t->detail) return 0;
    switch (t->kind) {
    case STRIPE_PLAIN: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        int rc = show_marks && e->omitted ? o.putc('o') : 0;
        return rc ? rc : o.put(str(p->op));
    }
    case STRIPE_EMPTY: {
        const stripe_pterm* p = (const stripe_pterm*)t->detail;
        int rc = o.putc('e');
        return rc ? rc : o.put(str(p->op));
    }
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        const int li = e->level;
        if (li < 0 || li >= f->nlevels) return RC_LIMIT;
        // The text starts with the level value; contrast letters, reference level, dot and name
        // are not part of it.
        int rc = o.putd("%d", f->levels[li]);
        if (!rc && show_marks) {
            if (f->base >= 0 && f->levels[li] == f->base) {
                rc = o.putc('b');
            } else if (f->base < 0 && li == 0 && f->nlevels > 1) {
                rc = o.put("bn");
                if (!rc && e->omitted) rc = o.putc('o');
            } else if (e->omitted) {
                rc = o.putc('o');
            }
        }
        return rc ? rc : o.put(str(f->op));
    }
    case STRIPE_INTERACTION: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        // No factors means no levels to list, so a purely continuous interaction is reduced to
        // "c".
        if (it->nfactors == 0) return o.putc('c');
        if (e->level < 0 || e->level >= it->ncells) return RC_LIMIT;
        const char join = it->product ? '*' : '#';
        int rc = 0;
        // Lists the level values of the element's cell, for example "2#3". Continuous variables of
        // the interaction add nothing.
        for (int j = 0; j < it->nfactors && !rc; j++) {
            if (j) rc = o.putc(join);
            const int li = it->cells[(int64_t)e->level * it->nfactors + j];
            // The index is checked against this factor's own level count before the level is read;
            // a bad one ends the loop with RC_LIMIT.
            if (!rc) rc = li >= 0 && li < it->factors[j]->nlevels
                              ? o.putd("%d", it->factors[j]->levels[li])
                              : RC_LIMIT;
        }
        return rc;
    }
    default:
        return 0;
    }
}

int stripe_element_basename(int i, matrix_stripe* s, char* dest)
{
    // With a null stripe dest is left untouched, so the caller must not count on an empty string
    // in that case.
    if (!dest || !s) return 0;
    dest[0] = '\0';
    const stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    const stripe_term* t = e->term;
    if (!t || !t->detail) return 0;
    // Stays empty for an interaction, which has no single name to give.
    const char* nm = "";
    if (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY)
        nm = str(((const stripe_pterm*)t->detail)->name);
    else if (t->kind == STRIPE_FACTOR)
        nm = str(((const stripe_fterm*)t->detail)->name);
    snprintf(dest, STRIPE_NAME_BYTES, "%s", nm);
    return 0;
}

int stripe_element_name(int i, matrix_stripe* s, char* dest)
{
    if (!dest) return 0;
    dest[0] = '\0';
    // Without a stripe the name is the position counted from 1, so i = 0 gives "1".
    if (!s) {
        snprintf(dest, STRIPE_NAME_BYTES, "%d", i + 1);
        return 0;
    }
    const stripe_element* e = element_at(s, i);
    if (!e) return RC_LIMIT;
    const stripe_term* t = e->term;
    if (!t || !t->detail) return 0;
    // Only a plain term can stand as a bare name. The other kinds fail here with dest already
    // empty.
    if (t->kind != STRIPE_PLAIN) return RC_SYNTAX;
    snprintf(dest, STRIPE_NAME_BYTES, "%s", str(((const stripe_pterm*)t->detail)->name));
    return 0;
}

int stripe_terms_text(matrix_stripe* s, char* dest)
{
    // dest has to be as large as this limit, since that is the size the writer checks against.
    const int max = mem_macro_limit();
    if (!dest) return 0;
    dest[0] = '\0';
    if (!s) return 0;
    int pos = 0;
    text_out o = {dest, max, &pos};
    bool any = false;
    // Walks the terms and not the elements, so a factor is visited once however many elements use
    // its levels.
    for (int k = 0; k < s->nterm; k++) {
        const stripe_term* t = s->slots[k].term;
        if (!t || !t->detail || t->kind == STRIPE_INTERACTION) continue;
        int rc = 0;
        if (t->kind == STRIPE_PLAIN || t->kind == STRIPE_EMPTY) {
            const stripe_pterm* p = (const stripe_pterm*)t->detail;
            // The constant is skipped before the separator is written, so it leaves no stray
            // space.
            if (t->kind == STRIPE_PLAIN && strcmp(str(p->name), "_cons") == 0) continue;
            if (any) rc = o.putc(' ');
            if (!rc)
                rc = t->kind == STRIPE_EMPTY ? empty_text(o, p->op, p->name)
                                             : plain_text(o, p->op, p->name, 0, 0);
            any = true;
        } else if (t->kind == STRIPE_FACTOR) {
            const stripe_fterm* f = (const stripe_fterm*)t->detail;
            // Every level is written without marks, base and first level included. Levels 1, 2 and
            // 3 of g, with no contrast letters and no operator, become "1.g 2.g 3.g".
            for (int li = 0; li < f->nlevels && !rc; li++) {
                if (any) rc = o.putc(' ');
                if (!rc) rc = factor_text(o, f, li, 0, 0, 0);
                any = true;
            }
        }
        // The pieces that fitted are still in dest when this returns, so a caller has to look at
        // the code before using the text.
        if (rc) return rc;
    }
    return 0;
}
