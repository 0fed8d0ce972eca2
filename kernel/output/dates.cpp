// Dates and periods: day numbers to calendar dates and back by the integer
// Julian Day arithmetic, period numbers, and the date() and period parsers.
#include "kernel/output/dates.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/base/missing.h"
#include "kernel/base/version.h"
#include "platform/fs.h"

const char* const date_month_names[12] = {"january", "february", "march",     "april",
                                          "may",     "june",     "july",      "august",
                                          "september", "october", "november", "december"};

namespace {

constexpr double M = MISSING_DOT;

constexpr int TOPYEAR_MIN = 1000;         // a top year and the year of date_yx lie in 1000..9999
constexpr int TOPYEAR_MAX = 9999;
constexpr int OLD_CENTURY_VERSION = 600;  // below this version two-digit years are of the 1900s
constexpr int DIGITS_MAX = 9;             // a run of more digits is read as "too large"

// Julian Day Number of a date (valid for the years of the calendar).
int64_t jdn_of(int64_t y, int64_t m, int64_t d)
{
    int64_t a = (m - 14) / 12;
    return (1461 * (y + 4800 + a)) / 4 + (367 * (m - 2 - 12 * a)) / 12 -
           (3 * ((y + 4900 + a) / 100)) / 4 + d - 32075;
}

// The inverse: calendar date of a Julian Day Number.
void ymd_of(int64_t jd, int* y, int* m, int* d)
{
    int64_t l = jd + 68569;
    int64_t n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    int64_t j = 80 * l / 2447;
    *d = (int)(l - 2447 * j / 80);
    l = j / 11;
    *m = (int)(j + 2 - 12 * l);
    *y = (int)(100 * (n - 49) + i + l);
}

bool in_range(int64_t day) { return day >= DATE_FIRST_DAY && day <= DATE_LAST_DAY; }

// Floor of x as a 64-bit integer; false when x is missing or far outside any date.
bool floor64(double x, int64_t* out)
{
    if (is_missing(x)) return false;
    double f = std::floor(x);
    if (f < -1e15 || f > 1e15) return false;
    *out = (int64_t)f;
    return true;
}

// Floor division and remainder for negative period numbers.
int64_t fdiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t fmod64(int64_t a, int64_t b) { return a - b * fdiv(a, b); }

double day_or_missing(int32_t d) { return d == DATE_INT_MISSING ? M : (double)d; }

// 01jan of year y as a day number (y inside the calendar).
int32_t jan1(int y) { return date_mdy_int(1, 1, y); }

// The day number of a double for the routines that split a day; false when invalid.
bool split_day(double x, int32_t* d, int* m, int* dd, int* y)
{
    if (date_day_number(x, d)) return false;
    return date_to_mdy(*d, m, dd, y) == 0;
}

// ---- the text parsers ----

// Reads a run of digits at *p: its value (a very large value when the run is
// longer than DIGITS_MAX) and its length.
int read_digits(const char** p, int64_t* value)
{
    const char* s = *p;
    int64_t v = 0;
    int n = 0;
    while (isdigit((unsigned char)*s)) {
        if (n < DIGITS_MAX + 1) v = v * 10 + (*s - '0');
        ++n;
        ++s;
    }
    if (n > DIGITS_MAX) v = INT64_C(1) << 40;
    *p = s;
    *value = v;
    return n;
}

void skip_blanks(const char** p)
{
    while (**p == ' ') ++*p;
}

// Copies text into out (DATE_TEXT_MAX + 1 bytes) trimmed of blanks; false
// when the trimmed text is too long.
bool copy_trimmed(const char* text, char* out)
{
    while (*text == ' ') ++text;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') --n;
    if (n > DATE_TEXT_MAX) return false;
    memcpy(out, text, n);
    out[n] = '\0';
    return true;
}

// The date text trimmed, with the separators ' , - . / : made blanks except
// at its first and last character.
bool prepare_text(const char* text, char* out)
{
    if (!copy_trimmed(text, out)) return false;
    size_t n = strlen(out);
    for (size_t i = 1; i + 1 < n; i++)
        if (strchr("',-./:", out[i])) out[i] = ' ';
    return true;
}

// Month field: a number or a month-name prefix of three letters or more; 0 when none.
int64_t read_month(const char** p)
{
    skip_blanks(p);
    if (isdigit((unsigned char)**p)) {
        int64_t v;
        read_digits(p, &v);
        return v;
    }
    const char* s = *p;
    while (isalpha((unsigned char)*s)) ++s;
    int m = date_month_of_word(*p, (int)(s - *p));
    *p = s;
    return m;
}

// The year rules shared by the parsers: the century text that completes a
// two-digit year when there is no top year, and the top year.
struct year_rule {
    char century[DATE_TEXT_MAX + 1];  // digits put before a two-digit year
    bool has_top;                     // a top year was given
    int top;                          // the top year
};

// Year field: two digits are completed by the top year or the century; any
// other run is taken as it stands. -1 when no year can be read.
int64_t read_year(const char** p, const year_rule& r)
{
    skip_blanks(p);
    int64_t v;
    int n = read_digits(p, &v);
    if (n == 0) return -1;
    if (n != 2) return v;
    if (r.has_top) {
        int64_t y = (r.top / 100) * 100 + v;
        return y > r.top ? y - 100 : y;
    }
    size_t cn = strlen(r.century);
    if (cn == 0 || r.century[0] == '0' || cn > 2) return -1;
    int64_t c = 0;
    for (size_t i = 0; i < cn; i++) c = c * 10 + (r.century[i] - '0');
    return c * 100 + v;
}

// Top-year argument: 0 and the rule filled, or 1 when invalid.
int top_year(double topyear, year_rule* r)
{
    r->has_top = !is_missing(topyear);
    r->top = 0;
    strcpy(r->century, kern_version < OLD_CENTURY_VERSION ? "19" : "00");
    if (!r->has_top) return 0;
    double t = std::floor(topyear);
    if (t < TOPYEAR_MIN || t > TOPYEAR_MAX) return 1;
    r->top = (int)t;
    return 0;
}

}  // namespace

// ---- day numbers ----

int date_day_number(double x, int32_t* out)
{
    if (is_missing(x)) return 1;
    double f = std::floor(x);
    if (f < (double)INT32_MIN || f > (double)INT32_MAX) return 1;
    *out = (int32_t)f;
    return 0;
}

bool date_valid_mdy(int month, int year, int day)
{
    static const int days_in[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < DATE_FIRST_YEAR || year > DATE_LAST_YEAR || month < 1 || month > 12 || day < 1)
        return false;
    int last = days_in[month - 1];
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) last = 29;
    return day <= last;
}

int32_t date_mdy_int(int day, int month, int year)
{
    if (!date_valid_mdy(month, year, day)) return DATE_INT_MISSING;
    return (int32_t)(jdn_of(year, month, day) - DATE_JDN_1960);
}

double date_mdy(double month, double day, double year)
{
    int64_t m, d, y;
    if (!floor64(month, &m) || !floor64(day, &d) || !floor64(year, &y)) return M;
    if (m < 1 || m > 12 || d < 1 || d > 31 || y < DATE_FIRST_YEAR || y > DATE_LAST_YEAR) return M;
    return day_or_missing(date_mdy_int((int)d, (int)m, (int)y));
}

int date_to_mdy(double x, int* month, int* day, int* year)
{
    int32_t d;
    *month = *day = *year = DATE_INT_MISSING;
    if (date_day_number(x, &d) || !in_range(d)) return 1;
    int y, m, dd;
    ymd_of((int64_t)d + DATE_JDN_1960, &y, &m, &dd);
    if (!date_valid_mdy(m, y, dd)) return 1;
    *month = m;
    *day = dd;
    *year = y;
    return 0;
}

// ---- day of week ----

int date_dow_int(int32_t day)
{
    if (!in_range(day)) return DATE_INT_MISSING;
    return (int)fmod64((int64_t)day + 5, 7);  // 01jan1960 was a Friday
}

double date_dow(double x)
{
    int32_t d;
    if (date_day_number(x, &d)) return M;
    int w = date_dow_int(d);
    return w == DATE_INT_MISSING ? M : w;
}

// ---- periods ----

namespace {

// First day of period p of a unit with `per` periods a year whose first
// months are 1 + step * k.
double first_day_of(double p, int per, int step)
{
    int64_t q;
    if (!floor64(p, &q)) return M;
    int64_t y = 1960 + fdiv(q, per);
    if (y < DATE_FIRST_YEAR || y > DATE_LAST_YEAR) return M;
    int month = 1 + step * (int)fmod64(q, per);
    return day_or_missing(date_mdy_int(1, month, (int)y));
}

}  // namespace

double date_dofh(double p) { return first_day_of(p, 2, 6); }
double date_dofq(double p) { return first_day_of(p, 4, 3); }
double date_dofm(double p) { return first_day_of(p, 12, 1); }

double date_dofw(double p)
{
    int64_t q;
    if (!floor64(p, &q)) return M;
    int64_t y = 1960 + fdiv(q, 52);
    if (y < DATE_FIRST_YEAR || y > DATE_LAST_YEAR) return M;
    return (double)jan1((int)y) + 7.0 * (double)fmod64(q, 52);
}

double date_hofd(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    return 2.0 * (y - 1960) + (m > 6 ? 1 : 0);
}

double date_qofd(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    return 4.0 * (y - 1960) + (m - 1) / 3;
}

double date_mofd(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    return 12.0 * (y - 1960) + m - 1;
}

double date_wofd(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    int w = (d - jan1(y)) / 7;
    return 52.0 * (y - 1960) + (w > 51 ? 51 : w);
}

double date_halfyear(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    return m > 6 ? 2 : 1;
}

double date_quarter(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    return 1 + (m - 1) / 3;
}

double date_week(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    int w = (d - jan1(y)) / 7;
    return (w > 51 ? 51 : w) + 1;
}

double date_doy(double x)
{
    int32_t d;
    int m, dd, y;
    if (!split_day(x, &d, &m, &dd, &y)) return M;
    return d - jan1(y) + 1;
}

double date_yx(double year, double period, char unit)
{
    if (is_missing(year) || is_missing(period)) return M;
    int per = unit == 'm' ? 12 : unit == 'q' ? 4 : unit == 'w' ? 52 : 2;
    if (year < TOPYEAR_MIN || year > TOPYEAR_MAX || period < 1 || period > per) return M;
    return per * (year - 1960) + period - 1;
}

// ---- parsers ----

int date_month_of_word(const char* word, int len)
{
    if (len < 3) return 0;
    for (int m = 0; m < 12; m++) {
        const char* name = date_month_names[m];
        if ((size_t)len > strlen(name)) continue;
        int i = 0;
        while (i < len && tolower((unsigned char)word[i]) == name[i]) ++i;
        if (i == len) return m + 1;
    }
    return 0;
}

double date_parse_daily(const char* text, const char* mask, double topyear)
{
    year_rule rule;
    if (!text || !mask || top_year(topyear, &rule)) return M;

    // The mask: D, M, Y once each, and century digits directly before the Y.
    char k[DATE_TEXT_MAX + 1];
    if (!copy_trimmed(mask, k)) return M;
    char order[3];
    int fields = 0;
    for (const char* p = k; *p;) {
        if (isdigit((unsigned char)*p)) {
            const char* s = p;
            while (isdigit((unsigned char)*p)) ++p;
            if (rule.has_top || toupper((unsigned char)*p) != 'Y') return M;
            memcpy(rule.century, s, (size_t)(p - s));
            rule.century[p - s] = '\0';
            continue;
        }
        char c = (char)toupper((unsigned char)*p);
        if (c != 'D' && c != 'M' && c != 'Y') return M;
        for (int i = 0; i < fields; i++)
            if (order[i] == c) return M;
        if (fields == 3) return M;
        order[fields++] = c;
        ++p;
    }
    if (fields != 3) return M;

    char t[DATE_TEXT_MAX + 1];
    if (!prepare_text(text, t)) return M;
    const char* p = t;
    int64_t month = 0, day = 0, year = 0;
    for (int i = 0; i < 3; i++) {
        if (order[i] == 'M') {
            month = read_month(&p);
            if (month == 0) return M;
        } else if (order[i] == 'D') {
            skip_blanks(&p);
            if (read_digits(&p, &day) == 0) return M;
        } else {
            year = read_year(&p, rule);
            if (year < 0) return M;
        }
    }
    skip_blanks(&p);
    if (*p) return M;
    return date_mdy((double)month, (double)day, (double)year);
}

double date_parse_period(const char* text, char unit, const char* mask, double topyear)
{
    year_rule rule;
    if (!text || !mask || top_year(topyear, &rule)) return M;
    int per;
    switch (unit) {
    case 'w': per = 52; break;
    case 'm': per = 12; break;
    case 'q': per = 4; break;
    case 'h': per = 2; break;
    case 'y': per = 0; break;
    default: return M;
    }

    // The mask: y (with century digits before it) and the unit letter.
    char k[DATE_TEXT_MAX + 1];
    if (!copy_trimmed(mask, k)) return M;
    for (char* q = k; *q; q++) *q = (char)tolower((unsigned char)*q);
    char order[2];
    int fields = 0;
    for (const char* p = k; *p;) {
        if (isdigit((unsigned char)*p)) {
            const char* s = p;
            while (isdigit((unsigned char)*p)) ++p;
            if (rule.has_top || *p != 'y') return M;
            memcpy(rule.century, s, (size_t)(p - s));
            rule.century[p - s] = '\0';
            continue;
        }
        if (*p != 'y' && (unit == 'y' || *p != unit)) return M;
        for (int i = 0; i < fields; i++)
            if (order[i] == *p) return M;
        order[fields++] = *p;
        ++p;
    }
    if (fields != (unit == 'y' ? 1 : 2)) return M;

    char t[DATE_TEXT_MAX + 1];
    if (!prepare_text(text, t)) return M;
    const char* p = t;
    int64_t year = -1, period = 1;
    for (int i = 0; i < fields; i++) {
        if (i == 1) {
            // Skip to the next digit, or to a letter that does not precede a digit.
            while (*p && !isdigit((unsigned char)*p) &&
                   !(isalpha((unsigned char)*p) && !isdigit((unsigned char)p[1])))
                ++p;
        }
        if (order[i] == 'y') {
            year = read_year(&p, rule);
            if (year < 0) return M;
        } else if (unit == 'm') {
            period = read_month(&p);
            if (period == 0) return M;
        } else {
            skip_blanks(&p);
            if (read_digits(&p, &period) == 0) return M;
        }
    }
    skip_blanks(&p);
    if (*p) return M;
    if (year < DATE_FIRST_YEAR || year > DATE_LAST_YEAR) return M;
    if (unit == 'y') return (double)year;
    if (period < 1 || period > per) return M;
    return (double)(per * (year - 1960) + period - 1);
}

void date_now_text(char* buf, int time)
{
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    int hour, minute, second, month, day, year;
    plat_local_time(&hour, &minute, &second, &month, &day, &year);
    if (time) snprintf(buf, DATE_NOW_TEXT_BYTES, "%02d:%02d:%02d", hour, minute, second);
    else if (month >= 1 && month <= 12) snprintf(buf, DATE_NOW_TEXT_BYTES, "%2d %s %4d", day, months[month - 1], year);
    else snprintf(buf, DATE_NOW_TEXT_BYTES, "%s", " invld date");
}
