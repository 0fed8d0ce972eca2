// Numlists: the real and integer readers, range filling with its snapping,
// the expansion into r(numlist) and the older integer form.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/base/rc.h"
#include "kernel/lang/macro.h"
#include "kernel/base/missing.h"
#include "kernel/lang/numlist_expand.h"
#include "kernel/system/results.h"
#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

const int ASC = NUMLIST_ASCENDING, DESC = NUMLIST_DESCENDING, INT = NUMLIST_INTEGER,
          MISS = NUMLIST_MISSING_OK, SORT = NUMLIST_SORT;

// Values, or {-code} on failure.
std::vector<double> reals(const char* text, int flags = 0, int min = 1, int max = 100,
                          double lo = 0, double hi = 0, const char* stop = nullptr) {
    double v[100];
    tok_state tok{};
    const int n = numlist_reals(v, min, max, lo, hi, text, stop, flags, &tok);
    if (n < 0) return {(double)n};
    return std::vector<double>(v, v + n);
}

using V = std::vector<double>;

TEST(NumlistReals, ElementsAndRanges) {
    struct Case {
        const char* text;
        int flags;
        V expect;
    } cases[] = {
        {"1/5", 0, {1, 2, 3, 4, 5}},
        {"5/1", 0, {5, 4, 3, 2, 1}},
        {"1(2)9", 0, {1, 3, 5, 7, 9}},
        {"1[2]9", 0, {1, 3, 5, 7, 9}},
        {"9(2)1", 0, {9, 7, 5, 3, 1}},
        {"9(-2)1", 0, {9, 7, 5, 3, 1}},  // the step's sign follows the direction
        {"1(2)8", 0, {1, 3, 5, 7}},
        {"1 3:9", 0, {1, 3, 5, 7, 9}},
        {"1 3 to 9", 0, {1, 3, 5, 7, 9}},
        {"10 8:2", 0, {10, 8, 6, 4, 2}},
        {"1,2, 3", 0, {1, 2, 3}},
        {"-1.5 -2e1 +3", 0, {-1.5, -20, 3}},
        {"5(0)5", 0, {5}},
        {"2/2", 0, {2}},
        {"3 1 2", SORT, {1, 2, 3}},
        {"1 3/5 7", ASC, {1, 3, 4, 5, 7}},
        {"9 5/3", DESC, {9, 5, 4, 3}},
        {". 1 .b", MISS, {MISSING_DOT, 1, missing_ext('b')}},
        {"", 0, {-RC_NUMLIST_TOO_FEW}},
        {"1(0)5", 0, {-RC_NUMLIST_INVALID}},
        {"3:9", 0, {-RC_NUMLIST_INVALID}},   // no element before
        {"1 3:2", 0, {-RC_NUMLIST_INVALID}},  // the step points away from the end
        {"1 3:3", 0, {-RC_NUMLIST_INVALID}},
        {"1 a", 0, {-RC_NUMLIST_INVALID}},
        {"1(2", 0, {-RC_NUMLIST_INVALID}},
        {"1(2]9", 0, {-RC_NUMLIST_INVALID}},
        {"1/", 0, {-RC_NUMLIST_INVALID}},
        {"1/.", MISS, {-RC_NUMLIST_INVALID}},
        {"\"1\"", 0, {-RC_NUMLIST_INVALID}},
        {"3 1", ASC, {-RC_NUMLIST_ORDER}},
        {"3 3", ASC, {-RC_NUMLIST_ORDER}},
        {"5/1", ASC, {-RC_NUMLIST_ORDER}},
        {"1 3", DESC, {-RC_NUMLIST_ORDER}},
        {"1.5", INT, {-RC_NUMLIST_NONINTEGER}},
        {"1(.5)2", INT, {-RC_NUMLIST_NONINTEGER}},
        {"1 .", 0, {-RC_NUMLIST_MISSING}},
    };
    for (const Case& c : cases) EXPECT_EQ(reals(c.text, c.flags), c.expect) << c.text;
}

TEST(NumlistReals, CountsBoundsAndStopCharacters) {
    EXPECT_EQ(reals("1 2", 0, 3), V{-RC_NUMLIST_TOO_FEW});
    EXPECT_EQ(reals("1/3", 0, 1, 2), V{-RC_NUMLIST_TOO_MANY});
    EXPECT_EQ(reals("1/3", 0, 1, 3), (V{1, 2, 3}));
    EXPECT_EQ(reals("", 0, 0), V{});

    const int lo_in = NUMLIST_LO_INCL, hi_ex = NUMLIST_HI_EXCL;
    EXPECT_EQ(reals("0 .5", lo_in | hi_ex, 1, 100, 0, 1), (V{0, .5}));
    EXPECT_EQ(reals("1", lo_in | hi_ex, 1, 100, 0, 1), V{-RC_NUMLIST_RANGE});
    EXPECT_EQ(reals("-1", lo_in | hi_ex, 1, 100, 0, 1), V{-RC_NUMLIST_RANGE});
    EXPECT_EQ(reals("0(.5)1", lo_in | hi_ex, 1, 100, 0, 1), V{-RC_NUMLIST_RANGE});
    EXPECT_EQ(reals("0", NUMLIST_LO_EXCL, 1, 100, 0, 1), V{-RC_NUMLIST_RANGE});
    EXPECT_EQ(reals("1", NUMLIST_HI_INCL, 1, 100, 0, 1), V{1});

    EXPECT_EQ(reals("1 2 3) 4 5", 0, 1, 100, 0, 0, ")"), (V{1, 2, 3}));
}

// Ranges with fractional steps: bit patterns computed by an independent
// implementation of the filling rule in python3. Plain accumulation would end
// 0(.1)1 at 0.9999999999999999 and drop the last value of 0(.1).3.
TEST(NumlistReals, FractionalStepsSnapExactly) {
    struct Case {
        const char* text;
        std::vector<uint64_t> bits;
    } cases[] = {
        {"0(.1)1",
         {0x0000000000000000ull, 0x3fb999999999999aull, 0x3fc999999999999aull,
          0x3fd3333333333334ull, 0x3fd999999999999aull, 0x3fe0000000000000ull,
          0x3fe3333333333333ull, 0x3fe6666666666666ull, 0x3fe9999999999999ull,
          0x3fecccccccccccccull, 0x3ff0000000000000ull}},
        {"0(.1).3",
         {0x0000000000000000ull, 0x3fb999999999999aull, 0x3fc999999999999aull,
          0x3fd3333333333333ull}},
        {"1(.1)0",
         {0x3ff0000000000000ull, 0x3feccccccccccccdull, 0x3fe999999999999aull,
          0x3fe6666666666667ull, 0x3fe3333333333334ull, 0x3fe0000000000001ull,
          0x3fd999999999999cull, 0x3fd3333333333336ull, 0x3fc999999999999full,
          0x3fb99999999999a4ull, 0x0000000000000000ull}},
    };
    for (const Case& c : cases) {
        const V got = reals(c.text);
        ASSERT_EQ(got.size(), c.bits.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            uint64_t b;
            std::memcpy(&b, &got[i], sizeof b);
            EXPECT_EQ(b, c.bits[i]) << c.text << " value " << i;
        }
    }
}

TEST(NumlistInts, CoreReader) {
    int v[50];
    tok_state tok{};
    tok_begin(&tok, "1 3:9 20(-5)10 2/4");
    const int n = numlist_ints_core(&tok, v, 1, 50, 0, 0, 0, nullptr);
    EXPECT_EQ(std::vector<int>(v, v + n), (std::vector<int>{1, 3, 5, 7, 9, 20, 15, 10, 2, 3, 4}));

    struct Case {
        const char* text;
        int flags;
        int rc;
    } cases[] = {
        {"1.5", 0, -RC_NUMLIST_INVALID},     {"1(0)3", 0, -RC_NUMLIST_INVALID},
        {"1(.5)3", 0, -RC_NUMLIST_INVALID},  {".", 0, -RC_NUMLIST_INVALID},
        {"2 1", ASC, -RC_NUMLIST_ORDER},     {"0", NUMLIST_LO_INCL, -RC_NUMLIST_RANGE},
        {"1/7", NUMLIST_HI_INCL, -RC_NUMLIST_RANGE},
    };
    for (const Case& c : cases) {
        tok_begin(&tok, c.text);
        EXPECT_EQ(numlist_ints_core(&tok, v, 1, 50, c.flags, 1, 5, nullptr), c.rc) << c.text;
    }
    // A stop token is left for the caller.
    tok_begin(&tok, "4 5 , 6 | rest");
    EXPECT_EQ(numlist_ints_core(&tok, v, 1, 50, 0, 0, 0, "|"), 3);
    EXPECT_STREQ(tok_next(&tok, " "), "|");
}

class NumlistPrinting : public PrintFixture {};

TEST_F(NumlistPrinting, IntsOneTo2000) {
    int v[NUMLIST_INTS_MAX];
    int n = -1;
    tok_state tok{};
    EXPECT_EQ(numlist_ints("2(2)8", v, &tok, &n), 0);
    EXPECT_EQ(std::vector<int>(v, v + n), (std::vector<int>{2, 4, 6, 8}));
    EXPECT_EQ(numlist_ints("1-3, 5 7-7", v, &tok, &n), 0);  // the older a-b form
    EXPECT_EQ(std::vector<int>(v, v + n), (std::vector<int>{1, 2, 3, 5, 7}));
    EXPECT_EQ(take(), "");

    EXPECT_EQ(numlist_ints("3-1", v, &tok, &n), 198);
    EXPECT_EQ(take(), "invalid syntax");
    EXPECT_EQ(numlist_ints("1-2001", v, &tok, &n), 198);
    EXPECT_EQ(take(), "invalid syntax");
    EXPECT_EQ(numlist_ints("0", v, &tok, &n), 125);
    EXPECT_EQ(take(), "invalid numlist has elements outside of allowed range");
    EXPECT_EQ(numlist_ints("1/2001", v, &tok, &n), 125);
    take();
    EXPECT_EQ(numlist_ints("1/2000", v, &tok, &n), 0);
    EXPECT_EQ(n, 2000);
}

TEST_F(NumlistPrinting, ExpandFormatsValuesAsG15) {
    tok_state tok{};
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"1/3", "1 2 3"},
        {"0(.1)1", "0 .1 .2 .3 .4 .5 .6 .7 .8 .9 1"},
        {"1(.05)1.2", "1 1.05 1.1 1.15 1.2"},
        {"-2.5 -0 123.456", "-2.5 0 123.456"},
        {"1234567890123 1e13", "1234567890123 1.00000000e+13"},
        {".00001 .000001", ".00001 1.00000000e-06"},
        {"1e-300 -1e300", "1.0000000e-300 -1.0000000e+300"},
        {"0.3333333333333333 0.6666666666666666", ".3333333333333 .6666666666667"},
        {". .a .z", ". .a .z"},
    };
    for (const Case& c : cases) {
        res_clear_r();
        ASSERT_EQ(numlist_expand(100, &tok, c.text, nullptr, 1, NUMLIST_MISSING_OK, 0, 0), 0)
            << c.text;
        const char* got = r_macro_text("numlist");
        ASSERT_NE(got, nullptr) << c.text;
        EXPECT_STREQ(got, c.result) << c.text;
    }
    EXPECT_EQ(numlist_expand(100, &tok, "1 .", nullptr, 1, 0, 0, 0), RC_NUMLIST_MISSING);
    EXPECT_EQ(numlist_expand(2, &tok, "1/3", nullptr, 1, 0, 0, 0), RC_NUMLIST_TOO_MANY);
    EXPECT_EQ(take(), "");  // failures are the caller's to report

    // Into a macro instead of r(numlist).
    ASSERT_EQ(numlist_expand(100, &tok, "4(4)12", "nl", 1, 0, 0, 0), 0);
    ASSERT_NE(macro_find("nl"), nullptr);
    EXPECT_STREQ(macro_find("nl"), "4 8 12");
    macro_set("nl", "");
}

}  // namespace
