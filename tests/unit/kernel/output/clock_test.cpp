// Clock values: the split into day and time, the builders, the %tc/%tC
// conversions against the published leap-second list, clock() parsing, and
// the leap-second file's messages.
#include <gtest/gtest.h>

#include <string>

#include "kernel/base/missing.h"
#include "kernel/output/clock.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/dates.h"
#include "kernel/output/numfmt.h"
#include "tests/unit/support/dates_rows.h"
#include "tests/unit/support/sys_fixture.h"

using namespace dates_rows;

namespace {

// Renders a split as "day hh:mm:ss.mmm" so that one string comparison covers all five fields. A
// nonzero return from the splitter becomes "fail", and r is not read in that case.
std::string split_text(char unit, double x)
{
    clock_split r;
    if (date_split_clock(&r, unit, x)) return "fail";
    char buf[64];
    snprintf(buf, sizeof buf, "%.0f %02d:%02d:%02d.%03d", r.day, r.hour, r.minute, r.second, r.ms);
    return buf;
}

// 24 * 60 * 60 * 1000, kept as a double because clock values are doubles and the products below
// exceed 32-bit integers.
const double DAY_MS = 86400000.0;

}  // namespace

TEST(Clock, SplitOfTcValues)
{
    // The day is found by flooring, so -1 ms belongs to day -1 at 23:59:59.999 and not to day 0.
    // Fractions of a millisecond are dropped. For 45296789, 12 hours take 43200000, 34 minutes
    // take 2040000, and 56789 ms remain. Days run from -679350 to 2936549 inclusive.
    struct { double x; const char* want; } cases[] = {
        {0, "0 00:00:00.000"},
        {-1, "-1 23:59:59.999"},
        {1.75, "0 00:00:00.001"},
        {45296789, "0 12:34:56.789"},
        {DAY_MS * 2936549 + DAY_MS - 1, "2936549 23:59:59.999"},
        {DAY_MS * 2936550, "fail"},
        {DAY_MS * -679350, "-679350 00:00:00.000"},
        {DAY_MS * -679350 - 1, "fail"},
        {M, "fail"},
        {missing_ext('b'), "fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(split_text('c', c.x), c.want);
    }
    EXPECT_EQ(split_text('x', 0), "fail");
    EXPECT_EQ(date_hh(45296789, 'c'), 12);
    EXPECT_EQ(date_mm(45296789, 'c'), 34);
    // Seconds come back with the milliseconds as their fraction, whereas hours and minutes are
    // whole numbers.
    EXPECT_EQ(date_ss(45296789, 'c'), 56.789);
    EXPECT_EQ(date_dofc(-1, 'c'), -1);
    EXPECT_EQ(date_hh(M, 'c'), M);
}

TEST(Clock, BuildersFromParts)
{
    EXPECT_EQ(date_dhms(1, 2, 3, 4.5), DAY_MS + 2 * 3600000.0 + 3 * 60000.0 + 4500);
    // Day, hour and minute are truncated before use; the seconds keep their fraction.
    EXPECT_EQ(date_dhms(1.9, 2.9, 3.9, 4.5), date_dhms(1, 2, 3, 4.5));
    // Parts past their range are refused, not carried: hour 24 does not become the next day.
    EXPECT_EQ(date_dhms(0, 24, 0, 0), M);
    EXPECT_EQ(date_dhms(0, 0, 60, 0), M);
    EXPECT_EQ(date_dhms(0, 0, 0, 60), M);
    EXPECT_EQ(date_dhms(0, -1, 0, 0), M);
    EXPECT_EQ(date_dhms(2936550, 0, 0, 0), M);
    EXPECT_EQ(date_dhms(M, 0, 0, 0), M);

    EXPECT_EQ(date_clock_from_parts('c', 3, 4, 2010, 10, 20, 30, 250),
              date_dhms(date_mdy(3, 4, 2010), 10, 20, 30.25));
    // With unit 'd' the result is the day number, and the time of day has no effect on it.
    EXPECT_EQ(date_clock_from_parts('d', 3, 4, 2010, 10, 20, 30, 250), date_mdy(3, 4, 2010));
    EXPECT_EQ(date_clock_from_parts('c', 2, 30, 2010, 0, 0, 0, 0), M);
    EXPECT_EQ(date_clock_from_parts('c', 3, 4, 2010, 10, 60, 0, 0), M);
    EXPECT_EQ(date_clock_from_parts('c', 3, 4, 2010, 10, 20, 60, 0), M);

    EXPECT_EQ(date_Cofd('c', 2), 2 * DAY_MS);
    EXPECT_EQ(date_Cofd('c', 2936550), M);
    EXPECT_EQ(date_Cofd('c', M), M);

    EXPECT_EQ(date_hours(5400000), 1.5);
    EXPECT_EQ(date_msofhours(1.5), 5400000);
    EXPECT_EQ(date_minutes(90000), 1.5);
    EXPECT_EQ(date_msofminutes(1.5), 90000);
    EXPECT_EQ(date_seconds(1500), 1.5);
    EXPECT_EQ(date_msofseconds(1.5), 1500);
    EXPECT_EQ(date_hours(M), M);
    // An extended missing value comes back as the plain one; its letter is not kept.
    EXPECT_EQ(date_msofseconds(missing_ext('c')), M);
}

// The repository's leapseconds.maint against the published list.
class LeapClock : public ::testing::Test {
protected:
    // A member, so it stays in place for the whole body of a test and is built afresh for the
    // next.
    BaseDir base_{repo_system_base()};
};

TEST_F(LeapClock, TcAndTCAgreeWithThePublishedList)
{
    for (const auto& r : COFC_ROWS) {
        SCOPED_TRACE(r[0]);
        EXPECT_EQ(date_Cofc(r[0]), r[1]);
        EXPECT_EQ(date_cofC(r[1]), r[0]);
    }
    // The count is read after the conversions above because the tables are built on first use.
    EXPECT_EQ(g_leap.count, 27);
    EXPECT_TRUE(date_is_leap_day(date_mdy(12, 31, 2008) + 0.5));
    EXPECT_TRUE(date_is_leap_day(date_mdy(6, 30, 1972)));
    EXPECT_FALSE(date_is_leap_day(date_mdy(12, 30, 2008)));
    EXPECT_FALSE(date_is_leap_day(M));

    double last = date_parse_clock("31dec2008 23:59:59", 'c', "DMYhms", M);
    double next = date_parse_clock("1jan2009 00:00:00", 'c', "DMYhms", M);
    // The two times are one second apart by %tc, but the leap second between them makes it 2000 ms
    // by %tC.
    EXPECT_EQ(date_Cofc(next) - date_Cofc(last), 2000);
    double leap = date_parse_clock("31dec2008 23:59:60", 'C', "DMYhms", M);
    // %tc has no second 60, so the leap second maps onto the first second of the next day. Two %tC
    // values therefore share one %tc value, and converting back cannot recover 23:59:60.
    EXPECT_EQ(date_cofC(leap), next);
    EXPECT_EQ(date_cofC(leap + 999), next + 999);
    EXPECT_EQ(split_text('C', leap + 250), "17897 23:59:60.250");
    EXPECT_EQ(date_ss(leap + 250, 'C'), 60.25);
    EXPECT_EQ(date_Cofd('C', date_mdy(1, 1, 2009)), date_Cofc(next));
}

// Second 60 is valid at 23:59 on a listed leap day and refused on the day before, at 23:58, or as
// second 61. Midnight after it is 2000 ms past 23:59:59.
TEST_F(LeapClock, CdhmsAndItsLeapSecond)
{
    double d = date_mdy(12, 31, 2008);
    EXPECT_EQ(date_Cdhms(d, 23, 59, 60), date_Cdhms(d, 23, 59, 59) + 1000);
    EXPECT_EQ(date_Cdhms(d, 23, 59, 60.5), date_Cdhms(d, 23, 59, 59) + 1500);
    EXPECT_EQ(date_Cdhms(d - 1, 23, 59, 60), M);
    EXPECT_EQ(date_Cdhms(d, 23, 58, 60), M);
    EXPECT_EQ(date_Cdhms(d, 23, 59, 61), M);
    EXPECT_EQ(date_Cdhms(d + 1, 0, 0, 0), date_Cdhms(d, 23, 59, 59) + 2000);
    // A thousandth of a second survives the rounding of a large second count.
    EXPECT_EQ(date_Cdhms(0, 0, 0, 59.001), 59001);
    EXPECT_EQ(date_clock_from_parts('C', 12, 31, 2008, 23, 59, 60, 250),
              date_Cdhms(d, 23, 59, 60.25));
    EXPECT_EQ(date_clock_from_parts('C', 12, 30, 2008, 23, 59, 60, 0), M);
    // The same parts that are valid for 'C' are refused for 'c', even on a leap day.
    EXPECT_EQ(date_clock_from_parts('c', 12, 31, 2008, 23, 59, 60, 0), M);
}

TEST_F(LeapClock, ClockParserMatchesTheIndependentTable)
{
    for (const clock_row& r : CLOCK_ROWS) {
        SCOPED_TRACE(std::string(1, r.unit) + " " + r.text + " | " + r.mask);
        EXPECT_EQ(date_parse_clock(r.text, r.unit, r.mask, r.top), r.value);
    }
    std::string mask(80, '?');
    EXPECT_EQ(date_parse_clock("x", 'c', mask.c_str(), M), M);  // more than 79 elements
    EXPECT_EQ(date_parse_clock("10:20", 'c', "hm", 999), M);      // top year out of range
    EXPECT_EQ(date_parse_clock("10:20", 'x', "hm", M), M);
}

class LeapFile : public SysFixture {
protected:
    void write_leap(const std::string& text) { write_file(path("leapseconds.maint"), text); }
};

// Without the file, %tC work yields missing values plus a message, while %tc never consults it.
// The failure is not remembered, which lets the file be added midway through the test.
TEST_F(LeapFile, MissingFileFailsEveryUseAndTcIsUnaffected)
{
    BaseDir base(dir_);
    EXPECT_EQ(date_Cofc(0), M);
    EXPECT_EQ(take(), "system file leapseconds.maint not found");
    EXPECT_EQ(out_msg_class, OUT_TEXT);
    EXPECT_EQ(split_text('C', 0), "fail");
    EXPECT_EQ(take(), "system file leapseconds.maint not found");  // tried again
    EXPECT_EQ(split_text('c', 0), "0 00:00:00.000");
    // Displays by %tC print missing values after the message; %tc still shows dates.
    char text[DATEFMT_DEST_BYTES];
    date_format_t(1e12, "%tC", text);
    EXPECT_STREQ(text, "                 .");
    EXPECT_EQ(take(), "system file leapseconds.maint not found");
    date_format_t(1e12, "%-tCDDmonCCYY", text);
    EXPECT_STREQ(text, ".        ");
    // Messages pile up until taken, so this one is discarded; otherwise the later check that %tc
    // prints nothing would see it.
    take();
    EXPECT_STREQ(fmt_format_number("%tC", 0), "                 .");
    take();
    date_format_t(1e12, "%tc", text);
    EXPECT_STREQ(text, "09sep1991 01:46:40");
    EXPECT_EQ(take(), "");
    EXPECT_EQ(date_parse_clock("1jan2000 10:00", 'C', "DMYhm", M), M);
    EXPECT_NE(date_parse_clock("1jan2000 10:00", 'c', "DMYhm", M), M);

    // Once the file is there, the tables are built and kept.
    write_leap("31dec2008\n");
    take();
    // With one leap day listed, midnight on 1jan2009 is one second later by %tC.
    EXPECT_EQ(date_Cofc(date_dhms(date_mdy(1, 1, 2009), 0, 0, 0)),
              date_dhms(date_mdy(1, 1, 2009), 0, 0, 1));
    EXPECT_EQ(take(), "");
}

TEST_F(LeapFile, TokensCommentsAndOrder)
{
    BaseDir base(dir_);
    write_leap("* comment line\n"
               "\t31dec2008 30jun1972\r\n"
               "\n"
               "   * indented comment\n"
               "notadate 31dec1998\n"
               "31dec2008");
    // A bad token is reported and skipped without failing the build, so 31dec1998 on the same line
    // is still read.
    EXPECT_EQ(date_build_leap_tables(), 0);
    EXPECT_EQ(take(), "invalid token in system file leapseconds.maint");
    ASSERT_EQ(g_leap.count, 3);  // sorted, the repeat dropped
    EXPECT_EQ(g_leap.days[0], date_mdy(6, 30, 1972));
    EXPECT_EQ(g_leap.days[1], date_mdy(12, 31, 1998));
    EXPECT_EQ(g_leap.days[2], date_mdy(12, 31, 2008));
    // The entry after the last date holds an end marker, so the array needs room for one more than
    // the count.
    EXPECT_EQ(g_leap.days[3], DATE_NO_DAY);
    double jan2009 = date_dhms(date_mdy(1, 1, 2009), 0, 0, 0);
    // Three listed days lie before 2009, giving 3000 ms.
    EXPECT_EQ(date_Cofc(jan2009), jan2009 + 3000);
}

TEST_F(LeapFile, MoreThanTwoHundredDates)
{
    BaseDir base(dir_);
    std::string text;
    // 1800 to 2001 gives 202 dates. The first 200 fill the table, ending with 1999, and the two
    // left over produce one message apiece. The build still returns 0 and the dates already stored
    // stay in use.
    for (int y = 1800; y < 2002; y++) text += "31dec" + std::to_string(y) + "\n";
    write_leap(text);
    EXPECT_EQ(date_build_leap_tables(), 0);
    EXPECT_EQ(take(), "system file leapseconds.maint too long|"
                      "system file leapseconds.maint too long");
    EXPECT_EQ(g_leap.count, CLOCK_LEAP_MAX);
    EXPECT_EQ(g_leap.days[CLOCK_LEAP_MAX - 1], date_mdy(12, 31, 1999));
}
