// list and flist: the table layout and its options, the display form,
// constant variables, summary rows and the option errors.
#include <gtest/gtest.h>

#include <string>

#include "kernel/data/commands.h"
#include "kernel/data/vlab.h"
#include "tests/unit/support/syntax_fixture.h"

namespace {

// Runs list and flist on one small dataset and compares the printed lines with expected text.
// Before a test the fixture builds four variables and four observations; x is missing in
// observation 3, and s is filled in observations 1 and 2 only. A test hands the arguments after
// the command word to list() or flist(), which call the same ds_cmd_list and differ in its last
// argument. It then reads the output through shown(), which makes box characters legible, or
// through take_joined() for messages. Reading consumes the lines, so output left unread would
// shift the indexes used on the next run.
class ListTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // The order of these calls fixes the variable numbers: x is 1, g 2, s 3 and
        // longvariablename 4. put and ds_put_str count from 1, while arrays such as vlnames are
        // indexed from 0.
        add_var("x", ST_DOUBLE);
        add_var("g", ST_BYTE);
        add_var("s", 30);
        add_var("longvariablename", ST_FLOAT);
        add_obs(4);
        // 0x1p1023 is the number stored for ".", so x has three values out of four; the summary
        // rows depend on that.
        put(1, {1, 2.5, 0x1p1023, 4});
        put(2, {1, 1, 2, 2});
        put(4, {10, 20, 30, 40});
        ds_put_str(ds_current, 1, 3, "abcdefghijklmnopqrstuvwxyz0123");
        ds_put_str(ds_current, 2, 3, "b");
    }
    int list(const std::string& args) { return run(ds_cmd_list, args); }
    int flist(const std::string& args) { return run(ds_cmd_list, args, 1); }
    // The lines with the box characters shown: corners and junctions as
    // letters (t r j J top and bottom corners, L R left and right tees,
    // T B top and bottom tees), rules as "-", bars as "|".
    Lines shown()
    {
        // Bytes 1 to 8 index the string below, so 1 becomes T and 8 becomes t. Other characters,
        // including "-" and "|", pass through unchanged, and the positions in the line stay the
        // same.
        Lines out = take();
        for (std::string& l : out)
            for (char& c : l)
                if (c >= 1 && c <= 8) c = "TBLRJjrt"[c - 1];
        return out;
    }
};

TEST_F(ListTest, TableLayoutAndAbbreviatedHeaders)
{
    ASSERT_EQ(list(""), 0);
    EXPECT_EQ(shown(), Lines({"",
                              "     t-----------------------------------------------------r",
                              "     |   x   g                                s   longva~e |",
                              "     L-----------------------------------------------------R",
                              "  1. |   1   1   abcdefghijklmnopqrstuvwxyz0123         10 |",
                              "  2. | 2.5   1                                b         20 |",
                              "  3. |   .   2                                          30 |",
                              "  4. |   4   2                                          40 |",
                              "     j-----------------------------------------------------J"}));
    // Five characters leave the first three letters, the tilde and the last letter.
    ASSERT_EQ(list("x longvariablename, abbreviate(5)"), 0);
    EXPECT_EQ(shown()[2], "     |   x   lon~e |");
}

TEST_F(ListTest, SeparatorsAndDividers)
{
    // g runs 1, 1, 2, 2, so its one change puts a single rule between observations 2 and 3.
    ASSERT_EQ(list("x g, sepby(g)"), 0);
    EXPECT_EQ(shown(), Lines({"", "     t---------r", "     |   x   g |", "     L---------R",
                              "  1. |   1   1 |", "  2. | 2.5   1 |", "     L---------R",
                              "  3. |   .   2 |", "  4. |   4   2 |", "     j---------J"}));
    // With four observations a rule every three falls after the third. The divider also changes
    // the rules, which get a tee or a cross wherever the column bar meets them.
    ASSERT_EQ(list("x g, separator(3) divider"), 0);
    EXPECT_EQ(shown(), Lines({"", "     t-----T---r", "     |   x | g |", "     L-----+---R",
                              "  1. |   1 | 1 |", "  2. | 2.5 | 1 |", "  3. |   . | 2 |",
                              "     L-----+---R", "  4. |   4 | 2 |", "     j-----B---J"}));
    // Zero turns the separating rules off. Without observation numbers the left margin shrinks
    // from five blanks to two, and noheader drops the rule under the names along with them.
    ASSERT_EQ(list("x g, separator(0) noobs noheader"), 0);
    EXPECT_EQ(shown(), Lines({"", "  t---------r", "  |   1   1 |", "  | 2.5   1 |", "  |   .   2 |",
                              "  |   4   2 |", "  j---------J"}));
}

TEST_F(ListTest, CleanCutStringsAndDotz)
{
    // The frame lines disappear and the bars become blanks, but the columns keep their spacing.
    ASSERT_EQ(list("x g, clean"), 0);
    EXPECT_EQ(shown(), Lines({"", "         x   g  ", "  1.     1   1  ", "  2.   2.5   1  ",
                              "  3.     .   2  ", "  4.     4   2  "}));
    // A 30-character string in a 12-wide column: 10 characters and "..", left-justified.
    ASSERT_EQ(list("x s in 1/2, string(10)"), 0);
    Lines out = shown();
    EXPECT_EQ(out[4], "  1. |   1   abcdefghij.. |");
    EXPECT_EQ(out[5], "  2. | 2.5   b            |");
    // nodotz: .z shows as blanks, .a still shows.
    ds_put_num(ds_missing_code(26), 1, ds_current, 1);
    // Code 1 is .a and code 26 is .z. Both go into x, and the column is then two characters wide,
    // as ".a" needs.
    ds_put_num(ds_missing_code(1), 2, ds_current, 1);
    ASSERT_EQ(list("x in 1/2, nodotz"), 0);
    out = shown();
    EXPECT_EQ(out[4], "  1. |    |");
    EXPECT_EQ(out[5], "  2. | .a |");
}

TEST_F(ListTest, ValueLabelsUnlessNolabel)
{
    // The label set covers the value 1 and not 2, so one listing shows both a labelled and an
    // unlabelled value.
    vlab_block* b = vlab_new_block("grp", 0, 0);
    ASSERT_NE(b, nullptr);
    b = vlab_insert(b, 0, "first group", 1);
    ASSERT_NE(b, nullptr);
    // Index 1 is g, the second variable. Storing the set's name here is what ties the labels to
    // the variable.
    snprintf(ds_current->vlnames[1], DS_NAME_BYTES, "grp");
    ASSERT_EQ(list("g"), 0);
    Lines out = shown();
    // The label text is shown in the format's width (%8.0g here).
    EXPECT_EQ(out[2], "     |        g |");
    // "first group" has 11 characters and is cut to 8. The value 2 in observation 3 has no label
    // and is printed as a number, right-justified in the same 8 characters.
    EXPECT_EQ(out[4], "  1. | first gr |");
    EXPECT_EQ(out[6], "  3. |        2 |");
    // Without labels the width comes from the numbers again, and the column shrinks to one
    // character.
    ASSERT_EQ(list("g, nolabel"), 0);
    EXPECT_EQ(shown()[4], "  1. | 1 |");
}

TEST_F(ListTest, SummaryRows)
{
    // The missing x is left out: 1 + 2.5 + 4 = 7.5 over 3 values gives 2.5, while g gives 6 over
    // 4, or 1.5. The rows come as Mean, Sum, N whatever the order of the options, and their names
    // widen the left margin by one character.
    ASSERT_EQ(list("x g, sum mean N"), 0);
    EXPECT_EQ(shown(), Lines({"", "      t-----------r", "      |   x     g |", "      L-----------R",
                              "   1. |   1     1 |", "   2. | 2.5     1 |", "   3. |   .     2 |",
                              "   4. |   4     2 |", "      L-----------R", " Mean | 2.5   1.5 |",
                              "  Sum | 7.5     6 |", "    N |   3     4 |", "      j-----------J"}));
    // labvar(g) moves the word "Mean" into the column of g, so g shows no mean of its own and the
    // margin keeps its usual width.
    ASSERT_EQ(list("x g, mean labvar(g)"), 0);
    Lines out = shown();
    EXPECT_EQ(out[2], "     |   x      g |");
    EXPECT_EQ(out[9], "     | 2.5   Mean |");
    // N(x) alone; a mean over no values is "."
    ASSERT_EQ(list("x g in 3, N(x) mean(x)"), 0);
    out = shown();
    EXPECT_EQ(out[6], " Mean | .     |");
    EXPECT_EQ(out[7], "    N | 0     |");
}

TEST_F(ListTest, ObservationFieldWidths)
{
    // The fixture's 4 observations plus 995 give 999, the last number that fits the narrow margin.
    // The added observations hold missing values, hence the "." in g.
    ASSERT_EQ(ds_add_obs(ds_current, 995, 1), 0);  // 999 observations
    ASSERT_EQ(list("g in 999"), 0);
    EXPECT_EQ(shown()[4], "999. | . |");
    // A summary row widens the margin by one, so 999 gets a leading blank.
    ASSERT_EQ(list("g in 999, mean"), 0);
    EXPECT_EQ(shown()[4], " 999. | . |");
    // One more observation makes the number four digits long, and the margin grows without a
    // summary row.
    ASSERT_EQ(ds_add_obs(ds_current, 1, 1), 0);
    ASSERT_EQ(list("g in 1000"), 0);
    EXPECT_EQ(shown()[4], "1000. | . |");
}

TEST_F(ListTest, ConstantVariables)
{
    // In observations 3 and 4 g is 2 twice and s is empty twice. Both columns go into the table of
    // constants, and a note takes the place of the second table.
    ASSERT_EQ(list("g s in 3/4, constant"), 0);
    EXPECT_EQ(shown(), Lines({"", "     t-------r", "     | g   s |", "     L-------R", "     | 2     |",
                              "     j-------J", "     (no variables vary in 2 observations)"}));
    ASSERT_EQ(list("g in 4, constant"), 0);
    EXPECT_EQ(shown().back(), "     (no variables vary in 1 observation)");
    ASSERT_EQ(list("x g in 3/4, constant(g)"), 0);
    Lines out = shown();
    EXPECT_EQ(out[4], "     | 2 |");
    EXPECT_EQ(out[10], "  3. | . |");
    // Over all four observations g is both 1 and 2, so naming it as constant is an error.
    EXPECT_EQ(list("x g, constant(g)"), 459);
    EXPECT_EQ(take_joined(), "g not constant");
}

TEST_F(ListTest, DisplayForm)
{
    ASSERT_EQ(list("x g in 1, display"), 0);
    EXPECT_EQ(shown(), Lines({"", "     t-------r", "  1. | x | g |", "     | 1 | 1 |", "     j-------J"}));
    // Columns that do not fit the line are packed into groups of one block.
    ASSERT_EQ(list("x g s longvariablename in 1, linesize(40)"), 0);
    EXPECT_EQ(shown(), Lines({"",
                              "     t--------------------------------r",
                              "  1. | x | g                          |",
                              "     | 1 | 1                          |",
                              "     L--------------------------------R",
                              "     | s                              |",
                              "     | abcdefghijklmnopqrstuvwxyz0123 |",
                              "     L--------------------------------R",
                              "     | longva~e                       |",
                              "     |       10                       |",
                              "     j--------------------------------J"}));
    // The table does not fit 30 columns, so the display form is chosen by itself.
    ASSERT_EQ(list("x s in 1, linesize(30) string(20)"), 0);
    EXPECT_EQ(shown()[2], "  1. | x                     |");
    // ALLOC2 sets the size of a work area of the display form; a size that is too small ends in an
    // error code and a message.
    ASSERT_EQ(list("x in 1, display ALLOC2(10)"), 1000);
    EXPECT_EQ(take_joined(),
              "Area for internal area alloc2 needs to be larger than 10. This should not happen but, "
              "to get around the problem, you can specify option ALLOC2(#) with a value larger than 10.");
    ASSERT_EQ(list("x in 1, display DEBUG"), 0);
    Lines out = shown();
    EXPECT_EQ(out[0], "allocating 537 to dipgm");
    EXPECT_EQ(out[1], "using 65 for dipgm");
}

TEST_F(ListTest, NothingToList)
{
    // No observation has g equal to 9. That is a success with no output at all, not even a header.
    ASSERT_EQ(list("x if g == 9"), 0);
    EXPECT_TRUE(take().empty());
    ASSERT_EQ(flist("x g"), 0);
    // x takes 10 characters and g takes 8 although their values are shorter, since flist does not
    // look through the data for the widths.
    EXPECT_EQ(shown()[2], "     |          x          g |");  // no width pass: format widths
}

TEST_F(ListTest, OptionErrors)
{
    struct err_case {
        const char* args;  // after the command word
        int rc;            // expected code
        const char* msg;   // expected output, joined
    };
    // The limits are tested one step outside: 34 for abbreviate() and 29 for linesize(). Code 198
    // stands for bad options, 109 for a string where a number is needed and 111 for a variable not
    // in the list.
    const err_case cases[] = {
        {"x, fast compress", 198, "may not combine -fast- and -compress- options"},
        {"x, clean display", 198, "may not specify both -clean- and -display- options"},
        {"x, table display", 198, "may not specify both -table- and -display- options"},
        {"x g, sep(2) sepby(g)", 198, "options sep() and sepby() may not be combined"},
        {"x, abbreviate(34)", 198, "abbreviate() must be between 1 and 33"},
        {"x, linesize(29)", 198, "linesize() must be between 30 and 255"},
        {"x s, sum(s)", 109, "may not specify sum() for string variable s"},
        {"x, mean(g)", 111, "mean() variable g not in varlist"},
        {"x, mean labvar(g)", 111, "labvar() not found in varlist"},
        {"x, bogus", 198, "option bogus not allowed"},
    };
    for (const err_case& c : cases) {
        EXPECT_EQ(list(c.args), c.rc) << c.args;
        // The whole output must equal the message, so a table printed before the error would fail
        // the test too.
        EXPECT_EQ(take_joined(), c.msg) << c.args;
    }
}

}  // namespace
