// Date, clock, period and business-calendar functions of the expression
// language, compiled and evaluated end to end. The figures were computed with
// python3's datetime (days since 1960-01-01, milliseconds since 1960-01-01
// 00:00:00); the leap-second offsets follow the published list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kernel/expr/expr.h"
#include "kernel/expr/expr_int.h"
#include "kernel/base/nobj.h"
#include "kernel/base/version.h"
#include "kernel/output/bcal.h"
#include "tests/unit/support/dates_rows.h"
#include "tests/unit/kernel/expr/expr_eval_fixture.h"

using dates_rows::BaseDir;
using dates_rows::repo_system_base;

namespace {

const double DOT = 0x1p1023;
const double DOT_A = DOT * (1.0 + 1 / 4096.0);

struct row {
    const char* text;
    double value;
};

class ExprDates : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_version_ = kern_version;
        kern_version = 1210;
        g_expr_pos = expr_position{1, 0, 1, 0, 1, 0, 0};
    }
    void TearDown() override
    {
        kern_version = saved_version_;
        g_expr.pending_op = 0;
    }

    // The value of a numeric expression; a pending opcode fails the case.
    double num(const std::string& text) { return eval_num(&e_, text); }

    std::string str(const std::string& text)
    {
        expr_reset_all(nullptr);
        EXPECT_EQ(expr_compile_text(&e_, text.c_str(), EXPR_KIND_STR), 0) << text;
        char buf[EXPR_STR_SLOT] = "";
        expr_eval_into(buf, &e_, 1);
        return buf;
    }

    // Each expression of a table against its value.
    void check(const row* rows, size_t n)
    {
        for (size_t i = 0; i < n; i++) EXPECT_EQ(num(rows[i].text), rows[i].value) << rows[i].text;
    }

    compiled_expr e_{};
    int saved_version_ = 0;
    BaseDir base_{repo_system_base()};
};

}  // namespace

// Day numbers built from parts and split back, with the missing-value rules.
TEST_F(ExprDates, DaysFromPartsAndBack)
{
    const row rows[] = {
        {"mdy(2,29,2000)", 14669},
        {"mdy(2,29,1900)", DOT},
        {"mdy(1,1,1960)", 0},
        {"mdy(12,31,1959)", -1},
        {"mdy(1,5,2009) - mdy(1,1,2000)", 17902 - 14610},  // number stack stays in order
        {"mdy(.,1,2000)", DOT},
        {"mdy(1,1,100)", -679350},
        {"mdy(12,31,9999)", 2936549},
        {"dofy(2000)", 14610},
        {"dofd(17902)", 17902},
        {"dofd(.a)", DOT},
        {"day(14669)", 29},
        {"month(14669)", 2},
        {"year(14669)", 2000},
        {"yofd(-1)", 1959},
        {"year(2936550)", DOT},
        {"day(.)", DOT},
        {"yw(1959,52)", -1},
        {"yw(2000,53)", DOT},
        {"yh(1959,2)", -1},
        {"ym(2009,11)", 598},
        {"yq(2009,1)", 196},
        {"ym(2009,13)", DOT},
    };
    check(rows, std::size(rows));
}

// Day of week, day of year, week, quarter, half and the period numbers of
// some days, and the first days of periods.
TEST_F(ExprDates, CalendarPartsAndPeriods)
{
    struct {
        double d;
        int dow, doy, week, quarter, half, mofd, qofd, wofd;
    } days[] = {
        {14669, 2, 60, 9, 1, 1, 481, 160, 2088},       // 29feb2000
        {0, 5, 1, 1, 1, 1, 0, 0, 0},                   // 01jan1960
        {17902, 1, 5, 1, 1, 1, 588, 196, 2548},        // 05jan2009
        {-1, 4, 365, 52, 4, 2, -1, -1, -1},            // 31dec1959
        {23741, 2, 366, 52, 4, 2, 779, 259, 3379},     // 31dec2024
        {2936549, 5, 365, 52, 4, 2, 96479, 32159, 418079},  // 31dec9999
    };
    for (const auto& r : days) {
        std::string d = std::to_string((long long)r.d);
        SCOPED_TRACE(d);
        EXPECT_EQ(num("dow(" + d + ")"), r.dow);
        EXPECT_EQ(num("doy(" + d + ")"), r.doy);
        EXPECT_EQ(num("week(" + d + ")"), r.week);
        EXPECT_EQ(num("quarter(" + d + ")"), r.quarter);
        EXPECT_EQ(num("halfyear(" + d + ")"), r.half);
        EXPECT_EQ(num("mofd(" + d + ")"), r.mofd);
        EXPECT_EQ(num("qofd(" + d + ")"), r.qofd);
        EXPECT_EQ(num("wofd(" + d + ")"), r.wofd);
        EXPECT_EQ(num("hofd(" + d + ")"), r.qofd >= 0 ? r.qofd / 2 : (r.qofd - 1) / 2);
        // the first day of the day's month, quarter and week contain it
        EXPECT_EQ(num("mofd(dofm(mofd(" + d + ")))"), r.mofd);
        EXPECT_EQ(num("qofd(dofq(qofd(" + d + ")))"), r.qofd);
        EXPECT_EQ(num("wofd(dofw(wofd(" + d + ")))"), r.wofd);
    }
    const row rows[] = {
        {"dofm(-1)", -31},
        {"dofm(598)", 18202},
        {"dofq(196)", 17898},
        {"dofh(-1)", -184},
        {"dofw(2548)", 17898},
        {"dofm(.)", DOT},
        {"dow(.a)", DOT},
    };
    check(rows, std::size(rows));
}

// The text parsers: text and mask from the string stack, the top year from
// the number stack; the daily form under both version branches.
TEST_F(ExprDates, ParsersOfText)
{
    const row rows[] = {
        {"date(\"5 Jan 2009\",\"DMY\")", 17902},
        {"daily(\"1/5/09\",\"MDY\",2020)", 17902},
        {"date(\"1/5/09\",\"MDY\")", DOT},              // a two-digit year needs a top year
        {"date(\"29feb1900\",\"DMY\")", DOT},
        {"monthly(\"2009m11\",\"YM\")", 598},
        {"monthly(\"09m11\",\"YM\",2020)", 598},
        {"quarterly(\"2009q1\",\"YQ\")", 196},
        {"halfyearly(\"1959h2\",\"YH\")", -1},
        {"weekly(\"2009w52\",\"YW\")", 2599},
        {"yearly(\"2009\",\"Y\")", 2009},
        {"1 + date(\"5 Jan 2009\",\"DMY\") * 2", 1 + 2 * 17902},
    };
    check(rows, std::size(rows));
    kern_version = 900;
    EXPECT_EQ(num("date(\"5 Jan 2009\",\"DMY\")"), 17902);
    EXPECT_EQ(num("date(\"1/5/09\",\"MDY\",2020)"), 17902);
}

// Clock values: %tc ignores leap seconds, %tC counts them (24 inserted by the
// end of 2008).
TEST_F(ExprDates, ClockFunctions)
{
    const double tc_2359_59 = 1546387199000;  // tc(31dec2008 23:59:59)
    const row rows[] = {
        {"clock(\"31dec2008 23:59:59\",\"DMYhms\")", tc_2359_59},
        {"clock(\"31dec2008 23:59:60\",\"DMYhms\")", DOT},
        {"Clock(\"31dec2008 23:59:60\",\"DMYhms\")", tc_2359_59 + 24000},
        {"Clock(\"1jan2009 00:00:00\",\"DMYhms\")", tc_2359_59 + 25000},
        {"clock(\"1jan1960 00:00:00.25\",\"DMYhms\")", 250},
        {"clock(\"1/1/60 00:00:01\",\"MDYhms\",2000)", 1000},
        {"Cofc(clock(\"1jan2009 00:00:00\",\"DMYhms\"))", tc_2359_59 + 25000},
        {"cofC(Clock(\"1jan2009 00:00:00\",\"DMYhms\"))", tc_2359_59 + 1000},
        {"ssC(Clock(\"31dec2008 23:59:60.5\",\"DMYhms\"))", 60.5},
        {"ss(clock(\"1jan1960 00:00:00.25\",\"DMYhms\"))", 0.25},
        {"hh(1267487999000)", 23},
        {"mm(1267487999000)", 59},
        {"dofc(1267487999000)", 14669},
        {"dofC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", 17897},
        {"hhC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", 23},
        {"mmC(Clock(\"31dec2008 23:59:60\",\"DMYhms\"))", 59},
        {"cofd(0)", 0},
        {"cofd(14669)", 14669 * 86400000.0},
        {"cofd(3000000)", DOT},
        {"cofd(.)", DOT},
        {"Cofd(17898)", tc_2359_59 + 25000},
        {"dhms(14669,23,59,59)", 1267487999000},
        {"Cdhms(17897,23,59,60)", tc_2359_59 + 24000},
        {"hms(1,2,3)", 3723000},
        {"Chms(1,2,3)", 3723000},
        {"mdyhms(7,4,2021,13,45,30.5)", 1941025530500},
        {"mdyhms(2,30,2021,13,45,30)", DOT},
        {"Cmdyhms(12,31,2008,23,59,60)", tc_2359_59 + 24000},
        {"hours(5400000)", 1.5},
        {"minutes(90000)", 1.5},
        {"seconds(1500)", 1.5},
        {"msofhours(1.5)", 5400000},
        {"msofminutes(1.5)", 90000},
        {"msofseconds(1.5)", 1500},
        {"hours(.a)", DOT},
    };
    check(rows, std::size(rows));
}

// dofb() and bofd() on the 2010 trading-day calendar: the name comes off the
// string stack, so neither stack is left unbalanced.
TEST_F(ExprDates, BusinessCalendar)
{
    std::string path = std::string(ORVEX_TEST_SOURCE_DIR) + "tests/unit/support/data/example.qvbcal";
    ASSERT_EQ(bcal_load_file("example", 0, path.c_str(), 0), 0);
    const row rows[] = {
        {"dofb(0,\"example\")", 18266},     // 04jan2010, the centre date
        {"dofb(-1,\"example\")", 18263},    // 01jan2010
        {"dofb(3,\"%tbexample\")", 18269},  // a %tb format names the calendar too
        {"bofd(\"example\",18268)", 2},
        {"bofd(\"example\",18264)", DOT},   // a Saturday
        {"bofd(\"example\",dofb(3,\"example\"))", 3},
        {"1000 + dofb(0,\"example\")", 19266},
        {"dofb(0,\"nosuchcal\")", DOT},
        {"dofb(.,\"example\")", DOT},
    };
    check(rows, std::size(rows));
    EXPECT_EQ(str("cond(bofd(\"example\",18268)==2,\"yes\",\"no\")"), "yes");
    EXPECT_EQ(str("cond(dofb(-1,\"example\")==18263,\"yes\",\"no\")"), "yes");
    void* obj = nobj_find_quiet("example", NK_BCAL);
    if (obj) nobj_free(obj);
}
