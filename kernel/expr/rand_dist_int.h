// Shared by the random-variate generators of this folder only.
#pragma once

#include <cmath>

#include "kernel/base/poll.h"
#include "kernel/expr/mathf.h"
#include "kernel/expr/rng.h"

// A parameter within this relative distance of a special value (1, 2, the
// shape of the cached set-up) counts as that value: 1024 machine epsilons.
constexpr double rdist_tolerance = 0x1p-42;

// Draws of one generator call between two steps on the shared poll counter.
constexpr int rdist_poll_draws = 500;

// Counts the draws of one call: stop() after each draw takes a poll step every
// rdist_poll_draws draws and is true when a Break is pending, so that a long
// call ends early (the caller sees the pending Break and discards the
// destination); a call of one draw, as the expression language makes, never
// polls.
struct rdist_poll {
    int left = rdist_poll_draws;  // draws until the next poll step
    bool stop()
    {
        if (--left > 0) return false;
        left = rdist_poll_draws;
        return poll_step() != 0;
    }
};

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

// A uniform in (0, 1) for the draws whose logarithm is taken: the generator
// can give exactly 0, whose logarithm would carry an infinite or missing
// value into the draw, so a 0 is drawn again.
inline double rdist_uniform_pos()
{
    double u = rng_uniform();
    while (u <= 0.0) u = rng_uniform();
    return u;
}
