// Clock values: the leap-second tables read from leapseconds.maint, the
// conversions between the %tc and %tC scales, the split into day and time of
// day, the builders from parts and the clock() text parser.
#include "kernel/output/clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/output/dates.h"
#include "kernel/output/output.h"
#include "kernel/system/files/files.h"
#include "kernel/system/files/paths.h"
#include "kernel/system/files/textfile.h"

// Treats a clock value as a double count of milliseconds and takes it apart by floor division; the
// %tC scale differs from %tc by the number of leap seconds counted up to the instant. Those counts
// come from the two tables in g_leap, which date_build_leap_tables() fills on demand. Text and
// integer parts are reduced to a day number and time of day, checked in value_of() and carried to
// %tC by date_Cofc(); reading a value goes back through date_cofC() and split_c(). Unusable input
// or leap data comes out as missing, or as 1 from the int routines.
clock_leap_state g_leap = {0, {DATE_NO_DAY}, {}, {}, 1, 1, 1};

namespace {

constexpr double M = MISSING_DOT;
constexpr double MS_PER_DAY = 86400000.0;
constexpr double MS_PER_HOUR = 3600000.0;
constexpr double MS_PER_MINUTE = 60000.0;

const char LEAP_BASE[] = "leapseconds";
const char LEAP_EXT[] = "maint";
const char MSG_NOT_FOUND[] = "system file leapseconds.maint not found\n";
const char MSG_NOT_OPENED[] = "system file leapseconds.maint could not be opened\n";
const char MSG_NOT_READ[] = "system file leapseconds.maint could not be read\n";
const char MSG_BAD_TOKEN[] = "invalid token in system file leapseconds.maint\n";
const char MSG_TOO_LONG[] = "system file leapseconds.maint too long\n";

// Both end days are accepted. Most callers pass a floored day, but date_Cofd() passes the day as
// given.
bool day_in_range(double d) { return d >= DATE_FIRST_DAY && d <= DATE_LAST_DAY; }

// A message of the loader in the error class; the class is text again afterwards.
void leap_message(const char* text)
{
    out_msg_class = OUT_ERROR;
    out_print_text(text);
    out_msg_class = OUT_TEXT;
}

// Splits a %tc value.
int split_c(clock_split* r, double x)
{
    if (is_missing(x)) return 1;
    // Floor rather than truncation keeps instants before 1960 on the right day: x = -1 makes s, n,
    // h and d all -1, which is day -1 at 23:59:59.999. Truncation would give day 0 with a negative
    // part.
    double s = std::floor(x / 1000.0);
    double n = std::floor(s / 60.0);
    double h = std::floor(n / 60.0);
    double d = std::floor(h / 24.0);
    // Nothing is stored in r before this check, so a failed split leaves the caller's struct as it
    // was.
    if (!day_in_range(d)) return 1;
    r->day = d;
    r->hour = (int)(h - 24.0 * d);
    r->minute = (int)(n - 60.0 * h);
    r->second = (int)(s - 60.0 * n);
    r->ms = (int)(x - 1000.0 * s);
    return 0;
}

// Number of leading entries of a table of n instants that are at or below s
// (strict: below s).
int count_instants(const double* table, int n, double s, bool strict)
{
    // The scan stops at the first entry that fails the test, so the table must be ascending for k
    // to be the full count.
    int k = 0;
    while (k < n && (strict ? table[k] < s : table[k] <= s)) ++k;
    return k;
}

bool is_leap_day_int(int32_t day)
{
    for (int i = 0; i < g_leap.count; i++) {
        if (g_leap.days[i] == day) return true;
        if (g_leap.days[i] > day) break;
    }
    return false;
}

// The value of a day and time of day in unit 'c', 'C' or 'd' (the day alone),
// after the range checks of that unit; second 60 is the leap second of %tC.
double value_of(char unit, int32_t day, int hour, int minute, int second, int ms)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || ms < 0 || ms > 999)
        return M;
    bool leap = false;
    // Second 60 is accepted for unit 'C' alone, at 23:59 of a leap day. It is computed as second
    // 59 and the missing 1000 ms are added after the conversion.
    if (second >= 60) {
        if (unit != 'C' || second > 60) return M;
        if (hour != 23 || minute != 59 || !date_is_leap_day(day)) return M;
        leap = true;
        second = 59;
    }
    if (unit == 'd') return day;
    // The cast makes the whole chain double arithmetic; in int the milliseconds would overflow
    // after about 24 days.
    double v = ((((double)day * 24 + hour) * 60 + minute) * 60 + second) * 1000 + ms;
    if (unit == 'c') return v;
    if (unit != 'C') return M;
    double C = date_Cofc(v);
    if (is_missing(C)) return M;
    return leap ? C + 1000 : C;
}

}  // namespace

// ---- leap seconds ----

void date_leap_reset()
{
    g_leap.count = 0;
    g_leap.days[0] = DATE_NO_DAY;
    for (int i = 0; i < CLOCK_LEAP_MAX; i++) g_leap.tc_instants[i] = g_leap.tC_instants[i] = M;
    // The flags are what cause a new read: with all three at 0, date_build_leap_tables() returns
    // at once and the emptied table would stay in use.
    g_leap.days_pending = g_leap.tc_pending = g_leap.tC_pending = 1;
}

int date_load_leapseconds()
{
    // The count is set again only after a complete read, so each failing return leaves a table of
    // no leap days.
    g_leap.count = 0;
    g_leap.days[0] = DATE_NO_DAY;
    char path[PATH_MAX_LEN];
    if (!path_find_on_adopath(path, LEAP_BASE, LEAP_EXT, -1)) {
        leap_message(MSG_NOT_FOUND);
        return 1;
    }
    int fd = file_open(path, fo_text | fo_quiet);
    if (fd < 0) {
        leap_message(MSG_NOT_OPENED);
        return 1;
    }
    text_file tf;
    file_text_init(&tf, fd, TEXT_MODE_READ);
    char line[CLOCK_LEAP_LINE + 1];
    int n = 0;
    int r;
    while ((r = file_text_read_line(line, sizeof line, &tf)) > 0) {
        for (char* q = line; *q; q++)
            if (*q == '\t') *q = ' ';
        const char* p = line;
        while (*p == ' ') ++p;
        // A line is a comment only when its first nonblank character is an asterisk; one further
        // along is read as part of a token.
        if (*p == '\0' || *p == '*') continue;
        while (*p) {
            // As large as line itself, so the longest possible word still fits with its
            // terminator.
            char token[CLOCK_LEAP_LINE + 1];
            size_t len = strcspn(p, " ");
            memcpy(token, p, len);
            token[len] = '\0';
            p += len;
            while (*p == ' ') ++p;
            double d = date_parse_daily(token, "dmy", M);
            if (is_missing(d)) {
                leap_message(MSG_BAD_TOKEN);
                // A token that is no date costs only itself: reading goes on with the next word,
                // and the load can still return 0.
                continue;
            }
            if (n >= CLOCK_LEAP_MAX) {
                leap_message(MSG_TOO_LONG);
                continue;
            }
            g_leap.days[n++] = (int32_t)d;
        }
    }
    file_text_close(&tf);
    if (r < 0) {
        leap_message(MSG_NOT_READ);
        return 1;
    }
    // The conversions count instants in order: a file listing its days out of
    // order (or twice) must not shift the scale.
    std::sort(g_leap.days, g_leap.days + n);
    n = (int)(std::unique(g_leap.days, g_leap.days + n) - g_leap.days);
    g_leap.count = n;
    // The array has one element more than CLOCK_LEAP_MAX, which leaves room for this marker when
    // the table is full.
    g_leap.days[n] = DATE_NO_DAY;
    return 0;
}

int date_build_leap_tables()
{
    if (!g_leap.days_pending && !g_leap.tc_pending && !g_leap.tC_pending) return 0;
    // A failed load returns with the flags still set, so the next call tries the file again and
    // prints its message again.
    if (date_load_leapseconds()) return 1;
    for (int i = 0; i < CLOCK_LEAP_MAX; i++) {
        bool used = i < g_leap.count;
        // The leap second closes its day, so the instant is the following midnight: leap day 0
        // gives second 86400, leap day 1 gives 172800.
        g_leap.tc_instants[i] = used ? ((double)g_leap.days[i] + 1) * 86400.0 : M;
    }
    // Each %tC leap second lies after the i leap seconds before it.
    for (int i = 0; i < CLOCK_LEAP_MAX; i++) {
        double tc = g_leap.tc_instants[i];
        // For leap days 0 and 1 the results are 86400 and 172801, the second one shifted by the
        // leap second before it. The strict count keeps an entry from counting itself.
        g_leap.tC_instants[i] =
            i < g_leap.count ? tc + count_instants(g_leap.tc_instants, g_leap.count, tc, true) : M;
    }
    g_leap.days_pending = g_leap.tc_pending = g_leap.tC_pending = 0;
    return 0;
}

bool date_is_leap_day(double day)
{
    if (is_missing(day)) return false;
    double d = std::floor(day);
    // Days before 01jan1960 are answered here without reading the file.
    if (d < 0 || d > DATE_LAST_DAY) return false;
    if (date_build_leap_tables()) return false;
    return is_leap_day_int((int32_t)d);
}

// ---- conversions ----

int date_split_clock(clock_split* r, char unit, double x)
{
    if (unit == 'c') return split_c(r, x);
    if (unit != 'C' || is_missing(x)) return 1;
    if (date_build_leap_tables()) return 1;
    double s = std::floor(x / 1000.0);
    int k = count_instants(g_leap.tC_instants, g_leap.count, s, true);
    // An exact match means x lies inside a leap second, which %tc cannot express. With an instant
    // at 86400, x = 86400500 converts to 00:00:00.500 of day 1; taking off 1000 ms gives
    // 23:59:59.500 of day 0, and the second is then set to 60.
    if (k < g_leap.count && g_leap.tC_instants[k] == s) {
        if (split_c(r, date_cofC(x) - 1000.0)) return 1;
        r->second = 60;
        return 0;
    }
    return split_c(r, date_cofC(x));
}

double date_Cofc(double x)
{
    if (is_missing(x)) return M;
    if (date_build_leap_tables()) return M;
    double a = std::floor(x);
    double s = std::floor(a / 1000.0);
    // An instant equal to s counts, because the midnight after a leap day already has the leap
    // second behind it: with an instant at 86400, 86399000 is unchanged while 86400000 becomes
    // 86401000.
    return a + 1000.0 * count_instants(g_leap.tc_instants, g_leap.count, s, false);
}

double date_cofC(double x)
{
    if (is_missing(x)) return M;
    if (date_build_leap_tables()) return M;
    double a = std::floor(x);
    double s = std::floor(a / 1000.0);
    // The strict count does not yet remove a leap second while it is running, so with an instant
    // at 86400 both 86400000 and 86401000 give 86400000. date_split_clock() therefore looks in the
    // table to tell the two apart.
    return a - 1000.0 * count_instants(g_leap.tC_instants, g_leap.count, s, true);
}

// ---- builders ----

double date_dhms(double day, double hours, double minutes, double seconds)
{
    if (is_missing(day) || is_missing(hours) || is_missing(minutes) || is_missing(seconds))
        return M;
    double d = std::floor(day);
    if (!day_in_range(d) || hours < 0 || hours >= 24 || minutes < 0 || minutes >= 60 ||
        seconds < 0 || seconds >= 60)
        return M;
    // Hours and minutes lose their fractions, seconds keep theirs to the millisecond: day 1 with
    // 2.9, 30.5 and 15.25 gives 86400000 + 7200000 + 1800000 + 15250 = 95415250.
    return std::floor(1000 * seconds) +
           60000 * (std::floor(minutes) + 60 * (std::floor(hours) + 24 * d));
}

double date_Cdhms(double day, double hours, double minutes, double seconds)
{
    if (is_missing(day) || is_missing(hours) || is_missing(minutes) || is_missing(seconds))
        return M;
    double d = std::floor(day);
    if (!day_in_range(d) || hours < 0 || hours >= 24 || minutes < 0 || minutes >= 60 ||
        seconds < 0 || seconds >= 61)
        return M;
    double h = std::floor(hours), n = std::floor(minutes), s = std::floor(seconds);
    // One unit in the last place per second, so that a fraction such as .001
    // of a large second count is not lost to rounding.
    double ms = std::floor(1000 * (seconds - s + s * 0x1p-52));
    if (s < 60) return date_Cofc(ms + 1000 * (s + 60 * (n + 60 * (h + 24 * d))));
    if (h != 23 || n != 59 || !date_is_leap_day(d)) return M;
    // Converting second 60 directly would land on the next midnight, where date_Cofc() already
    // counts this leap second, and the result would be 1000 ms too late. Second 59 is still before
    // the instant.
    double C = date_Cofc(ms + 1000 * (59 + 60 * (n + 60 * (h + 24 * d))));
    return is_missing(C) ? M : C + 1000;
}

double date_clock_from_parts(char unit, int month, int day, int year, int hour, int minute,
                             int second, int ms)
{
    // The day goes before the month in this call, unlike in this function's own parameters.
    int32_t d = date_mdy_int(day, month, year);
    if (d == DATE_INT_MISSING) return M;
    return value_of(unit, d, hour, minute, second, ms);
}

// ---- clock() ----

namespace {

// The input of the clock parser: lower-cased text and the morning/afternoon mark.
struct clock_input {
    char text[DATE_TEXT_MAX + 1];  // the text read, lower-cased
    // Points into text of the same object, so a copy of the struct would go on reading the
    // original's buffer.
    const char* p;                 // next unread character
    int mark;                      // 0 none, 1 morning, 2 afternoon
    bool mark_seen;                // the first am/pm word was taken
};

// Takes an am/pm word at p when it is the first one met; true when taken.
bool take_mark(clock_input* in)
{
    static const struct { const char* word; int mark; } words[] = {
        {"a.m.", 1}, {"p.m.", 2}, {"am", 1}, {"pm", 2}};
    if (in->mark_seen) return false;
    for (const auto& w : words) {
        size_t n = strlen(w.word);
        // A letter after the word means it only begins a longer one, which is left for the mask
        // element to read.
        if (strncmp(in->p, w.word, n) != 0 || isalpha((unsigned char)in->p[n])) continue;
        in->mark = w.mark;
        in->mark_seen = true;
        in->p += n;
        return true;
    }
    return false;
}

// Skips characters that separate tokens, and the first am/pm word.
void skip_separators(clock_input* in)
{
    for (;;) {
        while (*in->p && !isalnum((unsigned char)*in->p)) ++in->p;
        // After taking a mark the loop runs again, to pass the blanks behind it. A second am/pm
        // word is not taken and stays as unread text.
        if (!isalpha((unsigned char)*in->p) || !take_mark(in)) return;
    }
}

// Up to max digits of the digit token at the next token; -1 when the next token
// is not digits. *run receives the length of the whole digit run.
int take_digits(clock_input* in, int max, int* run = nullptr)
{
    skip_separators(in);
    const char* s = in->p;
    int n = 0;
    while (isdigit((unsigned char)s[n])) ++n;
    if (run) *run = n;
    if (n == 0) return -1;
    // Digits beyond max stay unread for the next element, which lets run-together text work:
    // "20240131" under YMD is read as 2024, 01 and 31.
    int take = n < max ? n : max;
    int v = 0;
    for (int i = 0; i < take; i++) v = v * 10 + (s[i] - '0');
    in->p = s + take;
    return v;
}

// Two-digit year completed by the century or by the top year.
int complete_year(int yy, int century, bool has_top, int top)
{
    if (!has_top) return century * 100 + yy;
    // The result is the latest year with these two digits that does not exceed top: for top 2040,
    // 39 gives 2039 and 41 gives 1941.
    int y = (top / 100) * 100 + yy;
    return y > top ? y - 100 : y;
}

}  // namespace

double date_parse_clock(const char* text, char unit, const char* mask, double topyear)
{
    if (!text || !mask || (unit != 'c' && unit != 'C' && unit != 'd')) return M;
    while (*text == ' ') ++text;
    while (*mask == ' ') ++mask;
    if (!*text || !*mask) return M;
    bool has_top = !is_missing(topyear);
    int top = 0;
    if (has_top) {
        double t = std::trunc(topyear);
        if (t < 1000 || t > 9999) return M;
        top = (int)t;
    }

    // The mask: each letter once, # and ? any number of times, blanks ignored,
    // a century 18..21 directly before the Y.
    char elems[CLOCK_MASK_MAX + 1];
    int n = 0;
    int century = 0;
    bool seen_y = false;
    for (const char* k = mask; *k; k++) {
        char c = *k;
        if (c == ' ') continue;
        if (isdigit((unsigned char)c)) {
            // The test of k[1] comes first, so k[2] is read only when k[1] is a digit and not the
            // end of the mask. A century and a top year exclude each other, as both complete a
            // short year.
            if (!isdigit((unsigned char)k[1]) || k[2] != 'Y' || has_top || seen_y || century)
                return M;
            century = (c - '0') * 10 + (k[1] - '0');
            if (century < 18 || century > 21) return M;
            ++k;
            continue;
        }
        if (!strchr("DMYhms#?", c)) return M;
        if (c != '#' && c != '?' && memchr(elems, c, (size_t)n)) return M;
        if (n == CLOCK_MASK_MAX) return M;
        if (c == 'Y') seen_y = true;
        elems[n++] = c;
    }
    // A closing # is dropped from the elements and switches off the check for leftover text, so it
    // also matches nothing at all. A # elsewhere must find a token.
    bool rest_ignored = n > 0 && elems[n - 1] == '#';
    if (rest_ignored) --n;

    clock_input in;
    size_t len = strnlen(text, DATE_TEXT_MAX);
    for (size_t i = 0; i < len; i++) in.text[i] = (char)tolower((unsigned char)text[i]);
    in.text[len] = '\0';
    in.p = in.text;
    in.mark = 0;
    in.mark_seen = false;

    // Elements absent from the mask keep these values, so a mask of just hm turns "10:30" into
    // 37800000, the time on day 0.
    int month = 1, day = 1, year = 1960, hour = 0, minute = 0, second = 0, ms = 0;
    for (int i = 0; i < n; i++) {
        switch (elems[i]) {
        case 'D':
            day = take_digits(&in, 2);
            if (day < 1 || day > 31) return M;
            break;
        case 'M':
            skip_separators(&in);
            if (isalpha((unsigned char)*in.p)) {
                const char* s = in.p;
                while (isalpha((unsigned char)*in.p)) ++in.p;
                month = date_month_of_word(s, (int)(in.p - s));
            } else {
                month = take_digits(&in, 2);
            }
            if (month < 1 || month > 12) return M;
            break;
        case 'Y': {
            if (!century && !has_top) {
                // With neither century nor top year the digits are the year as written; a
                // two-digit one is not completed.
                year = take_digits(&in, 4);
            } else {
                int run = 0;
                skip_separators(&in);
                const char* s = in.p;
                while (isdigit((unsigned char)s[run])) ++run;
                if (run == 1 || run == 0) return M;
                // A run longer than four digits is taken as a short year joined to what follows:
                // "240131" under 20YMD gives 2024, 01 and 31. Three or four digits are a full
                // year.
                if (run == 2 || run > 4) {
                    int yy = take_digits(&in, 2);
                    year = complete_year(yy, century, has_top, top);
                } else {
                    year = take_digits(&in, 4);
                }
            }
            if (year < DATE_FIRST_YEAR || year > DATE_LAST_YEAR) return M;
            break;
        }
        case 'h':
            hour = take_digits(&in, 2);
            if (hour < 0 || hour > 23) return M;
            break;
        case 'm':
            minute = take_digits(&in, 2);
            // Only a missing number is caught here; a minute above 59 is turned down by
            // value_of().
            if (minute < 0) return M;
            break;
        case 's':
            second = take_digits(&in, 2);
            // Second 60 passes for now, since the unit and the day that decide it are checked in
            // value_of().
            if (second < 0 || second > 60) return M;
            if (*in.p == '.') {
                const char* after = ++in.p;
                int run = 0;
                int f = take_digits(&in, 3, &run);
                if (f < 0) {
                    in.p = after;
                } else {
                    int digits = run < 3 ? run : 3;
                    // The digits are decimal places, so their count matters: ".5" and ".05" both
                    // give f = 5, but stand for 500 and 50 ms.
                    ms = digits == 1 ? f * 100 : digits == 2 ? f * 10 : f;
                }
            }
            break;
        case '#':
            skip_separators(&in);
            if (!*in.p) return M;
            if (isdigit((unsigned char)*in.p))
                while (isdigit((unsigned char)*in.p)) ++in.p;
            else
                while (isalpha((unsigned char)*in.p)) ++in.p;
            break;
        case '?':
            // Takes exactly one character of any kind, with no separators skipped first, so blanks
            // and punctuation count.
            if (!*in.p) return M;
            ++in.p;
            break;
        }
    }
    if (!rest_ignored) {
        skip_separators(&in);
        if (*in.p) return M;
    }
    // The mark may stand before or after the hour in the text, so it is applied once all elements
    // are read. 12 pm stays 12, 1 pm becomes 13 and 12 am becomes 0.
    if (in.mark == 2 && hour < 12) hour += 12;
    if (in.mark == 1 && hour == 12) hour = 0;
    if (hour > 23) return M;
    int32_t d = date_mdy_int(day, month, year);
    if (d == DATE_INT_MISSING) return M;
    return value_of(unit, d, hour, minute, second, ms);
}

// ---- parts of a value ----

double date_hh(double x, char unit)
{
    clock_split r;
    return date_split_clock(&r, unit, x) ? M : r.hour;
}

double date_mm(double x, char unit)
{
    clock_split r;
    return date_split_clock(&r, unit, x) ? M : r.minute;
}

double date_ss(double x, char unit)
{
    clock_split r;
    // Inside a leap second of unit 'C' the result runs from 60 up to 60.999.
    return date_split_clock(&r, unit, x) ? M : r.second + r.ms / 1000.0;
}

double date_dofc(double x, char unit)
{
    clock_split r;
    return date_split_clock(&r, unit, x) ? M : r.day;
}

double date_Cofd(char unit, double day)
{
    if (is_missing(day) || !day_in_range(day)) return M;
    // The day is not floored, so a fraction carries over as time of day: 0.5 gives 43200000.
    double v = day * MS_PER_DAY;
    return unit == 'C' ? date_Cofc(v) : v;
}

// These six scale plain durations and keep fractions, 5400000 ms being 1.5 hours; leap seconds
// play no part.
double date_hours(double ms) { return is_missing(ms) ? M : ms / MS_PER_HOUR; }
double date_msofhours(double h) { return is_missing(h) ? M : h * MS_PER_HOUR; }
double date_minutes(double ms) { return is_missing(ms) ? M : ms / MS_PER_MINUTE; }
double date_msofminutes(double m) { return is_missing(m) ? M : m * MS_PER_MINUTE; }
double date_seconds(double ms) { return is_missing(ms) ? M : ms / 1000.0; }
double date_msofseconds(double s) { return is_missing(s) ? M : s * 1000.0; }
