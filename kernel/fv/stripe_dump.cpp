// Stripe diagnostics: the element dump (texts and sample statistics).
#include <cstdio>
#include <cstring>

#include "kernel/base/breakctl.h"
#include "kernel/base/rc.h"
#include "kernel/fv/stripe.h"
#include "kernel/output/output.h"

namespace {

enum { ELEMENT_TEXT_BYTES = 4096 };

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
