// Dates and periods: calendar arithmetic on day numbers (days since
// 01jan1960, proleptic Gregorian, 01jan0100 .. 31dec9999), the weekly,
// monthly, quarterly, half-yearly and yearly period numbers, and the parsers
// that read a date written as text under a mask.
//
// Routines returning doubles give the system missing value "." for any
// invalid or missing argument; routines returning ints give DATE_INT_MISSING.
// Nothing here prints.
#pragma once

#include <cstdint>

constexpr int32_t DATE_INT_MISSING = INT32_MIN + 1;  // the integer routines' invalid date
constexpr int32_t DATE_FIRST_DAY = -679350;          // 01jan0100
constexpr int32_t DATE_LAST_DAY = 2936549;           // 31dec9999
constexpr int32_t DATE_NO_DAY = 2936550;             // the day after 31dec9999: "no such day"
constexpr int DATE_FIRST_YEAR = 100;                 // first year of the calendar
constexpr int DATE_LAST_YEAR = 9999;                 // last year of the calendar
constexpr int DATE_TEXT_MAX = 245;                   // longest date text or mask the parsers read
constexpr int32_t DATE_JDN_1960 = 2436935;           // Julian Day Number of 01jan1960
constexpr int DATE_NOW_TEXT_BYTES = 32;              // a text of date_now_text and its NUL

// Today's date from the local clock as "dd Mon yyyy", or with time set the
// clock time as "hh:mm:ss" (S_DATE, S_TIME, c(current_date), c(current_time)).
void date_now_text(char* buf, int time);

// The floor of x as a 32-bit day number into *out: 0, or 1 when x is missing
// or its floor lies outside the 32-bit range.
int date_day_number(double x, int32_t* out);

// mdy(): the day number of a month, day and year (each floored), "." unless
// month 1..12, day within the month and year 100..9999.
double date_mdy(double month, double day, double year);
// The same on integers; DATE_INT_MISSING when invalid.
int32_t date_mdy_int(int day, int month, int year);
// True when the three make a date of the calendar.
bool date_valid_mdy(int month, int year, int day);
// Splits a day number (floored) into month, day and year: 0, or 1 with all
// three set to DATE_INT_MISSING when it is not a day of the calendar.
int date_to_mdy(double x, int* month, int* day, int* year);

// Day of week, 0 Sunday .. 6 Saturday.
double date_dow(double x);
int date_dow_int(int32_t day);

// First day of a half-year, quarter, month or week number.
double date_dofh(double p);
double date_dofq(double p);
double date_dofm(double p);
double date_dofw(double p);
// Half-year, quarter, month or week number of a day.
double date_hofd(double d);
double date_qofd(double d);
double date_mofd(double d);
double date_wofd(double d);
// Half (1-2), quarter (1-4), week (1-52) and day (1-366) of the year of a day.
double date_halfyear(double d);
double date_quarter(double d);
double date_week(double d);
double date_doy(double d);

// Period number of period `period` of `year`: unit 'm' months, 'q' quarters,
// 'w' weeks, anything else half-years. Year 1000..9999, period 1..P; neither
// is rounded.
double date_yx(double year, double period, char unit);

// date(): text read under a mask of D, M and Y (century digits may stand
// before the Y); topyear missing for none.
double date_parse_daily(const char* text, const char* mask, double topyear);
// weekly(), monthly(), quarterly(), halfyearly() and yearly(): unit 'w', 'm',
// 'q', 'h' or 'y'; the mask holds y and the unit letter.
double date_parse_period(const char* text, char unit, const char* mask, double topyear);

// English month names, January first; used by the formatters and parsers.
extern const char* const date_month_names[12];
// Month number 1..12 of a word of letters that is a prefix of at least three
// letters of a month name (any case); 0 when none. len is the word's length.
int date_month_of_word(const char* word, int len);
