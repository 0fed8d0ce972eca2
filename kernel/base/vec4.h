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
// other code, so no call may pass one between the two (one compiler refuses
// such a call outright, the other, without optimisation, calls one shared
// copy with the other convention). The helpers that take or give a vector
// are therefore expressions, expanded in place in each instruction set's
// copy of their caller, never functions.
#pragma GCC diagnostic ignored "-Wpsabi"

// The four doubles at p, unaligned.
#define vec4_load(p)                                                                               \
    ({                                                                                             \
        vec4d vec4_v_;                                                                             \
        memcpy(&vec4_v_, (p), sizeof vec4_v_);                                                     \
        vec4_v_;                                                                                   \
    })

// Stores the four doubles of v at p, unaligned.
#define vec4_store(p, v)                                                                           \
    do {                                                                                           \
        const vec4d vec4_s_ = (v);                                                                 \
        memcpy((p), &vec4_s_, sizeof vec4_s_);                                                     \
    } while (0)

// The vector of four copies of x.
#define vec4_splat(x) (vec4d{(x), (x), (x), (x)})

// y[j] -= a * x[j] for j < n: each element as the scalar statement rounds it.
inline void vec4_sub_scaled(double* __restrict y, double a, const double* __restrict x, int64_t n)
{
    const vec4d av = vec4_splat(a);
    int64_t j = 0;
    for (; j + 4 <= n; j += 4) vec4_store(y + j, vec4_load(y + j) - av * vec4_load(x + j));
    for (; j < n; ++j) y[j] -= a * x[j];
}
