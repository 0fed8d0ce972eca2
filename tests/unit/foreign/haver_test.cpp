// Haver: date codes by frequency, the record's fields, the value buffers and
// the binding of the fake client libraries.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foreign/haver/haver.h"
#include "kernel/output/dates.h"
#include "tests/unit/support/print_fixture.h"
#include "tests/unit/support/scratch_files.h"

namespace {

TEST(HaverDates, CodesToSystemValuesAndBack)
{
    // A code is the year less 1900 followed by the period: 1203 is year 120, quarter 3; 11212 is
    // year 112, month 12; 1000107 is 7 January 2000. An annual code is the year part alone.
    // date_mdy takes month, day, year.
    struct { int freq, code; double t; } cases[] = {
        {10, 90, 1990},
        {30, 1203, date_qofd(date_mdy(7, 1, 2020))},   // 2020q3
        {40, 11212, date_mofd(date_mdy(12, 1, 2012))}, // 2012m12
        {60, 1121231, date_mdy(12, 31, 2012)},
        {55, 1000107, date_mdy(1, 7, 2000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(haver_date_to_t(c.freq, c.code), c.t) << c.freq << " " << c.code;
        // Starts at a value that is no expected code, so a conversion that returns 0 without
        // storing a result is caught.
        int back = -1;
        ASSERT_EQ(haver_t_to_date(c.freq, c.t, &back), 0);
        EXPECT_EQ(back, c.code) << c.freq;
    }
    int code = 0;
    // Frequency 99 is unknown. Converting from a code gives 0, which is also a valid system value,
    // while the way back reports error 4. The format falls back to daily.
    EXPECT_EQ(haver_date_to_t(99, 5), 0);
    EXPECT_EQ(haver_t_to_date(99, 5, &code), 4);
    EXPECT_STREQ(haver_freq_format(30), "%tq");
    EXPECT_STREQ(haver_freq_format(99), "%td");
    EXPECT_STREQ(haver_freq_name(53), "Weekly");
    EXPECT_STREQ(haver_freq_name(99), "UNKNOWN");
    // Weekly frequencies differ in their code, as 51 and 57 do, but count as the same frequency.
    EXPECT_TRUE(haver_same_freq(51, 57));
    EXPECT_FALSE(haver_same_freq(40, 30));
}

TEST(HaverDates, ConvertToLowerFrequency)
{
    // 9005 is May 1990, which falls in 1990q2 and in the year 1990. With equal frequencies, as in
    // the last check, the result is that of the plain conversion.
    EXPECT_EQ(haver_date_convert(9005, 40, 30), date_qofd(date_mdy(5, 1, 1990)));
    EXPECT_EQ(haver_date_convert(9005, 40, 10), 1990);
    EXPECT_EQ(haver_date_convert(1121231, 60, 40), date_mofd(date_mdy(12, 1, 2012)));
    EXPECT_EQ(haver_date_convert(903, 30, 30), haver_date_to_t(30, 903));
}

TEST(HaverDates, WeeklySpanAlignedOnTheSeriesDayOfWeek)
{
    // date_mdy_int takes the day before the month, unlike date_mdy above: 5, 1 is 5 January. The
    // align functions take day numbers but return date codes, so 900112 is Friday 12 January 1990.
    int32_t fri = date_mdy_int(5, 1, 1990);  // Friday 5 January 1990
    int32_t last = date_mdy_int(28, 12, 1990);  // a Friday
    // A Tuesday after the first moves forward to Friday; a Monday before
    // the last moves back to the Friday before it.
    EXPECT_EQ(haver_align_week_first(date_mdy_int(9, 1, 1990), fri), 900112);
    EXPECT_EQ(haver_align_week_first(date_mdy_int(13, 1, 1990), fri), 900119);  // Saturday
    EXPECT_EQ(haver_align_week_first(date_mdy_int(1, 1, 1990), fri), 900105);   // before: own first
    EXPECT_EQ(haver_align_week_last(date_mdy_int(15, 1, 1990), last), 900112);
    EXPECT_EQ(haver_align_week_last(date_mdy_int(11, 1, 1990), last), 900105);  // Thursday
    // A date past the end of the series is held at the series' own last date, 28 December 1990.
    EXPECT_EQ(haver_align_week_last(date_mdy_int(5, 1, 1991), last), 901228);
}

TEST(HaverDates, DailySpanOnBusinessDays)
{
    // Saturday 6 and Sunday 7 January 1990 start on Monday the 8th and end
    // on Friday the 5th; working days stay.
    const struct {
        int day;
        int first, last;
    } cases[] = {{6, 8, 5}, {7, 8, 5}, {8, 8, 8}, {5, 5, 5}, {3, 3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        // Both functions take and return day numbers, not the date codes the weekly ones return.
        EXPECT_EQ(haver_business_first(date_mdy_int(c.day, 1, 1990)), date_mdy_int(c.first, 1, 1990));
        EXPECT_EQ(haver_business_last(date_mdy_int(c.day, 1, 1990)), date_mdy_int(c.last, 1, 1990));
    }
}

TEST(HaverBuffer, SizedFromTheSpanWithOneEndMarker)
{
    // Thirty years of days: far beyond any fixed buffer.
    int n = haver_span_periods(60, 800101, 1091231);
    // Both ends count, hence the + 1: 1 January 1980 to 31 December 2009 is 10958 days.
    EXPECT_EQ(n, (int)(date_mdy(12, 31, 2009) - date_mdy(1, 1, 1980)) + 1);
    EXPECT_EQ(haver_span_periods(40, 9001, 9112), 24);
    // A weekly span counts steps of seven days: 5, 12, 19 and 26 January make 4.
    EXPECT_EQ(haver_span_periods(55, 900105, 900126), 4);
    // A span whose end lies before its start is empty, not negative.
    EXPECT_EQ(haver_span_periods(40, 9112, 9001), 0);
    std::vector<double> b = haver_buffer(3);
    // One element more than asked for leaves room for the end marker. A new buffer already reads
    // as empty, so data must overwrite the markers.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(haver_buffer_count(b), 0);
    b[0] = 1;
    // HAVER_NA is a missing value, not the end marker, so it is counted. The count stops at b[2],
    // which still holds a marker.
    b[1] = HAVER_NA;
    EXPECT_EQ(haver_buffer_count(b), 2);
    b[2] = b[3] = 5;  // no marker at all: the count stops at the end
    EXPECT_EQ(haver_buffer_count(b), 4);
}

TEST(HaverRecord, TextFieldsReadWithinTheirWidths)
{
    haver_info r;
    // With every byte set to 'x' no field ends in a NUL by chance. A field read beyond its width
    // would then show up as extra text, as in the check of the 70 characters of HI_SRCDESC.
    memset(r.b, 'x', sizeof r.b);
    memcpy(r.b + HI_GROUP, "ABCD", 4);  // fills its four bytes: no NUL
    memcpy(r.b + HI_SRCCODE, "US\0", 3);
    haver_info_set_int(r, HI_FIRST, -12345);
    EXPECT_EQ(haver_info_text(r, HI_GROUP), "ABCD");
    EXPECT_EQ(haver_info_text(r, HI_SRCCODE), "US");
    EXPECT_EQ(haver_info_text(r, HI_SRCDESC), std::string(70, 'x'));
    EXPECT_EQ(haver_info_int(r, HI_FIRST), -12345);
    // -12345 is 0xFFFFCFC7 in 32 bits, so the first byte stored must be 0xC7.
    EXPECT_EQ(r.b[HI_FIRST], (unsigned char)(-12345 & 0xff));  // little-endian
}

// The bound library is global state. It is reset on both sides of each test, inside the life of
// the print fixture, so that no test sees a library or a failure left by another.
class HaverBind : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        haver_bind_reset();
    }
    void TearDown() override
    {
        haver_bind_reset();
        PrintFixture::TearDown();
    }
    static std::string lib(const char* name) { return std::string(ORVEX_FAKE_HAVER_DIR) + "/" + name; }
    ScratchDir scratch_{"haver"};  // holds the database file
    // Writes a small text database for the fake library and returns its path, or an empty string
    // on failure, which the caller must check. MON has four months and a group name longer than
    // its field; QTR has four quarters and a stamp of -1, which the walk below needs.
    std::string database()
    {
        if (scratch_.path.empty()) return "";
        std::string path = scratch_.path + "/db.dat";
        FILE* f = fopen(path.c_str(), "w");
        if (!f) return "";
        fputs("series MON 40 9001 9004 631152000 0 2 1 1 0\n"
              "text LEVEL|ABCDEFG|USECON|111|222|Monthly series|SRC|Source text\n"
              "values 1 2 3 1e9\n"
              "series QTR 30 901 904 -1 0 0 0 0 0\n"
              "values 10 20 30 40\n",
              f);
        fclose(f);
        return path;
    }
};

TEST_F(HaverBind, LibraryMissingOrLackingAnEntry)
{
    snprintf(g_set.haverdll, sizeof g_set.haverdll, "%s", lib("libnosuch.so").c_str());
    // -1 means that the library could not be loaded; -2 below means that it loaded but lacks an
    // entry.
    EXPECT_EQ(haver_load_dll(), -1);
    EXPECT_EQ(haver_open_db("x"), -1);
    EXPECT_EQ(haver_bind_command(), HAVER_RC_NO_LIBRARY);
    EXPECT_NE(take().find("The DLXAPI32.DLL could not be found on this system."), std::string::npos);
    haver_bind_reset();
    snprintf(g_set.haverdll, sizeof g_set.haverdll, "%s", lib("libdlxapi32_nomerge.so").c_str());
    EXPECT_EQ(haver_load_dll(), -2);
    // haver_load_dll reports by its return code alone; the message comes from haver_bind_command.
    EXPECT_EQ(take(), "");
    // Without this reset the next command would not be a first attempt, and only a first attempt
    // prints the message.
    haver_bind_reset();
    EXPECT_EQ(haver_bind_command(), HAVER_RC_NO_LIBRARY);
    EXPECT_EQ(take(), "The function DLXSetMergeData could not be found in DLXAPI32.DLL, |"
                      "therefore, some haver features may be unavailable.");
    // The handle stays: the command fails again without a word.
    EXPECT_EQ(haver_bind_command(), HAVER_RC_NO_LIBRARY);
    EXPECT_EQ(take(), "");
}

TEST_F(HaverBind, WalkInfoAndData)
{
    snprintf(g_set.haverdll, sizeof g_set.haverdll, "%s", lib("libdlxapi32.so").c_str());
    ASSERT_EQ(haver_load_dll(), 0);
    EXPECT_EQ(haver_open_db(""), -1);
    EXPECT_EQ(haver_open_db(nullptr), -1);
    std::string db = database();
    ASSERT_FALSE(db.empty());
    ASSERT_EQ(haver_open_db(db.c_str()), 0);
    // An empty name starts the walk. Each later call passes the name of the series before it and
    // gets the one that follows.
    char name[16] = "";
    haver_info r;
    haver_time tm;
    ASSERT_EQ(haver_get_next_var(nullptr, name, &r, &tm), 0);
    EXPECT_EQ(haver_info_text(r, HI_NAME), "MON");
    // The record comes back with its dates converted: the first date is a month count, not the
    // code 9001 from the file.
    EXPECT_EQ(haver_info_int(r, HI_FIRST), (int)date_mofd(date_mdy(1, 1, 1990)));
    EXPECT_EQ(haver_info_text(r, HI_GROUP), "ABCD");  // cut to the field's width
    EXPECT_EQ(haver_info_text(r, HI_DESC), "Monthly series");
    // The time follows the convention of struct tm: years count from 1900 and months from 0.
    EXPECT_EQ(tm.year, 90);
    EXPECT_EQ(tm.mon, 0);
    snprintf(name, sizeof name, "%s", haver_info_text(r, HI_NAME).c_str());
    // The stamp of the second series does not convert.
    EXPECT_NE(haver_get_next_var(nullptr, name, &r, &tm), 0);
    // The record is filled although the call failed on the stamp, so a nonzero result alone does
    // not mean that the walk is over.
    EXPECT_EQ(haver_info_text(r, HI_NAME), "QTR");
    snprintf(name, sizeof name, "QTR");
    EXPECT_NE(haver_get_next_var(nullptr, name, &r, &tm), 0);
    ASSERT_EQ(haver_get_info(nullptr, "MON", &r, &tm), 0);
    // Series names are matched by case.
    EXPECT_EQ(haver_get_info(nullptr, "mon", &r, &tm), 1);

    // Monthly values fetched at quarterly frequency into a buffer sized
    // from the span.
    ASSERT_EQ(g_haver_api.GetInfo(nullptr, "MON", &r), 0);
    // 901 and 902 are the first two quarters of 1990, so n is 2 and the buffer has three elements.
    int n = haver_span_periods(30, 901, 902);
    std::vector<double> buf = haver_buffer(n);
    ASSERT_EQ(g_haver_api.GetData(nullptr, &r, 901, 902, 30, buf.data()), 0);
    ASSERT_EQ(haver_buffer_count(buf), 2);
    // January to March hold 1, 2 and 3, and the quarter comes out as 2, their mean. The second
    // quarter has only April in the file and comes out as HAVER_NA, yet still counts as a value.
    EXPECT_EQ(buf[0], 2.0);
    EXPECT_EQ(buf[1], HAVER_NA);
    EXPECT_EQ(g_haver_api.CloseDatabase(), 0);
}

TEST_F(HaverBind, SettingChecks)
{
    // Must be a writable array: the check empties a path it refuses, as the next lines show.
    char bad[] = "nofile";
    EXPECT_EQ(haver_check_dll_path(bad), 601);
    EXPECT_EQ(bad[0], '\0');
    EXPECT_EQ(take(), "nofile is not a valid path.|you must specify the full path and dll name");
    std::string good = lib("libdlxapi32.so");
    EXPECT_EQ(haver_check_dll_path(good.data()), 0);
    char dir[] = ORVEX_FAKE_HAVER_DIR, none[] = "", notdir[] = "/nonexistent/dir";
    EXPECT_EQ(haver_check_dir(dir), 0);
    // An empty directory is accepted.
    EXPECT_EQ(haver_check_dir(none), 0);
    EXPECT_EQ(haver_check_dir(notdir), 601);
    // Holds the one message of the refused directory, so the accepted settings before it printed
    // nothing.
    EXPECT_EQ(take(), "/nonexistent/dir is not a valid path.");
}

}  // namespace
