// Display formats: the grammar of format texts such as %9.0g, %-12.2fc, %21x,
// %20s and %tdDD/NN/CCYY, the validating parser and its descriptor, the date
// and time format parser with its layout of detail codes, the quick kind
// classifier and the short conversions of format texts.
//
// The parsers print nothing: an invalid format is reported by the result only
// and each caller prints its own message.
#pragma once

#include <cstdint>

struct business_calendar;
struct tok_state;

enum {
    FMT_TEXT_MAX = 48,      // longest display format text
    FMT_TEXT_BYTES = 49,    // a format text and its terminator (dataset field width)
    FMT_WIDTH_MAX = 244,    // widest numeric or string format
    FMT_LAYOUT_MAX = 79,    // layout code bytes of a date format
    FMT_FIXED_MIN = 9,      // narrowest fixed field of the %tc0nn form
    FMT_FIXED_MAX = 79      // widest fixed field of the %tc0nn form
};

// Modes of fmt_parse (a mode of 10 or more means the same as the mode less 10).
enum { FMT_MODE_ANY = 0, FMT_MODE_NUMERIC = 1, FMT_MODE_STRING = 2, FMT_MODE_ALL = 3 };

// Results of fmt_parse_format.
enum { FMT_DATE_OK = 0, FMT_DATE_INVALID = 1, FMT_DATE_TOO_LONG = 2 };

// Kinds reported by fmt_kind.
enum {
    FMT_KIND_NONE = 0, FMT_KIND_STRING = 1, FMT_KIND_FIXED = 2, FMT_KIND_GENERAL = 3,
    FMT_KIND_EXP = 4, FMT_KIND_CLOCK = 5, FMT_KIND_DAILY = 6, FMT_KIND_WEEKLY = 7,
    FMT_KIND_MONTHLY = 8, FMT_KIND_QUARTERLY = 9, FMT_KIND_HALFYEARLY = 10,
    FMT_KIND_YEARLY = 11, FMT_KIND_BUSINESS = 12
};

// Detail codes of a date layout. FMT_DC_CHAR is followed in the layout by the
// character it prints; FMT_DC_GENERIC (the default layout of %tg) prints nothing.
enum {
    FMT_DC_END = 0,
    FMT_DC_CC = 1, FMT_DC_cc = 2, FMT_DC_YY = 3, FMT_DC_yy = 4,
    FMT_DC_Mon = 5, FMT_DC_Month = 6, FMT_DC_mon = 7, FMT_DC_month = 8,
    FMT_DC_NN = 9, FMT_DC_nn = 10, FMT_DC_DD = 11, FMT_DC_dd = 12,
    FMT_DC_JJJ = 13, FMT_DC_jjj = 14, FMT_DC_HALF = 15, FMT_DC_QUARTER = 16,
    FMT_DC_WW = 17, FMT_DC_ww = 18, FMT_DC_HH = 19, FMT_DC_Hh = 20, FMT_DC_hH = 21,
    FMT_DC_hh = 22, FMT_DC_MM = 23, FMT_DC_mm = 24, FMT_DC_SS = 25, FMT_DC_ss = 26,
    FMT_DC_TENTHS = 27, FMT_DC_HUNDREDTHS = 28, FMT_DC_MILLIS = 29,
    FMT_DC_CHAR = 30, FMT_DC_GENERIC = 31,
    FMT_DC_DAYNAME_PADDED = 32, FMT_DC_Dayname = 33, FMT_DC_dayname = 34,
    FMT_DC_Day = 35, FMT_DC_day = 36, FMT_DC_Da = 37, FMT_DC_da = 38,
    FMT_DC_am = 39, FMT_DC_a_m_ = 40, FMT_DC_AM = 41, FMT_DC_A_M_ = 42,
    FMT_DC_COUNT = 43
};

// Columns that each detail code counts toward a layout's width (by code).
extern const uint8_t fmt_date_code_columns[FMT_DC_COUNT];

// The general descriptor of a display format.
struct display_format {
    business_calendar* calendar;  // the calendar of a %tb format, else null
    int justification;            // -1 left, 0 centred, 1 right (dates: centred reads as 1)
    int width;                    // 1..244; dates: the fixed width, else the counted width
    int decimals;                 // digits after the point; 0 for s, x, H, L and dates
    char cls;                     // 'g' for e, g, x, H, L and dates; 'f' for f; 's' strings
    char type;                    // 'e' 'f' 'g' 's' 'x' 'H' 'L', or 't' for dates
    char unit;                    // date unit letter (C b c d g h m q w y); 0 otherwise
    char separators;              // 'c' when thousands separators were asked for, else ' '
    uint8_t decimal_comma;        // 1 when ',' separates width and decimals
};

// The descriptor of a date or time format.
struct date_format_desc {
    business_calendar* calendar;  // the calendar of a %tb format, or null
    int width;                    // counted width: the column counts of the layout's codes
    int fixed_width;              // 0, or 9..79 from the %t?0nn form
    int justification;            // -1 left, 0 centred, 1 right
    char unit;                    // unit letter: C b c d g h m q w y
    uint8_t layout[FMT_LAYOUT_MAX + 1];  // detail codes, FMT_DC_CHAR followed by its
                                         // character, ended by FMT_DC_END
};

// 0 when text is a valid display format for the mode, 1 when not. With a
// descriptor, fills it for a valid format.
int fmt_parse(const char* text, int mode, display_format* out);
// Parses a date or time format: FMT_DATE_OK, FMT_DATE_INVALID, or
// FMT_DATE_TOO_LONG when the layout needs more than 79 code bytes.
int fmt_parse_format(date_format_desc* out, const char* text);
// Reads a format item of display: the current token is "%"; the rest of the
// format is the next blank-delimited word. The format text goes into buf (size
// bytes) and its descriptor into rec. Returns 1 numeric (dates included),
// 2 string, -1 invalid.
int fmt_parse_token(tok_state* ts, display_format* rec, char* buf, int size);
// The kind of a format text, without validating it (FMT_KIND_*).
int fmt_kind(const char* text);
// True for the date and time kinds (5 to 12).
bool fmt_is_datetime(const char* text);
// The width of a valid format (any kind), -1 for an invalid one.
int fmt_width(const char* text);
// Writes into out (FMT_TEXT_BYTES) the plain right-justified, decimal-point
// form of a format; %9.0g for an invalid one. Returns out.
char* fmt_decimal_point(const char* text, char* out);
// Writes into out (FMT_TEXT_BYTES) the format of a variable as the previous
// dataset release keeps it (12-byte fields). Returns out.
char* fmt_for_old_release(const char* text, char* out);
