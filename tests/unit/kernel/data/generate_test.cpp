// `generate`, `replace` and the storage-type promotion they share.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/base/breakctl.h"
#include "kernel/data/commands.h"
#include "kernel/data/dataset.h"
#include "kernel/data/generate.h"
#include "kernel/expr/expr.h"
#include "kernel/base/missing.h"
#include "kernel/interp/prefix.h"
#include "tests/unit/support/data_cmd_fixture.h"

namespace {

// Runs generate and replace through their command handlers and checks the return code, the notes
// printed, the storage type chosen and the values stored. The fixture starts each test from one
// double variable, x, as variable 1 with ten observations. Helpers turn a line of arguments into a
// command, read numbers and strings back by variable name, and imitate a by run by setting the
// parser and expression globals by hand. Because the commands read such globals, a test that
// changes by state or the pending Break puts it back before it ends.
class GenerateTest : public DataCmdTest {
protected:
    void SetUp() override
    {
        DataCmdTest::SetUp();
        add_var("x", ST_DOUBLE);
        add_obs(10);
        // Each value equals its observation number, so a condition such as x > 7 picks
        // observations 8 to 10 and the expected counts can be worked out by hand.
        put(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    }
    int gen(const std::string& args) { return run(ds_cmd_generate, args); }
    int repl(const std::string& args) { return run(ds_cmd_replace, args); }
    std::string str(const char* name, int64_t obs)
    {
        // One byte more than the longest string leaves room for the terminator. The result becomes
        // a std::string before this local buffer goes away.
        char buf[ST_STR_MAX + 1];
        return ds_get_str(obs, ds_, buf, var(name));
    }
    void put_strs(const char* name, const std::vector<std::string>& values)
    {
        // Observations count from 1 and the vector from 0, hence the shift by one.
        for (size_t i = 0; i < values.size(); i++) ds_put_str(ds_, (int64_t)i + 1, var(name), values[i].c_str());
    }
    // A by run over two groups, obs 1-5 and 6-10, of one command line.
    int by_two_groups(cmd_handler h, const std::string& args)
    {
        int rc = 0;
        // A nonzero return code ends the run, so the second group is not tried after the first has
        // failed.
        for (int g = 0; g < 2 && rc == 0; g++) {
            // The first group runs as PARSE_BY_FIRST and the second as PARSE_BY_REPLAY. Only the
            // second is flagged as the last group, which matters to the tests that expect a single
            // report for the whole run.
            g_parse_run.by_state = g == 0 ? PARSE_BY_FIRST : PARSE_BY_REPLAY;
            g_parse_run.by_last_group = g == 1;
            g_parse.first_obs = g == 0 ? 1 : 6;
            g_parse.last_obs = g == 0 ? 5 : 10;
            // The expression code needs the group bounds too, since _n restarts in each group:
            // with group_first at 6, observation 7 has _n equal to 2.
            g_expr_pos.group_first = g_parse.first_obs;
            g_expr_pos.group_last = g_parse.last_obs;
            set_line(args);
            rc = h(0);
        }
        // Without this reset a later plain command in the same test would still run as part of a
        // by group.
        g_parse_run = parse_state{};
        g_expr_pos.group_first = g_expr_pos.group_last = 0;
        return rc;
    }
};

TEST(TypeNeeded, Table)
{
    struct row {
        int type;
        double x;
        int want;
    };
    // Each row gives the current type, a value to store and the type needed. The edges are tested
    // from both sides: 100 stays byte and 101 needs int, 32740 stays int and 32741 needs long,
    // 2147483620 fits long and 2147483621 needs double. A fraction takes byte or int to float but
    // long to double. Missing values leave the type alone, a small value does not narrow it, and
    // 12 stands for a string width, which comes back unchanged.
    const row rows[] = {
        {ST_DOUBLE, 2.5, ST_DOUBLE},       {ST_FLOAT, 1e30, ST_FLOAT},
        {ST_BYTE, MISSING_DOT, ST_BYTE},   {ST_INT, missing_ext('c'), ST_INT},
        {ST_BYTE, 2.5, ST_FLOAT},          {ST_INT, -0.5, ST_FLOAT},
        {ST_LONG, 2.5, ST_DOUBLE},         {ST_BYTE, 2147483648.0, ST_DOUBLE},
        {ST_LONG, -2147483648.0, ST_DOUBLE},
        {ST_BYTE, 100, ST_BYTE},           {ST_BYTE, 101, ST_INT},
        {ST_BYTE, -127, ST_BYTE},          {ST_BYTE, -128, ST_INT},
        {ST_BYTE, 1000, ST_INT},           {ST_INT, 5, ST_INT},
        {ST_INT, 32740, ST_INT},           {ST_INT, 32741, ST_LONG},
        {ST_INT, -32767, ST_INT},          {ST_INT, -32768, ST_LONG},
        {ST_LONG, 5, ST_LONG},             {ST_BYTE, 2147483620.0, ST_LONG},
        {ST_LONG, 2147483621.0, ST_DOUBLE}, {ST_LONG, -2147483647.0, ST_LONG},
        {12, 3.5, 12},
    };
    for (const row& r : rows)
        EXPECT_EQ(var_type_needed(r.type, r.x), r.want) << r.type << " " << r.x;
}

TEST_F(GenerateTest, StringExpressionMakesStringAsWideAsLongest)
{
    EXPECT_EQ(gen("s = \"abc\""), 0);
    // For strings the type code is the width in bytes, so three characters give type 3.
    EXPECT_EQ(type("s"), 3);
    EXPECT_EQ(str("s", 10), "abc");
    EXPECT_EQ(out(), "");

    add_var("t", 12);
    // t is 12 wide but its longest value has 10 characters, so the width of u shows that values
    // are measured and not the source's type. The two empty strings, in observations 2 and 8,
    // count as missing.
    put_strs("t", {"a", "", "abcdef", "ab", "a", "a", "abcdefghij", "", "a", "a"});
    EXPECT_EQ(gen("u = t"), 0);
    EXPECT_EQ(type("u"), 10);
    EXPECT_EQ(str("u", 7), "abcdefghij");
    EXPECT_EQ(str("u", 1), "a");
    EXPECT_EQ(out(), "(2 missing values generated)");

    EXPECT_EQ(gen("str v = t in 1/3"), 0);
    // Seven observations lie outside the range and observation 2 is empty, which makes 8. Only the
    // range is measured, so the width is 6 from "abcdef" and not 10 from observation 7.
    EXPECT_EQ(out(), "(8 missing values generated)");
    EXPECT_EQ(type("v"), 6);
    EXPECT_EQ(str("v", 3), "abcdef");
    EXPECT_EQ(str("v", 4), "");

    // A sized type keeps its width; longer values are cut without a word.
    EXPECT_EQ(gen("str2 w = t"), 0);
    EXPECT_EQ(type("w"), 2);
    EXPECT_EQ(str("w", 3), "ab");
    EXPECT_EQ(out(), "(2 missing values generated)");

    // At this version setting a string expression without a type word is refused, where the same
    // kind of command worked above.
    kern_version = 700;
    EXPECT_EQ(gen("z = \"abc\""), 109);
    EXPECT_EQ(out(), "type mismatch");
}

TEST_F(GenerateTest, RangeAndConditionLeaveMissingAndCountThem)
{
    EXPECT_EQ(gen("y = x in 1/5"), 0);
    EXPECT_EQ(out(), "(5 missing values generated)");
    for (int i = 1; i <= 10; i++) EXPECT_EQ(num("y", i), i <= 5 ? i : MISSING_DOT) << i;
    // Without a type word the result is float, although x itself is double.
    EXPECT_EQ(type("y"), ST_FLOAT);

    EXPECT_EQ(gen("double z = x / 4 if x > 7"), 0);
    // The condition holds for observations 8, 9 and 10, so seven are left missing. Observation 9
    // stores 9 / 4 = 2.25.
    EXPECT_EQ(out(), "(7 missing values generated)");
    EXPECT_EQ(type("z"), ST_DOUBLE);
    EXPECT_EQ(num("z", 9), 2.25);
    EXPECT_EQ(num("z", 7), MISSING_DOT);

    // A single number after "in" is a range of one observation.
    EXPECT_EQ(gen("one = x in 4"), 0);
    EXPECT_EQ(out(), "(9 missing values generated)");

    // Values that the type cannot hold become missing and are counted.
    EXPECT_EQ(gen("byte b = x * 20"), 0);
    // Observation 5 gives 100, the largest byte, while observation 6 gives 120 and is lost. With a
    // type word generate keeps that type and does not widen it as replace would.
    EXPECT_EQ(out(), "(5 missing values generated)");
    EXPECT_EQ(num("b", 5), 100);
    EXPECT_EQ(num("b", 6), MISSING_DOT);

    // Only x = 1 divides by zero, and that yields a missing value, not an error. The note then
    // uses the singular.
    EXPECT_EQ(gen("m = 1 / (x - 1)"), 0);
    EXPECT_EQ(out(), "(1 missing value generated)");
}

TEST_F(GenerateTest, BlocksCoverEveryObservationOfTheRange)
{
    ASSERT_EQ(ds_add_obs(ds_, 9990, 1), 0);
    for (int64_t i = 1; i <= 10000; i++) ds_put_num((double)(i % 97) - 40, i, ds_, 1);
    // The range holds 9500 - 3000 + 1 = 6501 observations, which leaves 3499 of the 10000 missing.
    EXPECT_EQ(gen("double y = 2*x + _n/4 - 1 in 3000/9500"), 0);
    EXPECT_EQ(out(), "(3499 missing values generated)");
    int bad = 0;
    for (int64_t i = 1; i <= 10000; i++) {
        // Every term is a multiple of a quarter and small, so doubles hold it exactly and the
        // values can be compared without a tolerance.
        const double want = i < 3000 || i > 9500 ? MISSING_DOT : 2 * ((double)(i % 97) - 40) + (double)i / 4 - 1;
        // The counter goes up only on a mismatch, so the first five are shown in detail and the
        // rest are just counted. This keeps a broken run from printing thousands of lines.
        if (num("y", i) != want && bad++ < 5) ADD_FAILURE() << i << " " << num("y", i) << " " << want;
    }
    EXPECT_EQ(bad, 0);
}

TEST_F(GenerateTest, TheNewVariableReadsAsMissingNotAsOldBytes)
{
    add_var("a", ST_DOUBLE);
    // A distinctive number goes into the record bytes, so a new variable that showed old contents
    // would be noticed at once.
    put(2, {123456, 123456, 123456, 123456, 123456, 123456, 123456, 123456, 123456, 123456});
    ds_drop_var_at(ds_, 2, 1);
    // The count of kept variables has to follow the drop by hand, leaving x as the only one.
    ds_kept_vars = 1;
    // The y on the right is the variable being made. It reads as missing, and missing plus 1 is
    // missing, so all ten observations are counted.
    EXPECT_EQ(gen("double y = y + 1"), 0);  // the record bytes of a are reused
    EXPECT_EQ(out(), "(10 missing values generated)");
    EXPECT_EQ(num("y", 3), MISSING_DOT);
    add_var("b", ST_DOUBLE);
    put(3, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
    ds_drop_var_at(ds_, 3, 1);
    ds_kept_vars = 2;
    EXPECT_EQ(gen("double bb = 1 if b >= ."), 0);  // b abbreviates bb
    // Since bb reads as missing while the condition is evaluated, the condition holds everywhere,
    // all ten observations get 1 and there is no missing value to report.
    EXPECT_EQ(out(), "");
    EXPECT_EQ(num("bb", 10), 1);
}

TEST_F(GenerateTest, TypeWordsAndErrors)
{
    EXPECT_EQ(gen("str = 5"), 0);  // str followed by "=" is the name
    EXPECT_EQ(type("str"), ST_FLOAT);

    struct bad {
        const char* args;
        int rc;
        const char* msg;
    };
    // The two str rows show that a string type, with or without a width, demands a string
    // expression, just as double demands a numeric one.
    const bad cases[] = {
        {"a b = 1", 103, "too many variables specified"},
        {"= 1", 102, "too few variables specified"},
        {"x = 1", 110, "x already defined"},
        {"double d = \"a\"", 109, "type mismatch"},
        {"str5 s = x", 109, "type mismatch"},
        {"str s2 = x", 109, "type mismatch"},
        {"q = 1, opt", 101, "options not allowed"},
    };
    for (const bad& c : cases) {
        EXPECT_EQ(gen(c.args), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
    }
}

TEST_F(GenerateTest, QuietlyPrintsNothingAndStoresTheSame)
{
    out_threshold = OUT_LEVEL_QUIET;
    EXPECT_EQ(gen("y = x in 1/5"), 0);
    EXPECT_EQ(repl("x = 1000 in 1"), 0);
    EXPECT_EQ(out(), "");
    // y was copied from x before replace ran, so the later change to x does not reach it.
    EXPECT_EQ(num("y", 5), 5);
    EXPECT_EQ(num("y", 6), MISSING_DOT);
    EXPECT_EQ(num("x", 1), 1000);
}

TEST_F(GenerateTest, BreakLeavesTheNewVariableUncommitted)
{
    g_break.pending = 1;
    EXPECT_EQ(gen("y = x"), 1);
    // The count stays at 1 although y already exists and is filled. The return code 1 and this
    // count together tell the caller that y is not yet kept.
    EXPECT_EQ(ds_kept_vars, 1);
    EXPECT_EQ(num("y", 10), 10);  // the walk is not cut short
    // At the prompt replace finishes and reports; the Break stays pending.
    EXPECT_EQ(repl("x = 2"), 0);
    // Observation 2 already held 2, so nine of the ten values change.
    EXPECT_EQ(out(), "(9 real changes made)");
    // The flag is global and would otherwise carry over into the next test.
    g_break.pending = 0;
}

TEST_F(GenerateTest, ByRunReportsOnceForAllGroups)
{
    EXPECT_EQ(by_two_groups(ds_cmd_generate, "y = _n if x != 3 & x != 8"), 0);
    // Each group leaves out one observation, 3 in the first and 8 in the second. The counts are
    // added up over the groups and printed once.
    EXPECT_EQ(out(), "(2 missing values generated)");
    EXPECT_EQ(num("y", 2), 2);
    EXPECT_EQ(num("y", 7), 2);  // _n counts within the group
    EXPECT_EQ(num("y", 8), MISSING_DOT);

    // _n is 1 at observations 1 and 6, the start of each group. Both held 1, so both change.
    EXPECT_EQ(by_two_groups(ds_cmd_replace, "y = 0 if _n == 1"), 0);
    EXPECT_EQ(out(), "(2 real changes made)");
}

TEST_F(GenerateTest, ReplacePromotesIntegerTypes)
{
    add_var("b", ST_BYTE);
    put(2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(repl("b = 1000 in 1"), 0);
    // The bar in the expected text separates lines of output.
    EXPECT_EQ(out(), "b was byte now int|(1 real change made)");
    EXPECT_EQ(type("b"), ST_INT);
    EXPECT_EQ(num("b", 1), 1000);
    // Promotion has to carry over the values outside the range as well.
    EXPECT_EQ(num("b", 2), 1);

    add_var("c", ST_BYTE);
    put(3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(repl("c = 1000 in 1, nopromote"), 0);
    // With nopromote the byte variable cannot take 1000, so the value becomes missing. It counts
    // as a real change and is reported again as lost to the storage type.
    EXPECT_EQ(out(), "(1 real change made, 1 to missing)|(1 value changed to missing because of storage type)");
    EXPECT_EQ(type("c"), ST_BYTE);
    EXPECT_EQ(num("c", 1), MISSING_DOT);

    // An abbreviated option is accepted. A fraction is cut to its whole part, 2.5 to 2, where an
    // out-of-range value would turn into missing.
    EXPECT_EQ(repl("c = 2.5 in 2, nopro"), 0);
    EXPECT_EQ(out(), "(1 real change made)|(1 value truncated because of storage type)");
    EXPECT_EQ(num("c", 2), 2);

    struct row {
        int from;
        const char* exp;
        int to;
        const char* note;
    };
    // The first four rows need a wider type, and 3e9 goes past long straight to double. An
    // extended missing value fits a byte and is a change, while storing 1 over 1 is not.
    const row rows[] = {
        {ST_BYTE, "2.5", ST_FLOAT, "p was byte now float|(1 real change made)"},
        {ST_LONG, "2.5", ST_DOUBLE, "p was long now double|(1 real change made)"},
        {ST_INT, "40000", ST_LONG, "p was int now long|(1 real change made)"},
        {ST_INT, "3e9", ST_DOUBLE, "p was int now double|(1 real change made)"},
        {ST_BYTE, ".a", ST_BYTE, "(1 real change made, 1 to missing)"},
        {ST_BYTE, "1", ST_BYTE, "(0 real changes made)"},
    };
    for (const row& r : rows) {
        add_var("p", r.from);
        put(var("p"), {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
        EXPECT_EQ(repl(std::string("p = ") + r.exp + " in 4"), 0) << r.exp;
        EXPECT_EQ(out(), r.note) << r.exp;
        EXPECT_EQ(type("p"), r.to) << r.exp;
        double want = 0;
        // The expected number is read from the same text the command got, so .a is compared as
        // that particular missing value.
        ASSERT_FALSE(str_to_double(r.exp, &want, 1));
        EXPECT_EQ(num("p", 4), want) << r.exp;
        // The name must be free again, since the next row adds p with another type.
        ds_drop_var_at(ds_, var("p"), 1);
    }
}

TEST_F(GenerateTest, ReplaceCountsOnlyRealChanges)
{
    add_var("f", ST_FLOAT);
    // As a double 0.1 differs from its float form. Comparing before rounding to the storage type
    // would report ten changes in the next command, where none is real.
    put(2, {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    EXPECT_EQ(repl("f = 0.1"), 0);  // stored as the same float
    EXPECT_EQ(out(), "(0 real changes made)");
    EXPECT_EQ(repl("f = f + 0.5 if x > 8"), 0);
    EXPECT_EQ(out(), "(2 real changes made)");
    EXPECT_FLOAT_EQ(num("f", 10), 0.6f);

    EXPECT_EQ(repl("x = x if x < 100"), 0);
    EXPECT_EQ(out(), "(0 real changes made)");
    EXPECT_EQ(repl("x = . in 9/10"), 0);
    EXPECT_EQ(out(), "(2 real changes made, 2 to missing)");
}

TEST_F(GenerateTest, ReplaceCutsTheSortOrderOnlyWhenSomethingChanged)
{
    add_var("k", ST_DOUBLE);
    // The list holds variable numbers in sort order and ends with 0: first k, which is variable 2,
    // then x, which is variable 1.
    const uint16_t sort[] = {2, 1, 0};
    memcpy(ds_->sortlist, sort, sizeof sort);
    EXPECT_EQ(repl("x = x"), 0);
    EXPECT_EQ(ds_->sortlist[1], 1);
    // One changed value in x breaks the order from x onward, so the list ends after k. Order by k
    // still holds, because k was not touched.
    EXPECT_EQ(repl("x = -x in 1"), 0);
    EXPECT_EQ(ds_->sortlist[0], 2);
    EXPECT_EQ(ds_->sortlist[1], 0);
    out();
}

TEST_F(GenerateTest, ReplaceReadsTheTargetAsAlreadyReplaced)
{
    // Each observation sees the values stored before it, so a subscripted
    // target cannot be evaluated ahead over a block.
    put(1, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(repl("x = x[_n-1] + 1 in 2/10"), 0);
    // Observation 2 becomes 1 + 1 = 2, observation 3 reads that 2 and becomes 3, and so on to 10.
    // Reading only the old ones would give 2 throughout the range.
    for (int i = 1; i <= 10; i++) EXPECT_EQ(num("x", i), i) << i;
    EXPECT_EQ(out(), "(9 real changes made)");
    EXPECT_EQ(repl("x = sum(x)"), 0);
    // The running sum reads each x before it is overwritten, so it adds the original 1 to 10 and
    // ends at 55.
    EXPECT_EQ(num("x", 10), 55);
    out();
}

TEST_F(GenerateTest, ReplaceStrings)
{
    add_var("s", 3);
    put_strs("s", {"abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc", "abc"});
    EXPECT_EQ(repl("s = \"abc\""), 0);
    EXPECT_EQ(out(), "(0 real changes made)");
    EXPECT_EQ(repl("s = \"longer text\" in 2"), 0);
    // "longer text" has 11 characters, which sets the new width for the whole variable.
    EXPECT_EQ(out(), "s was str3 now str11|(1 real change made)");
    EXPECT_EQ(str("s", 2), "longer text");
    EXPECT_EQ(str("s", 1), "abc");
    EXPECT_EQ(repl("s = \"a much longer text\" in 3, nopromote"), 0);
    EXPECT_EQ(out(), "(1 real change made)|(1 value truncated because of storage type)");
    // The width is now 11, and the first 11 characters are kept.
    EXPECT_EQ(str("s", 3), "a much long");
    EXPECT_EQ(repl("s = \"\" if x > 8"), 0);
    // Emptied strings count as changes, but unlike numbers they add no "to missing" part to the
    // note.
    EXPECT_EQ(out(), "(2 real changes made)");
}

TEST_F(GenerateTest, ReplaceErrors)
{
    add_var("s", 3);
    add_var("y", ST_DOUBLE);
    struct bad {
        const char* args;
        int rc;
        const char* msg;
    };
    // Type mismatches are tried in both directions. Unlike generate, replace needs an existing
    // target, so an unknown name gives 111.
    const bad cases[] = {
        {"x y = 1", 103, "too many variables specified"},
        {"s = 1", 109, "type mismatch"},
        {"x = \"a\"", 109, "type mismatch"},
        {"x = 1, bogus", 198, "option bogus not allowed"},
        {"nosuch = 1", 111, "variable nosuch not found"},
        {"x", 100, "=exp required"},
    };
    for (const bad& c : cases) {
        EXPECT_EQ(repl(c.args), c.rc) << c.args;
        EXPECT_EQ(out(), c.msg) << c.args;
    }
}

// Lowers the limit on record width to 800 bytes so that widening a variable can be made to fail.
// The limits are set after the base setup, and the test then adds its own variables up to just
// below the limit.
class PromoteWidthTest : public GenerateTest {
protected:
    void SetUp() override
    {
        GenerateTest::SetUp();
        ASSERT_NE(retune([](dataset* d) {
                      d->width_max = 800;
                      d->width_suggested = 800;
                      d->free_big = 0;
                  }),
                  nullptr);
    }
};

TEST_F(PromoteWidthTest, FailedPromotionGoesOnAndEndsWith903)
{
    // 798 bytes of strings and one byte: an int copy of b no longer fits.
    for (const char* name : {"s1", "s2", "s3"}) add_var(name, 244);
    // Three strings of 244 and one of 66 make 798 bytes, and b brings it to 799. A two-byte copy
    // would need 801, one more than the limit.
    add_var("s4", 66);
    add_var("b", ST_BYTE);
    add_obs(3);
    put(var("b"), {1, 1, 1});
    // The failed promotion does not stop the command: both observations are processed, their
    // values become missing in the byte variable, and 903 is returned at the end.
    EXPECT_EQ(repl("b = 1000 in 1/2"), 903);
    const std::string text = out();
    // Finding the text at position 0 checks only how the output begins, so more lines may follow.
    EXPECT_EQ(text.find("(2 real changes made, 2 to missing)|(2 values changed to missing because of storage type)|"
                        "no room to promote variable (e.g., change int to float) because of width",
                        0),
              0u)
        << text;
    EXPECT_EQ(type("b"), ST_BYTE);
    EXPECT_EQ(num("b", 1), MISSING_DOT);
    EXPECT_EQ(num("b", 3), 1);
}

}  // namespace
