// Elementary kernels called directly, and the storage conversions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernel/expr/mathf.h"

namespace {

// Every expected value in these tests is built on 2^1023, the first missing value; the other 26
// follow in steps of 1/4096 of it. Kernels return it when they have no result, and the storage
// conversions map it to one reserved code per storage type, with the k-th missing value k codes
// higher. Since it is an ordinary finite double, arithmetic does not propagate it as it would a
// NaN, so each kernel's own screening has to be tested.
const double DOT = 0x1p1023;

// Takes k from 0 to 26; k = 0 gives DOT itself. The sum and product are exact, so results can be
// compared bit for bit.
double missing_of(int k)
{
    return DOT * (1.0 + k / 4096.0);
}

// Comparing bit patterns tells 0.0 from -0.0, which == does not.
uint64_t bits(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

uint32_t float_bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

TEST(Mathf, KernelsScreenOnlyWhatTheyPromise)
{
    // sqrt and ln do not screen missing values; exp does through its bound.
    EXPECT_EQ(mathf_sqrt(DOT), std::sqrt(DOT));
    EXPECT_NEAR(mathf_ln(DOT), 709.0895657128241, 1e-12);
    EXPECT_EQ(mathf_exp(DOT), DOT);
    EXPECT_EQ(mathf_exp(709), std::exp(709.0));
    EXPECT_EQ(mathf_exp(-709), std::exp(-709.0));
    // The lower bound cuts off early: e^-709.5 is still representable as a double, yet the result
    // is exactly zero.
    EXPECT_EQ(mathf_exp(-709.5), 0.0);
    EXPECT_TRUE(std::signbit(mathf_sqrt(-0.0)));
    // The kernel alone gives 1 for any base to the power 0, a missing one included.
    EXPECT_EQ(mathf_pow(DOT, 0), 1.0);
    EXPECT_EQ(mathf_pow(0, 3), 0.0);
    EXPECT_EQ(mathf_pow(-1e300, 3), -INFINITY);  // left for the evaluator's finite check
    EXPECT_EQ(mathf_pow(1e300, 3), DOT);
    EXPECT_EQ(mathf_pow(2, -1074), 0.0);  // exp(-1074 ln 2) underflows below -709
    EXPECT_EQ(mathf_pow(0.5, -2), 4.0);
    EXPECT_EQ(mathf_pow(1e-300, -2), DOT);
    EXPECT_EQ(mathf_tan(1.5707963267948966), std::sin(1.5707963267948966) /
                                                 std::cos(1.5707963267948966));
    EXPECT_EQ(mathf_ceil(-2.5), -2.0);
    EXPECT_EQ(mathf_ceil(2.5), 3.0);
    EXPECT_EQ(mathf_ceil(-0.5), -0.0);
    EXPECT_EQ(mathf_trunc(-0.5), 0.0);
}

// Exponents outside the whole numbers up to 64 in size: the rounded power
// (exact where it is a double), within the bounds e^709 and e^-709.
TEST(Mathf, PowersBeyondSmallWholeExponentsAreRounded)
{
    // The bound applies to b ln|a|: 2^1022 gives about 708.4 and is computed, 2^1023.5 gives about
    // 709.4 and becomes missing, 2^-1030 gives about -713.9 and becomes zero. A negative base
    // needs a whole exponent, whose parity sets the sign: 65 gives a negative result, 100 a
    // positive one, and 1/3 is missing.
    struct { double a, b, want; } cases[] = {
        {2, 249, 0x1p249},        {2, -1000, 0x1p-1000}, {2, 1022, 0x1p1022}, {-2, 65, -0x1p65},
        {-2, 100, 0x1p100},       {2, 0.5, std::sqrt(2.0)}, {10, 100, 1e100}, {10, -100, 1e-100},
        {2, 1023.5, DOT},         {2, -1030, 0.0},       {-2, -1030, 0.0},    {-8, 1.0 / 3, DOT},
        {-2, 1025, DOT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "^" << c.b);
        // The bit comparison also requires that (-2)^-1030 underflow to +0.0.
        EXPECT_EQ(bits(mathf_pow(c.a, c.b)), bits(c.want));
    }
}

TEST(Mathf, RoundingToIntegers)
{
    // Halves round upwards, as floor(x + 0.5) does: 2.5 gives 3 but -2.5 gives -2. The range is
    // symmetric, so -2147483648 is clamped to -2147483647, while missing values and NaN give the
    // upper limit.
    struct { double x; int want; } cases[] = {
        {3e9, 2147483647}, {-3e9, -2147483647}, {DOT, 2147483647}, {missing_of(3), 2147483647},
        {2.5, 3}, {-2.5, -2}, {-2.6, -3}, {2147483646.4, 2147483646}, {-2147483648.0, -2147483647},
        {NAN, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(mathf_round_to_int(c.x), c.want);
    }
    EXPECT_EQ(mathf_round(2.5, 1), 3.0);
    // -7 / -2 is 3.5, which rounds up to 4, and 4 * -2 is -8.
    EXPECT_EQ(mathf_round(-7, -2), -8.0);  // a negative unit through the same formula
    EXPECT_EQ(bits(mathf_round(missing_of(1), 1)), bits(missing_of(1)));
    EXPECT_EQ(mathf_round(3, DOT), DOT);
    EXPECT_EQ(bits(mathf_round(DOT, 0)), bits(DOT));
}

TEST(Mathf, DirectHelpers)
{
    EXPECT_NEAR(mathf_pythag(3, 4), 5.0, 1e-15);
    EXPECT_EQ(mathf_pythag(0, 0), 0.0);
    // Squaring 1e300 directly would overflow, so the result has to be reached without forming that
    // square.
    EXPECT_NEAR(mathf_pythag(1e300, 1e300), 1.4142135623730951e300, 1e285);
    EXPECT_EQ(mathf_pythag(DOT, 1), DOT);
    EXPECT_TRUE(std::isnan(mathf_pythag(NAN, 1)));  // and the iteration ends
    EXPECT_EQ(mathf_epsilon(1), 0x1p-52);
    // The spacing scales with the magnitude and ignores the sign: 8 * 2^-52 is 2^-49.
    EXPECT_EQ(mathf_epsilon(-8), 0x1p-49);
    EXPECT_EQ(mathf_epsilon(DOT), DOT);
    EXPECT_EQ(mathf_factorial(0), 1.0);
    EXPECT_EQ(mathf_factorial(10), 3628800.0);
    EXPECT_TRUE(std::isfinite(mathf_factorial(167)));
    // The cutoff is the function's own: 168! is about 2.5e302 and would still fit below DOT.
    EXPECT_EQ(mathf_factorial(168), DOT);
    EXPECT_EQ(mathf_factorial(2.5), DOT);
    EXPECT_EQ(mathf_factorial(-1), DOT);
    EXPECT_EQ(mathf_logb(8), 3.0);
    EXPECT_EQ(mathf_logb(-0.25), -2.0);
    // Zero yields a finite -1023, unlike std::logb, which returns minus infinity.
    EXPECT_EQ(mathf_logb(0), -1023.0);
    EXPECT_EQ(mathf_logb(DOT), DOT);
}

TEST(Mathf, OldUniformGenerator)
{
    mathf_uniform0_seed(0);
    // Seed 0 corresponds to state 1001, so the first draw is 1001 * 69069 = 69138069 over 2^31,
    // about 0.0322.
    uint32_t state = 1001;
    for (int i = 0; i < 5; i++) {
        // Unsigned wraparound at 2^32 leaves the low 31 bits intact, so the mask yields the exact
        // product modulo 2^31.
        state = (state * 69069u) & 0x7FFFFFFFu;
        EXPECT_EQ(mathf_uniform0(), state / 2147483648.0);
    }
    mathf_uniform0_seed(-2147483648LL);  // |n| of the smallest int fits in 64 bits
    double u = mathf_uniform0();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    // The generator keeps its state between calls, so this puts it back to a known start for
    // whatever draws next.
    mathf_uniform0_seed(0);
}

TEST(StorageConversions, Byte)
{
    // Fractions are dropped towards zero before the range matters, so 100.9 stores as 100 and
    // -127.5 as -127, while 101 and -128 do not fit and become code 101. Missing value k is stored
    // as 101 + k.
    struct { double x; int8_t code; } cases[] = {
        {100, 100}, {100.9, 100}, {101, 101}, {-127.5, -127}, {-128, 101}, {missing_of(3), 104},
        {DOT, 101}, {2.7, 2}, {-2.7, -2}, {INFINITY, 101}, {NAN, 101},
        {DOT * (1 + 27 / 4096.0), 101},  // beyond .z
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(mathf_double_to_byte(c.x), c.code);
    }
    EXPECT_EQ(mathf_byte_to_double(100), 100.0);
    EXPECT_EQ(mathf_byte_to_double(-127), -127.0);
    EXPECT_EQ(bits(mathf_byte_to_double(104)), bits(missing_of(3)));
    EXPECT_EQ(bits(mathf_byte_to_double(101)), bits(DOT));
}

TEST(StorageConversions, IntAndLong)
{
    // The same scheme with numbers up to 32740 and codes 32741 to 32767, so 32741 as an input
    // number comes out as the first missing code.
    EXPECT_EQ(mathf_double_to_int(32740.5), 32740);
    EXPECT_EQ(mathf_double_to_int(32741), 32741);
    EXPECT_EQ(mathf_double_to_int(-32768), 32741);
    EXPECT_EQ(mathf_double_to_int(-32767), -32767);
    EXPECT_EQ(mathf_double_to_int(missing_of(26)), 32767);
    EXPECT_EQ(mathf_double_to_int(2.7), 2);
    EXPECT_EQ(mathf_double_to_int(-2.7), -2);
    EXPECT_EQ(bits(mathf_int_to_double(32767)), bits(missing_of(26)));
    EXPECT_EQ(mathf_int_to_double(32740), 32740.0);

    EXPECT_EQ(mathf_double_to_long(2147483620), 2147483620);
    EXPECT_EQ(mathf_double_to_long(2147483621), 2147483621);
    EXPECT_EQ(mathf_double_to_long(-2147483648.0), 2147483621);
    // Out-of-range numbers become the first missing code rather than being clamped, unlike in
    // mathf_round_to_int.
    EXPECT_EQ(mathf_double_to_long(3e9), 2147483621);
    EXPECT_EQ(mathf_double_to_long(missing_of(1)), 2147483622);
    EXPECT_EQ(mathf_double_to_long(-2.7), -2);
    EXPECT_EQ(bits(mathf_long_to_double(2147483621)), bits(DOT));
    EXPECT_EQ(bits(mathf_long_to_double(2147483647)), bits(missing_of(26)));
    EXPECT_EQ(mathf_long_to_double(-2147483647), -2147483647.0);
}

TEST(StorageConversions, Float)
{
    float f;
    // The return value is 1 when the stored float is a missing code and 0 when it is a number.
    // Float codes start at 2^127 with the same 1/4096 steps, so each k adds 0x800 to the bits and
    // k = 2 gives 0x7F001000.
    EXPECT_EQ(mathf_double_to_float(missing_of(2), &f), 1);
    EXPECT_EQ(float_bits(f), 0x7F001000u);
    EXPECT_EQ(mathf_double_to_float(DOT, &f), 1);
    EXPECT_EQ(float_bits(f), 0x7F000000u);
    EXPECT_EQ(mathf_double_to_float(1e39, &f), 1);
    EXPECT_EQ(float_bits(f), 0x7F000000u);
    // 1e-40 lies below the smallest normal float, about 1.18e-38, and is flushed to zero instead
    // of being kept as a subnormal; that does not count as missing.
    EXPECT_EQ(mathf_double_to_float(1e-40, &f), 0);
    EXPECT_EQ(float_bits(f), 0u);
    EXPECT_EQ(mathf_double_to_float(-1e-40, &f), 0);
    EXPECT_EQ(float_bits(f), 0u);  // +0.0: the sign of a tiny number is lost
    EXPECT_EQ(mathf_double_to_float(1.5, &f), 0);
    EXPECT_EQ(f, 1.5f);
    // A finite value that rounds up to 2^127 is a float missing code: reported as such.
    EXPECT_EQ(mathf_double_to_float(0x1.ffffffp+126, &f), 1);
    EXPECT_EQ(float_bits(f), 0x7F000000u);
    EXPECT_EQ(mathf_double_to_float(-0x1.ffffffp+126, &f), 1);
    EXPECT_EQ(mathf_double_to_float(0x1.fffffcp+126, &f), 0);  // the largest float number
    // Widening maps the float codes back one to one.
    for (int k = 0; k <= 26; k++) {
        SCOPED_TRACE(k);
        ASSERT_EQ(mathf_double_to_float(missing_of(k), &f), 1);
        EXPECT_EQ(bits(mathf_float_to_double(f)), bits(missing_of(k)));
    }
    // Ordinary numbers widen exactly, keeping the float's rounding error: the result is not the
    // double 0.1.
    EXPECT_EQ(mathf_float_to_double(0.1f), (double)0.1f);
    // A plain cast would leave a float code at 2^127, an ordinary number as a double, so it has to
    // be moved up to 2^1023.
    EXPECT_EQ(bits(mathf_missing_bits(0x1p127)), bits(DOT));
}

}  // namespace
