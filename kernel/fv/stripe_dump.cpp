// Stripe diagnostics: the element dump (texts and sample statistics) and the
// object dump (every named object that makes up a stripe, with its size).
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/fv/stripe.h"
#include "kernel/base/nobj.h"
#include "kernel/output/output.h"

namespace {

enum { ELEMENT_TEXT_BYTES = 4096, OLD_BYTES_PER_ELEMENT = 83 };

// Running state of the object dump.
struct mem_dump {
    int number;     // running number of the next existing object
    int64_t total;  // sum of the data sizes
};

void object_line(mem_dump& d, const char* label, const void* obj)
{
    out_printf("%-12s ", label);
    if (obj) {
        const nobj_header* h = nobj_head((void*)obj);
        out_printf("%4d %#12lx %4d %5d %6ld     %s", d.number++, (unsigned long)(uintptr_t)obj,
                   (int)h->kind, (int)h->value, (long)h->size, h->name);
        d.total += h->size;
    }
    out_newline();
}

}  // namespace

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

int stripe_memdebug(int kind, const char* name)
{
    matrix_stripe* s = stripe_find(kind, name);
    if (!s) {
        out_printf("%s - matrix stripe not found\n", name);
        return RC_NOT_FOUND;
    }
    return stripe_memdebug_dump(s);
}

int stripe_memdebug_dump(matrix_stripe* s)
{
    out_printf("%-12s %4s %12s %4s %5s %6s     %-s\n", "msname", "#", "addr", "type", "user", "len",
               "name");
    out_print_repeat(60, '-');
    out_newline();
    mem_dump d = {0, 0};
    object_line(d, "loc", s);
    object_line(d, "heap", s->slots);
    for (int i = 0; i < s->nslots; i++) {
        const stripe_slot& sl = s->slots[i];
        object_line(d, "h_eq", i < s->neq ? sl.eq : nullptr);
        object_line(d, "h_op", i < s->nop ? sl.op : nullptr);
        object_line(d, "h_name", i < s->nname ? sl.name : nullptr);
        const stripe_term* t = i < s->nterm ? sl.term : nullptr;
        object_line(d, "h_term", t);
        if (t) {
            switch (t->kind) {
            case STRIPE_PLAIN:
                object_line(d, "sterm", t->detail);
                break;
            case STRIPE_EMPTY:
                object_line(d, "eterm", t->detail);
                break;
            case STRIPE_FACTOR:
                object_line(d, "fterm", t->detail);
                object_line(d, "fterm.level", t->detail ? ((stripe_fterm*)t->detail)->levels : nullptr);
                break;
            case STRIPE_INTERACTION: {
                const stripe_iterm* it = (const stripe_iterm*)t->detail;
                object_line(d, "iterm", it);
                object_line(d, "iterm.factor", it ? it->factors : nullptr);
                object_line(d, "iterm.var", it ? it->vars : nullptr);
                object_line(d, "iterm.atbar", it ? it->seps : nullptr);
                object_line(d, "iterm.levels", it ? it->cells : nullptr);
                break;
            }
            default:
                break;
            }
        }
        object_line(d, "h_el", i < s->nel ? sl.el : nullptr);
    }
    out_printf("\nTotal size:      %6d bytes\n", (int)d.total);
    out_printf("Old total size:  %6d bytes\n", OLD_BYTES_PER_ELEMENT * s->nel);
    return g_break.pending;
}
