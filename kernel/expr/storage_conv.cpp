// Storage conversions: doubles to and from the codes that byte, int, long and
// float storage hold, mapping the 27 missing values one to one. They work on
// the bit patterns: one exponent extraction and a compare or two.
#include "kernel/expr/mathf.h"

#include <cstring>

namespace {

// Missing codes of the narrow types: "." and the first code past the ordinary values.
constexpr int64_t BYTE_DOT = 101, BYTE_MAX_VALUE = 100;
constexpr int64_t INT_DOT = 32741, INT_MAX_VALUE = 32740;
constexpr int64_t LONG_DOT = 2147483621LL, LONG_MAX_VALUE = 2147483620LL;
constexpr uint64_t DOUBLE_DOT_BITS = 0x7FE0000000000000ULL;
constexpr uint32_t FLOAT_DOT_BITS = 0x7F000000u;
constexpr int MISSING_LETTERS = 26;

uint64_t bits_of(double x)
{
    uint64_t b;
    memcpy(&b, &x, sizeof b);
    return b;
}

double double_of(uint64_t b)
{
    double x;
    memcpy(&x, &b, sizeof x);
    return x;
}

// Unbiased exponent, the sign ignored.
int exponent_of(uint64_t b)
{
    return (int)((b >> 52) & 0x7FF) - 1023;
}

// The letter number k of a double in the missing range (mantissa bits 40-47).
int missing_letter(uint64_t b)
{
    return (int)((b >> 40) & 0xFF);
}

// The double missing value of letter number k.
double missing_of_letter(int k)
{
    return double_of(DOUBLE_DOT_BITS | ((uint64_t)(k & 0xFF) << 40));
}

// The narrow missing code for a double in the missing range.
int64_t narrow_missing(uint64_t b, int64_t dot)
{
    int k = missing_letter(b);
    return k <= MISSING_LETTERS ? dot + k : dot;
}

}  // namespace

int8_t mathf_double_to_byte(double x)
{
    uint64_t b = bits_of(x);
    int e = exponent_of(b);
    if (e == 1023) return (int8_t)narrow_missing(b, BYTE_DOT);
    if (e < 7) {
        int v = (int)x;
        return (int8_t)(v <= BYTE_MAX_VALUE ? v : BYTE_DOT);
    }
    return (int8_t)BYTE_DOT;
}

int16_t mathf_double_to_int(double x)
{
    uint64_t b = bits_of(x);
    int e = exponent_of(b);
    if (e == 1023) return (int16_t)narrow_missing(b, INT_DOT);
    if (e < 15) {
        int v = (int16_t)(int)x;
        return (int16_t)(v <= INT_MAX_VALUE ? v : INT_DOT);
    }
    return (int16_t)INT_DOT;
}

int32_t mathf_double_to_long(double x)
{
    uint64_t b = bits_of(x);
    int e = exponent_of(b);
    if (e == 1023) return (int32_t)narrow_missing(b, LONG_DOT);
    if (e < 31) {
        int64_t v = (int64_t)x;
        return (int32_t)(v <= LONG_MAX_VALUE ? v : LONG_DOT);
    }
    return (int32_t)LONG_DOT;
}

int mathf_double_to_float(double x, float* out)
{
    uint64_t b = bits_of(x);
    int e = exponent_of(b);
    if (e == 1023) {
        // Re-base the exponent to 127, clear the sign, keep the mantissa: the
        // letter lands where the float missing codes keep it.
        uint64_t top = 0x47E0u | ((b >> 48) & 0xFu);
        *out = (float)double_of((b & 0x0000FFFFFFFFFFFFULL) | (top << 48));
        return 1;
    }
    uint32_t dot = FLOAT_DOT_BITS;
    if (e > 126) {
        memcpy(out, &dot, sizeof dot);
        return 1;
    }
    if (e < -127) {
        *out = 0.0f;
        return 0;
    }
    float f = (float)x;
    uint32_t fb;
    memcpy(&fb, &f, sizeof fb);
    if (((fb >> 23) & 0xFF) >= 0xFE) {
        // The value rounded up to 2^127 in magnitude, which a float cannot hold
        // as a number: store "." and say so.
        memcpy(out, &dot, sizeof dot);
        return 1;
    }
    *out = f;
    return 0;
}

double mathf_missing_bits(double x)
{
    uint64_t b = bits_of(x);
    b = (b & 0x000FFFFFFFFFFFFFULL) | DOUBLE_DOT_BITS;
    return double_of(b);
}

double mathf_float_to_double(float f)
{
    double d = (double)f;
    if (exponent_of(bits_of(d)) == 127) return mathf_missing_bits(d);
    return d;
}

double mathf_byte_to_double(int8_t v)
{
    if (v <= BYTE_MAX_VALUE) return (double)v;
    return missing_of_letter(v - (int)BYTE_DOT);
}

double mathf_int_to_double(int16_t v)
{
    if (v < INT_DOT) return (double)v;
    return missing_of_letter((v + 27) % 256);
}

double mathf_long_to_double(int32_t v)
{
    if (v < LONG_DOT) return (double)v;
    return missing_of_letter((int)(((int64_t)v + 27) % 256));
}
