// The Golub-Reinsch engine's results are fixed to the last bit: U, w and V of
// matrices of many shapes (bidiagonal splits, rank deficiency, the exact
// power-of-two scaling, row counts off every blocking multiple) hash to the
// figures the engine gave when it still ran every step column by column, one
// element at a time. A faster arrangement of the loops must keep every sum in
// its order, so these hashes do not move.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kernel/base/breakctl.h"
#include "kernel/matrix/linalg.h"
#include "tests/unit/kernel/matrix/splitmix_draws.h"

namespace {

using Vec = std::vector<double>;


uint64_t fnv(uint64_t h, const Vec& x)
{
    for (double d : x) {
        unsigned char b[8];
        memcpy(b, &d, 8);
        for (unsigned char c : b) h = (h ^ c) * 0x100000001b3ULL;
    }
    return h;
}

enum kind { RANDOM, RANK2, ZERO_COL, BLOCKS, TINY, HUGE_, GRADED };

struct bits_case {
    const char* name;
    int m, n;
    kind k;
    uint64_t seed;
    uint64_t hash;  // FNV-1a of the bytes of U, w, V in that order
};

Vec make(const bits_case& c)
{
    splitmix_draws d{c.seed};
    Vec a((size_t)c.m * c.n);
    for (double& x : a) x = d.next() - 0.5;
    switch (c.k) {
    case RANDOM: break;
    case RANK2: {  // an outer-product sum of rank 2: many zero singular values
        Vec p(c.m), q(c.m), r(c.n), s(c.n);
        for (double& x : p) x = d.next() - 0.5;
        for (double& x : q) x = d.next() - 0.5;
        for (double& x : r) x = d.next() - 0.5;
        for (double& x : s) x = d.next() - 0.5;
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.n; ++j) a[(size_t)i * c.n + j] = p[i] * r[j] + q[i] * s[j];
        break;
    }
    case ZERO_COL:
        for (int i = 0; i < c.m; ++i) a[(size_t)i * c.n + c.n / 2] = 0;
        break;
    case BLOCKS:  // block diagonal: the bidiagonal form splits
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.n; ++j)
                if ((i < c.m / 2) != (j < c.n / 2)) a[(size_t)i * c.n + j] = 0;
        break;
    case TINY:
        for (double& x : a) x *= 0x1p-1000;
        break;
    case HUGE_:
        for (double& x : a) x *= 0x1p1000;
        break;
    case GRADED:  // columns scaled from 1 down to 1e-12
        for (int i = 0; i < c.m; ++i)
            for (int j = 0; j < c.n; ++j) a[(size_t)i * c.n + j] *= std::pow(1e-12, (double)j / c.n);
        break;
    }
    return a;
}

const bits_case CASES[] = {
    {"1 x 1", 1, 1, RANDOM, 1, 0x97ef8e07093d87c9ULL},
    {"2 x 1", 2, 1, RANDOM, 2, 0x2fbd08c2ba70cb31ULL},
    {"5 x 3", 5, 3, RANDOM, 3, 0x4750e59b9ae212cULL},
    {"4 x 4", 4, 4, RANDOM, 4, 0x96d4eb6f1a23a93eULL},
    {"17 x 17", 17, 17, RANDOM, 5, 0xbbc5106788a979f7ULL},
    {"37 x 9", 37, 9, RANDOM, 6, 0x9841caac08d68276ULL},
    {"64 x 40", 64, 40, RANDOM, 7, 0xb90d9b9cdf5f9e22ULL},
    {"131 x 67", 131, 67, RANDOM, 8, 0xb9a6905e44029a74ULL},
    {"203 x 150", 203, 150, RANDOM, 9, 0x3f6afccd36518f40ULL},
    {"rank 2, 30 x 12", 30, 12, RANK2, 10, 0xfaf1c106d27b866aULL},
    {"rank 2, 81 x 81", 81, 81, RANK2, 11, 0xfe1a255cf21db49aULL},
    {"a zero column, 23 x 11", 23, 11, ZERO_COL, 12, 0xc402a420701b69d1ULL},
    {"block diagonal, 40 x 30", 40, 30, BLOCKS, 13, 0x1bd79c95ac8898d0ULL},
    {"block diagonal, 9 x 9", 9, 9, BLOCKS, 14, 0xa6e5aa2a52acd67aULL},
    {"tiny elements, 12 x 7", 12, 7, TINY, 15, 0xa1a47281c205904fULL},
    {"huge elements, 12 x 7", 12, 7, HUGE_, 16, 0xd80d0debacd4722ULL},
    {"graded columns, 50 x 25", 50, 25, GRADED, 17, 0x5b107858831d15efULL},
};

TEST(SvdBits, EngineResultsKeepEveryBit)
{
    g_break.pending = 0;
    for (const bits_case& c : CASES) {
        SCOPED_TRACE(c.name);
        Vec u = make(c), w(c.n), v((size_t)c.n * c.n), rv1(c.n);
        ASSERT_EQ(mat_svd_decompose(u.data(), c.m, c.n, c.n, w.data(), v.data(), c.n, rv1.data()), 0);
        const uint64_t h = fnv(fnv(fnv(0xcbf29ce484222325ULL, u), w), v);
        EXPECT_EQ(h, c.hash) << std::hex << "0x" << h;
    }
}

}  // namespace
