// Clock values: milliseconds since 01jan1960 00:00:00.000, either with every
// day 86,400,000 ms long (unit 'c', %tc) or following the atomic clock with
// the leap seconds inserted since then (unit 'C', %tC). The leap seconds come
// from the system file leapseconds.maint, read on first use.
#pragma once

#include <cstdint>

enum {
    CLOCK_LEAP_MAX = 200,        // leap days held at most
    CLOCK_LEAP_LINE = 120,       // characters read of a line of leapseconds.maint
    CLOCK_MASK_MAX = 79          // elements of a clock mask
};

// A clock value split into day and time of day.
struct clock_split {
    double day;       // day number (days since 01jan1960)
    int hour;         // 0-23
    int minute;       // 0-59
    int second;       // 0-59, 60 only during a leap second
    int ms;           // milliseconds 0-999
};

// Process-wide leap-second tables, built once on first use.
struct clock_leap_state {
    int32_t count;                       // leap days held
    int32_t days[CLOCK_LEAP_MAX + 1];    // leap days ascending, then the end marker
    double tc_instants[CLOCK_LEAP_MAX];  // %tc second of the midnight ending each leap day
    double tC_instants[CLOCK_LEAP_MAX];  // %tC second of each leap second
    uint8_t days_pending;                // 1 until the leap days are read
    uint8_t tc_pending;                  // 1 until the %tc instants are built
    uint8_t tC_pending;                  // 1 until the %tC instants are built
};
extern clock_leap_state g_leap;

// Forgets the leap-second tables so that the next use reads the file again.
void date_leap_reset();
// Reads leapseconds.maint into the leap-day table: 0, or 1 (after its
// message) when the file is missing or cannot be opened.
int date_load_leapseconds();
// Loads the leap days if needed and builds both instant tables: 0 or 1.
int date_build_leap_tables();
// True when the floor of day is a leap day (a day ending in 23:59:60).
bool date_is_leap_day(double day);

// Splits x of unit 'c' or 'C': 0, or 1 for a missing x, a day outside the
// calendar or (unit 'C') leap seconds that cannot be loaded.
int date_split_clock(clock_split* r, char unit, double x);
// Cofc(): %tc to %tC; cofC(): %tC to %tc.
double date_Cofc(double x);
double date_cofC(double x);

// dhms() (%tc) and Cdhms() (%tC) from a day number and a time of day.
double date_dhms(double day, double hours, double minutes, double seconds);
double date_Cdhms(double day, double hours, double minutes, double seconds);
// A value of unit 'c', 'C' or 'd' (the day number alone) from integer parts.
double date_clock_from_parts(char unit, int month, int day, int year, int hour, int minute,
                             int second, int ms);
// clock(), Clock() and for unit 'd' the day number: text read under a mask of
// D M Y h m s # ?; topyear missing for none.
double date_parse_clock(const char* text, char unit, const char* mask, double topyear);

// hh(), mm(), ss() (with the milliseconds as a fraction) and dofc() of a value
// of unit 'c' or 'C'.
double date_hh(double x, char unit);
double date_mm(double x, char unit);
double date_ss(double x, char unit);
double date_dofc(double x, char unit);
// cofd() and Cofd(): the value of the midnight starting a day.
double date_Cofd(char unit, double day);

// Unit conversions of millisecond counts; missing in, missing out.
double date_hours(double ms);
double date_msofhours(double h);
double date_minutes(double ms);
double date_msofminutes(double m);
double date_seconds(double ms);
double date_msofseconds(double s);
