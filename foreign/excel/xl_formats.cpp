// Excel number formats and serials against the system's display formats and
// %td/%tc values: the built-in code table, custom format texts, the two date
// systems, the text and value of one cell, and the column readers.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foreign/excel/xl.h"
#include "kernel/base/convert.h"
#include "kernel/base/missing.h"
#include "kernel/output/clock.h"
#include "kernel/output/dates.h"
#include "kernel/output/fmt_parse.h"
#include "kernel/output/numfmt.h"

namespace {

// Both offsets name the same day, so they differ by 21916 - 20454 = 1462 days, the gap between the
// two date systems.
constexpr double XL_OFFSET_1900 = 21916;             // serial of 1 January 1960, 1900 system
constexpr double XL_OFFSET_1904 = 20454;             // the same in the 1904 system
constexpr double XL_DAY_MS = 86400000;               // one day in milliseconds
// Excel's 1900 system counts a 29 February 1900 that never existed, as serial 60. 1 March is
// serial 61, and 61 - 21916 = -21855; real days before it sit one serial lower than plain
// subtraction gives. This bound and the next serve the way out to Excel.
constexpr double XL_LEAP_BOUND_DAYS = -21855;        // %td of 1 March 1900
constexpr double XL_LEAP_BOUND_MS = -1888272000000;  // %tc of 1 March 1900 00:00
// Serves the way in from Excel. It is compared with the uncorrected difference, so it lies one day
// below XL_LEAP_BOUND_MS.
constexpr double XL_SERIAL_BOUND_MS = -1888358400000;  // (60 - 21916) days: Excel's 29 February 1900
constexpr int XL_CELL_TEXT = 246;                    // capacity of a cell text in the scans

struct builtin_fmt {
    int code;
    const char* fmt;
    int kind;
};

// Searched from the top by code, so the order of rows carries no meaning. Every code that
// xl_xlfmt_to_dispfmt does not class as custom has a row here; widen that range and a row is
// needed too.
const builtin_fmt BUILTIN_FORMATS[] = {
    {0, "%10.0g", 0},          {1, "%10.0g", 0},         {5, "%10.0g", 0},          {6, "%10.0g", 0},
    {12, "%10.0g", 0},         {13, "%10.0g", 0},        {41, "%10.0g", 0},         {42, "%10.0g", 0},
    {43, "%10.0g", 0},         {44, "%10.0g", 0},        {49, "%10.0g", 0},         {2, "%14.2f", 0},
    {7, "%14.2f", 0},          {8, "%14.2f", 0},         {3, "%10.0gc", 0},         {37, "%10.0gc", 0},
    {38, "%10.0gc", 0},        {4, "%14.2fc", 0},        {39, "%14.2fc", 0},        {40, "%14.2fc", 0},
    {9, "%4.2f", 0},           {10, "%6.4f", 0},         {11, "%10.2e", 0},         {48, "%10.1e", 0},
    {14, "%tdnn/dd/CCYY", 1},  {15, "%tddd-Mon-YY", 1},  {16, "%tddd-Mon", 1},      {17, "%tdMon-YY", 1},
    {18, "%tchh:MM_AM", 2},    {19, "%tchh:MM:SS_AM", 2}, {20, "%tchh:MM", 2},      {21, "%tchh:MM:SS", 2},
    {45, "%tcMM:SS", 2},       {47, "%tcMM:SS", 2},      {46, "%tcHH:MM:SS", 2},    {22, "%tcnn/dd/ccYY_hh:MM", 3},
};

// Writes the format and hands the kind back, so a caller can do both in one return. The target
// must have XL_FMT_BYTES bytes.
int set_fmt(char* out, const char* fmt, int kind)
{
    snprintf(out, XL_FMT_BYTES, "%s", fmt);
    return kind;
}

char lower(char c) { return (char)(c >= 'A' && c <= 'Z' ? c + 32 : c); }
bool hms(char c) { c = lower(c); return c == 'h' || c == 'm' || c == 's'; }

void trim(char* s)
{
    char* p = s;
    while (*p == ' ') ++p;
    size_t n = strlen(p);
    while (n && p[n - 1] == ' ') --n;
    // Source and target overlap when leading spaces were skipped, hence memmove.
    memmove(s, p, n);
    s[n] = '\0';
}

// Copies at most cap - 1 bytes and always terminates, except that a cap of zero or less leaves out
// untouched.
void copy_cut(char* out, const char* text, int cap)
{
    if (cap <= 0) return;
    size_t n = strnlen(text, (size_t)cap - 1);
    memcpy(out, text, n);
    out[n] = '\0';
}

// Walks a custom number-format text: quoted parts and brackets are skipped,
// as is the character after \\, * and _; visit(i) sees every other character
// and returns the index the walk goes on after, or -1 to stop. True when a
// bracket holding an elapsed count ([h], [mm], [ss]) closes, which ends the
// walk.
template <typename F>
bool walk_custom(const char* text, int len, F visit)
{
    bool quoted = false, in_bracket = false, just_open = false, elapsed = false;
    for (int i = 0; i < len; ++i) {
        char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '[') {
            in_bracket = just_open = true;
            elapsed = false;
        } else if (in_bracket) {
            if (c == ']') {
                in_bracket = false;
                if (elapsed) return true;
            } else if (just_open) {
                // Only the first character after the bracket can start an elapsed count, so [Red]
                // and [$-409] are ruled out at once.
                elapsed = hms(c);
                just_open = false;
            } else if (hms(text[i - 1]) && lower(c) != lower(text[i - 1])) {
                // A different letter after h, m or s means a word, not a count: in [Magenta] the M
                // sets elapsed and the a clears it, while [hh] keeps it.
                elapsed = false;
            }
        } else if (c == '\\' || c == '*' || c == '_') {
            // Steps over the escaped, repeated or padding character, so the d in \d is not taken
            // for a day.
            ++i;
        } else {
            int next = visit(i);
            // A stop by the visitor also gives false; what it found must be read from the
            // variables it captured.
            if (next < 0) return false;
            i = next;
        }
    }
    return false;
}

}  // namespace

// Turns an Excel format code into a display format and returns its kind. Built-in codes come from
// the table, others from the book's own text, and a null book or a code without text falls back to
// %10.0g, kind 0.
int xl_xlfmt_to_dispfmt(int code, const ss_book* b, char* fmt)
{
    bool custom = code < 0 || (code >= 23 && code <= 36) || code > 49;
    if (!custom)
        for (const builtin_fmt& f : BUILTIN_FORMATS)
            if (f.code == code) return set_fmt(fmt, f.fmt, f.kind);
    const char* text = b ? ss_custom_numfmt(b, code) : nullptr;
    if (text) return xl_custom_fmt_to_dispfmt(text, (int)strnlen(text, XL_TEXT_CAP - 1), fmt);
    return set_fmt(fmt, "%10.0g", 0);
}

// Classifies a custom text by the letters it shows outside quotes and brackets. For example,
// yyyy-mm-dd gives %td, h:mm gives %tcHH:MM:SS, and m/d/yyyy h:mm gives %tc with kind 3.
int xl_custom_fmt_to_dispfmt(const char* text, int len, char* fmt)
{
    bool has_date = false, has_minute = false, has_time = false;
    auto mark = [&](char c) {
        char k = lower(c);
        if (k == 'd' || k == 'y') has_date = true;
        if (k == 'h' || k == 's') has_time = true;
    };
    bool elapsed = walk_custom(text, len, [&](int i) {
        if (lower(text[i]) == 'm') {
            // A run of three or more m is a month name, one or two a month or minute.
            int run = 0;
            while (i < len && lower(text[i]) == 'm') ++run, ++i;
            if (run >= 3)
                has_date = true;
            else
                has_minute = true;
            if (i < len) mark(text[i]);
            // The loop stands one past the run of m, and the walk adds one to what it gets back.
            // Returning i - 1 makes it resume at the character after the run; returning i would
            // skip it.
            return has_date && has_time ? -1 : i - 1;
        }
        mark(text[i]);
        return has_date && has_time ? -1 : i;
    });
    // An elapsed count wins over whatever letters came before it, so [h]:mm is kind 2.
    if (elapsed) return set_fmt(fmt, "%tc", 2);
    if (has_date && has_time) return set_fmt(fmt, "%tc", 3);
    if (has_date) return set_fmt(fmt, "%td", 1);
    if (has_time) return set_fmt(fmt, "%tcHH:MM:SS", 2);
    // Reached when m is the sole date or time letter. Next to h or s it was a minute and the line
    // above has answered; alone it is taken as a month.
    if (has_minute) return set_fmt(fmt, "%td", 1);
    return set_fmt(fmt, "%10.0g", 0);
}

// The visitor stops at the first date or time letter, so found still holds that hit when the walk
// ends.
bool xl_custom_fmt_has_datetime(const char* text, int len)
{
    bool found = false;
    bool elapsed = walk_custom(text, len, [&](int i) {
        char k = lower(text[i]);
        found = k == 'm' || k == 'd' || k == 'y' || k == 'h' || k == 's';
        return found ? -1 : i;
    });
    return elapsed || found;
}

// Asks the kit first, then checks a custom text for real date letters. A format without custom
// text is built in, and there the kit's answer stands.
int xl_sheet_cell_is_date(int row, const ss_sheet* s, int col, const ss_book* b)
{
    if (!ss_is_date(s, row, col)) return 0;
    const ss_format* f = ss_cell_format(s, row, col);
    if (!f) return 0;
    const char* text = ss_custom_numfmt(b, f->numfmt);
    if (!text) return 1;
    return xl_custom_fmt_has_datetime(text, (int)strnlen(text, XL_TEXT_CAP - 1)) ? 1 : 0;
}

int xl_cell_is_date(int slot, int sheet, int row, int col)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    return s ? xl_sheet_cell_is_date(row, s, col, s->book) : 0;
}

// Picks a built-in code for a display format. Many formats share one code, so a round trip may
// change it: code 18 reads as %tchh:MM_AM, which maps to 19.
int xl_dispfmt_to_xlfmt(const char* fmt)
{
    static const char* const time_starts[] = {"H", "h", "MM", "mm", "s", "a"};
    for (const char* unit : {"%tc", "%tC"}) {
        if (!strstr(fmt, unit)) continue;
        for (const char* t : time_starts) {
            std::string head = std::string(unit) + t;
            if (strncmp(fmt, head.c_str(), head.size()) == 0) return 19;
        }
        // Clock formats that do not begin with a time unit, such as a bare %tc, get date with
        // time.
        return 22;
    }
    if (strstr(fmt, "%td")) return 14;
    if (strstr(fmt, "gc")) return 3;
    // Must come before the .2f test, since %14.2fc contains .2f as well.
    if (strstr(fmt, ".2fc")) return 4;
    if (strstr(fmt, ".2f")) return 2;
    if (strstr(fmt, ".2e")) return 11;
    return 1;
}

// Serial 1 falls in 1900 under one date system and in 1904 under the other, so its year tells them
// apart. A failed unpack counts as the 1900 system.
int xl_book_is_1904(const ss_book* b)
{
    int parts[7];
    if (!ss_date_unpack(b, 1.0, parts)) return 0;
    return parts[0] >= 1904 ? 1 : 0;
}

// Gives milliseconds since 1 January 1960 even for pure dates; callers divide by XL_DAY_MS for
// days. A cell that is not a number returns 1 and leaves *out unset. The order is col, row here,
// but row, col in the kit calls.
int xl_serial_to_ms(const ss_sheet* s, int col, int row, double* out, int is1904)
{
    if (ss_cell_type(s, row, col) != SS_CELL_NUMBER) return 1;
    double x = ss_read_num(s, row, col, nullptr);
    if (is1904) {
        *out = (x - XL_OFFSET_1904) * 86400 * 1000;
    } else {
        double v = (x - XL_OFFSET_1900) * 86400 * 1000;
        // Serials below 60 move up a day: 59 gives -21857 and becomes -21856, which is 28 February
        // 1900. Serial 60 lands on that same day without the shift.
        if (v < XL_SERIAL_BOUND_MS) v += XL_DAY_MS;
        *out = v;
    }
    return 0;
}

// With code 14, x is in days; with other codes it is in milliseconds. Day 0 under the 1900 system
// gives serial 21916.
double xl_orvex_to_serial(int is1904, int code, double x)
{
    if (code == 14) {
        if (is1904) return x + XL_OFFSET_1904;
        // Undoes the shift of xl_serial_to_ms: day -21856 becomes -21857, and adding 21916 gives
        // serial 59.
        if (x < XL_LEAP_BOUND_DAYS) x -= 1;
        return x + XL_OFFSET_1900;
    }
    if (is1904) return x / XL_DAY_MS + XL_OFFSET_1904;
    if (x < XL_LEAP_BOUND_MS) x -= XL_DAY_MS;
    return x / XL_DAY_MS + XL_OFFSET_1900;
}

char* xl_cell_text(int col, int row, const ss_book* b, const ss_sheet* s, char* out, int cap)
{
    if (cap <= 0) return out;
    // Empty, blank and other cell types fall through the switch and leave this empty text.
    out[0] = '\0';
    char buf[FMT_RESULT_BYTES];
    switch (ss_cell_type(s, row, col)) {
    case SS_CELL_NUMBER: {
        // A cell without a format (a book without a styles part) is a
        // General cell.
        ss_format* f;
        double x = ss_read_num(s, row, col, &f);
        char fmt[XL_FMT_BYTES];
        int kind = xl_xlfmt_to_dispfmt(f ? f->numfmt : 0, b, fmt);
        if (kind == 0) {
            fmt_number_to_buffer("%18.0g", x, buf);
        } else {
            double v;
            if (xl_serial_to_ms(s, col, row, &v, xl_book_is_1904(b))) v = MISSING_DOT;
            // The serial arrives in milliseconds, but a %td format counts days.
            if (fmt_kind(fmt) == FMT_KIND_DAILY && !is_missing(v)) v /= XL_DAY_MS;
            if (is_missing(v))
                fmt_number_to_buffer("%9.0g", v, buf);
            else
                date_format_t(v, fmt, buf);
        }
        trim(buf);
        copy_cut(out, buf, cap);
        break;
    }
    case SS_CELL_STRING: {
        const char* t = ss_read_str(s, row, col, nullptr);
        copy_cut(out, t ? t : "", cap);
        break;
    }
    case SS_CELL_BOOLEAN: {
        copy_cut(out, ss_read_bool(s, row, col, nullptr) ? "1" : "0", cap);
        break;
    }
    default: break;
    }
    return out;
}

// A number or boolean cell without a format is a General cell: its value is
// read as it stands.
double xl_cell_value(int col, const ss_sheet* s, int row, const ss_book* b, const char* fmt)
{
    int type = ss_cell_type(s, row, col);
    if (type == SS_CELL_NUMBER) {
        int kind = fmt_kind(fmt);
        // A range test, so it depends on the order of the FMT_KIND_ constants.
        if (kind >= FMT_KIND_CLOCK && kind <= FMT_KIND_BUSINESS) {
            double v;
            if (xl_serial_to_ms(s, col, row, &v, xl_book_is_1904(b))) return MISSING_DOT;
            return kind == FMT_KIND_DAILY ? v / XL_DAY_MS : v;
        }
        return ss_read_num(s, row, col, nullptr);
    }
    if (type == SS_CELL_BOOLEAN) return ss_read_bool(s, row, col, nullptr) ? 1.0 : 0.0;
    return MISSING_DOT;
}

// Returns 1 without touching out when the sheet is not found or n is not positive. Text that does
// not parse as a number stays missing.
int xl_read_num_col_force(int slot, int sheet, int row, int col, int n, int str_to_num, int fill_empty,
                          double fill, double* out)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s || n <= 0) return 1;
    const ss_book* b = s->book;
    for (int i = 0; i < n; ++i) {
        out[i] = MISSING_DOT;
        int r = row + i;
        switch (ss_cell_type(s, r, col)) {
        case SS_CELL_EMPTY:
        case SS_CELL_BLANK:
            if (fill_empty) out[i] = fill;
            break;
        case SS_CELL_STRING:
            if (str_to_num) {
                char text[XL_TEXT_CAP];
                copy_cut(text, ss_read_str(s, r, col, nullptr), XL_TEXT_CAP);
                double x;
                if (!str_to_double(text, &x, 1)) out[i] = x;
            }
            break;
        case SS_CELL_NUMBER:
        case SS_CELL_BOOLEAN: {
            // Each cell is converted by its own format, unlike xl_read_col_as_date, which settles
            // one unit for the whole column.
            ss_format* f = ss_cell_format(s, r, col);
            char fmt[XL_FMT_BYTES];
            xl_xlfmt_to_dispfmt(f ? f->numfmt : 0, b, fmt);
            out[i] = xl_cell_value(col, s, r, b, fmt);
            break;
        }
        default: break;
        }
    }
    return 0;
}

// Text i starts at byte i * cap: with cap 10, the third begins at byte 20 and keeps up to 9
// characters. A cap outside 1 to 245 is refused.
int xl_read_text_col(int slot, int n, int sheet, int row, int col, int cap, char* out)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s || n <= 0 || cap > 245 || cap <= 0) return 1;
    for (int i = 0; i < n; ++i) {
        char text[245];
        xl_cell_text(col, row + i, s->book, s, text, sizeof text);
        copy_cut(out + (size_t)i * cap, text, cap);
    }
    return 0;
}

int xl_read_datetime_parts_col(double* out, int slot, int sheet, int row, int col, int n)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s || n <= 0) return 1;
    for (int i = 0; i < n; ++i) {
        double* o = out + (size_t)i * 7;
        for (int k = 0; k < 7; ++k) o[k] = MISSING_DOT;
        if (ss_cell_type(s, row + i, col) != SS_CELL_NUMBER) continue;
        ss_format* f;
        double x = ss_read_num(s, row + i, col, &f);
        int parts[7];
        // A number without a format is not unpacked, so its seven parts stay missing.
        if (f && ss_date_unpack(s->book, x, parts))
            for (int k = 0; k < 7; ++k) o[k] = parts[k];
    }
    return 0;
}

int xl_read_col_as_date(int slot, int sheet, int row, int col, int n, int is1904, double* out)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s || n <= 0) return 1;
    char fmt[XL_FMT_BYTES];
    // Examining all rows keeps a stray string from turning the result into a text type, so fmt
    // still tells days from milliseconds.
    xl_scan_col_type(row + n - 1, row, s->book, s, col, 0, 1, fmt);
    bool daily = fmt_kind(fmt) == FMT_KIND_DAILY;
    for (int i = 0; i < n; ++i) {
        out[i] = MISSING_DOT;
        double v;
        if (!xl_serial_to_ms(s, col, row + i, &v, is1904)) out[i] = daily ? v / XL_DAY_MS : v;
    }
    return 0;
}

int xl_read_numfmt_col(int slot, int sheet, int row, int col, int n, int* out)
{
    ss_sheet* s = xl_get_sheet(slot, sheet);
    if (!s || n <= 0) return 1;
    // Zeroed up front because the loop below can stop early; rows from that point on keep 0.
    for (int i = 0; i < n; ++i) out[i] = 0;
    for (int i = 0; i < n; ++i) {
        if (ss_cell_type(s, row + i, col) == SS_CELL_STRING) {
            out[i] = -1;
            continue;
        }
        ss_format* f = ss_cell_format(s, row + i, col);
        if (!f) break;
        out[i] = f->numfmt;
    }
    return 0;
}

int xl_orvex_date_pack(char unit, const double* parts, int n, int use_base, const double* base, double* out)
{
    if (unit != 'c' && unit != 'C' && unit != 'd') return 1;
    int by = 1899, bm = 12, bd = 31;
    if (use_base) {
        char text[80];
        snprintf(text, sizeof text, "%i %i %i", (int)base[2], (int)base[1], (int)base[0]);
        // The base replaces 31 December 1899 only if it parses as a real date.
        if (!is_missing(date_parse_daily(text, "dmy", MISSING_DOT)))
            by = (int)base[0], bm = (int)base[1], bd = (int)base[2];
    }
    for (int i = 0; i < n; ++i) {
        const double* p = parts + (size_t)i * 7;
        int y = (int)p[0], m = (int)p[1], d = (int)p[2];
        // Three zeros mean a time without a date: 0, 0, 0, 6, 30, 0, 0 becomes 6:30 on the base
        // day.
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) y = by, m = bm, d = bd;
        if (p[3] >= 24 || is_missing(p[3])) {
            out[i] = MISSING_DOT;
            continue;
        }
        bool bad = false;
        for (int k = 0; k < 7; ++k) bad |= is_missing(p[k]);
        out[i] = bad ? MISSING_DOT
                     : date_clock_from_parts(unit, m, d, y, (int)p[3], (int)p[4], (int)p[5], (int)p[6]);
    }
    return 0;
}
