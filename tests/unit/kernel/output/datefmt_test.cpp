// Date and time display formats: (value, format, text) against Python's
// datetime, %tC around leap seconds, values that are not dates, the finishing
// steps, and the bound on the destination.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/dates.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"
#include "tests/unit/support/dates_rows.h"

using namespace dates_rows;

namespace {

std::string fmt_t(double x, const char* fmt)
{
    char buf[DATEFMT_DEST_BYTES];
    date_format_t(x, fmt, buf);
    return buf;
}

}  // namespace

TEST(DateFormat, ValuesMatchTheIndependentTable)
{
    for (const fmt_row& r : FMT_ROWS) {
        SCOPED_TRACE(std::string(r.fmt) + " of " + std::to_string(r.x));
        EXPECT_EQ(fmt_t(r.x, r.fmt), r.text);
        // The number formatter hands every date format to the date formatter.
        EXPECT_STREQ(fmt_format_number(r.fmt, r.x), r.text);
    }
}

TEST(DateFormat, LeapSecondsShowAsSecond60)
{
    BaseDir base(repo_system_base());
    for (const fmt_row& r : LEAP_FMT_ROWS) {
        SCOPED_TRACE(std::to_string(r.x));
        EXPECT_EQ(fmt_t(r.x, r.fmt), r.text);
    }
    EXPECT_EQ(fmt_t(LEAP_FMT_ROWS[4].x, "%tC"), "31dec2008 23:59:60");
}

TEST(DateFormat, ValuesThatAreNotDates)
{
    struct { double x; const char* fmt; const char* want; } cases[] = {
        {missing_ext('a'), "%td", "       .a"},
        {M, "%tc", "                 ."},
        {missing_ext('z'), "%-tm", ".z     "},
        {99, "%ty", "  99"},                        // year 99 is not in the calendar
        {10000, "%ty", "1.0e+04"},                  // wider than the counted width
        {2936550, "%td", "  2936550"},
        {1e20, "%tc", "       1.00000e+20"},
        {5, "%tbnosuch", "        ."},               // no such calendar: missing
        {missing_ext('c'), "%tbnosuch", "       .c"},
        {1.5, "%tg", "      1.5"},
        {1.5, "%tg012", "      1.5"},
        {12345, "%tdMONTH", "    12345"},           // an invalid format prints by %9.0g
        {12345, "%tx", "    12345"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(fmt_t(c.x, c.fmt), c.want);
    }
}

TEST(DateFormat, JustifyAndFixedWidth)
{
    struct { const char* text; int width, just; bool fixed; const char* want; } cases[] = {
        {"  ab ", 6, 0, false, "  ab  "},
        {"ab", 5, 0, false, "  ab "},
        {"ab", 5, -1, false, "ab   "},
        {" ab", 5, 1, false, "   ab"},
        {"abcdef", 4, 1, false, "abcdef"},
        {"abcdef", 4, 1, true, "ab.."},
        {" abc ", 4, -1, true, "abc "},
        {"abcdef", 6, 1, true, "abcdef"},
        {"abc", 1, 1, true, "."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char buf[DATEFMT_DEST_BYTES];
        strcpy(buf, c.text);
        if (c.fixed) date_fixed_width(c.width, buf, c.just);
        else date_justify(buf, c.width, c.just);
        EXPECT_STREQ(buf, c.want);
    }
    char buf[DATEFMT_DEST_BYTES];
    strcpy(buf, " x ");
    date_justify(buf, DATEFMT_DEST_BYTES, 1);
    EXPECT_STREQ(buf, " x ");  // widths of the whole destination leave the text alone
}

// A layout of 79 month names makes more text than the destination holds: it is
// cut at the destination's last byte, never written past it.
TEST(DateFormat, LongLayoutsStayInTheDestination)
{
    date_format_desc d{};
    d.unit = 'd';
    d.justification = 1;
    for (int i = 0; i < FMT_LAYOUT_MAX; i++) d.layout[i] = FMT_DC_Month;
    d.layout[FMT_LAYOUT_MAX] = FMT_DC_END;
    d.width = 9 * FMT_LAYOUT_MAX;
    char buf[DATEFMT_DEST_BYTES + 16];
    memset(buf, '#', sizeof buf);
    date_format_value(buf, &d, 0);
    EXPECT_EQ(strlen(buf), (size_t)DATEFMT_DEST_BYTES - 1);
    EXPECT_EQ(std::string(buf, 14), "JanuaryJanuary");
    for (size_t i = DATEFMT_DEST_BYTES; i < sizeof buf; i++) EXPECT_EQ(buf[i], '#');
}

TEST(DateFormat, NumberIntoKeepsTheSharedBuffer)
{
    fmt_format_number("%9.2f", 1.5);
    char own[DATEFMT_DEST_BYTES];
    fmt_number_into(2, "%9.0g", own);
    EXPECT_STREQ(own, "        2");
    EXPECT_STREQ(fmt_result_buffer, "     1.50");
    fmt_number_into(3, "%9.0g", fmt_result_buffer);
    EXPECT_STREQ(fmt_result_buffer, "        3");
}
