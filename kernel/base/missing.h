// Missing values. Of the double type: every double at or above 2^1023 is
// missing. "." is 2^1023; ".a" to ".z" follow it as 2^1023 * (1 + k/4096) for
// k = 1 .. 26, so the letter's number sits in bits 40-47 of the double and
// missing values compare correctly as numbers (. < .a < ... < .z). The
// stored types code their missing values as the first values above their
// largest number, in the same order.
#pragma once

#include <cstdint>

constexpr double MISSING_DOT = 0x1p1023;                        // the system missing value "."
constexpr double MISSING_Z = 0x1p1023 * (1.0 + 26.0 / 4096.0);  // ".z", the largest missing value
constexpr float MISSING_FLOAT = 0x1p127f;                       // "." of the float type

// "." of the integer storage types; ".a" to ".z" follow each.
enum : int32_t {
    MISSING_BYTE = 101,          // byte: data -127 to 100
    MISSING_INT = 32741,         // int: data -32767 to 32740
    MISSING_LONG = 2147483621    // long: data -2147483647 to 2147483620
};

// True for every missing value. NaN, which no stored value is, counts as
// missing too, so that a failed computation never passes for a number.
inline bool is_missing(double x)
{
    return !(x < MISSING_DOT);
}

// The extended missing value of a letter 'a'..'z'; "." for any other letter.
constexpr double missing_ext(int letter) {
    return letter >= 'a' && letter <= 'z' ? MISSING_DOT * (1.0 + (letter - 'a' + 1) / 4096.0)
                                          : MISSING_DOT;
}

// The most negative number; below it lies only minus infinity.
constexpr double NUMBER_LOWEST = -0x1.fffffffffffffp1023;

// True when r is a number: neither missing nor infinite nor NaN. The tests
// are plain compares joined without branches, so element-wise loops keep
// their vector instructions.
inline bool missing_is_number(double r)
{
    return (r < MISSING_DOT) & (r >= NUMBER_LOWEST);
}

// An arithmetic result: r when it is a number, "." when it overflowed into
// the missing range, is infinite or is not a number.
inline double missing_arith(double r)
{
    return missing_is_number(r) ? r : MISSING_DOT;
}

// x when it is a number or one of the 27 missing values; any other double
// (above ".z", between two missing values, infinite, not a number) is ".".
// A missing value's letter number k is (x - .) / 2^1011, exact for x from
// "." to ".z"; it must be a whole number from 0 to 26. Floating compares
// only, with no division and no tiny intermediate, so the test vectorizes.
inline double missing_canon(double x)
{
    const double k = (x - MISSING_DOT) * 0x1p-1011;
    const bool code = (x >= MISSING_DOT) & (x <= MISSING_Z) & (k == (k + 0x1p52) - 0x1p52);
    return (missing_is_number(x) | code) ? x : MISSING_DOT;
}
