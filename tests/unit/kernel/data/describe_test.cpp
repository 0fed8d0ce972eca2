// Describing the data in memory: the header, the variable table, the sort
// line and the r() results of `_describe`, and the shared row pieces.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/data/chars.h"
#include "kernel/data/commands.h"
#include "kernel/data/describe.h"
#include "kernel/lang/macro.h"
#include "kernel/lang/varlist.h"
#include "kernel/system/results.h"
#include "tests/unit/support/syntax_fixture.h"
#include "tests/unit/support/r_results.h"

namespace {

// Runs the command, or calls its row printers directly, and compares the printed lines and then
// the r() results. The expected texts hold only for the 79-column width that SetUp fixes.
class DescribeTest : public SyntaxTest {
protected:
    void SetUp() override
    {
        SyntaxTest::SetUp();
        // The change counter, the line width and the two macros are global and all show in the
        // output: the counter as the changed note, S_FN as the file name and S_FNDATE as the date.
        ds_change_counter = 0;
        ctx_->width = 79;
        g_set.linesize = 79;
        macro_drop("S_FN");
        macro_drop("S_FNDATE");
    }
    // Also resets var_unchecked, so a test that stops between setting and clearing it does not
    // affect the next one.
    void TearDown() override
    {
        macro_drop("S_FN");
        macro_drop("S_FNDATE");
        var_unchecked = 0;
        SyntaxTest::TearDown();
    }

    int describe(const std::string& args) { return run(ds_cmd_describe, args); }

    // Lines printed since the last call, without the trailing blanks of each.
    Lines lines()
    {
        Lines out = DataTest::take();
        for (std::string& l : out)
            while (!l.empty() && l.back() == ' ') l.pop_back();
        return out;
    }

    // One table row printed by itself.
    std::string row(int number, int type, const char* fmt, const char* vl, const char* label,
                    int notes, const char* name, int mode)
    {
        describe_var_row(number, type, fmt, vl, label, notes, name, mode);
        Lines l = lines();
        // A row that breaks over several lines comes back as one string with "|" at each break, so
        // a single comparison also checks where it breaks.
        std::string all;
        for (const std::string& s : l) all += (all.empty() ? "" : "|") + s;
        return all;
    }

    static double r_scalar(const char* name)
    {
        // If the result does not exist, the caller's comparison fails too, because no test expects
        // this value.
        double v = -999;
        EXPECT_TRUE(r_scalar_value(name, &v)) << name;
        return v;
    }

    // price (float, labelled, value label "origin", notes), make (str12),
    // rep78 (int); 3 observations; sorted by make and price.
    void small_dataset()
    {
        // The storage widths are 4, 12 and 2 bytes, so an observation takes 18 bytes and the three
        // observations 54, the size the header tests expect.
        add_var("price", ST_FLOAT);
        add_var("make", 12);
        add_var("rep78", ST_INT);
        add_obs(3);
        var_label_set(1, "Price in {dollars}");
        snprintf(ds_current->vlnames[0], DS_NAME_BYTES, "origin");
        // A note0 of 1 is what gives the variable its star in the table.
        ASSERT_EQ(char_set("price", "note0", "1"), 0);
        // The sort list holds variable numbers counted from 1 and ends with 0, so 2, 1, 0 reads as
        // make, then price.
        ds_current->sortlist[0] = 2;
        ds_current->sortlist[1] = 1;
        ds_current->sortlist[2] = 0;
        snprintf(ds_current->label, DS_LABEL_BYTES, "Car data");
        ASSERT_EQ(macro_set("S_FN", "/data/auto.dta"), 0);
        ASSERT_EQ(macro_set("S_FNDATE", " 3 Jan 2026 09:15"), 0);
        // Comes last, because the steps above may count as changes and the tests expect unchanged
        // data.
        ds_change_counter = 0;
    }
};

TEST_F(DescribeTest, StatLinePutsCommasAndTheExtraText)
{
    struct Case {
        const char* label;
        // Null and an empty text give the same line once trailing blanks are trimmed.
        const char* extra;
        uint64_t count;
        const char* line;
    } cases[] = {
        {"  obs:", nullptr, 0, "  obs:             0"},
        {"  obs:", nullptr, 1234567, "  obs:     1,234,567"},
        {" vars:", "some label", 12, " vars:            12                          some label"},
        {" size:", "* starred", 5, " size:             5                        * starred"},
        {"width:", "", 40, "width:            40"},
        // Too wide for 14 columns with its commas: the cell widens rather than losing them.
        {" size:", nullptr, 123456789012ull, " size:123,456,789,012"},
    };
    for (const Case& c : cases) {
        // The six-character label is followed by a number right-aligned in 14 columns, and the
        // extra text begins after column 46.
        describe_stat_line(c.label, c.extra, c.count);
        Lines l = lines();
        ASSERT_EQ(l.size(), 1u) << c.line;
        EXPECT_EQ(l[0], c.line);
    }
}

// The cell is 11 columns wide. A short format is padded, while a long one is cut and ends in "..":
// "%-20s_very_long" keeps nine characters plus the dots. Long date formats keep only their leading
// "%tc" or "%d".
TEST_F(DescribeTest, FormatCellShortensLongFormats)
{
    struct Case {
        const char* format;
        const char* cell;
    } cases[] = {
        {"%9.0g", "%9.0g      |"},
        {"%11s", "%11s       |"},
        {"%-11.3fc", "%-11.3fc   |"},
        {"%12.0gcx", "%12.0gcx   |"},
        {"%tcDD-Mon-CCYY", "%tc..      |"},
        {"%dD_m_Y_long", "%d..       |"},
        {"%-20s_very_long", "%-20s_ver..|"},
    };
    for (const Case& c : cases) {
        describe_format_cell(c.format);
        // The bar marks the end of the cell; without it lines would trim the padding and the width
        // would go unchecked.
        out_print_text("|");
        out_newline();
        Lines l = lines();
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0], c.cell) << c.format;
    }
}

TEST_F(DescribeTest, RowsInTheThreeNameModes)
{
    // Mode 0: notes star, the label printed as text (braces kept).
    EXPECT_EQ(row(1, ST_FLOAT, "%9.0g", "origin", "Price in {dollars}", 1, "price", 0),
              "price           float  %9.0g       origin   * Price in {dollars}");
    // Long names are cut to 15 (mode 0) or 8 (mode 1) characters by the abbreviator.
    const char* longname = "a_very_long_variable_name";
    // The expected name comes from the abbreviator itself, so the test fixes the length of the cut
    // but not which characters are dropped.
    std::string cut15 = var_name_abbrev(longname, 15);
    ASSERT_EQ(cut15.size(), 15u);
    // A positive type code is the length of a string variable, so 12 prints as str12.
    EXPECT_EQ(row(2, 12, "%12s", "", "", 0, longname, 0), cut15 + " str12  %12s");
    std::string cut8 = var_name_abbrev(longname, 8);
    ASSERT_EQ(cut8.size(), 8u);
    EXPECT_EQ(row(7, ST_INT, "%8.0g", "", "Repair record", 0, longname, 1),
              "    7. " + cut8 + "  int    %8.0g" + std::string(18, ' ') + "Repair record");
    // The number is right-aligned in five columns, which 12345 fills completely, so the name still
    // starts in the same place.
    EXPECT_EQ(row(12345, ST_INT, "%8.0g", "", "", 0, "x", 1), "12345. x         int    %8.0g");
    // Mode 2: a name of 16 characters or more stands on a line of its own.
    EXPECT_EQ(row(2, ST_BYTE, "%8.0g", "", "lab", 0, longname, 2),
              std::string(longname) + "|" + std::string(16, ' ') + "byte   %8.0g" +
                  std::string(18, ' ') + "lab");
    // Fifteen characters are the longest that fit, since one blank must remain before the type.
    EXPECT_EQ(row(2, ST_BYTE, "%8.0g", "", "lab", 0, "fifteen_chars15", 2),
              "fifteen_chars15 byte   %8.0g" + std::string(18, ' ') + "lab");
    // A value-label name longer than 8 characters breaks the row after it.
    EXPECT_EQ(row(3, ST_LONG, "%12.0g", "longlabelname", "text", 1, "v", 0),
              "v               long   %12.0g      longlabelname|" + std::string(44, ' ') +
                  "* text");
}

// Checks that wrapping loses nothing: the pieces joined with single blanks must give back the
// whole label, and no line may go past column 79.
TEST_F(DescribeTest, LongRowLabelsWrapUnderTheLabelColumn)
{
    std::string label = "one two three four five six seven eight nine ten eleven twelve thirteen";
    describe_var_row(1, ST_FLOAT, "%9.0g", "", label.c_str(), 0, "x", 0);
    Lines got = lines();
    ASSERT_GE(got.size(), 2u);
    const std::string head = "x               float  %9.0g                  ";
    ASSERT_EQ(got[0].compare(0, head.size(), head), 0) << got[0];
    std::string words = got[0].substr(head.size());
    for (size_t i = 1; i < got.size(); i++) {
        // Later pieces are indented by 48 columns, two more than where the label begins on the
        // first line.
        EXPECT_EQ(got[i].find_first_not_of(' '), 48u) << got[i];
        words += " " + got[i].substr(48);
    }
    for (const std::string& l : got) EXPECT_LE(l.size(), 79u) << l;
    EXPECT_EQ(words, label);
}

TEST_F(DescribeTest, TableHeaderInBothLayouts)
{
    describe_table_header(0);
    describe_table_header(1);
    Lines expected = {"              storage  display     value",
                      "variable name   type   format      label      variable label",
                      "",
                      "    variable  storage  display     value",
                      "      name      type   format      label      variable label",
                      ""};
    Lines got = lines();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); i++) {
        // Entries 2 and 5 are the rules under the two headings; their empty strings only hold the
        // place.
        if (i == 2 || i == 5) EXPECT_EQ(got[i], std::string(79, '-'));
        else EXPECT_EQ(got[i], expected[i]);
    }
}

TEST_F(DescribeTest, FullDescriptionOfTheData)
{
    small_dataset();
    ASSERT_EQ(describe(""), 0);
    Lines got = lines();
    Lines expected = {
        "",
        "Contains data from /data/auto.dta",
        "  obs:             3                          Car data",
        " vars:             3                          3 Jan 2026 09:15",
        " size:            54",
        "RULE",
        "              storage  display     value",
        "variable name   type   format      label      variable label",
        "RULE",
        "price           float  %9.0g       origin   * Price in {dollars}",
        "make            str12  %12s",
        "rep78           int    %8.0g",
        "                                            * indicated variables have notes",
        "RULE",
        "Sorted by:  make  price",
    };
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); i++) {
        // RULE stands for a line of which only the length is checked.
        if (expected[i] == "RULE") EXPECT_EQ(got[i].size(), 79u) << i;
        else EXPECT_EQ(got[i], expected[i]) << i;
    }
    EXPECT_EQ(r_scalar("N"), 3);
    EXPECT_EQ(r_scalar("k"), 3);
    EXPECT_EQ(r_scalar("width"), 4 + 12 + 2);
    EXPECT_EQ(r_scalar("changed"), 0);
    EXPECT_EQ(r_scalar("k_max"), ds_current->K_max);
    EXPECT_EQ(r_scalar("widthmax"), ds_current->width_max);
    // The result is one below the dataset's own limit and never above 2147483646.
    EXPECT_EQ(r_scalar("N_max"), std::min<double>(ds_current->N_max - 1.0, 2147483646.0));
    // Without the varlist option the macro is not set at all, not even to an empty text.
    EXPECT_EQ(r_macro_text("varlist"), nullptr);
}

TEST_F(DescribeTest, OptionsChangeTheHeaderAndTheResults)
{
    small_dataset();
    ASSERT_EQ(char_set("_dta", "note0", "1"), 0);
    // Any count above zero is reported as r(changed) = 1, so the 4 does not come through as a
    // number.
    ds_change_counter = 4;
    // short leaves out the variable table, detail adds the width line and nodate removes the date
    // beside the variable count.
    ASSERT_EQ(describe(", short detail nodate varlist"), 0);
    Lines expected = {
        "",
        "Contains data from /data/auto.dta",
        "  obs:             3                          Car data",
        " vars:             3",
        "width:            18",
        " size:            54",
        "Sorted by:  make  price",
        "     Note:  dataset has changed since last saved",
    };
    EXPECT_EQ(lines(), expected);
    EXPECT_STREQ(r_macro_text("varlist"), "price make rep78");
    EXPECT_STREQ(r_macro_text("sortlist"), "make price");
    EXPECT_EQ(r_scalar("changed"), 1);

    // Without short the _dta notes show on the size line.
    ASSERT_EQ(describe(""), 0);
    Lines got = lines();
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[4], " size:            54                          (_dta has notes)");
}

TEST_F(DescribeTest, TypedVariablesShowOnlyTheirRows)
{
    small_dataset();
    // Typed variables replace the whole header, so short makes no difference: a blank line, two
    // heading lines, a rule and the rows in typed order.
    for (const char* args : {"rep78 price", "rep78 price, short"}) {
        ASSERT_EQ(describe(args), 0) << args;
        Lines got = lines();
        ASSERT_EQ(got.size(), 6u) << args;
        EXPECT_EQ(got[0], "");
        EXPECT_EQ(got[1], "              storage  display     value");
        EXPECT_EQ(got[4], "rep78           int    %8.0g");
        EXPECT_EQ(got[5], "price           float  %9.0g       origin   * Price in {dollars}");
    }
    ASSERT_EQ(describe("make, numbers"), 0);
    Lines got = lines();
    ASSERT_EQ(got.size(), 5u);
    // The number is the variable's position in the dataset, so make is 2 although it is the only
    // row.
    EXPECT_EQ(got[4], "    2. make      str12  %12s");
}

TEST_F(DescribeTest, EngineDescribesTheGivenVariablesInTheirOrder)
{
    small_dataset();
    describe_opts o{};
    o.varlist = 1;
    // Variable numbers count from 1; rows and r(varlist) both follow this order and not that of
    // the dataset.
    const int vars[] = {3, 1};
    ASSERT_EQ(describe_memory(o, true, vars, 2), 0);
    Lines got = lines();
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[4], "rep78           int    %8.0g");
    EXPECT_EQ(got[5], "price           float  %9.0g       origin   * Price in {dollars}");
    const char* text = r_macro_text("varlist");
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "rep78 price");

    describe_file_opts fo{};
    // A file that is not there: not found, nothing described.
    EXPECT_EQ(describe_file("/nonexistent/dir/nofile.dta", nullptr, 0, fo), 601);
}

TEST_F(DescribeTest, EstimationSampleMarkerIsLeftOutUnlessAll)
{
    add_var("a", ST_FLOAT);
    // The parentheses in "(e)" would not pass the name check, so it is off for this one add.
    var_unchecked = 1;
    add_var("(e)", ST_BYTE);
    var_unchecked = 0;
    add_var("b", ST_DOUBLE);
    add_obs(2);
    ASSERT_EQ(describe(""), 0);
    Lines got = lines();
    EXPECT_EQ(got[3], " vars:             2");
    // Two observations of 4 + 8 bytes make 24; with all, the marker's extra byte per observation
    // makes it 26 further down.
    EXPECT_EQ(got[4], " size:            24");
    EXPECT_EQ(got[9], "a               float  %9.0g");
    EXPECT_EQ(got[10], "b               double %10.0g");
    EXPECT_EQ(r_scalar("k"), 2);
    EXPECT_EQ(r_scalar("width"), 12);
    ASSERT_EQ(describe(", short varlist"), 0);
    // Throws away this run's output, so that the line indexes after the next command start from
    // its own first line.
    lines();
    EXPECT_STREQ(r_macro_text("varlist"), "a b");

    ASSERT_EQ(describe(", all numbers"), 0);
    got = lines();
    EXPECT_EQ(got[3], " vars:             3");
    EXPECT_EQ(got[4], " size:            26");
    EXPECT_EQ(got[10], "    2. (e)       byte   %8.0g");
    EXPECT_EQ(got[11], "    3. b         double %10.0g");
    EXPECT_EQ(r_scalar("k"), 3);

    // Without all, the rows after the marker are numbered as if it were absent.
    ASSERT_EQ(describe(", numbers"), 0);
    got = lines();
    // b is the third variable but prints as 2, because the hidden marker takes no number.
    EXPECT_EQ(got[10], "    2. b         double %10.0g");
}

TEST_F(DescribeTest, EmptyDatasetAndLongDataLabel)
{
    ASSERT_EQ(describe(""), 0);
    // With no variables there is no table, and with S_FN dropped no file name; the sort line
    // stays, with nothing after it.
    Lines expected = {"", "Contains data", "  obs:             0", " vars:             0",
                      " size:             0", "Sorted by:"};
    EXPECT_EQ(lines(), expected);

    // A label of at least linesize - 46 characters is broken into pieces of
    // at most linesize - 48 = 31 characters, the later ones indented by 48.
    snprintf(ds_current->label, DS_LABEL_BYTES, "%s",
             "A fairly long data label that goes past the line width");
    ASSERT_EQ(describe(""), 0);
    Lines got = lines();
    ASSERT_GE(got.size(), 4u);
    // The label has 54 characters, above the limit of 33. "A fairly long data label that" takes
    // 29, and adding " goes" would make 34, more than the 31 allowed, so the break comes there.
    EXPECT_EQ(got[2],
              "  obs:             0" + std::string(26, ' ') + "A fairly long data label that");
    EXPECT_EQ(got[3], std::string(48, ' ') + "goes past the line width");
}

TEST_F(DescribeTest, OptionErrors)
{
    small_dataset();
    struct Case {
        const char* args;
        int rc;
        // An empty text means only that something must be printed; the wording is then not
        // compared.
        const char* msg;
    } cases[] = {
        {", numbers fullnames", 198, "options numbers and fullnames may not be combined"},
        {", bogus", 198, "option bogus not allowed"},
        {"nosuch", 111, "variable nosuch not found"},
        {"if price > 1", 101, ""},
        {"in 1/2", 101, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.args), c.rc) << c.args;
        // Takes the output before any check, so each case starts with nothing left over from the
        // last.
        std::string out = take_joined();
        if (c.msg[0]) {
            EXPECT_EQ(out, c.msg) << c.args;
        } else {
            EXPECT_FALSE(out.empty()) << c.args;
        }
    }
}

TEST_F(DescribeTest, FullnamesKeepsLongNames)
{
    add_var("a_name_of_twenty_chars", ST_BYTE);
    ASSERT_EQ(describe(", fullnames"), 0);
    Lines got = lines();
    ASSERT_GE(got.size(), 11u);
    // The name has 22 characters, so with fullnames it gets a line of its own and the type follows
    // on the next, under the type column. Index 9 is the first row after the header, the headings
    // and their rules.
    EXPECT_EQ(got[9], "a_name_of_twenty_chars");
    EXPECT_EQ(got[10], "                byte   %8.0g");
    ASSERT_EQ(describe(""), 0);
    got = lines();
    // Without the option the name is cut to 15 characters and the row stays on one line.
    EXPECT_EQ(got[9], std::string(var_name_abbrev("a_name_of_twenty_chars", 15)) + " byte   %8.0g");
}

}  // namespace
