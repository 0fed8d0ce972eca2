// Fixed draws for tests that need many numbers: splitmix64, the same
// sequence on every machine and library.
#pragma once

#include <cstdint>

struct splitmix_draws {
    uint64_t s;  // the state: the seed, then advanced by each draw
    // The next draw, uniform on [0, 1) with 53 random bits.
    double next()
    {
        uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return (double)(z >> 11) * 0x1p-53;
    }
};
