// Dates and periods: calendar parts and period numbers against Python's
// datetime, every day of the calendar against the C++ standard library's
// calendar, and the date() and period parsers.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "kernel/output/dates.h"
#include "tests/unit/support/dates_rows.h"

using namespace dates_rows;

namespace {

// Sets the version in force for one test.
class VersionGuard {
public:
    // The initialiser list stores the version in force before the body overwrites it, and the
    // destructor puts it back even when an ASSERT leaves the test early. kern_version is a global,
    // so a value left behind would change what later tests see.
    explicit VersionGuard(int v) : saved_(kern_version) { kern_version = v; }
    ~VersionGuard() { kern_version = saved_; }

private:
    int saved_;
};

}  // namespace

TEST(Dates, CalendarPartsMatchTheIndependentTable)
{
    for (const day_row& r : DAY_ROWS) {
        SCOPED_TRACE(r.day);
        EXPECT_EQ(date_mdy(r.month, r.mday, r.year), r.day);
        // The integer form takes the day before the month, the reverse of date_mdy above, so
        // replacing one call with the other also means swapping the first two arguments.
        EXPECT_EQ(date_mdy_int(r.mday, r.month, r.year), r.day);
        int m, d, y;
        // ASSERT, not EXPECT: m, d and y have no starting values, so the comparisons below mean
        // nothing if the conversion fails.
        ASSERT_EQ(date_to_mdy(r.day, &m, &d, &y), 0);
        EXPECT_EQ(m, r.month);
        EXPECT_EQ(d, r.mday);
        EXPECT_EQ(y, r.year);
        EXPECT_EQ(date_dow(r.day + 0.75), r.dow);  // a fraction of a day is floored
        EXPECT_EQ(date_dow_int(r.day), r.dow);
        EXPECT_EQ(date_doy(r.day), r.doy);
        EXPECT_EQ(date_week(r.day), r.week);
        EXPECT_EQ(date_quarter(r.day), r.quarter);
        EXPECT_EQ(date_halfyear(r.day), r.half);
        EXPECT_EQ(date_wofd(r.day), r.wofd);
        EXPECT_EQ(date_mofd(r.day), r.mofd);
        EXPECT_EQ(date_qofd(r.day), r.qofd);
        EXPECT_EQ(date_hofd(r.day), r.hofd);
    }
}

// Every day from 01jan0100 to 31dec9999 against std::chrono's civil calendar,
// and the days just outside refused.
TEST(Dates, WholeRangeAgreesWithTheStandardCalendar)
{
    using namespace std::chrono;
    // Day 0 is 1 January 1960, so adding n days to this point gives the library's date for day
    // number n, negative n included.
    const sys_days epoch = sys_days{year{1960} / January / 1};
    int failures = 0;
    // The range holds about 3.6 million days. The loop gives up after five failures, since a
    // systematic error would otherwise print a message for nearly every day.
    for (int32_t n = DATE_FIRST_DAY; n <= DATE_LAST_DAY && failures < 5; n++) {
        year_month_day ymd{epoch + days{n}};
        int m, d, y;
        int rc = date_to_mdy(n, &m, &d, &y);
        // rc is tested first, so the parts count only after a successful conversion. The day
        // number is then rebuilt from the parts, and the weekday must equal c_encoding, which
        // numbers Sunday as 0; day 0 was a Friday and must give 5.
        bool ok = rc == 0 && y == (int)ymd.year() && m == (int)(unsigned)ymd.month() &&
                  d == (int)(unsigned)ymd.day() &&
                  date_mdy_int(d, m, y) == n &&
                  date_dow_int(n) == (int)weekday{epoch + days{n}}.c_encoding();
        if (!ok) {
            ADD_FAILURE() << "day " << n;
            ++failures;
        }
    }
    int m, d, y;
    // A refused day returns 1 and still writes the month, as DATE_INT_MISSING, so a caller does
    // not find an old value there.
    EXPECT_EQ(date_to_mdy(DATE_FIRST_DAY - 1, &m, &d, &y), 1);
    EXPECT_EQ(m, DATE_INT_MISSING);
    EXPECT_EQ(date_to_mdy(DATE_LAST_DAY + 1, &m, &d, &y), 1);
    EXPECT_EQ(date_to_mdy(M, &m, &d, &y), 1);
    // C++ leaves the conversion of a double this large to int32_t undefined, so the range must be
    // tested while the value is still a double.
    EXPECT_EQ(date_to_mdy(-1e300, &m, &d, &y), 1);
    EXPECT_EQ(date_dow(2936550), M);
    EXPECT_EQ(date_dow_int(DATE_FIRST_DAY - 1), DATE_INT_MISSING);
}

TEST(Dates, MdyRangesAndFlooring)
{
    // Fractions are dropped before the ranges are checked, so 2.9, 29.99 and 2000.5 read as 29
    // February 2000. That is day 14669: 40 years of 365 days plus 10 leap days reach 1 January
    // 2000 at 14610, and the date lies 59 days later. The year 1900 is divisible by 100 but not by
    // 400, so it has no 29 February.
    struct { double m, d, y, want; } cases[] = {
        {1, 1, 1960, 0},        {2, 29, 1900, M},      {2, 29, 2000, 14669},
        {12, 31, 9999, 2936549}, {1, 1, 100, -679350}, {1, 1, 99, M},
        {1, 1, 10000, M},       {13, 1, 2000, M},      {0, 1, 2000, M},
        {4, 31, 2000, M},       {2.9, 29.99, 2000.5, 14669}, {M, 1, 2000, M},
        {1, missing_ext('a'), 2000, M}, {1, 1, 1e20, M},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.d) + " " + std::to_string(c.y));
        EXPECT_EQ(date_mdy(c.m, c.d, c.y), c.want);
    }
    EXPECT_EQ(date_mdy_int(29, 2, 1900), DATE_INT_MISSING);
    // The arguments here run month, year, day, unlike both date_mdy and date_mdy_int.
    EXPECT_TRUE(date_valid_mdy(2, 2000, 29));
    EXPECT_FALSE(date_valid_mdy(2, 2100, 29));

    int32_t n;
    // Flooring goes towards minus infinity: -0.5 belongs to day -1, where a plain cast to an
    // integer would give 0.
    EXPECT_EQ(date_day_number(-0.5, &n), 0);
    EXPECT_EQ(n, -1);
    // The limits apply to the floored value. 2147483647.9 still fits in int32_t, while 2147483648
    // and -2147483649 each lie one step outside it.
    EXPECT_EQ(date_day_number(2147483647.9, &n), 0);
    EXPECT_EQ(n, 2147483647);
    EXPECT_EQ(date_day_number(2147483648.0, &n), 1);
    EXPECT_EQ(date_day_number(-2147483649.0, &n), 1);
    EXPECT_EQ(date_day_number(M, &n), 1);
}

TEST(Dates, FirstDaysOfPeriodsMatchTheIndependentTable)
{
    // One period number is read in four units. Period 1, for example, starts on day 7 as a week,
    // 31 as a month, 91 as a quarter and 182 as a half-year, because 1960 is a leap year.
    for (const period_row& r : PERIOD_ROWS) {
        SCOPED_TRACE(r.p);
        EXPECT_EQ(date_dofw(r.p), r.dofw);
        EXPECT_EQ(date_dofm(r.p), r.dofm);
        EXPECT_EQ(date_dofq(r.p), r.dofq);
        EXPECT_EQ(date_dofh(r.p), r.dofh);
    }
    EXPECT_EQ(date_dofm(M), M);
    EXPECT_EQ(date_dofm(-1.5), date_dofm(-2));  // the period is floored
}

TEST(Dates, WeekOfTheYearEndsWithALongWeek52)
{
    // Week 52 takes the last 8 days of a common year and 9 of a leap year.
    EXPECT_EQ(date_wofd(date_mdy(12, 31, 2001)), date_wofd(date_mdy(12, 24, 2001)));
    // A week is (day of the year - 1) / 7 + 1, held at 52. 23 December 2001 is day 357 and gives
    // 51; the 24th is day 358 and gives 52. The leap day moves this change to 23 December in 2000.
    EXPECT_EQ(date_week(date_mdy(12, 23, 2001)), 51);
    EXPECT_EQ(date_week(date_mdy(12, 31, 2000)), 52);
    EXPECT_EQ(date_week(date_mdy(12, 22, 2000)), 51);
    EXPECT_EQ(date_week(date_mdy(12, 23, 2000)), 52);
}

TEST(Dates, PeriodOfAYear)
{
    // The result is (year - 1960) times the periods in a year, plus the period less 1: November
    // 2009 is 49 * 12 + 10 = 598, and week 52 is 49 * 52 + 51 = 2599. The year is not floored, so
    // 2009.5 gives 49.5 * 12 = 594.
    struct { double y, p; char u; double want; } cases[] = {
        {2009, 11, 'm', 598}, {2009, 2, 'q', 197},   {2009, 2, 'h', 99},
        {2009, 52, 'w', 2599}, {1960, 1, 'm', 0},    {1959, 4, 'q', -1},
        {999, 1, 'q', M},     {10000, 1, 'm', M},    {2009, 13, 'm', M},
        {2009, 0, 'q', M},    {2009, 53, 'w', M},    {2009, 3, 'h', M},
        {2009.5, 1, 'm', 594}, {M, 1, 'm', M},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + c.u + std::to_string(c.p));
        EXPECT_EQ(date_yx(c.y, c.p, c.u), c.want);
    }
}

TEST(Dates, DailyParser)
{
    VersionGuard v(VERSION_DEFAULT);
    const double d090105 = date_mdy(1, 5, 2009);
    const double d090105_1909 = date_mdy(1, 5, 1909);
    // A top year places a two-digit year in the latest century that does not pass it: 09 becomes
    // 2009 under 2020 but 1909 under 2000. Digits before Y in the mask name the century instead,
    // and giving both is refused.
    struct { const char* text; const char* mask; double top; double want; } cases[] = {
        {"5 Jan 2009", "DMY", M, 17902},
        {"5jan2009", "dmy", M, 17902},
        {"05JANUARY2009", "DMY", M, 17902},
        {"January 5, 2009", "MDY", M, d090105},
        {"Janu 5 2009", "MDY", M, d090105},
        {"Ja 5 2009", "MDY", M, M},           // fewer than three letters
        {"Janx 5 2009", "MDY", M, M},         // not a prefix of a month name
        {"1/5/09", "MDY", 2020, d090105},
        {"1/5/09", "MDY", 2000, d090105_1909},
        {"1/5/09", "MD20Y", M, d090105},
        {"1/5/09", "MDY", M, M},              // no century
        {"1/5/09", "MD20Y", 2020, M},         // century digits with a top year
        {"1/5/09", "MDY", 999, M},            // top year out of range
        {"2009-01-05", "YMD", M, d090105},
        {"2009.01.05", "ymd", M, d090105},
        {"2009;01;05", "YMD", M, M},
        {"  2009:01:05  ", "YMD", M, d090105},
        {"5 Jan 2009 x", "DMY", M, M},
        {"5 Jan", "DMY", M, M},
        {"5 Jan 2009", "D M Y", M, M},
        {"5 Jan 2009", "DMYD", M, M},
        {"5 Jan 2009", "DM", M, M},
        {"5 Jan 2009", "D2MY", M, M},
        {"31 Dec 9999", "DMY", M, 2936549},
        {"1 Jan 0100", "DMY", M, -679350},
        {"31 Dec 99", "DM0Y", M, M},          // a century starting with 0
        {"20090105", "YMD", M, M},            // each field is one whole run of digits
        {"2009015", "YMD", M, M},
        {"010509", "DMY", 2020, M},
        {"-5 Jan 2009", "DMY", M, M},         // the first character stays
        {"5 Jan 2009/", "DMY", M, M},         // and so does the last
        {"29 Feb 2001", "DMY", M, M},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.mask);
        EXPECT_EQ(date_parse_daily(c.text, c.mask, c.top), c.want);
    }
}

TEST(Dates, DailyParserTwoDigitYearsUnderOldVersions)
{
    {
        // The inner block ends this guard before the next one starts, so each version is set from
        // the restored value.
        VersionGuard v(510);
        EXPECT_EQ(date_parse_daily("1/5/09", "MDY", M), date_mdy(1, 5, 1909));
    }
    VersionGuard v(600);
    EXPECT_EQ(date_parse_daily("1/5/09", "MDY", M), M);
}

TEST(Dates, PeriodParser)
{
    VersionGuard v(VERSION_DEFAULT);
    // The unit fixes the scale of the result, and the mask must use that unit's letter: "yq" is
    // refused for 'm'. A yearly result is the year itself, not a count from 1960.
    struct { const char* text; char unit; const char* mask; double top; double want; } cases[] = {
        {"2009m11", 'm', "YM", M, 598},
        {"Nov 2009", 'm', "MY", M, 598},
        {"2009 jan", 'm', "ym", M, 588},
        {"2009-11", 'm', "ym", M, 598},
        {"2009m13", 'm', "ym", M, M},
        {"2009q1", 'q', "YQ", M, 196},
        {"2009 Q1", 'q', "yq", M, 196},
        {"2009q5", 'q', "YQ", M, M},
        {"1q2009", 'q', "qy", M, 196},
        {"2009h2", 'h', "YH", M, 99},
        {"2009w52", 'w', "yw", M, 2599},
        {"2009w53", 'w', "yw", M, M},
        {"09", 'y', "Y", 2050, 2009},
        {"2009", 'y', "y", M, 2009},
        {"09", 'y', "20y", M, 2009},
        {"99", 'y', "y", M, M},
        {"2009m11", 'm', "ymm", M, M},
        {"2009m11", 'm', "yq", M, M},
        {"2009m11 x", 'm', "ym", M, M},
        {"09m11", 'm', "ym", 2020, 598},
        {"2009m11", 'x', "ym", M, M},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " | " + c.mask);
        EXPECT_EQ(date_parse_period(c.text, c.unit, c.mask, c.top), c.want);
    }
}

// Texts and masks are held in fixed buffers; longer ones are refused, never copied.
TEST(Dates, OverLongTextsAndMasksAreRefused)
{
    std::string text(300, '1');
    std::string mask = std::string(300, '2') + "YMD";
    EXPECT_EQ(date_parse_daily(text.c_str(), "DMY", M), M);
    EXPECT_EQ(date_parse_daily("5 Jan 2009", mask.c_str(), M), M);
    EXPECT_EQ(date_parse_period(text.c_str(), 'm', "ym", M), M);
    EXPECT_EQ(date_parse_period("2009m1", 'm', mask.c_str(), M), M);
    // Leading blanks do not count towards the length limit, so this text of 410 characters still
    // parses.
    std::string padded = std::string(400, ' ') + "5 Jan 2009";
    EXPECT_EQ(date_parse_daily(padded.c_str(), "DMY", M), 17902);
}
