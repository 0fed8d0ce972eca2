// The literal pools of the unit being compiled: distinct real values and
// distinct string texts, each referred to by its index until the pools are
// placed after the code (vc_emit.cpp).
#include <cstring>

#include "kernel/output/output.h"
#include "vima/compiler/vc.h"

namespace {

// A pool-limit message is printed only when the error class is visible.
[[noreturn]] void pool_full(const char* text)
{
    if (out_threshold <= OUT_ERROR) {
        out_print_error(text);
        out_print_error("\n");
    }
    vc_abandon();
}

}  // namespace

int vc_add_real_literal(double x)
{
    vc_literal_pool& p = vc_work->literals;
    // Equal bits, not equal values: -0 and 0 are two literals.
    for (int i = 0; i < p.nvalues; ++i)
        if (memcmp(&p.value[i], &x, sizeof x) == 0) return i;
    if (p.nvalues >= VC_MAX_REALS) pool_full("no room to add more double literals");
    p.value[p.nvalues] = x;
    return p.nvalues++;
}

int vc_add_string_literal(char** owner)
{
    vc_literal_pool& p = vc_work->literals;
    const char* text = *owner ? *owner : "";
    for (int i = 0; i < p.nstrings; ++i)
        if (strcmp(p.string[i], text) == 0) return i;
    if (p.nstrings >= VC_MAX_STRINGS) pool_full("too many string literals");
    if (!*owner) {
        char* empty = static_cast<char*>(vc_temp_alloc(1));
        empty[0] = '\0';
        p.string[p.nstrings] = empty;
    } else {
        p.string[p.nstrings] = *owner;
        *owner = nullptr;
    }
    return p.nstrings++;
}
