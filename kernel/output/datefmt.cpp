// Date and time display formats: the formatter that runs a layout of detail
// codes over the calendar parts of a value, and its finishing steps
// (justification in the counted width, or a fixed field cut with "..").
#include "kernel/output/datefmt.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/bcal.h"
#include "kernel/output/clock.h"
#include "kernel/output/dates.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"

namespace {

const char* const MONTH_ABBREV[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const DAY_NAMES[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char UNKNOWN_DAY[] = "Xxxxxxxx";

// The text being built in the destination; appends stop at the last byte.
struct text_out {
    char* p;     // the destination
    size_t n;    // characters written
};

void put(text_out* o, const char* s)
{
    while (*s && o->n < DATEFMT_DEST_BYTES - 1) o->p[o->n++] = *s++;
    o->p[o->n] = '\0';
}

void put_num(text_out* o, const char* form, int v)
{
    char buf[16];
    snprintf(buf, sizeof buf, form, v);
    put(o, buf);
}

// A name with its first letter lowered (lower) and padded with blanks to pad.
void put_name(text_out* o, const char* name, size_t len, bool lower, size_t pad)
{
    char buf[16];
    size_t n = strnlen(name, len);
    memcpy(buf, name, n);
    if (lower && n) buf[0] = (char)(buf[0] - 'A' + 'a');
    while (n < pad) buf[n++] = ' ';
    buf[n] = '\0';
    put(o, buf);
}

// The calendar parts of a value that the codes print.
struct date_parts {
    int32_t day;   // day number
    int year;      // calendar year
    int month;     // 1..12
    int mday;      // day of the month
    int hour;      // 0..23
    int minute;    // 0..59
    int second;    // 0..60
    int ms;        // 0..999
};

int hour12(int h) { return h % 12 == 0 ? 12 : h % 12; }

void run_code(text_out* o, uint8_t code, const date_parts& t)
{
    int dow = date_dow_int(t.day);
    const char* day_name = dow == DATE_INT_MISSING ? UNKNOWN_DAY : DAY_NAMES[dow];
    bool pm = t.hour >= 12;
    int jan1 = date_mdy_int(1, 1, t.year);
    switch (code) {
    case FMT_DC_CC: put_num(o, "%02d", t.year / 100); break;
    case FMT_DC_cc: put_num(o, "%d", t.year / 100); break;
    case FMT_DC_YY: put_num(o, "%02d", t.year % 100); break;
    case FMT_DC_yy: put_num(o, "%d", t.year % 100); break;
    case FMT_DC_Mon: put_name(o, MONTH_ABBREV[t.month - 1], 3, false, 0); break;
    case FMT_DC_mon: put_name(o, MONTH_ABBREV[t.month - 1], 3, true, 0); break;
    case FMT_DC_Month: {
        char name[16];
        snprintf(name, sizeof name, "%s", date_month_names[t.month - 1]);
        name[0] = (char)(name[0] - 'a' + 'A');
        put(o, name);
        break;
    }
    case FMT_DC_month: put(o, date_month_names[t.month - 1]); break;
    case FMT_DC_NN: put_num(o, "%02d", t.month); break;
    case FMT_DC_nn: put_num(o, "%d", t.month); break;
    case FMT_DC_DD: put_num(o, "%02d", t.mday); break;
    case FMT_DC_dd: put_num(o, "%d", t.mday); break;
    case FMT_DC_JJJ: put_num(o, "%03d", t.day - jan1 + 1); break;
    case FMT_DC_jjj: put_num(o, "%d", t.day - jan1 + 1); break;
    case FMT_DC_HALF: put_num(o, "%d", t.month > 6 ? 2 : 1); break;
    case FMT_DC_QUARTER: put_num(o, "%d", (t.month - 1) / 3 + 1); break;
    case FMT_DC_WW: put_num(o, "%02d", (int)date_week(t.day)); break;
    case FMT_DC_ww: put_num(o, "%d", (int)date_week(t.day)); break;
    case FMT_DC_HH: put_num(o, "%02d", t.hour); break;
    case FMT_DC_Hh: put_num(o, "%02d", hour12(t.hour)); break;
    case FMT_DC_hH: put_num(o, "%d", t.hour); break;
    case FMT_DC_hh: put_num(o, "%d", hour12(t.hour)); break;
    case FMT_DC_MM: put_num(o, "%02d", t.minute); break;
    case FMT_DC_mm: put_num(o, "%d", t.minute); break;
    case FMT_DC_SS: put_num(o, "%02d", t.second); break;
    case FMT_DC_ss: put_num(o, "%d", t.second); break;
    case FMT_DC_TENTHS: put_num(o, ".%d", t.ms / 100); break;
    case FMT_DC_HUNDREDTHS: put_num(o, ".%02d", t.ms / 10); break;
    case FMT_DC_MILLIS: put_num(o, ".%03d", t.ms); break;
    case FMT_DC_DAYNAME_PADDED: put_name(o, day_name, 9, false, 9); break;
    case FMT_DC_Dayname: put_name(o, day_name, 9, false, 0); break;
    case FMT_DC_dayname: put_name(o, day_name, 9, true, 0); break;
    case FMT_DC_Day: put_name(o, day_name, 3, false, 0); break;
    case FMT_DC_day: put_name(o, day_name, 3, true, 0); break;
    case FMT_DC_Da: put_name(o, day_name, 2, false, 0); break;
    case FMT_DC_da: put_name(o, day_name, 2, true, 0); break;
    case FMT_DC_am: put(o, pm ? "pm" : "am"); break;
    case FMT_DC_a_m_: put(o, pm ? "p.m." : "a.m."); break;
    case FMT_DC_AM: put(o, pm ? "PM" : "AM"); break;
    case FMT_DC_A_M_: put(o, pm ? "P.M." : "A.M."); break;
    default: break;  // FMT_DC_GENERIC prints nothing
    }
}

// Trims blanks at both ends, in place; the new length.
size_t trim_in_place(char* text)
{
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    size_t lead = 0;
    while (lead < n && text[lead] == ' ') ++lead;
    memmove(text, text + lead, n - lead);
    text[n - lead] = '\0';
    return n - lead;
}

}  // namespace

void fmt_number_into(double x, const char* fmt, char* dest)
{
    if (dest == fmt_result_buffer) fmt_format_number(fmt, x);
    else fmt_number_to_buffer(fmt, x, dest);
}

char* date_justify(char* text, int width, int justification)
{
    if (width >= DATEFMT_DEST_BYTES) return text;
    size_t len = trim_in_place(text);
    if (width <= 0 || len >= (size_t)width) return text;
    size_t gap = (size_t)width - len;
    size_t before = justification > 0 ? gap : justification < 0 ? 0 : (gap + 1) / 2;
    memmove(text + before, text, len);
    memset(text, ' ', before);
    memset(text + before + len, ' ', gap - before);
    text[width] = '\0';
    return text;
}

char* date_fixed_width(int width, char* text, int justification)
{
    size_t len = trim_in_place(text);
    if (len <= (size_t)width) return date_justify(text, width, justification);
    if (width >= DATEFMT_DEST_BYTES) return text;
    text[width] = '\0';
    for (int i = width - 2; i < width; i++)
        if (i >= 0) text[i] = '.';
    return text;
}

void date_format_missing(double x, char* dest, const date_format_desc* desc)
{
    int w = desc->width;
    if (w < DATEFMT_MISSING_MIN) w = DATEFMT_MISSING_MIN;
    if (w > DATEFMT_MISSING_MAX) w = DATEFMT_MISSING_MAX;
    char fmt[16];
    snprintf(fmt, sizeof fmt, "%%%d.0g", w);
    fmt_number_into(x, fmt, dest);
    date_justify(dest, desc->width, desc->justification);
}

void date_format_value(char* dest, const date_format_desc* desc, double x)
{
    if (!(x < MISSING_DOT)) {
        date_format_missing(x, dest, desc);
        return;
    }
    date_parts t{};
    double d = MISSING_DOT;
    switch (desc->unit) {
    case 'y': d = date_mdy(1, 1, x); break;
    case 'h': d = date_dofh(x); break;
    case 'q': d = date_dofq(x); break;
    case 'm': d = date_dofm(x); break;
    case 'w': d = date_dofw(x); break;
    case 'd': d = std::floor(x); break;
    case 'b':
        // A calendar that could not be found keeps the format valid, and
        // every value prints as missing.
        if (!desc->calendar) {
            date_format_missing(MISSING_DOT, dest, desc);
            return;
        }
        d = bcal_value_to_day(x, desc->calendar);
        break;
    case 'c':
    case 'C': {
        // Without the leap-second table no %tC value can be shown: each
        // prints as missing (the loader has said why).
        if (desc->unit == 'C' && date_build_leap_tables()) {
            date_format_missing(MISSING_DOT, dest, desc);
            return;
        }
        clock_split s;
        if (date_split_clock(&s, desc->unit, x) == 0) {
            d = s.day;
            t.hour = s.hour;
            t.minute = s.minute;
            t.second = s.second;
            t.ms = s.ms;
        }
        break;
    }
    case 'g':
        fmt_number_into(x, "%9.0g", dest);
        return;
    default: break;
    }
    if (!(d < MISSING_DOT) || date_to_mdy(d, &t.month, &t.mday, &t.year)) {
        date_format_missing(x, dest, desc);
        return;
    }
    t.day = (int32_t)d;

    text_out o{dest, 0};
    dest[0] = '\0';
    for (const uint8_t* p = desc->layout; *p; p++) {
        if (*p == FMT_DC_CHAR) {
            if (!p[1]) break;
            char c[2] = {(char)*++p, '\0'};
            put(&o, c);
            continue;
        }
        run_code(&o, *p, t);
    }
    if (desc->fixed_width) date_fixed_width(desc->fixed_width, dest, desc->justification);
    else date_justify(dest, desc->width, desc->justification);
}

void date_format_t(double x, const char* fmt, char* dest)
{
    date_format_desc desc;
    if (fmt_parse_format(&desc, fmt) != FMT_DATE_OK) {
        fmt_number_into(x, "%9.0g", dest);
        return;
    }
    date_format_value(dest, &desc, x);
}
