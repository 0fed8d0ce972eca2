// Four doubles as one vector of the compiler's vector extension: an AVX
// register in code built for AVX2, two SSE2 registers otherwise. Element-wise
// arithmetic on it rounds exactly as the scalar operations lane by lane, so
// loops written with it give the bits of the plain loops (with contraction
// off, as the project builds). Loads and stores are unaligned.
#pragma once

#include <cstdint>
#include <cstring>

typedef double vec4d __attribute__((vector_size(32)));
// A vector is passed in registers by code built for AVX and in memory by
// other code, so no call may pass one between the two: every helper here is
// inlined always, into each instruction set's copy of its caller (an
// unoptimised or sanitizer build would otherwise call one shared copy with
// the other convention). With that, the note on the calling convention
// without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#define VEC4_INLINE inline __attribute__((always_inline))

VEC4_INLINE vec4d vec4_load(const double* p)
{
    vec4d v;
    memcpy(&v, p, sizeof v);
    return v;
}

VEC4_INLINE void vec4_store(double* p, vec4d v) { memcpy(p, &v, sizeof v); }

// The vector of four copies of x.
VEC4_INLINE vec4d vec4_splat(double x) { return vec4d{x, x, x, x}; }

// y[j] -= a * x[j] for j < n: each element as the scalar statement rounds it.
VEC4_INLINE void vec4_sub_scaled(double* __restrict y, double a, const double* __restrict x, int64_t n)
{
    const vec4d av = vec4_splat(a);
    int64_t j = 0;
    for (; j + 4 <= n; j += 4) vec4_store(y + j, vec4_load(y + j) - av * vec4_load(x + j));
    for (; j < n; ++j) y[j] -= a * x[j];
}
