// The date and time element built-ins over the apply engines: day numbers,
// period numbers, clock values and durations converted element by element
// with the output engine's calendar routines.
#include <cstdint>

#include "kernel/base/missing.h"
#include "kernel/output/clock.h"
#include "kernel/output/dates.h"
#include "vima/builtins/vb_apply.h"
#include "vima/builtins/vb_call.h"
#include "vima/builtins/vb_entries.h"

namespace {

enum { DATE_PART_INVALID = -2147483647 };   // a part the split could not make

// Missing values sort from "." upward, so one comparison catches "." and every code above it. A
// NaN compares false and passes as not missing.
inline bool miss(double x) { return x >= MISSING_DOT; }

// Part 0 month, 1 day, 2 year of a day number; "." when it is no date.
double date_part(double x, int part)
{
    int m = 0, d = 0, y = 0;
    // x arrives without a miss() test, so a missing day number depends on the split to report it.
    if (date_to_mdy(x, &m, &d, &y) != 0) return MISSING_DOT;
    const int v = part == 0 ? m : part == 1 ? d : y;
    // Only the part asked for is checked, so a part that could not be made leaves the other two
    // usable.
    return v == DATE_PART_INVALID ? MISSING_DOT : (double)v;
}

// A part of a split clock value: 0 hour, 1 minute, 2 seconds with the
// milliseconds, 3 the day number.
double clock_part(double x, char unit, int part)
{
    clock_split s;
    // s has no initial values, so its fields may be read only after the split has returned zero.
    if (date_split_clock(&s, unit, x) != 0) return MISSING_DOT;
    switch (part) {
    case 0: return s.hour;
    case 1: return s.minute;
    // The divisor 1000.0 keeps the fraction: second 5 with ms 250 gives 5.25.
    case 2: return s.second + s.ms / 1000.0;
    default: return s.day;
    }
}

double el_mdy(double m, double d, double y)
{
    // One missing argument is enough for ".", and date_mdy() is then not called.
    return miss(m) || miss(d) || miss(y) ? MISSING_DOT : date_mdy(m, d, y);
}
double el_month(double x) { return date_part(x, 0); }
double el_day(double x) { return date_part(x, 1); }
double el_year(double x) { return date_part(x, 2); }
// The day number of January 1 of year y: month and day are fixed at 1, and y goes to date_mdy()
// without the test el_mdy() makes.
double el_dofy(double y) { return date_mdy(1, 1, y); }
// Day numbers pass unchanged, but every missing code above "." becomes a plain ".".
double el_dofd(double x) { return miss(x) ? MISSING_DOT : x; }
// From here on the functions of a pair differ only in the unit letter, whose case matters: 'c' and
// 'C' reach date_split_clock() as different units.
double el_hh(double x) { return clock_part(x, 'c', 0); }
double el_hhC(double x) { return clock_part(x, 'C', 0); }
double el_mm(double x) { return clock_part(x, 'c', 1); }
double el_mmC(double x) { return clock_part(x, 'C', 1); }
double el_ss(double x) { return clock_part(x, 'c', 2); }
double el_ssC(double x) { return clock_part(x, 'C', 2); }
double el_dofc(double x) { return clock_part(x, 'c', 3); }
double el_dofC(double x) { return clock_part(x, 'C', 3); }
// Both directions take their unit as an argument here, so date_Cofd() serves the lower-case
// function too.
double el_cofd(double d) { return date_Cofd('c', d); }
double el_Cofd(double d) { return date_Cofd('C', d); }
// The four period builders share date_yx() and differ only in the closing letter; the year comes
// first, then the period.
double el_yw(double y, double p) { return date_yx(y, p, 'w'); }
double el_ym(double y, double p) { return date_yx(y, p, 'm'); }
double el_yq(double y, double p) { return date_yx(y, p, 'q'); }
double el_yh(double y, double p) { return date_yx(y, p, 'h'); }

}  // namespace

// Each entry point sets the name of its built-in first and then hands an element function to the
// apply engine that matches its argument count, three here. The int parameter is unnamed because
// nothing reads it.
void vb_dt_mdy(int)
{
    vb_enter("mdy()");
    vb_apply_ternary(el_mdy);
}

void vb_dt_month(int)
{
    vb_enter("month()");
    vb_apply_unary(el_month);
}

void vb_dt_day(int)
{
    vb_enter("day()");
    vb_apply_unary(el_day);
}

void vb_dt_year(int)
{
    vb_enter("year()");
    vb_apply_unary(el_year);
}

// The calendar routine already has the one-argument form, so it goes to the engine without an el_
// wrapper.
void vb_dt_dow(int)
{
    vb_enter("dow()");
    vb_apply_unary(date_dow);
}

void vb_dt_dofy(int)
{
    vb_enter("dofy()");
    vb_apply_unary(el_dofy);
}

void vb_dt_dofh(int)
{
    vb_enter("dofh()");
    vb_apply_unary(date_dofh);
}

void vb_dt_dofq(int)
{
    vb_enter("dofq()");
    vb_apply_unary(date_dofq);
}

void vb_dt_dofm(int)
{
    vb_enter("dofm()");
    vb_apply_unary(date_dofm);
}

void vb_dt_dofw(int)
{
    vb_enter("dofw()");
    vb_apply_unary(date_dofw);
}

void vb_dt_dofd(int)
{
    vb_enter("dofd()");
    vb_apply_unary(el_dofd);
}

void vb_dt_hofd(int)
{
    vb_enter("hofd()");
    vb_apply_unary(date_hofd);
}

void vb_dt_qofd(int)
{
    vb_enter("qofd()");
    vb_apply_unary(date_qofd);
}

void vb_dt_mofd(int)
{
    vb_enter("mofd()");
    vb_apply_unary(date_mofd);
}

void vb_dt_wofd(int)
{
    vb_enter("wofd()");
    vb_apply_unary(date_wofd);
}

void vb_dt_halfyear(int)
{
    vb_enter("halfyear()");
    vb_apply_unary(date_halfyear);
}

void vb_dt_quarter(int)
{
    vb_enter("quarter()");
    vb_apply_unary(date_quarter);
}

void vb_dt_week(int)
{
    vb_enter("week()");
    vb_apply_unary(date_week);
}

void vb_dt_doy(int)
{
    vb_enter("doy()");
    vb_apply_unary(date_doy);
}

// This entry and the next differ only in letter case, so name, label and routine must stay in
// step: cofC with date_cofC, Cofc with date_Cofc.
void vb_dt_cofC(int)
{
    vb_enter("cofC()");
    vb_apply_unary(date_cofC);
}

void vb_dt_Cofc(int)
{
    vb_enter("Cofc()");
    vb_apply_unary(date_Cofc);
}

void vb_dt_hours(int)
{
    vb_enter("hours()");
    vb_apply_unary(date_hours);
}

void vb_dt_minutes(int)
{
    vb_enter("minutes()");
    vb_apply_unary(date_minutes);
}

void vb_dt_seconds(int)
{
    vb_enter("seconds()");
    vb_apply_unary(date_seconds);
}

void vb_dt_msofhours(int)
{
    vb_enter("msofhours()");
    vb_apply_unary(date_msofhours);
}

void vb_dt_msofminutes(int)
{
    vb_enter("msofminutes()");
    vb_apply_unary(date_msofminutes);
}

void vb_dt_msofseconds(int)
{
    vb_enter("msofseconds()");
    vb_apply_unary(date_msofseconds);
}

// Reads the hour field of a split clock value, whereas hours() above goes to a separate routine
// and does not split.
void vb_dt_hh(int)
{
    vb_enter("hh()");
    vb_apply_unary(el_hh);
}

void vb_dt_hhC(int)
{
    vb_enter("hhC()");
    vb_apply_unary(el_hhC);
}

// The minute of a clock value; the month of a day number comes from month().
void vb_dt_mm(int)
{
    vb_enter("mm()");
    vb_apply_unary(el_mm);
}

void vb_dt_mmC(int)
{
    vb_enter("mmC()");
    vb_apply_unary(el_mmC);
}

void vb_dt_ss(int)
{
    vb_enter("ss()");
    vb_apply_unary(el_ss);
}

void vb_dt_ssC(int)
{
    vb_enter("ssC()");
    vb_apply_unary(el_ssC);
}

// Takes the day number straight from the split, so the time of day is dropped.
void vb_dt_dofc(int)
{
    vb_enter("dofc()");
    vb_apply_unary(el_dofc);
}

void vb_dt_dofC(int)
{
    vb_enter("dofC()");
    vb_apply_unary(el_dofC);
}

void vb_dt_cofd(int)
{
    vb_enter("cofd()");
    vb_apply_unary(el_cofd);
}

void vb_dt_Cofd(int)
{
    vb_enter("Cofd()");
    vb_apply_unary(el_Cofd);
}

// The binary engine passes its two arguments on in order, so the year must be the first one.
void vb_dt_yw(int)
{
    vb_enter("yw()");
    vb_apply_binary(el_yw);
}

void vb_dt_ym(int)
{
    vb_enter("ym()");
    vb_apply_binary(el_ym);
}

void vb_dt_yq(int)
{
    vb_enter("yq()");
    vb_apply_binary(el_yq);
}

void vb_dt_yh(int)
{
    vb_enter("yh()");
    vb_apply_binary(el_yh);
}
