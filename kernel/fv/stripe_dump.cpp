// Stripe diagnostics: the element dump (texts and sample statistics) and the
// object dump (every named object the stripe is made of, with its size).
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/nobj.h"
#include "kernel/base/rc.h"
#include "kernel/fv/stripe.h"
#include "kernel/output/output.h"

namespace {

enum {
    ELEMENT_TEXT_BYTES = 4096,
    OLD_BYTES_PER_ELEMENT = 83  // the size the old layout took for one element
};

// One line of the object dump: the label, and for an object that exists its
// running number, address (low 32 bits), kind, value word, size and name.
struct memdump {
    int row = 0;    // running number of the next object
    long total = 0; // sum of the data sizes listed
};

void memdump_line(memdump* d, const void* obj, const char* label)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-12s ", label);
    out_msg_class = OUT_TEXT;
    out_print_text(line);
    if (!obj) {
        out_newline();
        return;
    }
    const nobj_header* h = nobj_head(const_cast<void*>(obj));
    const unsigned addr = (unsigned)(reinterpret_cast<uintptr_t>(obj) & 0xffffffffu);
    std::snprintf(line, sizeof line, "%4d %#12x %4d %5d %6ld     ", d->row++, addr, (int)h->kind,
                  (int)h->value, (long)h->size);
    out_print_text(line);
    out_print_text(h->name);
    out_newline();
    d->total += h->size;
}

// The detail objects of a term, by its kind.
void memdump_term(memdump* d, const stripe_term* t)
{
    if (!t) return;
    switch (t->kind) {
    case STRIPE_PLAIN: memdump_line(d, t->detail, "sterm"); break;
    case STRIPE_EMPTY: memdump_line(d, t->detail, "eterm"); break;
    case STRIPE_FACTOR: {
        const stripe_fterm* f = (const stripe_fterm*)t->detail;
        memdump_line(d, f, "fterm");
        memdump_line(d, f ? f->levels : nullptr, "fterm.level");
        break;
    }
    default: {
        const stripe_iterm* it = (const stripe_iterm*)t->detail;
        memdump_line(d, it, "iterm");
        memdump_line(d, it ? it->factors : nullptr, "iterm.factor");
        memdump_line(d, it ? it->vars : nullptr, "iterm.var");
        memdump_line(d, it ? it->seps : nullptr, "iterm.atbar");
        memdump_line(d, it ? it->cells : nullptr, "iterm.levels");
        break;
    }
    }
}

}  // namespace

int stripe_memdebug_dump(matrix_stripe* s)
{
    char line[160];
    std::snprintf(line, sizeof line, "%-12s %4s %12s %4s %5s %6s     %-s", "msname", "#", "addr",
                  "type", "user", "len", "name");
    out_msg_class = OUT_TEXT;
    out_print_text(line);
    out_newline();
    out_print_qmrk("{hline}\n");
    memdump d;
    memdump_line(&d, s, "loc");
    memdump_line(&d, s->slots, "heap");
    for (int i = 0; i < s->nslots && s->slots; i++) {
        const stripe_slot& slot = s->slots[i];
        memdump_line(&d, slot.eq, "h_eq");
        memdump_line(&d, slot.op, "h_op");
        memdump_line(&d, slot.name, "h_name");
        memdump_line(&d, slot.term, "h_term");
        memdump_term(&d, slot.term);
        memdump_line(&d, slot.el, "h_el");
        if (g_break.pending) return g_break.pending;
    }
    out_printf("\nTotal size:      %6d bytes\n", (int)d.total);
    out_printf("Old total size:  %6d bytes\n", s->nel * OLD_BYTES_PER_ELEMENT);
    return g_break.pending;
}

int stripe_memdebug(int kind, const char* name)
{
    matrix_stripe* s = stripe_find(kind, name);
    if (!s) {
        out_msg_class = OUT_TEXT;
        out_print_text(name);
        out_print_text(" - matrix stripe not found");
        out_newline();
        return RC_NOT_FOUND;
    }
    return stripe_memdebug_dump(s);
}

int stripe_debug(const char* name, int kind)
{
    out_printf("matstripe: debug: name: %s\n", name);
    out_printf("matstripe: debug: type: %d\n", kind);
    matrix_stripe* s = stripe_find(kind, name);
    if (!s) return out_printf("matstripe: debug: loc == NULL\n");
    static char buf[ELEMENT_TEXT_BYTES];
    out_printf("matstripe: debug: loc  = %#lx\n", (unsigned long)(uintptr_t)s);
    out_printf("matstripe: debug: nobs = %d\n", (int)s->nobs);
    out_printf("matstripe: debug: sumw = %lf\n", s->sumw);
    for (int i = 0; i < s->nel; i++) {
        if (stripe_element_text(s, i, 0, 1, sizeof buf, 2, 1, buf)) buf[0] = '\0';
        out_printf("matstripe: debug: stripe %d: '%s'\n", i, buf);
        out_printf("matstripe: debug: mean   %d: %lf\n", i, stripe_element_mean(i, s));
        out_printf("matstripe: debug: sumw   %d: %lf\n", i, stripe_element_sumw(i, s));
    }
    return g_break.pending;
}
