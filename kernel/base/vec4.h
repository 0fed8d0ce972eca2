// Four doubles as one vector of the compiler's vector extension: an AVX
// register in code built for AVX2, two SSE2 registers otherwise. Element-wise
// arithmetic on it rounds exactly as the scalar operations lane by lane, so
// loops written with it give the bits of the plain loops (with contraction
// off, as the project builds). Loads and stores are unaligned.
#pragma once

#include <cstdint>
#include <cstring>

typedef double vec4d __attribute__((vector_size(32)));
// The vector stays inside the files that use it (no call passes it between
// code built for different instruction sets), so the note on its calling
// convention without AVX does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

inline vec4d vec4_load(const double* p)
{
    vec4d v;
    memcpy(&v, p, sizeof v);
    return v;
}

inline void vec4_store(double* p, vec4d v) { memcpy(p, &v, sizeof v); }

// The vector of four copies of x.
inline vec4d vec4_splat(double x) { return vec4d{x, x, x, x}; }

// y[j] -= a * x[j] for j < n: each element as the scalar statement rounds it.
inline void vec4_sub_scaled(double* __restrict y, double a, const double* __restrict x, int64_t n)
{
    const vec4d av = vec4_splat(a);
    int64_t j = 0;
    for (; j + 4 <= n; j += 4) vec4_store(y + j, vec4_load(y + j) - av * vec4_load(x + j));
    for (; j < n; ++j) y[j] -= a * x[j];
}
