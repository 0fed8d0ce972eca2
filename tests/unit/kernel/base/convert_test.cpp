// Conversion helpers: number texts, integers, storage types, bounded buffers
// and the hexadecimal floating form.

#include "kernel/base/convert.h"

#include <gtest/gtest.h>

#include <random>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/base/missing.h"

namespace {

// Returns the raw 64-bit pattern of x, copied with memcpy because reading a double through an
// integer pointer is undefined behaviour. The tests compare patterns where == is too weak: 0.0 ==
// -0.0 is true although the sign bits differ, and a NaN equals nothing, not even itself.
uint64_t bits_of(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Hexadecimal texts and the doubles python3's float.fromhex gives for the
// same value written as a C hexadecimal float ("1.01ax+3ff" ->
// float.fromhex("0x1.01ap+1023")), as bit patterns.
struct hex_case {
    // The exponent after x or X is written in hexadecimal digits, so "+7f" means 2 to the 127th.
    const char* text;
    uint64_t bits;
};
// Traced for "1.01ax+3ff": the exponent 0x3ff plus the bias 0x3ff gives the exponent field 0x7fe,
// and the digits 01a fill the top of the 52 fraction bits, which makes 0x7fe01a0000000000. Both
// letter cases, one to three exponent digits, an explicit plus and leading blanks occur among the
// rows.
const hex_case kHexFromPython[] = {
    {"1.0x+3ff", 0x7fe0000000000000ULL},               // 8.98846567431158e+307, "."
    {"1.01ax+3ff", 0x7fe01a0000000000ULL},             // 9.045521364627034e+307, ".z"
    {"1.0x+7f", 0x47e0000000000000ULL},                // 1.7014118346046923e+38
    {"1.0x+14d", 0x54c0000000000000ULL},               // 1.7498005798264095e+100
    {"1.fffffffffffffX+3fe", 0x7fdfffffffffffffULL},   // 8.988465674311579e+307
    {"-1.fffffffffffffX+3fe", 0xffdfffffffffffffULL},  // -8.988465674311579e+307
    {"-1.fffffffffffffX+3ff", 0xffefffffffffffffULL},  // -1.7976931348623157e+308
    {"1.0000000000000X-3fe", 0x0010000000000000ULL},   // 2.2250738585072014e-308
    {"1.0X-34", 0x3cb0000000000000ULL},                // 2.220446049250313e-16
    {"1.fffffeX+7e", 0x47dfffffe0000000ULL},           // 1.7014117331926443e+38
    {"-1.fffffeX+7e", 0xc7dfffffe0000000ULL},          // -1.7014117331926443e+38
    {"1.0X-17", 0x3e80000000000000ULL},                // 1.1920928955078125e-07
    {"+1.8000000000000X+001", 0x4008000000000000ULL},  // 3.0
    {"-1.0X-1", 0xbfe0000000000000ULL},                // -0.5
    {"+1.0000000000000X+000", 0x3ff0000000000000ULL},  // 1.0
    {"1.921fb54442d18X+001", 0x400921fb54442d18ULL},   // 3.141592653589793
    {"1.ABCDEFX-0A", 0x3f5abcdef0000000ULL},           // 0.001631944382097572
    {"1.0x+1e", 0x41d0000000000000ULL},                // 1073741824.0
    {"  1.8x-0", 0x3ff8000000000000ULL},               // 1.5
};

// Exponent -3ff: the fraction digits become the fraction bits of a double
// whose exponent field is 0, the subnormal python3 gives for
// struct.unpack('<d', struct.pack('<Q', fraction_bits)).
const hex_case kHexSubnormal[] = {
    {"1.0000000000001X-3ff", 0x0000000000000001ULL},   // 5e-324
    {"1.8X-3ff", 0x0008000000000000ULL},               // 1.1125369292536007e-308
    {"-1.fffffffffffffX-3ff", 0x800fffffffffffffULL},  // -2.225073858507201e-308
};

}  // namespace

TEST(Convert, HexFloatMatchesPythonExactly) {
    for (const auto& c : kHexFromPython) {
        double v = 0;
        ASSERT_TRUE(num_parse_hexfloat(c.text, &v)) << c.text;
        EXPECT_EQ(bits_of(v), c.bits) << c.text;
        // str_to_double takes the same form.
        double w = 0;
        // The two parsers report success the opposite way round: num_parse_hexfloat returns true,
        // str_to_double returns zero.
        ASSERT_FALSE(str_to_double(c.text, &w, 0)) << c.text;
        EXPECT_EQ(bits_of(w), c.bits) << c.text;
    }
    // These rows are kept apart because their value is not the one the text suggests. Read
    // literally, "1.8X-3ff" would be 1.5 * 2^-1023, but its fraction bits under an exponent field
    // of 0 give 0.5 * 2^-1022, which is 2^-1023.
    for (const auto& c : kHexSubnormal) {
        double v = 0;
        ASSERT_TRUE(num_parse_hexfloat(c.text, &v)) << c.text;
        EXPECT_EQ(bits_of(v), c.bits) << c.text;
    }
}

TEST(Convert, HexFloatZeroForms) {
    // Starts at 1 so that a parser that returned true without storing anything would fail the
    // first check.
    double v = 1;
    ASSERT_TRUE(num_parse_hexfloat("0.0000000000000X-3ff", &v));
    EXPECT_EQ(bits_of(v), 0u);
    ASSERT_TRUE(num_parse_hexfloat("+0.0x-3FF", &v));
    EXPECT_EQ(bits_of(v), 0u);
    // The sign has to survive even though the magnitude is zero, and only the bit pattern shows
    // it.
    ASSERT_TRUE(num_parse_hexfloat("-0.00X-3ff", &v));
    EXPECT_EQ(bits_of(v), 0x8000000000000000ULL);  // negative zero
}

TEST(Convert, HexFloatRejectsMalformedTexts) {
    // The rows fix the grammar: a leading 1 with 1 to 13 fraction digits, a signed exponent of at
    // most three hexadecimal digits and no more than 3ff, and nothing after it, not even a blank.
    // A leading 0 is taken only for zero itself with exponent -3ff, so "0.0X-3fe" and "0.1X-3ff"
    // both fail.
    const char* bad[] = {
        "",       "1.X+1",       "1.00000000000000X+1",  // no / 14 fraction digits
        "1.0X+400",  "1.0X+1000", "1.0X1", "1.0X+", "1.0Y+1", "2.0X+1", "1X+1",
        "1.0X+1 ",   "1.gX+1",    "0.0X-3fe", "0.X-3ff", "0.00000000000000X-3ff",
        "0.1X-3ff",  "0.0X-3ff0", "0X-3ff", "--1.0X+1", "1.0e+1", ".", "0x1.8p+1",
    };
    for (const char* t : bad) {
        // 42 is a marker: a rejected text must leave the caller's variable as it was.
        double v = 42;
        EXPECT_FALSE(num_parse_hexfloat(t, &v)) << t;
        EXPECT_EQ(v, 42) << t;
    }
}

TEST(Convert, MissingValueConstants) {
    EXPECT_EQ(bits_of(MISSING_DOT), 0x7fe0000000000000ULL);
    // The letter's position in the alphabet sits in the first three fraction digits: 'a' is 1,
    // giving 001, and 'z' is 26, giving 01a.
    EXPECT_EQ(bits_of(missing_ext('a')), 0x7fe0010000000000ULL);  // 0x1.001p+1023
    EXPECT_EQ(bits_of(missing_ext('z')), 0x7fe01a0000000000ULL);  // 0x1.01ap+1023
    // Missing values are ordinary finite doubles, so plain < orders them: "." first, then the
    // letters in order.
    EXPECT_LT(MISSING_DOT, missing_ext('a'));
    EXPECT_LT(missing_ext('y'), missing_ext('z'));
    // Only lower-case letters name an extended missing value; 'A' falls back to ".".
    EXPECT_EQ(missing_ext('A'), MISSING_DOT);
}

// Doubles that are neither numbers nor one of the 27 missing values become
// "."; numbers and missing values pass through bit for bit.
TEST(Convert, MissingCanonAndArithmeticResults) {
    // 0x1.fffffffffffffp1022 is the last double below MISSING_DOT, which is 2^1023, and so the
    // largest that still counts as a number.
    const double kept[] = {0.0, -0.0, 1.5, -1e308, NUMBER_LOWEST, 0x1.fffffffffffffp1022,
                           4.9e-324, MISSING_DOT, missing_ext('a'), missing_ext('m'),
                           missing_ext('z')};
    for (double x : kept) EXPECT_EQ(bits_of(missing_canon(x)), bits_of(x)) << x;
    // 1e308 is finite, yet it lies above 2^1023 (about 8.99e307) and matches no missing value, so
    // it is dropped like the infinities and NaN.
    const double dropped[] = {1e308, 0x1.fffffffffffffp1023,
                              0x1.0008p1023,       // between . and .a
                              0x1.001000001p1023,  // just above .a
                              0x1.01bp1023,        // the first step past .z
                              HUGE_VAL, -HUGE_VAL, NAN};
    for (double x : dropped) EXPECT_EQ(bits_of(missing_canon(x)), bits_of(MISSING_DOT)) << x;
    // An arithmetic result is "." whenever it is not a number, even when it
    // falls exactly on the double of ".a".
    EXPECT_EQ(missing_arith(missing_ext('a')), MISSING_DOT);
    EXPECT_EQ(missing_arith(1e308), MISSING_DOT);
    EXPECT_EQ(missing_arith(-HUGE_VAL), MISSING_DOT);
    // The limit is not symmetric: 1e308 becomes missing while -1e308 remains a number.
    EXPECT_EQ(missing_arith(-1e308), -1e308);
}

TEST(Convert, StrToDoubleDecimalAndMissing) {
    // A D exponent is read like E, and "1e400" succeeds with HUGE_VAL, so overflow is not an error
    // at this level. The missing-value texts are accepted only when missing_ok is set.
    struct { const char* text; int missing_ok; double want; } numbers[] = {
        {"1e5", 0, 100000.0},
        {"1.5D-3", 0, 1.5e-3},
        {"2d2", 0, 200.0},
        {".5", 0, 0.5},
        {"  -3.25e+2", 0, -325.0},
        {"+7.", 0, 7.0},
        {"0.1", 0, 0.1},
        {"2.2250738585072014e-308", 0, 2.2250738585072014e-308},
        {"1.7976931348623157e308", 0, 1.7976931348623157e308},
        {"1e400", 0, HUGE_VAL},
        {".", 1, MISSING_DOT},
        {".a", 1, missing_ext('a')},
        {".b", 1, missing_ext('b')},
        {".z", 1, missing_ext('z')},
    };
    for (const auto& c : numbers) {
        double v = 0;
        ASSERT_FALSE(str_to_double(c.text, &v, c.missing_ok)) << c.text;
        EXPECT_EQ(bits_of(v), bits_of(c.want)) << c.text;
    }
    // "inf", "nan" and "0x10" are forms strtod would accept but str_to_double must refuse. The
    // rows with missing_ok set show that the flag admits just "." or "." with one lower-case
    // letter, with nothing following.
    struct { const char* text; int missing_ok; } not_numbers[] = {
        {"", 0}, {"1e", 0}, {"1e+", 0}, {"1 ", 0}, {"abc", 0}, {"-", 0}, {"1,5", 0},
        {"inf", 0}, {"nan", 0}, {"0x10", 0}, {"1.5f", 0},
        {".", 0}, {".b", 0}, {".A", 1}, {".ab", 1}, {". ", 1}, {"._", 1},
    };
    for (const auto& c : not_numbers) {
        double v = 42;
        EXPECT_TRUE(str_to_double(c.text, &v, c.missing_ok)) << c.text;
        EXPECT_EQ(v, 42) << c.text;
    }
}

TEST(Convert, IntegerSyntaxChecker) {
    // NUM_INT_NONE means no digit follows the optional blanks and sign, as in "- 5";
    // NUM_INT_TRAILING means digits were read but something came after them, so "1.5" stops at its
    // point.
    struct { const char* text; int want; } cases[] = {
        {"+12", NUM_INT_OK}, {"  -7", NUM_INT_OK}, {"007", NUM_INT_OK},
        {"12a", NUM_INT_TRAILING}, {"12 ", NUM_INT_TRAILING}, {"1.5", NUM_INT_TRAILING},
        {"-", NUM_INT_NONE}, {"", NUM_INT_NONE}, {"- 5", NUM_INT_NONE}, {"a1", NUM_INT_NONE},
        {".5", NUM_INT_NONE},
    };
    for (const auto& c : cases) EXPECT_EQ(num_check_integer(c.text), c.want) << c.text;
}

TEST(Convert, StrToIntAndLong) {
    // The limits are tested on both sides, and the 23-digit text would overflow 64 bits as well,
    // yet must still report NUM_INT_RANGE.
    struct { const char* text; int rc; int value; } ints[] = {
        {"+12", 0, 12}, {" -42", 0, -42}, {"2147483647", 0, INT_MAX},
        {"-2147483648", 0, INT_MIN}, {"2147483648", NUM_INT_RANGE, 0},
        {"-2147483649", NUM_INT_RANGE, 0}, {"99999999999999999999999", NUM_INT_RANGE, 0},
        {"12a", NUM_INT_TRAILING, 0}, {"x", NUM_INT_NONE, 0},
    };
    for (const auto& c : ints) {
        int v = -1;
        EXPECT_EQ(str_to_int(c.text, &v), c.rc) << c.text;
        // On failure the output must still hold the -1 set above; the table's value column is
        // ignored for those rows.
        EXPECT_EQ(v, c.rc ? -1 : c.value) << c.text;
    }
    struct { const char* text; int rc; long long value; } longs[] = {
        {"9223372036854775807", 0, LLONG_MAX}, {"-9223372036854775808", 0, LLONG_MIN},
        {"9223372036854775808", NUM_INT_RANGE, 0}, {"3000000000", 0, 3000000000LL},
        {"1e3", NUM_INT_TRAILING, 0},
    };
    for (const auto& c : longs) {
        long long v = -1;
        EXPECT_EQ(str_to_long(c.text, &v), c.rc) << c.text;
        EXPECT_EQ(v, c.rc ? -1 : c.value) << c.text;
    }
}

TEST(Convert, DoubleToIntClamped) {
    // In-range values are cut toward zero, so -12.7 gives -12. Out of range returns 1 but still
    // stores the nearer limit, with NaN and "." going to INT_MAX. -2147483648.5 counts as out of
    // range although cutting it would give INT_MIN.
    struct { double x; int rc; int value; } cases[] = {
        {-2147483648.0, 0, INT_MIN}, {2147483647.0, 0, INT_MAX},
        {12.7, 0, 12}, {-12.7, 0, -12}, {-0.5, 0, 0},
        {-2147483648.5, 1, INT_MIN}, {3e9, 1, INT_MAX}, {-1e300, 1, INT_MIN},
        {MISSING_DOT, 1, INT_MAX}, {NAN, 1, INT_MAX},
    };
    for (const auto& c : cases) {
        int v = 0;
        EXPECT_EQ(double_to_int_clamped(&v, c.x), c.rc) << c.x;
        EXPECT_EQ(v, c.value) << c.x;
    }
}

TEST(Convert, StrToIntRange) {
    // Code 1 means the text is no number, missing values included, and code 2 that the number does
    // not fit an int. The hexadecimal form works here too: "1.0x+1e" is 2^30 and fits, while
    // "1.0x+1f" is 2^31, one past INT_MAX.
    struct { const char* text; int rc; int value; } cases[] = {
        {"3e9", 2, 0}, {"12.7", 0, 12}, {"-0.5", 0, 0}, {"-12.7", 0, -12},
        {"-2147483648", 0, INT_MIN}, {"2147483647", 0, INT_MAX}, {"-2147483649", 2, 0},
        {"1.0x+1e", 0, 1073741824}, {"1.0x+1f", 2, 0}, {"1e400", 2, 0},
        {"abc", 1, 0}, {".", 1, 0}, {".a", 1, 0}, {"", 1, 0},
    };
    for (const auto& c : cases) {
        int v = -99;
        EXPECT_EQ(str_to_int_range(c.text, &v), c.rc) << c.text;
        // The output is checked on success only; what a failed call leaves in v is not fixed by
        // this test.
        if (c.rc == 0) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Convert, StorageTypeNamesAndCodes) {
    // A string type's code is its length, 1 to 244, and 0 means the name is not a type. The match
    // is exact in case and length, and a huge number after "str" must give 0 rather than wrap into
    // a valid code.
    struct { const char* name; int code; } names[] = {
        {"byte", 251}, {"int", 252}, {"long", 253}, {"float", 254}, {"double", 255},
        {"str1", 1}, {"str10", 10}, {"str244", 244}, {"str0", 0}, {"str245", 0},
        {"str", 0}, {"str1x", 0}, {"str-5", 0}, {"str99999999999", 0}, {"Byte", 0},
        {"doubles", 0}, {"", 0},
    };
    for (const auto& c : names) EXPECT_EQ(var_type_code(c.name), c.code) << c.name;

    // Codes 246, 248 and 250 name the same types as the codes five higher. This direction checks
    // no string range: 245 gives "str245", a name var_type_code refuses, so the two functions are
    // not strict inverses.
    struct { int code; const char* name; } codes[] = {
        {251, "byte"}, {255, "double"}, {246, "byte"}, {248, "long"}, {250, "double"},
        {10, "str10"}, {244, "str244"}, {245, "str245"}, {0, "str0"},
    };
    for (const auto& c : codes) EXPECT_STREQ(type_name_text(c.code), c.name) << c.code;

    // The numbered names share one buffer: a later call overwrites it.
    const char* first = type_name_text(10);
    type_name_text(20);
    // The old pointer now reads the newer name, so a caller that needs two names at once must copy
    // the first.
    EXPECT_STREQ(first, "str20");
}

// Short decimal texts take a quick path; every double must equal the full
// conversion's to the last bit, whatever the digits and the point position.
TEST(Convert, StrToDoubleShortFormsMatchFullConversion) {
    // The fixed seed makes each run produce the same texts, so a failure can be repeated.
    std::mt19937_64 gen(20261216);
    char text[40];
    for (int i = 0; i < 200000; i++) {
        // One to 17 digits reach past 2^53, about 9.0e15, beyond which not every integer fits a
        // double exactly.
        int digits = 1 + (int)(gen() % 17);
        // A position equal to digits is never reached by the loop below, so such a text has no
        // point; position 0 can give a text like ".5".
        int point = (int)(gen() % (digits + 1));
        int n = 0;
        if (gen() % 3 == 0) text[n++] = '-';
        for (int d = 0; d < digits; d++) {
            if (d == point && gen() % 2) text[n++] = '.';
            text[n++] = (char)('0' + gen() % 10);
        }
        text[n] = '\0';
        double got = 0, want = strtod(text, nullptr);
        ASSERT_FALSE(str_to_double(text, &got, 0)) << text;
        // Comparing bytes also tells "-0" from "0".
        ASSERT_EQ(memcmp(&got, &want, sizeof got), 0) << text;
    }
}
