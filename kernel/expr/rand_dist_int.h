// Shared by the random-variate generators of this folder only.
#pragma once

#include <cmath>

#include "kernel/expr/mathf.h"

// A parameter within this relative distance of a special value (1, 2, the
// shape of the cached set-up) counts as that value: 1024 machine epsilons.
constexpr double rdist_tolerance = 0x1p-42;

// ln Gamma(x) for the positive arguments the generators use.
inline double rdist_lngamma(double x)
{
    return mathf_lngamma(x);
}

// Writes v to count elements of out with the given stride.
inline void rdist_fill(double* out, int count, int stride, double v)
{
    for (int i = 0; i < count; ++i) out[(long)i * stride] = v;
}
