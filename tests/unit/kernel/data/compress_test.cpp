// `compress` and `_recast`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/data/commands.h"
#include "kernel/base/missing.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Checks that compress gives each variable the narrowest type that still holds its values exactly,
// and that _recast forces a requested type even at the cost of values. Each test builds a small
// dataset through the fixture, runs one of the commands and compares types, formats and values
// with the notes printed. In the collected text the notes are joined by a bar, so their order can
// be checked as well.
class CompressTest : public DataCmdTest {
protected:
    int compress(const std::string& args) { return run(ds_cmd_compress, args); }
    int recast(const std::string& args) { return run(ds_cmd_recast, args); }
};

TEST_F(CompressTest, NumericVariablesTakeTheNarrowestExactType)
{
    // Each row gives a variable's type before, its three values, and the type expected after. A
    // double of 100000 becomes a long, but a float of 40000 stays float, as a long takes the same
    // four bytes. Missing values do not hinder narrowing: a variable with nothing else becomes a
    // byte.
    struct row {
        const char* name;
        int from;
        std::vector<double> values;
        int to;
    };
    const double M = MISSING_DOT;
    const std::vector<row> rows = {
        {"d123", ST_DOUBLE, {1, 2, 3}, ST_BYTE},
        {"dfrac", ST_DOUBLE, {1, 1.5, 2}, ST_DOUBLE},
        {"d200", ST_DOUBLE, {1, 200, M}, ST_INT},
        {"dlong", ST_DOUBLE, {1, 100000, -5}, ST_LONG},
        {"dbig", ST_DOUBLE, {1, 2147483621.0, 0}, ST_DOUBLE},
        {"dneg", ST_DOUBLE, {-127, -32767, 0}, ST_INT},
        {"dmiss", ST_DOUBLE, {M, missing_ext('b'), M}, ST_BYTE},
        {"f40k", ST_FLOAT, {1, 40000, 2}, ST_FLOAT},
        {"f5", ST_FLOAT, {-5, 5, 0}, ST_BYTE},
        {"i5", ST_INT, {-5, 5, 0}, ST_BYTE},
        {"i300", ST_INT, {-300, 5, 0}, ST_INT},
        {"l300", ST_LONG, {-300, 5, 0}, ST_INT},
        {"l1e5", ST_LONG, {100000, 5, 0}, ST_LONG},
        {"bb", ST_BYTE, {1, 2, 3}, ST_BYTE},
    };
    for (const row& r : rows) add_var(r.name, r.from);
    add_obs(3);
    // Variables were added in row order and count from 1, so row i belongs to variable i + 1.
    for (size_t i = 0; i < rows.size(); i++) put((int)i + 1, rows[i].values);

    EXPECT_EQ(compress(""), 0);
    const std::string text = out();
    for (size_t i = 0; i < rows.size(); i++) {
        const row& r = rows[i];
        EXPECT_EQ(var(r.name), (int)i + 1) << r.name;  // positions kept
        EXPECT_EQ(type(r.name), r.to) << r.name;
        for (int64_t j = 1; j <= 3; j++) {
            const double want = r.values[(size_t)j - 1];
            // Missing codes are compared like any other number, so a .b that came back as a plain
            // missing value would fail here.
            EXPECT_EQ(num(r.name, j), want) << r.name << " " << j;
        }
        const std::string note = std::string(r.name) + " was " + type_name_text(r.from);
        // Both sides are truth values: the note must be there when the type changed and must be
        // absent when it did not.
        EXPECT_EQ(text.find(note) != std::string::npos, r.to != r.from) << r.name << ": " << text;
    }
    // Integer and float variables are done before doubles.
    EXPECT_LT(text.find("f5 was float now byte"), text.find("d123 was double now byte")) << text;
    // Needed beside the order check: a note that is absent gives npos, the largest position, and
    // would pass as coming last.
    EXPECT_NE(text.find("d123 was double now byte"), std::string::npos) << text;
}

TEST_F(CompressTest, StringsNarrowToTheLongestValueKeepingJustification)
{
    add_var("s", 20);
    add_var("c", 20);
    add_var("e", 20);
    add_var("full", 4);
    add_obs(3);
    // The format goes in as an argument of "%s", so its own percent sign is copied and not
    // interpreted.
    snprintf(ds_->formats[0], DS_FMT_BYTES, "%s", "%-20s");
    snprintf(ds_->formats[1], DS_FMT_BYTES, "%s", "%~20s");
    const char* values[3][4] = {{"abc", "a", "", "abcd"}, {"abcdefg", "abcdefg", "", "ab"}, {"", "", "", ""}};
    for (int i = 0; i < 3; i++)
        for (int v = 1; v <= 4; v++) ds_put_str(ds_, i + 1, v, values[i][v - 1]);
    EXPECT_EQ(compress("s c e full"), 0);
    // There is no note for full, whose value abcd already fills its 4 bytes. The variable e holds
    // only empty strings and still ends at str1, the narrowest string type.
    EXPECT_EQ(out(), "s was str20 now str7|c was str20 now str7|e was str20 now str1");
    EXPECT_EQ(type("s"), 7);
    // The width in the format follows the new type, while the sign for left or centred text stays.
    EXPECT_STREQ(ds_->formats[0], "%-7s");
    EXPECT_STREQ(ds_->formats[1], "%~7s");
    EXPECT_EQ(type("e"), 1);
    EXPECT_EQ(type("full"), 4);
    char buf[ST_STR_MAX + 1];
    // The observation comes first and the variable last here: this is observation 2 of s.
    EXPECT_STREQ(ds_get_str(2, ds_, buf, 1), "abcdefg");
}

TEST_F(CompressTest, KeepsLabelsValueLabelNameAndSortPlace)
{
    add_var("a", ST_DOUBLE);
    add_var("b", ST_DOUBLE);
    add_var("c", ST_DOUBLE);
    add_obs(2);
    for (int v = 1; v <= 3; v++) put(v, {(double)v, 2});
    var_label_set(2, "the b");
    snprintf(ds_->vlnames[1], DS_NAME_BYTES, "%s", "blab");
    snprintf(ds_->formats[1], DS_FMT_BYTES, "%s", "%6.2f");
    // Sort order by variable number, b before a, ended by 0. It stays true only if b is still
    // variable 2 after its type has changed.
    const uint16_t sort[] = {2, 1, 0};
    memcpy(ds_->sortlist, sort, sizeof sort);
    EXPECT_EQ(compress("b"), 0);
    EXPECT_EQ(out(), "b was double now byte");
    char label[VAR_LABEL_MAX + 1];
    EXPECT_EQ(var("b"), 2);
    EXPECT_STREQ(var_label_get(2, label), "the b");
    EXPECT_STREQ(ds_->vlnames[1], "blab");
    // A numeric format is left alone, unlike a string format, whose width follows the type.
    EXPECT_STREQ(ds_->formats[1], "%6.2f");
    EXPECT_EQ(ds_->sortlist[0], 2);
    EXPECT_EQ(ds_->sortlist[1], 1);
    EXPECT_EQ(ds_->types[0], ST_DOUBLE);  // not listed
}

TEST_F(CompressTest, NothingToCompress)
{
    EXPECT_EQ(compress(""), 3);
    EXPECT_EQ(out(), "no dataset in use");
    add_var("a", ST_DOUBLE);
    // Without observations no value stands against a byte, yet the double is kept and the command
    // succeeds silently.
    EXPECT_EQ(compress(""), 0);  // no observations
    EXPECT_EQ(type("a"), ST_DOUBLE);
    EXPECT_EQ(out(), "");
}

TEST_F(CompressTest, RecastChangesTypeAndLosesWhatDoesNotFit)
{
    add_var("x", ST_DOUBLE);
    add_var("s", 10);
    add_obs(3);
    put(1, {1000, 5, -1});
    for (int i = 1; i <= 3; i++) ds_put_str(ds_, i, 2, "abcdefgh");
    EXPECT_EQ(recast("byte x"), 0);
    EXPECT_EQ(out(), "");
    EXPECT_EQ(type("x"), ST_BYTE);
    // 1000 does not fit a byte and becomes missing without any message, whereas 5 survives.
    EXPECT_EQ(num("x", 1), MISSING_DOT);
    EXPECT_EQ(num("x", 2), 5);
    EXPECT_EQ(recast("str3 s"), 0);
    char buf[ST_STR_MAX + 1];
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 2), "abc");
    EXPECT_EQ(recast("str12x s"), 0);  // the width is read from the leading digits
    EXPECT_EQ(type("s"), 12);
    // Widening does not bring back the characters cut off by str3.
    EXPECT_STREQ(ds_get_str(1, ds_, buf, 2), "abc");

    struct bad {
        const char* args;
        int rc;
        const char* msg;
    };
    // Types cannot cross between string and numeric, the widths 0 and 245 are out of range, and
    // exactly one variable must be named.
    const bad cases[] = {
        {"str5 x", 109, "type mismatch"},
        {"double s", 109, "type mismatch"},
        {"bogus x", 198, "invalid syntax"},
        {"str0 s", 198, "invalid syntax"},
        {"str245 s", 198, "invalid syntax"},
        {"", 198, "invalid syntax"},
        {"byte", 198, "invalid syntax"},
        {"byte x s", 198, "invalid syntax"},
        {"byte nosuch", 111, "variable nosuch not found"},
    };
    for (const bad& c : cases) {
        EXPECT_EQ(recast(c.args), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
    }
    // None of the refused calls may have touched the variable.
    EXPECT_EQ(type("x"), ST_BYTE);
}

}  // namespace
