// insheet's number rule and name maker, and the replace-safe writes of
// outfile and outsheet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foreign/text/commands.h"
#include "foreign/text/insheet.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/data/dataset.h"
#include "tests/unit/support/fault.h"
#include "tests/unit/support/dta_fixture.h"

namespace {

// Both conversions of a text: whether it is a number, and its bits.
void expect_same_as_full(const std::string& text)
{
    // str_to_double returns zero on success, hence the negation; insheet_number returns true. Both
    // get 1 as the missing-value argument, so "." and ".a" go through the same rule on either
    // side.
    double full = 0, fast = 0;
    const bool full_ok = !str_to_double(text.c_str(), &full, 1);
    const bool fast_ok = insheet_number(text.data(), (int)text.size(), 1, &fast);
    // A failed ASSERT leaves this helper but not the calling test, so the remaining texts are
    // still compared.
    ASSERT_EQ(fast_ok, full_ok) << text;
    if (full_ok) {
        uint64_t a, b;
        // Comparing bits is stricter than comparing doubles: 0 and -0 are equal under == but
        // differ in the sign bit, so "-0" must keep its sign in both conversions.
        memcpy(&a, &full, 8);
        memcpy(&b, &fast, 8);
        EXPECT_EQ(a, b) << text;
    }
}

}  // namespace

TEST(InsheetNumber, AgreesWithTheFullConversion)
{
    // The table mixes numbers, missing codes and texts that are no numbers. For the last kind the
    // test asks that both conversions refuse; it states no expected value of its own.
    for (const char* t : {"0", "-0", "+7", "12", "1.", ".5", "-.5", "2.5", "0.1", "1e3", "1E-2",
                          "3d2", "123456789012345", "1234567890123456789", "99999999999999999999",
                          "0.12345678901234567", "-987654.32109876543", "1.7976931348623157e308",
                          "1e400", ".", ".a", ".z", ".A", "abc", "", " 1", "1 ", "1.2.3", "-",
                          "+.", "1e", "0x10", "1.0X+000", "--1", "1E+5", "+1.5e3", "-2.5E-3",
                          "1.e5", ".5e1", "-.5e-1", "5e", "1e+", "1e-", "e5", ".e5", "1e5.",
                          "1e-400", "-1e-400", "4.9e-324", "2.4e-324", "2.2250738585072011e-308",
                          "1e308", "-1e309", "8.98846567431158e307", "8.9884656743115795e307",
                          "-0", "-0.0", "-0e5", "+0", "00012.5000", "0001e002", "1_000", "1,5",
                          "nan", "inf", "-inf", "infinity", "NA", "na", "\"1\"", "'1'",
                          "0x1p3", "1.8X+001", "-1.0000000000000X-3ff", "1d-3", "1D+3", "12e3d"})
        expect_same_as_full(t);
    // Random plain decimals of up to 20 significant digits.
    std::mt19937_64 gen(21);
    char buf[64];
    for (int i = 0; i < 20000; i++) {
        // The fixed seed gives the same sequence on each run, so a failing text comes up again.
        const double x = std::uniform_real_distribution<double>(-1e6, 1e6)(gen);
        // One to 20 significant digits are asked for. A double needs at most 17 to be identified,
        // so the longer texts carry digits beyond that.
        snprintf(buf, sizeof buf, "%.*g", 1 + (int)(gen() % 20), x);
        expect_same_as_full(buf);
        snprintf(buf, sizeof buf, "%.*f", (int)(gen() % 18), x / 1e3);
        expect_same_as_full(buf);
        // The exponent forms, over the whole range and beyond it.
        const double y = x * std::pow(10.0, (double)(gen() % 640) - 320);
        // The power runs from -320 to 319, so y can underflow to zero or overflow to infinity. It
        // then prints as "inf", which must be treated alike too.
        snprintf(buf, sizeof buf, gen() % 2 ? "%.*e" : "%.*E", (int)(gen() % 20), y);
        expect_same_as_full(buf);
        // With few digits %g may write an exponent itself: 123456.7 at two digits gives "1.2e+05",
        // and the suffix makes it "1.2e+05e17". Both conversions have to agree on such doubled
        // exponents as well.
        snprintf(buf, sizeof buf, "%.*ge%d", 1 + (int)(gen() % 19), x, (int)(gen() % 700) - 350);
        expect_same_as_full(buf);
    }
}

TEST(InsheetNumber, LongDecimalsConvertExactly)
{
    // 16 to 19 significant digits take the checked fast path; values near
    // powers of two and of ten, and the shapes exported data has.
    std::mt19937_64 gen(1217);
    std::normal_distribution<double> normal;
    char buf[64];
    for (int i = 0; i < 200000; i++) {
        const double u = std::uniform_real_distribution<double>(0, 1)(gen);
        const int digits = 16 + (int)(gen() % 4);
        snprintf(buf, sizeof buf, "%.*g", digits, u);
        expect_same_as_full(buf);
        // The scale runs from 1e-4 to 1e4, which moves the decimal point through the digits.
        snprintf(buf, sizeof buf, "%.*g", digits, normal(gen) * std::pow(10.0, (double)(gen() % 9) - 4));
        expect_same_as_full(buf);
        // Random digit strings: not only texts that some double printed.
        std::string t = std::to_string(gen() % 100000) + ".";
        const int more = 1 + (int)(gen() % 18);
        // Up to five digits before the point and 1 to 18 after it give at most 23, so some texts
        // are longer than the 19 digits named above.
        for (int j = 0; j < more; j++) t.push_back((char)('0' + gen() % 10));
        expect_same_as_full(t);
    }
    // Several of these lie at or next to the midpoint of two doubles, where one wrong digit
    // changes the rounding. 9007199254740991.5 is halfway between 2^53 - 1 and 2^53, and the tie
    // goes to the even 9007199254740992.
    for (const char* t : {"0.99999999999999999999", "0.9999999999999999", "1.0000000000000002",
                          "1.00000000000000011102230246251565", "4503599627370496.5",
                          "9007199254740991.5", "0.1000000000000000055511151231257827",
                          "2.2250738585072014e-308", "123456789.12345678", "0.000000000000000001"})
        expect_same_as_full(t);
}

TEST(InsheetNumber, MissingValuesOnlyWhenAsked)
{
    double x = 0;
    // The third argument decides whether missing codes count as numbers: with 0 the lone point is
    // refused, with 1 ".b" gives the extended missing value b.
    EXPECT_FALSE(insheet_number(".", 1, 0, &x));
    EXPECT_TRUE(insheet_number(".b", 2, 1, &x));
    EXPECT_EQ(x, missing_ext('b'));
}

TEST(TxtMakeVarname, Table)
{
    // Characters that cannot stand in a name are dropped, and so are digits before the first
    // letter: "  12abc" leaves "abc", while "2009" leaves nothing and is invalid. The 40-character
    // name is cut to 32.
    struct Case {
        const char* in;
        int keep_case;
        const char* out;
        bool valid;
    } cases[] = {
        {"Income 2009", 0, "income2009", true},
        {"Income 2009", 1, "Income2009", true},
        {"2009", 0, "", false},
        {"  12abc", 0, "abc", true},
        {"first name", 0, "firstname", true},
        {"_x-y", 0, "_xy", true},
        {"$%^", 0, "", false},
        {"a234567890123456789012345678901234567890", 0, "a2345678901234567890123456789012", true},
    };
    for (const Case& c : cases) {
        // The name is made in place, so each case works on a writable copy of its text.
        char buf[INSHEET_FIELD_MAX + 1];
        snprintf(buf, sizeof buf, "%s", c.in);
        EXPECT_EQ(txt_make_varname(buf, c.keep_case), c.valid) << c.in;
        EXPECT_STREQ(buf, c.out) << c.in;
    }
}

class TextExportTest : public DtaTest {
protected:
    // x (1, 2) and s ("ab", "c""d").
    void make_data()
    {
        add_var("x", ST_DOUBLE);
        add_var("s", 4);
        add_obs(2);
        ds_put_num(1, 1, ds_current, 1);
        ds_put_num(2, 2, ds_current, 1);
        ds_put_str(ds_current, 1, 2, "ab");
        ds_put_str(ds_current, 2, 2, "c\"d");
    }
};

// An export that fails part-way (the disk full) reports 699 and leaves the
// earlier file as it was, with no temporary file behind; both commands.
TEST_F(TextExportTest, FailedExportLeavesTheOldFileIntact)
{
    make_data();
    struct Cmd {
        cmd_handler handler;
        const char* file;
    } cmds[] = {{txt_cmd_outsheet, "k.out"}, {txt_cmd_outfile, "k.raw"}};
    for (const Cmd& c : cmds) {
        ASSERT_EQ(run(c.handler, "using " + path(c.file)), 0);
        take();
        const std::string before = read_file(path(c.file));
        const int entries = dir_entries();
        // The data now differ from the file. Without this change a wrongly replaced file would
        // hold the same bytes and the comparison below would not notice.
        ds_put_num(99, 1, ds_current, 1);
        // A budget of 0 leaves no room at all; 5 is less than the whole export, so that failure
        // comes after some output could be stored.
        for (long long budget : {0LL, 5LL}) {
            plat_fault_device_room(budget);
            EXPECT_EQ(run(c.handler, "using " + path(c.file) + ", replace"), 699) << c.file;
            EXPECT_EQ(out(), "insufficient disk space") << c.file;
            // The fault is lifted before the folder and the old file are looked at.
            plat_fault_clear();
            EXPECT_EQ(read_file(path(c.file)), before) << c.file;
            EXPECT_EQ(dir_entries(), entries) << c.file;
        }
        // Putting 1 back lets the second command start from the same data as the first.
        ds_put_num(1, 1, ds_current, 1);
    }
}

// outsheet doubles the double quotes of a quoted string, and insheet reads
// the doubled quote back as one.
TEST_F(TextExportTest, QuotesRoundTrip)
{
    make_data();
    // A name without an extension gets .out, as the read below shows; q.csv keeps its own.
    ASSERT_EQ(run(txt_cmd_outsheet, "using " + path("t")), 0);
    EXPECT_EQ(read_file(path("t.out")), "x\ts\n1\t\"ab\"\n2\t\"c\"\"d\"\n");
    ASSERT_EQ(run(txt_cmd_outsheet, "using " + path("q.csv") + ", comma"), 0);
    EXPECT_EQ(read_file(path("q.csv")), "x,s\n1,\"ab\"\n2,\"c\"\"d\"\n");
    // The clear option replaces the data in memory, so the two checks below see values that came
    // from the file.
    ASSERT_EQ(run(txt_cmd_insheet, "using " + path("q.csv") + ", clear"), 0);
    EXPECT_EQ(str(2, 2), "c\"d");
    EXPECT_EQ(num(2, 1), 2);
}
