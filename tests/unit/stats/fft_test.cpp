// The fast transforms (power of two, mixed radix, chirp-z) against the direct
// folded sums, for real and complex series and both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "stats/fft/fft.h"

namespace {

std::vector<double> series(int64_t T, unsigned seed)
{
    std::vector<double> v((size_t)T);
    for (double& e : v) {
        seed = seed * 1103515245u + 12345u;
        e = ((seed >> 8) & 0xffff) / 65536.0 - 0.5;
    }
    return v;
}

TEST(Fft, FastEqualsDirectSums)
{
    // 1024: radix 2; 1000 and 294: mixed radix; 997, 2018 and 899 (29 x 31 is
    // mixed, 2 x 1009 and the prime are chirp-z).
    for (int64_t T : {1024, 1000, 294, 997, 2018, 899, 2, 3})
        for (bool complex_series : {false, true})
            for (int sign : {-1, 1}) {
                const std::vector<double> x = series(T, 11), y = series(T, 29);
                const double* yp = complex_series ? y.data() : nullptr;
                std::vector<double> r1((size_t)T), i1((size_t)T), r2((size_t)T), i2((size_t)T);
                ASSERT_EQ(fft_direct(x.data(), yp, T, sign, T, r1.data(), i1.data()), 0);
                ASSERT_EQ(fft_fast(x.data(), yp, T, sign, T, r2.data(), i2.data()), 0);
                double big = 0, diff = 0;
                for (int64_t j = 0; j < T; j++) {
                    big = std::max(big, std::hypot(r1[j], i1[j]));
                    diff = std::max(diff, std::hypot(r1[j] - r2[j], i1[j] - i2[j]));
                }
                EXPECT_LE(diff, 1e-10 * big) << "T " << T << (complex_series ? " complex" : " real") << " sign " << sign;
            }
}

TEST(Fft, LongPowersOfTwoMatchDirectSums)
{
    // Beyond the block whose first levels are done together (2^14), and the
    // lengths about the tiled bit reversal (from 64): the first frequencies
    // depend on every element and butterfly, so they check the order of the
    // levels and of the permutation; the round trip checks the rest.
    for (int64_t T : {int64_t(1) << 17, int64_t(1) << 15, int64_t(64), int64_t(32)})
        for (bool complex_series : {false, true}) {
            const std::vector<double> x = series(T, 7), y = series(T, 13);
            const double* yp = complex_series ? y.data() : nullptr;
            const int64_t M = 24;
            std::vector<double> r1((size_t)M), i1((size_t)M), re((size_t)T), im((size_t)T);
            ASSERT_EQ(fft_direct(x.data(), yp, T, -1, M, r1.data(), i1.data()), 0);
            ASSERT_EQ(fft_fast(x.data(), yp, T, -1, T, re.data(), im.data()), 0);
            for (int64_t j = 0; j < M; j++) {
                EXPECT_NEAR(re[j], r1[j], 1e-9 * T) << "T " << T << " j " << j;
                EXPECT_NEAR(im[j], i1[j], 1e-9 * T) << "T " << T << " j " << j;
            }
            // Fewer frequencies asked of the fast transform: the same first values.
            std::vector<double> r2((size_t)M), i2((size_t)M);
            ASSERT_EQ(fft_fast(x.data(), yp, T, -1, M, r2.data(), i2.data()), 0);
            for (int64_t j = 0; j < M; j++) {
                EXPECT_EQ(r2[j], re[j]);
                EXPECT_EQ(i2[j], im[j]);
            }
            std::vector<double> br((size_t)T), bi((size_t)T);
            ASSERT_EQ(fft_fast(re.data(), im.data(), T, 1, T, br.data(), bi.data()), 0);
            for (int64_t t = 0; t < T; t++) {
                ASSERT_NEAR(br[t], T * x[t], 1e-9 * T) << "T " << T << " t " << t;
                ASSERT_NEAR(bi[t], complex_series ? T * y[t] : 0.0, 1e-9 * T) << "T " << T << " t " << t;
            }
        }
}

TEST(Fft, RealPowersOfTwoMatchComplexTransform)
{
    // A real series of a power-of-two length goes through the half-length
    // transform of its pairs, untangled (two threads from 65,536 where two
    // processors can be used): against the same series as complex with a
    // zero imaginary part, both directions; the second half is the exact
    // conjugate of the first, X_0 and X_T/2 real; fewer frequencies give
    // the same first values.
    for (int64_t T : {int64_t(1) << 16, int64_t(4096), int64_t(8), int64_t(4), int64_t(2)})
        for (int sign : {-1, 1}) {
            const std::vector<double> x = series(T, 17), zero((size_t)T, 0.0);
            std::vector<double> r1((size_t)T), i1((size_t)T), r2((size_t)T), i2((size_t)T);
            ASSERT_EQ(fft_fast(x.data(), nullptr, T, sign, T, r1.data(), i1.data()), 0);
            ASSERT_EQ(fft_fast(x.data(), zero.data(), T, sign, T, r2.data(), i2.data()), 0);
            double big = 0, diff = 0;
            for (int64_t j = 0; j < T; j++) {
                big = std::max(big, std::hypot(r2[j], i2[j]));
                diff = std::max(diff, std::hypot(r1[j] - r2[j], i1[j] - i2[j]));
            }
            EXPECT_LE(diff, 1e-14 * big) << "T " << T << " sign " << sign;
            EXPECT_EQ(i1[0], 0.0);
            EXPECT_EQ(i1[T / 2], 0.0);
            for (int64_t j = 1; j < T / 2; j++) {
                ASSERT_EQ(r1[T - j], r1[j]) << "T " << T << " j " << j;
                ASSERT_EQ(i1[T - j], -i1[j]) << "T " << T << " j " << j;
            }
            const int64_t M = T / 2 + 1;
            std::vector<double> r3((size_t)M), i3((size_t)M);
            ASSERT_EQ(fft_fast(x.data(), nullptr, T, sign, M, r3.data(), i3.data()), 0);
            for (int64_t j = 0; j < M; j++) {
                ASSERT_EQ(r3[j], r1[j]) << "T " << T << " j " << j;
                ASSERT_EQ(i3[j], i1[j]) << "T " << T << " j " << j;
            }
        }
}

TEST(Fft, ImpulseAndInverse)
{
    const int64_t T = 1000;
    std::vector<double> x((size_t)T, 0.0);
    x[0] = 1;
    std::vector<double> re((size_t)T), im((size_t)T);
    ASSERT_EQ(fft_fast(x.data(), nullptr, T, -1, T, re.data(), im.data()), 0);
    for (int64_t j = 0; j < T; j++) {
        EXPECT_NEAR(re[j], 1, 1e-14);
        EXPECT_NEAR(im[j], 0, 1e-14);
    }
    // The inverse of the transform is T times the series.
    const std::vector<double> z = series(T, 5);
    ASSERT_EQ(fft_transform(z.data(), nullptr, T, -1, T, re.data(), im.data()), 0);
    std::vector<double> br((size_t)T), bi((size_t)T);
    ASSERT_EQ(fft_transform(re.data(), im.data(), T, 1, T, br.data(), bi.data()), 0);
    for (int64_t t = 0; t < T; t++) {
        EXPECT_NEAR(br[t], T * z[t], 1e-10);
        EXPECT_NEAR(bi[t], 0, 1e-10);
    }
    // Fewer frequencies: the first ones only, by the direct sums.
    std::vector<double> r3(3), i3(3);
    ASSERT_EQ(fft_transform(z.data(), nullptr, T, -1, 3, r3.data(), i3.data()), 0);
    for (int j = 0; j < 3; j++) EXPECT_NEAR(r3[j], re[j], 1e-10);
}

}  // namespace
