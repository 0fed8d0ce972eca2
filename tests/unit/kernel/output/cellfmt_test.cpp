// Table cells: combined cell formats, string and blank fields, right
// alignment, cell printing, the guarded business-date kernels and the
// refusals of `_bcalendar load`.
#include <gtest/gtest.h>

#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/tokenizer.h"
#include "kernel/lang/cmdline.h"
#include "kernel/output/cellfmt.h"
#include "kernel/output/commands/commands.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "kernel/system/results.h"
#include "tests/unit/support/print_fixture.h"

namespace {

// The requested format supplies the width, while the variable's format supplies the letter,
// decimals and comma flag: "%9.0g" with "%10.2fc" gives "%9.2fc". A left-justify sign is dropped,
// as "%-12.3g" under "%8.0g" becomes "%8.3g". String, e and unparsable variable formats leave the
// request as it was, and a date format is returned whole.
TEST(CellFmt, CombineFormats)
{
    struct Case {
        const char* requested;
        const char* variable;
        const char* want;
    } cases[] = {
        {"%9.0g", "%10.2fc", "%9.2fc"}, {"%9.0g", "%9s", "%9.0g"},    {"%9.0g", "%td", "%td"},
        {"%9.0g", "%8.0g", "%9.0g"},    {"%8.0g", "%-12.3g", "%8.3g"}, {"%9.0g", "%10.3e", "%9.0g"},
        {"%9.0g", "junk", "%9.0g"},     {"junk", "%9.2f", "junk"},     {"%9.0g", "%9,2f", "%9.2f"},
        // Decimals that do not fit the requested width would make an invalid format.
        {"%9.0g", "%20.12f", "%9.0g"},
    };
    for (const Case& c : cases) {
        char out[FMT_TEXT_BYTES];
        EXPECT_STREQ(fmt_combine_formats(c.requested, c.variable, out), c.want)
            << c.requested << " with " << c.variable;
    }
}

// Unlike the plain combiner, this one can narrow a date format by appending 0 and a width. A
// request of 10 turns "%tc" into "%tc010", and a request of 8 turns "%td" into "%td09". A request
// wider than the date's own width, such as 12 for "%td", adds nothing.
TEST(CellFmt, CombineFormatsForDates)
{
    struct Case {
        const char* requested;
        const char* variable;
        const char* want;
    } cases[] = {
        {"%8.0g", "%td", "%td09"},      {"%12.0g", "%td", "%td"},   {"%10.0g", "%tc", "%tc010"},
        {"%40.0g", "%tc", "%tc"},       {"%9.0g", "%10.2f", "%9.2f"},
        {"%8.0g", "%tbmycal", "%tbmycal:09"},
    };
    for (const Case& c : cases) {
        char out[FMT_TEXT_BYTES];
        EXPECT_STREQ(fmt_combine_formats_date(c.requested, c.variable, out), c.want)
            << c.requested << " with " << c.variable;
        // A result of 0 means the text was accepted, so a suffix the parser could not read back
        // would fail here even if the expected string matched.
        EXPECT_EQ(fmt_parse(out, FMT_MODE_ANY, nullptr), 0) << out;
    }
}

// Width and the minus sign carry over to the string format and decimals are dropped. Dates use
// their display width (18 for "%tc"), a centred string gets width 0, and text that does not parse
// falls back to "%9s".
TEST(CellFmt, StringFields)
{
    char out[FMT_STRING_FMT_BYTES];
    EXPECT_STREQ(fmt_string_format("%-10.2f", out), "%-10s");
    EXPECT_STREQ(fmt_string_format("%9.0g", out), "%9s");
    EXPECT_STREQ(fmt_string_format("%~20s", out), "%0s");
    EXPECT_STREQ(fmt_string_format("%tc", out), "%18s");
    EXPECT_STREQ(fmt_string_format("%-td", out), "%-9s");
    EXPECT_STREQ(fmt_string_format("not a format", out), "%9s");
    EXPECT_STREQ(fmt_string_format("%~10.2f", out), "%9s");  // a centred number is no format
    EXPECT_STREQ(fmt_string_format("%-244s", out), "%-244s");
}

TEST(CellFmt, AlignRight)
{
    snprintf(fmt_result_buffer, FMT_RESULT_BYTES, "12345678");
    fmt_align_right(10);
    EXPECT_STREQ(fmt_result_buffer, "  12345678");
    // The buffer already holds ten characters from the previous call, so width 5 must neither cut
    // nor shift it.
    fmt_align_right(5);
    EXPECT_STREQ(fmt_result_buffer, "  12345678");
    snprintf(fmt_result_buffer, FMT_RESULT_BYTES, "%s", std::string(78, 'x').c_str());
    fmt_align_right(79);
    EXPECT_EQ(std::string(fmt_result_buffer), " " + std::string(78, 'x'));
    // A width past the line keeps the text whole within 79 characters.
    snprintf(fmt_result_buffer, FMT_RESULT_BYTES, "abc");
    // The width is held to 79, which leaves 76 blanks before the three letters.
    fmt_align_right(200);
    EXPECT_EQ(std::string(fmt_result_buffer), std::string(76, ' ') + "abc");
}

TEST(CellFmt, GuardedBusinessDates)
{
    // Values on or outside the calendar's bounds, and unknown calendars, are missing.
    for (double x : {2936549.0, -679350.0, 3e6, MISSING_DOT}) {
        EXPECT_EQ(bcal_dofb(x, "%tbnosuchcal"), MISSING_DOT) << x;
        EXPECT_EQ(bcal_bofd(x, "nosuchcal"), MISSING_DOT) << x;
    }
    // Day 0 is well inside the range, so the missing result here comes from the name alone. These
    // calls also swap the name forms used above: both functions take a name with or without the
    // "%tb" prefix.
    EXPECT_EQ(bcal_dofb(0, "null"), MISSING_DOT);
    EXPECT_EQ(bcal_bofd(0, "%tbnull"), MISSING_DOT);
    EXPECT_EQ(bcal_dofb(0, "no-name"), MISSING_DOT);
    char name[8];
    EXPECT_STREQ(bcal_default_name(name), "null");
}

class CellPrintTest : public PrintFixture {};

TEST_F(CellPrintTest, PrintCellRightAligned)
{
    fmt_print_cell("%9.0g", 3.5, nullptr, 10);
    out_newline();
    // The text needs ten characters and the cell has four; it is printed whole, so a narrow cell
    // widens rather than loses digits.
    fmt_print_cell("%10.2f", 1234567.891, nullptr, 4);
    out_newline();
    EXPECT_EQ(take(), "       3.5|1234567.89");
}

class BcalendarCommandTest : public PrintFixture {
protected:
    int run(const char* args)
    {
        // The command reads its arguments from the shared tokenizer, so g_tok has to be set to the
        // text after the command word before the call.
        tok_begin(&g_tok, args);
        return out_cmd_bcalendar(0);
    }
};

TEST_F(BcalendarCommandTest, RefusalsAndTheirMessages)
{
    EXPECT_EQ(run("lo x"), 198);
    EXPECT_EQ(take(), "invalid syntax");
    EXPECT_EQ(run("load"), 198);
    EXPECT_EQ(take(), "nothing found where calendar name or %fmt expected");
    EXPECT_EQ(run(("load " + std::string(80, 'a')).c_str()), 198);
    EXPECT_NE(take().find("\" is too long to be a calendar name of %fmt"), std::string::npos);
    EXPECT_EQ(run("load simple extra"), 198);
    EXPECT_EQ(take(), "\"extra\" found where nothing expected");
    // A "1" after the name is accepted, so the complaint moves on to the word behind it.
    EXPECT_EQ(run("load simple 1 more"), 198);
    EXPECT_EQ(take(), "\"more\" found where nothing expected");
    EXPECT_EQ(run("load 9lives"), 198);
    EXPECT_EQ(take(), "9lives is an invalid calendar name or %fmt");
    // The name is taken from between "%tb" and the colon. The syntax is valid, so the code is 601
    // for the absent file and not 198.
    EXPECT_EQ(run("load %tbnosuchcal:CCYY"), 601);
    EXPECT_EQ(take(), "file nosuchcal.qvbcal not found");
}

}  // namespace
