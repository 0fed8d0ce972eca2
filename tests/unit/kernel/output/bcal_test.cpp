// Business calendars: loading .qvbcal files (every omit form, spans, and/if
// clauses, continuation lines), the loader's messages, the conversions
// between calendar and business dates against Python's datetime, %tb
// formats, and a calendar read back from a saved image.
#include "test_paths.h"
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kernel/base/missing.h"
#include "kernel/lang/macro.h"
#include "kernel/base/nobj.h"
#include "kernel/output/bcal.h"
#include "kernel/output/datefmt.h"
#include "kernel/output/dates.h"
#include "kernel/system/settings/settings.h"
#include "tests/unit/support/dates_rows.h"
#include "tests/unit/support/sys_fixture.h"
#include "kernel/output/out_hooks.h"
#include "kernel/base/base_hooks.h"

using namespace dates_rows;

namespace {

// Calendars are given as text: load writes a .qvbcal file into the scratch directory and has
// bcal_load_file read it, and cal fetches the stored result by name, or null. The tests then
// convert calendar dates to business dates and back, or compare the messages that message collects
// from a noisy load. Business date 0 is the centre date and omitted days get no number, so
// expected values are often weekday counts from 04jan2010. Stored calendars outlive the load, so
// their names go into names_ for TearDown to free. day takes month, day, year, though date_mdy_int
// wants the day first.
int32_t day(int m, int d, int y) { return date_mdy_int(d, m, y); }

// The 2010 calendar of the conversion examples: weekends omitted.
const char WEEKDAYS_2010[] =
    "range 01jan2010 31dec2010\n"
    "centerdate 04jan2010\n"
    "omit dayofweek (sa su)\n";

std::string example_path()
{
    return std::string(ORVEX_TEST_SOURCE_DIR) + "tests/unit/support/data/example.qvbcal";
}

class Bcal : public SysFixture {
protected:
    void TearDown() override
    {
        // A name can be listed more than once, as message loads under m each time, and a failed
        // load may have stored nothing, so each name is looked up before it is freed.
        for (const std::string& n : names_) {
            void* obj = nobj_find_quiet(n.c_str(), NK_BCAL);
            if (obj) nobj_free(obj);
        }
        SysFixture::TearDown();
    }

    // Writes name.qvbcal with text into the scratch directory and loads it.
    int load(const std::string& name, const std::string& text, int noisy = 0, int debug = 0)
    {
        // Recorded before the load, because a load that fails can still store a calendar, as one
        // centred on a holiday does.
        names_.push_back(name);
        std::string p = path(name + ".qvbcal");
        write_file(p, text);
        return bcal_load_file(name.c_str(), noisy, p.c_str(), debug);
    }
    const business_calendar* cal(const std::string& name)
    {
        return (const business_calendar*)nobj_find_quiet(name.c_str(), NK_BCAL);
    }
    // The messages of a noisy load that failed, without the listing of the file.
    std::string message(const std::string& text, int rc_wanted = 197)
    {
        take();
        int rc = load("m", text, 1);
        EXPECT_EQ(rc, rc_wanted);
        out_ctx_flush(ctx_);
        std::string all;
        for (const std::string& l : lines_) {
            // A listed line has its number right-aligned in the first six columns, then a dot and
            // a blank, as in "     1. * list me". The last condition asks for something other than
            // blanks where the number stands.
            bool listing = l.size() > 7 && l.compare(6, 2, ". ") == 0 &&
                           l.find_first_not_of(' ') < 6;
            // Explanations under a message are indented by four blanks and must be kept; eight
            // blanks mark the listed tail of a joined line.
            bool continuation = l.compare(0, 8, "        ") == 0;
            bool wrapped = l.compare(0, 2, "> ") == 0;  // a long listed line
            if (listing || continuation || wrapped) continue;
            all += (all.empty() ? "" : "|") + l;
        }
        lines_.clear();
        return all;
    }

    std::vector<std::string> names_;
};

}  // namespace

TEST_F(Bcal, WeekdayConversionsOf2010)
{
    ASSERT_EQ(load("wk", WEEKDAYS_2010), 0);
    const business_calendar* c = cal("wk");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->valid, 1);
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 4, 2010), c), 0);
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 8, 2010), c), 4);
    // The weekend takes no numbers, so Monday 11jan2010 follows Friday 08jan2010 directly, 5 after
    // 4.
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 11, 2010), c), 5);
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 9, 2010), c), DATE_NO_DAY);
    EXPECT_EQ(bcal_cdate_to_bdate(day(12, 31, 2009), c), DATE_NO_DAY);
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 1, 2011), c), DATE_NO_DAY);
    EXPECT_EQ(bcal_bdate_to_cdate(c, 5), day(1, 11, 2010));
    // 01jan2010 is the Friday before the centre, hence -1, and -2 would lie before the range. The
    // year has 261 weekdays, numbered -1 to 259.
    EXPECT_EQ(bcal_bdate_to_cdate(c, -1), day(1, 1, 2010));
    EXPECT_EQ(bcal_bdate_to_cdate(c, -2), DATE_NO_DAY);
    EXPECT_EQ(bcal_bdate_to_cdate(c, 259), day(12, 31, 2010));
    EXPECT_EQ(bcal_bdate_to_cdate(c, 260), DATE_NO_DAY);
    EXPECT_EQ(bcal_value_to_day(4, c), day(1, 8, 2010));
    // Where the other conversions give DATE_NO_DAY, bcal_value_to_day gives missing, and it does
    // the same for a missing value or a null calendar.
    EXPECT_EQ(bcal_value_to_day(260, c), M);
    EXPECT_EQ(bcal_value_to_day(M, c), M);
    EXPECT_EQ(bcal_value_to_day(4, nullptr), M);
}

// Every day of 2010 under the example calendar, against Python's datetime.
TEST_F(Bcal, ExampleCalendarMatchesTheIndependentTable)
{
    // This load bypasses the helper, so the name is added by hand.
    names_.push_back("example");
    ASSERT_EQ(bcal_load_file("example", 0, example_path().c_str(), 0), 0);
    const business_calendar* c = cal("example");
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->purpose, "Example trading days of 2010");
    // k points at the next row of the ascending table, whose rows pair a date with its business
    // date. It advances only on a match, so a row that is never met shows up in the count after
    // the loop.
    size_t k = 0;
    for (int32_t d = day(1, 1, 2010); d <= day(12, 31, 2010); d++) {
        bool business = k < std::size(EXAMPLE_BUSINESS_DAYS) && EXAMPLE_BUSINESS_DAYS[k][0] == d;
        int32_t want = business ? EXAMPLE_BUSINESS_DAYS[k][1] : DATE_NO_DAY;
        EXPECT_EQ(bcal_cdate_to_bdate(d, c), want) << "day " << d;
        EXPECT_EQ(bcal_is_holiday(c, d), !business) << "day " << d;
        if (business) ++k;
    }
    EXPECT_EQ(k, std::size(EXAMPLE_BUSINESS_DAYS));
    for (const auto& r : EXAMPLE_BUSINESS_DAYS) EXPECT_EQ(bcal_bdate_to_cdate(c, r[1]), r[0]);
    EXPECT_EQ(bcal_bdate_to_cdate(c, EXAMPLE_BUSINESS_DAYS[0][1] - 1), DATE_NO_DAY);
    EXPECT_EQ(bcal_bdate_to_cdate(c, std::end(EXAMPLE_BUSINESS_DAYS)[-1][1] + 1), DATE_NO_DAY);
}

// Each line shifts the business dates of a weekday calendar in a known way.
TEST_F(Bcal, OmitFormsAndSpans)
{
    struct { const char* lines; int m, d, y; int32_t want; } cases[] = {
        // 24dec2010 is a Friday: later dates move down by one.
        {"omit date 24dec2010\n", 12, 24, 2010, DATE_NO_DAY},
        {"omit date 24dec2010\n", 12, 27, 2010, 254},
        // 25dec2010 is a Saturday: nothing changes.
        {"omit date 25dec2010\n", 12, 27, 2010, 255},
        // 25dec falls on a Saturday in 2010, so the Friday before goes too.
        {"omit date 25dec* and -1 if dow(sa su)\n", 12, 27, 2010, 254},
        {"omit date 25dec* and -1 if dow(mo tu)\n", 12, 27, 2010, 255},
        {"omit dowinmonth +4 th of nov\n", 11, 25, 2010, DATE_NO_DAY},
        {"omit dowinmonth +4 th of nov\n", 11, 26, 2010, 233},
        {"omit dowinmonth -1 mon of (may jun)\n", 5, 31, 2010, DATE_NO_DAY},
        {"omit dowinmonth -1 mon of (may jun)\n", 6, 28, 2010, DATE_NO_DAY},
        {"omit dowinmonth -1 mon of (may jun)\n", 6, 29, 2010, 124},
        // The fifth Friday of January; February has none.
        {"omit dowinmonth +5 fr of (jan feb)\n", 1, 29, 2010, DATE_NO_DAY},
        {"omit dowinmonth +5 fr of (jan feb)\n", 2, 1, 2010, 19},
        {"omit dowinmonth +0 fr\n", 1, 29, 2010, 19},
        {"from 01jun2010 to 31dec2010: omit dayofweek tu\n", 1, 26, 2010, 16},
        {"from 01jun2010 to 31dec2010: omit dayofweek tu\n", 12, 30, 2010, 227},
        {"from . to .: omit dayofweek tu\n", 12, 30, 2010, 206},
        {"omit dayofweek tu if month(feb)\n", 3, 1, 2010, 36},
        {"omit date 03mar* and (+1 +2) if year(2010)\n", 3, 8, 2010, 42},
        {"omit date 3/3/* and +1 if month(3) & dow(we) & year(2009 2010)\n", 3, 8, 2010, 43},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string name = "c" + std::to_string(i++);
        std::string text = std::string(WEEKDAYS_2010) + c.lines;
        ASSERT_EQ(load(name, text, 0), 0);
        // Offsets after and are counted from the matched date, which goes too. 08mar2010 is
        // plainly 45: 03mar with +1 and +2 takes out three weekdays and leaves 42, while +1 alone
        // takes two and leaves 43.
        EXPECT_EQ(bcal_cdate_to_bdate(day(c.m, c.d, c.y), cal(name)), c.want);
    }
}

// The omitted dates come out ascending and single either way; the dataset
// store's sort, which the kernel wires in, draws on the sort seed as every
// sort does, and the plain sort used without it leaves the seed alone.
TEST_F(Bcal, OmittedDatesAreSortedWithAndWithoutTheDatasetSort)
{
    // The dates are out of order and 24dec2010 comes twice, so both the sorting and the removal of
    // repeats are put to work.
    const std::string text = std::string(WEEKDAYS_2010) +
                             "omit date 24dec2010\nomit date 01jun2010\n"
                             "omit date 24dec2010\nomit date 15mar2010\n";
    // Three distinct dates stand between one end value on each side, five entries in all.
    const std::vector<int32_t> want = {-679350, day(3, 15, 2010), day(6, 1, 2010),
                                       day(12, 24, 2010), 2936549};
    int (*const wired)(int32_t*, int) = g_out_hooks.bcal_sort_unique;
    ASSERT_NE(wired, nullptr);
    for (bool use_wired : {true, false}) {
        SCOPED_TRACE(use_wired ? "wired sort" : "plain sort");
        const std::string name = use_wired ? "w" : "p";
        g_out_hooks.bcal_sort_unique = use_wired ? wired : nullptr;
        // Set to a known value so that a draw on the seed during the load can be seen afterwards.
        g_set.sortseed = 1234;
        const int rc = load(name, text);
        // Put back before the next ASSERT, which could leave the test and let later ones run
        // without the hook.
        g_out_hooks.bcal_sort_unique = wired;
        ASSERT_EQ(rc, 0);
        const business_calendar* c = cal(name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(std::vector<int32_t>(c->omit, c->omit + c->n_omit), want);
        EXPECT_EQ(g_set.sortseed != 1234, use_wired);
    }
}

TEST_F(Bcal, PartialDatesAcrossYears)
{
    ASSERT_EQ(load("feb", "range 01jan2000 31dec2010\ncenterdate 03jan2000\n"
                          "omit date 29feb*\n"),
              0);
    const business_calendar* c = cal("feb");
    EXPECT_TRUE(bcal_is_holiday(c, day(2, 29, 2000)));
    EXPECT_TRUE(bcal_is_holiday(c, day(2, 29, 2008)));
    // In a year without 29feb the line omits nothing, neither 28feb nor 01mar.
    EXPECT_FALSE(bcal_is_holiday(c, day(2, 28, 2001)));
    EXPECT_FALSE(bcal_is_holiday(c, day(3, 1, 2001)));
    // Every day is a business day except the three leap days.
    EXPECT_EQ(bcal_cdate_to_bdate(day(12, 31, 2010), c), day(12, 31, 2010) - day(1, 3, 2000) - 3);

    // dateformat comes first because it governs how the dates after it are read; the open year
    // then stands in front, as in *-12-25. The span lets the omission act in 2005 and 2006 only.
    ASSERT_EQ(load("ymd", "dateformat ymd\nrange 2000-01-01 2010-12-31\ncenterdate 2000-01-03\n"
                          "from 2005-01-01 to 2006-12-31: omit date *-12-25\n"),
              0);
    c = cal("ymd");
    EXPECT_FALSE(bcal_is_holiday(c, day(12, 25, 2004)));
    EXPECT_TRUE(bcal_is_holiday(c, day(12, 25, 2005)));
    EXPECT_TRUE(bcal_is_holiday(c, day(12, 25, 2006)));
    EXPECT_FALSE(bcal_is_holiday(c, day(12, 25, 2007)));
}

TEST_F(Bcal, VersionsCommentsAndLineEnds)
{
    // The part after the dot is not read as a decimal fraction: 12.05 is refused though it lies
    // between 12 and 12.10, and 12.100 is refused though 12.10 is accepted.
    struct { const char* head; int rc; } cases[] = {
        {"version 12.1\n", 0},  {"version 12.10\n", 0}, {"version 12\n", 0},
        {"version 12.05\n", 197}, {"version 13\n", 197}, {"version 12.100\n", 197},
        {"  * a comment\n\n   \n", 0},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        EXPECT_EQ(load("v" + std::to_string(i++), std::string(c.head) + WEEKDAYS_2010), c.rc);
    }
    // CR and CR LF line ends, and a last line without one.
    ASSERT_EQ(load("cr", "range 01jan2010 31dec2010\rcenterdate 04jan2010\r\n"
                         "omit dayofweek (sa su)"),
              0);
    // The same 5 as with plain line ends shows that all three lines took effect.
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 11, 2010), cal("cr")), 5);
}

TEST_F(Bcal, CentreRules)
{
    ASSERT_EQ(load("only", "range 01jan2000 31dec2010\n"), 197);
    EXPECT_EQ(cal("only"), nullptr);  // a file that was not read whole is not stored
    ASSERT_EQ(load("ok", "range 01jan2000 31dec2010\ncenterdate 03jan2000\n"), 0);
    EXPECT_EQ(cal("ok")->valid, 1);

    // Centred on 01jan1960 that is itself omitted: business date 0 is the next business day.
    ASSERT_EQ(load("c60", "range 01jan1959 29dec1961\ncenterdate 01jan1960\n"
                          "omit date 01jan1960\nomit dayofweek (sa su)\n"),
              0);
    // 01jan1960 was a Friday, so with it and the weekend omitted 0 falls on Monday 04jan1960, and
    // the Thursday before is -1. The omitted centre date further down, 09jan2010, is refused
    // instead.
    EXPECT_EQ(bcal_bdate_to_cdate(cal("c60"), 0), day(1, 4, 1960));
    EXPECT_EQ(bcal_cdate_to_bdate(day(12, 31, 1959), cal("c60")), -1);

    // Centred on a holiday: stored invalid, and every conversion gives the marker.
    ASSERT_EQ(load("bad", "range 01jan2010 31dec2010\ncenterdate 09jan2010\n"
                          "omit dayofweek (sa su)\n"),
              197);
    // This file was read to its end, so unlike the one without a centerdate it is stored, marked
    // by valid 0. A non-null calendar is therefore not yet a usable one.
    const business_calendar* b = cal("bad");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->valid, 0);
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 4, 2010), b), DATE_NO_DAY);
    EXPECT_EQ(bcal_bdate_to_cdate(b, 0), DATE_NO_DAY);
}

TEST_F(Bcal, LoaderMessages)
{
    const std::string R = "range 01jan2010 31dec2010\n";
    const std::string C = "centerdate 04jan2010\n";
    // want holds the printed lines joined by |, as message returns them, with explanations
    // indented by four blanks. Where a range ends on a holiday the text proposes the nearest
    // business day inside it: 04jan2010 for a range that starts on Saturday 02jan2010, and
    // 01jan2010 for one that stops there.
    struct { std::string text; const char* want; } cases[] = {
        {R, "centerdate undefined"},
        {C, "range undefined|    The default range must be defined using the range command "
            "before you can specify centerdate."},
        {R + C + "range 01jan2010 31dec2011\n", "range has already been set"},
        {R + C + "centerdate 05jan2010\n", "centerdate has already been set"},
        {R + "centerdate 05jan2011\n", "centerdate out of range"},
        {R + C + "omit date 24dec2010 x\n", "\"x\" where nothing expected"},
        {R + C + "omitt date 24dec2010\n", "omitt invalid qvbcal command"},
        {R + C + "omit day sa\n", "day invalid omit subcommand"},
        {R + C + "omit\n", "nothing found where subcommand expected"},
        {R + C + "from . to .:\n", "nothing found where qvbcal command expected"},
        {R + C + "from . until .: omit date 25dec*\n", "\"until\" found where to expected"},
        {R + C + "from . to . omit date 25dec*\n", "\"omit\" found where colon expected"},
        {R + C + "from 01jan2009 to .: omit date 25dec*\n",
         "specified date range invalid|    Dates must be in the range specified by the range "
         "command -- 01jan2010 and 31dec2010 -- and the from date must be <= to the to date."},
        {R + C + "from . to .: omit date 25dec2010\n",
         "from __ to __ serves no purpose|    You specified a full date right after the omit "
         "date.  Either specify a partial date with the year specified as * or omit the from "
         "__ to __."},
        {R + C + "from . to .: range 01jan2010 31dec2010\n",
         "from may not be combined with range."},
        {R + C + "omit date 2010-12-24\n",
         "\"2010-12-24\" found where date expected|    If \"2010-12-24\" looks like a date to "
         "you, use dateformat to specify how you are formatting dates."},
        {R + C + "omit date 31feb*\n", "\"31feb*\" found where partdate expected"},
        {"range 31dec2010 01jan2010\n",
         "dates out of range|    Dates must be within the exclusive range 01jan0100 and "
         "31dec9999 and the top date must be after the bottom date."},
        {"range 01jan2010\n", "nothing found where fulldate expected"},
        {"dateformat dmz\n", "\"dmz\" found where dmy, mdy, ymd, etc. expected"},
        {"version 12.05\n", "version number out of range|    version number must be between "
                            "12 and 12.10"},
        {"version x\n", "\"x\" found where version number expected"},
        {R + C + "omit dayofweek (sa su sa)\n", "repeated day(s) in list"},
        {R + C + "omit dayofweek (sa su mo tu we th fr sa)\n",
         "more than 7 days of week specified"},
        {R + C + "omit dayofweek xy\n", "\"xy\" found where day of week expected"},
        {R + C + "omit dayofweek sa if month(1 jan)\n", "repeated month(s) in list"},
        {R + C + "omit dayofweek sa if year(2010) & year(2011)\n",
         "year() defined more than once"},
        {R + C + "omit dayofweek sa if week(1)\n",
         "\"week\" found where dow(), month(), or year() expected"},
        {R + C + "omit date 25dec* and (+1 +1)\n", "repeated +/- values in list"},
        {R + C + "omit date 25dec* and 1\n", "\"1\" found where +# or -# expected"},
        {R + C + "omit dowinmonth +32 mo\n", "\"+32\" found where +# or -# expected"},
        {R + C + "omit dowinmonth +1 mo of (jan xyz)\n",
         "\"xyz\" found where month of year expected"},
        {"purpose \"a\"\npurpose \"b\"\n", "purpose has already been defined"},
        {"purpose \"" + std::string(64, 'p') + "\"\n",
         "purpose too long|    purpose is limited to 63 characters."},
        {"range 02jan2010 31dec2010\ncenterdate 04jan2010\nomit dayofweek (sa su)\n",
         "minimum date out of range|    The date specified, 02jan2010, is a business holiday.  "
         "Specify 04jan2010."},
        {"range 01jan2010 02jan2010\ncenterdate 01jan2010\nomit dayofweek (sa su)\n",
         "maximum date out of range|    The date specified, 02jan2010, is a business holiday.  "
         "Specify 01jan2010."},
        {R + "centerdate 09jan2010\nomit dayofweek (sa su)\n",
         "calendar invalid|    The specified centering date falls on a business holiday.  Move "
         "the date forwards or backwards to a non-holiday."},
        {std::string(999, '*') + "\n", "line too long|    Maximum line length is 998 characters."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(message(c.text), c.want);
    }
    // A line of 998 characters is read.
    EXPECT_EQ(load("long", std::string(998, '*') + "\n" + WEEKDAYS_2010), 0);
    // A joined line may hold 1,000 characters.
    std::string piece(600, ' ');
    ASSERT_EQ(load("joined", WEEKDAYS_2010 + ("omit date 24dec2010 ///\n" + piece + "and +3\n")),
              0);
    // 24dec2010 plus 3 days is Monday the 27th, so its being a holiday shows that the text after
    // the 600 blanks was read as part of the omit line.
    EXPECT_TRUE(bcal_is_holiday(cal("joined"), day(12, 27, 2010)));
    // Each line of the file is short enough here, but the two joins bring more than 1,200
    // characters together, and the joined line is refused with the same message.
    EXPECT_EQ(message("range 01jan2010 ///\n" + piece + "31dec2010 ///\n" + piece + "x\n"),
              "line too long|    Maximum line length is 998 characters.");
}

TEST_F(Bcal, NoisyLoadListsTheFileAndDebugDumps)
{
    take();
    ASSERT_EQ(load("dbg", "* list me\nrange 01jan2010 31dec2010 ///\n  \ncenterdate 04jan2010\n"
                          "omit dayofweek (sa su)\nomit date 05jan2010\n",
                   1, 1),
              0);
    EXPECT_EQ(take(),
              "     1. * list me|     2. range 01jan2010 31dec2010 ///|          "
              "|     4. centerdate 04jan2010|     5. omit dayofweek (sa su)"
              "|     6. omit date 05jan2010|debug:"
              "|   min_cdate = 18263 (01jan2010)|   ctr_cdate = 18266 (04jan2010)"
              "|   max_cdate = 18627 (31dec2010)|   dowlist 2 = 6 0|   omitlist 1 ="
              "|       1.    18267 05jan2010");
    EXPECT_EQ(bcal_cdate_to_bdate(day(1, 6, 2010), cal("dbg")), 1);

    take();
    EXPECT_EQ(bcal_load_file("none", 1, path("none.qvbcal").c_str(), 0), 601);
    EXPECT_EQ(take(), path("none.qvbcal") + " could not be opened for read");
    // The same failure in a quiet load is reported by the return code alone.
    EXPECT_EQ(bcal_load_file("none", 0, path("none.qvbcal").c_str(), 0), 601);
    EXPECT_EQ(take(), "");
}

TEST_F(Bcal, QuietLoadsPrintNothing)
{
    take();
    // q1 lacks the second date of its range and q2 starts on a Saturday; in a noisy load both
    // faults print a message.
    EXPECT_EQ(load("q1", "range 01jan2010\n"), 197);
    EXPECT_EQ(load("q2", "range 02jan2010 31dec2010\ncenterdate 04jan2010\n"
                         "omit dayofweek (sa su)\n"),
              197);
    EXPECT_EQ(take(), "");
}

TEST_F(Bcal, NamesOfFormatsAndFindingCalendars)
{
    char name[BCAL_FORMAT_NAME_MAX + 1];
    // offset is where the details after the colon start: %tbsimple has 9 characters, so a colon
    // would stand at 9 and the details at 10, while without a colon 9 is simply the end of the
    // text. It is 0 for a bare name, for a refused format and for %tbnull, although null is still
    // returned as a name.
    struct { const char* text; const char* name; int offset; } cases[] = {
        {"%tbsimple", "simple", 9},       {"%tbsimple:DD/NN", "simple", 10},
        {"%-tb_a1:x", "_a1", 8},          {"simple", "simple", 0},
        {"%tbnull", "null", 0},           {"%tb1abc", nullptr, 0},
        {"%tbabcdefghijk", nullptr, 0},   {"%tb", nullptr, 0},
        {"%tdsimple", nullptr, 0},        {"%tbsim.ple", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* got = bcal_name_from_format(c.text, name);
        if (c.name) EXPECT_STREQ(got, c.name);
        else EXPECT_EQ(got, nullptr);
        EXPECT_EQ(bcal_details_offset(c.text), c.offset);
    }

    // Found along the ado-path, loaded once, then taken from the store.
    write_file(path("wk.qvbcal"), WEEKDAYS_2010);
    // bcal_find does the loading itself, so the name has to be recorded here for TearDown.
    names_.push_back("wk");
    ASSERT_EQ(macro_set("S_ADO", dir_.c_str()), 0);
    business_calendar* c = bcal_find("%tbwk:DD/NN");
    ASSERT_NE(c, nullptr);
    // The same pointer shows that the second call, with the bare name, took the stored calendar
    // and did not load another.
    EXPECT_EQ(bcal_find("wk"), c);
    EXPECT_EQ(bcal_find("%tbnull"), nullptr);
    EXPECT_EQ(bcal_find("%tbnosuch"), nullptr);

    char buf[DATEFMT_DEST_BYTES];
    date_format_t(4, "%tbwk", buf);
    EXPECT_STREQ(buf, "08jan2010");
    // Business date 5 is 11jan2010. The day name is padded on the left to nine characters, and
    // each underscore prints as a blank.
    date_format_t(5, "%tbwk:Dayname_dd_Mon", buf);
    EXPECT_STREQ(buf, "   Monday 11 Jan");
    date_format_t(260, "%tbwk", buf);  // beyond the calendar: the number
    EXPECT_STREQ(buf, "      260");
    // An extended missing value prints with its letter, padded to the same nine characters as the
    // plain number above.
    date_format_t(missing_ext('a'), "%tbwk", buf);
    EXPECT_STREQ(buf, "       .a");
    // The macro would outlive the test, so it is dropped to keep this scratch directory out of
    // later searches.
    macro_drop("S_ADO");
}

