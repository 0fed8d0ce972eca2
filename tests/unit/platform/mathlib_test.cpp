// The math library's exponential core gives exp()'s value bit for bit: over
// the arguments the element loops pass it (|x| <= 709), edge values among
// them, and whatever the library's core is.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/mathlib.h"

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(MathLib, ExpCoreGivesExpBitForBit)
{
    const plat_real_fn core = plat_exp_core();
    ASSERT_NE(core, nullptr);
    int64_t bad = 0;
    auto check = [&](double x) {
        const double want = std::exp(x), got = core(x);
        if (!same_bits(got, want) && ++bad <= 3)
            ADD_FAILURE() << "exp core of " << x << " gave " << got << ", exp " << want;
    };
    const double inf = std::numeric_limits<double>::infinity();
    for (double x : {0.0, -0.0, 1.0, -1.0, 0.5, 709.0, -709.0, 708.3964185322641, -708.3964185322641,
                     5e-324, -5e-324, 2.2250738585072014e-308, 1e-17, -1e-17, 0x1p-54, -0x1p-54,
                     0x1p-53, 512.0, -512.0, 1023 * 0.6931471805599453, 745.0, -745.2, 1000.0, inf,
                     -inf})
        check(x);
    // A dense sweep of the range and random bit patterns within it.
    for (int64_t k = -1418000; k <= 1418000; ++k) check((double)k / 2000.0 + 1e-7 * (double)(k % 13));
    uint64_t s = 0x9E3779B97F4A7C15ull;
    for (int k = 0; k < 2000000; ++k) {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        double x;
        uint64_t b = (s & 0x800FFFFFFFFFFFFFull) | ((0x3C0ull + s % 0x49) << 52);  // |x| < 1024
        std::memcpy(&x, &b, sizeof x);
        if (std::fabs(x) <= 709) check(x);
    }
    EXPECT_EQ(bad, 0);
}

}  // namespace
