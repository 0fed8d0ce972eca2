// The C math library's exponential core. The library's exp() wraps its core
// in a routine that only sets errno on overflow and underflow and returns the
// core's value unchanged; the core stays reachable as the older entry
// __exp_finite, which loops over many elements call directly.
#include "platform/mathlib.h"

#include <dlfcn.h>

#include <cmath>

namespace {

double exp_plain(double x) { return std::exp(x); }

plat_real_fn find_exp_core()
{
#if defined(__GLIBC__) && defined(__x86_64__)
    void* p = dlvsym(RTLD_DEFAULT, "__exp_finite", "GLIBC_2.15");
    if (p) return (plat_real_fn)p;
#endif
    return exp_plain;
}

}  // namespace

plat_real_fn plat_exp_core()
{
    static const plat_real_fn core = find_exp_core();
    return core;
}
