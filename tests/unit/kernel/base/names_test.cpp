// Names, reserved words and number texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "kernel/base/names.h"
#include "kernel/output/name_report.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// Tests that read printed text through take() or check out_msg_class run on this fixture. The
// number tests further down look only at return values and outputs, so they are plain TESTs.
class NamesTest : public PrintFixture {};

TEST_F(NamesTest, NameCheckRules) {
    // These two straddle the length limit: 32 letters pass and 33 give 198.
    const std::string n32(32, 'a'), n33(33, 'a');
    struct Case {
        std::string text;
        int rc;
    } cases[] = {
        {"x", 0},          {"_x1", 0},       {"Abc_9", 0},    {n32, 0},
        {n33, 198},        {"1x", 198},      {"a.b", 198},    {"a-b", 198},
        {"a$", 198},       {"a|b", 198},     {"a'b", 198},    {"a\\b", 198},
        {"", 198},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_check(c.text.c_str(), 0), c.rc) << c.text;
    }
    EXPECT_EQ(take(), "");  // the silent form prints nothing
}

TEST_F(NamesTest, NameCheckReports) {
    EXPECT_EQ(name_check("1x", 1), 198);
    // take() must also empty what it returns, since each later comparison expects the newest
    // message alone.
    EXPECT_EQ(take(), "1x invalid name");
    EXPECT_EQ(out_msg_class, OUT_ERROR);
    EXPECT_EQ(name_check("", 1), 198);
    EXPECT_EQ(take(), "nothing found where name expected");
    EXPECT_EQ(rc_invalid_name("a.b"), 198);
    EXPECT_EQ(take(), "a.b invalid name");
}

TEST_F(NamesTest, ReservedWordLists) {
    // word, name_check_reserved, name_is_reserved (== name_reserved_rc)
    struct Case {
        const char* word;
        int names_only;
        int either;
    } cases[] = {
        {"_n", 198, 198},  {"byte", 198, 198}, {"_pi", 198, 198}, {"_coef", 198, 198},
        {"if", 0, 198},    {"=", 0, 198},      {",", 0, 198},     {"using", 0, 198},
        {"BYTE", 0, 0},    {"x", 0, 0},        {"_nn", 0, 0},     {"IF", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(name_check_reserved(c.word), c.names_only) << c.word;
        EXPECT_EQ(take(), c.names_only ? std::string(c.word) + " invalid name (reserved word)" : "")
            << c.word;
        // The output was drained just before, so a message seen after this call can only come from
        // it.
        EXPECT_EQ(name_is_reserved(c.word), c.either) << c.word;
        EXPECT_EQ(take(), c.either ? std::string(c.word) + " invalid name (reserved word)" : "")
            << c.word;
        EXPECT_EQ(name_reserved_rc(c.word), c.either) << c.word;
        EXPECT_EQ(take(), "") << c.word;
    }
}

TEST_F(NamesTest, LocalMacroName) {
    // The two extra bytes hold the added underscore and the terminating null.
    char out[NAME_MAX_LEN + 2];
    // The underscore counts toward the limit: 31 letters become a 32-character name, while 32
    // would become 33.
    const std::string n31(31, 'b'), n32(32, 'b');
    EXPECT_EQ(local_macro_name(out, n31.c_str()), 0);
    EXPECT_EQ(std::string(out), "_" + n31);
    EXPECT_EQ(take(), "");

    EXPECT_EQ(local_macro_name(out, n32.c_str()), 198);
    EXPECT_EQ(take(), "local macro name " + n32 + " too long");
    EXPECT_EQ(local_macro_name(out, ""), 198);
    EXPECT_EQ(take(), "nothing found where local macro name expected");
    // A digit may follow the underscore; a special character may not.
    EXPECT_EQ(local_macro_name(out, "1"), 0);
    EXPECT_STREQ(out, "_1");
    // This message shows the name with its underscore, unlike the too-long message, which quotes
    // the name as given.
    EXPECT_EQ(local_macro_name(out, "a.b"), 198);
    EXPECT_EQ(take(), "_a.b invalid name");
}

TEST(NumberTexts, IntegerAndDecimalShapes) {
    // For integer and decimal, 0 means the whole text fits, 1 that only a leading part does, and 2
    // that not even the start does: "1e5" is 1 as an integer but 0 as a decimal. For form, 0 is
    // decimal, 1 is the hexadecimal X notation and 2 is neither. The X form takes a leading 0 or
    // 1, one to 13 digits after the point and an exponent no larger than 3ff, so "1.0X+400" gives
    // 2.
    struct Case {
        const char* text;
        int integer, decimal, form;
    } cases[] = {
        {"+12", 0, 0, 0},      {"  -7", 0, 0, 0},   {"12a", 1, 1, 2},   {"-", 2, 2, 2},
        {"1e5", 1, 0, 0},      {"1.5D-3", 1, 0, 0}, {".5", 2, 0, 0},    {"1e", 1, 1, 2},
        {"1e+", 1, 1, 2},      {".", 2, 2, 2},      {"5.", 1, 0, 0},    {"abc", 2, 2, 2},
        {"+1.8000000000000X+001", 1, 1, 1},          {"-1.0X-1", 1, 1, 1},
        {"0.0000000000000X-3ff", 1, 1, 1},           {"1.0x+3ff", 1, 1, 1},
        {"1.0X+400", 1, 1, 2}, {"1.0X+1 ", 1, 1, 2}, {"1.X+1", 1, 1, 2},
        {"1.00000000000000X+1", 1, 1, 2},            {"2.0X+1", 1, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_is_integer(c.text), c.integer) << c.text;
        EXPECT_EQ(str_decimal_shape(c.text, nullptr), c.decimal) << c.text;
        EXPECT_EQ(str_number_form(c.text, nullptr), c.form) << c.text;
    }
}

TEST(NumberTexts, ExponentLetterPosition) {
    // 99 is no possible answer here, so the first check proves that the position was written.
    int pos = 99;
    EXPECT_EQ(str_decimal_shape("1.5D-3", &pos), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(str_number_form(" 2d4", &pos), 0);
    // Positions count from zero and include leading blanks, which puts the d of " 2d4" at 2.
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(str_decimal_shape("1.5e-3", &pos), 0);
    EXPECT_EQ(pos, -1);  // only D and d are reported
}

// Bit patterns checked with python3: float.fromhex of the same digits.
TEST(NumberTexts, HexFloatConversionIsExact) {
    // Both the digits and the exponent are hexadecimal. For "+1.8000000000000X+001", 1.8 is 1.5,
    // times 2 to the power 1 gives 3.0.
    struct Case {
        const char* text;
        uint64_t bits;
    } cases[] = {
        {"+1.8000000000000X+001", 0x4008000000000000ull},  // 3.0
        {"-1.0X-1", 0xbfe0000000000000ull},                // -0.5
        {"+1.999999999999aX-004", 0x3fb999999999999aull},  // 0.1
        {"+1.fffffffffffffX+3fe", 0x7fdfffffffffffffull},  // largest double below the missing values
        {"0.0000000000000X-3ff", 0x0000000000000000ull},
        {"-0.0X-3ff", 0x8000000000000000ull},              // negative zero
    };
    for (const Case& c : cases) {
        // A nonzero start value exposes a conversion that returns 0 without storing a result,
        // which the zero rows would otherwise miss.
        double v = 1234;
        ASSERT_EQ(str_hexfloat_to_double(c.text, &v), 0) << c.text;
        uint64_t bits;
        // Comparing bits tells negative zero from zero, which == on doubles would treat as equal.
        std::memcpy(&bits, &v, sizeof bits);
        EXPECT_EQ(bits, c.bits) << c.text;
    }
    double v = 7;
    EXPECT_EQ(str_hexfloat_to_double("1.5", &v), 198);
    // A refused text leaves the caller's value as it was.
    EXPECT_EQ(v, 7);
}

TEST(NumberTexts, HexDigitValue) {
    EXPECT_EQ(hex_digit_value('0'), 0);
    EXPECT_EQ(hex_digit_value('9'), 9);
    EXPECT_EQ(hex_digit_value('a'), 10);
    EXPECT_EQ(hex_digit_value('F'), 15);
    EXPECT_EQ(hex_digit_value('g'), -1);
    EXPECT_EQ(hex_digit_value('X'), -1);
}

TEST_F(NamesTest, ClassBuiltinMemberNames) {
    // The first argument is 1 for a member variable and 0 for an object, which also picks the
    // message wording; the last turns the message on.
    EXPECT_EQ(cls_is_builtin_member(1, "new", 1), 198);
    EXPECT_EQ(take(), "new invalid member variable identifier");
    EXPECT_EQ(cls_is_builtin_member(0, "new", 1), 0);  // new only counts for member variables
    EXPECT_EQ(cls_is_builtin_member(0, "superclass", 1), 198);
    EXPECT_EQ(take(), "superclass invalid object identifier");
    EXPECT_EQ(cls_is_builtin_member(1, "ref_n", 0), 198);
    EXPECT_EQ(take(), "");  // silent without report
    // Only exact matches count.
    EXPECT_EQ(cls_is_builtin_member(1, "Array", 1), 0);
    EXPECT_EQ(cls_is_builtin_member(1, "ref_", 1), 0);
    EXPECT_EQ(cls_is_builtin_member(1, "copyx", 1), 0);
    EXPECT_EQ(take(), "");
}

}  // namespace
